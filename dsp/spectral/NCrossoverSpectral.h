#pragma once

#include <cstdint>
#include <vector>

#include "base/core/NListT.h"
#include "dsp/eq/NTransientDetector.h"
#include "dsp/filters/NCrossoverLevel.h"
#include "dsp/spectral/NAudioFFTProcessor.h"

// Splits a signal into bands by what each FFT bin holds rather than by frequency: by the
// bin's level ("Spectrum": quiet content low, loud content high) or by how suddenly it rises
// ("Tonal/Transient": steady content low, transients high). Every band gets every bin with its
// phase and a gain from soft level windows around the split levels. Latency: one FFT length.
class NCrossoverSpectral : public NAudioFFTProcessorMultiChannel
{
public:
    struct Settings
    {
        int32_t mode = 0; // 1 "Tonal/Transient", otherwise "Spectrum"
        int32_t channels = 1;
        int32_t stride = 1;
        int32_t fftSize = 1024;
        int32_t bandCount = 2;
        double sampleRate = 44100.0;
        double overlap = 0.875;
        NListT<double, NItemType::Value, 1, 8> splitLevels; // dB, ascending, B - 1 of them
        double steepness = 1.0; // dB of gain per dB of level
        double tilt = 0.0;      // dB per octave above 20 Hz added to the detection level
        int32_t smoothingWidth = 0; // bins
        double transientTime = 0.01;
        double releaseTime = 0.1;
    };

    // One bin's rise detector of the "Tonal/Transient" mode.
    class NTransientDetectorC : public NTransientDetector
    {
    public:
        double releaseTime = 0.0;
        double releaseCoefficient = 0.0;
        double envelope = 0.0;
    };

    static constexpr int kTonalTransient = 1;
    static constexpr int kMaxSplits = 63; // at most 64 bands

    // Main thread; allocates every buffer, including band outputs for maximumBlockLength.
    void Initialize(Settings& settings);
    // Set-up (or the audio thread between blocks; no allocation): silence and fresh detectors.
    void ResetCrossover();
    // Audio thread; no allocation while n fits maximumBlockLength. Band 0 runs the analysis
    // and writes all bands; every call copies its band's n samples of each channel to out.
    // Call band 0 first in every block, then the others with the same n.
    void Process(int band, float** in, float** out, int n);
    // Audio thread: the spectral split of one frame.
    void ProcessFFT(float** inputSpectra, float** outputSpectra, int N) override;

    // The rise limit for an averaging time T in seconds.
    static double RiseLimit(double T);

    Settings settings;
    NCrossoverLevel level;
    std::vector<std::vector<NTransientDetectorC>> detectors; // per channel, N/2 bins
    NArrayOfBussesT<float, 8> bandOutputs;
    int32_t maximumBlockLength = 4096;

private:
    std::vector<float> magnitude, detection, scratch;
    int32_t laidOutLength = 0;
};
