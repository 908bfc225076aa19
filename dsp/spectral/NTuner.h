#pragma once

#include <cstdint>

#include "base/locks/NLock.h"
#include "base/strings/NString.h"

// The single-note tuner. Its lock orders the block feed (audio thread) against the
// reading of the state (painting). Only the feed and the reading are here so far; the
// pitch detection comes with the tuner engine.
class NTuner
{
public:
    // Main thread, before processing.
    void Initialize(double rate);
    // Audio thread, under the lock. Never allocates.
    void Feed(float const* samples, int n) noexcept;
    // Any thread; takes the lock. Frequency in Hz (0 when nothing is detected), the
    // deviation in cents and the note's name (empty when none).
    void GetState(double& frequency, double& cents, NStringT<60>& note);

    NLock lock;
    double sampleRate = 44100.0;
    // Samples fed since the last Initialize.
    int64_t samplesFed = 0;
};
