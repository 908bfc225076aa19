#pragma once

// Streams of audio blocks of any size turned into overlapping, windowed FFT frames.
// NAudioFFTProcessorMultiChannel analyses and resynthesises (overlap-add, latency exactly N);
// NAudioFFTReader (NAudioFFTReader.h) only analyses. Owners set N, the overlap and the channel
// and bus counts, call Actualise on the main thread (it allocates), then process blocks on the
// audio thread (no allocation, no lock).

#include <cstdint>
#include <vector>

#include "base/core/NListT.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NSignalWindow.h"

// Buses × channels float buffers of one length in one allocation, reached through a pointer
// table of stride × buses entries (entry bus·stride + channel; channels from the channel count
// up to the stride are null).
template <class T, int N>
class NArrayOfBussesT
{
public:
    // Main thread; allocates. Re-lays out only when a count or the stride changed, and
    // reallocates the storage only when it must grow.
    void SetBusCountIfLower(int buses, int channels, int stride, int length);
    T* Get(int bus, int channel) const noexcept { return pointers[bus * stride + channel]; }

    NStaticList<T, 0> storage;
    NStaticList<T*, N> pointers;
    int32_t total = 0, length = 0, buses = 0, channels = 0, stride = 0;
};

class NAudioFFTProcessorBase
{
public:
    virtual ~NAudioFFTProcessorBase() = default;

    // Main thread; allocates. Recomputes the overlap count K; rebuilds the window (Hann,
    // complemented) and resets when N changed, resets when only K changed.
    virtual void Actualise();
    // Main thread (or the audio thread between blocks; no allocation): read position 0, fill K.
    virtual void Reset();

    // The hop in samples, N - K.
    int GetHop() const noexcept { return fftSize - overlapCount; }

    int32_t fftSize = 0;
    double overlap = 0.875;
    double overlapRatio = 0.0;
    double oneMinusOverlap = 0.125;
    int32_t overlapCount = 0;
    int32_t readPosition = 0;
    int32_t fillPosition = 0;
    NFFT<float> fft;
    NSignalWindow<float> window;
    bool windowOutput = false;

protected:
    // Whether K changed.
    bool UpdateOverlap() noexcept;
};

class NAudioFFTProcessorMultiChannel : public NAudioFFTProcessorBase
{
public:
    // Main thread; allocates: the base's work, then every buffer and pointer table.
    void Actualise() override;
    // Clears all input frames and output accumulators.
    void Reset() override;
    // Audio thread, no allocation after Actualise. Spectra in the packed layout of NFFT; the
    // default writes nothing (silence).
    virtual void ProcessFFT(float** inputSpectra, float** outputSpectra, int N);

    // Audio thread; never allocates or locks. in and out are indexed bus·stride + channel; out
    // may be null (frames still run, nothing is written) but must not alias in: within a block the
    // output runs up to a hop ahead of the input. Output lags input by exactly N.
    void Process(float** in, float** out, int n) noexcept;

    int32_t channels = 1;
    int32_t stride = 1;
    int32_t inputBuses = 1;
    int32_t outputBuses = 1;

    std::vector<float> inputFrames;   // channels × input buses × N
    std::vector<float> accumulators;  // channels × output buses × 2N
    std::vector<float> inputSpectrumStorage;
    std::vector<float> outputSpectrumStorage;
    std::vector<float*> inputFramePointers, accumulatorPointers, inputSpectra, outputSpectra;
};
