#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/kernels/NVec.h"
#include "dsp/kernels/NVecMath.h"
#include "dsp/saturation/NSaturation.h"

// The curve processors and the element frame shared by the block cores and the per-sample
// functions. Scalar forms use the C library's single-precision functions; lane forms the
// polynomial approximations of NVecMath. Pure functions: any thread, no allocation.

namespace NSaturationLanes
{
using F4 = NVecF4Raw;
using I4 = NVecI4Raw;

inline F4 Splat(float s) { return F4{s, s, s, s}; }
inline F4 Abs(F4 x)
{
    // Vector casts between same-sized types reinterpret the bits.
    return (F4)((I4)x & I4{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
}
// Minimum that keeps a NaN of either operand.
inline F4 MinNaN(F4 a, F4 b) { return ((a < b) | (a != a)) ? a : b; }
} // namespace NSaturationLanes

// Triangle fold of w >= 0 into [0, 1], period 2: identity on [0, 1]. Arguments of 2^31 and above
// are even integers in float and fold to 0; NaN stays NaN.
inline float NSaturationFold(float w)
{
    if (!(w < 2147483648.0f))
        return w != w ? w : 0.0f;
    int32_t i = static_cast<int32_t>(w);
    float f = w - static_cast<float>(i);
    return (i & 1) ? 1.0f - f : f;
}

inline NSaturationLanes::F4 NSaturationFold(NSaturationLanes::F4 w)
{
    using namespace NSaturationLanes;
    auto big = w >= Splat(2147483648.0f);
    F4 safe = big ? Splat(0.0f) : w; // keeps the conversion in range; NaN lanes stay NaN
    I4 i = __builtin_convertvector(safe, I4);
    F4 f = safe - __builtin_convertvector(i, F4);
    F4 folded = (i & I4{1, 1, 1, 1}) != 0 ? Splat(1.0f) - f : f;
    return big ? Splat(0.0f) : folded;
}

// Curve processors: C(v) for v >= 0 from the copied fields.
struct NSaturationProcessSamplesSoft1_Processor
{
    static float C(NSaturationFields const& f, float v) { return f.outputScale * std::sin(f.inputScale * v); }
    static NSaturationLanes::F4 C(NSaturationFields const& f, NSaturationLanes::F4 v)
    {
        using namespace NSaturationLanes;
        return Splat(f.outputScale) * sin(NVec4F(Splat(f.inputScale) * v)).v;
    }
};

struct NSaturationProcessSamplesSoft2_Processor
{
    static float C(NSaturationFields const& f, float v)
    {
        float s = f.inputScale * v;
        float q = 0.15f * s * s;
        return (s - (q * s + q)) * f.outputScale;
    }
    static NSaturationLanes::F4 C(NSaturationFields const& f, NSaturationLanes::F4 v)
    {
        using namespace NSaturationLanes;
        F4 s = Splat(f.inputScale) * v;
        F4 q = Splat(0.15f) * s * s;
        return (s - (q * s + q)) * Splat(f.outputScale);
    }
};

struct NSaturationProcessSamplesSoft3_Processor
{
    static float C(NSaturationFields const& f, float v)
    {
        float r = f.inputScale * v - 1.0f;
        return f.outputScale - f.outputScale * (r * r);
    }
    static NSaturationLanes::F4 C(NSaturationFields const& f, NSaturationLanes::F4 v)
    {
        using namespace NSaturationLanes;
        F4 r = Splat(f.inputScale) * v - Splat(1.0f);
        return Splat(f.outputScale) - Splat(f.outputScale) * (r * r);
    }
};

struct NSaturationProcessSamplesSoft4_Processor
{
    static float C(NSaturationFields const& f, float v)
    {
        float s = f.inputScale * v;
        return v / (1.0f + s * s);
    }
    static NSaturationLanes::F4 C(NSaturationFields const& f, NSaturationLanes::F4 v)
    {
        using namespace NSaturationLanes;
        F4 s = Splat(f.inputScale) * v;
        return v / (Splat(1.0f) + s * s);
    }
};

struct NSaturationProcessSamplesClip1_Processor
{
    static float C(NSaturationFields const& f, float v) { return f.outputScale * std::tanh(f.inputScale * v); }
    static NSaturationLanes::F4 C(NSaturationFields const& f, NSaturationLanes::F4 v)
    {
        using namespace NSaturationLanes;
        return Splat(f.outputScale) * tanh(NVec4F(Splat(f.inputScale) * v)).v;
    }
};

struct NSaturationProcessSamplesClip2_Processor
{
    static float C(NSaturationFields const& f, float v)
    {
        float s = f.inputScale * v;
        float s2 = s * s;
        return f.outputScale * (s * (s2 + 27.0f) / (9.0f * s2 + 27.0f));
    }
    static NSaturationLanes::F4 C(NSaturationFields const& f, NSaturationLanes::F4 v)
    {
        using namespace NSaturationLanes;
        F4 s = Splat(f.inputScale) * v;
        F4 s2 = s * s;
        return Splat(f.outputScale) * (s * (s2 + Splat(27.0f)) / (Splat(9.0f) * s2 + Splat(27.0f)));
    }
};

struct NSaturationProcessSamplesClip3_Processor
{
    static float C(NSaturationFields const& f, float v) { return f.outputScale * std::atan(f.inputScale * v); }
    static NSaturationLanes::F4 C(NSaturationFields const& f, NSaturationLanes::F4 v)
    {
        using namespace NSaturationLanes;
        return Splat(f.outputScale) * atan(NVec4F(Splat(f.inputScale) * v)).v;
    }
};

// Shaped magnitude c of u = |x| (scalar): only the branch in force evaluates the curve.
template <bool Threshold, bool Fold, class CurveFn>
inline float NSaturationMagnitude(NSaturationFields const& f, float u, CurveFn const& curve)
{
    if constexpr (!Threshold && !Fold)
        return u < 1.0f ? f.outputGain * curve(u) : f.clipLevel;
    else if constexpr (!Threshold && Fold)
    {
        if (u > 1.0f)
            u = NSaturationFold(u);
        return f.outputGain * curve(u);
    }
    else if constexpr (Threshold && !Fold)
    {
        float t = f.threshold;
        if (u < t)
            return f.outputGain * u;
        return u < 1.0f ? f.outputGain * (t + curve(u - t)) : f.clipLevel;
    }
    else
    {
        float t = f.threshold;
        if (u < t)
            return f.outputGain * u;
        float v = u - t;
        if (u > 1.0f)
        {
            float g = NSaturationFold(f.foldScale * v);
            v = g - t * g;
        }
        return f.outputGain * (t + curve(v));
    }
}

// Sign, mix and even term after the magnitude (scalar).
template <bool Even>
inline float NSaturationMixOut(NSaturationFields const& f, float x, float c)
{
    float y = x >= 0.0f ? c : -c;
    float e = y - x;
    if constexpr (!Even)
        return x + f.mix * e;
    else
    {
        float ac = std::fabs(c), ae = std::fabs(e);
        float d = (ac < ae || ac != ac) ? ac : ae;
        return x + f.mix * (e + f.even * (d * d));
    }
}

// One block core: the element function for one flag combination and curve, over scalars and
// lanes. Holds a copy of the fields so they stay in registers while out is written.
template <bool Threshold, bool Fold, bool Even, class Processor>
struct NSaturationProcessSamples_Core
{
    NSaturationFields f;

    // A lone sample (a block's tail) runs the lane form too, so a sample's result does not
    // depend on where the host's block boundaries fall.
    float operator()(float x) const { return Lanes(NSaturationLanes::Splat(x))[0]; }

    NVec4F operator()(NVec4F const& xv) const { return NVec4F(Lanes(xv.v)); }
    NVec8F operator()(NVec8F const& xv) const { return NVec8F(NVec4F(Lanes(xv.lo.v)), NVec4F(Lanes(xv.hi.v))); }

private:
    // Every segment is computed for every lane and chosen by masks.
    NSaturationLanes::F4 Lanes(NSaturationLanes::F4 x) const
    {
        using namespace NSaturationLanes;
        F4 u = Abs(x);
        F4 gain = Splat(f.outputGain);
        F4 c;
        if constexpr (!Threshold && !Fold)
            c = u < Splat(1.0f) ? gain * Processor::C(f, u) : Splat(f.clipLevel);
        else if constexpr (!Threshold && Fold)
            c = gain * Processor::C(f, u > Splat(1.0f) ? NSaturationFold(u) : u);
        else if constexpr (Threshold && !Fold)
        {
            F4 t = Splat(f.threshold);
            F4 knee = gain * (t + Processor::C(f, u - t));
            c = u < t ? gain * u : (u < Splat(1.0f) ? knee : Splat(f.clipLevel));
        }
        else
        {
            F4 t = Splat(f.threshold);
            F4 v = u - t;
            F4 g = NSaturationFold(Splat(f.foldScale) * v);
            v = u > Splat(1.0f) ? g - t * g : v;
            F4 knee = gain * (t + Processor::C(f, v));
            c = u < t ? gain * u : knee;
        }
        F4 y = x >= Splat(0.0f) ? c : -c;
        F4 e = y - x;
        if constexpr (!Even)
            return x + Splat(f.mix) * e;
        else
        {
            F4 d = MinNaN(Abs(c), Abs(e));
            return x + Splat(f.mix) * (e + Splat(f.even) * (d * d));
        }
    }
};
