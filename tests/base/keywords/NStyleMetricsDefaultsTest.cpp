/*
 * Looks up a sample of style metrics by name with NStyleMetrics::ParseString and uses the index it
 * returns in both tables of NStyleMetricsDefaults, so the keyword order and the two tables have to
 * agree.
 */
#include <gtest/gtest.h>

#include "base/keywords/NStyleMetricsDefaults.h"

// The defaults and conversion marks the styles' known answers give, found by name so a
// shifted entry in either table shows.
TEST(NStyleMetricsDefaults, KnownDefaultsAndConversionMarks)
{
    struct Case
    {
        char const* name;
        int value;
        int mark;
    } const cases[] = {
        {"ScrollerLayoutSpace", 1, 1},   {"LabelSpace", 0, 1},           {"HSplitterSize", 6, 2},
        {"VSplitterSize", 6, 1},         {"SelectorGradient", 40, 0},    {"SelectorAlpha", 200, 0},
        {"ValueButtonAlpha", 50, 0},     {"ValueButtonColorize", 0, 0},  {"UnitAlphaValueButton", 255, 0},
        {"UnitAlphaSwitcher", 255, 0},   {"UnitAlphaTracker", 255, 0},   {"UnitAlphaProgressBar", 255, 0},
        {"UnitColorizeValueButton", 0, 0}, {"UnitColorizeSwitcher", 0, 0}, {"UnitColorizeTracker", 0, 0},
    };
    for (Case const& c : cases)
    {
        int const index = NStyleMetrics::ParseString(NStringT<60>(c.name));
        // Stops the test on an unknown name, since a negative index would read before the start of
        // both tables.
        ASSERT_GE(index, 0) << c.name;
        EXPECT_EQ(NStyleMetricsDefaults::Defaults[index], c.value) << c.name;
        EXPECT_EQ(NStyleMetricsDefaults::ConvertStandard[index], c.mark) << c.name;
    }
    // Goes beyond the named sample: no conversion mark in the whole table may exceed 2.
    for (int i = 0; i < NStyleMetricsDefaults::Count; ++i)
        EXPECT_LE(NStyleMetricsDefaults::ConvertStandard[i], 2) << i;
}
