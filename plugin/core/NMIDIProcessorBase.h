#pragma once

#include <cstdint>

#include "base/core/NListT.h"

class NSynchronizer;
class NXmlStore;

// One note event as it travels down the MIDI processor tree.
struct NMIDINoteParams
{
    int32_t offset = 0;
    // Beat position of the event.
    double time = 0.0;
    uint8_t channel = 0;
    int8_t key = 0;
    bool noteOn = false;
    // 0..1.
    double velocity = 0.0;
    // Notes still held on the channel after the event (set by the core handler).
    int64_t heldNotes = 0;
    uint8_t flags = 0;
};

// Asked before an event reaches a processor; every answer is yes by default.
class NMIDIFilter
{
public:
    virtual ~NMIDIFilter() = default;
    virtual bool ProcessNote(NMIDINoteParams const&, char) { return true; }
    virtual bool ProcessMIDIController(int, double, char, char, double) { return true; }
    virtual bool ProcessSustain(int, double, char, char, double) { return true; }
    virtual bool ProcessSostenuto(int, double, char, char, double) { return true; }
    virtual bool ProcessStop(int, double) { return true; }
    virtual bool ProcessAftertouch(NMIDINoteParams const&) { return true; }
    virtual bool ProcessProgramChange(int, double, char, char) { return true; }
    virtual bool ProcessVolume(int, double, char, double) { return true; }
    virtual bool ProcessPanorama(int, double, char, double) { return true; }
    virtual bool ProcessPitchBend(int, double, char, double) { return true; }
};

// A node of the MIDI tree: the plug-in, its modulators' reset processors,
// the arpeggiator and the grid's modules. Handlers forward an event to the
// enabled children that accept its channel (notes: and key range) and whose
// filter passes it, then do the node's own bookkeeping.
//
// Threads: handlers run on the delivering thread (the audio thread for host
// MIDI and the arpeggiator) and never lock, allocate or wait; the tree is
// changed only under the exclusive tree lock (the plug-in's processing lock),
// which delivery holds shared for the block, so a delivery never sees a
// half-edited tree.
class NMIDIProcessorBase
{
public:
    static constexpr int kChannels = 16;
    static constexpr int kMaxNotesPerList = 128;

    // A fixed set of keys 0..127, one bit each (no allocation on the audio
    // thread). Only membership and the count are ever asked, so the order
    // of presses is not kept.
    struct NNoteList
    {
        int32_t count = 0;
        uint64_t bits[kMaxNotesPerList / 64] = {};
        bool Contains(int key) const noexcept;
        void Add(int key) noexcept;
        bool Remove(int key) noexcept;
        void Clear() noexcept
        {
            count = 0;
            bits[0] = bits[1] = 0;
        }
    };
    // Held keys in the order pressed; keys released while the sustain pedal
    // is down; keys held when the sostenuto pedal went down.
    static constexpr int kHeld = 0;
    static constexpr int kSustained = 1;
    static constexpr int kSostenuto = 2;

    NMIDIProcessorBase() noexcept = default;
    NMIDIProcessorBase(NMIDIProcessorBase const&) = delete;
    NMIDIProcessorBase& operator=(NMIDIProcessorBase const&) = delete;
    virtual ~NMIDIProcessorBase() = default;

    // ---- tree (main thread; takes the tree lock exclusively, waiting; allocates) ----

    void AddMIDIChild(NMIDIProcessorBase& child);
    void RemoveMIDIChild(NMIDIProcessorBase& child);
    int GetMIDIChildCount() const noexcept { return children.GetCount(); }

    // Whether this node takes an event on the channel (and key, >= 0).
    bool AcceptsMIDI(int channel, int key) const noexcept;

    // ---- handlers (delivering thread; no allocation) ----

    virtual void ProcessNotePerform(NMIDINoteParams& note, char origin);
    // To the accepting children, each with origin 1.
    virtual void ProcessNotePerformForward(NMIDINoteParams& note, char origin);
    // Keeps the held and sustained key lists; sets note.heldNotes.
    virtual void ProcessNotePerformCore(NMIDINoteParams& note, char origin);
    virtual void ProcessSustain(int offset, double time, char channel, char controller, double value);
    virtual void ProcessSustainForward(int offset, double time, char channel, char controller, double value);
    // Pedal down (value >= 0.5) holds released keys; pedal up lets them go.
    virtual void ProcessSustainCore(int offset, double time, char channel, char controller, double value);
    virtual void ProcessSostenuto(int offset, double time, char channel, char controller, double value);
    virtual void ProcessAftertouch(NMIDINoteParams& note);
    virtual void ProcessProgramChange(int offset, double time, char channel, char program);
    virtual void ProcessPitchBend(int offset, double time, char channel, double value);
    virtual void ProcessMIDIController(int offset, double time, char channel, char controller, double value);
    virtual void ProcessVolume(int offset, double time, char channel, double value);
    virtual void ProcessPanorama(int offset, double time, char channel, double value);
    // All notes off: the lists empty, the stop goes down the tree.
    virtual void ProcessStop(int offset, double time);

    // Enabled through a pointer, so an owner can tie it to a switch.
    bool enabledFlag = true;
    bool* enabled = &enabledFlag;
    double pitchBend = 0.0;
    NListT<NMIDIProcessorBase, NItemType::Borrowed, 0, 0> children;
    // Bit c: channel c (0..15) accepted.
    uint32_t channelMask = 0xFFFFFFFFu;
    uint8_t lowestNote = 0;
    uint8_t highestNote = 127;
    NNoteList notes[3][kChannels];
    uint16_t sustainDown = 0;
    uint16_t sostenutoDown = 0;
    NMIDIFilter* filter = nullptr;
    // The lock tree edits take exclusively; null: none.
    NSynchronizer* treeLock = nullptr;

private:
    template <class Pass, class Call>
    void Forward(int channel, int key, Pass pass, Call call);
};

// MIDI retrigger rules of an owner (a modulator): which notes restart its
// phase and where a single-shot run stops.
class NMIDIResetProcessor : public NMIDIProcessorBase
{
public:
    NMIDIResetProcessor() noexcept = default;

    // The owner's reset hook; nothing in the base.
    virtual void MIDIReset() {}
    // Calls MIDIReset for a qualifying note (first note-on of a chord with
    // "NoteOnOnlyFirst", last note-off with "NoteOffOnlyLast").
    void ProcessNote(NMIDINoteParams const& note);
    void ProcessNotePerformCore(NMIDINoteParams& note, char origin) override;
    // 1 with "SingleShotReset", else one step below (8191/8192).
    double GetOscillatorMax() const noexcept { return singleShotReset ? 1.0 : 0.9998779296875; }
    // Each key written only when it differs from its default. Main thread.
    void Store(NXmlStore& store);

    bool resetEnabled = false;
    bool noteOn = true;
    bool noteOnOnlyFirst = false;
    bool noteOff = false;
    bool noteOffOnlyLast = false;
    double minVelocity = 0.0;
    double maxVelocity = 1.0;
    // 0: any channel, else 1..16.
    int32_t channel = 0;
    int32_t minNote = 0;
    int32_t maxNote = 127;
    double phase = 0.0;
    bool singleShot = false;
    bool singleShotReset = false;
};
