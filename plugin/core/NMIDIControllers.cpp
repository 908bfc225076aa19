/*
 * Keeps two fixed-size lists that tie MIDI controllers and note ranges to parameter indices, and
 * moves them to and from the state document. Learn and AddNoteController append while there is
 * room, and loading goes through them as well. In the document a parameter stands under its
 * identifier, so Store needs the plug-in to translate both ways, and loading needs its parameters
 * registered first.
 */
#include "plugin/core/NMIDIControllers.h"

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NAudioPluginBase.h"

namespace
{
NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

// Loading clamps into low..high (absent: the default); saving omits the default.
void StoreInt(NXmlItem& item, bool loading, char const* key, int32_t& value, int32_t defaultValue, int32_t low,
              int32_t high)
{
    NStringAndHashT<24> const k = Key(key);
    if (loading)
    {
        // Set first, so an absent attribute resets a value left from before. The default is not
        // clamped and may lie outside low..high, as -1 does for the channel when saving.
        value = defaultValue;
        if (item.HasAttribute(k))
        {
            // Reads the attribute that HasAttribute has just found, so no other lookup may come
            // between. With a range of 0..127, 200 becomes 127.
            int32_t const v = item.GetAttribute().GetInt32();
            value = v < low ? low : (v > high ? high : v);
        }
    }
    else if (value != defaultValue)
        item.SetAttribute(k, NVariant(value));
}
} // namespace

bool NMIDIControllers::Learn(NMIDILearn const& m) noexcept
{
    if (midiLearnCount >= kMaxMIDILearn)
        return false;
    midiLearn[midiLearnCount++] = m;
    return true;
}

bool NMIDIControllers::AddNoteController(NNoteController const& n) noexcept
{
    if (noteControllerCount >= kMaxNoteControllers)
        return false;
    noteControllers[noteControllerCount++] = n;
    return true;
}

void NMIDIControllers::Clear() noexcept
{
    midiLearnCount = 0;
    noteControllerCount = 0;
}

bool NMIDIControllers::IsAttached(int parameterIndex) const noexcept
{
    for (int i = 0; i < midiLearnCount; ++i)
        if (midiLearn[i].parameterIndex == parameterIndex)
            return true;
    for (int i = 0; i < noteControllerCount; ++i)
        if (noteControllers[i].parameterIndex == parameterIndex)
            return true;
    return false;
}

bool NMIDIControllers::IsInState(NXmlItem& item)
{
    return item.HasSubItem("MIDIControllers") || item.HasSubItem("NoteControllers");
}

void NMIDIControllers::Store(NXmlItem& item, bool loading, NAudioPluginBase& plugin)
{
    if (!loading)
    {
        if (midiLearnCount > 0)
        {
            NXmlItem* list = item.GetSubItem(NStringT<60>("MIDIControllers"));
            for (int i = 0; i < midiLearnCount; ++i)
            {
                NXmlItem* c = list->GetSubItem(NXmlStore::NumberedName(NStringT<60>("Controller"), i));
                NMIDILearn& m = midiLearn[i];
                // Here -1 is the value left out, so channel 0 is written although loading would
                // assume it; the range arguments play no part in saving.
                StoreInt(*c, false, "Channel", m.channel, -1, 0, 16);
                StoreInt(*c, false, "Number", m.controller, -1, 0, 127);
                c->SetAttribute(Key("Parameter"), NVariant(plugin.GetParameterID(m.parameterIndex)));
            }
        }
        if (noteControllerCount > 0)
        {
            NXmlItem* list = item.GetSubItem(NStringT<60>("NoteControllers"));
            for (int i = 0; i < noteControllerCount; ++i)
            {
                NXmlItem* c = list->GetSubItem(NXmlStore::NumberedName(NStringT<60>("Note"), i));
                NNoteController& n = noteControllers[i];
                StoreInt(*c, false, "MinNote", n.minNote, -1, 0, 127);
                StoreInt(*c, false, "MaxNote", n.maxNote, -1, 0, 127);
                c->SetAttribute(Key("Parameter"), NVariant(plugin.GetParameterID(n.parameterIndex)));
            }
        }
        return;
    }
    // Identifiers, not positions, survive a changed parameter set.
    int const registeredCount = plugin.GetRegisteredCount();
    // Gives -1 for an empty identifier and for an index outside the registered parameters, which
    // makes the loops below skip the entry.
    auto resolve = [&](NXmlItem& c) {
        NStringT<60> const id = c.GetAttribute(Key("Parameter"), NStringT<60>());
        int const index = id.IsEmpty() ? -1 : plugin.GetParameterByID(id, nullptr);
        return index >= 0 && index < registeredCount ? index : -1;
    };
    // Reset even when the item is absent, so loading replaces the list instead of adding to it.
    midiLearnCount = 0;
    if (item.HasSubItem("MIDIControllers"))
    {
        NXmlItem* list = item.GetSubItem();
        // Stops at the first missing number, so entries after a gap are not read.
        for (int i = 0; i < kMaxMIDILearn && list->HasSubItem(NXmlStore::NumberedName(NStringT<60>("Controller"), i));
             ++i)
        {
            NXmlItem* c = list->GetSubItem();
            NMIDILearn m;
            StoreInt(*c, true, "Channel", m.channel, 0, 0, 16);
            // Low is -1 here, so a missing or negative number ends as -1 and the entry is dropped
            // below instead of turning into controller 0.
            StoreInt(*c, true, "Number", m.controller, -1, -1, 127);
            m.parameterIndex = resolve(*c);
            if (m.controller >= 0 && m.parameterIndex >= 0)
                Learn(m);
        }
    }
    noteControllerCount = 0;
    if (item.HasSubItem("NoteControllers"))
    {
        NXmlItem* list = item.GetSubItem();
        for (int i = 0; i < kMaxNoteControllers && list->HasSubItem(NXmlStore::NumberedName(NStringT<60>("Note"), i));
             ++i)
        {
            NXmlItem* c = list->GetSubItem();
            NNoteController n;
            // Absent limits give the full range 0..127; saving writes those two values out because
            // it leaves out only -1.
            StoreInt(*c, true, "MinNote", n.minNote, 0, 0, 127);
            StoreInt(*c, true, "MaxNote", n.maxNote, 127, 0, 127);
            n.parameterIndex = resolve(*c);
            if (n.parameterIndex >= 0)
                AddNoteController(n);
        }
    }
}
