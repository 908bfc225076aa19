/*
 * Checks the fade that hides a jump when a signal restarts: the line through the last two samples
 * is continued, and its distance to the new signal is faded out over a set length. Primed supplies
 * an item with known history and a pending restart, and the tests then follow the correction from
 * block to block.
 */
#include "params/parameters/NAudioCrossFade.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Returns a copy of an item that has seen exactly two samples. The restart is requested only after
// they have passed, so that they count as history and are not faded themselves.
NAudioCrossFade Primed(double secondLast, double last, int length)
{
    NAudioEffectCrossFade set;
    set.Initialize(1, length);
    NAudioCrossFade f = set[0];
    std::vector<double> history = {secondLast, last};
    f.Process(history.data(), 2);
    f.restart = 1;
    return f;
}

TEST(NAudioCrossFadeTest, InitializeResetsEveryItem)
{
    NAudioEffectCrossFade set;
    // The length is cut to 8 whole samples while the factor keeps the fraction, 1 / 8.7.
    set.Initialize(3, 8.7);
    ASSERT_EQ(set.GetCount(), 3);
    for (NAudioCrossFade const& f : set.items)
    {
        EXPECT_EQ(f.length, 8);
        EXPECT_DOUBLE_EQ(f.factor, 1.0 / 8.7);
        EXPECT_EQ(f.remaining, 0);
        EXPECT_EQ(f.restart, 0);
        EXPECT_EQ(f.correction, 0.0f);
    }
    set.Initialize(1, 0.0);
    EXPECT_EQ(set[0].factor, 0.0) << "no infinite factor below one sample";
}

TEST(NAudioCrossFadeTest, RestartContinuesTheSlopeAndFadesOut)
{
    // The signal rose by 0.125 per sample up to 0.875, then restarts at 0.
    NAudioCrossFade f = Primed(0.75, 0.875, 4);
    // With silence as the new signal, the output is the correction itself. The old slope predicts
    // 0.875 + 0.125 = 1 for the first sample.
    std::vector<double> block(6, 0.0);
    f.Process(block.data(), 3);
    // jump = 1 - 0 = 1, step = -0.25: corrections 0.75, 0.5, 0.25, then 0.
    EXPECT_DOUBLE_EQ(block[0], 0.75);
    EXPECT_DOUBLE_EQ(block[1], 0.5);
    EXPECT_DOUBLE_EQ(block[2], 0.25);
    EXPECT_EQ(f.restart, 0);
    EXPECT_EQ(f.remaining, 1);
    // The second block starts with one fade sample left, so the fade ends in the middle of it and
    // must clear its state there.
    f.Process(block.data() + 3, 3);
    EXPECT_DOUBLE_EQ(block[3], 0.0);
    EXPECT_EQ(block[4], 0.0);
    EXPECT_EQ(f.remaining, 0);
    EXPECT_EQ(f.correction, 0.0f);
    EXPECT_EQ(f.correctionStep, 0.0f);
}

// The whole jump is removed in one step, so the first correction is already 0.
TEST(NAudioCrossFadeTest, LengthOnePassesTheSignalUnchanged)
{
    NAudioCrossFade f = Primed(0.2, 0.4, 1);
    std::vector<double> block = {-0.3, 0.1};
    f.Process(block.data(), 2);
    EXPECT_EQ(block[0], -0.3);
    EXPECT_EQ(block[1], 0.1);
}

TEST(NAudioCrossFadeTest, SingleSampleBlocksShiftTheHistory)
{
    NAudioCrossFade f;
    double x = 0.5;
    f.Process(&x, 1);
    // A block of one sample cannot supply both history values; the old last value has to move to
    // secondLast.
    double y = 0.25;
    f.Process(&y, 1);
    EXPECT_EQ(f.secondLast, 0.5f);
    EXPECT_EQ(f.last, 0.25f);
    f.Process(nullptr, 0); // nothing to do
    EXPECT_EQ(f.last, 0.25f);
}

} // namespace
