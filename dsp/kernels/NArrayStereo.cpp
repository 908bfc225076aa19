/*
 * Runs stereo pairs through 2 x 2 matrices for panning, widening and mid/side conversion. Constant
 * settings are folded into one Matrix and handed to ApplyMatrix, which picks a loop specialised
 * for adding and for per-sample gains. The ramped variants rebuild their coefficients for each
 * sample instead. Both inputs of a sample are read before either output is written, which is what
 * allows in-place use.
 */
#include "dsp/kernels/NArrayStereo.h"

#include <cmath>
#include <cstring>

namespace
{

// Source-to-output coefficients: LL, RL into the left output, LR, RR into the right.
struct Matrix
{
    float ll, rl, lr, rr;
};

// Panning moves signal across instead of only turning one side down. With g = 1 and p = 0.25, the
// left input goes 0.75 to the left and 0.25 to the right while the right input stays whole; at p =
// 1 the right output is L + R and the left is silent. Each input's two coefficients add up to g.
inline Matrix Pan(float g, float p)
{
    if (p >= 0.0f)
        return {g - p * g, 0.0f, g * p, g};
    return {g, -g * p, 0.0f, g + p * g};
}

// Grows linearly from 1 at the centre to law at either extreme: p = -0.5 with law = 0.7 gives
// 0.85.
inline float LawFactor(float p, float law) { return 1.0f + std::fabs(p) * (law - 1.0f); }

inline Matrix Scaled(Matrix m, float k) { return {m.ll * k, m.rl * k, m.lr * k, m.rr * k}; }

// One loop per combination of add and gains, identical arithmetic.
template <bool isAdd, bool hasGains>
void ApplyMatrix(float* dstL, float* dstR, float const* srcL, float const* srcR, int n, Matrix m, float const* gains)
{
    for (int i = 0; i < n; ++i)
    {
        // Local copies are needed because dstL may be srcL, and the right output still needs the
        // original left sample.
        float l = srcL[i], r = srcR[i];
        if constexpr (hasGains)
        {
            l = l * gains[i];
            r = r * gains[i];
        }
        const float outL = l * m.ll + r * m.rl;
        const float outR = l * m.lr + r * m.rr;
        if constexpr (isAdd)
        {
            dstL[i] += outL;
            dstR[i] += outR;
        }
        else
        {
            dstL[i] = outL;
            dstR[i] = outR;
        }
    }
}

// Turns the run-time add flag and the optional gains pointer into template arguments once per
// call, keeping both tests out of the loop. A null gains selects a loop that never reads it.
void ApplyMatrix(float* dstL, float* dstR, float const* srcL, float const* srcR, int n, Matrix m, char add,
                 float const* gains)
{
    if (n < 1)
        return;
    if (add)
    {
        if (gains)
            ApplyMatrix<true, true>(dstL, dstR, srcL, srcR, n, m, gains);
        else
            ApplyMatrix<true, false>(dstL, dstR, srcL, srcR, n, m, gains);
    }
    else
    {
        if (gains)
            ApplyMatrix<false, true>(dstL, dstR, srcL, srcR, n, m, gains);
        else
            ApplyMatrix<false, false>(dstL, dstR, srcL, srcR, n, m, gains);
    }
}

// Used by the ramped loops, where add is tested per sample.
inline void Emit(float* dstL, float* dstR, int i, float outL, float outR, char add)
{
    if (add)
    {
        dstL[i] += outL;
        dstR[i] += outR;
    }
    else
    {
        dstL[i] = outL;
        dstR[i] = outR;
    }
}

} // namespace

void NArray_LRtoMS_Float(float* dstMid, float* dstSide, float const* srcL, float const* srcR, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Both inputs are held first, so dstMid may be srcL and dstSide may be srcR.
        const float l = srcL[i], r = srcR[i];
        dstMid[i] = (l + r) * 0.5f;
        dstSide[i] = (l - r) * 0.5f;
    }
}

void NArray_MStoLR_Float(float* dstL, float* dstR, float const* srcMid, float const* srcSide, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float m = srcMid[i], s = srcSide[i];
        dstL[i] = m + s;
        dstR[i] = m - s;
    }
}

void NArray_Panorama_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n, float gain,
                           float pan, char add, float const* gains)
{
    ApplyMatrix(dstL, dstR, srcL, srcR, n, Pan(gain, pan), add, gains);
}

void NArray_PanoramaIncreasing_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n,
                                     float gain, float gainStep, float pan, float panStep, char add,
                                     float const* gains)
{
    float g = gain, p = pan;
    for (int i = 0; i < n; ++i)
    {
        // Rebuilt per sample because a ramp may cross the centre, where Pan switches sides.
        const Matrix m = Pan(g, p);
        float l = srcL[i], r = srcR[i];
        if (gains)
        {
            l = l * gains[i];
            r = r * gains[i];
        }
        Emit(dstL, dstR, i, l * m.ll + r * m.rl, l * m.lr + r * m.rr, add);
        // Stepping after use gives the first sample the unstepped values. The end values are not
        // returned, so a caller continuing the ramp works them out itself.
        g = g + gainStep;
        p = p + panStep;
    }
}

void NArray_PanoramaLaw_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n, float gain,
                              float pan, float law, char add, float const* gains)
{
    // With constant pan and law the factor can be folded into the matrix once.
    ApplyMatrix(dstL, dstR, srcL, srcR, n, Scaled(Pan(gain, pan), LawFactor(pan, law)), add, gains);
}

void NArray_PanoramaLawIncreasing_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n,
                                        float gain, float gainStep, float pan, float panStep, float law,
                                        float lawStep, char add, float const* gains)
{
    float g = gain, p = pan, w = law;
    for (int i = 0; i < n; ++i)
    {
        const Matrix m = Pan(g, p);
        // Follows the current pan and law, both of which may be moving.
        const float k = LawFactor(p, w);
        float l = srcL[i], r = srcR[i];
        if (gains)
        {
            l = l * gains[i];
            r = r * gains[i];
        }
        Emit(dstL, dstR, i, (l * m.ll + r * m.rl) * k, (l * m.lr + r * m.rr) * k, add);
        g = g + gainStep;
        p = p + panStep;
        w = w + lawStep;
    }
}

void NArray_PanoramaWidening_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n,
                                   float gain, float pan, float width, char add, float const* gains)
{
    if (n < 1)
        return;
    // Chosen so that a² + b² = 1 for each width. Width 1 gives c = 0.5, a = 1, b = 0, which
    // changes nothing; width 0 gives a = b = 0.707, the same signal on both sides.
    const float c = 0.5f / std::sqrt((1.0f + width * width) / 2.0f);
    const float a = width * c + c;
    const float b = c - width * c;
    const Matrix p = Pan(gain, pan);
    // The width matrix acts on the input first: P x W.
    const Matrix m = {p.ll * a + p.rl * b, p.ll * b + p.rl * a, p.lr * a + p.rr * b, p.lr * b + p.rr * a};
    ApplyMatrix(dstL, dstR, srcL, srcR, n, m, add, gains);
}

void NArray_StereoControl_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n,
                                float width, char normalise)
{
    if (n < 1)
        return;
    // Near width 1 the matrix is the identity with or without normalise, so the samples are copied
    // instead of calculated.
    if (std::fabs(static_cast<double>(width) - 1.0) < 1e-10)
    {
        // memmove: an overlapping but distinct source still gives the plain copy's result.
        if (dstL != srcL)
            std::memmove(dstL, srcL, sizeof(float) * static_cast<size_t>(n));
        if (dstR != srcR)
            std::memmove(dstR, srcR, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    // Without normalise the mid part keeps its level and the side part is multiplied by width:
    // width 2 gives a = 1.5, b = -0.5, and width 0 averages the channels.
    const float c = normalise ? 0.5f / std::sqrt((1.0f + width * width) / 2.0f) : 0.5f;
    const float a = width * c + c;
    const float b = c - width * c;
    ApplyMatrix(dstL, dstR, srcL, srcR, n, Matrix{a, b, b, a}, 0, nullptr);
}

void NArray_StereoControlInterpolated_Float(float* dstL, float* dstR, float const* srcL, float const* srcR,
                                           int n, double width, double widthStep, char normalise)
{
    double w = width;
    for (int i = 0; i < n; ++i)
    {
        float a, b;
        if (normalise)
        {
            // The value under the root is at least 0.5, so the division is safe from zero even as
            // the ramp passes width 0.
            const float c = static_cast<float>(0.5 / std::sqrt(w * w * 0.5 + 0.5));
            a = static_cast<float>(w * c + c);
            b = static_cast<float>(c - w * c);
        }
        else
        {
            a = static_cast<float>(w * 0.5 + 0.5);
            b = static_cast<float>(0.5 - w * 0.5);
        }
        const float l = srcL[i], r = srcR[i];
        dstL[i] = l * a + r * b;
        dstR[i] = l * b + r * a;
        w = w + widthStep;
    }
}
