/*
 * Tests four separate helpers: a converter from FFT bins to logarithmically spaced points, a
 * growing FIFO, a running mean and a direct convolution. Besides the outputs, the tests read
 * public fields to check internal positions, capacities and sums. The queue and the running mean
 * keep state between calls, so the order of calls inside their tests matters: later expectations
 * build on what earlier calls left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/spectral/NArrayQueue.h"
#include "dsp/spectral/NConvolutionDirect.h"
#include "dsp/spectral/NLogScaleConvertor.h"
#include "dsp/spectral/NRMS.h"

namespace
{

TEST(NLogScaleConvertor, SplitFlatSpectrumAndNyquist)
{
    NLogScaleConvertor<float> c;
    c.Initialize(4096, 1024, 48000, 20, 20000);
    // Bins are 48000 / 4096 = 11.7 Hz apart, while neighbouring points differ by a factor of about
    // 1.0068. The two spacings match near 1.7 kHz: below it points are closer together than bins
    // and are interpolated.
    const float splitHz = c.frequencies[size_t(c.firstSparsePoint)];
    EXPECT_GT(splitHz, 1500.0f);
    EXPECT_LT(splitHz, 1900.0f);
    // Flat magnitudes, both flags, and a range reaching past Nyquist (bin n/2 is then read).
    for (double highest : {20000.0, 30000.0})
    {
        c.Initialize(4096, 1024, 48000, 20, highest);
        for (int flags = 0; flags < 4; ++flags)
        {
            // Points start at -1, so one that is not written fails the check. The loop covers the
            // four combinations of the two flags.
            std::vector<float> bins(2048, 0.5f), points(1024, -1.0f);
            c.ConvertMagnitudes<float, float>(bins.data(), points.data(), char(flags & 1), char(flags >> 1));
            for (int i = 0; i < 1024; ++i)
            {
                const float f = c.frequencies[size_t(i)];
                // Points between 23999 and 24000 Hz are left unchecked, as is a first point past
                // Nyquist whose predecessor lies below 23999. Point 0 is at 20 Hz and takes this
                // branch, so i - 1 below stays valid.
                if (f < 23999.0f)
                {
                    ASSERT_NEAR(points[size_t(i)], 0.5f, 1e-5) << i << " flags " << flags;
                }
                else if (f > 24000.0f && c.frequencies[size_t(i - 1)] > 23999.0f)
                {
                    ASSERT_EQ(points[size_t(i)], 0.0f) << i; // above Nyquist
                }
            }
        }
    }
    // The scratch ConvertMagnitudes fills holds every dense bin it reads.
    EXPECT_EQ(c.interpolationWork.size(), size_t(c.denseBinCount));
    EXPECT_GT(c.denseBinCount, 0);
}

TEST(NLogScaleConvertor, LogInterpolationKeepsIsolatedPeak)
{
    NLogScaleConvertor<float> c;
    c.Initialize(1024, 512, 1024, 5, 500); // 1 Hz per bin; point 0 falls on bin 5
    std::vector<float> bins(512, 1e-3f), points(512);
    bins[5] = 1.0f;
    c.ConvertMagnitudes<float, float>(bins.data(), points.data(), 0, 0);
    int onPeak = 0;
    for (int i = 0; i < c.firstSparsePoint; ++i)
    {
        if (std::fabs(c.binPositions[size_t(i)] - 5.0f) < 1e-3f)
        {
            EXPECT_NEAR(points[size_t(i)], 1.0f, 2e-2);
            ++onPeak;
        }
    }
    // The loop checks just the points that hit bin 5, so without this count it could pass having
    // compared nothing.
    EXPECT_GT(onPeak, 0);
    const float before = c.binPositions[100];
    // Changing the upper frequency alone must rebuild the tables: point 100 moves from about bin
    // 12.3 to 11.8.
    c.Initialize(1024, 512, 1024, 5, 400);
    EXPECT_NE(c.binPositions[100], before);
}

TEST(NArrayQueue, WrapsWithoutGrowingAndResetsWhenEmpty)
{
    NArrayQueue<float> q;
    const float a[3] = {1, 2, 3};
    q.Put(a, 3);
    const int L = q.GetLength();
    float out[64];
    q.Get(out, 2);
    EXPECT_EQ(out[0], 1);
    // One value is left at index 2, so L - 2 more make L - 1. They fit, but the last one has to go
    // to the front of the buffer.
    std::vector<float> more(static_cast<size_t>(L - 2));
    for (size_t i = 0; i < more.size(); ++i) more[i] = float(10 + i);
    q.Put(more.data(), int(more.size()));
    EXPECT_EQ(q.GetLength(), L);
    EXPECT_TRUE(q.wrapped);
    q.Put(7.0f, 5); // no room: straightens and grows
    EXPECT_GT(q.GetLength(), L);
    q.Get(out, q.count);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 10);
    // The queue held 1 + (L - 2) + 5 = L + 4 values, so this is the last of the five sevens. The
    // output array must have room for them, which limits L to 60.
    EXPECT_EQ(out[L - 2 + 1 + 4], 7);
    EXPECT_EQ(q.start, 0);
    EXPECT_FALSE(q.wrapped);
}

TEST(NArrayQueue, MatchesReferenceFifoOverRandomTraffic)
{
    NArrayQueue<float> q;
    std::vector<float> reference;
    unsigned seed = 99;
    float next = 0;
    for (int step = 0; step < 2000; ++step)
    {
        // A fixed generator with unsigned wrap-around repeats the same traffic on each run.
        // Lengths are 0 to 36, so empty puts and gets occur too.
        seed = seed * 1103515245u + 12345u;
        const int n = int((seed >> 16) % 37);
        if ((seed >> 8) & 1)
        {
            std::vector<float> v(static_cast<size_t>(n));
            for (float& x : v) x = next++;
            q.Put(v.data(), n);
            reference.insert(reference.end(), v.begin(), v.end());
        }
        else
        {
            // Limits the request to what is queued, so the test does not cover reading more than
            // that.
            const int k = std::min(n, int(reference.size()));
            std::vector<float> got(size_t(k) + 1);
            q.Get(got.data(), k);
            for (int i = 0; i < k; ++i)
                ASSERT_EQ(got[size_t(i)], reference[size_t(i)]) << step;
            reference.erase(reference.begin(), reference.begin() + k);
        }
        ASSERT_EQ(q.count, int(reference.size()));
    }
}

TEST(NRMS, WindowMeansAndInterpolatedResize)
{
    NRMS rms;
    rms.SetWindowSize(0.5);
    EXPECT_EQ(rms.GetWindowSize(), 1);
    float x[4] = {0.25f, 1, 0, 4}, y[4];
    rms.ProcessSamplesLinear(x, y, 4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(y[i], x[i]);

    rms.SetWindowSize(4);
    float ones[4] = {1, 1, 1, 1};
    rms.ProcessSamplesLinear(ones, y, 4);
    // The mean divides by the full window from the start, so the second value is 2 / 4. The 4 from
    // the previous window has no influence, and no square root is taken, or the first value would
    // be 0.5.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(y[i], float(i + 1) / 4);

    rms.Reset();
    const float history[4] = {1, 2, 3, 4};
    rms.WriteSamplesLinear(history, 4);
    // Stretches the four stored values over eight slots, keeping the order and both end values.
    rms.SetWindowSizeInterpolated(8, 0);
    ASSERT_EQ(rms.GetWindowSize(), 8);
    double s = 0;
    for (int i = 0; i < 8; ++i)
    {
        if (i) { EXPECT_GT(rms.ring.data[i], rms.ring.data[i - 1]); }
        s += rms.ring.data[i];
    }
    EXPECT_FLOAT_EQ(rms.ring.data[0], 1);
    EXPECT_FLOAT_EQ(rms.ring.data[7], 4);
    // The running sum must match the resized ring, or later means would carry the difference
    // along.
    EXPECT_DOUBLE_EQ(rms.sum, s);
    EXPECT_EQ(rms.ring.capacity, 8); // still inside the object
    rms.SetWindowSize(20);
    EXPECT_EQ(rms.ring.capacity, 32);
    rms.Clear();
    EXPECT_EQ(rms.GetWindowSize(), 0);
}

TEST(NConvolutionDirect, MatchesPlainSumAndIdentityTap)
{
    std::vector<float> x(64 + 15), y(64, 1.0f), h(16);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.3f * float(i));
    for (size_t k = 0; k < h.size(); ++k) h[k] = 1.0f / float(k + 1);
    // Tap k reads x0[t - k], so 16 taps need 15 valid samples before the start.
    const float* x0 = x.data() + 15;
    NConvolutionDirect(x0, y.data(), 64, h.data(), 16);
    for (int t = 0; t < 64; ++t)
    {
        float ref = 1.0f;
        // The comparison is exact, so the convolution must add to y with fused steps in ascending
        // tap order, starting from the value already there.
        for (int k = 0; k < 16; ++k) ref = std::fma(h[size_t(k)], x0[t - k], ref);
        ASSERT_EQ(y[size_t(t)], ref) << t;
    }
    std::vector<float> z(64, 0.5f);
    const float one = 1.0f;
    NConvolutionDirect(x0, z.data(), 64, &one, 1);
    for (int t = 0; t < 64; ++t) ASSERT_EQ(z[size_t(t)], 0.5f + x0[t]);
}

} // namespace
