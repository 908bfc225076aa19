#include "dsp/kernels/NEnvelopeKernels.h"

#include <cmath>
#include <cstdint>

namespace
{
// The segment formulas in element type T on the record's fields rounded to T.
template <class T>
struct Params
{
    T x0, y0, f1, f2, f3;
    explicit Params(NEnvelopeComputerItemData const& d)
        : x0(T(d.x0)), y0(T(d.y0)), f1(T(d.f1)), f2(T(d.f2)), f3(T(d.f3))
    {
    }
    T Stairs(T x) const noexcept { return y0 + f3 * std::trunc((x - x0) * f2); }
    T Pulses(T x) const noexcept
    {
        const int32_t k = int32_t((x - x0) * f3);
        return (k & 1) ? f1 : y0;
    }
    T Saw(T x) const noexcept
    {
        const T t = (x - x0) * f2;
        return y0 + f1 * (t - std::floor(t));
    }
    T Triangles(T x) const noexcept
    {
        const T t = (x - x0) * f3;
        const T f = t - std::floor(t);
        return y0 + f1 * (T(1) - std::fabs(T(2) * f - T(1)));
    }
    T Sines(T x) const noexcept
    {
        constexpr T halfPi = T(1.57079632679489661923);
        return y0 + f1 * std::sin((x - x0) * f3 - halfPi);
    }
};

template <class T>
inline void WritePositions(T* out, double x0, double dx, int n)
{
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

template <class T, class F>
inline void Increasing(T* out, double x0, double dx, int n, F const& f)
{
    double x = x0;
    for (int i = 0; i < n; ++i, x += dx)
        out[i] = f(T(x));
}

template <class T, class F>
inline void ByIndices(T* out, T const* x, int n, F const& f)
{
    for (int i = 0; i < n; ++i)
        out[i] = f(x[i]);
}
} // namespace

namespace NEnvelopeSegmentValue
{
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
    double y = d.x0 + d.y0 * x0;
    const double step = d.y0 * dx;
    for (int i = 0; i < n; ++i, y += step)
        out[i] = float(y);
}
void NEnvelope_ItemLinear_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n)
{
    double x = x0;
    for (int i = 0; i < n; ++i, x += dx)
        out[i] = d.x0 + d.y0 * x;
}
void NEnvelope_ItemLinear_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n)
{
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
    const Params<float> p(d);
    ByIndices(out, x, n, [&p](float v) { return p.Sines(v); });
}
void NEnvelope_ItemSines_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n)
{
    const Params<double> p(d);
    ByIndices(out, x, n, [&p](double v) { return p.Sines(v); });
}
