#pragma once

#include <cstdint>

class NXmlStore;

// What a tuner display and its engines share: which engines run, the reference pitch and
// the notes the polyphonic tuner watches (MIDI numbers, -1 for none). Main thread.
struct NTunerSettings
{
    static constexpr int kNotes = 8;

    bool TunerEnabled = true;
    bool PolyTunerEnabled = true;
    // Hz of MIDI note 69.
    double BaseFrequency = 440.0;
    int32_t Note[kNotes] = {-1, -1, -1, -1, -1, -1, -1, -1};

    // One symmetric pass over the store's item. May allocate.
    void Store(NXmlStore& store);
};
