/*
 * Turns points, slopes or a target rectangle into polynomial coefficients and evaluates the
 * resulting curves over blocks of positions. Set-up fills a record; the block functions only read
 * it, so set-up has to come first. Many kernels hand a lambda to one of two shared loops, which
 * evaluate in double and narrow to the output type on storing. The float Quadratic kernels run
 * their own single-precision loops, and the single Exponential kernels go through vector
 * processors, their increasing forms first laying the positions out in the output buffer.
 */
#include "dsp/kernels/NInterpolationCurves.h"

#include <cmath>

#include "dsp/kernels/NVecMath.h"
#include "dsp/kernels/NVectorize.h"

namespace NInterpolation
{

// Writes y as a polynomial in t, then inverts x(t) = D·t² + 2·(control.x - p0.x)·t + p0.x, so that
// Get can go from x to t to y.
void BezierQuadratic::Initialize(NVector2DT<double> const& p0, NVector2DT<double> const& control,
                                 NVector2DT<double> const& p2)
{
    const double c0 = p0.y - 2.0 * control.y + p2.y;
    const double c1 = 2.0 * (control.y - p0.y);
    const double D = p0.x - 2.0 * control.x + p2.x;
    // The inversion divides by D, so a D near zero has to take the other form.
    if (std::fabs(D) >= 1e-10)
    {
        a = c0;
        b = c1;
        c = p0.y;
        flag = 0;
        // Completing the square gives t = t0 + sqrt(D·x + q0) / D. The positive root is the branch
        // on which x grows with t, so the points have to run left to right. With x values 0, 0.25
        // and 1 for p0, control and p2: D = 0.5, t0 = -0.5, q0 = 0.0625, and x = 1 gives
        // sqrt(0.5625)·2 - 0.5 = 1.
        t0 = (p0.x - control.x) / D;
        q0 = control.x * control.x - p0.x * p2.x;
        ax = D;
        inverseAx = 1.0 / D;
        return;
    }
    // x moves evenly with t: the curve is a parabola in x.
    const double r = 1.0 / (p2.x - p0.x);
    const double ar2 = c0 * r * r;
    a = ar2;
    b = c1 * r - 2.0 * ar2 * p0.x;
    c = p0.y - (c1 * r - ar2 * p0.x) * p0.x;
    flag = 1;
}

double BezierQuadratic::Get(double x) const noexcept
{
    if (flag)
        return (a * x + b) * x + c;
    double u = ax * x + q0;
    // Where control.x equals the x of an end point, u is 0 at that end and rounding can take it
    // below, which would make sqrt return NaN. The negated test also turns a NaN u into 0.
    if (!(u > 0.0))
        u = 0.0;
    const double t = std::sqrt(u) * inverseAx + t0;
    return (a * t + b) * t + c;
}

void Cubic::InitializeByDerivatives(NVector2DT<double> const& p0, double s0, NVector2DT<double> const& p1, double s1)
{
    const double w = p1.x - p0.x, h = p1.y - p0.y;
    // Solved in v = x - p0.x, where the constant is p0.y and the linear term s0; A2 and A3 then
    // meet the height and slope at p1. From (0, 0) to (2, 4) with both slopes 0: A2 = 12/4 = 3, A3
    // = (4 - 12)/8 = -1, and v = 2 gives 12 - 8 = 4.
    const double A2 = (3.0 * h - w * (2.0 * s0 + s1)) / (w * w);
    const double A3 = (h - (A2 * w * w + s0 * w)) / (w * w * w);
    const double x0 = p0.x;
    // Expands the powers of (x - x0) so that Get works on plain x without storing x0.
    a = A3;
    b = A2 - 3.0 * A3 * x0;
    c = 3.0 * A3 * x0 * x0 - 2.0 * A2 * x0 + s0;
    d = (A2 * x0 * x0 + p0.y) - (A3 * x0 * x0 + s0) * x0;
}

// Works on the coefficients already in the record, so a second call scales them again, while shift
// is simply replaced.
void FourthOrder::MoveToRect(NVector2DT<double> from, NVector2DT<double> to)
{
    shift = -from.x;
    const double width = to.x - from.x;
    // A reversed or NaN width also falls back to 1e-5, which keeps r finite and positive.
    const double r = 1.0 / (width > 1e-5 ? width : 1e-5);
    const double h = to.y - from.y;
    // Each coefficient takes one factor r per power of u, plus the height. For the unit curve u²
    // moved to (2, 1)..(4, 5), r = 0.5 and h = 4, so a2 = 1 and a0 = 1; x = 4 gives u = 2 and the
    // value 5.
    a4 = a4 * h * r * r * r * r;
    a3 = a3 * h * r * r * r;
    a2 = a2 * h * r * r;
    a1 = a1 * h * r;
    a0 = from.y + a0 * h;
}

double Exponential::Get(double x) const noexcept
{
    const double t = (x + shift) * k;
    // A negative t with a fractional e makes pow return NaN; the test below turns that into 0, so
    // the result is y0 + H. With e = 2, inverseE = 0.5, y0 = 0 and H = 1, t = 0.6 gives d = 0.64
    // and the value 1 - 0.8 = 0.2.
    double d = 1.0 - std::pow(t, e);
    if (!(d > 0.0))
        d = 0.0;
    return y0 + H - H * std::pow(d, inverseE);
}

} // namespace NInterpolation

// The power-law processors: y0 + H - H·max(1 - t^e, 0)^(1/e) with t = (x + shift)·k, in the
// element type. Full vector groups take the power as exp(e·ln t) (double: the lane power);
// single elements use the library power. A NaN difference counts as 0.
struct NInterpolation_Exponential_Processorfloat
{
    // Filled by position in the float kernel, so the order of these fields must match the
    // initializer there.
    float shift, k, y0, H, e, inverseE;

    template <class V>
    V Lanes(V x) const
    {
        const V t = (x + V(shift)) * V(k);
        const V d = NMaxNum(V(1.0f) - exp(V(e) * log(t)), V(0.0f));
        return V(y0) + V(H) - V(H) * exp(V(inverseE) * log(d));
    }
    NVec8F operator()(NVec8F x) const { return Lanes(x); }
    NVec4F operator()(NVec4F x) const { return Lanes(x); }
    float operator()(float x) const
    {
        const float t = (x + shift) * k;
        float d = 1.0f - std::pow(t, e);
        if (!(d > 0.0f))
            d = 0.0f;
        return y0 + H - H * std::pow(d, inverseE);
    }
};

struct NInterpolation_Exponential_Processordouble
{
    // Held by reference: the curve has to outlive the processor and stay unchanged while a block
    // runs.
    NInterpolation::Exponential const& q;

    NVec4D operator()(NVec4D x) const
    {
        const NVec4D t = (x + NVec4D(q.shift)) * NVec4D(q.k);
        NVec4D d = NVec4D(1.0) - pow(t, NVec4D(q.e));
        for (int i = 0; i < 4; ++i)
            if (!(d.v[i] > 0.0))
                d.v[i] = 0.0;
        return NVec4D(q.y0) + NVec4D(q.H) - NVec4D(q.H) * pow(d, NVec4D(q.inverseE));
    }
    // Pairs and single elements go through Get, so they match single-value evaluation exactly.
    NVec2D operator()(NVec2D x) const { return NVec2D(NVecD2Raw{q.Get(x[0]), q.Get(x[1])}); }
    double operator()(double x) const { return q.Get(x); }
};

namespace
{
using namespace NInterpolation;

template <class T, class F>
inline void Increasing(T* out, double x0, double dx, int n, F const& f)
{
    // The position stays in double even for float output, so a small dx is not lost to float
    // rounding as the sum grows.
    double x = x0;
    for (int i = 0; i < n; ++i, x += dx)
        out[i] = T(f(x));
}

template <class T, class F>
inline void ByIndices(T* out, T const* x, int n, F const& f)
{
    // Each position is read before its slot is written, which is what lets out and x be the same
    // array.
    for (int i = 0; i < n; ++i)
        out[i] = T(f(double(x[i])));
}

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

// Repeats the normal branch of BezierQuadratic::Get without testing flag. A degenerate record
// would have its x coefficients applied to t, so it must not come here.
inline double BezierNormal(BezierQuadratic const& q, double x) noexcept
{
    double u = q.ax * x + q.q0;
    if (!(u > 0.0))
        u = 0.0;
    const double t = std::sqrt(u) * q.inverseAx + q.t0;
    return (q.a * t + q.b) * t + q.c;
}
} // namespace

// ---- Quadratic ----
void NInterpolation_Quadratic_GetIncreasing_Float(Quadratic const& q, float* out, double x0, double dx, int n)
{
    const float a = float(q.a), b = float(q.b), c = float(q.c);
    double x = x0;
    for (int i = 0; i < n; ++i, x += dx)
    {
        // Only the rounded copy enters the formula; the running x keeps its double precision.
        const float xf = float(x);
        out[i] = (a * xf + b) * xf + c;
    }
}
void NInterpolation_Quadratic_GetIncreasing_Double(Quadratic const& q, double* out, double x0, double dx, int n)
{
    Increasing(out, x0, dx, n, [&q](double x) { return q.Get(x); });
}
void NInterpolation_Quadratic_GetByIndices_Float(Quadratic const& q, float* out, float const* x, int n)
{
    const float a = float(q.a), b = float(q.b), c = float(q.c);
    for (int i = 0; i < n; ++i)
    {
        const float xf = x[i];
        out[i] = (a * xf + b) * xf + c;
    }
}
void NInterpolation_Quadratic_GetByIndices_Double(Quadratic const& q, double* out, double const* x, int n)
{
    ByIndices(out, x, n, [&q](double v) { return q.Get(v); });
}

// ---- Bezier ----
void NInterpolation_BezierQuadratic_GetIncreasing_Float(BezierQuadratic const& q, float* out, double x0, double dx, int n)
{
    Increasing(out, x0, dx, n, [&q](double x) { return BezierNormal(q, x); });
}
void NInterpolation_BezierQuadratic_GetIncreasing_Double(BezierQuadratic const& q, double* out, double x0, double dx, int n)
{
    Increasing(out, x0, dx, n, [&q](double x) { return BezierNormal(q, x); });
}
void NInterpolation_BezierQuadratic_GetByIndices_Float(BezierQuadratic const& q, float* out, float const* x, int n)
{
    ByIndices(out, x, n, [&q](double v) { return BezierNormal(q, v); });
}
void NInterpolation_BezierQuadratic_GetByIndices_Double(BezierQuadratic const& q, double* out, double const* x, int n)
{
    ByIndices(out, x, n, [&q](double v) { return BezierNormal(q, v); });
}

// ---- Cubic ----
void NInterpolation_Cubic_GetIncreasing_Float(Cubic const& q, float* out, double x0, double dx, int n)
{
    Increasing(out, x0, dx, n, [&q](double x) { return q.Get(x); });
}
void NInterpolation_Cubic_GetIncreasing_Double(Cubic const& q, double* out, double x0, double dx, int n)
{
    Increasing(out, x0, dx, n, [&q](double x) { return q.Get(x); });
}
void NInterpolation_Cubic_GetByIndices_Float(Cubic const& q, float* out, float const* x, int n)
{
    ByIndices(out, x, n, [&q](double v) { return q.Get(v); });
}
void NInterpolation_Cubic_GetByIndices_Double(Cubic const& q, double* out, double const* x, int n)
{
    ByIndices(out, x, n, [&q](double v) { return q.Get(v); });
}

// ---- Fourth order ----
namespace
{
template <class T>
inline void FourthOrderIncreasing(FourthOrder const& q, T* out, double x0, double dx, int n)
{
    // The shift is added once before the loop instead of per position, so results can differ from
    // Get in the last bits.
    double u = x0 + q.shift;
    for (int i = 0; i < n; ++i, u += dx)
        out[i] = T((q.a4 * u * u + q.a3 * u + q.a2) * u * u + q.a1 * u + q.a0);
}
} // namespace
void NInterpolation_FourthOrder_GetIncreasing_Float(FourthOrder const& q, float* out, double x0, double dx, int n)
{
    FourthOrderIncreasing(q, out, x0, dx, n);
}
void NInterpolation_FourthOrder_GetIncreasing_Double(FourthOrder const& q, double* out, double x0, double dx, int n)
{
    FourthOrderIncreasing(q, out, x0, dx, n);
}
void NInterpolation_FourthOrder_GetByIndices_Float(FourthOrder const& q, float* out, float const* x, int n)
{
    ByIndices(out, x, n, [&q](double v) { return q.Get(v); });
}
void NInterpolation_FourthOrder_GetByIndices_Double(FourthOrder const& q, double* out, double const* x, int n)
{
    ByIndices(out, x, n, [&q](double v) { return q.Get(v); });
}
void NInterpolation_DoubleFourthOrder_GetByIndices_Float(DoubleFourthOrder const& q, float* out, float const* x, int n)
{
    // Each position picks its half on its own, so positions need no order; one equal to split, or
    // NaN, takes the second half.
    ByIndices(out, x, n, [&q](double v) { return q.Get(v); });
}
void NInterpolation_DoubleFourthOrder_GetByIndices_Double(DoubleFourthOrder const& q, double* out, double const* x, int n)
{
    ByIndices(out, x, n, [&q](double v) { return q.Get(v); });
}

// ---- Exponential ----
void NInterpolation_Exponential_GetIncreasing_Float(Exponential const& q, float* out, double x0, double dx, int n)
{
    if (n < 1)
        return;
    // Positions are rounded to float here, before the shift is added. From x0 = 16777216 with dx =
    // 0.25, the first five all become 16777216 and give equal values.
    WritePositions(out, x0, dx, n);
    NInterpolation_Exponential_GetByIndices_Float(q, out, out, n);
}
void NInterpolation_Exponential_GetIncreasing_Double(Exponential const& q, double* out, double x0, double dx, int n)
{
    if (n < 1)
        return;
    WritePositions(out, x0, dx, n);
    NInterpolation_Exponential_GetByIndices_Double(q, out, out, n);
}
void NInterpolation_Exponential_GetByIndices_Float(Exponential const& q, float* out, float const* x, int n)
{
    NInterpolation_Exponential_Processorfloat p{float(q.shift), float(q.k), float(q.y0),
                                                float(q.H), float(q.e), float(q.inverseE)};
    NVectorize1to1<float, 16, NInterpolation_Exponential_Processorfloat, float, float>(p, out, x, n);
}
void NInterpolation_Exponential_GetByIndices_Double(Exponential const& q, double* out, double const* x, int n)
{
    NInterpolation_Exponential_Processordouble p{q};
    NVectorize1to1<double, 16, NInterpolation_Exponential_Processordouble, double, double>(p, out, x, n);
}
void NInterpolation_DoubleExponential_GetByIndices_Float(DoubleExponential const& q, float* out, float const* x, int n)
{
    // Unlike the float kernel of a single Exponential, this evaluates in double through Get, so
    // the two can differ slightly for the same curve.
    ByIndices(out, x, n, [&q](double v) { return q.Get(v); });
}
void NInterpolation_DoubleExponential_GetByIndices_Double(DoubleExponential const& q, double* out, double const* x, int n)
{
    ByIndices(out, x, n, [&q](double v) { return q.Get(v); });
}
