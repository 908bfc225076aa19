/*
 * Supplies the per-element formulas that the vectorised transforms run over whole buffers. Each
 * processor offers a scalar form and a four-lane form of the same curve, and an eight-lane form
 * that splits into two four-lane calls. The lane forms cannot branch per element, so they build a
 * mask, choose the base of the power, compute it once and choose the result. A change to a scalar
 * formula must therefore be repeated in the lane form, or samples would differ by the path that
 * handled them.
 */
#pragma once

#include <cmath>

#include "dsp/kernels/NVec.h"
#include "dsp/kernels/NVecMath.h"

// Element processors of the five vectorised oscillator-table transforms. Stateless function
// objects: the scalar form uses the C library, the 4- and 8-lane forms the lane math (a power
// b^k always as exp(k * log b)), so lanes and scalars differ only by the lane routines' error.
// Position warps take (p, a) and return a read position; Power takes (y, a); SyncAM takes
// (y, p, a). Any thread; no allocation.

namespace NOscTransformLanes
{
// A lane-wise choice: both a and b are already computed for all four lanes.
inline NVec4F Select(NVecI4Raw mask, NVec4F a, NVec4F b) { return NVec4F(mask ? a.v : b.v); }
inline NVec4F Splat(float s) { return NVec4F(s); }
inline NVec4F Min(NVec4F a, float b) { return NVec4F(a.v > Splat(b).v ? Splat(b).v : a.v); }
inline NVec4F Max(NVec4F a, float b) { return NVec4F(a.v < Splat(b).v ? Splat(b).v : a.v); }
inline NVec4F Abs(NVec4F a) { return NVec4F(a.v < Splat(0.0f).v ? -a.v : a.v); }
// b^k for b >= 0: 0^k = 0, 1^k = 1.
inline NVec4F Power(NVec4F b, NVec4F k) { return exp(k * log(b)); }
// k = 2^(3|2a - 1|), via exp(d ln 8).
inline NVec4F SmoothExponent(NVec4F a, NVecI4Raw upper)
{
    // d is |2a - 1|, with the sign chosen by the mask: a = 0.75 and a = 0.25 both give 0.5.
    const NVec4F d = Select(upper, a + a - Splat(1.0f), Splat(1.0f) - (a + a));
    return exp(d * Splat(3.0f * 0.6931472f));
}
// The same curve as the lane form, k = 1 at a = 0.5 and 8 at a = 0 or 1; a = 0.75 gives 2^1.5,
// about 2.83.
inline float SmoothExponent(float a) { return a >= 0.5f ? exp2f(6.0f * a - 3.0f) : exp2f(3.0f - 6.0f * a); }
} // namespace NOscTransformLanes

// Eight lanes as two four-lane halves.
#define N_OSC_PROCESSOR_8_FROM_4_2(Name)                                                                               \
    NVec8F operator()(NVec8F const& x, NVec8F const& a) const { return NVec8F((*this)(x.lo, a.lo), (*this)(x.hi, a.hi)); }

// Bends the position towards the start for a above 0.5 and towards the end below it, leaving 0 and
// 1 fixed. For p = 0.5, a = 0.75 gives about 0.14 and a = 0.25 about 0.86.
struct NOscTransform_PWMSmooth_Processor
{
    float operator()(float p, float a) const
    {
        const float k = NOscTransformLanes::SmoothExponent(a);
        if (a >= 0.5f)
            return powf(p, k);
        const float q = 1.0f - powf(1.0f - p, k);
        // A p slightly below 0 makes the power exceed 1; the result is then held at 0.
        return q < 0.0f ? 0.0f : q;
    }
    NVec4F operator()(NVec4F const& p, NVec4F const& a) const
    {
        using namespace NOscTransformLanes;
        const NVecI4Raw upper = a.v >= Splat(0.5f).v;
        const NVec4F k = SmoothExponent(a, upper);
        // One power serves both branches: p is its base in the upper lanes and 1 - p in the
        // others.
        const NVec4F b = Select(upper, p, Splat(1.0f) - p);
        const NVec4F pw = Power(b, k);
        return Select(upper, pw, Max(Splat(1.0f) - pw, 0.0f));
    }
    N_OSC_PROCESSOR_8_FROM_4_2(PWMSmooth)
};

struct NOscTransform_MirrorSmooth_Processor
{
    float operator()(float p, float a) const
    {
        // Folds the period so that both ends give 1 and the middle 0, then bends m as PWMSmooth
        // bends p. With a = 0.5, p = 0.25 reads at 0.5.
        const float m = fabsf(2.0f * p - 1.0f);
        const float k = NOscTransformLanes::SmoothExponent(a);
        if (a >= 0.5f)
        {
            const float q = powf(m, k);
            return q > 1.0f ? 1.0f : q;
        }
        const float q = 1.0f - powf(1.0f - m, k);
        return q < 0.0f ? 0.0f : q;
    }
    NVec4F operator()(NVec4F const& p, NVec4F const& a) const
    {
        using namespace NOscTransformLanes;
        const NVec4F m = Abs(p + p - Splat(1.0f));
        const NVecI4Raw upper = a.v >= Splat(0.5f).v;
        const NVec4F k = SmoothExponent(a, upper);
        const NVec4F pw = Power(Select(upper, m, Splat(1.0f) - m), k);
        return Select(upper, Min(pw, 1.0f), Max(Splat(1.0f) - pw, 0.0f));
    }
    N_OSC_PROCESSOR_8_FROM_4_2(MirrorSmooth)
};

// Bends each half of the period about a fixed middle, symmetrically. With k = 2, p = 0.25 gives
// 0.125 and p = 0.75 gives 0.875.
struct NOscTransform_Bend_Processor
{
    float operator()(float p, float a) const
    {
        // k is 1 at a = 0.5, where the position is unchanged, and runs from e^-4 to e^4.
        const float k = expf(8.0f * a - 4.0f);
        if (p > 0.5f)
        {
            const float q = 1.0f - 0.5f * powf(2.0f - 2.0f * p, k);
            return q > 1.0f ? 1.0f : q;
        }
        return 0.5f * powf(2.0f * p, k);
    }
    NVec4F operator()(NVec4F const& p, NVec4F const& a) const
    {
        using namespace NOscTransformLanes;
        const NVec4F k = exp(Splat(8.0f) * a - Splat(4.0f));
        const NVecI4Raw upper = p.v > Splat(0.5f).v;
        const NVec4F pw = Power(Select(upper, Splat(2.0f) - (p + p), p + p), k);
        return Select(upper, Min(Splat(1.0f) - Splat(0.5f) * pw, 1.0f), Splat(0.5f) * pw);
    }
    N_OSC_PROCESSOR_8_FROM_4_2(Bend)
};

struct NOscTransform_Power_Processor
{
    float operator()(float y, float a) const
    {
        // This is 20^(2a - 1) in base 2, the same exponent the lane form builds from ln 20: 1/20
        // at a = 0, 1 at 0.5 and 20 at 1.
        const float k = exp2f(fmaf(8.643856f, a, -4.321928f));
        // The power is taken of the magnitude and the sign put back, since a negative base with a
        // fractional exponent gives NaN.
        return y >= 0.0f ? powf(y, k) : -powf(-y, k);
    }
    NVec4F operator()(NVec4F const& y, NVec4F const& a) const
    {
        using namespace NOscTransformLanes;
        const NVec4F ln20 = log(Splat(20.0f));
        const NVec4F k = exp((a + a - Splat(1.0f)) * ln20);
        const NVec4F magnitude = Power(Abs(y), k);
        return Select(y.v >= Splat(0.0f).v, magnitude, -magnitude);
    }
    N_OSC_PROCESSOR_8_FROM_4_2(Power)
};

#undef N_OSC_PROCESSOR_8_FROM_4_2

// y times a sine of 1 + 15a cycles over one period.
struct NOscTransform_SyncAM_Processor
{
    static constexpr float kTwoPi = 6.2831855f;

    float operator()(float y, float p, float a) const
    {
        const float t = kTwoPi * p;
        return y * sinf(fmaf(t, 15.0f * a, t));
    }
    NVec4F operator()(NVec4F const& y, NVec4F const& p, NVec4F const& a) const
    {
        const NVec4F t = NVec4F(kTwoPi) * p;
        const NVec4F b = NVec4F(15.0f) * a;
        NVec4F x;
        // Fused lane by lane to round once, as the scalar fmaf does; the argument can reach about
        // 100, where a small rounding difference shows in the sine.
        for (int i = 0; i < 4; ++i)
            x.v[i] = __builtin_fmaf(t.v[i], b.v[i], t.v[i]);
        return y * sin(x);
    }
    NVec8F operator()(NVec8F const& y, NVec8F const& p, NVec8F const& a) const
    {
        // Written out because the two-operand macro above does not fit three inputs.
        return NVec8F((*this)(y.lo, p.lo, a.lo), (*this)(y.hi, p.hi, a.hi));
    }
};
