#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/spectral/NFFT.h"
#include "base/locks/NLock.h"
#include "dsp/generators/NEnvelopeComputer.h"

template <typename T>
class NSmoothingGauss;

// Smooths a finite array with a normalised Gaussian kernel of 2M + 1 taps, directly or (for
// M >= 31) by FFT convolution; the edges extend the end values. Not locked: one caller at a
// time. Processing grows the work arrays on demand, so it belongs to set-up or GUI threads,
// not the audio thread.
template <>
class NSmoothingGauss<float>
{
public:
    // Main thread: empty arrays, then Initialize(width, 0).
    explicit NSmoothingGauss(int width);

    // Main thread, allocates. Tap M - j = exp(-(2j/w)^2), mixed toward a box by mix, summing
    // to 1. Nothing happens when both values are unchanged within 1e-10.
    void Initialize(double width, double mix);
    // Returns the work length for n values: n + 2M, or its next power of two with the FFT,
    // preparing the kernel spectrum for that length (kept while the length stays).
    int InitializeFFT(int n, char useFFT);

    // Gaussian-weighted average; src and dst may be the same array.
    void ProcessSamples(float const* src, float* dst, int n, char allowFFT);
    // Gaussian-weighted maximum with the un-normalised weights (1 at the centre).
    void ProcessMaximized(float const* src, float* dst, int n);

    // One period of a periodic signal, smoothed circularly; out and in may be the same.
    // The buffer must hold at least M points.
    void ProcessWrapped(float* out, float const* in, int n, char allowFFT);
    void ProcessWrapped_InitTemp(float const* in, float* w, int n, int m);
    void ProcessWrapped_Direct(float* out, float const* w, int n);
    void ProcessWrapped_FFT(float* out, float* w, int n, int m);

    int32_t halfWidth = 0;
    double width = -1.0;
    double mix = 0.0;
    std::vector<float> kernel;
    std::vector<float> work;
    int32_t preparedFFTLength = 0;
    NFFT<float> fft;
    std::vector<float> kernelSpectrum;
    double kernelTotal = 1.0;

private:
    float* EnsureWork(int length);
    void ConvolveSpectrum(float* data, int length) const;
};

template <typename T>
class NSmoothingGaussVariable;

// Gaussian smoothing whose width follows a profile along the array: several fixed-width
// stages blended per position. Holds its own lock for a whole multi-stage pass.
template <>
class NSmoothingGaussVariable<float>
{
public:
    NSmoothingGaussVariable();
    ~NSmoothingGaussVariable();

    // Main thread, allocates: stages of widths a + (b - a)·i²/S², S = ceil(log2(b/a)).
    void Initialize(double minWidth, double maxWidth);
    // Any thread (takes the lock, waiting); allocates when n grows.
    void ProcessSamples(float const* src, float* dst, int n, char allowFFT);
    void ProcessMaximized(float const* src, float* dst, int n);

    std::vector<std::unique_ptr<NSmoothingGauss<float>>> stages;
    double maxWidth = -1.0;
    double minWidth = -1.0;
    // Width profile over x 0..1 (position along the array), y 0..1.
    NEnvelope profile;
    NEnvelopeComputer computer;
    std::vector<float> positions;
    int32_t positionsCount = -1;
    NLock lock;

private:
    template <typename Operation>
    void ProcessSamplesHelper(float const* src, float* dst, int n, Operation operation);
};
