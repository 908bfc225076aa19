#pragma once

#include <cstdint>

#include "platform/layers/vdsp/ZnVdspFFT.h"

// The power of two nearest to n, the lower one on a tie: the smallest p >= n, or p / 2 when
// that lies closer (n itself below 3). The FFT sizes chosen for a sample rate.
constexpr long NNearestPowerOfTwo(long n) noexcept
{
    if (n < 3)
        return n;
    long p = 1;
    while (p < n)
        p <<= 1;
    long const below = p / 2;
    return (p - n < n - below) ? p : below;
}

template <typename T>
class NFFT;

// Real FFT of one power-of-two length N on packed spectra:
// [X0, X(N/2), Re X1, Im X1, ..., Re X(N/2-1), Im X(N/2-1)]; bin k lies at k·rate/N.
// Forward yields the true DFT; with normalise on and gain 1 inverse(forward(x)) = x.
// Held by value inside its owner; one thread uses an instance at a time.
template <>
class NFFT<float>
{
public:
    NFFT() = default;
    // Main thread: a copy gets its own set-up of the same size (allocates).
    NFFT(NFFT const& other);
    NFFT& operator=(NFFT const& other);
    ~NFFT() { Clear(); }

    // Main thread (plans the transform; allocates and takes the planner lock).
    // Nothing happens when N is the current size. Throws NException "Out of memory." when
    // the set-up or its work buffer cannot be made; the object is then empty (size 0).
    void SetSize(int N);
    // Main thread: releases the set-ups and the work buffer.
    void Clear();

    // Audio-safe: in place on N floats, never allocates or locks. Does nothing before SetSize.
    void Forward(float* data) const noexcept;
    // Audio-safe: in place; scales by (normalise ? 1/N : 1)·gain, skipped when that is 1.
    void Inverse(float* data) const noexcept;

    int32_t size = 0;
    int32_t log2Size = 0;
    bool normalise = true;
    float gain = 1.0f;
    // Scratch of the platform transform; made by SetSize so transforms never allocate.
    float* work = nullptr;
    zn::vdsp::FFTSetup setup = nullptr;
    // Double-precision slot: released when present, never created here.
    zn::vdsp::FFTSetup setupD = nullptr;
    float reciprocalSize = 1.0f;
};
