/*
 * Checks the drivers that walk a functor over an array in eight-lane, four-lane and single-element
 * steps. A marker functor leaves a different trace for each lane width, so the output itself shows
 * which form handled which index. The two-operand tests use one formula for all widths and check
 * which elements were paired. The last test runs a real functor against a double-precision
 * reference.
 */
#include "dsp/kernels/NVectorize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/kernels/NArraySlopeFFT.h"

namespace
{

// Marks which form produced each element: 8-lane adds 800, 4-lane 400, scalar 100.
struct FormMarker
{
    NVec8F operator()(NVec8F const& a) const { return a + NVec8F(800.0f); }
    NVec4F operator()(NVec4F const& a) const { return a + NVec4F(400.0f); }
    float operator()(float a) const { return a + 100.0f; }
    // The two-operand forms share one formula, so lane width leaves no trace and the result shows
    // only which a met which b.
    NVec8F operator()(NVec8F const& a, NVec8F const& b) const { return a * NVec8F(1000.0f) + b; }
    NVec4F operator()(NVec4F const& a, NVec4F const& b) const { return a * NVec4F(1000.0f) + b; }
    float operator()(float a, float b) const { return a * 1000.0f + b; }
    // Doubles halve the lane count: four lanes add 800 and two lanes add 400.
    NVec4D operator()(NVec4D const& a) const { return a + NVec4D(800.0); }
    NVec2D operator()(NVec2D const& a) const { return a + NVec2D(400.0); }
    double operator()(double a) const { return a + 100.0; }
};

TEST(NVectorize, WalksEightThenFourThenSingles)
{
    FormMarker p;
    // 13 reaches all three forms: indices 0 to 7 in eight lanes, 8 to 11 in four, 12 alone. 0 and
    // -2 must leave the -1 filler everywhere.
    for (int n : {0, -2, 3, 4, 8, 13, 20})
    {
        std::vector<float> src(24, 0.0f), dst(24, -1.0f);
        NVectorize1to1<float, 16, FormMarker, float, float>(p, dst.data(), src.data(), n);
        const int eights = n > 0 ? n / 8 * 8 : 0;
        const int fours = n - eights >= 4 ? 4 : 0;
        for (int i = 0; i < 24; ++i)
        {
            float want = i >= std::max(n, 0) ? -1.0f : (i < eights ? 800.0f : (i < eights + fours ? 400.0f : 100.0f));
            ASSERT_EQ(dst[i], want) << "n " << n << " i " << i;
        }
    }
    std::vector<double> ds(7, 0.0), dd(7, -1.0);
    NVectorize1to1<double, 16, FormMarker, double, double>(p, dd.data(), ds.data(), 7);
    EXPECT_EQ(dd, (std::vector<double>{800, 800, 800, 800, 400, 400, 100}));
}

TEST(NVectorize, SharedOperandIndexing)
{
    FormMarker p;
    std::vector<float> a(21), b(8), dst(21);
    for (int i = 0; i < 21; ++i)
        a[i] = float(i);
    for (int i = 0; i < 8; ++i)
        b[i] = float(i) * 0.125f;
    // b is read at (3 + i) >> 2: b[0] serves only i = 0, b[1] serves 1 to 4, and i = 20 reads
    // b[5]. Steps of 0.125 keep a * 1000 + b exact in float, so equality holds.
    NVectorize2Sto1<float, 16, FormMarker, float, float>(p, dst.data(), a.data(), b.data(), 3, 2, 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(dst[i], a[i] * 1000.0f + b[(3 + i) >> 2]) << i;
    // Shifting by 30 sends all 21 indices to b[0].
    NVectorize2Sto1<float, 16, FormMarker, float, float>(p, dst.data(), a.data(), b.data(), 0, 30, 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(dst[i], a[i] * 1000.0f + b[0]) << i;
    NVectorize2to1<float, 16, FormMarker, float, float>(p, dst.data(), a.data(), a.data(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(dst[i], a[i] * 1000.0f + a[i]) << i;
}

// Spectral tilt: the three forms agree with a * max(b, 1)^k to single precision.
TEST(NVectorize, SlopeProcessorFollowsPowerLaw)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> mag(0.0f, 2.0f), freq(0.0f, 1000.0f);
    for (float k : {-1.5f, -0.5f, 0.0f, 0.75f})
    {
        NArray_SlopeFFT_Processor p(k);
        // 63 = 7 * 8 + 4 + 3, so no form is left out.
        const int n = 63;
        std::vector<float> a(n), b(n), dst(n);
        for (int i = 0; i < n; ++i)
        {
            a[i] = mag(rng);
            b[i] = freq(rng);
        }
        b[5] = 0.5f;  // below 1: factor 1
        NVectorize2to1<float, 16, NArray_SlopeFFT_Processor, float, float>(p, dst.data(), a.data(), b.data(), n);
        for (int i = 0; i < n; ++i)
        {
            const double want = a[i] * std::pow(std::max<double>(b[i], 1.0), k);
            ASSERT_NEAR(dst[i], want, 4e-6 * std::fabs(want) + 1e-30) << "k " << k << " i " << i;
        }
        EXPECT_FLOAT_EQ(dst[5], a[5]);
    }
}

} // namespace
