/*
 * Tests Gaussian smoothing against the written-out formula, against plain reference sums, and by
 * comparing the direct and FFT paths with each other. Initialize sets the width and the mix and
 * must precede processing; after that one object can serve many calls, in place or between
 * buffers. ProcessSamples normalises the kernel, ProcessMaximized keeps the peak at 1, and
 * ProcessWrapped treats the buffer as one period. The variable version holds several such
 * smoothers of growing width and blends them along a profile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/spectral/NSmoothingGauss.h"

namespace
{

// The seed makes runs repeatable, but the standard does not fix the exact output of
// uniform_real_distribution. Expected values should therefore be computed from these samples,
// never stored as numbers.
std::vector<float> Noise(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1, 1);
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x) v = d(rng);
    return x;
}

struct WidthCase { char const* name; double width; char allowFFT; };
// The last field is passed on as the switch that permits the FFT. The names place the change of
// path between widths 30 and 31, so these two rows cover both sides of it.
const WidthCase kWidths[] = {{"direct_1_5", 1.5, 0}, {"direct_7", 7.0, 1}, {"direct_30", 30.0, 1}, {"fft_31", 31.0, 1}, {"fft_64", 64.0, 1}};

TEST(NSmoothingGauss, ConstantStaysConstantAndImpulseBecomesKernel)
{
    for (auto const& c : kWidths)
    {
        NSmoothingGauss<float> s(1);
        s.Initialize(c.width, 0);
        const int M = s.halfWidth;
        EXPECT_EQ(M, int(std::ceil(c.width))) << c.name;
        std::vector<float> x(300, 0.75f);
        // Runs in place. All 300 outputs are checked, including those within M of either end, so
        // the ends must not be treated as if zeros lay beyond them.
        s.ProcessSamples(x.data(), x.data(), 300, c.allowFFT);
        for (float v : x)
            ASSERT_NEAR(v, 0.75f, 2e-6) << c.name;

        // The centre lies 2M + 50 samples from the start, so the kernel cannot touch either end
        // and edge handling stays out of the comparison.
        const int n = 4 * M + 101, centre = n / 2;
        std::vector<float> impulse(static_cast<size_t>(n), 0.0f), out(static_cast<size_t>(n));
        impulse[size_t(centre)] = 1.0f;
        s.ProcessSamples(impulse.data(), out.data(), n, c.allowFFT);
        // Textbook: normalised exp(-(2d/w)^2) over d = -M..M.
        double total = 0;
        for (int d = -M; d <= M; ++d) total += std::exp(-std::pow(2.0 * d / c.width, 2));
        // Goes two samples past the half width, where the output must drop to zero. At d = w the
        // kernel value before normalising is exp(-4) = 0.018, so the cut is a real step.
        for (int d = -M - 2; d <= M + 2; ++d)
        {
            const double expected = std::abs(d) <= M ? std::exp(-std::pow(2.0 * d / c.width, 2)) / total : 0.0;
            ASSERT_NEAR(out[size_t(centre + d)], expected, 2e-6) << c.name << " d " << d;
        }
    }
}

TEST(NSmoothingGauss, WidthOneOrLessPassesThrough)
{
    for (double w : {1.0, 0.4, 0.0})
    {
        NSmoothingGauss<float> s(1);
        s.Initialize(w, 0);
        const auto x = Noise(50, 7);
        std::vector<float> y(50);
        s.ProcessSamples(x.data(), y.data(), 50, 1);
        EXPECT_EQ(x, y) << w;
        s.ProcessMaximized(x.data(), y.data(), 50);
        EXPECT_EQ(x, y) << w;
    }
}

TEST(NSmoothingGauss, DirectAndFFTPathsAgreeAndMixOneIsMovingAverage)
{
    NSmoothingGauss<float> s(1);
    s.Initialize(40, 0);
    const auto x = Noise(1000, 3);
    std::vector<float> direct(1000), viaFFT(1000);
    s.ProcessSamples(x.data(), direct.data(), 1000, 0);
    s.ProcessSamples(x.data(), viaFFT.data(), 1000, 1);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR(direct[size_t(i)], viaFFT[size_t(i)], 2e-6) << i;
    // Initializing again with the same settings must keep the prepared FFT length.
    const int prepared = s.preparedFFTLength;
    s.Initialize(40, 0);
    EXPECT_EQ(s.preparedFFTLength, prepared);

    s.Initialize(3, 1.0);
    std::vector<float> avg(1000);
    s.ProcessSamples(x.data(), avg.data(), 1000, 0);
    // Mix 1 replaces the Gaussian by equal weights over 2 * 3 + 1 = 7 samples. Only positions with
    // a complete window are compared, so t runs from 3 to 996.
    for (int t = 3; t < 997; ++t)
    {
        double sum = 0;
        for (int d = -3; d <= 3; ++d) sum += x[size_t(t + d)];
        ASSERT_NEAR(avg[size_t(t)], sum / 7, 1e-6) << t;
    }
}

TEST(NSmoothingGauss, MaximizedImpulseGivesUnnormalisedGaussian)
{
    NSmoothingGauss<float> s(1);
    // Width 5.5 rounds up to a half width of 6, so index 20 + 7 is the first one out of reach and
    // must be exactly zero.
    s.Initialize(5.5, 0);
    std::vector<float> x(41, 0.0f), y(41);
    x[20] = 1.0f;
    s.ProcessMaximized(x.data(), y.data(), 41);
    for (int d = -6; d <= 6; ++d)
        EXPECT_NEAR(y[size_t(20 + d)], std::exp(-std::pow(2.0 * d / 5.5, 2)), 1e-6) << d;
    EXPECT_EQ(y[20 + 7], 0.0f);
}

TEST(NSmoothingGauss, WrappedDirectAndFFTAgreeAndWrapAround)
{
    for (int r : {30, 31, 256})
    {
        const int n = r == 256 ? 8192 : 500;
        NSmoothingGauss<float> s(1);
        s.Initialize(r, 0);
        std::vector<float> x = Noise(n, 11), direct(static_cast<size_t>(n)), viaFFT = x;
        // The destination comes first here, the reverse of ProcessSamples and ProcessMaximized.
        s.ProcessWrapped(direct.data(), x.data(), n, 0);
        s.ProcessWrapped(viaFFT.data(), viaFFT.data(), n, 1); // in place, as the oscillator calls it
        if (r == 256) { EXPECT_EQ(s.preparedFFTLength, 16384); }
        // Radius 30 stays on the direct path even though the second call permits the FFT, so
        // nothing has been prepared.
        if (r == 30) { EXPECT_EQ(s.preparedFFTLength, 0); }
        // Reference: the circular sum over the normalised kernel.
        for (int i = 0; i < n; i += 37)
        {
            // In C++ the remainder of a negative number is negative, hence the second step in the
            // index: for i = 0, u = -1 and n = 500, -1 becomes 499.
            double ref = 0;
            for (int u = -r; u <= r; ++u) ref += double(s.kernel[size_t(r + u)]) * x[size_t(((i + u) % n + n) % n)];
            ASSERT_NEAR(direct[size_t(i)], ref, 2e-6) << r << " " << i;
            ASSERT_NEAR(viaFFT[size_t(i)], ref, 5e-6) << r << " " << i;
        }
    }
    // A point at index 0 spreads to 1..r and n-r..n-1 symmetrically.
    NSmoothingGauss<float> s(1);
    s.Initialize(4, 0);
    std::vector<float> x(64, 0.0f);
    x[0] = 1.0f;
    s.ProcessWrapped(x.data(), x.data(), 64, 1);
    for (int d = 1; d <= 4; ++d)
        EXPECT_FLOAT_EQ(x[size_t(d)], x[size_t(64 - d)]);
    EXPECT_EQ(x[5], 0.0f);
    EXPECT_EQ(x[59], 0.0f);
}

TEST(NSmoothingGauss, WrappedPeriodShorterThanRadiusStaysInsideBuffer)
{
    NSmoothingGauss<float> s(1);
    s.Initialize(20, 0);
    std::vector<float> x = {1, 2, 3, 4, 5}, y(5);
    // The window of 41 samples goes round the period of 5 eight times and one sample more. Indices
    // must wrap repeatedly, and the result comes close to the mean, 15/5 = 3.
    s.ProcessWrapped(y.data(), x.data(), 5, 1);
    for (float v : y)
        EXPECT_NEAR(v, 3.0f, 0.5f);
}

TEST(NSmoothingGaussVariable, StagesAndProfileBlend)
{
    NSmoothingGaussVariable<float> v;
    v.Initialize(1, 8);
    ASSERT_EQ(v.stages.size(), 4u);
    // Stage widths grow with the square of the stage index: 1 + 7 * (i/3)^2, so i = 2 gives 1 +
    // 28/9 = 4.11. Narrow widths are thus spaced more closely than wide ones.
    const double widths[] = {1, 1 + 7.0 / 9, 1 + 28.0 / 9, 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(v.stages[size_t(i)]->width, widths[i], 1e-12);

    // Profile 0 at the left end (stage 0, no smoothing), 1 at the right (widest stage).
    v.profile.AddEnvelopePoints(0, 1);
    const auto x = Noise(2000, 5);
    std::vector<float> y(2000), widest(2000);
    v.ProcessSamples(x.data(), y.data(), 2000, 1);
    EXPECT_EQ(y[0], x[0]);
    // Runs the widest stage alone as the reference for the right end, where the profile is 1. The
    // left end uses only stage 0, whose width of 1 copies its input, so that comparison can be
    // exact.
    v.stages[3]->ProcessSamples(x.data(), widest.data(), 2000, 1);
    EXPECT_NEAR(y[1999], widest[1999], 1e-6);

    // When both widths are at most 1 there is nothing to smooth: no stages are built and
    // processing must copy the input.
    NSmoothingGaussVariable<float> none;
    none.Initialize(0.5, 0.5);
    EXPECT_TRUE(none.stages.empty());
    none.ProcessMaximized(x.data(), y.data(), 2000);
    EXPECT_EQ(y, x);
}

} // namespace
