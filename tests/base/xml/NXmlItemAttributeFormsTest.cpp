/*
 * Checks what an item returns when the text of one attribute is read as a pair of integers or as a
 * colour, and how such a pair prints inside a formatted message. Each parsing case builds a fresh
 * item around a shared key and reads it with a default that no case expects, so falling back to
 * the default cannot pass for parsing. Absent attributes are tested apart, since there the default
 * itself is the right answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/core/NColor.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "tests/support/NStringTestUtil.h"

namespace xmlattributeforms
{
NStringAndHashT<24> const kKey("value");

NXmlItem ItemWith(std::string const& text)
{
    NXmlItem item;
    item.SetAttribute(kKey, NVariant(Text(text)));
    return item;
}

struct VectorCase
{
    char const* text;
    int x, y;
};

TEST(NXmlItemAttributeForms, VectorsReadCommaThenSemicolonWithUnmatchedFieldsZero)
{
    // A comma wins wherever it stands: "4,5;6" gives 4,5 and "1;2,3" gives 1,3. A first field that
    // is no number zeroes both, so "x,5" gives 0,0.
    VectorCase const cases[] = {
        {"200,3600", 200, 3600}, {"3;-2", 3, -2}, {"3", 3, 0},     {"-7,8", -7, 8}, {"", 0, 0},
        {"x,5", 0, 0},           {"12;", 12, 0},  {"4,5;6", 4, 5}, {"1;2,3", 1, 3},
    };
    for (VectorCase const& c : cases)
    {
        NVector2DT<int> const v = ItemWith(c.text).GetAttributeAsString<NVector2DT<int>>(kKey, NVector2DT<int>(99, 99));
        EXPECT_EQ(v, NVector2DT<int>(c.x, c.y)) << c.text;
        EXPECT_EQ(NXmlItem::ParseVector2D(Text(c.text)), NVector2DT<int>(c.x, c.y)) << c.text;
    }
}

TEST(NXmlItemAttributeForms, AbsentAttributesGiveTheDefaults)
{
    NXmlItem item;
    EXPECT_EQ(item.GetAttributeAsString<NVector2DT<int>>(kKey, NVector2DT<int>(4, -5)), NVector2DT<int>(4, -5));
    NColor const c = item.GetAttributeAsString<NColor>(kKey, NColor(1, 2, 3, 4));
    EXPECT_EQ(Narrow(c.GetString()), "01020304");
}

TEST(NXmlItemAttributeForms, ColoursAreEightDigitRGBAOrOpaqueSixDigitRGB)
{
    // "12zz" stops at the first non-hex character and gives 0x12, which lands in blue with opaque
    // alpha: 000012FF.
    struct Case
    {
        char const* text;
        char const* rgba;
    } const cases[] = {
        {"FF0000FF", "FF0000FF"}, {"00ff0080", "00FF0080"}, {"1A2B3C", "1A2B3CFF"},
        {"", "000000FF"},         {"12zz", "000012FF"},     {"CCCCCCFF", "CCCCCCFF"},
    };
    for (auto const& c : cases)
    {
        NColor const got = ItemWith(c.text).GetAttributeAsString<NColor>(kKey, NColor(9, 9, 9, 9));
        EXPECT_EQ(Narrow(got.GetString()), c.rgba) << c.text;
    }
}

TEST(NXmlItemAttributeForms, AVectorInAMessageReadsAsTwoDecimalsWithAComma)
{
    // The result has 72 characters, so the 60 must not cap its length.
    NStringT<60> const text =
        NStringT<60>::Format("Incorrect image size {0} not vertically divisible by ImageHeight {1}.")
            .arg(NVector2DT<int>(48, 3024))
            .arg(50LL);
    EXPECT_EQ(Narrow(text), "Incorrect image size 48,3024 not vertically divisible by ImageHeight 50.");
    EXPECT_EQ(Narrow(NStringT<60>(NStringT<60>::Format("{0}").arg(NVector2DT<int>(200, 3600)))), "200,3600");
    EXPECT_EQ(Narrow(NStringT<60>(NStringT<60>::Format("{0}").arg(NVector2DT<int>(-3, 0)))), "-3,0");
}
} // namespace xmlattributeforms
