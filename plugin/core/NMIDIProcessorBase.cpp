/*
 * Passes MIDI events down a tree of nodes and tracks, per node and channel, which keys are held,
 * sustained or latched by the sostenuto pedal. Most events go through Forward, where a child's
 * switch, channel mask, key range and filter decide whether the event recurses into it; a node
 * updates its own key lists for notes and pedals only after that. NMIDIResetProcessor builds on
 * that last step: once the base has counted the held keys, it tests the note against its rules and
 * may call MIDIReset. Those rules are loaded and saved through one helper that leaves default
 * values out of the XML.
 */
#include "plugin/core/NMIDIProcessorBase.h"

#include <cmath>

#include "base/core/NLockerT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

bool NMIDIProcessorBase::NNoteList::Contains(int key) const noexcept
{
    if (key < 0 || key >= kMaxNotesPerList)
        return false;
    // Key 70 is bit 6 of bits[1]: 70 >> 6 is 1 and 70 & 63 is 6.
    return (bits[key >> 6] >> (key & 63) & 1u) != 0;
}

void NMIDIProcessorBase::NNoteList::Add(int key) noexcept
{
    // A key pressed again is counted once.
    if (key < 0 || key >= kMaxNotesPerList || Contains(key))
        return;
    bits[key >> 6] |= uint64_t(1) << (key & 63);
    ++count;
}

bool NMIDIProcessorBase::NNoteList::Remove(int key) noexcept
{
    // Removing an absent key must not touch count, which has to equal the number of set bits.
    if (!Contains(key))
        return false;
    bits[key >> 6] &= ~(uint64_t(1) << (key & 63));
    --count;
    return true;
}

void NMIDIProcessorBase::AddMIDIChild(NMIDIProcessorBase& child)
{
    NLockerT<1> locked(treeLock, true, 1);
    // A child listed twice would receive each event twice. The list only borrows the child, so
    // remove it before it is destroyed.
    for (int i = 0; i < children.GetCount(); ++i)
        if (children[i] == &child)
            return;
    children.Add(&child);
}

void NMIDIProcessorBase::RemoveMIDIChild(NMIDIProcessorBase& child)
{
    NLockerT<1> locked(treeLock, true, 1);
    for (int i = 0; i < children.GetCount(); ++i)
        if (children[i] == &child)
        {
            children.Delete(i);
            return;
        }
}

bool NMIDIProcessorBase::AcceptsMIDI(int channel, int key) const noexcept
{
    // The channel bounds are tested before the shift, which is undefined for a negative count or
    // one of 32 and more.
    if (!*enabled || channel < 0 || channel > 31 || (channelMask & (1u << channel)) == 0)
        return false;
    // A negative key marks an event without a key, for which the key range is skipped.
    return key < 0 || (key >= lowestNote && key <= highestNote);
}

template <class Pass, class Call>
void NMIDIProcessorBase::Forward(int channel, int key, Pass pass, Call call)
{
    for (int i = 0; i < children.GetCount(); ++i)
    {
        NMIDIProcessorBase* child = children[i];
        if (!child->AcceptsMIDI(channel, key))
            continue;
        // The filter is asked only after the child's own tests pass. A refusal keeps the event
        // from the child and from the whole subtree below it.
        if (child->filter != nullptr && !pass(*child->filter))
            continue;
        call(*child);
    }
}

void NMIDIProcessorBase::ProcessNotePerform(NMIDINoteParams& note, char origin)
{
    ProcessNotePerformForward(note, origin);
    ProcessNotePerformCore(note, origin);
}

void NMIDIProcessorBase::ProcessNotePerformForward(NMIDINoteParams& note, char origin)
{
    // A negative key is tested as 0, because passing it on unchanged would skip the key range
    // check in AcceptsMIDI.
    Forward(
        note.channel, note.key < 0 ? 0 : note.key, [&](NMIDIFilter& f) { return f.ProcessNote(note, origin); },
        [&](NMIDIProcessorBase& c) {
            // Each child gets the event as sent; its bookkeeping must not leak to siblings.
            NMIDINoteParams copy = note;
            c.ProcessNotePerform(copy, 1);
        });
}

void NMIDIProcessorBase::ProcessNotePerformCore(NMIDINoteParams& note, char)
{
    if (note.channel >= kChannels || note.key < 0)
        return;
    int const ch = note.channel;
    if (note.noteOn && note.velocity > 0.0)
    {
        // A key pressed again while the pedal sustains it moves back to the held list, so pedal up
        // does not drop it. A note-on with velocity 0 takes the release branch instead.
        notes[kSustained][ch].Remove(note.key);
        notes[kHeld][ch].Add(note.key);
    }
    else if (notes[kHeld][ch].Remove(note.key))
    {
        // Reached only if the key was held, so a stray note-off never enters the sustained list.
        if ((sustainDown & (1u << ch)) != 0)
            notes[kSustained][ch].Add(note.key);
    }
    note.heldNotes = notes[kHeld][ch].count;
}

void NMIDIProcessorBase::ProcessSustain(int offset, double time, char channel, char controller, double value)
{
    ProcessSustainForward(offset, time, channel, controller, value);
    ProcessSustainCore(offset, time, channel, controller, value);
}

void NMIDIProcessorBase::ProcessSustainForward(int offset, double time, char channel, char controller, double value)
{
    Forward(
        channel, -1, [&](NMIDIFilter& f) { return f.ProcessSustain(offset, time, channel, controller, value); },
        [&](NMIDIProcessorBase& c) { c.ProcessSustain(offset, time, channel, controller, value); });
}

void NMIDIProcessorBase::ProcessSustainCore(int, double, char channel, char, double value)
{
    if (channel < 0 || channel >= kChannels)
        return;
    uint16_t const bit = uint16_t(1u << int(channel));
    if (value >= 0.5)
        sustainDown |= bit;
    else
    {
        sustainDown &= uint16_t(~bit);
        // Keys still pressed are in the held list and stay there; only those released under the
        // pedal are let go.
        notes[kSustained][int(channel)].Clear();
    }
}

void NMIDIProcessorBase::ProcessSostenuto(int offset, double time, char channel, char controller, double value)
{
    Forward(
        channel, -1, [&](NMIDIFilter& f) { return f.ProcessSostenuto(offset, time, channel, controller, value); },
        [&](NMIDIProcessorBase& c) { c.ProcessSostenuto(offset, time, channel, controller, value); });
    if (channel < 0 || channel >= kChannels)
        return;
    int const ch = channel;
    uint16_t const bit = uint16_t(1u << ch);
    // Only the change from up to down takes the snapshot. A repeated down value must not latch
    // keys pressed since then.
    if (value >= 0.5 && (sostenutoDown & bit) == 0)
    {
        sostenutoDown |= bit;
        notes[kSostenuto][ch] = notes[kHeld][ch];
    }
    else if (value < 0.5)
    {
        sostenutoDown &= uint16_t(~bit);
        notes[kSostenuto][ch].Clear();
    }
}

void NMIDIProcessorBase::ProcessAftertouch(NMIDINoteParams& note)
{
    // The key is passed as -1, so a child's key range does not apply here. The children share one
    // note object, unlike in ProcessNotePerformForward.
    Forward(
        note.channel, -1, [&](NMIDIFilter& f) { return f.ProcessAftertouch(note); },
        [&](NMIDIProcessorBase& c) { c.ProcessAftertouch(note); });
}

void NMIDIProcessorBase::ProcessProgramChange(int offset, double time, char channel, char program)
{
    Forward(
        channel, -1, [&](NMIDIFilter& f) { return f.ProcessProgramChange(offset, time, channel, program); },
        [&](NMIDIProcessorBase& c) { c.ProcessProgramChange(offset, time, channel, program); });
}

void NMIDIProcessorBase::ProcessPitchBend(int offset, double time, char channel, double value)
{
    // One value serves all channels: the last bend to arrive wins, whether or not a child accepts
    // it.
    pitchBend = value;
    Forward(
        channel, -1, [&](NMIDIFilter& f) { return f.ProcessPitchBend(offset, time, channel, value); },
        [&](NMIDIProcessorBase& c) { c.ProcessPitchBend(offset, time, channel, value); });
}

void NMIDIProcessorBase::ProcessMIDIController(int offset, double time, char channel, char controller, double value)
{
    Forward(
        channel, -1,
        [&](NMIDIFilter& f) { return f.ProcessMIDIController(offset, time, channel, controller, value); },
        [&](NMIDIProcessorBase& c) { c.ProcessMIDIController(offset, time, channel, controller, value); });
}

void NMIDIProcessorBase::ProcessVolume(int offset, double time, char channel, double value)
{
    Forward(
        channel, -1, [&](NMIDIFilter& f) { return f.ProcessVolume(offset, time, channel, value); },
        [&](NMIDIProcessorBase& c) { c.ProcessVolume(offset, time, channel, value); });
}

void NMIDIProcessorBase::ProcessPanorama(int offset, double time, char channel, double value)
{
    Forward(
        channel, -1, [&](NMIDIFilter& f) { return f.ProcessPanorama(offset, time, channel, value); },
        [&](NMIDIProcessorBase& c) { c.ProcessPanorama(offset, time, channel, value); });
}

void NMIDIProcessorBase::ProcessStop(int offset, double time)
{
    // A stop carries no channel, so it clears all channels and goes to the children without
    // Forward and its channel and key tests.
    for (auto& kind : notes)
        for (auto& list : kind)
            list.Clear();
    sustainDown = 0;
    sostenutoDown = 0;
    for (int i = 0; i < children.GetCount(); ++i)
    {
        NMIDIProcessorBase* child = children[i];
        if (!*child->enabled)
            continue;
        if (child->filter != nullptr && !child->filter->ProcessStop(offset, time))
            continue;
        child->ProcessStop(offset, time);
    }
}

// ---- retrigger rules ----

void NMIDIResetProcessor::ProcessNotePerformCore(NMIDINoteParams& note, char origin)
{
    // The base must run first, as it sets the heldNotes that ProcessNote reads.
    NMIDIProcessorBase::ProcessNotePerformCore(note, origin);
    ProcessNote(note);
}

void NMIDIResetProcessor::ProcessNote(NMIDINoteParams const& note)
{
    if (!resetEnabled)
        return;
    // The rule counts channels from 1 and the note from 0, so rule channel 1 matches note.channel
    // 0.
    if (channel != 0 && note.channel + 1 != channel)
        return;
    if (note.key < minNote || note.key > maxNote)
        return;
    bool const on = note.noteOn && note.velocity > 0.0;
    if (on)
    {
        // The velocity limits are inclusive and apply to note-ons only; the note-off branch
        // ignores them.
        if (!noteOn || note.velocity < minVelocity || note.velocity > maxVelocity)
            return;
        // heldNotes counts the note itself after the core handler ran.
        if (noteOnOnlyFirst && note.heldNotes > 1)
            return;
    }
    else
    {
        if (!noteOff)
            return;
        // With keys 60 and 64 held, releasing 60 leaves heldNotes at 1 and does nothing; releasing
        // 64 leaves 0 and resets.
        if (noteOffOnlyLast && note.heldNotes > 0)
            return;
    }
    MIDIReset();
}

namespace
{
// Loads or saves one value, depending on the store's mode. T is deduced from both value and
// defaultValue, so their types must match exactly; hence the int32_t casts at the calls.
template <class T>
void StoreKey(NXmlStore& store, char const* key, T& value, T defaultValue)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const name{NStringT<60>(key)};
    if (store.IsLoading())
    {
        // Set first, so a key absent from the state yields the default rather than the value from
        // before the load.
        value = defaultValue;
        if (!item->HasAttribute(name))
            return;
        if constexpr (std::is_same_v<T, bool>)
            value = item->GetAttribute().GetInt32() != 0;
        else if constexpr (std::is_same_v<T, double>)
        {
            double const v = item->GetAttribute().GetDouble();
            // A NaN or infinity from the state would upset later comparisons and arithmetic, so
            // the default replaces it.
            value = std::isfinite(v) ? v : defaultValue;
        }
        else
            value = item->GetAttribute().GetInt32();
    }
    else if (value != defaultValue)
    {
        if constexpr (std::is_same_v<T, bool>)
            item->SetAttribute(name, NVariant(int32_t(value ? 1 : 0)));
        else
            item->SetAttribute(name, NVariant(value));
    }
}
} // namespace

void NMIDIResetProcessor::Store(NXmlStore& store)
{
    StoreKey(store, "Enabled", resetEnabled, false);
    StoreKey(store, "NoteOn", noteOn, true);
    StoreKey(store, "NoteOnOnlyFirst", noteOnOnlyFirst, false);
    StoreKey(store, "NoteOff", noteOff, false);
    StoreKey(store, "NoteOffOnlyLast", noteOffOnlyLast, false);
    StoreKey(store, "MinVelocity", minVelocity, 0.0);
    StoreKey(store, "MaxVelocity", maxVelocity, 1.0);
    StoreKey(store, "Channel", channel, int32_t(0));
    StoreKey(store, "MinNote", minNote, int32_t(0));
    StoreKey(store, "MaxNote", maxNote, int32_t(127));
    StoreKey(store, "Phase", phase, 0.0);
    StoreKey(store, "SingleShot", singleShot, false);
    StoreKey(store, "SingleShotReset", singleShotReset, false);
    // Loaded numbers can be out of range. A bad channel becomes 0, which matches any channel,
    // while notes go to the nearest limit: 200 becomes 127 and -5 becomes 0.
    if (channel < 0 || channel > 16)
        channel = 0;
    minNote = minNote < 0 ? 0 : (minNote > 127 ? 127 : minNote);
    maxNote = maxNote < 0 ? 0 : (maxNote > 127 ? 127 : maxNote);
}
