/*
 * Tilts a spectrum by a power of each bin's frequency relative to 20 Hz, preparing the ratios
 * piece by piece for the vector processor.
 */
#include "dsp/kernels/NArraySlopeFFT.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/NBlockPieces.h"
#include "dsp/kernels/NVectorize.h"

void NArray_SlopeFFT(float* dst, float const* src, int n, double slope, double rate)
{
    if (n < 1)
        return;
    // Bin i sits at i·rate/(2n) Hz; the gain is (f/20)^(slope·log2(10)/20) above 20 Hz.
    NArray_SlopeFFT_Processor p(float(slope * std::log2(10.0) / 20.0));
    const double step = rate / (2.0 * n) / 20.0;
    constexpr int kBlock = 1024;
    float ratio[kBlock];
    for (auto const [start, m] : NBlockPieces::Of(n, kBlock))
    {
        // start + i keeps the ratios continuous across pieces; restarting at i would repeat the
        // first piece's gains.
        for (int i = 0; i < m; ++i)
            ratio[i] = float(double(start + i) * step);
        NVectorize2to1<float, 16, NArray_SlopeFFT_Processor, float, float>(p, dst + start, src + start, ratio, m);
    }
}
