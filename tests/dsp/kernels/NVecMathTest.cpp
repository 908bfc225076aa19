/*
 * Measures vector log, exp, tanh, atan and sin, plus a double pow, against libm. The sweeps walk
 * the float line by bit pattern, limit the error in units in the last place and require the 4- and
 * 8-lane forms to agree. A table of single inputs then fixes the results at zeros, infinities, NaN
 * and cut-offs, and checks that neighbouring lanes are undisturbed. Sine past the first octant and
 * pow have their own loops with absolute and relative bounds.
 */
#include "dsp/kernels/NVecMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Distance in units in the last place: floats mapped onto a monotonic integer line, so the
// count is right across binades, across zero and into subnormals.
int64_t Ordered(float x)
{
    int32_t i;
    std::memcpy(&i, &x, sizeof i);
    // Float bits hold sign and magnitude, so negative values would sort backwards; negating the
    // magnitude corrects that. Both zeros map to 0, and the smallest subnormals on either side of
    // zero are 2 apart.
    return i < 0 ? -static_cast<int64_t>(i & 0x7fffffff) : i;
}
int64_t UlpDistance(float a, float b) { return std::llabs(Ordered(a) - Ordered(b)); }

// Runs f with x in one lane and 0.5 in the rest and returns that lane's result; lane must be 0 to
// 7.
float Lane8(std::function<NVec8F(NVec8F)> const& f, float x, int lane = 3)
{
    float in[8];
    for (float& v : in)
        v = 0.5f;
    in[lane] = x;
    float out[8];
    f(NVec8F::Load(in)).Store(out);
    return out[lane];
}

struct SweepCase
{
    const char* name;
    std::function<NVec8F(NVec8F)> wide;
    std::function<NVec4F(NVec4F)> narrow;
    std::function<double(double)> reference;
    float lo, hi;
    // Largest allowed distance from the rounded libm value, applied to the worst point of the
    // whole range.
    int64_t maxUlp;
};

// Every float between lo and hi with a fixed stride in the integer order (about a million
// points), eight at a time through the 8-lane form and four at a time through the 4-lane form,
// against libm in double rounded to float.
void PrintTo(SweepCase const& c, std::ostream* out)
{
    *out << c.name;
}

class NVecMathSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(NVecMathSweep, WithinUlpsOfLibm)
{
    const auto& c = GetParam();
    const int64_t first = Ordered(c.lo), last = Ordered(c.hi);
    // For 0.5 to 2 the line spans 2^24 floats, so the stride is 16. The floor of 1 keeps the loop
    // moving when a range holds fewer than 2^20 floats.
    const int64_t stride = std::max<int64_t>(1, (last - first) / (1 << 20));
    std::vector<float> xs;
    for (int64_t k = first; k <= last; k += stride)
    {
        // Reverses Ordered: k = -1 becomes 0x80000001. k = 0 gives +0, so -0 is not swept and is
        // left to the table of special values.
        int32_t bits = k < 0 ? static_cast<int32_t>((-k) | 0x80000000) : static_cast<int32_t>(k);
        float x;
        std::memcpy(&x, &bits, sizeof x);
        xs.push_back(x);
    }
    // The loop below loads eight floats at a time, so the list is filled up with hi to keep the
    // last load inside it.
    while (xs.size() % 8)
        xs.push_back(c.hi);
    int64_t worst = 0;
    float worstX = 0;
    for (size_t i = 0; i < xs.size(); i += 8)
    {
        float out8[8], out4[4];
        c.wide(NVec8F::Load(&xs[i])).Store(out8);
        c.narrow(NVec4F::Load(&xs[i])).Store(out4);
        for (int j = 0; j < 8; ++j)
        {
            const float want = static_cast<float>(c.reference(xs[i + j]));
            const int64_t d = UlpDistance(out8[j], want);
            if (d > worst)
            {
                worst = d;
                worstX = xs[i + j];
            }
            // The narrow form is loaded with the first four of each group, so it sees half the
            // points, but there it must equal the wide form exactly, not just stay within maxUlp.
            if (j < 4)
            {
                ASSERT_EQ(out4[j], out8[j]) << "4- and 8-lane forms differ at " << xs[i + j];
            }
        }
    }
    RecordProperty("worst_ulp", std::to_string(worst));
    EXPECT_LE(worst, c.maxUlp) << c.name << " worst at x = " << worstX;
}

// The limits avoid the cut-offs fixed further down: log starts at the smallest normal float
// because a subnormal gives -inf, and exp stops at 87 because 87.3 already gives inf. Sine stays
// below pi/4, where a bound in units in the last place can hold. Narrower ranges repeat a function
// with denser points.
INSTANTIATE_TEST_SUITE_P(
    Functions, NVecMathSweep,
    ::testing::Values(
        SweepCase{"LogPositive", [](NVec8F x) { return log(x); }, [](NVec4F x) { return log(x); },
                  [](double x) { return std::log(x); }, 1.1754944e-38f, 3.4e38f, 2},
        SweepCase{"LogNearOne", [](NVec8F x) { return log(x); }, [](NVec4F x) { return log(x); },
                  [](double x) { return std::log(x); }, 0.5f, 2.0f, 2},
        SweepCase{"ExpModerate", [](NVec8F x) { return exp(x); }, [](NVec4F x) { return exp(x); },
                  [](double x) { return std::exp(x); }, -40.0f, 40.0f, 2},
        // Reduction by ln 2 held in one float constant: its 1.9e-9 error times n costs up to
        // 4 ulp where n nears 126.
        SweepCase{"ExpFullRange", [](NVec8F x) { return exp(x); }, [](NVec4F x) { return exp(x); },
                  [](double x) { return std::exp(x); }, -87.0f, 87.0f, 4},
        SweepCase{"ExpSmall", [](NVec8F x) { return exp(x); }, [](NVec4F x) { return exp(x); },
                  [](double x) { return std::exp(x); }, -1.0f, 1.0f, 2},
        SweepCase{"Tanh", [](NVec8F x) { return tanh(x); }, [](NVec4F x) { return tanh(x); },
                  [](double x) { return std::tanh(x); }, -50.0f, 50.0f, 2},
        SweepCase{"TanhNearZero", [](NVec8F x) { return tanh(x); }, [](NVec4F x) { return tanh(x); },
                  [](double x) { return std::tanh(x); }, -1.0f, 1.0f, 2},
        SweepCase{"Atan", [](NVec8F x) { return atan(x); }, [](NVec4F x) { return atan(x); },
                  [](double x) { return std::atan(x); }, -3.4e38f, 3.4e38f, 3},
        SweepCase{"AtanUnit", [](NVec8F x) { return atan(x); }, [](NVec4F x) { return atan(x); },
                  [](double x) { return std::atan(x); }, -3.0f, 3.0f, 3},
        SweepCase{"SinFirstOctant", [](NVec8F x) { return sin(x); }, [](NVec4F x) { return sin(x); },
                  [](double x) { return std::sin(x); }, -0.785f, 0.785f, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// Beyond the first octant the one-constant reduction by pi/4 costs j * 2.2e-8 in absolute terms.
TEST(NVecMath, SinAbsoluteErrorGrowsOnlyWithQuarterTurns)
{
    double worst = 0;
    for (int k = -200000; k <= 200000; ++k)
    {
        // Computing x from k avoids the error that adding 5e-4 over and over would build up.
        const float x = k * 5e-4f;  // [-100, 100]
        const float got = Lane8([](NVec8F v) { return sin(v); }, x);
        const double err = std::fabs(got - std::sin(static_cast<double>(x)));
        // The bound is absolute because sine passes through zero near multiples of pi, where a
        // tiny error is huge in relative terms. An error of 2.2e-8 per pi/4 is about 2.8e-8 per
        // unit of x, hence the slope of 3e-8; at x = 100 the bound is 3.15e-6.
        const double bound = 1.5e-7 + 3e-8 * std::fabs(x);
        worst = std::max(worst, err / bound);
        ASSERT_LE(err, bound) << "x = " << x;
    }
    RecordProperty("worst_fraction_of_bound", std::to_string(worst));
}

struct SpecialCase
{
    const char* name;
    std::function<NVec8F(NVec8F)> f;
    float x;
    float want;  // NaN means the result must be NaN
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(SpecialCase const& c, std::ostream* out)
{
    *out << c.name;
}

class NVecMathSpecial : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(NVecMathSpecial, ExactValue)
{
    const auto& c = GetParam();
    // A special lane must not disturb its neighbours, which hold 0.5.
    float in[8] = {0.5f, 0.5f, 0.5f, c.x, 0.5f, 0.5f, 0.5f, 0.5f}, out[8];
    c.f(NVec8F::Load(in)).Store(out);
    if (std::isnan(c.want))
        EXPECT_TRUE(std::isnan(out[3])) << out[3];
    else
    {
        EXPECT_EQ(out[3], c.want);
        // Equality treats +0 and -0 as the same, so the sign is checked separately for cases such
        // as TanhMinusZero.
        EXPECT_EQ(std::signbit(out[3]), std::signbit(c.want));
    }
    // Taken from a vector holding 0.5 in every lane, so the check compares the function with
    // itself and needs no accuracy bound.
    const float neighbour = c.f(NVec8F(0.5f))[0];
    for (int j : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_EQ(out[j], neighbour);
}

// The function names are overloaded for 4 and 8 lanes; these wrappers pick the 8-lane form so the
// table can store it.
auto Log = [](NVec8F x) { return log(x); };
auto Exp = [](NVec8F x) { return exp(x); };
auto Tanh = [](NVec8F x) { return tanh(x); };
auto Atan = [](NVec8F x) { return atan(x); };
auto Sin = [](NVec8F x) { return sin(x); };

// Some entries fix behaviour that differs from libm: log of the subnormal 1e-40 is -inf, exp(87.3)
// is inf although the true value still fits a float, and sin(3e9) is 0. Changing a cut-off in the
// functions means changing these rows.
INSTANTIATE_TEST_SUITE_P(
    Values, NVecMathSpecial,
    ::testing::Values(SpecialCase{"LogOne", Log, 1.0f, 0.0f}, SpecialCase{"LogEight", Log, 8.0f, 3 * 0.6931472f},
                      SpecialCase{"LogZero", Log, 0.0f, -kInf}, SpecialCase{"LogMinusZero", Log, -0.0f, -kInf},
                      SpecialCase{"LogSubnormal", Log, 1e-40f, -kInf}, SpecialCase{"LogMinusOne", Log, -1.0f, kNaN},
                      SpecialCase{"LogInf", Log, kInf, kInf}, SpecialCase{"LogMinusInf", Log, -kInf, kNaN},
                      SpecialCase{"LogNaN", Log, kNaN, kNaN}, SpecialCase{"ExpZero", Exp, 0.0f, 1.0f},
                      SpecialCase{"ExpMinusInf", Exp, -kInf, 0.0f}, SpecialCase{"ExpHundred", Exp, 100.0f, kInf},
                      SpecialCase{"ExpGuard", Exp, 87.3f, kInf}, SpecialCase{"ExpMinusGuard", Exp, -87.3f, 0.0f},
                      SpecialCase{"ExpInf", Exp, kInf, kInf}, SpecialCase{"ExpNaN", Exp, kNaN, kNaN},
                      SpecialCase{"TanhZero", Tanh, 0.0f, 0.0f}, SpecialCase{"TanhMinusZero", Tanh, -0.0f, -0.0f},
                      SpecialCase{"TanhBig", Tanh, 44.5f, 1.0f}, SpecialCase{"TanhMinusBig", Tanh, -44.5f, -1.0f},
                      SpecialCase{"TanhInf", Tanh, kInf, 1.0f}, SpecialCase{"TanhNaN", Tanh, kNaN, kNaN},
                      SpecialCase{"AtanZero", Atan, 0.0f, 0.0f}, SpecialCase{"AtanInf", Atan, kInf, 1.5707964f},
                      SpecialCase{"AtanMinusInf", Atan, -kInf, -1.5707964f}, SpecialCase{"AtanNaN", Atan, kNaN, kNaN},
                      SpecialCase{"SinZero", Sin, 0.0f, 0.0f}, SpecialCase{"SinMinusZero", Sin, -0.0f, -0.0f},
                      SpecialCase{"SinHugeTakesS0", Sin, 3e9f, 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(NVecMath, TanhSegmentBoundary)
{
    // Two adjacent floats on either side of 0.625, which a sweep with a stride in the thousands
    // can step over.
    const float at = 0.625f, above = std::nextafter(0.625f, 1.0f);
    EXPECT_LE(UlpDistance(Lane8(Tanh, at), static_cast<float>(std::tanh(double(at)))), 1);
    EXPECT_LE(UlpDistance(Lane8(Tanh, above), static_cast<float>(std::tanh(double(above)))), 1);
    EXPECT_NEAR(Lane8(Tanh, at), 0.5545997f, 1e-7f);
}

// Double power against libm's pow over a grid of bases and exponents.
TEST(NVecMath, PowDoubleAgreesWithLibm)
{
    double worst = 0;
    for (double x = 1e-6; x < 1e6; x *= 1.37)
        for (double y = -40; y <= 40; y += 0.731)
        {
            // Four different bases share one call, so a mix-up between lanes would show as a wrong
            // value.
            const NVec4D r = pow(NVec4D(x, 2.0 * x, x + 0.5, 0.25 * x), NVec4D(y));
            const double xs[4] = {x, 2.0 * x, x + 0.5, 0.25 * x};
            for (int j = 0; j < 4; ++j)
            {
                const double want = std::pow(xs[j], y);
                // Keeps results near the limits of double out of the relative check, including a
                // division by zero. On this grid |y * ln x| peaks near 40 * 15.2 = 608, so the
                // skip matters once the grid is widened.
                if (want == 0.0 || std::isinf(want) || std::fabs(y * std::log(xs[j])) >= 708.0)
                    continue;
                const double rel = std::fabs(r[j] - want) / want;
                worst = std::max(worst, rel);
                ASSERT_LT(rel, 2e-13) << xs[j] << "^" << y;
            }
        }
    RecordProperty("worst_relative", std::to_string(worst));
}

TEST(NVecMath, PowDoubleSpecialLanes)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 0^0 and a negative base are expected to give NaN, unlike libm, which returns 1 for 0^0 and 4
    // for (-2)^2.
    NVec4D r = pow(NVec4D(0.0, 0.0, -2.0, 7.5), NVec4D(3.0, 0.0, 2.0, 0.0));
    EXPECT_EQ(r[0], 0.0);
    EXPECT_TRUE(std::isnan(r[1]));
    EXPECT_TRUE(std::isnan(r[2]));
    EXPECT_EQ(r[3], 1.0);
    // 10^400 and 10^-400 lie outside the range of double and must end at inf and 0, while lane 0
    // keeps the exact 1.
    r = pow(NVec4D(1.0, 10.0, 10.0, inf), NVec4D(123.25, 400.0, -400.0, 1.0));
    EXPECT_EQ(r[0], 1.0);
    EXPECT_EQ(r[1], inf);
    EXPECT_EQ(r[2], 0.0);
    EXPECT_EQ(r[3], inf);
    // Ordinary values go through logarithm and exponential rounding, so they get small tolerances
    // where the special lanes above are exact.
    r = pow(NVec4D(2.0, 4.0, 0.5, 9.0), NVec4D(10.0, 0.5, -2.0, 0.5));
    EXPECT_NEAR(r[0], 1024.0, 1e-10);
    EXPECT_NEAR(r[1], 2.0, 1e-14);
    EXPECT_NEAR(r[2], 4.0, 1e-14);
    EXPECT_NEAR(r[3], 3.0, 1e-14);
}

} // namespace
