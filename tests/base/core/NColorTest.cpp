/*
 * Pins down the colour's conversions with tables of inputs and exact bytes: text, HSV as bytes and
 * as floats, the two blends and the lookup by category. The tests share no state, and most compare
 * whole colours, so an alpha changed by mistake fails them too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/core/NColor.h"
#include "tests/support/NStringTestUtil.h"

// The colour's text: eight hex digits RRGGBBAA out; in, eight characters give
// all four bytes, any other text red, green and blue with alpha 255, and an
// empty text opaque black.
TEST(NColor, TextFormRoundTripsAndReadsShortForms)
{
    // Text that is not eight characters long reads as one number whose low 24 bits are the colour:
    // "abc" is 0x000ABC, and ten digits keep the last six. Reading ends at the first character
    // that is no hex digit, so "80x0" gives 0x80 in blue and "#FF0000" gives black.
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
        {"", NColor(0, 0, 0, 0xFF)},
        {"FF000080", NColor(0xFF, 0, 0, 0x80)},
        {"#FF0000", NColor(0, 0, 0, 0xFF)},
        {"zz", NColor(0, 0, 0, 0xFF)},
        {"80x0", NColor(0, 0, 0x80, 0xFF)},
    };
    for (Case const& c : cases)
        EXPECT_TRUE(NColor::ParseString(NStringT<60>(c.text)) == c.expected) << c.text;
    EXPECT_EQ(Utf8(NColor(255, 0, 16, 1).GetString()), "FF001001");
    NColor const colour(0x12, 0xAB, 0x00, 0x7F);
    EXPECT_TRUE(NColor::ParseString(colour.GetString()) == colour);
}

TEST(NColor, HsvBothWaysAndTheTransfers)
{
    struct Hsv
    {
        NColor colour;
        int h, s, v;
    } const reads[] = {
        {NColor(128, 128, 128, 255), 0, 0, 128}, {NColor(255, 0, 0, 255), 0, 255, 255},
        {NColor(0, 255, 0, 255), 85, 255, 255},  {NColor(0, 0, 255, 255), 170, 255, 255},
        {NColor(255, 0, 255, 255), 214, 255, 255},
    };
    for (Hsv const& c : reads)
    {
        // Starting at 1 exposes an output that is never written, as several cases expect 0.
        unsigned char h = 1, s = 1, v = 1;
        c.colour.GetHSV(h, s, v);
        EXPECT_EQ(int(h), c.h);
        EXPECT_EQ(int(s), c.s);
        EXPECT_EQ(int(v), c.v);
    }
    // Writing is not the exact inverse of reading: pure green reads as hue 85, but hue 85 writes a
    // red of 1. Code that reads and writes back may shift a colour slightly.
    struct Set
    {
        int h, s, v;
        NColor expected;
    } const writes[] = {
        {0, 255, 255, NColor(255, 0, 0, 9)},
        {85, 255, 255, NColor(1, 255, 0, 9)},
        {170, 255, 255, NColor(0, 3, 255, 9)},
        {10, 0, 77, NColor(77, 77, 77, 9)},
    };
    for (Set const& c : writes)
    {
        NColor colour(5, 5, 5, 9);
        colour.SetHSV((unsigned char)c.h, (unsigned char)c.s, (unsigned char)c.v);
        EXPECT_TRUE(colour == c.expected) << c.h;
    }

    NColor grey(1, 2, 3, 40);
    grey.SetHSV(0.3f, 0.0f, 0.5f);
    EXPECT_TRUE(grey == NColor(127, 127, 127, 40)); // truncated
    NColor half(1, 2, 3, 40);
    // Both float calls meet 0.5 * 255 = 127.5, but the grey path cuts it to 127 while the coloured
    // path rounds it to 128.
    half.SetHSV(0.0f, 1.0f, 0.5f);
    EXPECT_TRUE(half == NColor(128, 0, 0, 40)); // rounded
    // Hue 1.0 is refused although saturation and value accept 1.0. A refused hue, NaN included,
    // leaves the colour as it was.
    for (float const outside : {1.0f, -0.05f, std::nanf("")})
    {
        NColor kept(1, 2, 3, 40);
        kept.SetHSV(outside, 1.0f, 1.0f);
        EXPECT_TRUE(kept == NColor(1, 2, 3, 40)) << outside;
    }

    // CopyS takes the saturation, CopyV the value, weighted by the argument's alpha.
    NColor target(200, 100, 100, 77);
    // The largest channel, 200, is the value, and with saturation 0 all three channels take it.
    // The target's own alpha of 77 stays.
    target.CopyS(NColor(0, 0, 0, 255)); // grey argument: saturation 0
    EXPECT_TRUE(target == NColor(200, 200, 200, 77));
    NColor dim(200, 100, 100, 77);
    dim.CopyV(NColor(50, 50, 50, 0)); // weight 0
    EXPECT_TRUE(dim == NColor(200, 100, 100, 77));
}

TEST(NColor, CategoryColours)
{
    // Case does not matter, but words must match whole: "Dynamicsx" gets the same fallback colour
    // as the empty text. "Stereo Delay" differs from "Stereo", so a later word can outrank an
    // earlier one.
    struct Case
    {
        char const* word;
        NColor expected;
    } const cases[] = {
        {"Stereo Delay", NColor(114, 127, 0, 255)}, {"dynamics", NColor(127, 93, 0, 255)},
        {"Multiband EQ", NColor(0, 127, 27, 255)},  {"", NColor(79, 108, 127, 255)},
        {"Stereo", NColor(0, 127, 125, 255)},       {"STOMPS fx", NColor(127, 93, 0, 255)},
        {"Some FX", NColor(127, 0, 0, 255)},        {"Dynamicsx", NColor(79, 108, 127, 255)},
    };
    for (Case const& c : cases)
        EXPECT_TRUE(NColor::GetColorByPluginCategory(NStringT<60>(c.word)) == c.expected) << c.word;
}
