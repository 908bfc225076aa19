/*
 * Loads text controls from attributes set in code, paints them in a headless window and checks
 * both the loaded fields and the pixels. A test fills its Definition first, because AddText loads
 * it at once, then calls Paint, and only after that reads pixels through InkIn, Differences or
 * InkBands. Most expectations need no stored picture: a second label painted elsewhere in the same
 * window serves as the reference. The last two tests feed sizes and shifts that are zero,
 * negative, unreadable or huge and check where ink may appear.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/core/NException.h"
#include "gui/custom/NCustomText.h"
#include "tests/gui/custom/NCustomTextTestSupport.h"

namespace customtexttesttext
{
using customtexttest::Definition;
using customtexttest::Ink;
using customtexttest::Scene;
using customtexttest::Set;

// Sets what most tests share. A test that needs another colour sets it again afterwards, as the
// disabled-alpha test does.
void Label(Definition& d, std::string const& text, std::string const& size)
{
    Set(*d.control, "text", text);
    Set(*d.control, "size", size);
    Set(*d.control, "color", "FFFFFFFF");
}

// Rows of the window area that hold ink, as runs [first, last].
std::vector<std::pair<int, int>> InkBands(Scene& scene, NRectT<int> area)
{
    // Both ends of the area are inclusive, and each row is tested as a rectangle one pixel high. A
    // run grows only while its last row is directly above y, so ink in rows 3, 4 and 7 gives [3,
    // 4] and [7, 7]. A blank area gives an empty list.
    std::vector<std::pair<int, int>> bands;
    for (int y = area.top; y <= area.bottom; ++y)
    {
        bool const inked = !scene.InkIn(NRectT<int>(area.left, y, area.right, y)).Empty();
        if (!inked)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.push_back({y, y});
    }
    return bands;
}

TEST(NCustomText, IsAStaticLabelWithoutBackgroundThatReadsItsSizeAndShapedText)
{
    Scene scene;
    Definition d;
    // The expected text shows three changes at once: the caret becomes a line break, the hash goes
    // together with one of the spaces beside it, and the letters become capitals.
    Label(d, "a # b^c", "96,32");
    Set(*d.control, "uppercase", "1");
    NCustomText& t = scene.AddText(d);
    EXPECT_EQ(t.controlType, NControlType::kNobackground);
    EXPECT_TRUE(t.HasA(NControl::kIgnoredByHitTest));
    EXPECT_EQ(t.zoom, NVector2DT<double>(1.0, 1.0));
    EXPECT_EQ(Narrow(t.text), "A B\nC");
    EXPECT_EQ(t.size, NVector2DT<int>(96, 32));

    // A semicolon separates width and height as well as a comma does.
    Definition semicolon;
    Label(semicolon, "x", "40;12");
    EXPECT_EQ(scene.AddText(semicolon).size, NVector2DT<int>(40, 12));
}

TEST(NCustomText, WithoutSizeTheLoadFailsNamingTheAttribute)
{
    Scene scene;
    Definition d;
    Set(*d.control, "text", "Range");
    // Built by hand because AddText would run the load itself, and here the load is expected to
    // throw.
    auto* t = new NCustomText(*scene.window, Text("NoSize"));
    try
    {
        t->LoadCustomDefinition(*d.control, nullptr);
        // Reached only when the load returns normally; without this line a missing exception would
        // let the test pass.
        ADD_FAILURE() << "loaded without size";
    }
    catch (NException& e)
    {
        EXPECT_EQ(Narrow(e.message), "Could not find required attribute (size).");
    }
}

TEST(NCustomText, ATextWithACaretDrawsTwoLines)
{
    Scene scene;
    Definition two, one;
    Label(two, "A^B", "100,90");
    Label(one, "A", "100,90");
    scene.AddText(two, 0, 0);
    scene.AddText(one, 120, 0);
    scene.Paint();
    auto const lines = InkBands(scene, NRectT<int>(0, 0, 99, 89));
    // Stops the test here on any other count, since the checks below index both runs.
    ASSERT_EQ(lines.size(), 2u);
    auto const single = InkBands(scene, NRectT<int>(120, 0, 219, 89));
    ASSERT_EQ(single.size(), 1u);
    // Both lines are as tall as one line of the same font, the block centred as a whole.
    EXPECT_NEAR(lines[0].second - lines[0].first, single[0].second - single[0].first, 1);
    // The letters differ in shape, so their heights may differ by one row.
    EXPECT_NEAR(lines[1].second - lines[1].first, single[0].second - single[0].first, 1);
    // The midpoint between the first row of A and the last row of B should lie near 45, half of
    // the 90 rows of the control.
    EXPECT_NEAR((lines[0].first + lines[1].second) / 2.0, 45.0, 3.0);
}

TEST(NCustomText, UpperCaseDrawsTheCapitals)
{
    Scene scene;
    Definition lower, capitals;
    Label(lower, "mix", "90,40");
    Set(*lower.control, "uppercase", "1");
    Label(capitals, "MIX", "90,40");
    scene.AddText(lower, 0, 0);
    scene.AddText(capitals, 100, 0);
    scene.Paint();
    NRectT<int> const area(0, 0, 89, 39);
    // Two blank areas would also be equal, so the label must show ink before the comparison means
    // anything.
    EXPECT_FALSE(scene.InkIn(area).Empty());
    EXPECT_EQ(scene.Differences(area, NVector2DT<int>(100, 0)), 0);
}

TEST(NCustomText, FontShiftMovesTheTextByTheZoomedDistance)
{
    Scene scene;
    NVector2DT<double> const zoom(2.0, 2.0);
    Definition shifted, still;
    Label(shifted, "Ag", "120,100");
    Set(*shifted.control, "fontshift", "0,4");
    Label(still, "Ag", "120,100");
    scene.AddText(shifted, 0, 0, zoom);
    scene.AddText(still, 150, 0, zoom);
    scene.Paint();
    Ink const a = scene.InkIn(NRectT<int>(0, 0, 119, 99));
    Ink const b = scene.InkIn(NRectT<int>(150, 0, 269, 99));
    // An empty Ink keeps its start values, with top at 1 << 30, and the position checks below
    // would compare those.
    ASSERT_FALSE(b.Empty());
    // The shift is given unzoomed: 4 rows at zoom 2 make 8 rows in the window.
    EXPECT_EQ(a.top, b.top + 8);
    EXPECT_EQ(a.left + 150, b.left);
    // Pixel for pixel, the shifted text is the unshifted one 8 rows lower.
    EXPECT_EQ(scene.Differences(NRectT<int>(0, 8, 119, 99), NVector2DT<int>(150, -8)), 0);
    // Drawn at zoom 2: twice the ink of zoom 1.
    Definition unzoomed;
    // Goes below the two zoomed labels, in rows 100 to 199. The second Paint draws all three
    // again, but b was measured before it.
    Label(unzoomed, "Ag", "120,100");
    scene.AddText(unzoomed, 0, 100);
    scene.Paint();
    Ink const c = scene.InkIn(NRectT<int>(0, 100, 119, 199));
    EXPECT_NEAR(b.Height(), 2 * c.Height(), 2);
}

TEST(NCustomText, LeftLayoutDrawsLeftAlignedAndVerticallyCentred)
{
    Scene scene;
    Definition d;
    Label(d, "Range", "96,32");
    Set(*d.control, "fontlayout", "Left");
    Set(*d.control, "fontheight", "16");
    Definition centred;
    Label(centred, "Range", "96,32");
    // Same font height as the first label, so only the layout differs and the top rows can be
    // compared exactly.
    Set(*centred.control, "fontheight", "16");
    scene.AddText(d, 0, 0);
    scene.AddText(centred, 100, 0);
    scene.Paint();
    Ink const left = scene.InkIn(NRectT<int>(0, 0, 95, 31));
    Ink const middle = scene.InkIn(NRectT<int>(100, 0, 195, 31));
    ASSERT_FALSE(left.Empty());
    EXPECT_LE(left.left, 2);
    EXPECT_EQ(left.top, middle.top);
    // Less its offset of 100, the centre of the ink should be near 47.5, the middle of columns 0
    // to 95.
    EXPECT_NEAR((middle.left - 100 + middle.right - 100) / 2.0, 47.5, 1.5);
    // With the next check this keeps the ink within rows 3 to 28 of the 32, so it touches neither
    // edge.
    EXPECT_GT(left.top, 2);
    EXPECT_LT(left.bottom, 29);
}

TEST(NCustomText, DrawsNothingWithoutText)
{
    Scene scene;
    Definition d;
    // Label is not used here because it would set a text attribute.
    Set(*d.control, "size", "80,30");
    Set(*d.control, "color", "FFFFFFFF");
    NCustomText& t = scene.AddText(d);
    scene.Paint();
    EXPECT_TRUE(scene.InkIn(NRectT<int>(0, 0, 79, 29)).Empty());
    // Even after the paint the font has no processor, so drawing stopped before setting one up.
    EXPECT_EQ(t.NCustomControlWithFont::font.processor, nullptr);
}

// A disabled text draws its colour's alpha through the disabled alpha: the same pixels as
// an enabled text whose colour carries the combined alpha.
TEST(NCustomText, ADisabledTextDrawsAtTheDisabledAlpha)
{
    // The combined alpha is (disabled alpha * (colour alpha + 1)) >> 8. For the last row that is
    // (30 * 256) >> 8 = 30, written 1E.
    struct Row
    {
        char const* color;
        char const* guiAlpha;
        char const* sameAs;
    } const rows[] = {
        {"1A1A1AFF", "127", "1A1A1A7F"}, // (127 * 256) >> 8
        {"FFFFFF80", "200", "FFFFFF64"}, // (200 * 129) >> 8 = 100
        {"FFFFFFFF", "", "FFFFFF1E"},    // the default 30
    };
    for (Row const& row : rows)
    {
        Scene scene;
        scene.window->ground = NColor(255, 255, 255, 255);
        Definition disabled, enabled;
        Label(disabled, "Mg", "90,50");
        Label(enabled, "Mg", "90,50");
        Set(*disabled.control, "color", row.color);
        // An empty entry leaves the attribute out, so that the default applies.
        if (*row.guiAlpha != 0)
            Set(disabled.gui, "disabledalpha", row.guiAlpha);
        Set(*enabled.control, "color", row.sameAs);
        // White text would vanish on the white ground, so the rows whose colour starts with F use
        // black. Both labels share the window and so the ground.
        if (row.color[0] == 'F')
            scene.window->ground = NColor(0, 0, 0, 255);
        NCustomText& off = scene.AddText(disabled, 0, 0);
        off.SetEnabled(0);
        scene.AddText(enabled, 100, 0);
        scene.Paint();
        NRectT<int> const area(0, 0, 89, 49);
        EXPECT_FALSE(scene.InkIn(area).Empty()) << row.color;
        EXPECT_EQ(scene.Differences(area, NVector2DT<int>(100, 0)), 0) << row.color;
    }
}

// The label is static: the hit test and a press pass over it to the control below.
TEST(NCustomText, APressOnATextReachesTheControlBelowIt)
{
    Scene scene;
    struct Below : NControl
    {
        using NControl::NControl;
        int Event(NSystemEventParams const& e) override
        {
            // Only type 0 counts as a press; the type 3 event sent later goes to the base class
            // uncounted.
            if (e.type == 0)
                ++presses;
            return NControl::Event(e);
        }
        int presses = 0;
    };
    auto* below = new Below(*scene.window, Text("Below"));
    below->size = NVector2DT<int>(200, 100);
    scene.Place(*below, 10, 10);
    Definition d;
    Label(d, "Over", "80,30");
    NCustomText& t = scene.AddText(d, 40, 40);
    // Paint also lays the controls at their places, so it has to run before the hit test and the
    // events.
    scene.Paint();
    // The point (60, 50) lies in both controls: the text covers (40, 40) to (119, 69), the one
    // below (10, 10) to (209, 109).
    EXPECT_EQ(scene.window->ControlAtPos(NVector2DT<int>(60, 50), 0), below);
    scene.Send(0, 60, 50);
    scene.Send(3, 60, 50);
    EXPECT_EQ(below->presses, 1);
    (void)t;
}
} // namespace customtexttesttext

namespace customtexttesttext
{
// Sizes from the definition that leave no room draw nothing and touch nothing around them.
TEST(NCustomText, DegenerateSizesDrawNothingOutsideTheControl)
{
    for (char const* size : {"0,0", "-10,-10", "1,1", "nonsense"})
    {
        Scene scene;
        Definition d;
        Label(d, "Wide text", size);
        NCustomText& t = scene.AddText(d, 100, 100);
        // Compared with the parser's own result, so the test fixes no value for the unreadable
        // size.
        EXPECT_EQ(t.size, NXmlItem::ParseVector2D(Text(size))) << size;
        scene.Paint();
        Ink const ink = scene.InkIn(NRectT<int>(0, 0, Scene::kWidth - 1, Scene::kHeight - 1));
        if (!ink.Empty())
        {
            EXPECT_GE(ink.left, 100) << size;
            EXPECT_GE(ink.top, 100) << size;
            // A width of zero or less is treated as one pixel, so for "-10,-10" ink may reach
            // column 100 but not 101.
            EXPECT_LE(ink.right, 100 + std::max(t.size.x, 1) - 1) << size;
            EXPECT_LE(ink.bottom, 100 + std::max(t.size.y, 1) - 1) << size;
        }
    }
}

TEST(NCustomText, HugeSizesAndShiftsPaintOnlyInsideTheText)
{
    // Size and shift each fit in a 32-bit int, but 2000000000 + 1000000000 does not, so sums of
    // the two can overflow if done in int.
    struct Case
    {
        char const* name;
        std::string size, shift;
    } const cases[] = {
        {"a size near the int limit with a far shift", "2000000000,10", "1000000000,0"},
        {"a tall size with a far downward shift", "10,2000000000", "0,1000000000"},
        {"a far shift backwards", "100,10", "-1000000000,-1000000000"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        Definition d;
        Label(d, "Ag", c.size);
        Set(*d.control, "fontshift", c.shift);
        scene.AddText(d, 100, 100);
        scene.Paint();
        // The text starts at (100, 100); nothing may show above or left of it.
        EXPECT_TRUE(scene.InkIn(NRectT<int>(0, 0, Scene::kWidth - 1, 99)).Empty());
        // Covers the columns left of the text from row 100 down; the check before it took the full
        // width above.
        EXPECT_TRUE(scene.InkIn(NRectT<int>(0, 100, 99, Scene::kHeight - 1)).Empty());
    }
}
} // namespace customtexttesttext
