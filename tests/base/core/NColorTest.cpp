#include <gtest/gtest.h>

#include "base/core/NColor.h"
#include "tests/support/NStringTestUtil.h"

// The colour's text: eight hex digits RRGGBBAA out; in, eight characters give
// all four bytes, any other text red, green and blue with alpha 255, and an
// empty text 0,0,0,0.
TEST(NColor, TextFormRoundTripsAndReadsShortForms)
{
    struct Case
    {
        char const* text;
        NColor expected;
    } const cases[] = {
        {"11223344", NColor(0x11, 0x22, 0x33, 0x44)},
        {"ff001001", NColor(0xFF, 0x00, 0x10, 0x01)},
        {"FF0000", NColor(0xFF, 0x00, 0x00, 0xFF)},
        {"abc", NColor(0x00, 0x0A, 0xBC, 0xFF)},
        {"123456789A", NColor(0x56, 0x78, 0x9A, 0xFF)},
        {"", NColor(0, 0, 0, 0)},
        {"zz", NColor(0, 0, 0, 0xFF)},
        {"80x0", NColor(0, 0, 0x80, 0xFF)},
    };
    for (Case const& c : cases)
        EXPECT_TRUE(NColor::ParseString(NStringT<60>(c.text)) == c.expected) << c.text;
    EXPECT_EQ(Utf8(NColor(255, 0, 16, 1).GetString()), "FF001001");
    NColor const colour(0x12, 0xAB, 0x00, 0x7F);
    EXPECT_TRUE(NColor::ParseString(colour.GetString()) == colour);
}
