/*
 * Builds the segments of an envelope curve and evaluates them at one position, over an evenly
 * spaced block or for an array of positions. A constructor turns end points and shape settings
 * into a kind and a payload of precomputed coefficients, and the evaluators later switch on that
 * kind to reach the matching formula or block kernel, without changing the item. The fields x0,
 * y0, f1, f2 and f3 mean different things for different shapes, so a constructor and the code that
 * reads its payload must change together. A kind missing from an evaluator's switch falls into its
 * default branch.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/generators/NEnvelopeComputer.h"

using V2 = NVector2DT<double>;
using namespace NInterpolation;

namespace
{
// Fills out with n samples of a two-piece shape by running one kernel twice: the first k samples
// use the first piece and the rest use the second. The step dx must not be negative. The pieces
// should meet at split, because a sample exactly there goes to the first piece, unless it is x0
// itself, which goes to the second.
template <class R, class T>
void SplitIncreasing(R const& first, R const& second, double split, T* out, double x0, double dx, int n,
                     void (*kernel)(R const&, T*, double, double, int)) noexcept
{
    if (n < 1)
        return;
    int k = 0;
    if (split > x0)
    {
        // Counts the samples at or before split. With x0 = 0, dx = 0.2 and split = 0.5 the
        // quotient is 2.5, so 3 samples (0, 0.2 and 0.4) belong to the first piece.
        const double steps = std::trunc((split - x0) / dx) + 1.0;
        // The comparison is done in double before the cast, since a distant split or dx = 0 gives
        // a count that does not fit an int. Such a count, or a NaN, gives the whole block to the
        // first piece.
        k = steps >= double(n) || !(steps == steps) ? n : int(steps);
        kernel(first, out, x0, dx, k);
    }
    if (k < n)
        kernel(second, out + k, x0 + k * dx, dx, n - k);
}

// The block kernels of one element type, so one dispatch serves float and double.
template <class T>
struct IncreasingKernels;

// Both specializations need the same member names, because GetIncreasing reaches them through K
// for either type. The two-half shapes have no entry here; they run the single-piece kernel
// through SplitIncreasing.
template <>
struct IncreasingKernels<float>
{
    static constexpr auto linear = NEnvelope_ItemLinear_GetIncreasing_Float;
    static constexpr auto quadratic = NInterpolation_Quadratic_GetIncreasing_Float;
    static constexpr auto cubic = NInterpolation_Cubic_GetIncreasing_Float;
    static constexpr auto fourthOrder = NInterpolation_FourthOrder_GetIncreasing_Float;
    static constexpr auto exponential = NInterpolation_Exponential_GetIncreasing_Float;
    static constexpr auto bezier = NInterpolation_BezierQuadratic_GetIncreasing_Float;
    static constexpr auto stairs = NEnvelope_ItemStairs_GetIncreasing_Float;
    static constexpr auto pulses = NEnvelope_ItemPulses_GetIncreasing_Float;
    static constexpr auto saw = NEnvelope_ItemSaw_GetIncreasing_Float;
    static constexpr auto triangles = NEnvelope_ItemTriangles_GetIncreasing_Float;
    static constexpr auto sines = NEnvelope_ItemSines_GetIncreasing_Float;
};

template <>
struct IncreasingKernels<double>
{
    static constexpr auto linear = NEnvelope_ItemLinear_GetIncreasing_Double;
    static constexpr auto quadratic = NInterpolation_Quadratic_GetIncreasing_Double;
    static constexpr auto cubic = NInterpolation_Cubic_GetIncreasing_Double;
    static constexpr auto fourthOrder = NInterpolation_FourthOrder_GetIncreasing_Double;
    static constexpr auto exponential = NInterpolation_Exponential_GetIncreasing_Double;
    static constexpr auto bezier = NInterpolation_BezierQuadratic_GetIncreasing_Double;
    static constexpr auto stairs = NEnvelope_ItemStairs_GetIncreasing_Double;
    static constexpr auto pulses = NEnvelope_ItemPulses_GetIncreasing_Double;
    static constexpr auto saw = NEnvelope_ItemSaw_GetIncreasing_Double;
    static constexpr auto triangles = NEnvelope_ItemTriangles_GetIncreasing_Double;
    static constexpr auto sines = NEnvelope_ItemSines_GetIncreasing_Double;
};
} // namespace

// Overwrites only the leading double of the payload, so it need not look at kind and leaves the
// coefficients alone: the segment is cut or extended, not rescaled. This holds only while end
// stays the first member of each record.
void NEnvelopeComputer::Item::SetEnd(double end) noexcept
{
    // Every shape's record starts with its end.
    std::memcpy(static_cast<void*>(&payload), &end, sizeof(end));
}

double NEnvelopeComputer::Item::Get(double x) const noexcept
{
    NEnvelopeComputerItemData const& d = payload.data;
    switch (kind)
    {
    case kLinear: return NEnvelopeSegmentValue::Linear(d, x);
    case kQuadratic: return payload.quadratic.record.Get(x);
    case kCubic: return payload.cubic.record.Get(x);
    case kFourthOrder: return payload.fourthOrder.record.Get(x);
    case kDoubleFourthOrder: return payload.doubleFourthOrder.record.Get(x);
    case kExponencial: return payload.exponential.record.Get(x);
    case kDoubleExponential: return payload.doubleExponential.record.Get(x);
    case kBezier: return payload.bezier.record.Get(x);
    case kStairs: return NEnvelopeSegmentValue::Stairs(d, x);
    case kPulses: return NEnvelopeSegmentValue::Pulses(d, x);
    case kSaw: return NEnvelopeSegmentValue::Saw(d, x);
    case kTriangles: return NEnvelopeSegmentValue::Triangles(d, x);
    case kSines: return NEnvelopeSegmentValue::Sines(d, x);
    // A constant keeps its level in x0, the field where a linear segment keeps its intercept and
    // the repeating shapes keep their start position.
    case kConstant:
    case kPlaceholder:
    default: return d.x0;
    }
}

// Sample i belongs to position x0 + i * dx, and the switch on kind runs once per block instead of
// once per sample. The parameter x0 is a position and has nothing to do with d.x0, whose meaning
// depends on the shape.
template <class T>
void NEnvelopeComputer::Item::GetIncreasing(T* out, double x0, double dx, int n) const noexcept
{
    using K = IncreasingKernels<T>;
    NEnvelopeComputerItemData const& d = payload.data;
    switch (kind)
    {
    case kLinear: K::linear(d, out, x0, dx, n); return;
    case kQuadratic: K::quadratic(payload.quadratic.record, out, x0, dx, n); return;
    case kCubic: K::cubic(payload.cubic.record, out, x0, dx, n); return;
    case kFourthOrder: K::fourthOrder(payload.fourthOrder.record, out, x0, dx, n); return;
    case kDoubleFourthOrder:
    {
        auto const& r = payload.doubleFourthOrder.record;
        SplitIncreasing(r.first, r.second, r.split, out, x0, dx, n, K::fourthOrder);
        return;
    }
    case kExponencial: K::exponential(payload.exponential.record, out, x0, dx, n); return;
    case kDoubleExponential:
    {
        auto const& r = payload.doubleExponential.record;
        SplitIncreasing(r.first, r.second, r.split, out, x0, dx, n, K::exponential);
        return;
    }
    case kBezier:
        // A record with flag set goes to the quadratic kernel in the form AsQuadratic returns.
        // Both GetByIndices versions make the same test, so the three must stay in step.
        if (payload.bezier.record.flag)
            K::quadratic(payload.bezier.record.AsQuadratic(), out, x0, dx, n);
        else
            K::bezier(payload.bezier.record, out, x0, dx, n);
        return;
    case kStairs: K::stairs(d, out, x0, dx, n); return;
    case kPulses: K::pulses(d, out, x0, dx, n); return;
    case kSaw: K::saw(d, out, x0, dx, n); return;
    case kTriangles: K::triangles(d, out, x0, dx, n); return;
    case kSines: K::sines(d, out, x0, dx, n); return;
    default:
    {
        const T v = T(d.x0);
        for (int i = 0; i < n; ++i)
            out[i] = v;
        return;
    }
    }
}

// The template body is visible only in this source file, so other sources can link only to the
// types instantiated here. A further element type needs a line here and its own IncreasingKernels
// specialization.
template void NEnvelopeComputer::Item::GetIncreasing<float>(float*, double, double, int) const noexcept;
template void NEnvelopeComputer::Item::GetIncreasing<double>(double*, double, double, int) const noexcept;

// Positions come from an array, so the switch between two halves cannot be worked out from a start
// and a step as in SplitIncreasing. The two-half shapes therefore have kernels of their own here.
void NEnvelopeComputer::Item::GetByIndices(double* out, double const* x, int n) const noexcept
{
    NEnvelopeComputerItemData const& d = payload.data;
    switch (kind)
    {
    case kLinear: NEnvelope_ItemLinear_GetByIndices_Double(d, out, x, n); return;
    case kQuadratic: NInterpolation_Quadratic_GetByIndices_Double(payload.quadratic.record, out, x, n); return;
    case kCubic: NInterpolation_Cubic_GetByIndices_Double(payload.cubic.record, out, x, n); return;
    case kFourthOrder: NInterpolation_FourthOrder_GetByIndices_Double(payload.fourthOrder.record, out, x, n); return;
    case kDoubleFourthOrder: NInterpolation_DoubleFourthOrder_GetByIndices_Double(payload.doubleFourthOrder.record, out, x, n); return;
    case kExponencial: NInterpolation_Exponential_GetByIndices_Double(payload.exponential.record, out, x, n); return;
    case kDoubleExponential: NInterpolation_DoubleExponential_GetByIndices_Double(payload.doubleExponential.record, out, x, n); return;
    case kBezier:
        if (payload.bezier.record.flag)
            NInterpolation_Quadratic_GetByIndices_Double(payload.bezier.record.AsQuadratic(), out, x, n);
        else
            NInterpolation_BezierQuadratic_GetByIndices_Double(payload.bezier.record, out, x, n);
        return;
    case kStairs: NEnvelope_ItemStairs_GetByIndices_Double(d, out, x, n); return;
    case kPulses: NEnvelope_ItemPulses_GetByIndices_Double(d, out, x, n); return;
    case kSaw: NEnvelope_ItemSaw_GetByIndices_Double(d, out, x, n); return;
    case kTriangles: NEnvelope_ItemTriangles_GetByIndices_Double(d, out, x, n); return;
    case kSines: NEnvelope_ItemSines_GetByIndices_Double(d, out, x, n); return;
    default:
        for (int i = 0; i < n; ++i)
            out[i] = d.x0;
        return;
    }
}

// Positions as well as results are float in this version. The cases mirror the double version, so
// a new kind has to be added to both.
void NEnvelopeComputer::Item::GetByIndices(float* out, float const* x, int n) const noexcept
{
    NEnvelopeComputerItemData const& d = payload.data;
    switch (kind)
    {
    case kLinear: NEnvelope_ItemLinear_GetByIndices_Float(d, out, x, n); return;
    case kQuadratic: NInterpolation_Quadratic_GetByIndices_Float(payload.quadratic.record, out, x, n); return;
    case kCubic: NInterpolation_Cubic_GetByIndices_Float(payload.cubic.record, out, x, n); return;
    case kFourthOrder: NInterpolation_FourthOrder_GetByIndices_Float(payload.fourthOrder.record, out, x, n); return;
    case kDoubleFourthOrder: NInterpolation_DoubleFourthOrder_GetByIndices_Float(payload.doubleFourthOrder.record, out, x, n); return;
    case kExponencial: NInterpolation_Exponential_GetByIndices_Float(payload.exponential.record, out, x, n); return;
    case kDoubleExponential: NInterpolation_DoubleExponential_GetByIndices_Float(payload.doubleExponential.record, out, x, n); return;
    case kBezier:
        if (payload.bezier.record.flag)
            NInterpolation_Quadratic_GetByIndices_Float(payload.bezier.record.AsQuadratic(), out, x, n);
        else
            NInterpolation_BezierQuadratic_GetByIndices_Float(payload.bezier.record, out, x, n);
        return;
    case kStairs: NEnvelope_ItemStairs_GetByIndices_Float(d, out, x, n); return;
    case kPulses: NEnvelope_ItemPulses_GetByIndices_Float(d, out, x, n); return;
    case kSaw: NEnvelope_ItemSaw_GetByIndices_Float(d, out, x, n); return;
    case kTriangles: NEnvelope_ItemTriangles_GetByIndices_Float(d, out, x, n); return;
    case kSines: NEnvelope_ItemSines_GetByIndices_Float(d, out, x, n); return;
    default:
    {
        const float v = float(d.x0);
        for (int i = 0; i < n; ++i)
            out[i] = v;
        return;
    }
    }
}

// Slope just before x. Stairs and pulses report 0 even at their jumps, and a linear segment has
// its slope stored in y0. The polynomial shapes use their exact derivative, which is the same from
// both sides; the others take a difference that looks backwards, so at a corner it sees the
// earlier side.
double NEnvelopeComputer::Item::GetDerivativeLeft(double x) const noexcept
{
    switch (kind)
    {
    case kConstant:
    case kStairs:
    case kPulses:
    case kPlaceholder: return 0.0;
    case kLinear: return payload.data.y0;
    case kQuadratic: return payload.quadratic.record.GetDerivative(x);
    case kCubic: return payload.cubic.record.GetDerivative(x);
    case kFourthOrder: return payload.fourthOrder.record.GetDerivative(x);
    // The factor 1e10 is the inverse of the step. It also magnifies rounding: an error of 1e-16 in
    // Get becomes 1e-6 in the slope.
    default: return (Get(x) - Get(x - 1e-10)) * 1e10;
    }
}

// Counterpart of GetDerivativeLeft that looks forwards, so the two differ only where a shape is
// handled by the difference in the default branch.
double NEnvelopeComputer::Item::GetDerivativeRight(double x) const noexcept
{
    switch (kind)
    {
    case kConstant:
    case kStairs:
    case kPulses:
    case kPlaceholder: return 0.0;
    case kLinear: return payload.data.y0;
    case kQuadratic: return payload.quadratic.record.GetDerivative(x);
    case kCubic: return payload.cubic.record.GetDerivative(x);
    case kFourthOrder: return payload.fourthOrder.record.GetDerivative(x);
    default: return (Get(x + 1e-10) - Get(x)) * 1e10;
    }
}

// ---- shapes ----

NEnvelopeComputer::ItemConstant::ItemConstant(double end, double value) noexcept
{
    kind = kConstant;
    payload.data.end = end;
    payload.data.x0 = value;
}

// Stores the line as y = x0 + y0 * x, so x0 is the intercept at x = 0 and y0 the slope. For p =
// (1, 2) and q = (3, 6) the slope is 2 and the intercept 2 - 1 * 2 = 0. The two points must have
// different x.
NEnvelopeComputer::ItemLinear::ItemLinear(V2 const& p, V2 const& q) noexcept
{
    kind = kLinear;
    const double a = (q.y - p.y) / (q.x - p.x);
    payload.data.end = q.x;
    payload.data.x0 = p.y - p.x * a;
    payload.data.y0 = a;
}

// With u = x - p.x the curve is p.y + s * u + A * u * u, expanded here into powers of x. It meets
// q for any c, and c = 0 is a straight line. For p = (0, 0), q = (2, 4) and c = 0.5, A is 0.5 and
// s is 1, so the curve passes x = 1 at 1.5 instead of 2.
NEnvelopeComputer::ItemQuadratic::ItemQuadratic(V2 const& p, V2 const& q, double c) noexcept
{
    kind = kQuadratic;
    const double w = q.x - p.x, h = q.y - p.y;
    const double A = c * h / (w * w), s = h * (1.0 - c) / w;
    Quadratic r;
    r.a = A;
    r.b = s - 2.0 * A * p.x;
    r.c = A * p.x * p.x - s * p.x + p.y;
    payload.quadratic = WithEnd<Quadratic>{q.x, r};
}

// The end is separate from q, so the segment may stop somewhere other than at the point that
// defines the cubic.
NEnvelopeComputer::ItemCubic::ItemCubic(V2 const& p, double s0, V2 const& q, double s1, double end) noexcept
{
    kind = kCubic;
    Cubic r;
    r.InitializeByDerivatives(p, s0, q, s1);
    payload.cubic = WithEnd<Cubic>{end, r};
}

// Works with t running from 0 at p to 1 at q. The weights t1 to t4 add up to 1 for any c, so the
// curve ends at q.y whatever the curvature. With c = 0.5 it has covered 0.28125 of the height at t
// = 0.5, and with c = -0.5 it has covered 0.71875, the mirror image.
FourthOrder NEnvelopeComputer::ItemFourthOrder::Make(V2 const& p, V2 const& q, double c, bool secondHalf) noexcept
{
    // The second half of an S-curve is the mirrored shape: curvature -c.
    if (secondHalf)
        c = -c;
    const double w = q.x - p.x, h = q.y - p.y;
    // The lower bound on the width keeps the coefficients finite when both points share the same
    // x.
    const double kx = 1.0 / (w > 1e-5 ? w : 1e-5);
    double t4 = c, t3 = 0.0, t2 = 0.0, t1 = 1.0 - c;
    // Expands c * t^4 mirrored through the middle of the segment, that is 1 - (1 - t)^4 scaled by
    // -c plus a straight part. At c = 0 both forms reduce to t.
    if (!(c > 0.0))
    {
        t3 = -4.0 * c;
        t2 = 6.0 * c;
        t1 = 1.0 - 3.0 * c;
    }
    FourthOrder r;
    r.shift = -p.x;
    r.a4 = t4 * h * kx * kx * kx * kx;
    r.a3 = t3 * h * kx * kx * kx;
    r.a2 = t2 * h * kx * kx;
    r.a1 = t1 * h * kx;
    r.a0 = p.y;
    return r;
}

NEnvelopeComputer::ItemFourthOrder::ItemFourthOrder(V2 const& p, V2 const& q, double c) noexcept
{
    kind = kFourthOrder;
    payload.fourthOrder = WithEnd<FourthOrder>{q.x, Make(p, q, c, false)};
}

// Two halves joined at the midpoint m, which both contain, so the curve has no jump at split. Both
// get the same c, and Make flips it for the second. From (0, 0) to (1, 1) with c = 0.5 the curve
// is 0.140625 at x = 0.25 and 0.859375 at x = 0.75.
NEnvelopeComputer::ItemDoubleFourthOrder::ItemDoubleFourthOrder(V2 const& p, V2 const& q, double c) noexcept
{
    kind = kDoubleFourthOrder;
    const V2 m((p.x + q.x) / 2.0, (p.y + q.y) / 2.0);
    DoubleFourthOrder r;
    r.first = ItemFourthOrder::Make(p, m, c, false);
    r.second = ItemFourthOrder::Make(m, q, c, true);
    r.split = m.x;
    payload.doubleFourthOrder = WithEnd<DoubleFourthOrder>{q.x, r};
}

// Here e is 1 for c = 0 and about 20.1 for c = 1, and changing the sign of c gives the reciprocal,
// so e stays positive. The width must not be zero, because k is its inverse.
NEnvelopeComputer::ItemExponencial::ItemExponencial(V2 const& p, V2 const& q, double c) noexcept
{
    kind = kExponencial;
    Exponential r;
    r.shift = -p.x;
    r.k = 1.0 / (q.x - p.x);
    r.y0 = p.y;
    r.H = q.y - p.y;
    r.e = std::exp(3.0 * c);
    r.inverseE = 1.0 / r.e;
    payload.exponential = WithEnd<Exponential>{q.x, r};
}

namespace
{
Exponential HalfExponential(V2 const& from, V2 const& to, double level)
{
    Exponential r;
    r.shift = -from.x;
    r.k = 1.0 / (to.x - from.x);
    r.y0 = from.y;
    r.H = to.y - from.y;
    // The two lower bounds cover the extremes: level 0 would make the logarithm infinite, and
    // level 1 would make inner zero and the division below infinite.
    const double inner = std::log(1.0 / std::max(level, 1e-10));
    r.e = std::log(2.0) / std::max(inner, 1e-10);
    r.inverseE = 1.0 / r.e;
    return r;
}
} // namespace

NEnvelopeComputer::ItemDoubleExponential::ItemDoubleExponential(V2 const& p, V2 const& q, double c) noexcept
{
    kind = kDoubleExponential;
    const V2 m((p.x + q.x) / 2.0, (p.y + q.y) / 2.0);
    DoubleExponential r;
    r.first = HalfExponential(p, m, 0.5 + c / 2.0);
    r.second = HalfExponential(m, q, 0.5 - c / 2.0);
    r.split = m.x;
    payload.doubleExponential = WithEnd<DoubleExponential>{q.x, r};
}

// Maps cx and c from -1..1 onto the box between p and q: -1 is p, 0 the middle and 1 is q. For p =
// (0, 0), q = (2, 4), cx = 0 and c = 0.5 the control point is (1, 3). Within that range the
// control x stays between the ends, so x never runs backwards along the curve.
NEnvelopeComputer::ItemBezier::ItemBezier(V2 const& p, V2 const& q, double cx, double c) noexcept
    : ItemBezier(p, V2(p.x + (q.x - p.x) * (1.0 + cx) / 2.0, p.y + (q.y - p.y) * (1.0 + c) / 2.0), q, 1)
{
}

// Takes the control point directly; the unnamed int has no influence on the result.
NEnvelopeComputer::ItemBezier::ItemBezier(V2 const& p0, V2 const& control, V2 const& p2, int) noexcept
{
    kind = kBezier;
    BezierQuadratic r;
    r.Initialize(p0, control, p2);
    payload.bezier = WithEnd<BezierQuadratic>{p2.x, r};
}

// f1 is the width of a step, f2 its inverse and f3 the signed change of level per step. From (0,
// 0) to (1, 1) with N = 4 they are 0.25, 4 and 0.25. Neither N nor the width may be zero.
NEnvelopeComputer::ItemStairs::ItemStairs(V2 const& p, V2 const& q, double N) noexcept
{
    kind = kStairs;
    const double w = q.x - p.x;
    NEnvelopeComputerItemData& d = payload.data;
    d.end = q.x;
    d.x0 = p.x;
    d.y0 = p.y;
    d.f1 = w / N;
    d.f2 = 1.0 / d.f1;
    d.f3 = (q.y - p.y) / N;
}

// y0 and f1 are the two levels, and c only decides which goes where; its size has no effect. f2 is
// half a period and f3 its inverse, so width 1 with N = 4 gives 0.125 and 8.
NEnvelopeComputer::ItemPulses::ItemPulses(V2 const& p, V2 const& q, double N, double c) noexcept
{
    kind = kPulses;
    NEnvelopeComputerItemData& d = payload.data;
    d.end = q.x;
    d.x0 = p.x;
    d.y0 = c > 1e-10 ? q.y : p.y;
    d.f1 = c > 1e-10 ? p.y : q.y;
    d.f2 = (q.x - p.x) / (2.0 * N);
    d.f3 = 1.0 / d.f2;
}

namespace
{
// Levels from -> to: forward unless the curvature is negative.
inline void Direction(V2 const& p, V2 const& q, double c, V2& from, V2& to) noexcept
{
    // The tolerance makes a zero curvature with a little rounding noise count as forward.
    from = c >= -1e-10 ? p : q;
    to = c >= -1e-10 ? q : p;
}
} // namespace

// f1 is the signed height of a tooth and f2 the number of teeth per unit of x: N = 4 over a width
// of 2 gives 2.
NEnvelopeComputer::ItemSaw::ItemSaw(V2 const& p, V2 const& q, double N, double c) noexcept
{
    kind = kSaw;
    V2 from, to;
    Direction(p, q, c, from, to);
    NEnvelopeComputerItemData& d = payload.data;
    d.end = q.x;
    d.x0 = p.x;
    d.y0 = from.y;
    d.f1 = to.y - from.y;
    d.f2 = N / (q.x - p.x);
}

// The rate is N - 0.5 periods over the width, an odd number of half periods for whole N, so the
// wave finishes at the level opposite to its start. It is kept in f3, while the saw keeps its rate
// in f2.
NEnvelopeComputer::ItemTriangles::ItemTriangles(V2 const& p, V2 const& q, double N, double c) noexcept
{
    kind = kTriangles;
    V2 from, to;
    Direction(p, q, c, from, to);
    NEnvelopeComputerItemData& d = payload.data;
    d.end = q.x;
    d.x0 = p.x;
    d.y0 = from.y;
    d.f1 = to.y - from.y;
    d.f3 = (N - 0.5) / (q.x - p.x);
}

// y0 is the middle level and f1 the signed half height. f3 turns x into an angle that covers (2N -
// 1) * pi over the segment; N = 1 gives pi, one half wave from one level to the other.
NEnvelopeComputer::ItemSines::ItemSines(V2 const& p, V2 const& q, double N, double c) noexcept
{
    kind = kSines;
    V2 from, to;
    Direction(p, q, c, from, to);
    NEnvelopeComputerItemData& d = payload.data;
    d.end = q.x;
    d.x0 = p.x;
    d.y0 = from.y + (to.y - from.y) / 2.0;
    d.f1 = (to.y - from.y) / 2.0;
    d.f3 = (2.0 * M_PI * N - M_PI) / (q.x - p.x);
}

// Carries no shape, only an end, and both derivative methods report 0 for it.
NEnvelopeComputer::ItemPlaceholder::ItemPlaceholder() noexcept
{
    kind = kPlaceholder;
    payload.data.end = -kEndless;
}
