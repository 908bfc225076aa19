/*
 * Tests a band-splitting crossover that offers several ways to compute the same bands: one band at
 * a time, an incremental path with its own state, two channels together, and all bands of two
 * channels in one pass. The one-band path is the yardstick for the others. Design data sits in the
 * crossover and filter memories in a state object, so a state outlives a redesign and can move
 * between crossovers. The bands of a block share one state, so the tests run them all, from 0
 * upward, before going on to the next block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/filters/NCrossoverGeneralized.h"
#include "tests/dsp/filters/NFilterTestUtil.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"

using namespace filtertest;

namespace
{

constexpr double kRate = 48000.0;
// Five ascending split frequencies are enough for six bands; smaller band counts are handed the
// same array.
const double kSplits[5] = {120.0, 700.0, 2500.0, 7000.0, 14000.0};
// Used only to redesign a running crossover, so each split differs from its counterpart above.
const double kMoved[5] = {180.0, 900.0, 3100.0, 6000.0, 12500.0};

// Takes the type as an int, so that the tests can loop over type numbers.
std::unique_ptr<NCrossoverGeneralized> Make(int bands, int type, double const* splits = kSplits)
{
    auto x = std::make_unique<NCrossoverGeneralized>();
    x->Initialize(bands, splits, kRate, NCrossoverGeneralizedType::Enum(type));
    return x;
}

// Every band of in, block by block with the given sizes (cycled), through the incremental path.
std::vector<std::vector<float>> Optimized(NCrossoverGeneralized& x, NCrossoverGeneralized::StateOptimized<float>& state,
                                          std::vector<float> const& in, std::vector<int> const& sizes)
{
    std::vector<std::vector<float>> out(size_t(x.bandCount), std::vector<float>(in.size()));
    int pos = 0;
    // k walks through the sizes again and again, while pos is the real end condition. The last
    // block is cut to what remains.
    for (size_t k = 0; pos < int(in.size()); ++k)
    {
        const int n = std::min(sizes[k % sizes.size()], int(in.size()) - pos);
        // All bands read the same input block, so the input must not be overwritten before the
        // last band is done.
        for (int b = 0; b < x.bandCount; ++b)
            x.ProcessOptimized(state, b, in.data() + pos, out[size_t(b)].data() + pos, n);
        pos += n;
    }
    return out;
}

// Same loop and block sizes as Optimized, but with the plain state, so both results can be
// compared sample by sample.
std::vector<std::vector<float>> Plain(NCrossoverGeneralized& x, NCrossoverGeneralized::State& state,
                                      std::vector<float> const& in, std::vector<int> const& sizes)
{
    std::vector<std::vector<float>> out(size_t(x.bandCount), std::vector<float>(in.size()));
    int pos = 0;
    for (size_t k = 0; pos < int(in.size()); ++k)
    {
        const int n = std::min(sizes[k % sizes.size()], int(in.size()) - pos);
        for (int b = 0; b < x.bandCount; ++b)
            x.Process(state, b, in.data() + pos, out[size_t(b)].data() + pos, n);
        pos += n;
    }
    return out;
}

} // namespace

// Every type and band count gives the bands of the plain path, whose responses are checked
// against the reference designs; the order of the sections differs, so only rounding may.
TEST(NCrossoverGeneralizedOptimized, BandsEqualThePlainPath)
{
    const auto in = Noise(4000, 5);
    // The sizes mix a single sample, short blocks and long ones, so each run changes block length
    // many times with its memories in use.
    const std::vector<int> sizes = {512, 37, 1, 300, 8};
    for (int type = 0; type <= 7; ++type)
        for (int bands = 1; bands <= 6; ++bands)
        {
            auto x = Make(bands, type);
            // Both states are new for each combination, so no run inherits memories from the one
            // before.
            auto fast = std::make_unique<NCrossoverGeneralized::StateOptimized<float>>();
            auto slow = std::make_unique<NCrossoverGeneralized::State>();
            const auto a = Optimized(*x, *fast, in, sizes);
            const auto b = Plain(*x, *slow, in, sizes);
            for (int band = 0; band < bands; ++band)
                for (size_t i = 0; i < in.size(); ++i)
                    ASSERT_NEAR(a[size_t(band)][i], b[size_t(band)][i], 2e-5)
                        << "type " << type << " bands " << bands << " band " << band << " sample " << i;
        }
}

// New frequencies apply to the running memories: both paths continue alike after a redesign.
TEST(NCrossoverGeneralizedOptimized, RedesignKeepsTheMemories)
{
    for (int type : {1, 2, 4, 7})
    {
        auto x = Make(5, type);
        auto fast = std::make_unique<NCrossoverGeneralized::StateOptimized<float>>();
        auto slow = std::make_unique<NCrossoverGeneralized::State>();
        const auto first = Noise(1000, 8), second = Noise(1000, 9);
        // The output of this first signal is dropped; it only fills the memories of both states
        // before the frequencies move.
        Optimized(*x, *fast, first, {256});
        Plain(*x, *slow, first, {256});
        // The band count and type stay the same here. Only the splits change, and neither state is
        // touched.
        x->Initialize(5, kMoved, kRate, NCrossoverGeneralizedType::Enum(type));
        const auto a = Optimized(*x, *fast, second, {100});
        const auto b = Plain(*x, *slow, second, {100});
        for (int band = 0; band < 5; ++band)
            for (size_t i = 0; i < second.size(); ++i)
                ASSERT_NEAR(a[size_t(band)][i], b[size_t(band)][i], 2e-5) << "type " << type << " band " << band;
        // The plain path's answer needs the history: a fresh state differs at the start.
        auto fresh = std::make_unique<NCrossoverGeneralized::State>();
        const auto c = Plain(*x, *fresh, second, {100});
        // Without this the test could pass with memories that are cleared on a redesign in both
        // paths. The first two samples of band 0 must differ clearly from those of a state that
        // starts from silence.
        EXPECT_GT(std::fabs(c[0][0] - a[0][0]) + std::fabs(c[0][1] - a[0][1]), 1e-4) << "type " << type;
    }
}

// A new band count starts every band from silence; the buffer keeps its size.
TEST(NCrossoverGeneralizedOptimized, BandCountChangeZeroesTheMemories)
{
    // One state is used by a four-band crossover and then by a three-band one of the same type.
    // The second result is compared exactly, without a tolerance, with that of a new state.
    auto fast = std::make_unique<NCrossoverGeneralized::StateOptimized<float>>();
    {
        auto four = Make(4, 4);
        Optimized(*four, *fast, Noise(700, 3), {700});
    }
    // The buffer grew to the longest block seen, 700 samples. The later blocks of 200 must not
    // shrink it, as the last check confirms.
    EXPECT_EQ(fast->buffer.size(), 700u);
    auto three = Make(3, 4);
    const auto in = Noise(600, 4);
    const auto a = Optimized(*three, *fast, in, {200});
    auto fresh = std::make_unique<NCrossoverGeneralized::StateOptimized<float>>();
    const auto b = Optimized(*three, *fresh, in, {200});
    EXPECT_EQ(a, b);
    EXPECT_EQ(fast->buffer.size(), 700u);
}

// Three bands at 24 dB/oct sum to the two split all-passes in series: |H| = 1.
TEST(NCrossoverGeneralizedOptimized, SteepBandsSumToAnAllPass)
{
    // Types below 3 are not claimed to have this property.
    for (int type = 3; type <= 7; ++type)
        for (int bands : {2, 3, 6})
        {
            auto x = Make(bands, type);
            auto state = std::make_unique<NCrossoverGeneralized::StateOptimized<float>>();
            // The whole impulse response is taken in one block. It must have died away within
            // these 16384 samples, or the cut end would show up in the measured level.
            const int n = 16384;
            std::vector<float> impulse(size_t(n), 0.0f);
            impulse[0] = 1.0f;
            const auto out = Optimized(*x, *state, impulse, {n});
            // Added up in double, so that the sum of the bands brings little rounding of its own
            // into the 0.01 dB limit.
            std::vector<double> sum(size_t(n), 0.0);
            for (int band = 0; band < bands; ++band)
                for (int i = 0; i < n; ++i)
                    sum[size_t(i)] += out[size_t(band)][size_t(i)];
            for (int k = 1; k < 64; ++k)
            {
                // The test frequencies are spread evenly on a logarithmic scale from just above 20
                // Hz: k = 32 gives 20 * sqrt(1000) = 632 Hz and k = 63 about 17.95 kHz, below half
                // the sample rate.
                const double w = 2.0 * M_PI * (20.0 * std::pow(1000.0, k / 64.0)) / kRate;
                std::complex<double> h = 0.0;
                // Evaluates the Fourier sum of the response directly at w, which need not fall on
                // the grid of a transform of length n.
                for (int i = 0; i < n; ++i)
                    h += sum[size_t(i)] * std::polar(1.0, -w * i);
                ASSERT_NEAR(Db(std::abs(h)), 0.0, 0.01) << "type " << type << " bands " << bands << " k " << k;
            }
        }
}

// The section kernel runs short blocks per sample and long ones in groups of four, which round
// differently in the last bit; any split must still give the same bands within that.
TEST(NCrossoverGeneralizedOptimized, BlockSplitsGiveTheSameBands)
{
    for (int type : {0, 2, 3, 7})
    {
        // Builds a new crossover and state for each rendering, so the split runs and the whole run
        // all start from silence. The shared pointers keep these objects alive inside the returned
        // closure and leave it copyable.
        auto make = [type]() -> zntest::InPlaceProcessor {
            auto x = std::shared_ptr<NCrossoverGeneralized>(Make(4, type));
            auto state = std::make_shared<NCrossoverGeneralized::StateOptimized<float>>();
            // 8192 is the longest block the closure can take; the input here has 3000 samples.
            auto bands = std::make_shared<std::vector<std::vector<float>>>(4, std::vector<float>(8192));
            return [x, state, bands](float* const* io, int channels, int n) {
                // io[0] is input and output at once. The bands go to buffers of their own, and
                // io[0] is overwritten only after the fourth band has read it.
                for (int b = 0; b < 4; ++b)
                    x->ProcessOptimized(*state, b, io[0], (*bands)[size_t(b)].data(), n);
                // Weighted sum, so every band shows in the one output.
                for (int i = 0; i < n; ++i)
                    io[0][i] = (*bands)[0][size_t(i)] + 2.0f * (*bands)[1][size_t(i)] + 3.0f * (*bands)[2][size_t(i)] +
                               4.0f * (*bands)[3][size_t(i)];
                (void)channels;
            };
        };
        const zntest::Channels input = {Noise(3000, 12)};
        // A single block of 3000 samples is the reference for all the splits.
        const auto whole = zntest::RenderInBlocks(make, input, {3000});
        for (auto const& sizes : zntest::StandardSplits())
        {
            const auto split = zntest::RenderInBlocks(make, input, sizes);
            for (size_t i = 0; i < input[0].size(); ++i)
                ASSERT_NEAR(split[0][i], whole[0][i], 2e-5) << "type " << type << " sample " << i;
        }
    }
}

// After set-up every block, band-count change within six bands and redesign-free block runs
// without touching the heap.
TEST(NCrossoverGeneralizedOptimized, ProcessingAllocatesNothing)
{
    auto six = Make(6, 5);
    auto three = Make(3, 2);
    auto state = std::make_unique<NCrossoverGeneralized::StateOptimized<float>>();
    // Reserved for the largest band count and the longest block used below; these are the limits
    // within which the loop must not allocate.
    state->Reserve(6, 512);
    const auto in = Noise(512, 6);
    std::vector<float> out(512);
    // Counting begins only after the crossovers, the state and the buffers exist, so their own
    // allocations are left out.
    zntest::AllocationScope scope;
    for (int block = 0; block < 4; ++block)
    {
        // Blocks alternate between six and three bands, so each one after the first changes the
        // band count of the state. The last block also has the full 512 samples instead of 100.
        NCrossoverGeneralized& x = block % 2 ? *three : *six;
        for (int b = 0; b < x.bandCount; ++b)
            x.ProcessOptimized(*state, b, in.data(), out.data(), block == 3 ? 512 : 100);
    }
    EXPECT_EQ(scope.Count(), 0);
}

// Two channels side by side give each channel exactly what it gets alone, for every type and band
// count, any block size, in place or not, and through a non-finite input that resets a state.
TEST(NCrossoverGeneralized, StereoEqualsEachChannelAloneBitForBit)
{
    const auto left = Noise(3000, 21);
    auto right = Noise(3000, 22);
    // Only the right channel gets the infinity, so the left one also shows that a reset in one
    // channel does not spill into the other. With the sizes below, sample 1234 falls inside the
    // 300-sample block that starts at 965.
    right[1234] = std::numeric_limits<float>::infinity();
    const std::vector<int> sizes = {256, 1, 7, 300, 8, 129};
    for (int type = 0; type <= 7; ++type)
        for (int bands = 1; bands <= 6; ++bands)
            for (bool inPlace : {false, true})
            {
                auto x = Make(bands, type);
                // One pair of states goes through the stereo call and the other through
                // single-channel calls. Sharing a state would advance its memories twice.
                auto pairA = std::make_unique<NCrossoverGeneralized::State>();
                auto pairB = std::make_unique<NCrossoverGeneralized::State>();
                auto soloA = std::make_unique<NCrossoverGeneralized::State>();
                auto soloB = std::make_unique<NCrossoverGeneralized::State>();
                std::vector<float> a(left.size()), b(right.size()), ea(left.size()), eb(right.size());
                int pos = 0;
                for (size_t k = 0; pos < int(left.size()); ++k)
                {
                    const int n = std::min(sizes[k % sizes.size()], int(left.size()) - pos);
                    for (int band = 0; band < bands; ++band)
                    {
                        float* const oa = a.data() + pos;
                        float* const ob = b.data() + pos;
                        if (inPlace)
                        {
                            // The input is copied in anew for each band, because the previous band
                            // has overwritten these buffers with its output.
                            std::copy(left.begin() + pos, left.begin() + pos + n, oa);
                            std::copy(right.begin() + pos, right.begin() + pos + n, ob);
                            x->ProcessStereo(*pairA, *pairB, band, oa, ob, oa, ob, n);
                        }
                        else
                            x->ProcessStereo(*pairA, *pairB, band, left.data() + pos, right.data() + pos, oa, ob, n);
                        x->Process(*soloA, band, left.data() + pos, ea.data() + pos, n);
                        x->Process(*soloB, band, right.data() + pos, eb.data() + pos, n);
                        for (int i = 0; i < n; ++i)
                        {
                            // Comparing bit patterns is stricter than comparing floats: 0 and -0
                            // count as different, and a NaN matches only a NaN with the same bits,
                            // where a float comparison would fail even for identical ones.
                            ASSERT_EQ(std::bit_cast<uint32_t>(oa[i]), std::bit_cast<uint32_t>(ea[size_t(pos + i)]))
                                << "type " << type << " bands " << bands << " band " << band << " sample " << pos + i;
                            ASSERT_EQ(std::bit_cast<uint32_t>(ob[i]), std::bit_cast<uint32_t>(eb[size_t(pos + i)]))
                                << "type " << type << " bands " << bands << " band " << band << " sample " << pos + i;
                        }
                    }
                    pos += n;
                }
            }
}

// All bands of two channels in one pass equal each band of each channel alone, bit for bit.
TEST(NCrossoverGeneralized, AllBandsStereoEqualEachBandAloneBitForBit)
{
    const auto left = Noise(3000, 23);
    auto right = Noise(3000, 24);
    // A NaN this time, again in the right channel only. Sample 777 lies in the 256-sample block
    // that starts at 701.
    right[777] = std::numeric_limits<float>::quiet_NaN();
    const std::vector<int> sizes = {256, 1, 7, 300, 8, 129};
    for (int type = 0; type <= 7; ++type)
        for (int bands = 1; bands <= 6; ++bands)
        {
            auto x = Make(bands, type);
            auto allA = std::make_unique<NCrossoverGeneralized::State>();
            auto allB = std::make_unique<NCrossoverGeneralized::State>();
            auto soloA = std::make_unique<NCrossoverGeneralized::State>();
            auto soloB = std::make_unique<NCrossoverGeneralized::State>();
            // Room for six bands is set up even when fewer are in use. b starts as a full copy of
            // a, so the two channels share no memory.
            std::vector<std::vector<float>> a(6, std::vector<float>(left.size())), b = a;
            std::vector<float> ea(left.size()), eb(right.size());
            int pos = 0;
            for (size_t k = 0; pos < int(left.size()); ++k)
            {
                const int n = std::min(sizes[k % sizes.size()], int(left.size()) - pos);
                // The pass takes one output pointer per band, and these must be moved on to pos
                // for each block.
                float* outA[6];
                float* outB[6];
                for (int band = 0; band < 6; ++band)
                {
                    outA[band] = a[size_t(band)].data() + pos;
                    outB[band] = b[size_t(band)].data() + pos;
                }
                // A single call advances all bands of both channels, so it comes once per block
                // and outside the band loop, unlike the solo calls below.
                x->ProcessBandsStereo(*allA, *allB, left.data() + pos, right.data() + pos, outA, outB, n);
                // Only the bands in use are compared; the remaining outputs are not looked at.
                for (int band = 0; band < bands; ++band)
                {
                    x->Process(*soloA, band, left.data() + pos, ea.data() + pos, n);
                    x->Process(*soloB, band, right.data() + pos, eb.data() + pos, n);
                    for (int i = 0; i < n; ++i)
                    {
                        ASSERT_EQ(std::bit_cast<uint32_t>(outA[band][i]), std::bit_cast<uint32_t>(ea[size_t(pos + i)]))
                            << "type " << type << " bands " << bands << " band " << band << " sample " << pos + i;
                        ASSERT_EQ(std::bit_cast<uint32_t>(outB[band][i]), std::bit_cast<uint32_t>(eb[size_t(pos + i)]))
                            << "type " << type << " bands " << bands << " band " << band << " sample " << pos + i;
                    }
                }
                pos += n;
            }
        }
}
