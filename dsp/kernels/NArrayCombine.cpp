/*
 * Mixes, crossfades, interpolates, smooths and power-sums float arrays, one output element per
 * input position. The mixing kernels are single loops that read element i of their inputs before
 * writing it, so dst may be one of the inputs. Sums of squares over several channels run as
 * whole-array passes that build up in dst, and the scaled variant reuses them. No state survives a
 * call, so ramps start from the values passed in.
 */
#include <cmath>

#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NVec.h"
#include "platform/layers/vdsp/ZnVdspVector.h"

void NArray_Combine_Float(float* dst, float const* a, float const* b, int n, float ka, float kb)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] * ka + b[i] * kb;
}

void NArray_CombineI_Float(float* dst, float const* src, int n, float kd, float ks)
{
    for (int i = 0; i < n; ++i)
        dst[i] = dst[i] * kd + src[i] * ks;
}

void NArray_CombineAdd_Float(float* dst, float const* a, float const* b, int n, float ka, float kb)
{
    for (int i = 0; i < n; ++i)
        dst[i] += a[i] * ka + b[i] * kb;
}

void NArray_CombineByArraysI_Float(float* dst, float const* src, int n, float const* kd, float const* ks)
{
    for (int i = 0; i < n; ++i)
        dst[i] = dst[i] * kd[i] + src[i] * ks[i];
}

// Gains advance after use, in double so that long ramps drift little: ka0 = 0, kaStep = 0.25, n =
// 4 applies 0, 0.25, 0.5, 0.75. A following block continues from ka0 + n * kaStep.
void NArray_CombineIncreasing_Float(float* dst, float const* a, float const* b, int n,
                                    double ka0, double kaStep, double kb0, double kbStep)
{
    double ka = ka0, kb = kb0;
    for (int i = 0; i < n; ++i)
    {
        dst[i] = a[i] * static_cast<float>(ka) + b[i] * static_cast<float>(kb);
        ka += kaStep;
        kb += kbStep;
    }
}

// A mix of 0 returns dry exactly, and 1 returns wet up to rounding. mix is not clamped, so values
// outside 0 to 1 extrapolate.
void NArray_DryWet_Float(float* dst, float const* dry, float const* wet, int n, float const* mix)
{
    for (int i = 0; i < n; ++i)
        dst[i] = dry[i] + (wet[i] - dry[i]) * mix[i];
}

void NArray_InterpolateCubicAddPreMul_Float(float* dst, float const* p0, float const* p1, float const* p2,
                                            float const* p3, int n, float t, float g0, float g1, float g2,
                                            float g3)
{
    if (n < 1)
        return;
    const float t2 = t * t, t3 = t2 * t;
    // Hermite basis with unhalved end tangents p2 - p0 and p3 - p1.
    const float w0 = (-t3 + 2.0f * t2 - t) * g0;
    // The p1 weight is its own basis 2t³ - 3t² + 1 less the t³ - t² of the p3 - p1 tangent. At t =
    // 0.5 the weights before gains are -0.125, 0.625, 0.625, -0.125, which sum to 1; at t = 0 only
    // p1 counts.
    const float w1 = (t3 - 2.0f * t2 + 1.0f) * g1;
    const float w2 = (-t3 + t2 + t) * g2;
    const float w3 = (t3 - t2) * g3;
    for (int i = 0; i < n; ++i)
        dst[i] += ((w0 * p0[i] + w1 * p1[i]) + w2 * p2[i]) + w3 * p3[i];
}

// Computes conj(a) * b on interleaved re, im pairs; n counts pairs, so 2n floats are touched.
// Example: a = 1+2i, b = 3+4i gives 11-2i.
void NArray_MultiplyArraysComplexConjugate_Float(float* dst, float const* a, float const* b, int n)
{
    for (int k = 0; k < n; ++k)
    {
        // All four parts are read before either write, which lets dst be a or b.
        const float ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
        dst[2 * k] = ar * br + ai * bi;
        dst[2 * k + 1] = ar * bi - ai * br;
    }
}

void NArray_SumSquares_Float(float* dst, float const* const* channels, int channelCount, int n)
{
    if (n < 1)
        return;
    // With no channels the sum is empty, so dst becomes zero instead of keeping old data.
    if (channelCount < 1)
    {
        zn::vdsp::vclr(dst, n);
        return;
    }
    if (channelCount == 1)
    {
        zn::vdsp::vsq(channels[0], dst, n);
        return;
    }
    if (channelCount == 2)
    {
        float const* c0 = channels[0];
        float const* c1 = channels[1];
        for (int i = 0; i < n; ++i)
            dst[i] = c0[i] * c0[i] + c1[i] * c1[i];
        return;
    }
    // Channel 0 is left out of the test because the first pass reads it while writing dst. Only
    // equal pointers are detected, not partial overlap.
    bool dstIsLaterChannel = false;
    for (int c = 1; c < channelCount; ++c)
        dstIsLaterChannel = dstIsLaterChannel || channels[c] == dst;
    if (dstIsLaterChannel)
    {
        // Passes would overwrite a channel before it is read: same operations, one element at a time.
        for (int i = 0; i < n; ++i)
        {
            float s = channels[0][i] * channels[0][i];
            for (int c = 1; c < channelCount; ++c)
                s = channels[c][i] * channels[c][i] + s;
            dst[i] = s;
        }
        return;
    }
    // The first pass overwrites dst and the later ones add to it, so this order must stay.
    zn::vdsp::vsq(channels[0], dst, n);
    for (int c = 1; c < channelCount; ++c)
        zn::vdsp::vma(channels[c], channels[c], dst, dst, n);
}

void NArray_SumSquaresAndMultiply_Float(float* dst, float const* const* channels, int channelCount, int n, float k)
{
    if (n < 1)
        return;
    if (channelCount == 1)
    {
        float const* c0 = channels[0];
        for (int i = 0; i < n; ++i)
            dst[i] = (c0[i] * c0[i]) * k;
        return;
    }
    if (channelCount == 2)
    {
        float const* c0 = channels[0];
        float const* c1 = channels[1];
        for (int i = 0; i < n; ++i)
            dst[i] = (c0[i] * c0[i] + c1[i] * c1[i]) * k;
        return;
    }
    // Also handles zero channels, where dst is cleared before the scaling.
    NArray_SumSquares_Float(dst, channels, channelCount, n);
    zn::vdsp::vsmul(dst, k, dst, n);
}

// Running sums give each output in constant time whatever the width. Output i covers src[i - half]
// to src[i + ahead - 1], width elements in total: width 5 spans i-2 to i+2, width 4 spans i-2 to
// i+1. dst must not be src, since src is read again after dst[i] is written.
void NArray_MovingAverage_Float(float* dst, float const* src, int n, int width, char clampAtZero)
{
    if (n < 1 || width < 1)
        return;
    const int half = width / 2;
    const int ahead = (width + 1) / 2;
    double right = 0.0, left = 0.0;
    const int firstRight = ahead < n ? ahead : n;
    for (int j = 0; j < firstRight; ++j)
        right += src[j];
    for (int i = 0; i < n; ++i)
    {
        dst[i] = static_cast<float>(left + right);
        right -= src[i];
        if (i + ahead < n)
            right += src[i + ahead];
        left += src[i];
        if (i - half >= 0)
            left -= src[i - half];
    }
    // The divisor is the full width even where the window hangs over an end, so missing elements
    // count as zero: a constant 1 with width 5 starts at 3/5 = 0.6.
    zn::vdsp::vsmul(dst, static_cast<float>(1.0 / width), dst, n);
    // Adding and subtracting in the running sums can leave a tiny negative residue for
    // non-negative input; the clamp removes it.
    if (clampAtZero)
        for (int i = 0; i < n; ++i)
            dst[i] = NMaxNum(dst[i], 0.0f);
}

void NArray_SlopeLog_Float(float* dst, float const* src, int n, double k)
{
    // The gain is k^i, built by repeated multiplication, so element 0 passes unchanged.
    double f = 1.0;
    for (int i = 0; i < n; ++i)
    {
        dst[i] = static_cast<float>(src[i] * f);
        f *= k;
    }
}
