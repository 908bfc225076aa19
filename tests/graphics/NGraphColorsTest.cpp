/*
 * Checks how the colour maps of the graphs pick and fade colours. A nine-stop map is asked for
 * colours inside and outside the range 0 to 1, and a constant pair for its two fixed colours; the
 * effect of SetAlpha is then read back from the stored stops and colours.
 */
#include <gtest/gtest.h>

#include "gui/graphs/framework/NFunctionGraphT.h"
#include "graphics/NGraphColors.h"

namespace
{
void ExpectColor(NColor c, int r, int g, int b, int a)
{
    EXPECT_EQ(int(c.r), r);
    EXPECT_EQ(int(c.g), g);
    EXPECT_EQ(int(c.b), b);
    EXPECT_EQ(int(c.a), a);
}

// The function graphs' map against the response graph's known answers.
TEST(NGraphColorsValueToColor, StopsAndBlends)
{
    const NColor base(10, 20, 30, 200);
    NGraphColorsValueToColorT<9> map(NFunctionGraphStops, base);
    struct Case
    {
        const char* name;
        float value;
        int r, g, b, a;
    };
    // The position is the value times nine: 0.5 gives 4.5, halfway between indices 4 and 5, and
    // 8/9 already reaches index 8, the last stop.
    const Case cases[] = {
        {"one gives the last stop", 1.0f, 180, 10, 238, 255},
        {"eight ninths gives the last stop", 8.0f / 9.0f, 180, 10, 238, 255},
        {"above one stays on the last stop", 3.0f, 180, 10, 238, 255},
        {"half blends the fifth and sixth stops with 128", 0.5f, 12, 201, 147, 254},
        {"zero gives the first stop", 0.0f, 80, 0, 0, 255},
        {"below zero stays on the first stop", -0.5f, 80, 0, 0, 255},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectColor(map.GetColor(c.value), c.r, c.g, c.b, c.a);
    }
    EXPECT_TRUE(map.IsConstant());
    EXPECT_TRUE(map.GetColorBase(0.7f) == base);
}

TEST(NGraphColorsValueToColor, SetAlphaScalesTheStopsOnly)
{
    const NColor base(10, 20, 30, 200);
    NGraphColorsValueToColorT<9> map(NFunctionGraphStops, base);
    // The product is cut, not rounded: 255 * 0.5 = 127.5 is kept as 127.
    map.SetAlpha(0.5f);
    for (NColor const& s : map.stops)
        EXPECT_EQ(int(s.a), 127);
    EXPECT_EQ(int(map.base.a), 200);
    ExpectColor(map.GetColor(1.0f), 180, 10, 238, 127);
    // Factors outside 0 to 1 end at the limits of a byte instead of wrapping round.
    map.SetAlpha(4.0f);
    EXPECT_EQ(int(map.stops[0].a), 255);
    map.SetAlpha(-1.0f);
    EXPECT_EQ(int(map.stops[0].a), 0);
}

TEST(NGraphColorsConstant, PairAndAlpha)
{
    NGraphColorsConstant same(NColor(1, 2, 3, 255), NColor(1, 2, 3, 255));
    EXPECT_TRUE(same.IsConstant());
    NGraphColorsConstant pair(NColor(1, 2, 3, 255), NColor(4, 5, 6, 100));
    EXPECT_FALSE(pair.IsConstant());
    ExpectColor(pair.GetColor(0.9f), 1, 2, 3, 255);
    ExpectColor(pair.GetColorBase(0.1f), 4, 5, 6, 100);
    // A fill alpha of 0.4 over a style colour of alpha 255 draws with 102.
    pair.SetAlpha(0.4f);
    EXPECT_EQ(int(pair.first.a), 102);
    EXPECT_EQ(int(pair.second.a), 40);
}
} // namespace
