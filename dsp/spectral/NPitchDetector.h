#pragma once

// Fundamental frequency of a monophonic signal from overlapping FFT frames: phase-vocoder bin
// frequencies, a fundamental bin by one of three modes (optionally cross-checked by a
// time-domain autocorrelation), stabilisation, a median over harmonics and a slew limit.
// Set-up (constructor, InitializePitchDetector, the Update calls, Actualise): main thread,
// allocates. Per-frame work: audio thread, no allocation, no lock.

#include <cstdint>
#include <vector>

#include "base/keywords/NModuleKeywords.h"
#include "dsp/spectral/NAudioFFTReader.h"
#include "dsp/spectral/NFFT.h"

namespace NSpectralUtils
{
// The lag (in samples) of the strongest autocorrelation peak past the first positive lobe
// after the first negative one, or -1 for a silent frame (r[0] <= 1e-5); bin becomes n / lag
// (or -1). n >= 4. Scratch from the NTemp pools (2·n rounded up to a power of two floats); the
// FFT is resized to that length, which allocates unless it already has it.
template <class T>
int GetFundamentalUsingAutoCorrelation(int n, T* x, int& bin, NFFT<float>& fft);
// The same with the caller's scratch of at least 2·n rounded up to a power of two floats, so
// the audio thread takes no pool lock.
template <class T>
int GetFundamentalUsingAutoCorrelation(int n, T* x, int& bin, NFFT<float>& fft, float* scratch);
} // namespace NSpectralUtils

class NPitchFFTBase
{
public:
    NPitchFFTBase() = default;
    virtual ~NPitchFFTBase() = default;

    // Main thread; allocates the per-bin arrays and prepares the autocorrelation's FFT and
    // scratch so that frames never allocate.
    void InitializePitchDetector(double overlap, double fs, int N);
    // Main thread, after changing the stabilisation time, the speed or the range.
    void UpdateStabilization() noexcept;
    void UpdateSpeed() noexcept;
    void UpdateFrequencyRange() noexcept;

    // Audio thread: per-frame steps.
    void ProcessFFTBinAnalysis(float const* spectrum, int from, int to) noexcept;
    int GetFundamentalFromMagnitudes() noexcept;
    int PostProcessFundamentalUsingAutoCorrelation(int kMinimum, int kMaximum) noexcept;
    void UpdatePitch(int bin) noexcept;
    void ProcessPitchDetector(float const* spectrum) noexcept;

    int32_t fftSize = 0;
    double overlap = 0.875, overlapRatio = 0.0, oneMinusOverlap = 0.125;
    int32_t overlapCount = 0;
    double sampleRate = 0.0;
    int32_t kMin = 0, kMax = 0;
    double phaseAdvance = 0.0, binWidth = 0.0, sizeOverRate = 0.0;
    int32_t fundamentalBin = -1;
    NFFT<float> fft;
    bool autoCorrelationUsable = false;
    std::vector<float> magnitudes, phases, work;
    std::vector<double> binFrequencies, previousPhases;
    // The autocorrelation's scratch, sized by InitializePitchDetector.
    std::vector<float> autoCorrelationScratch;
    float peakMagnitude = 0.0f;
    double candidate = 0.0;
    int32_t countdown = 0;
    double stabilizationTime = 0.0;
    int32_t stabilizationFrames = 0;
    double speed = 1.0, speedStep = 0.0;
    bool speedLimiting = false;
    NPitchDetectionMode::Enum mode = NPitchDetectionMode::kRobust;
    double levelThreshold = -1.0;
    double lowestFrequency = 20.0, highestFrequency = 1000.0;
    int32_t reportedBin = -1;
    double detectedPitch = -1.0;
    int32_t harmonicCount = 0;
    int32_t harmonicProductSteps = 0;

private:
    int Climb(int b, int kTop) const noexcept;
    int OctaveCheck(int b) const noexcept;
    std::vector<double> harmonicValues;
};

// The streaming reader joined to the detector, with the autocorrelation cross-check.
class NPitchDetectorFFT : public NAudioFFTReader, public NPitchFFTBase
{
public:
    // Main thread: the reader's Actualise, then (with a sample rate) the detector's set-up and
    // the reader's Reset.
    void Actualise() override;
    void ProcessBeforeWindowing(int N, float* frame) override;
    void ProcessFFT(int N, float* spectrum) override;
};
