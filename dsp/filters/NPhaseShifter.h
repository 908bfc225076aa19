#pragma once

#include <cstdint>

#include "dsp/filters/NFilter.h"

// Stored nowhere; the four coefficient sets of the phase shifter.
struct NPhaseShifterCharacter
{
    enum Enum : int32_t
    {
        Character0 = 0,
        Character1 = 1,
        Character2 = 2,
        Character3 = 3,
        // The set every user of this system takes: 90 degrees apart from about 50 Hz to 20 kHz.
        Wideband = Character0,
    };
};

// Two chains of four second-order all-pass sections whose outputs stay 90 degrees apart:
// stage k holds filter Ak of chain A and Bk of chain B, so the sections lie in the order
// A1, B1, A2, B2, A3, B3, A4, B4 (chain A lags chain B). Designed at 44100 Hz whatever
// rate the signal runs at. One shifter serves any number of signals, each with a State.
class NPhaseShifter
{
public:
    static constexpr int kSectionCount = 8;
    static constexpr double kDesignRate = 44100.0;

    // The running memory of one signal, one per section in section order.
    struct State
    {
        NFilterState filters[kSectionCount];
        void Clear() noexcept { *this = State(); }
    };

    // Designs the eight sections of the character. Any thread owning the shifter; never
    // allocates. NException "Invalid phase shifter character." outside 0..3.
    void Initialize(NPhaseShifterCharacter::Enum character);
    // Chain A (filters 0, 2, 4, 6) and chain B (1, 3, 5, 7) of one signal, in may equal
    // neither output. Audio thread; no allocation.
    void ProcessA(State& state, float const* in, float* out, int n);
    void ProcessB(State& state, float const* in, float* out, int n);

    NFilter sections[kSectionCount];
};
