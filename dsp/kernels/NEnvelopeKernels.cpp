/*
 * Evaluates envelope segment shapes at a single x, along an evenly stepped run or at a list of
 * positions, in float and double. Most shapes copy the segment record into Params, rounded to the
 * element type, and pass one of its formulas to a shared loop; sines over arrays go through the
 * vector processors instead. Stairs and sines first write stepped positions into the output array
 * and then evaluate them in place, while pulses, saw and triangles do both in one pass. The
 * record's fields change role from shape to shape, so they must be read together with the formula.
 */
#include "dsp/kernels/NEnvelopeKernels.h"

#include <cmath>
#include <cstdint>

#include "dsp/kernels/NVecMath.h"
#include "dsp/kernels/NVectorize.h"

namespace
{
// The segment formulas in element type T on the record's fields rounded to T.
template <class T>
struct Params
{
    // y0 is the starting level except in Sines, where it is the centre. f1 is a swing or, for
    // Pulses, the second level; f2 and f3 are rates, but f3 is the step height in Stairs.
    T x0, y0, f1, f2, f3;
    explicit Params(NEnvelopeComputerItemData const& d)
        : x0(T(d.x0)), y0(T(d.y0)), f1(T(d.f1)), f2(T(d.f2)), f3(T(d.f3))
    {
    }
    // Truncation goes toward zero, so y0 also holds for one step length before x0. Example: x0 =
    // 0, y0 = 1, f2 = 4, f3 = 0.5 at x = 0.6 gives trunc(2.4) = 2 and a value of 2.
    T Stairs(T x) const noexcept { return y0 + f3 * std::trunc((x - x0) * f2); }
    T Pulses(T x) const noexcept
    {
        // Even intervals give y0 and odd ones f1: a product of 2.3 selects y0, 3.1 selects f1. The
        // product must fit in int32_t, since the conversion is undefined beyond it.
        const int32_t k = int32_t((x - x0) * f3);
        return (k & 1) ? f1 : y0;
    }
    T Saw(T x) const noexcept
    {
        // t counts cycles. floor keeps the fraction in a rising ramp before x0 as well: t = 2.25
        // and t = -0.75 both give y0 + 0.25 * f1.
        const T t = (x - x0) * f2;
        return y0 + f1 * (t - std::floor(t));
    }
    T Triangles(T x) const noexcept
    {
        const T t = (x - x0) * f3;
        const T f = t - std::floor(t);
        // Folds the cycle fraction into a rise and a fall: f = 0 gives y0, 0.25 gives y0 + f1 / 2,
        // and 0.5 peaks at y0 + f1.
        return y0 + f1 * (T(1) - std::fabs(T(2) * f - T(1)));
    }
    T Sines(T x) const noexcept
    {
        // The quarter-turn shift starts the wave at its lowest point, y0 - f1 at x = x0.
        constexpr T halfPi = T(1.57079632679489661923);
        return y0 + f1 * std::sin((x - x0) * f3 - halfPi);
    }
};

template <class T>
inline void WritePositions(T* out, double x0, double dx, int n)
{
    // A step this small counts as no movement, and the whole run holds x0.
    if (std::fabs(dx) < 1e-10)
    {
        for (int i = 0; i < n; ++i)
            out[i] = T(x0);
        return;
    }
    double x = x0;
    for (int i = 0; i < n; ++i, x += dx)
        out[i] = T(x);
}

// The position accumulates in double and is rounded to T only for the formula, so float runs do
// not gather float rounding error. Unlike WritePositions, it applies even the smallest dx.
template <class T, class F>
inline void Increasing(T* out, double x0, double dx, int n, F const& f)
{
    double x = x0;
    for (int i = 0; i < n; ++i, x += dx)
        out[i] = f(T(x));
}

// Reads x[i] before writing out[i], so out may be x; the stepped stairs rely on this.
template <class T, class F>
inline void ByIndices(T* out, T const* x, int n, F const& f)
{
    for (int i = 0; i < n; ++i)
        out[i] = f(x[i]);
}
} // namespace

// middle + halfSwing·sin((x - x0)·rate - π/2) in the element type. Float lanes reduce the phase
// to [-π, π] (two-constant 2π split) before the lane sine, whose error grows with the quarter
// turns it has to remove; single elements and double lanes use the library sine.
struct NEnvelope_ItemSines_Processorfloat
{
    // Filled by position in braces, so the field order must match the initialisers in the
    // GetByIndices functions.
    float x0, rate, middle, halfSwing;

    template <class V>
    V Lanes(V x) const
    {
        constexpr float halfPi = 1.57079632679489661923f;
        const V phase = (x - V(x0)) * V(rate) - V(halfPi);
        // Whole turns, rounded to nearest by the 1.5·2^23 trick (exact below 2^22 turns).
        const V turns = (phase * V(0.15915494309189535f) + V(12582912.0f)) - V(12582912.0f);
        // 6.28125 has few significant bits, so its product with a moderate number of turns is
        // exact, and the small second constant supplies the rest of 2π. A phase of 7 is one turn
        // and leaves about 0.7168. Letting the compiler reorder float arithmetic would cancel the
        // rounding trick and this split.
        const V reduced = (phase - turns * V(6.28125f)) - turns * V(0.0019353071795864769f);
        return V(middle) + V(halfSwing) * sin(reduced);
    }
    NVec8F operator()(NVec8F x) const { return Lanes(x); }
    NVec4F operator()(NVec4F x) const { return Lanes(x); }
    float operator()(float x) const
    {
        constexpr float halfPi = 1.57079632679489661923f;
        return middle + halfSwing * std::sin((x - x0) * rate - halfPi);
    }
};

struct NEnvelope_ItemSines_Processordouble
{
    double x0, rate, middle, halfSwing;

    double operator()(double x) const
    {
        constexpr double halfPi = 1.57079632679489661923;
        return middle + halfSwing * std::sin((x - x0) * rate - halfPi);
    }
    // Each lane calls the single-element form, so the result does not depend on how the array is
    // divided.
    NVec4D operator()(NVec4D x) const { return NVec4D((*this)(x[0]), (*this)(x[1]), (*this)(x[2]), (*this)(x[3])); }
    NVec2D operator()(NVec2D x) const { return NVec2D(NVecD2Raw{(*this)(x[0]), (*this)(x[1])}); }
};

namespace NEnvelopeSegmentValue
{
// Here x0 is the intercept and y0 the slope, not a starting point: x0 = 2, y0 = 3 at x = 4 gives
// 14.
double Linear(NEnvelopeComputerItemData const& d, double x) noexcept { return d.x0 + d.y0 * x; }
double Stairs(NEnvelopeComputerItemData const& d, double x) noexcept { return Params<double>(d).Stairs(x); }
double Pulses(NEnvelopeComputerItemData const& d, double x) noexcept { return Params<double>(d).Pulses(x); }
double Saw(NEnvelopeComputerItemData const& d, double x) noexcept { return Params<double>(d).Saw(x); }
double Triangles(NEnvelopeComputerItemData const& d, double x) noexcept { return Params<double>(d).Triangles(x); }
double Sines(NEnvelopeComputerItemData const& d, double x) noexcept { return Params<double>(d).Sines(x); }
} // namespace NEnvelopeSegmentValue

// ---- Linear ----
void NEnvelope_ItemLinear_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n)
{
    // Steps the value itself in double, one addition per sample, and rounds only on output.
    double y = d.x0 + d.y0 * x0;
    const double step = d.y0 * dx;
    for (int i = 0; i < n; ++i, y += step)
        out[i] = float(y);
}
void NEnvelope_ItemLinear_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n)
{
    // Steps the position and evaluates the line each time, unlike the float form, which
    // accumulates the value.
    double x = x0;
    for (int i = 0; i < n; ++i, x += dx)
        out[i] = d.x0 + d.y0 * x;
}
void NEnvelope_ItemLinear_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n)
{
    // The names cross over: a is the slope from y0, b the intercept from x0. fma rounds once per
    // element.
    const float a = float(d.y0), b = float(d.x0);
    for (int i = 0; i < n; ++i)
        out[i] = std::fma(x[i], a, b);
}
void NEnvelope_ItemLinear_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = d.x0 + d.y0 * x[i];
}

// ---- Stairs ----
void NEnvelope_ItemStairs_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n)
{
    if (n < 1)
        return;
    // out doubles as the position buffer, so no scratch memory is needed. Positions are already
    // rounded to float here, as the formula expects.
    WritePositions(out, x0, dx, n);
    NEnvelope_ItemStairs_GetByIndices_Float(d, out, out, n);
}
void NEnvelope_ItemStairs_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n)
{
    if (n < 1)
        return;
    WritePositions(out, x0, dx, n);
    NEnvelope_ItemStairs_GetByIndices_Double(d, out, out, n);
}
void NEnvelope_ItemStairs_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n)
{
    // Rounds the record's fields once, before the loop.
    const Params<float> p(d);
    ByIndices(out, x, n, [&p](float v) { return p.Stairs(v); });
}
void NEnvelope_ItemStairs_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n)
{
    const Params<double> p(d);
    ByIndices(out, x, n, [&p](double v) { return p.Stairs(v); });
}

// ---- Pulses ----
void NEnvelope_ItemPulses_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n)
{
    const Params<float> p(d);
    // A position just beside a switching point may fall on the other side after rounding to float,
    // so the float and double forms can switch one sample apart.
    Increasing(out, x0, dx, n, [&p](float v) { return p.Pulses(v); });
}
void NEnvelope_ItemPulses_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n)
{
    const Params<double> p(d);
    Increasing(out, x0, dx, n, [&p](double v) { return p.Pulses(v); });
}
void NEnvelope_ItemPulses_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n)
{
    const Params<float> p(d);
    ByIndices(out, x, n, [&p](float v) { return p.Pulses(v); });
}
void NEnvelope_ItemPulses_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n)
{
    const Params<double> p(d);
    ByIndices(out, x, n, [&p](double v) { return p.Pulses(v); });
}

// ---- Saw ----
void NEnvelope_ItemSaw_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n)
{
    const Params<float> p(d);
    // Only the position is accumulated; the cycle fraction is recomputed per sample, so the wrap
    // needs no special handling.
    Increasing(out, x0, dx, n, [&p](float v) { return p.Saw(v); });
}
void NEnvelope_ItemSaw_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n)
{
    const Params<double> p(d);
    Increasing(out, x0, dx, n, [&p](double v) { return p.Saw(v); });
}
void NEnvelope_ItemSaw_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n)
{
    const Params<float> p(d);
    ByIndices(out, x, n, [&p](float v) { return p.Saw(v); });
}
void NEnvelope_ItemSaw_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n)
{
    const Params<double> p(d);
    ByIndices(out, x, n, [&p](double v) { return p.Saw(v); });
}

// ---- Triangles ----
void NEnvelope_ItemTriangles_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n)
{
    const Params<float> p(d);
    // x0 here is the first position of the run, while the segment's own origin is d.x0 inside p.
    Increasing(out, x0, dx, n, [&p](float v) { return p.Triangles(v); });
}
void NEnvelope_ItemTriangles_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n)
{
    const Params<double> p(d);
    Increasing(out, x0, dx, n, [&p](double v) { return p.Triangles(v); });
}
void NEnvelope_ItemTriangles_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n)
{
    const Params<float> p(d);
    ByIndices(out, x, n, [&p](float v) { return p.Triangles(v); });
}
void NEnvelope_ItemTriangles_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n)
{
    const Params<double> p(d);
    ByIndices(out, x, n, [&p](double v) { return p.Triangles(v); });
}

// ---- Sines ----
void NEnvelope_ItemSines_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n)
{
    if (n < 1)
        return;
    WritePositions(out, x0, dx, n);
    // Evaluates in place over the positions just written, so the vector pass must accept the same
    // array as input and output.
    NEnvelope_ItemSines_GetByIndices_Float(d, out, out, n);
}
void NEnvelope_ItemSines_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n)
{
    if (n < 1)
        return;
    WritePositions(out, x0, dx, n);
    NEnvelope_ItemSines_GetByIndices_Double(d, out, out, n);
}
void NEnvelope_ItemSines_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n)
{
    // The order is origin, rate, centre, half swing, hence f3 before y0 and f1. Swapping two of
    // them would still compile.
    NEnvelope_ItemSines_Processorfloat p{float(d.x0), float(d.f3), float(d.y0), float(d.f1)};
    NVectorize1to1<float, 16, NEnvelope_ItemSines_Processorfloat, float, float>(p, out, x, n);
}
void NEnvelope_ItemSines_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n)
{
    // The same field order as the float form, with no rounding of the record.
    NEnvelope_ItemSines_Processordouble p{d.x0, d.f3, d.y0, d.f1};
    NVectorize1to1<double, 16, NEnvelope_ItemSines_Processordouble, double, double>(p, out, x, n);
}
