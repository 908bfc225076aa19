/*
 * Checks two splitters that work with gains in place of filters: one divides a signal by its level
 * around thresholds, the other by its place between left and right. In both, Initialize takes the
 * split points and Process applies the gains to one band per call. The level splitter gets a level
 * in dB for each sample from the caller. The panorama weights of the bands add up to the input,
 * and new positions are reached by a glide kept per band, so the output depends on the block
 * length while a glide is pending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/filters/NCrossoverLevel.h"
#include "dsp/filters/NCrossoverPanorama.h"
#include "tests/dsp/filters/NFilterTestUtil.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"

using namespace filtertest;

namespace
{

double Amplitude(double db)
{
    return std::pow(10.0, db / 20.0);
}

} // namespace

// Thresholds -40 and -20 dB, slope 1: each neighbour 6 dB down at a threshold, s dB per dB beyond.
TEST(NCrossoverLevel, BandGainsAtKnownLevels)
{
    const double thresholds[2] = {-40.0, -20.0};
    NCrossoverLevel x;
    // The slope is passed as -1 and expected back as 1, so a negative value doesn't reverse the
    // bands.
    x.Initialize(3, thresholds, -1.0);
    EXPECT_EQ(x.slope, 1.0);
    ASSERT_EQ(x.upperThresholds.GetCount(), 3);
    // There is one upper threshold per band; the top band has no split above it and gets 0 dB.
    EXPECT_EQ(x.upperThresholds[2], 0.0);
    struct Row
    {
        // Each threshold adds its own loss to a band, and a loss never turns into a boost. At
        // level -40 the top band loses 6 dB at the threshold -40 and 20 + 6 = 26 dB at the
        // threshold -20, 32 dB together. The middle band loses only the 6 dB of the lower
        // threshold there.
        float level;
        double db[3];
    } rows[] = {
        {-40.0f, {-6.0, -6.0, -32.0}}, {-30.0f, {-16.0, 0.0, -16.0}}, {-20.0f, {-32.0, -6.0, -6.0}},
        {-60.0f, {0.0, -26.0, -72.0}}, {0.0f, {-72.0, -26.0, 0.0}},
    };
    for (auto const& row : rows)
        for (int b = 0; b < 3; ++b)
        {
            // The input of 1 makes out[0] the gain itself, which the exact comparison with Gain
            // needs. The second sample shows that the sign and size of the input carry through.
            const std::vector<float> in = {1.0f, -0.5f};
            const std::vector<float> levels(2, row.level);
            std::vector<float> out(2);
            x.Process(b, in.data(), out.data(), 2, levels.data());
            EXPECT_NEAR(out[0], Amplitude(row.db[b]), 1e-6 + 1e-6 * Amplitude(row.db[b]))
                << "level " << row.level << " band " << b;
            EXPECT_NEAR(out[1], -0.5 * Amplitude(row.db[b]), 1e-6) << "level " << row.level << " band " << b;
            // The constant-level form owners use once per block is the per-sample gain.
            EXPECT_EQ(x.Gain(b, row.level), out[0]);
        }
    // A steeper slope narrows the transitions: slope 2 at the threshold still gives -6 dB.
    x.Initialize(2, thresholds, 2.0);
    EXPECT_NEAR(x.GainDb(0, -40.0), -6.0, 1e-12);
    // The level lies 5 dB under the threshold of -40, so slope 2 gives -(2 * 5 + 6) = -16 dB.
    EXPECT_NEAR(x.GainDb(1, -45.0), -16.0, 1e-12);
}

TEST(NCrossoverLevel, OneBandCopiesAndLevelsVaryPerSample)
{
    NCrossoverLevel x;
    x.Initialize(1, nullptr, 1.0);
    const auto in = Noise(50, 3);
    std::vector<float> out(50), levels(50, -10.0f);
    x.Process(0, in.data(), out.data(), 50, levels.data());
    EXPECT_EQ(out, in);

    const double threshold = -20.0;
    x.Initialize(2, &threshold, 1.0);
    // Levels rise by 1 dB per sample from -50 to -1 and meet the threshold at i = 30. The low band
    // has full gain up to -26 dB (i = 24), the high band from -14 dB (i = 36) on.
    for (int i = 0; i < 50; ++i)
        levels[size_t(i)] = -50.0f + float(i);
    std::vector<float> low(50), high(50);
    // Opened after the buffers and Initialize, so that only allocations made by Process are
    // counted.
    zntest::AllocationScope scope;
    x.Process(0, in.data(), low.data(), 50, levels.data());
    x.Process(1, in.data(), high.data(), 50, levels.data());
    EXPECT_EQ(scope.Count(), 0);
    for (int i = 0; i < 50; ++i)
    {
        const double l = -50.0 + i;
        EXPECT_NEAR(low[size_t(i)], in[size_t(i)] * Amplitude(std::min(-20.0 - l - 6.0, 0.0)), 2e-7) << i;
        EXPECT_NEAR(high[size_t(i)], in[size_t(i)] * Amplitude(std::min(l + 20.0 - 6.0, 0.0)), 2e-7) << i;
    }
}

// Known weights: {band, left from left, right from right} for left/right mode; the bands sum
// to the input.
TEST(NCrossoverPanorama, WeightsAndSums)
{
    // The weights fit this rule: left goes with 1 minus the band's lower edge, right with its
    // upper edge, each divided by its sum over the bands. For splits 0.25 and 0.75 the left values
    // 1, 0.75 and 0.25 sum to 2, which gives 1/2, 3/8 and 1/8.
    struct Row
    {
        int bands;
        double positions[3];
        double left[4];
        double right[4];
    } rows[] = {
        {2, {0.5}, {2.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3}},
        {2, {0.0}, {0.5, 0.5}, {0.0, 1.0}},
        {3, {0.25, 0.75}, {1.0 / 2.0, 0.75 / 2.0, 0.25 / 2.0}, {0.25 / 2.0, 0.75 / 2.0, 1.0 / 2.0}},
    };
    for (auto const& row : rows)
    {
        NCrossoverPanorama x;
        x.Initialize(row.bands, row.positions, 0);
        const auto l = Noise(64, 1), r = Noise(64, 2);
        std::vector<double> sumL(64, 0.0), sumR(64, 0.0);
        for (int b = 0; b < row.bands; ++b)
        {
            std::vector<float> ol(64), orr(64);
            x.Process(b, l.data(), r.data(), ol.data(), orr.data(), 64);
            for (size_t i = 0; i < 64; ++i)
            {
                EXPECT_NEAR(ol[i], l[i] * row.left[b], 1e-6) << row.bands << " band " << b;
                EXPECT_NEAR(orr[i], r[i] * row.right[b], 1e-6) << row.bands << " band " << b;
                sumL[i] += ol[i];
                sumR[i] += orr[i];
            }
        }
        for (size_t i = 0; i < 64; ++i)
        {
            EXPECT_NEAR(sumL[i], l[i], 1e-6);
            EXPECT_NEAR(sumR[i], r[i], 1e-6);
        }
    }
}

TEST(NCrossoverPanorama, MidSideWeightsSumToTheInput)
{
    const double half = 0.5;
    NCrossoverPanorama x;
    x.Initialize(2, &half, 1);
    // These are half the left/right weights 2/3 and 1/3 for the same split. Over both bands the
    // mid and the side weights each sum to 1/2, and (l + r) / 2 + (l - r) / 2 is l again.
    EXPECT_NEAR(x.first[0], 1.0 / 3, 1e-12);
    EXPECT_NEAR(x.second[0], 1.0 / 6, 1e-12);
    const auto l = Noise(100, 4), r = Noise(100, 5);
    std::vector<float> l0(100), r0(100), l1(100), r1(100);
    x.Process(0, l.data(), r.data(), l0.data(), r0.data(), 100);
    x.Process(1, l.data(), r.data(), l1.data(), r1.data(), 100);
    for (size_t i = 0; i < 100; ++i)
    {
        // Band 0: mid 1/3 of (l + r), side 1/6 of (l - r).
        EXPECT_NEAR(l0[i], (l[i] + r[i]) / 3.0 + (l[i] - r[i]) / 6.0, 1e-6);
        EXPECT_NEAR(l0[i] + l1[i], l[i], 1e-6);
        EXPECT_NEAR(r0[i] + r1[i], r[i], 1e-6);
    }
}

// New positions with the same band count glide over exactly one block (per band, skipped bands
// keep theirs); a new band count or a reset switches at once.
TEST(NCrossoverPanorama, GlidesOverOneBlock)
{
    // Left output of a left-only input: the left weight, or mid + side weight.
    struct Row
    {
        char midSide;
        double band0From, band0To, band1From, band1To;
    } rows[] = {{0, 2.0 / 3, 0.5, 1.0 / 3, 0.5}, {1, 0.5, 0.25, 0.5, 0.75}};
    for (auto const& row : rows)
    {
        const char ms = row.midSide;
        const double a = 0.5, b = 0.0;
        NCrossoverPanorama x;
        x.Initialize(2, &a, ms);
        const std::vector<float> ones(8, 1.0f), zeros(8, 0.0f);
        std::vector<float> ol(8), orr(8);
        // No block has run yet, but the first Initialize on the new object already put its weights
        // in force, so this one starts a glide from them.
        x.Initialize(2, &b, ms);
        zntest::AllocationScope scope;
        x.Process(0, ones.data(), zeros.data(), ol.data(), orr.data(), 8);
        EXPECT_EQ(scope.Count(), 0);
        // The first sample still has the old weight and the last is one step short of the new one:
        // from 2/3 to 1/2, sample 7 has 25/48. The next block is at the target throughout.
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(ol[size_t(i)], row.band0From + i * (row.band0To - row.band0From) / 8, 1e-6)
                << int(ms) << " " << i;
        x.Process(0, ones.data(), zeros.data(), ol.data(), orr.data(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(ol[size_t(i)], row.band0To, 1e-6);
        // Band 1 was skipped: its glide is still pending.
        x.Process(1, ones.data(), zeros.data(), ol.data(), orr.data(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(ol[size_t(i)], row.band1From + i * (row.band1To - row.band1From) / 8, 1e-6)
                << int(ms) << " " << i;

        const double three[2] = {0.25, 0.75};
        x.Initialize(3, three, ms);
        x.Process(0, ones.data(), zeros.data(), ol.data(), orr.data(), 8);
        // With constant input, equal first and last samples mean that no glide ran.
        EXPECT_NEAR(ol[0], ol[7], 1e-7) << "a new band count switches at once";
        x.Reset();
        x.Initialize(3, three, ms);
        x.Process(2, ones.data(), zeros.data(), ol.data(), orr.data(), 8);
        EXPECT_NEAR(ol[0], ol[7], 1e-7) << "a reset switches at once";
    }
}

TEST(NCrossoverPanorama, BlockSplitsGiveTheSameBands)
{
    zntest::ExpectSameForAnySplit(
        []() -> zntest::InPlaceProcessor {
            // The positions are set once on a new object, so no glide is pending; one would
            // stretch with the first block and make the splits differ. The shared pointer keeps
            // the crossover alive inside the returned lambda.
            auto x = std::make_shared<NCrossoverPanorama>();
            const double p[2] = {0.3, 0.6};
            x->Initialize(3, p, 1);
            // In mid/side mode each output needs both inputs, so in place both have to be read
            // before either is overwritten.
            return [x](float* const* io, int, int n) { x->Process(1, io[0], io[1], io[0], io[1], n); };
        },
        {Noise(1000, 7), Noise(1000, 8)});
}
