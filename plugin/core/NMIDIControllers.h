#pragma once

#include <cstdint>

class NAudioPluginBase;
class NXmlItem;

// The learnt MIDI controllers and the note controllers of a plug-in. Only a
// plug-in whose definition asks for them (or whose loaded state holds some)
// owns one; without it the plug-in acts as with empty lists. The main thread
// edits; the delivering thread only looks up. Fixed arrays: no allocation
// after creation.
class NMIDIControllers
{
public:
    // A learnt controller: channel (0 any, else 1..16), controller number and
    // the registered parameter it moves. Stored under
    // "MIDIControllers"/"Controller"+i with "Channel", "Number", "Parameter".
    struct NMIDILearn
    {
        int32_t channel = 0;
        int32_t controller = -1;
        int32_t parameterIndex = -1;
    };
    // A key range whose held notes set a parameter to the velocity; stored
    // under "NoteControllers"/"Note"+i with "MinNote", "MaxNote", "Parameter".
    struct NNoteController
    {
        int32_t minNote = 0;
        int32_t maxNote = 127;
        int32_t parameterIndex = -1;
    };
    static constexpr int kMaxMIDILearn = 128;
    static constexpr int kMaxNoteControllers = 32;

    NMIDILearn midiLearn[kMaxMIDILearn];
    int32_t midiLearnCount = 0;
    NNoteController noteControllers[kMaxNoteControllers];
    int32_t noteControllerCount = 0;

    // Appends; false (nothing changed) when the list is full.
    bool Learn(NMIDILearn const& m) noexcept;
    bool AddNoteController(NNoteController const& n) noexcept;
    // Both lists emptied (before a load).
    void Clear() noexcept;
    // Whether a learnt or note controller moves the registered parameter.
    bool IsAttached(int parameterIndex) const noexcept;

    // Calls f(parameterIndex) for every learnt controller matching an
    // incoming one (channel 0..15), in list order.
    template <class F>
    void ForEachLearnt(char channel, char controller, F&& f) const
    {
        for (int i = 0; i < midiLearnCount; ++i)
        {
            NMIDILearn const& m = midiLearn[i];
            if (m.controller != controller || (m.channel != 0 && m.channel != channel + 1))
                continue;
            f(m.parameterIndex);
        }
    }
    // Calls f(parameterIndex) for every note controller whose range holds key.
    template <class F>
    void ForEachNoteController(int key, F&& f) const
    {
        for (int i = 0; i < noteControllerCount; ++i)
        {
            NNoteController const& n = noteControllers[i];
            if (key >= n.minNote && key <= n.maxNote)
                f(n.parameterIndex);
        }
    }

    // Whether a state item holds either list.
    static bool IsInState(NXmlItem& item);
    // Saving writes each non-empty list; loading replaces both lists, keeping
    // only entries whose parameter identifier the plug-in resolves. At most
    // the first kMaxMIDILearn / kMaxNoteControllers entries are read.
    void Store(NXmlItem& item, bool loading, NAudioPluginBase& plugin);
};
