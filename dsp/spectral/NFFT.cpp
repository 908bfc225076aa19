/*
 * Plans and runs the platform's real FFT in place. SetSize makes the set-up and work buffer that
 * both directions use, and copies build their own through it, so each object releases only what it
 * made.
 */
#include "dsp/spectral/NFFT.h"

#include <cmath>

#include "base/core/NException.h"

NFFT<float>::NFFT(NFFT const& other) : normalise(other.normalise), gain(other.gain)
{
    SetSize(other.size);
}

NFFT<float>& NFFT<float>::operator=(NFFT const& other)
{
    if (this != &other)
    {
        normalise = other.normalise;
        gain = other.gain;
        SetSize(other.size);
    }
    return *this;
}

void NFFT<float>::Clear()
{
    zn::vdsp::destroy_fftsetup(setup);
    zn::vdsp::destroy_fftsetup(setupD);
    zn::vdsp::free_fft_work(work);
    setup = setupD = nullptr;
    work = nullptr;
}

void NFFT<float>::SetSize(int N)
{
    if (N == size)
        return;
    Clear();
    int log2 = 0;
    // Finds the largest power of two not above N: 1024 gives 10. Below 2 it stays 0, no set-up is
    // made and both transforms leave the data alone.
    if (N >= 2)
        while ((2 << log2) <= N)
            ++log2;
    log2Size = log2;
    // Cleared before allocating, so a failure leaves size 0 and a later call with the same N tries
    // again.
    size = 0;
    if (log2 >= 1)
    {
        setup = zn::vdsp::create_fftsetup(log2, zn::vdsp::kFFTRadix2);
        work = setup ? zn::vdsp::alloc_fft_work(log2) : nullptr;
        if (!setup || !work)
        {
            Clear();
            throw NException(NStringT<60>(""), NStringT<60>("Out of memory."), 0);
        }
    }
    reciprocalSize = N > 0 ? 1.0f / float(N) : 1.0f;
    size = N;
}

void NFFT<float>::Forward(float* data) const noexcept
{
    if (!setup)
        return;
    // The platform transform gives 2·DFT; its halving is folded into the repacking.
    zn::vdsp::fft_zript(setup, data, work, log2Size, zn::vdsp::kFFTDirection_Forward, 0.5f);
}

void NFFT<float>::Inverse(float* data) const noexcept
{
    if (!setup)
        return;
    const float s = (normalise ? reciprocalSize : 1.0f) * gain;
    zn::vdsp::fft_zript(setup, data, work, log2Size, zn::vdsp::kFFTDirection_Inverse,
                        std::fabs(double(s) - 1.0) < 1e-10 ? 1.0f : s);
}
