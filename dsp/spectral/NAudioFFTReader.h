#pragma once

#include <cstdint>
#include <vector>

#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NSignalWindow.h"

// Feeds one channel into overlapping Hann-windowed frames and hands each frame to the hooks:
// before windowing, before the FFT and with the packed spectrum. Actualise and Reset: main
// thread (Actualise allocates); Process: audio thread, no allocation or lock after Actualise.
class NAudioFFTReader
{
public:
    virtual ~NAudioFFTReader() = default;

    // Limits the fill position to N, rebuilds the window when needed, recomputes K and grows the
    // frame arrays (and prepares the FFT, so processing never allocates).
    virtual void Actualise();
    // Fill position 0, both frames cleared.
    virtual void Reset();
    // Hooks: the raw frame, the windowed frame, the spectrum (transformed in place).
    virtual void ProcessBeforeWindowing(int /*N*/, float* /*frame*/) {}
    virtual void ProcessBeforeFFT(int /*N*/, float* /*windowed*/) {}
    virtual void ProcessFFT(int /*N*/, float* /*spectrum*/) {}

    // Audio thread. The first frame after Reset needs N samples, later ones come every N - K.
    void Process(float const* samples, int n) noexcept;

    int GetHop() const noexcept { return fftSize - overlapCount; }

    int32_t fftSize = 0;
    double overlap = 0.875;
    double overlapRatio = 0.0;
    double oneMinusOverlap = 0.125;
    int32_t overlapCount = 0;
    std::vector<float> frame;
    int32_t fillPosition = 0;
    std::vector<float> windowed;
    NSignalWindow<float> window;
    NFFT<float> fft;
};
