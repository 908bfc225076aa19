/*
 * Exercises a fixed-length ring delay, its interpolated readers and a delay whose length moves
 * while it runs. The fixed line is driven block by block and its ring is read back oldest sample
 * first, so both output and stored history are checked. The interpolated line is set up by hand,
 * filled through its buffer and position, and compared with signals whose value between samples is
 * known. The moving delay is stepped sample by sample, write first and then read, on a ramp whose
 * value tells how old a sample is.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/delay/NDelay.h"
#include "dsp/delay/NDelayMod.h"
#include "dsp/delay/NSincCoefficients.h"
#include "tests/support/NCountingAllocator.h"

namespace
{

// Unrolls the ring from position, the slot written next and so the oldest sample, which makes
// results comparable wherever the writer stands. With count 4 and position 2 the order is slots 2,
// 3, 0, 1.
std::vector<float> Ring(NDelay<float> const& d)
{
    std::vector<float> r;
    for (int i = 0; i < d.count; ++i) r.push_back(d.buffer.data[(d.position + i) % d.count]);
    return r;
}

TEST(NDelay, NewLinePassesThroughAndLengthFourDelaysABlockOfTen)
{
    NDelay<float> d;
    float in[10], out[10];
    for (int i = 0; i < 10; ++i) in[i] = float(i + 1);
    d.ProcessSamples(in, out, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], in[i]);

    d.SetCountZeroIfChanged(4);
    const float stored[4] = {-1, -2, -3, -4};
    d.ProcessSamples(stored, out, 4);
    d.ProcessSamples(in, out, 10);
    const float expected[10] = {-1, -2, -3, -4, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_EQ(Ring(d), (std::vector<float>{7, 8, 9, 10}));
}

// Within the reserved room, length changes neither allocate nor free, and
// each new length delays by exactly that many samples from silence.
TEST(NDelay, LengthChangesWithinTheReserveAllocateNothing)
{
    NDelay<float> d;
    d.Reserve(48001);
    std::vector<float> x(6000, 0.0f), y(6000);
    x[0] = 1.0f;
    zntest::AllocationScope scope;
    for (int length : {100, 5000, 20, 1, 48000, 3})
    {
        EXPECT_TRUE(d.SetCountZeroIfChanged(length));
        EXPECT_FALSE(d.SetCountZeroIfChanged(length));
        // Ten samples past the delay are enough to see the impulse come out: length 100 runs 110
        // samples and peaks at index 100. Length 48000 is cut to 6000, with the impulse still
        // inside the line, and takes the other branch.
        int const n = std::min(length + 10, 6000);
        d.ProcessSamples(x.data(), y.data(), n);
        int const peak = int(std::max_element(y.begin(), y.begin() + n) - y.begin());
        if (length < n)
        {
            EXPECT_EQ(peak, length) << length;
        }
        else
        {
            EXPECT_EQ(y[0], 0.0f) << length;
        }
    }
    EXPECT_EQ(scope.Count(), 0);
    // Beyond it the line grows as before.
    EXPECT_TRUE(d.SetCountZeroIfChanged(70000));
    EXPECT_EQ(d.count, 70000);
}

TEST(NDelay, InPlaceEqualsTwoBufferForAllLengthsAndBlocks)
{
    // Lengths and block sizes sit on and beside 16 and 128, with blocks shorter than, equal to and
    // longer than the line. Three blocks per pair carry position and history from call to call.
    for (int L : {1, 3, 15, 16, 17, 127, 128, 200})
        for (int n : {1, 5, 15, 16, 17, 128, 129, 300})
        {
            NDelay<float> a, b;
            a.SetCountZeroIfChanged(L);
            b.SetCountZeroIfChanged(L);
            std::vector<float> in(static_cast<size_t>(n)), out(static_cast<size_t>(n));
            for (int block = 0; block < 3; ++block)
            {
                for (int i = 0; i < n; ++i) in[size_t(i)] = float(block * 1000 + i);
                std::vector<float> io = in;
                a.ProcessSamples(in.data(), out.data(), n);
                b.ProcessSamples(io.data(), n);
                ASSERT_EQ(out, io) << "L " << L << " n " << n;
                ASSERT_EQ(Ring(a), Ring(b)) << "L " << L << " n " << n;
                ASSERT_EQ(a.position, b.position);
            }
        }
}

TEST(NDelay, SetCountResamplesHistory)
{
    NDelay<float> d;
    EXPECT_TRUE(d.SetCount(3));
    const float abc[3] = {1, 2, 4};
    float out[3];
    d.ProcessSamples(abc, out, 3);
    EXPECT_TRUE(d.SetCount(5));
    // Resampling keeps both ends and interpolates linearly: from 3 to 5 samples the step is (3 -
    // 1) / (5 - 1) = 0.5, which puts 1.5 between 1 and 2, and 3 between 2 and 4. Going back, the
    // step is 2 and picks samples 0, 2 and 4.
    EXPECT_EQ(Ring(d), (std::vector<float>{1, 1.5f, 2, 3, 4}));
    EXPECT_TRUE(d.SetCount(3));
    EXPECT_EQ(Ring(d), (std::vector<float>{1, 2, 4}));
    EXPECT_FALSE(d.SetCount(3));

    // Count 0: ring of one (the oldest sample kept), bypassed; then five copies of it.
    EXPECT_TRUE(d.SetCount(0));
    EXPECT_EQ(d.count, 1);
    float x[2] = {9, 8};
    d.ProcessSamples(x, 2);
    EXPECT_EQ(x[0], 9);
    // Had the bypassed call above written into the ring, an 8 or 9 would show up here; the old 1
    // proves that bypass leaves the history alone.
    EXPECT_TRUE(d.SetCount(5));
    EXPECT_EQ(Ring(d), (std::vector<float>(5, 1.0f)));

    EXPECT_TRUE(d.SetCountZeroIfChanged(0));
    // A repeated 0 still answers true, unlike a repeated nonzero length, so true is no proof here
    // that the length moved.
    EXPECT_TRUE(d.SetCountZeroIfChanged(0));
    EXPECT_EQ(d.count, 1);
}

// Lengths 0 and 1 both hold a ring of one sample, so count can't tell them apart. Length 1 must
// really delay and turn 1, 2, 3, 4 into 0, 1, 2, 3.
TEST(NDelay, LengthOneDelaysBySingleSample)
{
    NDelay<float> d;
    d.SetCount(1);
    float x[4] = {1, 2, 3, 4};
    d.ProcessSamples(x, 4);
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(x[3], 3);
}

// Sets by hand the fields that the readers depend on. guard / 2 is integer division, 19 for 39, so
// size 64 gives a maxDelay of 25, a noLatencyBase of 64 and a latencyBase of 64 - 39 + 19 = 44.
// Callers that write through position wrap it with a mask, so their size must be a power of two.
NDelayInterpolated<float> MakeSincLine(int size)
{
    NDelayInterpolated<float> d;
    d.guard = 39;
    d.sinc = true;
    d.SetCountNoInterpolation(size);
    std::fill_n(d.buffer.data, size, 0.0f);
    d.maxDelay = size - d.guard;
    d.noLatencyBase = size;
    d.latencyBase = size - d.guard + d.guard / 2;
    return d;
}

TEST(NDelayInterpolated, SincReadsConstantAlternatingAndImpulse)
{
    NDelayInterpolated<float> d = MakeSincLine(64);
    for (int f = 0; f < 128; ++f)
    {
        const double fraction = f / 128.0;
        std::fill_n(d.buffer.data, 64, 1.0f);
        ASSERT_NEAR(d.GetSincValue(30, fraction), 1.0f, 3e-5) << fraction;
        for (int i = 0; i < 64; ++i) d.buffer.data[i] = (i & 1) ? -1.0f : 1.0f;
        ASSERT_LT(std::fabs(d.GetSincValue(30, fraction)), 3e-5) << fraction;
        // Near the wrap the same read point gives the same value.
        ASSERT_EQ(d.GetSincValue(2, fraction), d.GetSincValue(34, fraction));
    }
    std::fill_n(d.buffer.data, 64, 0.0f);
    d.buffer.data[40] = 1.0f;
    // With one nonzero sample the sum comes down to the centre weight. It is 0.83 and not 1, so
    // even at fraction 0 the sinc reader does not simply return the written sample.
    EXPECT_DOUBLE_EQ(d.GetSincValue(40, 0.0), float(0.8314723729548406));
    EXPECT_EQ(NInterpolation::SincCoefficients[2463], 0.0);
}

TEST(NDelayInterpolated, CubicAndLinearReadersHitWrittenSamples)
{
    NDelayInterpolated<float> d = MakeSincLine(64);
    for (int i = 0; i < 64; ++i)
    {
        d.buffer.data[d.position] = float(i);
        d.position = (d.position + 1) & 63;
    }
    // Newest is 63 at offset -1 from noLatencyBase; a ramp is reproduced by every reader.
    EXPECT_FLOAT_EQ(d.GetNoLatency(-1.0), 63.0f);
    // A four-point read here would want index 64, which wraps to the oldest sample, 0. The result
    // 62.5 shows that the reader does not mix it in this close to the newest sample.
    EXPECT_FLOAT_EQ(d.GetNoLatency(-1.5), 62.5f);
    EXPECT_NEAR(d.GetNoLatency(-10.25), 53.75f, 1e-4);
    EXPECT_NEAR(d.Get(0.0), 63.0f - 19.0f - 1.0f + 1.0f, 1e-4);
    EXPECT_NEAR(d.Get(-0.5) + 0.5f, d.Get(0.0), 1e-4);
}

// A sine whose period divides the ring is band-limited and periodic across the wrap, so every
// reader must give the sine at the fractional time it is asked for; the sinc readers switch by
// offset exactly as their guard says.
TEST(NDelayInterpolated, OffsetReadersFollowABandLimitedSine)
{
    constexpr int kSize = 256;
    const double w = 2.0 * std::numbers::pi * 5.0 / kSize;
    NDelayInterpolated<float> d = MakeSincLine(kSize);
    for (int i = 0; i < kSize; ++i)
    {
        d.buffer.data[d.position] = float(std::sin(w * i));
        d.position = (d.position + 1) & (kSize - 1);
    }
    // Sample i stands at ring index i; base + offset is the time read.
    auto truth = [&](double base, double offset) { return std::sin(w * (base + offset)); };
    struct Case { char const* name; double offset; };
    const Case cases[] = {{"newest", -1.0}, {"quarter", -3.25}, {"halfway", -19.5},
                          {"deep", -100.875}, {"nearWrap", -200.125}, {"tiny", -7.0078125},
                          {"atGuard", -19.0}};
    for (auto const& c : cases)
    {
        // With latencyBase at 236, offset -3.25 gives 232.75, read as index 232 and fraction 0.75.
        // Truncation splits it this way because p stays positive; the deepest case gives 35.875.
        const double p = d.latencyBase + c.offset;
        EXPECT_NEAR(d.GetSinc(c.offset), truth(d.latencyBase, c.offset), 3e-5) << c.name;
        EXPECT_EQ(d.GetSinc(c.offset), d.GetSincValue(d.position + int(std::trunc(p)), p - std::trunc(p))) << c.name;
        // The wider tolerance leaves room for a straight line between samples, whose midpoint
        // error on this sine is about w * w / 8 = 0.0019.
        EXPECT_NEAR(d.Get(c.offset), truth(d.latencyBase, c.offset), 2e-3) << c.name;

        const double q = d.noLatencyBase + c.offset;
        const float sincNoLatency = d.GetSincNoLatency(c.offset);
        // The comparison is strict: at exactly -19 the reader still falls back to GetNoLatency,
        // while -19.5 is deep enough for the sinc.
        if (c.offset < -double(d.guard / 2))
        {
            EXPECT_NEAR(sincNoLatency, truth(d.noLatencyBase, c.offset), 3e-5) << c.name;
            EXPECT_EQ(sincNoLatency, d.GetSincValue(d.position + int(std::trunc(q)), q - std::trunc(q))) << c.name;
        }
        else
            EXPECT_EQ(sincNoLatency, d.GetNoLatency(c.offset)) << c.name;
        EXPECT_NEAR(d.GetNoLatency(c.offset), truth(d.noLatencyBase, c.offset), 2e-3) << c.name;
    }
}

TEST(NDelayMod, EnsureWriteAfterReadRotates)
{
    NDelayMod<float> d;
    d.Reserve(16);
    d.SetCount(4); // size 8
    ASSERT_EQ(d.Size, 8);
    // Slot values equal slot indices, so the checks show where each sample came from. From the
    // reader at 6 to the writer at 2 lie 6, 7, 0, 1 across the wrap; the rotation moves them to
    // slots 0 to 3 and keeps the distance at 4.
    for (int i = 0; i < 8; ++i) d.Buffer[i] = float(i);
    d.WritePos = 2;
    d.ReadPos = 6;
    d.EnsureWriteAfterRead(6);
    EXPECT_EQ(d.ReadPos, 0);
    EXPECT_EQ(d.WritePos, 4);
    EXPECT_EQ(d.Buffer[0], 6);
    EXPECT_EQ(d.Buffer[1], 7);
    EXPECT_EQ(d.Buffer[2], 0);
    EXPECT_EQ(d.Buffer[3], 1);
    d.EnsureWriteAfterRead(2); // writer at or after the reader: nothing
    EXPECT_EQ(d.WritePos, 4);
}

TEST(NDelayMod, GlideAndCrossFadeReachTheNewDelay)
{
    struct Case { char const* name; bool isCrossFade; };
    for (auto c : {Case{"glide", false}, Case{"fade", true}})
    {
        NDelayMod<float> d;
        d.Reserve(1000);
        d.FadeLength = 64;
        auto step = [&](float v) {
            d.Write(v);
            if (!c.isCrossFade)
                return d.ReadTape();
            float const y = d.ReadModern();
            d.FadeEnd();
            return y;
        };
        auto set = [&](int n) { return c.isCrossFade ? d.SetCountB(n) : d.SetCount(n); };
        EXPECT_TRUE(set(100));
        EXPECT_FALSE(set(100));
        int t = 0;
        for (; t < 500; ++t) { step(float(t)); }
        EXPECT_TRUE(set(300)); // the ring grows from 128 to 512
        float last = 0;
        for (int k = 0; k < 400; ++k, ++t) { last = step(float(t)); }
        EXPECT_EQ(d.Countdown, 0) << c.name;
        // The last value written is 899, so a delay of 300 should read 599. That sample went in
        // after the ring grew, so this check does not lean on history carried over the growth.
        EXPECT_NEAR(last, float(t - 1 - 300), 1.0f) << c.name;
        EXPECT_TRUE(set(0));
        EXPECT_EQ(d.Count, 0);
    }
}

// A ramp written through a moving delay: a glide reads at a steady rate and a cross-fade mixes
// two steady reads, so no output step may exceed what the delay change allows.
TEST(NDelayMod, TransitionsMoveWithoutJumps)
{
    struct Case { char const* name; bool isCrossFade; int from, to; };
    const Case cases[] = {{"glideLonger", false, 100, 300}, {"glideShorter", false, 300, 100},
                          {"fadeShorter", true, 100, 60}, {"fadeLonger", true, 100, 120}};
    for (auto const& c : cases)
    {
        NDelayMod<float> d;
        d.Reserve(1000);
        d.FadeLength = 64;
        auto step = [&](float v) {
            d.Write(v);
            if (!c.isCrossFade)
                return d.ReadTape();
            float const y = d.ReadModern();
            d.FadeEnd();
            return y;
        };
        auto set = [&](int n) { return c.isCrossFade ? d.SetCountB(n) : d.SetCount(n); };
        ASSERT_TRUE(set(c.from)) << c.name;
        int t = 0;
        float previous = 0;
        for (; t < 700; ++t) { previous = step(float(t)); }
        ASSERT_EQ(previous, float(t - 1 - c.from)) << c.name;
        ASSERT_TRUE(set(c.to)) << c.name;
        const double change = std::abs(c.to - c.from);
        // On a ramp each steady read rises by 1 per sample, and a fade adds its share of the
        // change: 100 to 60 over 64 samples allows 1 + 40 / 64 = 1.625. A glide from 300 to 100
        // may read three times as fast, 300 / 100; towards a longer delay it slows down, so the
        // bound stays at 1.
        const double largestStep = c.isCrossFade ? 1.0 + change / d.FadeLength
                                                 : std::max(1.0, double(c.from) / c.to);
        for (int k = 0; k < 400; ++k, ++t)
        {
            const float out = step(float(t));
            ASSERT_LE(std::abs(out - previous), largestStep + 1e-3) << c.name << " sample " << k;
            previous = out;
        }
        EXPECT_EQ(d.Countdown, 0) << c.name;
        EXPECT_NEAR(previous, float(t - 1 - c.to), 1e-3) << c.name;
    }
}

} // namespace
