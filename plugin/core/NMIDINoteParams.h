#pragma once

#include <cstdint>

// One note event as the MIDI processing hands it to a module's filter and
// performer. Audio thread.
struct NMIDINoteParams
{
    int32_t sampleOffset = 0;
    double time = 0.0;
    uint8_t channel = 0;
    int8_t key = 0;
    bool noteOn = false;
    // 0 to 1.
    double velocity = 0.0;
    int64_t extra = 0;
    uint8_t trailing = 0;
};
