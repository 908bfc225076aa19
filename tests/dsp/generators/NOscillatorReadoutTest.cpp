/*
 * Checks the table readouts: linear and cubic, by running phase, by given positions, single shot
 * and in double. The expected values come from the double-precision Linear and Cubic of
 * NOscTestTable, or from tables whose content makes the answer obvious, such as t[i] = i, where
 * the output is the position in points. The phase runs are also rebuilt step by step in 32-bit
 * fixed point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/generators/NOscillatorReadout.h"
#include "tests/dsp/generators/NOscTestTable.h"

namespace
{
// t.t lies one float into storage, which makes the guard point at index -1 readable for the cubic
// form.
NOscillatorInterpolator Interp(NOscTestTable& t)
{
    NOscillatorInterpolator in;
    in.table = t.t;
    return in;
}
} // namespace

TEST(NOscillatorReadout, PhaseRunsMatchTheFixedPointDefinition)
{
    NOscTestTable table(NOscTestShape);
    auto in = Interp(table);
    struct Case
    {
        // 3.25 with 1.25 has whole parts that must drop out, and 0.9 with 0.07 passes the end of
        // the table during the run. 37 elements leave one over after blocks of 4.
        double phase, increment;
    } cases[] = {{0.0, 0.0}, {0.1, 0.013}, {0.9, 0.07}, {3.25, 1.25}, {0.5, 0.001}, {0.999, 0.0005}};
    for (auto c : cases)
    {
        std::vector<float> lin(37), cub(37);
        NOsc_GetFrom01(in, lin.data(), c.phase, c.increment, 37);
        NOsc_GetFrom01Cubic(in, cub.data(), c.phase, c.increment, 37);
        // The fixed-point phase: fraction times 4294967295, truncated; wrap modulo 2^32.
        uint64_t p = static_cast<uint64_t>((c.phase - std::floor(c.phase)) * 4294967295.0);
        // Uses trunc where the phase uses floor; the two differ only for negative input, and no
        // increment here is negative.
        const uint64_t d = static_cast<uint64_t>((c.increment - std::trunc(c.increment)) * 4294967295.0);
        for (int k = 0; k < 37; ++k)
        {
            // The top 13 bits select the point and the low 19 bits are the fraction towards the
            // next one, with 2^19 = 524288.
            const double position = (p >> 19) / 8192.0 + (p & 524287) / 524288.0 / 8192.0;
            EXPECT_NEAR(lin[k], table.Linear(position), 2e-6) << c.phase << " " << k;
            EXPECT_NEAR(cub[k], table.Cubic(position), 2e-6) << c.phase << " " << k;
            p = (p + d) & 0xFFFFFFFFull;
        }
    }
}

TEST(NOscillatorReadout, KnownAnswers)
{
    NOscTestTable table([](int i) { return i; });
    auto in = Interp(table);
    float v[4];
    // Phase 0.5 is 2147483647: between points 4095 and 4096 at 524287/524288.
    NOsc_GetFrom01(in, v, 0.5, 0.0, 1);
    EXPECT_NEAR(v[0], 4095.0 + 524287.0 / 524288.0, 1e-3);
    NOsc_GetFrom01(in, v, 0.0, 0.0, 2);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    // n = 0: the converted start phase (fraction) resp. the phase itself.
    EXPECT_NEAR(NOsc_GetFrom01(in, v, 3.25, 0.1, 0), 0.25, 1e-9);
    double d[4];
    EXPECT_EQ(NOsc_GetFrom01Double(in, d, 3.25, 0.1, 0), 3.25);
    // Increment 1.25 reads as 0.25; a negative increment holds the phase.
    float a[5], b[5];
    NOsc_GetFrom01(in, a, 0.1, 1.25, 5);
    NOsc_GetFrom01(in, b, 0.1, 0.25, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i], b[i]);
    // All five outputs have to equal the first one.
    NOsc_GetFrom01(in, a, 0.1, -0.25, 5);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(a[i], a[0]);
    // Positions: 1.0 reads point 0, 2.3 reads as 0.3.
    float pos[2] = {1.0f, 2.3f}, out[2];
    NOsc_GetFrom01ByIndices(in, out, pos, 2);
    EXPECT_EQ(out[0], 0.0f);
    // 2.3f can be off by about 1.2e-7, which is 0.001 points in a table whose values are its
    // indices.
    EXPECT_NEAR(out[1], table.Linear(0.3), 0.02);
}

TEST(NOscillatorReadout, NegativePhasesAndPositionsWrapInsideTheTable)
{
    // Regression: trunc(x) mod 8192 is negative for negative positions and read before the table.
    NOscTestTable table(NOscTestShape);
    auto in = Interp(table);
    // -1e-9f less its floor rounds to 1.0f in single precision, so without another wrap the index
    // would be 8192. NAN, INFINITY and -1e30f have no usable fraction.
    const float positions[] = {-0.25f, -1.0f / 8192.0f, -3.7f, -0.0f, -1e-9f, NAN, INFINITY, -1e30f};
    for (float p : positions)
    {
        float lin, cub;
        NOsc_GetFrom01ByIndices(in, &lin, &p, 1);
        NOsc_GetFrom01CubicByIndices(in, &cub, &p, 1);
        // Only moderate positions have a meaningful reference value; for the others a finite
        // result is all that is asked.
        if (std::isfinite(p) && std::fabs(p) < 1e5f)
        {
            EXPECT_NEAR(lin, table.Linear(p), 1e-3) << p;
            EXPECT_NEAR(cub, table.Cubic(p), 1e-3) << p;
        }
        else
        {
            EXPECT_TRUE(std::isfinite(lin)) << p;
            EXPECT_TRUE(std::isfinite(cub)) << p;
        }
    }
    float v;
    NOsc_GetFrom01(in, &v, -0.25, 0.0, 1);
    EXPECT_NEAR(v, table.Linear(0.75), 1e-5);
}

TEST(NOscillatorReadout, LastSegmentUsesTheGuardPoints)
{
    // An open (non-cyclic) table repeats its last value after point 8191.
    NOscTestTable table([](int i) { return i / 8191.0; });
    // Replaces the cyclic guard points set by the constructor. With those, position 8191.5 would
    // lie halfway between 1 and 0 and read 0.5.
    table.t[-1] = table.t[0];
    table.t[8192] = table.t[8193] = table.t[8191];
    auto in = Interp(table);
    float p = 8191.5f / 8192.0f, lin, cub;
    NOsc_GetFrom01ByIndices(in, &lin, &p, 1);
    NOsc_GetFrom01CubicByIndices(in, &cub, &p, 1);
    EXPECT_FLOAT_EQ(lin, 1.0f);
    // The cubic overshoots slightly, because the point before 8191 is 1/8191 lower and has weight
    // -1/16: about 7.6e-6 above 1.
    EXPECT_NEAR(cub, 1.0f, 1e-4);
    // Cubic and linear agree on table points.
    float q[3] = {0.0f, 100.0f / 8192.0f, 8191.0f / 8192.0f}, l3[3], c3[3];
    NOsc_GetFrom01ByIndices(in, l3, q, 3);
    NOsc_GetFrom01CubicByIndices(in, c3, q, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(l3[i], c3[i]);
}

TEST(NOscillatorReadout, GeneratedPositionsAndDoubleFormAgreeWithTheRun)
{
    NOscTestTable table(NOscTestShape);
    auto in = Interp(table);
    const int n = 700;  // crosses the 256-point chunks
    std::vector<float> positions(n), byIndex(n), run(n);
    std::vector<double> wide(n);
    const double end = NOsc_GeneratePositions(positions.data(), 0.3, 0.0123, n);
    NOsc_GetFrom01ByIndices(in, byIndex.data(), positions.data(), n);
    NOsc_GetFrom01(in, run.data(), 0.3, 0.0123, n);
    const double endD = NOsc_GetFrom01Double(in, wide.data(), 0.3, 0.0123, n);
    for (int k = 0; k < n; ++k)
    {
        EXPECT_NEAR(byIndex[k], run[k], 1e-4) << k;
        EXPECT_NEAR(wide[k], run[k], 1e-3) << k;
    }
    // 0.3 + 700·0.0123 = 8.91, so the phase after the run is 0.91.
    const double expected = std::fmod(0.3 + n * 0.0123, 1.0);
    EXPECT_NEAR(end, expected, 1e-6);
    EXPECT_NEAR(endD, expected, 1e-5);
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(positions[k], std::fmod(0.3 + k * 0.0123, 1.0), 1e-6);
}

TEST(NOscillatorReadout, SingleShotHoldsAtItsEnd)
{
    NOscTestTable table([](int i) { return i; });
    auto in = Interp(table);
    struct Case
    {
        double phase, increment, end;
        int n;
        double expectedReturn;
        float expected[4];
    } cases[] = {
        {0.9, 0.05, 1.0, 4, 1.0, {0.9f * 8192, 0.95f * 8192, 0.0f, 0.0f}},
        {0.9, 0.05, 8191.0 / 8192.0, 4, 8191.0 / 8192.0, {0.9f * 8192, 0.95f * 8192, 8191.0f, 8191.0f}},
        {1.2, 0.05, 1.0, 3, 1.0, {0.0f, 0.0f, 0.0f}},
        {0.5, 0.0, 1.0, 2, 0.5, {4096.0f, 4096.0f}},
    };
    for (auto const& c : cases)
    {
        float out[4];
        double r = NOsc_GetFrom01SingleShot(in, out, c.phase, c.increment, c.n, c.end);
        EXPECT_DOUBLE_EQ(r, c.expectedReturn);
        double outD[4];
        EXPECT_DOUBLE_EQ(NOsc_GetFrom01SingleShotDouble(in, outD, c.phase, c.increment, c.n, c.end), c.expectedReturn);
        for (int k = 0; k < c.n; ++k)
        {
            EXPECT_NEAR(out[k], c.expected[k], 0.02f) << c.phase << " " << k;
            // The double form must give the float result widened, not a more precise one.
            EXPECT_EQ(outD[k], double(out[k]));
        }
    }
}

TEST(NOscillatorReadout, NothingWrittenBelowOneElement)
{
    NOscTestTable table(NOscTestShape);
    auto in = Interp(table);
    // 7 marks untouched memory; counts of 0 and below must leave it in place.
    float v[2] = {7.0f, 7.0f};
    double d[2] = {7.0, 7.0};
    float p[2] = {0.1f, 0.2f};
    NOsc_GetFrom01(in, v, 0.1, 0.1, 0);
    NOsc_GetFrom01Cubic(in, v, 0.1, 0.1, -1);
    NOsc_GetFrom01ByIndices(in, v, p, 0);
    NOsc_GetFrom01CubicByIndices(in, v, p, -3);
    NOsc_GetFrom01SingleShot(in, v, 0.1, 0.1, 0, 1.0);
    NOsc_GeneratePositions(v, 0.1, 0.1, 0);
    NOsc_GetFrom01Double(in, d, 0.1, 0.1, 0);
    NOsc_GetFrom01ByIndicesDouble(in, d, p, 0);
    EXPECT_EQ(v[0], 7.0f);
    EXPECT_EQ(d[0], 7.0);
}
