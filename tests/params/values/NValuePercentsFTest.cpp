// The single-precision percentage: typed percent numbers stored as ratios and clamped,
// the text of the current value typed back changes nothing, and the ratio texts of the
// value's range.
#include <gtest/gtest.h>

#include "params/values/NValuePercents.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using Storage = NTypeStorage<float, double>;
}

// SetText_ returns whether the number differs, so false is expected here, and the stored float
// must be the same to the last bit after going through its rounded text.
TEST(PercentFloatValue, TheTextOfTheCurrentPercentageTypedBackChangesNothing)
{
    for (float const number : {0.0f, 0.07f, 0.1f, 0.25f, 0.5f, 0.875f, 1.0f})
    {
        NValuePercentsF value(Storage(number), 0.0, 1.0);
        NStringT<60> const shown = value.GetText_();
        value.changed = false;
        EXPECT_FALSE(value.SetText_(shown)) << Narrow(shown);
        EXPECT_EQ(*value.value, number) << Narrow(shown);
        EXPECT_TRUE(value.changed) << "typing raises the changed flag also when the number stays";
    }
}

TEST(PercentFloatValue, TypedPercentNumbersAreStoredAsClampedRatios)
{
    struct Case
    {
        char const* typed;
        float stored;
        bool differs;
    };
    // Each case starts from 0, so texts that end at 0 report no difference: "-20" by clamping,
    // "nan" and "abc" because they give no usable number. "250" means 2.5 and is cut to 1.
    Case const cases[] = {
        {"50", 0.5f, true},   {"50%", 0.5f, true},  {"12.5", 0.125f, true}, {"250", 1.0f, true},
        {"-20", 0.0f, false}, {"nan", 0.0f, false}, {"abc", 0.0f, false},   {"100", 1.0f, true},
    };
    for (Case const& c : cases)
    {
        NValuePercentsF value(Storage(0.0f), 0.0, 1.0);
        EXPECT_EQ(value.SetText_(NStringT<60>(c.typed)), c.differs) << c.typed;
        EXPECT_EQ(*value.value, c.stored) << c.typed;
    }
}

// A percentage describes the number and not its place in the range. In 0..2 the ratio 0.5 is the
// number 1, shown as 100.0%, and typing "50" means 0.5, which is ratio 0.25.
TEST(PercentFloatValue, RatioTextsFollowTheRange)
{
    NValuePercentsF value(Storage(0.5f), 0.0, 2.0);
    EXPECT_EQ(Narrow(value.GetText_()), "50.0%");
    EXPECT_EQ(Narrow(value.GetRatioText(0.5)), "100.0%");
    EXPECT_EQ(Narrow(value.GetRatioText(1.0)), "200.0%");
    EXPECT_DOUBLE_EQ(value.ParseRatioText(NStringT<60>("50")), 0.25);
    EXPECT_DOUBLE_EQ(value.ParseRatioText(NStringT<60>("150%")), 0.75);
}
