/*
 * Checks the 30 oscillator transform kinds against independent formulas that read the same test
 * table in double precision. kFormulas is indexed by kind; each entry gets a Reader, which stands
 * for linear or cubic table access, plus a position and an amount. The tests run
 * ProcessSamplesByIndices over whole arrays and compare element by element, then cover neutral
 * amounts, chunk borders, out-of-range input and the processors in scalar and vector form.
 * ProcessSamples, which forms positions and amounts itself, is held against the by-index form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "dsp/generators/NOscTransform.h"
#include "dsp/generators/NOscTransformProcessors.h"
#include "dsp/generators/NOscillatorTransformation.h"
#include "tests/dsp/generators/NOscTestTable.h"

namespace
{
// The transform formulas, written from their definitions: R reads the table (linear or cubic)
// at a position; x is the input position, a the amount. Positions are formed in single
// precision as the definitions say, reads in double.
using Reader = std::function<double(double)>;
using Formula = std::function<double(Reader const&, float x, float a)>;

float Clampf(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }
// Rises from 0 to 1 over the first quarter, stays at 1, and falls back to 0 over the last. x =
// 0.125 gives 0.5 - 0.5·cos(pi/2) = 0.5, and both slopes reach 1 where they meet the flat part.
double W1(float x)
{
    if (x < 0.25f)
        return 0.5 - 0.5 * std::cos(4 * M_PI * x);
    if (x > 0.75f)
        return 0.5 - 0.5 * std::cos(4 * M_PI * x - 2 * M_PI);
    return 1.0;
}
// One raised cosine across the whole cycle: 0 at both ends and 1 only at x = 0.5.
double W2(float x) { return 0.5 - 0.5 * std::cos(2 * M_PI * x); }
// Moves the middle of the table to x = w: 0..w reads the first half and w..1 the second. For a in
// 0..1, w stays within 0.01..0.99, so neither w nor the other divisor, which is 1 - w, gets to
// zero. At a = 0.5, w is 0.5 and the position is unchanged.
float Pwm(float x, float a)
{
    const float w = 0.98f * a + 0.01f;
    return x <= w ? 0.5f * x / w : 0.5f + 0.5f * (x - w) / (0.99f - 0.98f * a);
}
// Exponent 1 at a = 0.5, growing to 2^3 = 8 at both a = 0 and a = 1; the callers choose the
// direction by comparing a with 0.5.
double SmoothK(float a) { return std::pow(2.0, 3.0 * std::fabs(2.0 * a - 1.0)); }

// The place in this array is the kind number, so entries must not be reordered or left out.
const Formula kFormulas[30] = {
    [](Reader const& R, float x, float) { return R(x); },
    [](Reader const& R, float x, float a) { return R(Pwm(x, a)); },
    [](Reader const& R, float x, float a) {
        // From a = 0.5 up the position lags as x^k; below, the same curve is turned round to 1 -
        // (1 - x)^k and runs ahead. At x = 0.3 that is 0.3^8 for a = 1 and 1 - 0.7^8, about 0.942,
        // for a = 0.
        const double k = SmoothK(a);
        return R(a >= 0.5f ? std::pow(x, k) : std::max(0.0, 1.0 - std::pow(1.0 - x, k)));
    },
    [](Reader const& R, float x, float a) {
        // The whole table is squeezed into 0..w and the rest of the cycle holds the value at
        // position 0. At a = 1, w is 1 and nothing changes.
        const float w = 0.99f * a + 0.01f;
        return R(x <= w ? x / w : 0.0f);
    },
    [](Reader const& R, float x, float a) { return R(x * (1.0 + 15.0 * a)); },
    [](Reader const& R, float x, float a) { return R(x * (1.0 + 15.0 * a)) * W1(x); },
    [](Reader const& R, float x, float a) { return R(x * (1.0 + 15.0 * a)) * W2(x); },
    [](Reader const& R, float x, float a) { return R(x) * std::sin(2 * M_PI * x * (1.0 + 15.0 * a)); },
    [](Reader const& R, float x, float a) { return R(x + 15.0 * a * x * x); },
    [](Reader const& R, float x, float a) { return R(x + 15.0 * a * x * x) * W1(x); },
    [](Reader const& R, float x, float a) { return R(x + 15.0 * a * x * x) * W2(x); },
    [](Reader const& R, float x, float a) {
        // The exponent runs from e^-4 to e^4 and is 1 at a = 0.5. The upper half is the lower one
        // turned about the middle, so both meet at position 0.5.
        const double e = std::exp(8.0 * a - 4.0);
        return R(x > 0.5f ? std::min(1.0, 1.0 - 0.5 * std::pow(2.0 - 2.0 * x, e)) : 0.5 * std::pow(2.0 * x, e));
    },
    [](Reader const& R, float x, float a) { return R(double(x) + a); },
    [](Reader const& R, float x, float a) {
        // Reads the table twice per cycle: 0..w covers it once, then the second branch starts
        // again at 1 + (w - 1) / (1 - w) = 0 and ends at 1.
        const float w = 0.98f * a + 0.01f;
        return R(x < w ? x / w : 1.0f + (x - 1.0f) / (0.99f - 0.98f * a));
    },
    [](Reader const& R, float x, float a) { return R(Pwm(std::fabs(2.0f * x - 1.0f), a)); },
    [](Reader const& R, float x, float a) {
        // m folds the cycle: 1 at x = 0, 0 in the middle, 1 again at the end. The table is
        // therefore read backwards, then forwards, with the curve of kind 2 applied to m.
        const double m = std::fabs(2.0 * x - 1.0), k = SmoothK(a);
        return R(a >= 0.5f ? std::min(1.0, std::pow(m, k)) : std::max(0.0, 1.0 - std::pow(1.0 - m, k)));
    },
    [](Reader const& R, float x, float a) { return R(x < a ? x : std::max(0.0f, 1.0f - x)); },
    [](Reader const& R, float x, float a) {
        // Fades from the forward to the reversed reading; a = 0.5 gives the mean of the two.
        const double f = R(x), r = R(std::max(0.0f, 1.0f - x));
        return f + (r - f) * a;
    },
    [](Reader const& R, float x, float a) { return x > a ? -R(x) : R(x); },
    [](Reader const& R, float x, float a) {
        // Flips the values from 2a - 1 up to 1 within that same band and leaves lower ones alone.
        // At a = 0.5 the band is 0..1, so 0.2 becomes 0.8 and -0.2 stays.
        const double y = R(x);
        return y >= 2.0 * a - 1.0 ? 2.0 * a - y : y;
    },
    [](Reader const& R, float x, float a) { return std::max(R(x), 2.0 * a - 1.0); },
    [](Reader const& R, float x, float a) { return std::fabs(R(x)) < a ? 0.0 : R(x); },
    [](Reader const& R, float x, float a) {
        // The exponent is 1/20 at a = 0, 1 at 0.5 and 20 at 1. The sign is handled apart because
        // pow of a negative base with a fractional exponent is NaN.
        const double y = R(x), e = std::pow(20.0, 2.0 * a - 1.0);
        return y >= 0 ? std::pow(y, e) : -std::pow(-y, e);
    },
    [](Reader const& R, float x, float a) {
        // Holds the position in s steps per cycle, from 2 at a = 0 to 102 at a = 1. With s = 2
        // only positions 0 and 0.5 are read.
        const float s = 100.0f * a * a + 2.0f;
        return R(std::floor(s * x) / s);
    },
    [](Reader const& R, float x, float a) { return R(x) * R(double(x) + a); },
    [](Reader const& R, float x, float a) {
        // Fades from the plain wave to its product with the reversed wave.
        const double f = R(x), r = R(std::max(0.0f, 1.0f - x));
        return f + (f * r - f) * a;
    },
    [](Reader const& R, float x, float a) {
        // The value read becomes the next position: -1..1 maps to 0..1, and the clamp keeps it
        // there if y goes beyond.
        const double y = R(x), y1 = R(Clampf(0.5f * float(y) + 0.5f, 0, 1));
        return y + (y1 - y) * a;
    },
    [](Reader const& R, float x, float a) {
        const double y = R(x), y1 = R(Clampf(0.5f * float(y) + 0.5f, 0, 1));
        const double y2 = R(Clampf(0.5f * float(y1) + 0.5f, 0, 1));
        return y + (y2 - y) * a;
    },
    [](Reader const& R, float x, float a) {
        // At a = 0 the factor is 0.5 and -1..1 covers the table once; at a = 1 it is 8.5 and
        // covers it 17 times. Amount 0 is therefore not neutral here, unlike in kinds 26 and 27.
        const double c = 8.0 * a * a + 0.5;
        return R(c * (1.0 + std::clamp(R(x), -1.0, 1.0)));
    },
    [](Reader const& R, float x, float a) {
        // Two such passes with a smaller factor: at most 2.5, which is 5 cycles per pass.
        const double c = 2.0 * a * a + 0.5;
        const double y1 = R(c * (1.0 + std::clamp(R(x), -1.0, 1.0)));
        return R(c * (1.0 + std::clamp(y1, -1.0, 1.0)));
    },
};

// Several positions sit right beside 0.25, 0.5, 0.75 and 1, where the windows and split curves
// change branch.
const float kPositions[] = {0.0f, 0.013f, 0.1f, 0.2499f, 0.37f, 0.4999f, 0.61f, 0.7501f, 0.88f, 0.9991f};
const float kAmounts[] = {0.0f, 0.2f, 0.5f, 0.73f, 1.0f};

// t.t points one float past the start of storage, so index -1 reaches the leading guard point. The
// table has to outlive the returned object.
NOscillatorInterpolator Interp(NOscTestTable& t)
{
    NOscillatorInterpolator in;
    in.table = t.t;
    return in;
}
} // namespace

TEST(NOscTransform, EveryKindMatchesItsFormula)
{
    NOscTestTable table(NOscTestShape);
    auto in = Interp(table);
    std::vector<float> positions, amounts;
    for (float a : kAmounts)
        for (float x : kPositions)
        {
            positions.push_back(x);
            amounts.push_back(a);
        }
    const int n = static_cast<int>(positions.size());
    for (int cubic = 0; cubic < 2; ++cubic)
    {
        Reader R = [&](double p) { return cubic ? table.Cubic(p) : table.Linear(p); };
        for (int kind = 0; kind < 30; ++kind)
        {
            // Per-sample amounts (shift 0) and one amount per call (shift 30).
            std::vector<float> out(n);
            NOscillatorTransformation::ProcessSamplesByIndices(in, kind, out.data(), positions.data(), amounts.data(), 0,
                                                               n, char(cubic));
            for (int k = 0; k < n; ++k)
                EXPECT_NEAR(out[k], kFormulas[kind](R, positions[k], amounts[k]), 3e-4)
                    << "kind " << kind << " cubic " << cubic << " x " << positions[k] << " a " << amounts[k];
            for (float a : kAmounts)
            {
                // With shift 30 every index of these short runs maps to amount 0, so the address
                // of a single float is enough.
                const int m = static_cast<int>(std::size(kPositions));
                std::vector<float> shared(m);
                NOscillatorTransformation::ProcessSamplesByIndices(in, kind, shared.data(), kPositions, &a, 30, m,
                                                                   char(cubic));
                for (int k = 0; k < m; ++k)
                    EXPECT_NEAR(shared[k], kFormulas[kind](R, kPositions[k], a), 3e-4)
                        << "shared kind " << kind << " x " << kPositions[k] << " a " << a;
            }
        }
    }
}

TEST(NOscTransform, KnownAnswersOfTheKinds)
{
    NOscTestTable table(NOscTestShape);
    auto in = Interp(table);
    const int n = 64;
    std::vector<float> x(n), plain(n), out(n);
    // Each x falls at 128·i + 47.36 table points, so the readings really interpolate.
    for (int i = 0; i < n; ++i)
        x[i] = (i + 0.37f) / n;
    // Kind 0 takes no amount, which is why nullptr can be passed.
    NOscillatorTransformation::ProcessSamplesByIndices(in, 0, plain.data(), x.data(), nullptr, 0, n, 0);
    // Kinds that leave the wave unchanged at a given amount.
    struct Same
    {
        int kind;
        float a;
    } same[] = {{2, 0.5f}, {11, 0.5f}, {22, 0.5f}, {4, 0.0f}, {8, 0.0f}, {12, 0.0f}, {17, 0.0f}, {21, 0.0f},
                {25, 0.0f}, {26, 0.0f}, {27, 0.0f}, {3, 1.0f}, {16, 1.0f}, {18, 1.0f}};
    // In each pair the formula reduces to R(x). For kind 22, 20^0 = 1 is the exponent; for kind 3,
    // w is 1; for kind 16 each x is below a = 1; for kind 18 no x exceeds a.
    for (auto s : same)
    {
        NOscillatorTransformation::ProcessSamplesByIndices(in, s.kind, out.data(), x.data(), &s.a, 30, n, 0);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(out[i], plain[i], 2e-5) << "kind " << s.kind;
    }
    // Kind 4 at a = 1 repeats the shape 16 times; kind 12 at 0.25 reads a quarter ahead.
    float a1 = 1.0f, aq = 0.25f;
    NOscillatorTransformation::ProcessSamplesByIndices(in, 4, out.data(), x.data(), &a1, 30, n, 0);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(out[i], table.Linear(16.0 * x[i]), 1e-4);
    NOscillatorTransformation::ProcessSamplesByIndices(in, 12, out.data(), x.data(), &aq, 30, n, 0);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(out[i], table.Linear(x[i] + 0.25), 1e-5);
    // Kind 16 at 0 reads backwards; position 0 reads 1, which wraps to point 0.
    float zero = 0.0f, p0 = 0.0f, v;
    NOscillatorTransformation::ProcessSamplesByIndices(in, 16, &v, &p0, &zero, 30, 1, 0);
    // Exact equality holds because the fraction is zero there, so the next point adds nothing.
    EXPECT_EQ(v, table.t[0]);
    // Windows: 5 and 9 are zero at x = 0.
    for (int kind : {5, 9})
    {
        NOscillatorTransformation::ProcessSamplesByIndices(in, kind, &v, &p0, &aq, 30, 1, 0);
        EXPECT_EQ(v, 0.0f);
    }
}

TEST(NOscTransform, KindOutsideTheRangeLeavesTheOutputAlone)
{
    NOscTestTable table(NOscTestShape);
    auto in = Interp(table);
    float p[3] = {0.1f, 0.2f, 0.3f}, a = 0.5f, out[3] = {9, 9, 9};
    // -1 and 30 are the nearest values outside 0..29. The second loop uses valid kinds with a
    // count of 0, which must not write either.
    for (int kind : {-1, 30, 1000})
        NOscillatorTransformation::ProcessSamplesByIndices(in, kind, out, p, &a, 30, 3, 0);
    for (int kind = 0; kind < 30; ++kind)
        NOscillatorTransformation::ProcessSamplesByIndices(in, kind, out, p, &a, 30, 0, 1);
    EXPECT_EQ(out[0], 9.0f);
    EXPECT_EQ(out[2], 9.0f);
}

TEST(NOscTransform, ChunkedKindsIndexAmountsFromTheCallStart)
{
    // 600 elements cross the 256-element chunks of the two-reading kinds.
    NOscTestTable table(NOscTestShape);
    auto in = Interp(table);
    const int n = 600;
    std::vector<float> x(n), a(n), whole(n), one(1);
    for (int i = 0; i < n; ++i)
    {
        x[i] = std::fmod(i * 0.01234f, 1.0f);
        a[i] = std::fmod(i * 0.0777f, 1.0f);
    }
    // A one-element call has its amount at index 0, so an amount index restarted at a chunk border
    // would show up as a difference. Steps of 37 reach all three chunks, 0..255, 256..511 and
    // 512..599.
    for (int kind : {17, 24, 25, 26, 27, 2, 7, 11, 15, 22})
    {
        NOscillatorTransformation::ProcessSamplesByIndices(in, kind, whole.data(), x.data(), a.data(), 0, n, 1);
        for (int i = 0; i < n; i += 37)
        {
            NOscillatorTransformation::ProcessSamplesByIndices(in, kind, one.data(), &x[i], &a[i], 0, 1, 1);
            EXPECT_NEAR(whole[i], one[0], 2e-4) << "kind " << kind << " at " << i;
        }
    }
}

TEST(NOscTransformProcessors, LanesAgreeWithTheScalarForm)
{
    std::vector<float> p(64), a(64), y(64);
    for (int i = 0; i < 64; ++i)
    {
        // 37 and 11 are odd, so i·37 % 64 and i·11 % 64 each run through 0..63 once, in different
        // orders; dividing by 63 spreads them over 0..1 with both ends included.
        p[i] = (i * 37 % 64) / 63.0f;
        a[i] = (i * 11 % 64) / 63.0f;
        // Goes up to about ±1.1, so Power also sees negative bases and magnitudes above 1.
        y[i] = std::sin(i * 0.7f) * 1.1f;
    }
    p[0] = 0.0f;
    p[1] = 1.0f;
    y[2] = 0.0f;
    // The same processor object has to accept float, NVec4F and NVec8F. Lanes may differ from the
    // scalar result within an absolute plus a relative tolerance, since Power can reach about
    // 1.1^20 = 6.7, but the four-lane and eight-lane results must be identical.
    auto check2 = [&](auto proc, std::vector<float> const& first, char const* name) {
        for (int i = 0; i < 64; i += 8)
        {
            NVec8F v8 = proc(NVec8F::Load(&first[i]), NVec8F::Load(&a[i]));
            NVec4F v4 = proc(NVec4F::Load(&first[i]), NVec4F::Load(&a[i]));
            for (int j = 0; j < 8; ++j)
            {
                const float s = proc(first[i + j], a[i + j]);
                EXPECT_NEAR(v8[j], s, 2e-5f + 2e-5f * std::fabs(s)) << name << " " << i + j;
                if (j < 4)
                {
                    EXPECT_EQ(v4[j], v8[j]) << name;
                }
            }
        }
    };
    check2(NOscTransform_PWMSmooth_Processor(), p, "PWMSmooth");
    check2(NOscTransform_MirrorSmooth_Processor(), p, "MirrorSmooth");
    check2(NOscTransform_Bend_Processor(), p, "Bend");
    check2(NOscTransform_Power_Processor(), y, "Power");
    NOscTransform_SyncAM_Processor am;
    for (int i = 0; i < 64; i += 8)
    {
        // Argument order is table value, position, amount.
        NVec8F v8 = am(NVec8F::Load(&y[i]), NVec8F::Load(&p[i]), NVec8F::Load(&a[i]));
        for (int j = 0; j < 8; ++j)
            EXPECT_NEAR(v8[j], am(y[i + j], p[i + j], a[i + j]), 5e-5f) << "SyncAM " << i + j;
    }
}

TEST(NOscTransformProcessors, EndPointsAndNeutralAmounts)
{
    NOscTransform_PWMSmooth_Processor pwm;
    NOscTransform_MirrorSmooth_Processor mirror;
    NOscTransform_Bend_Processor bend;
    NOscTransform_Power_Processor power;
    for (float a : kAmounts)
    {
        // The ends and the fold point must hold for each amount, not only the neutral one; bend
        // also keeps 0.5 and 1, up to float rounding.
        EXPECT_EQ(pwm(0.0f, a), 0.0f);
        EXPECT_EQ(pwm(1.0f, a), 1.0f);
        EXPECT_EQ(mirror(0.5f, a), 0.0f);
        EXPECT_EQ(mirror(0.0f, a), 1.0f);
        EXPECT_EQ(bend(0.0f, a), 0.0f);
        EXPECT_FLOAT_EQ(bend(0.5f, a), 0.5f);
        EXPECT_FLOAT_EQ(bend(1.0f, a), 1.0f);
        EXPECT_EQ(power(0.0f, a), 0.0f);
        NVec4F z = pwm(NVec4F(0.0f), NVec4F(a));
        EXPECT_EQ(z[0], 0.0f);
        NVec4F o = pwm(NVec4F(1.0f), NVec4F(a));
        EXPECT_EQ(o[0], 1.0f);
    }
    EXPECT_EQ(power(-0.3f, 0.5f), -0.3f);
    // 0.5^20 is about 9.5e-7, so the tolerance has to be far smaller than usual.
    EXPECT_NEAR(power(-0.5f, 1.0f), -std::pow(0.5, 20.0), 1e-9);
    EXPECT_NEAR(pwm(0.3f, 1.0f), std::pow(0.3, 8.0), 1e-7);
    EXPECT_NEAR(pwm(0.3f, 0.0f), 1.0 - std::pow(0.7, 8.0), 1e-6);
}

TEST(NOscillatorTransformation, ViewerReadoutPassesAConstantAmountAsItStands)
{
    // A constant amount is used unclamped, as every sample's amount (shift 30); it used to be
    // clamped to 0..1 first, so 7.5 read as 1.
    NOscTestTable table(NOscTestShape);
    auto in = Interp(table);
    const int n = 200;
    std::vector<float> high(n), one(n), direct(n), positions(n), ramp(n), plain(n);
    // Gives the positions that ProcessSamples forms from start 0 and step 1/n, so the results can
    // be compared for exact equality.
    NOsc_GeneratePositions(positions.data(), 0.0, 1.0 / n, n);
    int differing = 0;
    for (int kind = 1; kind < 30; ++kind)
    {
        NOscillatorTransformation::ProcessSamples(in, kind, high.data(), 0.0, 1.0 / n, 0.75, 0.0, n, 0);
        const float a = 0.75f;
        NOscillatorTransformation::ProcessSamplesByIndices(in, kind, direct.data(), positions.data(), &a, 30, n, 0);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(high[i], direct[i]) << kind;
        NOscillatorTransformation::ProcessSamples(in, kind, high.data(), 0.0, 1.0 / n, 7.5, 0.0, n, 0);
        const float big = 7.5f;
        NOscillatorTransformation::ProcessSamplesByIndices(in, kind, direct.data(), positions.data(), &big, 30, n, 0);
        NOscillatorTransformation::ProcessSamples(in, kind, one.data(), 0.0, 1.0 / n, 1.0, 0.0, n, 0);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(high[i], direct[i]) << kind;
        // Not every kind can tell 7.5 from 1: kind 16 reads forward for every x below a, which
        // holds for both. That is why the kinds are counted instead of each being required to
        // differ.
        differing += high != one ? 1 : 0;
    }
    EXPECT_GT(differing, 10);
    // Kind 0 is the plain run; a ramp of amounts gives the per-element transform.
    const double end = NOscillatorTransformation::ProcessSamples(in, 0, plain.data(), 0.25, 1.0 / n, 0, 0, n, 0);
    // 200 steps of 1/200 make one full cycle, so the returned phase is back at the start.
    EXPECT_NEAR(end, 0.25, 1e-6);
    NOscillatorTransformation::ProcessSamples(in, 12, ramp.data(), 0.0, 1.0 / n, 0.0, 1.0 / n, n, 0);
    // Position i/n plus amount i/n gives 2i/n.
    for (int i = 0; i < n; i += 17)
        EXPECT_NEAR(ramp[i], table.Linear(2.0 * i / n), 1e-4);
}

TEST(NOscTransform, PositionsAndAmountsOutsideTheirRangesStayInsideTheTable)
{
    // Regression: negative positions read before the table (trunc(x) mod 8192 < 0).
    NOscTestTable table(NOscTestShape);
    auto in = Interp(table);
    // 1e7 times 8192 is about 8e10, more than a 32-bit index can hold, and -1e-7 lies just below a
    // wrap. Shift 0 pairs each position with the amount in the same column.
    const float positions[] = {-0.3f, -5.2f, -1e-7f, 3.7f, 1e7f, -1e7f, 0.5f, 2.0f};
    const float amounts[] = {-3.0f, 7.0f, -0.5f, 1.5f, 0.5f, 0.0f, 1.0f, -20.0f};
    float out[8];
    for (int kind = 0; kind < 30; ++kind)
        for (int cubic = 0; cubic < 2; ++cubic)
        {
            NOscillatorTransformation::ProcessSamplesByIndices(in, kind, out, positions, amounts, 0, 8, char(cubic));
            for (int i = 0; i < 8; ++i)
            {
                // The power rule itself overflows for amounts far outside 0..1.
                if (kind != 22)
                {
                    // Checks only that the result is finite, not which value it has.
                    EXPECT_TRUE(std::isfinite(out[i])) << "kind " << kind << " element " << i;
                }
            }
        }
}
