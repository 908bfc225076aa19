// The unit display as a person sees it: its highlight bar between the value's origin and
// the value, in the colour and alpha the item gives (or the text colour's), painted in a
// headless window over a black ground; an empty value text paints nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/custom/NCustomUnitDisplay.h"
#include "params/parameters/NParameter.h"
#include "tests/gui/custom/NCustomKnobTestSupport.h"
#include "tests/gui/widgets/NValueProbe.h"

namespace unitscheck
{
using knobtest::Scene;
using knobtest::Set;

class Value : public valuetest::ProbeValue
{
public:
    Value(double ratio_, double origin_) : ProbeValue(0, ratio_), origin(origin_) {}
    double GetOrigin() const override { return origin; }
    double origin;
};

// A macro control's host parameter reduced to its value and its value text.
class Parameter : public NParameter
{
public:
    Parameter(double ratio, double origin, std::string text_) : value(ratio, origin), text(Text(text_)) {}
    NValue* GetValue() override { return &value; }
    NStringT<60> GetParameterValueText() override { return text; }
    Value value;
    NStringT<60> text;
};

using customscene::Attr;
using customscene::Item;

bool Ground(NColor c)
{
    return c.r == 0 && c.g == 0 && c.b == 0;
}
} // namespace unitscheck

using namespace unitscheck;

TEST(NCustomUnitDisplay, TheHighlightColourComesFromTheItemOrTheTextColour)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        NColor expected;
    } const cases[] = {
        {"hl without hlcolor: the text colour at alpha 52",
         {{"hl", "1"}, {"color", "CCCCCCFF"}},
         NColor(0xCC, 0xCC, 0xCC, 52)},
        {"hlalpha under a translucent text colour: (128 x (0x80 + 1)) >> 8",
         {{"hl", "1"}, {"color", "10203080"}, {"hlalpha", "128"}},
         NColor(0x10, 0x20, 0x30, 64)},
        {"hlcolor as it stands", {{"hl", "1"}, {"hlcolor", "FF000080"}}, NColor(255, 0, 0, 128)},
        {"hl 0: no highlight", {{"hlcolor", "FF0000FF"}}, NColor(0, 0, 0, 0)},
        {"hl 256 is a byte of 0, but hl is an integer: on",
         {{"hl", "256"}, {"hlcolor", "00FF00FF"}},
         NColor(0, 255, 0, 255)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        Parameter parameter(0.5, 0.0, "1");
        auto* display = new NCustomUnitDisplay(*scene.window, NStringT<60>("u"), parameter);
        NXmlItem item = Item(c.attributes);
        display->LoadCustomDefinition(item, &scene.repository);
        NColor const h = display->highlightColor;
        EXPECT_EQ(h.a, c.expected.a);
        if (c.expected.a != 0)
        {
            EXPECT_EQ(h.r, c.expected.r);
            EXPECT_EQ(h.g, c.expected.g);
            EXPECT_EQ(h.b, c.expected.b);
        }
    }
}

TEST(NCustomUnitDisplay, TheBarRunsFromTheOriginToTheValue)
{
    struct Case
    {
        char const* name;
        double origin, ratio;
        std::string round;
        // Columns of the bar, inclusive.
        int from, to;
        std::vector<Attr> more = {};
        // The bar's top pixels at its ends: the rounded frame leaves them ground where they
        // are the frame's own corners.
        bool endsFilled = true;
        // The bar's top row T.
        int top = 0;
    } const cases[] = {
        // L = 10, R = 110: a = 10 + nearest(0.5 x 100) = 60, b = 10 + nearest(0.25 x 100) = 35.
        {"origin 0.5, value 0.25", 0.5, 0.25, "0", 35, 60},
        {"the same, rounded", 0.5, 0.25, "6", 35, 60},
        {"value at its origin: one column", 0.5, 0.5, "0", 60, 60},
        {"value at its origin, rounded: one column", 0.5, 0.5, "6", 60, 60},
        {"from the left end to the right end", 0.0, 1.0, "0", 10, 110},
        {"from the left end to the right end, rounded", 0.0, 1.0, "6", 10, 110, {}, false},
        {"from the origin to the right end, rounded", 0.5, 1.0, "6", 60, 110, {}, false},
        // The corner insets the bar when hlcorner is absent: L = 8 + 10, R = 120 - 8 - 10.
        {"the corner insets the bar", 0.0, 1.0, "0", 18, 102, {{"corner", "8,8"}}, true, 8},
        {"hlcorner 0,0 ignores the corner", 0.0, 1.0, "0", 10, 110, {{"corner", "8,8"}, {"hlcorner", "0,0"}}},
        {"hloffset moves the whole bar", 0.0, 1.0, "0", 13, 113, {{"hloffset", "3,0"}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        // A blank value text draws no ink but is not empty.
        Parameter parameter(c.ratio, c.origin, " ");
        auto* display = new NCustomUnitDisplay(*scene.window, NStringT<60>("u"), parameter);
        std::vector<Attr> attributes{
            {"hl", "1"}, {"hlcolor", "FF0000FF"}, {"hlborder", "10,0"}, {"hlround", c.round}, {"size", "121,20"}};
        attributes.insert(attributes.end(), c.more.begin(), c.more.end());
        NXmlItem item = Item(attributes);
        display->LoadCustomDefinition(item, &scene.repository);
        scene.Paint(*display);
        int const row = 10;
        for (int x = 0; x < 121; ++x)
        {
            NColor const p = scene.At(x, row);
            bool const red = p.r == 255 && p.g == 0 && p.b == 0;
            EXPECT_EQ(red, x >= c.from && x <= c.to) << "column " << x;
        }
        for (int x : {c.from, c.to})
        {
            NColor const p = scene.At(x, c.top);
            EXPECT_EQ(p.r == 255 && p.g == 0 && p.b == 0, c.endsFilled || (x != 10 && x != 110)) << "column " << x;
            EXPECT_EQ(Ground(p), !c.endsFilled && (x == 10 || x == 110)) << "column " << x;
        }
    }
}

TEST(NCustomUnitDisplay, TheTextColoursBarIsDrawnAtAlpha52)
{
    Scene scene;
    Parameter parameter(1.0, 0.0, " ");
    auto* display = new NCustomUnitDisplay(*scene.window, NStringT<60>("u"), parameter);
    NXmlItem item = Item({{"hl", "1"}, {"color", "CCCCCCFF"}, {"size", "60,20"}});
    display->LoadCustomDefinition(item, &scene.repository);
    scene.Paint(*display);
    // 0xCC at alpha 52 over black.
    double const expected = 0xCC * 52 / 255.0;
    NColor const p = scene.At(30, 10);
    EXPECT_NEAR(p.r, expected, 1.0);
    EXPECT_NEAR(p.g, expected, 1.0);
    EXPECT_NEAR(p.b, expected, 1.0);
}

TEST(NCustomUnitDisplay, AnEmptyValueTextPaintsNothingNotEvenTheBackground)
{
    struct Case
    {
        char const* text;
        bool painted;
    } const cases[] = {{"", false}, {" ", true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        Scene scene;
        Parameter parameter(0.5, 0.0, c.text);
        auto* display = new NCustomUnitDisplay(*scene.window, NStringT<60>("u"), parameter);
        NXmlItem item = Item({{"image", "knob_small"}});
        display->LoadCustomDefinition(item, &scene.Skins({"knob_small"}));
        // Without "size" the display takes the background's.
        EXPECT_EQ(display->size, NVector2DT<int>(20, 60));
        scene.Paint(*display);
        int inked = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 20; ++x)
                inked += !Ground(scene.At(x, y));
        EXPECT_EQ(inked > 0, c.painted);
        if (c.painted)
        {
            // The whole background, stretched to nothing but its own size.
            EXPECT_EQ(knobtest::Differences(scene, "knob_expected_count0"), 0);
        }
    }
}

TEST(NCustomUnitDisplay, HugeInsetsPaintOnlyInsideTheDisplay)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
    } const cases[] = {
        {"offset and border at the cap", {{"hloffset", "1073741824,0"}, {"hlborder", "1073741824,0"}}},
        {"offset and border at the cap, rounded",
         {{"hloffset", "1073741824,0"}, {"hlborder", "1073741824,0"}, {"hlround", "6"}}},
        {"a negative border at the cap", {{"hlborder", "-1073741824,-1073741824"}}},
        {"a negative border beyond the cap, rounded", {{"hlborder", "-2000000000,-2000000000"}, {"hlround", "6"}}},
        {"a huge resize with a corner", {{"resize", "1e300"}, {"corner", "8,8"}}},
        {"a huge highlight corner", {{"hlcorner", "2000000000,2000000000"}, {"hloffset", "-2000000000,0"}}},
        {"huge rounding", {{"hlround", "2000000000"}, {"resize", "1e9"}}},
        {"downward offset and border at the cap", {{"hloffset", "0,1073741824"}, {"hlborder", "0,-1073741824"}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        Parameter parameter(1.0, 0.0, "8");
        auto* display = new NCustomUnitDisplay(*scene.window, NStringT<60>("u"), parameter);
        std::vector<Attr> attributes{{"hl", "1"}, {"hlcolor", "FF0000FF"}, {"size", "121,20"}};
        attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
        NXmlItem item = Item(attributes);
        display->LoadCustomDefinition(item, &scene.repository);
        scene.Paint(*display, NVector2DT<int>(50, 50));
        // The display covers (50, 50)-(170, 69); the ground around it stays black.
        int outside = 0;
        for (int y = 0; y < Scene::kHeight; ++y)
            for (int x = 0; x < Scene::kWidth; ++x)
                if (x < 50 || x > 170 || y < 50 || y > 69)
                    outside += !Ground(scene.At(x, y));
        EXPECT_EQ(outside, 0);
    }
}

TEST(NCustomUnitDisplay, TheBackgroundVariantAndItsCornerScaleSetTheBar)
{
    // UnitBg is 80 x 20 blue, UnitBg2 its 40 x 10 green variant, UnitBgOff 80 x 20 yellow.
    NColor const blue(0, 0, 200, 255), green(0, 200, 0, 255), yellow(200, 200, 0, 255);
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        double zoom;
        bool enabled;
        // The background above the bar.
        NColor ground;
        // The bar's frame: L, R and T (the bar runs from the origin 0 to the value 1).
        int left, right, top;
    } const cases[] = {
        // Corner x 0: GetBitmap(w, halving); hlborder 0,2 keeps the top rows for the ground.
        {"corner 0 at width 80: the base picture", {{"size", "80,20"}}, 1.0, true, blue, 0, 79, 2},
        {"corner 0 at width 40: the numbered variant", {{"size", "40,10"}}, 1.0, true, green, 0, 39, 2},
        // Corner x 4: GetBitmap(nearest(80 x c)) whatever the width; c = 1, L = 4, R = 40 - 1 - 4,
        // T = 4 + 2.
        {"corner 4 at zoom 1: the base picture for 80",
         {{"size", "40,20"}, {"corner", "4,4"}},
         1.0,
         true,
         blue,
         4,
         35,
         6},
        // nearest(80 x 0.5) = 40: the variant; its corner 40 x 4 / 80 = 2, drawn at scale
        // (80 / 40) x 0.5 = 1, so the corner scale 1 / 2 = 0.5 = c: L = 2, R = 37, T = 2 + 1.
        {"corner 4 at zoom 0.5: the variant, c 0.5",
         {{"size", "40,20"}, {"corner", "4,4"}},
         0.5,
         true,
         green,
         2,
         37,
         3},
        {"corner 4 with resize 0.5: the same",
         {{"size", "40,20"}, {"corner", "4,4"}, {"resize", "0.5"}},
         1.0,
         true,
         green,
         2,
         37,
         2 + 2},
        {"disabled: the disabled picture",
         {{"size", "80,20"}, {"imagedisabled", "UnitBgOff"}, {"disabledalpha", "128"}},
         1.0,
         false,
         yellow,
         0,
         79,
         2},
        // No disabled picture: the picture at (128 x 256) >> 8 = 128 over black.
        {"disabled without a disabled picture: the picture at the disabled alpha",
         {{"size", "80,20"}, {"disabledalpha", "128"}},
         1.0,
         false,
         NColor(0, 0, 100, 255),
         0,
         79,
         2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        customskins::Register(scene.repository, "units_bg", "UnitBg");
        customskins::Register(scene.repository, "units_bg2", "UnitBg2");
        customskins::Register(scene.repository, "units_bg_off", "UnitBgOff");
        Parameter parameter(1.0, 0.0, " ");
        auto* display = new NCustomUnitDisplay(*scene.window, NStringT<60>("u"), parameter);
        std::vector<Attr> attributes{{"image", "UnitBg"}, {"hl", "1"}, {"hlcolor", "FF0000FF"}, {"hlborder", "0,2"}};
        attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
        NXmlItem item = Item(attributes);
        display->LoadCustomDefinition(item, &scene.repository);
        display->zoom = NVector2DT<double>(c.zoom, c.zoom);
        display->SetEnabled(c.enabled ? 1 : 0);
        scene.Paint(*display);
        int const w = display->size.x;
        NColor const g = scene.At(w / 2, c.top - 1);
        // The stretched corners filter a little at their seams; the variants differ far more.
        EXPECT_NEAR(g.r, c.ground.r, 4);
        EXPECT_NEAR(g.g, c.ground.g, 4);
        EXPECT_NEAR(g.b, c.ground.b, 4);
        if (!c.enabled)
            continue;
        auto const red = [&](int x, int y) {
            NColor const p = scene.At(x, y);
            return p.r == 255 && p.g == 0 && p.b == 0;
        };
        EXPECT_TRUE(red(c.left + 1, c.top));
        EXPECT_TRUE(red(c.right - 1, c.top));
        EXPECT_TRUE(red(c.left, c.top + 1));
        EXPECT_TRUE(red(c.right, c.top + 1));
        EXPECT_FALSE(red(c.left - 1, c.top + 1));
        EXPECT_FALSE(red(c.right + 1, c.top + 1));
    }
}
