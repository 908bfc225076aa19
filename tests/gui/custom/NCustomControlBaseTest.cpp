/*
 * Checks how a control's font settings are read from item attributes, applied to value texts and
 * turned into a loaded font, and how a leader's repaint reaches its followers. The settings tests
 * fill a Definition and then call Read, so attributes must be set before that call. The text and
 * zoom tests skip the items and write the fields of NCustomControlWithFont directly. The last two
 * tests go the whole way: definitions become text controls in a Scene, Paint draws them, and the
 * pixels are compared with each other and with reference pictures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "gui/custom/NCustomControlBase.h"
#include "gui/custom/NCustomText.h"
#include "tests/gui/custom/NCustomTextTestSupport.h"

namespace customcontrolbasetest
{
using customtexttest::Definition;
using customtexttest::Ink;
using customtexttest::Scene;
using customtexttest::Set;

// Hands the loaded settings to the caller on the heap. Callers keep the pointer in a named holder,
// because the reference they take from it dangles once the holder is gone.
std::unique_ptr<NCustomControlWithFont> Read(Definition& d)
{
    auto f = std::make_unique<NCustomControlWithFont>();
    f->LoadFontDefinition(*d.control);
    return f;
}

TEST(NCustomControlWithFont, DefaultsWithoutAnyAttribute)
{
    Definition d;
    auto const holder = Read(d);
    NCustomControlWithFont const& f = *holder;
    EXPECT_FALSE(f.spaceIsNewLine || f.upperCase || f.removeUnits || f.removeDecimals || f.fontBold || f.fontItalic);
    EXPECT_EQ(Narrow(f.spaceChars), " ");
    EXPECT_EQ(Narrow(f.fontName), "Roboto");
    EXPECT_EQ(f.fontHeight, 20.0);
    EXPECT_EQ(f.fontWidth, 0.0);
    EXPECT_EQ(Narrow(f.textColor.GetString()), "000000FF");
    // The same number that "CENTER" gives in the table below, where "Left" reads as 8 and "right"
    // as 10.
    EXPECT_EQ(f.textLayout, 9);
    EXPECT_EQ(f.textShift, NVector2DT<int>(0, 0));
    EXPECT_EQ(f.disabledAlpha, 30);
    // Reading a definition loads no font: the zoom is still zero and the processor null. A first
    // UpdateFont at zoom 1 therefore sees a changed zoom and loads.
    EXPECT_EQ(f.lastZoom, NVector2DT<double>(0.0, 0.0));
    EXPECT_EQ(f.font.processor, nullptr);
}

// The fonts-and-texts settings as one table: each row sets attributes on the control
// item (and on the GUI item or a template) and checks what the control reads.
TEST(NCustomControlWithFont, SettingsFromTheItemItsGUIItemAndItsTemplate)
{
    // Attributes go in as name and text pairs for three places: the control item, the GUI item and
    // the template "Big". The last three fields are the expected results, and rows that leave a
    // setting alone repeat its default there (30, no shift, 9). In the first row 300 is 256 + 44,
    // so the low 8 bits leave 44.
    struct Row
    {
        char const* what;
        std::vector<std::pair<char const*, char const*>> control, gui, fontBig;
        int disabledAlpha;
        NVector2DT<int> shift;
        int layout;
    } const rows[] = {
        {"disabledalpha keeps its low 8 bits", {{"disabledalpha", "300"}}, {}, {}, 44, {0, 0}, 9},
        {"the GUI item's disabledalpha", {}, {{"disabledalpha", "127"}}, {}, 127, {0, 0}, 9},
        {"the control's disabledalpha over the GUI item's",
         {{"disabledalpha", "200"}},
         {{"disabledalpha", "127"}},
         {},
         200,
         {0, 0},
         9},
        {"a template's disabledalpha wins",
         {{"disabledalpha", "200"}, {"fonttemplate", "Big"}},
         {{"disabledalpha", "127"}},
         {{"disabledalpha", "50"}},
         50,
         {0, 0},
         9},
        {"with a template the control's own disabledalpha is not read",
         {{"disabledalpha", "200"}, {"fonttemplate", "Big"}},
         {{"disabledalpha", "127"}},
         {{"fontheight", "30"}},
         127,
         {0, 0},
         9},
        {"a template name without its item is no template",
         {{"disabledalpha", "200"}, {"fonttemplate", "Small"}},
         {},
         {{"disabledalpha", "50"}},
         200,
         {0, 0},
         9},
        {"fontshift with a semicolon", {{"fontshift", "3;-2"}}, {}, {}, 30, {3, -2}, 9},
        {"fontshift with one field", {{"fontshift", "3"}}, {}, {}, 30, {3, 0}, 9},
        {"fontshift with a comma", {{"fontshift", "0,4"}}, {}, {}, 30, {0, 4}, 9},
        {"fontshift from the template", {{"fonttemplate", "Big"}}, {}, {{"fontshift", "-5,6"}}, 30, {-5, 6}, 9},
        {"fontlayout in small letters", {{"fontlayout", "right"}}, {}, {}, 30, {0, 0}, 10},
        {"fontlayout Left", {{"fontlayout", "Left"}}, {}, {}, 30, {0, 0}, 8},
        {"fontlayout CENTER", {{"fontlayout", "CENTER"}}, {}, {}, 30, {0, 0}, 9},
        {"an empty fontlayout", {{"fontlayout", ""}}, {}, {}, 30, {0, 0}, 9},
        {"a fontlayout outside the table", {{"fontlayout", "Top"}}, {}, {}, 30, {0, 0}, 9},
    };
    for (Row const& row : rows)
    {
        // A new definition for each row, so attributes of one row can't leak into the next.
        Definition d;
        for (auto const& [k, v] : row.control)
            Set(*d.control, k, v);
        for (auto const& [k, v] : row.gui)
            Set(d.gui, k, v);
        // An empty list creates no "Big" item at all, which is different from a template item
        // without attributes. The "Small" row does create "Big", to show that a template with
        // another name is not picked up.
        if (!row.fontBig.empty())
        {
            NXmlItem& big = d.Template("Big");
            for (auto const& [k, v] : row.fontBig)
                Set(big, k, v);
        }
        auto const holder = Read(d);
        NCustomControlWithFont const& f = *holder;
        EXPECT_EQ(f.disabledAlpha, row.disabledAlpha) << row.what;
        EXPECT_EQ(f.textShift, row.shift) << row.what;
        EXPECT_EQ(f.textLayout, row.layout) << row.what;
    }
}

TEST(NCustomControlWithFont, TemplateValuesAreReadFromTheirTextAndTheControlsWin)
{
    Definition d;
    NXmlItem& big = d.Template("Big");
    Set(big, "fontheight", "30");
    Set(big, "color", "FF0000FF");
    // The number is taken from the start of the text: "-3px" gives -3, while "px4" has no leading
    // digits and gives 0, not 4.
    Set(big, "fontverticalshift", "-3px");
    Set(big, "fontverticalspace", "px4");
    Set(big, "uppercase", "256");
    Set(big, "fontbold", "1");
    Set(big, "font", "Roboto Condensed");
    Set(*d.control, "fonttemplate", "Big");
    Set(*d.control, "color", "00FF00FF");
    // Read from the control although a template is named, unlike disabledalpha in the table above.
    // A change to the lookup order has to keep both behaviours.
    Set(*d.control, "removeunits", "257");
    auto const holder = Read(d);
    NCustomControlWithFont const& f = *holder;
    EXPECT_EQ(f.fontHeight, 30.0);
    EXPECT_EQ(Narrow(f.textColor.GetString()), "00FF00FF");
    EXPECT_EQ(f.verticalShift, -3);
    EXPECT_EQ(f.verticalSpace, 0);
    EXPECT_FALSE(f.upperCase);  // low byte of 256 is 0
    EXPECT_TRUE(f.removeUnits); // low byte of 257 is 1
    EXPECT_TRUE(f.fontBold);
    EXPECT_EQ(Narrow(f.fontName), "Roboto Condensed");
}

TEST(NUnitTextPostProcessing, ShapesValueTextsInTheStatedOrder)
{
    // Four switches and the set of space characters, then the text they must produce. With "_" as
    // the space character, "a_b c" first becomes "a", a line break and "b c"; the blank is still
    // there to mark the units, so removing them leaves "b" on the second line. In "1.2.3 x" the
    // decimals run from the first point to the blank, giving "1 x".
    struct Row
    {
        char const* text;
        bool units, decimals, upper, spaceIsNewLine;
        char const* spaceChars;
        char const* shown;
    } const rows[] = {
        {"12.5 dB", true, false, false, false, " ", "12.5"},
        {"12.5 dB", false, true, false, false, " ", "12 dB"},
        {"12.5 dB", true, true, false, false, " ", "12"},
        {"0.25", false, true, false, false, " ", "0"},
        {"1.5 kHz", false, false, true, true, " ", "1.5\nKHZ"},
        // The blank is a line break already when the units would go.
        {"1.5 kHz", true, false, false, true, " ", "1.5\nkHz"},
        {"a_b c", true, false, false, true, "_", "a\nb"},
        {"A # B", false, false, false, false, " ", "A B"},
        {"A^B", false, false, false, false, " ", "A\nB"},
        {"mix", false, false, true, false, " ", "MIX"},
        {"1.2.3 x", false, true, false, false, " ", "1 x"},
        {"no units", false, false, false, false, " ", "no units"},
        {"", true, true, true, true, " ", ""},
    };
    for (Row const& row : rows)
    {
        NCustomControlWithFont f;
        f.removeUnits = row.units;
        f.removeDecimals = row.decimals;
        f.upperCase = row.upper;
        f.spaceIsNewLine = row.spaceIsNewLine;
        f.spaceChars = Text(row.spaceChars);
        NStringT<60> const given = Text(row.text);
        EXPECT_EQ(Narrow(NUnitTextPostProcessing::ProcessText(f, given)), row.shown) << row.text;
        // The processed text is a separate result; the text passed in must come out unchanged.
        EXPECT_EQ(Narrow(given), row.text);
    }
}

TEST(NCustomControlWithFont, UpdateFontLoadsOncePerZoomAndDerivesSpacingEveryCall)
{
    Scene scene;
    NCustomControlWithFont f;
    // 3/128 has an exact binary form, so the spacing at zoom 1 is a true tie at 1.5 and the check
    // really tests rounding to even. A value such as 0.0234 would miss the tie.
    f.spaceBetweenChars = 3.0 / 128.0;
    f.verticalShift = 1;
    f.verticalSpace = 3;
    f.UpdateFont(NVector2DT<double>(1.0, 1.0));
    NFontProcessor* const first = f.font.processor;
    // Stops the test here on null, since the later comparison with this pointer would also pass if
    // both were null.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(f.fontLoadCount, 1u);
    EXPECT_EQ(f.font.characterSpacing, 2); // 1.5 to even
    EXPECT_EQ(f.font.baselineShift, 1);
    EXPECT_EQ(f.font.extraLineSpacing, 3);

    // A change below 1e-10 is the same zoom.
    f.UpdateFont(NVector2DT<double>(1.0 + 1e-12, 1.0));
    EXPECT_EQ(f.fontLoadCount, 1u);
    EXPECT_EQ(f.font.processor, first);

    // Derived values follow the zoom on every call, ties to even.
    f.UpdateFont(NVector2DT<double>(2.5, 2.5));
    EXPECT_EQ(f.fontLoadCount, 2u);
    EXPECT_EQ(f.lastZoom, NVector2DT<double>(2.5, 2.5));
    // The default height of 20 times 2.5.
    EXPECT_EQ(f.font.style.size, 50.0);
    EXPECT_TRUE(f.font.style.anyStyle);
    EXPECT_EQ(f.font.characterSpacing, 4); // 3.75
    EXPECT_EQ(f.font.baselineShift, 2);    // 2.5 to even
    EXPECT_EQ(f.font.extraLineSpacing, 8); // 7.5 to even
    // Spoils a derived value on purpose. The next call has the same zoom and loads nothing, so the
    // 4 can come back only if the spacing is computed outside the load branch.
    f.font.characterSpacing = 0;
    f.UpdateFont(NVector2DT<double>(2.5, 2.5));
    EXPECT_EQ(f.fontLoadCount, 2u);
    EXPECT_EQ(f.font.characterSpacing, 4);

    // The width follows zoom.x, the height zoom.y.
    f.fontWidth = 10.0;
    // Unequal factors tell the axes apart: height 20 x 0.5 = 10 and width 10 x 3 = 30. Swapped
    // axes would give 60 and 5.
    f.UpdateFont(NVector2DT<double>(3.0, 0.5));
    EXPECT_EQ(f.font.style.size, 10.0);
    EXPECT_EQ(f.font.style.width, 30.0);
}

TEST(NCustomControlWithFont, AFaceThatIsNotInstalledLoadsRobotoAtTheAskedHeight)
{
    Scene scene;
    NCustomControlWithFont f;
    f.fontName = Text("No Such Face Zentrave");
    f.fontHeight = 26.0;
    f.UpdateFont(NVector2DT<double>(1.0, 1.0));
    ASSERT_NE(f.font.processor, nullptr);
    EXPECT_EQ(Narrow(f.font.style.faceName), "Roboto");
    EXPECT_EQ(f.font.style.size, 26.0);
    // One UpdateFont call counts two loads: the asked face first, then Roboto.
    EXPECT_EQ(f.fontLoadCount, 2u);
    // The setting keeps the asked name; the next zoom tries it again.
    EXPECT_EQ(Narrow(f.fontName), "No Such Face Zentrave");
}

TEST(NCustomControlWithFollow, InvalidatingALeaderRepaintsItsFollowerChain)
{
    Scene scene;
    // Counts the repaints that reach a control. Overriding the rectangle form hides the base class
    // overloads, so the using declaration brings back the call without arguments, which ends up in
    // this override and is counted too.
    struct Counting : NCustomControlWithFollow
    {
        using NControl::Invalidate;
        using NCustomControlWithFollow::NCustomControlWithFollow;
        void Invalidate(NRectT<int> const& r) override
        {
            ++count;
            // Passing the call on is what carries the repaint to the follower; without it the
            // counts of the controls further down would stay at 0.
            NCustomControlWithFollow::Invalidate(r);
        }
        int count = 0;
    };
    auto* a = new Counting(*scene.window, Text("A"), nullptr, 0);
    auto* b = new Counting(*scene.window, Text("B"), nullptr, 0);
    auto* c = new Counting(*scene.window, Text("C"), nullptr, 0);
    // Each link is set on both sides by hand. Repaints travel from leader to follower, never back.
    a->follower = b;
    b->leader = a;
    b->follower = c;
    c->leader = b;
    a->Invalidate();
    EXPECT_EQ(a->count, 1);
    EXPECT_EQ(b->count, 1);
    EXPECT_EQ(c->count, 1);
    c->Invalidate();
    // c is the end of the chain, so its repaint leaves its leader b at 1.
    EXPECT_EQ(b->count, 1);
    EXPECT_EQ(c->count, 2);
    // A ring comes back to where it started once and stops there.
    c->follower = a;
    b->Invalidate();
    // Before this call the counts are 1, 1 and 2. The repaint runs b, c, a and b again, then
    // stops, so b gains two and the others one each. Without a stop the ring would recurse without
    // end.
    EXPECT_EQ(a->count, 2);
    EXPECT_EQ(b->count, 3);
    EXPECT_EQ(c->count, 3);
}

// Pixels: a template "Big" with height 30 and red under a control coloured green draws as
// a control of its own with height 30 in green does, and PIL's Roboto at 30 pixels has the
// same ink height.
TEST(NCustomControlWithFont, TemplateHeightAndTheControlsColourAreWhatIsDrawn)
{
    Scene scene;
    Definition templated;
    NXmlItem& big = templated.Template("Big");
    Set(big, "fontheight", "30");
    Set(big, "color", "FF0000FF");
    Set(*templated.control, "fonttemplate", "Big");
    Set(*templated.control, "color", "00FF00FF");
    Set(*templated.control, "text", "H");
    Set(*templated.control, "size", "60,50");
    Set(*templated.control, "fontlayout", "Left");
    Definition plain;
    Set(*plain.control, "fontheight", "30");
    Set(*plain.control, "color", "00FF00FF");
    Set(*plain.control, "text", "H");
    Set(*plain.control, "size", "60,50");
    Set(*plain.control, "fontlayout", "Left");
    // The counterexample: no height and no template, so it draws at the default height of 20.
    Definition small;
    Set(*small.control, "color", "00FF00FF");
    Set(*small.control, "text", "H");
    Set(*small.control, "size", "60,50");
    Set(*small.control, "fontlayout", "Left");
    // The controls are 60 wide and placed 100 apart, so they don't overlap and one area with an
    // offset can compare two of them.
    scene.AddText(templated, 0, 0);
    scene.AddText(plain, 100, 0);
    scene.AddText(small, 200, 0);
    scene.Paint();

    // The corners are inclusive: 0 to 59 and 0 to 49 cover the 60 by 50 control.
    NRectT<int> const area(0, 0, 59, 49);
    EXPECT_EQ(scene.Differences(area, NVector2DT<int>(100, 0)), 0);
    Ink const ink = scene.InkIn(area);
    // The colour loop and the size checks mean nothing without ink, so an empty drawing ends the
    // test.
    ASSERT_FALSE(ink.Empty());
    for (int y = ink.top; y <= ink.bottom; ++y)
        for (int x = ink.left; x <= ink.right; ++x)
        {
            NColor const c = scene.At(x, y);
            // Antialiased edges are only darker greens, so red in a pixel would mean that the
            // template's colour got through.
            EXPECT_TRUE(c.r == 0 && c.b == 0) << x << "," << y;
        }
    Ink const reference30 = customtexttest::PictureInk(scene.repository, "text_roboto_H30");
    Ink const reference20 = customtexttest::PictureInk(scene.repository, "text_roboto_H20");
    EXPECT_NEAR(ink.Height(), reference30.Height(), 1);
    EXPECT_NEAR(ink.Width(), reference30.Width(), 1);
    Ink const inkSmall = scene.InkIn(NRectT<int>(200, 0, 259, 49));
    EXPECT_NEAR(inkSmall.Height(), reference20.Height(), 1);
    // Guards against a template height that is ignored everywhere: the small text must be clearly
    // shorter, by more than the one-pixel tolerance of the picture checks could explain.
    EXPECT_LT(inkSmall.Height(), ink.Height() - 4);
}

TEST(NCustomControlWithFont, AFontThatIsNotInstalledDrawsAsRobotoAtTheAskedHeight)
{
    Scene scene;
    Definition missing;
    Set(*missing.control, "font", "No Such Face Zentrave");
    Set(*missing.control, "fontheight", "40");
    Set(*missing.control, "color", "FFFFFFFF");
    Set(*missing.control, "text", "Hx");
    Set(*missing.control, "size", "90,70");
    Definition roboto;
    // No font attribute here, so this control uses the default face, Roboto, and serves as the
    // pattern for the missing one.
    Set(*roboto.control, "fontheight", "40");
    Set(*roboto.control, "color", "FFFFFFFF");
    Set(*roboto.control, "text", "Hx");
    Set(*roboto.control, "size", "90,70");
    scene.AddText(missing, 0, 0);
    scene.AddText(roboto, 100, 0);
    scene.Paint();
    NRectT<int> const area(0, 0, 89, 69);
    Ink const ink = scene.InkIn(area);
    ASSERT_FALSE(ink.Empty());
    // Both texts must match pixel for pixel, so the fallback has to keep the asked height of 40
    // and not drop to the default 20.
    EXPECT_EQ(scene.Differences(area, NVector2DT<int>(100, 0)), 0);
    // An independent measure: the comparison above would also pass if both controls were drawn at
    // the same wrong size.
    Ink const reference = customtexttest::PictureInk(scene.repository, "text_roboto_Hx40");
    EXPECT_NEAR(ink.Height(), reference.Height(), 1);
    EXPECT_NEAR(ink.Width(), reference.Width(), 1);
}
} // namespace customcontrolbasetest
