#pragma once

#include <cmath>

// Peaks over a magnitude spectrum and its slowly varying envelope. Any thread; stateless,
// never allocates.
namespace NSpectralUtils
{

// Local maxima strictly above both neighbours on each side, in order, at most
// min(maxPeaks, n). With valleys: valleys[0] = 1, valleys[j] the first smallest index between
// peaks j - 1 and j (peak j itself when they are adjacent), valleys[count] = n; room for
// min(maxPeaks, n) + 1 valleys. Returns the number of peaks.
template <typename T>
int DetectPeaks(T const* x, int n, int* peaks, int* valleys, int maxPeaks)
{
    int count = 0;
    const int limit = maxPeaks < n ? maxPeaks : n;
    if (n >= 5)
        for (int i = 2; i <= n - 3 && count < limit; ++i)
            if (x[i] > x[i - 2] && x[i] > x[i - 1] && x[i] > x[i + 1] && x[i] > x[i + 2])
                peaks[count++] = i;
    if (valleys)
    {
        valleys[0] = 1;
        for (int j = 1; j < count; ++j)
        {
            const int p = peaks[j - 1], q = peaks[j];
            int best = q;
            for (int k = p + 1; k < q; ++k)
                if (best == q || x[k] < x[best])
                    best = k;
            valleys[j] = best;
        }
        valleys[count] = n;
    }
    return count;
}

// Three cascaded backward/forward one-pole passes; width scales the coefficients
// (a larger width smooths less). x is not changed.
template <typename T>
void GenerateSpectralEnvelope(T const* x, T* envelope, int n, double width)
{
    if (n < 1)
        return;
    for (int i = 0; i < n; ++i)
        envelope[i] = x[i];
    const double d = width * 0.021333333333333333 / n; // 1024 / 48000
    const double coefficients[3] = {std::exp2(-0.5145731728297583 * d), std::exp2(-d),
                                    std::exp2(-1.7369655941662063 * d)};
    for (double a : coefficients)
    {
        double y = 0.0;
        for (int i = n - 1; i >= 0; --i)
        {
            y = (y - double(envelope[i])) * a + double(envelope[i]);
            envelope[i] = T(y);
        }
        y = 0.0;
        for (int i = 0; i < n; ++i)
        {
            y = a * (double(envelope[i]) + y);
            envelope[i] = T(y);
        }
    }
}

} // namespace NSpectralUtils
