/*
 * Checks the interpolation curves and the block kernels that evaluate them. The first tests pin
 * coefficients, end points, slopes and special cases of each curve against closed formulas. A
 * parameterised suite then takes each curve's own Get as the reference and compares the kernels
 * with it, for rising positions where a curve has such kernels and for arbitrary positions, in
 * float and double. The curves used there are constants built once by the Make functions.
 */
#include "dsp/kernels/NInterpolationCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dsp/generators/NEnvelopeComputer.h"

using namespace NInterpolation;
using V2 = NVector2DT<double>;

TEST(NInterpolationCurves, CubicFromFlatEndsIsTheSmoothStep)
{
    Cubic q;
    // Arguments go point, slope, point, slope. Flat ends on the unit square give -2x³ + 3x².
    q.InitializeByDerivatives(V2(0, 0), 0.0, V2(1, 1), 0.0);
    EXPECT_DOUBLE_EQ(q.a, -2.0);
    EXPECT_DOUBLE_EQ(q.b, 3.0);
    EXPECT_NEAR(q.c, 0.0, 1e-15);
    EXPECT_NEAR(q.d, 0.0, 1e-15);
    for (double x = 0.0; x <= 1.0; x += 0.0625)
        EXPECT_NEAR(q.Get(x), 3 * x * x - 2 * x * x * x, 1e-14) << x;
}

TEST(NInterpolationCurves, CubicMeetsPointsAndSlopesAwayFromTheOrigin)
{
    // Hermite through (2, -1) with slope 3 and (5, 4) with slope -0.5.
    Cubic q;
    // Positions and slopes are in the caller's coordinates, not scaled to the width of 3, so this
    // catches a missing shift or scale that the unit square would hide.
    q.InitializeByDerivatives(V2(2, -1), 3.0, V2(5, 4), -0.5);
    EXPECT_NEAR(q.Get(2), -1.0, 1e-12);
    EXPECT_NEAR(q.Get(5), 4.0, 1e-12);
    EXPECT_NEAR(q.GetDerivative(2), 3.0, 1e-12);
    EXPECT_NEAR(q.GetDerivative(5), -0.5, 1e-12);
}

TEST(NInterpolationCurves, BezierThroughTheMiddleControlIsTheDegenerateParabola)
{
    BezierQuadratic q;
    // With the control point halfway in x, the t² term of x(t) is 0 - 2 * 0.5 + 1 = 0 and x equals
    // t. Solving for t by the quadratic formula would divide by zero, so flag 1 selects the plain
    // parabola with a, b and c.
    q.Initialize(V2(0, 0), V2(0.5, 1), V2(1, 0));
    EXPECT_EQ(q.flag, 1);
    EXPECT_DOUBLE_EQ(q.a, -2.0);
    EXPECT_DOUBLE_EQ(q.b, 2.0);
    EXPECT_DOUBLE_EQ(q.c, 0.0);
    for (double x = 0.0; x <= 1.0; x += 0.125)
        EXPECT_NEAR(q.Get(x), 2 * x - 2 * x * x, 1e-15);
}

TEST(NInterpolationCurves, BezierNormalFormFollowsTheParametricCurve)
{
    // Textbook quadratic Bezier B(t) = (1-t)^2 P0 + 2t(1-t) P1 + t^2 P2, sampled in t.
    struct Case { V2 p0, p1, p2; };
    // The t² terms of x(t) are 0.5, -0.8 and 3, so both signs occur and none is zero. Each control
    // point lies between the ends in x, which makes x rise steadily with t and gives one y for
    // each x.
    const Case cases[] = {{V2(0, 0), V2(0.25, 1), V2(1, 0)},
                          {V2(0, 0), V2(0.9, 0.1), V2(1, 1)},
                          {V2(-2, 3), V2(-1.5, -4), V2(2, 1)}};
    for (Case const& c : cases)
    {
        BezierQuadratic q;
        q.Initialize(c.p0, c.p1, c.p2);
        ASSERT_EQ(q.flag, 0);
        for (int i = 0; i <= 32; ++i)
        {
            const double t = i / 32.0, u = 1 - t;
            // The curve is sampled in t and Get is asked at the resulting x, so the test covers
            // the inversion from x back to t.
            const double x = u * u * c.p0.x + 2 * t * u * c.p1.x + t * t * c.p2.x;
            const double y = u * u * c.p0.y + 2 * t * u * c.p1.y + t * t * c.p2.y;
            EXPECT_NEAR(q.Get(x), y, 1e-6) << "t " << t;
        }
    }
}

TEST(NInterpolationCurves, ExponentialOfExponentOneIsStraightAndSaturatesAtTheEnd)
{
    Exponential q;
    // The shift is added to x: (x - 2) / 4 runs from 0 at 2 to 1 at 6, and y goes from 1 to 1 - 3
    // = -2. The exponent isn't set for the first loop, which relies on the defaults giving a
    // straight line.
    q.shift = -2.0;
    q.k = 1.0 / 4.0;
    q.y0 = 1.0;
    q.H = -3.0;
    for (double x = 2.0; x <= 6.0; x += 0.25)
        EXPECT_NEAR(q.Get(x), 1.0 - 3.0 * (x - 2.0) / 4.0, 1e-14);
    for (double e : {0.2, 1.0, 7.0})
    {
        // The exponent and its reciprocal are separate fields, so they are set together.
        q.e = e;
        q.inverseE = 1 / e;
        EXPECT_NEAR(q.Get(6.0), -2.0, 1e-14) << e;
        // At 9 the scaled position would be 1.75; the curve holds its end value instead of running
        // on.
        EXPECT_NEAR(q.Get(9.0), -2.0, 1e-14) << e;
    }
}

TEST(NInterpolationCurves, FourthOrderSegmentsMeetTheirEndsForBothSigns)
{
    // Covers both signs of the shape parameter, its limits, zero, and values close to zero on
    // either side, where a formula that divides by it would lose precision.
    for (double c : {-1.0, -0.5, -1e-3, 0.0, 1e-3, 0.5, 1.0})
    {
        const FourthOrder f = NEnvelopeComputer::ItemFourthOrder::Make(V2(1, 2), V2(3, -1), c, false);
        EXPECT_NEAR(f.Get(1.0), 2.0, 1e-12) << c;
        EXPECT_NEAR(f.Get(3.0), -1.0, 1e-12) << c;
    }
}

TEST(NInterpolationCurves, MoveToRectFloorsTheWidth)
{
    FourthOrder f;
    f.a1 = 1.0; // F(t) = t on the unit square
    // Both corners have x = 0. The width is raised to 1e-5 instead of staying zero, so the linear
    // coefficient becomes 1 / 1e-5 = 1e5 and stays finite.
    f.MoveToRect(V2(0, 0), V2(0, 1));
    EXPECT_DOUBLE_EQ(f.a1, 1e5);
    EXPECT_DOUBLE_EQ(f.shift, -0.0);
    FourthOrder g;
    g.a4 = 1.0;
    // Maps the unit square to x from 2 to 4 and y from 1 to 5. Halfway, at 3, that is 1 + 4 * 0.5⁴
    // = 1.25.
    g.MoveToRect(V2(2, 1), V2(4, 5));
    EXPECT_NEAR(g.Get(4.0), 5.0, 1e-14); // 1 + 4 * ((4 - 2) / 2)^4
    EXPECT_NEAR(g.Get(3.0), 1.25, 1e-14);
}

TEST(NInterpolationCurves, TwoPartCurvesTakeTheSecondHalfAtTheSplit)
{
    DoubleFourthOrder d;
    // Two different constants show which half answered. The split position itself belongs to the
    // second half.
    d.first.a0 = 1.0;
    d.second.a0 = 2.0;
    d.split = 0.5;
    double xs[3] = {0.49999, 0.5, 0.7}, out[3];
    NInterpolation_DoubleFourthOrder_GetByIndices_Double(d, out, xs, 3);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_EQ(out[2], 2.0);
}

// Every kernel against the curve's own Get at the positions it was meant to use.
struct KernelCase
{
    // Also names the test, through the generator at the instantiation.
    const char* name;
    std::function<double(double)> get;
    // The two run functions may be empty, as they are for the two-part curves; calling an empty
    // std::function throws, so the test checks them first.
    std::function<void(double*, double, double, int)> incD;
    std::function<void(float*, double, double, int)> incF;
    std::function<void(double*, double const*, int)> idxD;
    std::function<void(float*, float const*, int)> idxF;
    // Applies to the float kernels only; double results share a fixed 1e-12.
    double floatTolerance;
};

class NInterpolationKernels : public ::testing::TestWithParam<KernelCase> {};

TEST_P(NInterpolationKernels, AgreeWithGetPointByPoint)
{
    KernelCase const& k = GetParam();
    constexpr int n = 37;
    // Positions run from 0.1 to about 0.878. None is close to 0.5: the neighbours are about 0.489
    // and 0.511, so the two-part curves use both halves without a sample that rounding could push
    // across the split.
    const double x0 = 0.1, dx = 0.8 / n;
    std::vector<double> positions(n);
    double x = x0;
    for (int i = 0; i < n; ++i, x += dx)
        positions[size_t(i)] = x;

    // The extra element keeps -99 and exposes a write past the count.
    std::vector<double> d(n + 1, -99.0);
    if (k.incD)
    {
        k.incD(d.data(), x0, dx, n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(d[size_t(i)], k.get(positions[size_t(i)]), 1e-12) << i;
        EXPECT_EQ(d[n], -99.0);
    }
    std::vector<float> f(n + 1, -99.0f);
    if (k.incF)
    {
        k.incF(f.data(), x0, dx, n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(f[size_t(i)], k.get(positions[size_t(i)]), k.floatTolerance) << i;
        EXPECT_EQ(f[n], -99.0f);
    }
    // By positions, shuffled, in place.
    std::vector<double> shuffled(positions.rbegin(), positions.rend());
    // The positions arrive in falling order, so a kernel that assumes rising ones fails. Source
    // and destination are one buffer, which is why the check reads positions from the separate
    // copy.
    std::vector<double> inPlace = shuffled;
    k.idxD(inPlace.data(), inPlace.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(inPlace[size_t(i)], k.get(shuffled[size_t(i)]), 1e-12) << i; // lane power: last bits
    std::vector<float> fp(shuffled.begin(), shuffled.end());
    std::vector<float> fo(n);
    k.idxF(fo.data(), fp.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(fo[size_t(i)], k.get(double(fp[size_t(i)])), k.floatTolerance) << i;

    // n below 1 writes nothing.
    std::vector<double> untouched(4, 7.0);
    if (k.incD)
        k.incD(untouched.data(), x0, dx, 0);
    // Non-positive counts must leave the buffer alone in the indexed form too.
    k.idxD(untouched.data(), positions.data(), -3);
    EXPECT_EQ(untouched, std::vector<double>(4, 7.0));
}

namespace
{
Quadratic MakeQuadratic() { return Quadratic{-2.0, 3.0, 0.25}; }
Cubic MakeCubic()
{
    Cubic c;
    c.InitializeByDerivatives(V2(0, 0), 1.0, V2(1, 0.5), -2.0);
    return c;
}
FourthOrder MakeFourth() { return NEnvelopeComputer::ItemFourthOrder::Make(V2(0, 0), V2(1, 1), -0.7, false); }
// The exponent is exp(1.2), about 3.32, not a whole number, so a real power function is needed.
// The shift and y0 keep their defaults.
Exponential MakeExp()
{
    Exponential e;
    e.k = 1.0;
    e.H = 1.0;
    e.e = std::exp(3 * 0.4);
    e.inverseE = 1.0 / e.e;
    return e;
}
BezierQuadratic MakeBezier()
{
    BezierQuadratic b;
    b.Initialize(V2(0, 0), V2(0.2, 0.9), V2(1, 0.3));
    return b;
}
// The halves meet at (0.5, 0.5) with the same shape parameter and opposite values of the last
// flag.
DoubleFourthOrder MakeDoubleFourth()
{
    DoubleFourthOrder d;
    d.first = NEnvelopeComputer::ItemFourthOrder::Make(V2(0, 0), V2(0.5, 0.5), 0.6, false);
    d.second = NEnvelopeComputer::ItemFourthOrder::Make(V2(0.5, 0.5), V2(1, 1), 0.6, true);
    d.split = 0.5;
    return d;
}
DoubleExponential MakeDoubleExp()
{
    DoubleExponential d;
    d.first = MakeExp();
    d.second = MakeExp();
    // Moves the second half so that its own start lies on the split; it restarts there instead of
    // continuing the first half.
    d.second.shift = -0.5;
    d.split = 0.5;
    return d;
}

// These live at namespace scope so that the lambdas below can use them without a capture and for
// as long as the tests run.
const Quadratic kQ = MakeQuadratic();
const Cubic kC = MakeCubic();
const FourthOrder kF = MakeFourth();
const Exponential kE = MakeExp();
const BezierQuadratic kB = MakeBezier();
const DoubleFourthOrder kDF = MakeDoubleFourth();
const DoubleExponential kDE = MakeDoubleExp();
} // namespace

// Each row must use the same constant in its reference and its kernels, or it would compare two
// different curves. The two-part curves pass nullptr for the run kernels. Float tolerances vary by
// curve; the plain exponential has the widest, 1e-5.
INSTANTIATE_TEST_SUITE_P(
    Curves, NInterpolationKernels,
    ::testing::Values(
        KernelCase{"Quadratic", [](double x) { return kQ.Get(x); },
                   [](double* o, double a, double b, int n) { NInterpolation_Quadratic_GetIncreasing_Double(kQ, o, a, b, n); },
                   [](float* o, double a, double b, int n) { NInterpolation_Quadratic_GetIncreasing_Float(kQ, o, a, b, n); },
                   [](double* o, double const* x, int n) { NInterpolation_Quadratic_GetByIndices_Double(kQ, o, x, n); },
                   [](float* o, float const* x, int n) { NInterpolation_Quadratic_GetByIndices_Float(kQ, o, x, n); }, 2e-6},
        KernelCase{"Cubic", [](double x) { return kC.Get(x); },
                   [](double* o, double a, double b, int n) { NInterpolation_Cubic_GetIncreasing_Double(kC, o, a, b, n); },
                   [](float* o, double a, double b, int n) { NInterpolation_Cubic_GetIncreasing_Float(kC, o, a, b, n); },
                   [](double* o, double const* x, int n) { NInterpolation_Cubic_GetByIndices_Double(kC, o, x, n); },
                   [](float* o, float const* x, int n) { NInterpolation_Cubic_GetByIndices_Float(kC, o, x, n); }, 1e-6},
        KernelCase{"FourthOrder", [](double x) { return kF.Get(x); },
                   [](double* o, double a, double b, int n) { NInterpolation_FourthOrder_GetIncreasing_Double(kF, o, a, b, n); },
                   [](float* o, double a, double b, int n) { NInterpolation_FourthOrder_GetIncreasing_Float(kF, o, a, b, n); },
                   [](double* o, double const* x, int n) { NInterpolation_FourthOrder_GetByIndices_Double(kF, o, x, n); },
                   [](float* o, float const* x, int n) { NInterpolation_FourthOrder_GetByIndices_Float(kF, o, x, n); }, 1e-6},
        KernelCase{"Exponential", [](double x) { return kE.Get(x); },
                   [](double* o, double a, double b, int n) { NInterpolation_Exponential_GetIncreasing_Double(kE, o, a, b, n); },
                   [](float* o, double a, double b, int n) { NInterpolation_Exponential_GetIncreasing_Float(kE, o, a, b, n); },
                   [](double* o, double const* x, int n) { NInterpolation_Exponential_GetByIndices_Double(kE, o, x, n); },
                   [](float* o, float const* x, int n) { NInterpolation_Exponential_GetByIndices_Float(kE, o, x, n); }, 1e-5},
        KernelCase{"Bezier", [](double x) { return kB.Get(x); },
                   [](double* o, double a, double b, int n) { NInterpolation_BezierQuadratic_GetIncreasing_Double(kB, o, a, b, n); },
                   [](float* o, double a, double b, int n) { NInterpolation_BezierQuadratic_GetIncreasing_Float(kB, o, a, b, n); },
                   [](double* o, double const* x, int n) { NInterpolation_BezierQuadratic_GetByIndices_Double(kB, o, x, n); },
                   [](float* o, float const* x, int n) { NInterpolation_BezierQuadratic_GetByIndices_Float(kB, o, x, n); }, 1e-6},
        KernelCase{"DoubleFourthOrder", [](double x) { return kDF.Get(x); }, nullptr, nullptr,
                   [](double* o, double const* x, int n) { NInterpolation_DoubleFourthOrder_GetByIndices_Double(kDF, o, x, n); },
                   [](float* o, float const* x, int n) { NInterpolation_DoubleFourthOrder_GetByIndices_Float(kDF, o, x, n); }, 1e-6},
        KernelCase{"DoubleExponential", [](double x) { return kDE.Get(x); }, nullptr, nullptr,
                   [](double* o, double const* x, int n) { NInterpolation_DoubleExponential_GetByIndices_Double(kDE, o, x, n); },
                   [](float* o, float const* x, int n) { NInterpolation_DoubleExponential_GetByIndices_Float(kDE, o, x, n); }, 1e-6}),
    [](auto const& test) { return std::string(test.param.name); });

TEST(NInterpolationCurves, ExponentialRunWithATinyStepHoldsTheStartValue)
{
    float out[9];
    // The whole run moves by only 8e-11, while floats near 0.3 are about 3e-8 apart. Nine elements
    // leave one over after groups of four or eight, so the leftover path must give exactly the
    // same value as the groups.
    NInterpolation_Exponential_GetIncreasing_Float(kE, out, 0.3, 1e-11, 9);
    for (float v : out)
        EXPECT_EQ(v, out[0]);
    EXPECT_NEAR(out[0], kE.Get(0.3), 1e-6);
}
