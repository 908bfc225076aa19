/*
 * Sends signals through decimation and restoration in place and checks delay, sample counts and
 * independence of block size. Each channel has its own state, which carries an unfinished group
 * from one block to the next, so the blocks of a channel must arrive in order with the same state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/oversampling/NAudioSubSampling.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NTestData.h"

namespace
{
// Decimate, then restore, block by block: the round trip of one channel.
zntest::InPlaceProcessor RoundTrip(int factor)
{
    auto sub = std::make_shared<NAudioSubSampling>();
    sub->Initialize(96000.0, factor);
    auto states = std::make_shared<std::vector<NAudioSubSampling::State>>(4);
    return [sub, states](float* const* io, int channels, int n) {
        for (int c = 0; c < channels; ++c)
        {
            // The m decimated samples overwrite the front of the buffer, and the second call
            // spreads them over n again, so it needs the m just returned.
            int const m = sub->ProcessSource((*states)[size_t(c)], io[c], io[c], n);
            sub->ProcessDestination((*states)[size_t(c)], io[c], m, n);
        }
    };
}
} // namespace

TEST(NAudioSubSampling, ALinearSignalComesBackDelayedByHalfOfThreeGroupsPlusOne)
{
    // Group means of a ramp lie on the ramp; linear interpolation keeps it.
    for (int factor : {2, 3, 4})
    {
        std::vector<float> x(200);
        for (int i = 0; i < 200; ++i)
            x[size_t(i)] = float(i);
        float* io[1] = {x.data()};
        RoundTrip(factor)(io, 1, 200);
        // Factor 2 gives 3.5 samples, so x[10] becomes 6.5; factor 4 gives 6.5. The first two
        // groups are start-up and not compared.
        double const delay = (3.0 * factor + 1.0) / 2.0;
        for (int i = 2 * factor; i < 200; ++i)
            ASSERT_NEAR(x[size_t(i)], i - delay, 1e-4) << factor << " at " << i;
    }
}

TEST(NAudioSubSampling, FactorOnePassesThroughAndDecimatedCountsFollowTheGroups)
{
    NAudioSubSampling sub;
    sub.Initialize(48000.0, 1);
    NAudioSubSampling::State state;
    std::vector<float> x = zntest::Noise(33, 3), y(33);
    EXPECT_EQ(sub.ProcessSource(state, x.data(), y.data(), 33), 33);
    EXPECT_EQ(y, x);
    sub.ProcessDestination(state, y.data(), 33, 33);
    EXPECT_EQ(y, x);
    sub.Initialize(48000.0, 4);
    // Seven samples fill one group of 4 and leave 3; the next seven make 10, which is two groups
    // with 2 left.
    EXPECT_EQ(sub.ProcessSource(state, x.data(), y.data(), 7), 1);
    EXPECT_EQ(sub.ProcessSource(state, x.data(), y.data(), 7), 2);
    EXPECT_EQ(sub.ProcessSource(state, x.data(), y.data(), 0), 0);
}

TEST(NAudioSubSampling, OutputIsTheSameForAnyBlockSplit)
{
    for (int factor : {2, 4})
        zntest::ExpectSameForAnySplit([factor] { return RoundTrip(factor); },
                                      {zntest::Noise(999, 1), zntest::Noise(999, 2)});
}
