#pragma once

#include <cstdint>

#include "base/core/NVector2DT.h"

// Curves that join two points in a chosen way: plain records of doubles, set up from
// points (and slopes, a control point or a target rectangle) and evaluated at one x, along
// evenly spaced positions or at given positions. Records own nothing and copy freely.
// Set-up and evaluation: any thread, no allocation; a record must not be set up while it is
// being evaluated. Holders pass only positions inside the curve's own stretch.
namespace NInterpolation
{

// (a·x + b)·x + c.
struct Quadratic
{
    double a = 0.0, b = 0.0, c = 0.0;

    double Get(double x) const noexcept { return (a * x + b) * x + c; }
    double GetDerivative(double x) const noexcept { return 2.0 * a * x + b; }
};

// A quadratic Bezier curve taken as a function of x. Normal form (flag 0): t = sqrt(max(ax·x +
// q0, 0))·(1/ax) + t0 and the value (a·t + b)·t + c. Degenerate form (flag 1, x linear in t):
// a, b, c are a Quadratic in x and the other fields are unset.
struct BezierQuadratic
{
    double a = 0.0, b = 0.0, c = 0.0;
    int32_t flag = 0;
    double t0 = 0.0, q0 = 0.0, ax = 0.0, inverseAx = 0.0;

    // From p0 to p2 pulled toward the control point; degenerate when |p0.x - 2·control.x +
    // p2.x| < 1e-10.
    void Initialize(NVector2DT<double> const& p0, NVector2DT<double> const& control, NVector2DT<double> const& p2);
    double Get(double x) const noexcept;
    Quadratic AsQuadratic() const noexcept { return Quadratic{a, b, c}; }
};

// ((a·x + b)·x + c)·x + d.
struct Cubic
{
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;

    // Through p0 with slope s0 and p1 with slope s1 (Hermite). p0.x == p1.x gives non-finite
    // coefficients: callers pass distinct x.
    void InitializeByDerivatives(NVector2DT<double> const& p0, double s0, NVector2DT<double> const& p1, double s1);
    double Get(double x) const noexcept { return ((a * x + b) * x + c) * x + d; }
    double GetDerivative(double x) const noexcept { return (3.0 * a * x + 2.0 * b) * x + c; }
};

// With u = x + shift: (a4·u² + a3·u + a2)·u² + a1·u + a0.
struct FourthOrder
{
    double shift = 0.0, a4 = 0.0, a3 = 0.0, a2 = 0.0, a1 = 0.0, a0 = 0.0;

    // Rescales a curve drawn on the unit square (shift 0) into the rectangle from..to; the
    // width counts as at least 1e-5.
    void MoveToRect(NVector2DT<double> from, NVector2DT<double> to);
    double Get(double x) const noexcept
    {
        const double u = x + shift;
        return (a4 * u * u + a3 * u + a2) * u * u + a1 * u + a0;
    }
    double GetDerivative(double x) const noexcept
    {
        const double u = x + shift;
        return ((4.0 * a4 * u + 3.0 * a3) * u + 2.0 * a2) * u + a1;
    }
};

// First half for x < split, the second from split on.
struct DoubleFourthOrder
{
    FourthOrder first, second;
    double split = 0.0;

    double Get(double x) const noexcept { return split > x ? first.Get(x) : second.Get(x); }
};

// With t = (x + shift)·k: y0 + H - H·max(1 - t^e, 0)^(1/e); a NaN difference counts as 0.
struct Exponential
{
    double shift = 0.0, k = 0.0, y0 = 0.0, H = 0.0, e = 1.0, inverseE = 1.0;

    double Get(double x) const noexcept;
};

struct DoubleExponential
{
    Exponential first, second;
    double split = 0.0;

    double Get(double x) const noexcept { return split > x ? first.Get(x) : second.Get(x); }
};

} // namespace NInterpolation

// Block kernels. Increasing forms: (curve, out, x0, dx, n) write the values at x0 + i·dx, the
// positions advanced in double by repeated addition. By-indices forms: (curve, out, positions,
// n); out may be the positions array. n < 1 writes nothing. Audio thread safe: no allocation,
// no locks, no checks (non-finite fields propagate). Float forms compute in double and round
// the result, except Quadratic and Exponential, which work in single precision on rounded
// fields and positions.
void NInterpolation_Quadratic_GetIncreasing_Float(NInterpolation::Quadratic const& q, float* out, double x0, double dx, int n);
void NInterpolation_Quadratic_GetIncreasing_Double(NInterpolation::Quadratic const& q, double* out, double x0, double dx, int n);
void NInterpolation_Quadratic_GetByIndices_Float(NInterpolation::Quadratic const& q, float* out, float const* x, int n);
void NInterpolation_Quadratic_GetByIndices_Double(NInterpolation::Quadratic const& q, double* out, double const* x, int n);

// These always evaluate the normal form; holders of a degenerate curve use the Quadratic kernels.
void NInterpolation_BezierQuadratic_GetIncreasing_Float(NInterpolation::BezierQuadratic const& q, float* out, double x0, double dx, int n);
void NInterpolation_BezierQuadratic_GetIncreasing_Double(NInterpolation::BezierQuadratic const& q, double* out, double x0, double dx, int n);
void NInterpolation_BezierQuadratic_GetByIndices_Float(NInterpolation::BezierQuadratic const& q, float* out, float const* x, int n);
void NInterpolation_BezierQuadratic_GetByIndices_Double(NInterpolation::BezierQuadratic const& q, double* out, double const* x, int n);

void NInterpolation_Cubic_GetIncreasing_Float(NInterpolation::Cubic const& q, float* out, double x0, double dx, int n);
void NInterpolation_Cubic_GetIncreasing_Double(NInterpolation::Cubic const& q, double* out, double x0, double dx, int n);
void NInterpolation_Cubic_GetByIndices_Float(NInterpolation::Cubic const& q, float* out, float const* x, int n);
void NInterpolation_Cubic_GetByIndices_Double(NInterpolation::Cubic const& q, double* out, double const* x, int n);

// The increasing forms advance u = x0 + shift directly.
void NInterpolation_FourthOrder_GetIncreasing_Float(NInterpolation::FourthOrder const& q, float* out, double x0, double dx, int n);
void NInterpolation_FourthOrder_GetIncreasing_Double(NInterpolation::FourthOrder const& q, double* out, double x0, double dx, int n);
void NInterpolation_FourthOrder_GetByIndices_Float(NInterpolation::FourthOrder const& q, float* out, float const* x, int n);
void NInterpolation_FourthOrder_GetByIndices_Double(NInterpolation::FourthOrder const& q, double* out, double const* x, int n);

void NInterpolation_DoubleFourthOrder_GetByIndices_Float(NInterpolation::DoubleFourthOrder const& q, float* out, float const* x, int n);
void NInterpolation_DoubleFourthOrder_GetByIndices_Double(NInterpolation::DoubleFourthOrder const& q, double* out, double const* x, int n);

// Two passes: the positions go into out (all x0 when |dx| < 1e-10), then are replaced in place.
void NInterpolation_Exponential_GetIncreasing_Float(NInterpolation::Exponential const& q, float* out, double x0, double dx, int n);
void NInterpolation_Exponential_GetIncreasing_Double(NInterpolation::Exponential const& q, double* out, double x0, double dx, int n);
void NInterpolation_Exponential_GetByIndices_Float(NInterpolation::Exponential const& q, float* out, float const* x, int n);
void NInterpolation_Exponential_GetByIndices_Double(NInterpolation::Exponential const& q, double* out, double const* x, int n);

void NInterpolation_DoubleExponential_GetByIndices_Float(NInterpolation::DoubleExponential const& q, float* out, float const* x, int n);
void NInterpolation_DoubleExponential_GetByIndices_Double(NInterpolation::DoubleExponential const& q, double* out, double const* x, int n);
