#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "dsp/spectral/NAudioFFTReader.h"
#include "dsp/spectral/NFrequencyTransformer.h"
#include "dsp/spectral/NTunerSettings.h"

// The polyphonic tuner: up to eight target notes checked at once from one FFT frame. Fed on
// the audio thread without a lock; the view reads the results (atomics, relaxed).
class NPolyTuner : public NAudioFFTReader
{
public:
    static constexpr int kSlots = NTunerSettings::kNotes;
    static constexpr int kMaxCandidates = 256;

    NPolyTuner();
    ~NPolyTuner() override;
    NPolyTuner(NPolyTuner const&) = delete;
    NPolyTuner& operator=(NPolyTuner const&) = delete;

    // Main thread: the FFT size for the rate and the transformer prepared; allocates.
    void Initialize(double rate);
    // Main thread: target[s] = BaseFrequency * 2^((Note[s] - 69) / 12), -1 for an unused slot.
    void UpdateFrequencies();
    // Audio thread. Never allocates; the owner orders it against Initialize.
    void Feed(float const* samples, int n) noexcept;
    // Audio thread, from the feed: one frame updates present, deviations and previous. The
    // candidates and harmonic arrays live on the stack; nothing allocates.
    void ProcessFFT(int N, float* spectrum) override;

    double sampleRate = 0.0;
    NFrequencyTransformer transformer;
    int32_t peakCount = 0;
    std::vector<int> peaks;
    std::atomic<double> frequencies[kSlots];
    std::atomic<double> deviations[kSlots];
    double previous[kSlots] = {};
    std::atomic<bool> present[kSlots];
    NTunerSettings ownSettings;
    NTunerSettings* settings = &ownSettings;
    int64_t samplesFed = 0;
};
