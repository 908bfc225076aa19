/*
 * Checks the envelope segment kernels for stairs, pulses, saw, triangles, sines and lines. Record
 * builds the parameter set a segment reads, and the tests compare kernel output with known levels,
 * with the single-value functions of NEnvelopeSegmentValue, or with the library sine. Positions
 * come either as a start and step or as an array, in float and double.
 */
#include "dsp/kernels/NEnvelopeKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Fills the shared record with a fixed end of 1. The meaning of f1 to f3 depends on the segment
// type: Saw takes its teeth per unit from f2, Triangles its rate from f3.
NEnvelopeComputerItemData Record(double x0, double y0, double f1, double f2, double f3)
{
    NEnvelopeComputerItemData d;
    d.end = 1.0;
    d.x0 = x0;
    d.y0 = y0;
    d.f1 = f1;
    d.f2 = f2;
    d.f3 = f3;
    return d;
}
} // namespace

TEST(NEnvelopeKernels, StairsHoldEachLevelForOneStepAndNeverReachTheNextPoint)
{
    const auto d = Record(0.0, 0.0, 0.25, 4.0, 0.25);
    struct Row { double x, value; };
    // Four steps per unit, each 0.25 high: 0.6 lies in the third step and gives 0.5. Just before 1
    // the value is still 0.75, so the level of the next point is never produced. Rounding down at
    // -1e-9 would give step -1, hence the row that expects the first step.
    const Row rows[] = {{0.0, 0.0}, {0.2499, 0.0}, {0.25, 0.25}, {0.6, 0.5}, {0.75, 0.75}, {0.9999, 0.75},
                        {-1e-9, 0.0}}; // just before the start still gives the first step
    for (Row const& r : rows)
    {
        double xd = r.x, od;
        NEnvelope_ItemStairs_GetByIndices_Double(d, &od, &xd, 1);
        EXPECT_DOUBLE_EQ(od, r.value) << r.x;
        float xf = float(r.x), of;
        NEnvelope_ItemStairs_GetByIndices_Float(d, &of, &xf, 1);
        EXPECT_FLOAT_EQ(of, float(r.value)) << r.x;
    }
}

TEST(NEnvelopeKernels, PulsesAlternateEveryHalfPeriodStartingWithTheFirstLevel)
{
    const auto d = Record(2.0, 1.0, -1.0, 0.5, 2.0);
    double out[6];
    NEnvelope_ItemPulses_GetIncreasing_Double(d, out, 2.0, 0.2, 6); // 2.0 2.2 2.4 2.6 2.8 3.0
    // Each half period lasts 0.5 from the start at 2: the first level holds up to 2.5, the second
    // up to 3, and the sample at 3 begins the next period.
    const double expected[6] = {1, 1, 1, -1, -1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    double before = 2.0 - 1e-9, v;
    NEnvelope_ItemPulses_GetByIndices_Double(d, &v, &before, 1);
    EXPECT_EQ(v, 1.0);
}

TEST(NEnvelopeKernels, SawTrianglesAndSinesHitTheirTextbookLevels)
{
    // Saw: base 1, height 2, 4 teeth per unit from 0.
    const auto saw = Record(0.0, 1.0, 2.0, 4.0, 0.0);
    // A tooth rises from 1 towards 3 and drops back at its end, 0.25. Just before the start the
    // saw wraps into the previous tooth and reads almost 3, unlike stairs and pulses, which hold
    // their first level there.
    EXPECT_DOUBLE_EQ(NEnvelopeSegmentValue::Saw(saw, 0.0), 1.0);
    EXPECT_NEAR(NEnvelopeSegmentValue::Saw(saw, 0.25 - 1e-9), 3.0, 1e-7);
    EXPECT_DOUBLE_EQ(NEnvelopeSegmentValue::Saw(saw, 0.25), 1.0);
    EXPECT_NEAR(NEnvelopeSegmentValue::Saw(saw, -1e-9), 3.0, 1e-7);
    // Triangles with N = 2 over width 1: rate 1.5, base at 0, peak at 1.
    const auto tri = Record(0.0, 0.0, 1.0, 0.0, 1.5);
    // At 1.5 periods per unit, x = 1/3 is half a period and x = 1 is one and a half, both on a
    // peak.
    EXPECT_DOUBLE_EQ(NEnvelopeSegmentValue::Triangles(tri, 0.0), 0.0);
    EXPECT_NEAR(NEnvelopeSegmentValue::Triangles(tri, 1.0), 1.0, 1e-12);
    EXPECT_NEAR(NEnvelopeSegmentValue::Triangles(tri, 1.0 / 3.0), 1.0, 1e-12);
    EXPECT_NEAR(NEnvelopeSegmentValue::Triangles(tri, -1e-9), 0.0, 1e-8);
    // Sines with N = 2 over width 1: middle 0.5, half swing 0.5, rate 3π.
    const auto sine = Record(0.0, 0.5, 0.5, 0.0, 3 * M_PI);
    // The phase starts a quarter period back, which turns the sine into 0.5 - 0.5 * cos(3πx): a
    // trough at 0 and a peak at 1.
    EXPECT_NEAR(NEnvelopeSegmentValue::Sines(sine, 0.0), 0.0, 1e-15);
    EXPECT_NEAR(NEnvelopeSegmentValue::Sines(sine, 1.0), 1.0, 1e-15);
    for (double x = 0.0; x <= 1.0; x += 0.05)
        EXPECT_NEAR(NEnvelopeSegmentValue::Sines(sine, x), 0.5 - 0.5 * std::cos(3 * M_PI * x), 1e-14);
}

TEST(NEnvelopeKernels, BlockFormsAgreeWithTheSingleValues)
{
    using Inc = void (*)(NEnvelopeComputerItemData const&, double*, double, double, int);
    using IncF = void (*)(NEnvelopeComputerItemData const&, float*, double, double, int);
    using Val = double (*)(NEnvelopeComputerItemData const&, double) noexcept;
    struct Case { const char* name; NEnvelopeComputerItemData d; Inc inc; IncF incF; Val value; };
    // The saw restarts at about 0.403 and 0.706, between the sampled positions 0.40, 0.42 and
    // 0.70, 0.72. Keep such a gap when changing the start, step or rate, because a sample on a
    // jump could round to either side.
    const Case cases[] = {
        {"Linear", Record(0.5, -2.0, 0, 0, 0), NEnvelope_ItemLinear_GetIncreasing_Double, NEnvelope_ItemLinear_GetIncreasing_Float, NEnvelopeSegmentValue::Linear},
        {"Saw", Record(0.1, 0.0, 1.0, 3.3, 0), NEnvelope_ItemSaw_GetIncreasing_Double, NEnvelope_ItemSaw_GetIncreasing_Float, NEnvelopeSegmentValue::Saw},
        {"Triangles", Record(0.1, 0.0, 1.0, 0, 2.7), NEnvelope_ItemTriangles_GetIncreasing_Double, NEnvelope_ItemTriangles_GetIncreasing_Float, NEnvelopeSegmentValue::Triangles},
        {"Sines", Record(0.1, 0.2, 0.7, 0, 9.0), NEnvelope_ItemSines_GetIncreasing_Double, NEnvelope_ItemSines_GetIncreasing_Float, NEnvelopeSegmentValue::Sines},
    };
    for (Case const& c : cases)
    {
        constexpr int n = 41;
        std::vector<double> out(n);
        std::vector<float> outF(n);
        c.inc(c.d, out.data(), 0.1, 0.02, n);
        c.incF(c.d, outF.data(), 0.1, 0.02, n);
        // Advances x by repeated addition in double; the tolerances leave room for a kernel that
        // forms its positions another way.
        double x = 0.1;
        for (int i = 0; i < n; ++i, x += 0.02)
        {
            EXPECT_NEAR(out[size_t(i)], c.value(c.d, x), 1e-12) << c.name << " " << i;
            EXPECT_NEAR(outF[size_t(i)], c.value(c.d, x), 2e-5) << c.name << " " << i;
        }
    }
}

TEST(NEnvelopeKernels, TwoPassFormsWithATinyStepHoldTheStartValue)
{
    const auto stairs = Record(0.0, 0.0, 0.25, 4.0, 0.25);
    const auto sines = Record(0.0, 0.5, 0.5, 0.0, 3 * M_PI);
    double a[5], b[5];
    NEnvelope_ItemStairs_GetIncreasing_Double(stairs, a, 0.2499999, 1e-11, 5);
    // Four steps of 1e-11 would change this sine by about 6e-11, which a double shows easily. The
    // exact comparison below therefore passes only if the start value is held for the whole block.
    NEnvelope_ItemSines_GetIncreasing_Double(sines, b, 0.3, 1e-11, 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(a[i], 0.0);
        EXPECT_EQ(b[i], NEnvelopeSegmentValue::Sines(sines, 0.3));
    }
}

TEST(NEnvelopeKernels, CountsBelowOneWriteNothing)
{
    const auto d = Record(0.0, 0.0, 0.25, 4.0, 0.25);
    float f[2] = {5, 5};
    double g[2] = {5, 5};
    NEnvelope_ItemStairs_GetIncreasing_Float(d, f, 0.0, 0.1, 0);
    NEnvelope_ItemSines_GetIncreasing_Double(d, g, 0.0, 0.1, -2);
    // Source and destination are the same buffer here, and a count of zero must still leave it
    // alone.
    NEnvelope_ItemPulses_GetByIndices_Double(d, g, g, 0);
    EXPECT_EQ(f[0], 5.0f);
    EXPECT_EQ(g[0], 5.0);
}

TEST(NEnvelopeKernels, FloatSinesMatchTheLibrarySineOnTheSamePhaseForManyWaves)
{
    // 64 waves over [0.25, 1.25): the lane sine after reduction against sinf on the same float
    // phase, over full vector groups and the tail.
    const double rate = (2 * M_PI * 64 - M_PI) / 1.0;
    const auto d = Record(0.25, 0.1, 0.6, 0.0, rate);
    // 1024 + 3, which leaves three elements over after groups of 4, 8 or 16.
    constexpr int n = 1027;
    std::vector<float> x(n), out(n);
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(0.25 + i / double(n));
    NEnvelope_ItemSines_GetByIndices_Float(d, out.data(), x.data(), n);
    // The constants are narrowed before the phase is formed so that it rounds as a float phase
    // does. Near the end the phase approaches 400, where neighbouring floats are about 3e-5 apart;
    // a phase computed in double could miss the 1e-6 tolerance through that alone.
    const float x0 = 0.25f, r = float(rate), halfPi = float(M_PI / 2);
    for (int i = 0; i < n; ++i)
    {
        const float expected = 0.1f + 0.6f * std::sin((x[size_t(i)] - x0) * r - halfPi);
        ASSERT_NEAR(out[size_t(i)], expected, 1e-6) << i;
    }
}
