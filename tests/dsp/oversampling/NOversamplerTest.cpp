/*
 * Measures the oversampler from outside: latency, pass band, images, aliasing, block splits and
 * allocation. The order is Prepare, then SetFactor, then pairs of Upsample and Downsample with the
 * same block length. Upsample returns pointers to the high-rate samples; whatever stands there
 * when Downsample runs is what gets filtered and decimated. Tests use this gap to read the
 * high-rate signal, replace it or distort it. Filter history runs on between blocks, so a test
 * that needs a clean start makes a new object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/core/NException.h"
#include "dsp/oversampling/NOversampler.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
constexpr double kRate = 48000.0;

// Amplitude of the frequency in x[from, from + count) at the rate, by correlation
// over a whole number of cycles (the caller picks count so).
double Amplitude(std::vector<float> const& x, int from, int count, double hz, double rate)
{
    // For a sine of amplitude A over whole cycles, re and im form a vector of length A * count /
    // 2, hence the factor 2 / count. The phase counts from i, not from the start offset, which
    // turns the vector but leaves its length alone.
    double re = 0.0, im = 0.0;
    for (int i = 0; i < count; ++i)
    {
        double const phase = 2.0 * std::numbers::pi * hz * i / rate;
        re += x[size_t(from + i)] * std::cos(phase);
        im += x[size_t(from + i)] * std::sin(phase);
    }
    return 2.0 * std::hypot(re, im) / count;
}

std::vector<float> Sine(int n, double hz, double rate)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    return x;
}

// Host signal through up and down with nothing done at the high rate.
std::vector<float> RoundTrip(NOversampler& o, std::vector<float> const& in, int block)
{
    std::vector<float> out(in.size());
    for (size_t done = 0; done < in.size(); done += size_t(block))
    {
        int const n = int(std::min(in.size() - done, size_t(block)));
        float const* source = in.data() + done;
        // The returned pointers are not needed here, since Downsample takes up the high-rate
        // samples that this call left behind.
        o.Upsample(&source, 1, n);
        float* target = out.data() + done;
        o.Downsample(&target, 1, n);
    }
    return out;
}
} // namespace

TEST(NOversampler, RoundTripIsAWholeSampleDelayAtEveryFactor)
{
    for (int factor : {1, 2, 4, 8})
    {
        NOversampler o;
        o.Prepare(8, 1, 256);
        ASSERT_TRUE(o.SetFactor(factor));
        std::vector<float> in(1024, 0.0f);
        in[100] = 1.0f;
        std::vector<float> const out = RoundTrip(o, in, 256);
        size_t peak = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (std::fabs(out[i]) > std::fabs(out[peak]))
                peak = i;
        // The impulse went in at 100, so the peak's distance from there is the measured delay.
        // Factor 1 must give 0 and skips the symmetry check below.
        EXPECT_EQ(int(peak) - 100, o.GetLatency()) << "factor " << factor;
        // Symmetric ringing about the peak: linear phase.
        for (int d = 1; d < 30 && factor > 1; ++d)
            EXPECT_NEAR(out[peak - size_t(d)], out[peak + size_t(d)], 2e-6) << "factor " << factor << " offset " << d;
    }
    EXPECT_EQ(NOversampler::LatencyFor(1), 0);
}

TEST(NOversampler, PassBandIsFlatTo20kHzAt48kHz)
{
    for (int factor : {2, 4, 8})
        for (double hz : {100.0, 1000.0, 10000.0, 15000.0, 19000.0, 20000.0})
        {
            NOversampler o;
            o.Prepare(8, 1, 512);
            o.SetFactor(factor);
            std::vector<float> const out = RoundTrip(o, Sine(48000, hz, kRate), 512);
            // Only the second half is measured, after the filters have settled. It lasts half a
            // second, so every listed frequency completes whole cycles, 50 of them at 100 Hz. A
            // deviation of 0.05 dB is about 0.6 % in amplitude.
            double const db = 20.0 * std::log10(Amplitude(out, 24000, 24000, hz, kRate));
            EXPECT_NEAR(db, 0.0, 0.05) << "factor " << factor << " at " << hz << " Hz";
        }
}

TEST(NOversampler, ImagesAtTheHighRateAreAtLeast90dBDown)
{
    for (int factor : {2, 4, 8})
        for (double hz : {1000.0, 10000.0, 20000.0})
        {
            NOversampler o;
            o.Prepare(8, 1, 4800);
            o.SetFactor(factor);
            std::vector<float> const in = Sine(4800, hz, kRate);
            std::vector<float> high;
            // The block lasts 0.1 s and holds whole cycles of each tone, so feeding it repeatedly
            // makes one unbroken sine. Just the fourth pass is kept, when the start-up has died
            // away.
            for (int block = 0; block < 4; ++block)
            {
                float const* source = in.data();
                float* const* up = o.Upsample(&source, 1, 4800);
                if (block == 3)
                    high.assign(up[0], up[0] + 4800 * factor);
            }
            double const highRate = kRate * factor;
            double const wanted = Amplitude(high, 0, 4800 * factor, hz, highRate);
            EXPECT_NEAR(wanted, 1.0, 0.006);
            for (int k = 1; k < factor; ++k)
                for (double image : {k * kRate - hz, k * kRate + hz})
                    if (image < highRate / 2)
                    {
                        double const db = 20.0 * std::log10(Amplitude(high, 0, 4800 * factor, image, highRate) + 1e-20);
                        EXPECT_LT(db, -90.0) << "factor " << factor << ", " << hz << " Hz, image at " << image;
                    }
        }
}

TEST(NOversampler, ContentFrom28kHzUpDoesNotAliasBack)
{
    for (int factor : {2, 4, 8})
        for (double hz : {28000.0, 30000.0, 40000.0, 47000.0, 70000.0, 100000.0, 180000.0})
        {
            double const highRate = kRate * factor;
            // A tone must lie below half the high rate to be represented: factor 2 stops at 47
            // kHz, factor 4 at 70 kHz, and 8 takes the whole list. The lowest, 28 kHz, would fold
            // to 48 - 28 = 20 kHz, the top of the tested pass band.
            if (hz >= highRate / 2)
                continue;
            NOversampler o;
            o.Prepare(8, 1, 4800);
            o.SetFactor(factor);
            std::vector<float> const high = Sine(4800 * factor * 4, hz, highRate);
            std::vector<float> const silence(4800, 0.0f);
            std::vector<float> out(4800 * 4);
            for (int block = 0; block < 4; ++block)
            {
                float const* source = silence.data();
                float* const* up = o.Upsample(&source, 1, 4800);
                // Upsampling silence supplies the buffer; the tone then replaces its content, so
                // all that reaches the output comes from the tone.
                std::copy(high.begin() + block * 4800 * factor, high.begin() + (block + 1) * 4800 * factor, up[0]);
                float* target = out.data() + block * 4800;
                o.Downsample(&target, 1, 4800);
            }
            double peak = 0.0;
            // The tone starts abruptly, so the first two blocks are left out of the peak.
            for (size_t i = 9600; i < out.size(); ++i)
                peak = std::max(peak, double(std::fabs(out[i])));
            EXPECT_LT(20.0 * std::log10(peak + 1e-20), -90.0) << "factor " << factor << " at " << hz << " Hz";
        }
}

TEST(NOversampler, SameOutputForAnyBlockSplitWithWorkAtTheHighRate)
{
    for (int factor : {2, 4, 8})
    {
        auto make = [factor]() -> zntest::InPlaceProcessor
        {
            // Each call of make builds a new oversampler, so no run inherits filter history from
            // another split.
            auto o = std::make_shared<NOversampler>();
            o->Prepare(8, 2, 4096); // the whole input may come as one block
            o->SetFactor(factor);
            return [o](float* const* io, int channels, int n)
            {
                float* const* high = o->Upsample(io, channels, n);
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < n * o->GetFactor(); ++i)
                        high[c][i] = std::tanh(3.0f * high[c][i]);
                o->Downsample(io, channels, n);
            };
        };
        zntest::ExpectSameForAnySplit(make, {zntest::Noise(3000, 11), zntest::Noise(3000, 12)});
    }
}

TEST(NOversampler, BlocksAllocateNothingAndFactorsOutsideThePreparedSetAreRefused)
{
    NOversampler o;
    o.Prepare(4, 2, 512);
    // The object was prepared for factors up to 4. A refused factor returns false and leaves the
    // current one, still 1, in force.
    EXPECT_FALSE(o.SetFactor(8));
    EXPECT_FALSE(o.SetFactor(3));
    EXPECT_FALSE(o.SetFactor(0));
    EXPECT_EQ(o.GetFactor(), 1);
    std::vector<float> left = zntest::Noise(512, 1), right = zntest::Noise(512, 2);
    float* io[2] = {left.data(), right.data()};
    int64_t allocations = 0;
    {
        // The buffers are created before the scope opens and the count is read before it closes,
        // so only SetFactor and the block calls are measured. The assertion stays outside because
        // a test framework may allocate by itself.
        zntest::AllocationScope scope;
        for (int f : {1, 2, 4})
        {
            o.SetFactor(f);
            for (int n : {512, 1, 37})
            {
                o.Upsample(io, 2, n);
                o.Downsample(io, 2, n);
            }
        }
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_THROW(o.Prepare(16, 2, 512), NException);
}
