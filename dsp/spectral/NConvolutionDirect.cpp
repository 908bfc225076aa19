#include "dsp/spectral/NConvolutionDirect.h"

#include <cmath>

void NConvolutionDirect(float const* x, float* y, int n, float const* h, int m) noexcept
{
    if (n < 1 || m < 1)
        return;
    // Taps outside, samples inside: each y[t] still sees its taps in order, and the inner
    // loop vectorises over t.
    for (int k = 0; k < m; ++k)
    {
        const float tap = h[k];
        const float* xs = x - k;
        for (int t = 0; t < n; ++t)
            y[t] = std::fma(tap, xs[t], y[t]);
    }
}
