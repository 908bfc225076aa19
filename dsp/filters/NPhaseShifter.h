#pragma once

#include <cstdint>

#include "dsp/filters/NFilter.h"

struct NPhaseShifterCharacter
{
    enum Enum : int32_t
    {
        Wideband = 0, // 90 degrees apart from 50 Hz to 15 kHz
    };
};

// Two chains of four all-pass sections whose outputs stay 90 degrees apart: chain A is
// sections 0, 2, 4, 6 and chain B sections 1, 3, 5, 7. Designed for 44100 Hz at every rate.
// Least body: only the wide-band character; the building-block modules own the full class.
class NPhaseShifter
{
public:
    static constexpr int kSectionCount = 8;
    static constexpr double kDesignRate = 44100.0;

    // Set-up, any thread owning the shifter; never allocates.
    void Initialize(NPhaseShifterCharacter::Enum character);

    NFilter sections[kSectionCount];
};
