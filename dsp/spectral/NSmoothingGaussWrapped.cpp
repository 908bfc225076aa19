/*
 * Smooths one period of a periodic signal by extending it periodically on both sides in the work
 * array and applying the same kernel as the non-periodic path, directly or through the FFT.
 */
#include "dsp/spectral/NSmoothingGauss.h"

#include <cstring>

void NSmoothingGauss<float>::ProcessWrapped(float* out, float const* in, int n, char allowFFT)
{
    const int r = halfWidth;
    if (r <= 1 || n < 1)
    {
        if (out != in && n >= 1)
            std::memmove(out, in, size_t(n) * sizeof(float));
        return;
    }
    const bool useFFT = allowFFT && r > 30;
    // May move the work array, so its pointer is fetched afterwards.
    const int m = InitializeFFT(n, useFFT);
    float* w = work.data();
    ProcessWrapped_InitTemp(in, w, n, m);
    if (useFFT)
        ProcessWrapped_FFT(out, w, n, m);
    else
        ProcessWrapped_Direct(out, w, n);
}

void NSmoothingGauss<float>::ProcessWrapped_InitTemp(float const* in, float* w, int n, int m)
{
    const int r = halfWidth;
    // Indices wrap modulo n, so a period shorter than r or than the padding still extends
    // periodically instead of reading outside the buffer.
    for (int i = 0; i < r; ++i)
        w[i] = in[((n - r + i) % n + n) % n];
    std::memcpy(w + r, in, size_t(n) * sizeof(float));
    for (int i = r + n; i < m; ++i)
        w[i] = in[(i - r - n) % n];
}

void NSmoothingGauss<float>::ProcessWrapped_Direct(float* out, float const* w, int n)
{
    const float* k = kernel.data();
    const int taps = 2 * halfWidth;
    for (int i = 0; i < n; ++i)
        out[i] = k[0] * w[i];
    for (int j = 1; j <= taps; ++j)
    {
        const float tap = k[j];
        for (int i = 0; i < n; ++i)
            out[i] += tap * w[i + j];
    }
}

// Overwrites w. The result starts at 2 * halfWidth: half is the left padding, half the delay of a
// kernel stored from index 0.
void NSmoothingGauss<float>::ProcessWrapped_FFT(float* out, float* w, int n, int m)
{
    ConvolveSpectrum(w, m);
    std::memcpy(out, w + 2 * halfWidth, size_t(n) * sizeof(float));
}
