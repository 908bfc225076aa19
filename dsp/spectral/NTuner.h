#pragma once

#include <cstdint>

#include "base/locks/NLock.h"
#include "base/strings/NString.h"
#include "dsp/spectral/NPitchDetector.h"
#include "dsp/spectral/NTunerSettings.h"

// The single-note tuner: the pitch detector over the view's audio, its result as the nearest
// note of equal temperament and the deviation from it. The lock orders the feed (audio
// thread, only tried) against Initialize and GetState (main thread, waiting).
class NTuner : public NPitchDetectorFFT
{
public:
    NTuner();
    ~NTuner() override;
    NTuner(NTuner const&) = delete;
    NTuner& operator=(NTuner const&) = delete;

    // Main thread, under the lock: the FFT size for the rate and the detector prepared.
    // Nothing below a rate of 1.
    void Initialize(double rate);
    // Audio thread: one block of one channel under the lock, tried once; false (and the
    // block skipped) when it was busy. Never allocates.
    bool TryFeed(float const* samples, int n) noexcept;
    // Main thread, under the lock. False while nothing is detected (the outputs untouched
    // but the frequency).
    bool GetState(double& frequency, double& deviation, NStringT<60>& note);
    // The note text and the deviation of a frequency against a pitch standard.
    static void NoteOf(double frequency, double baseFrequency, double& deviation, NStringT<60>& note);
    // Main thread, under the lock: the detector's copies of the range, stabilisation and mode
    // from the record (Initialize runs it too).
    void ApplySettings() noexcept;

    NLock lock;
    NTunerSettings ownSettings;
    NTunerSettings* settings = &ownSettings;
    // Samples fed since Initialize (written under the lock). Blocks skipped for a busy lock
    // since construction: written by the feed alone, outside the lock, so only the feeding
    // thread or one that has joined it reads it.
    int64_t samplesFed = 0;
    int64_t skippedBlocks = 0;
};
