// How a button and the plain content controls look on a software canvas: the
// no-background highlight, its contrast colour, the highlight of plain controls; and
// that painting and pressing a button allocate nothing once they ran once.

#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/NDrawerUsingStyle.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NContentPainter.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using E = NSystemEventParams;
using widgettest::Canvas;
using widgettest::Place;

// Stands for an untouched canvas: the checks below take a count of 0 pixels other than this as
// proof that nothing was painted, so it must equal the colour a fresh Canvas is filled with.
NColor const kWhite(255, 255, 255, 255);

// Straight alpha blending of a colour over white, as a person would mix it.
NColor OverWhite(NColor c, int alpha)
{
    // Adding 127 before dividing by 255 rounds to the nearest value. Black at alpha 230 gives (0 +
    // 255 * 25 + 127) / 255 = 25; a channel of 200 at alpha 30 gives 249.
    auto mix = [alpha](int v) { return uint8_t((v * alpha + 255 * (255 - alpha) + 127) / 255); };
    return NColor(mix(c.r), mix(c.g), mix(c.b), 255);
}

// Allows each channel to be off by 2, since the painter may round its blending differently from
// OverWhite. Alpha is not compared. The int casts make a failure print numbers instead of
// characters.
void ExpectNear(NColor got, NColor want, char const* what)
{
    EXPECT_LE(std::abs(got.r - want.r), 2) << what << " red " << int(got.r) << " want " << int(want.r);
    EXPECT_LE(std::abs(got.g - want.g), 2) << what << " green " << int(got.g) << " want " << int(want.g);
    EXPECT_LE(std::abs(got.b - want.b), 2) << what << " blue " << int(got.b) << " want " << int(want.b);
}

// Adds nothing to the shared fixture; it names the suite and brings in the `window` that the
// controls are made in.
class Looks : public widgettest::WindowFixture
{
};
} // namespace

TEST(ContrastColor, DarkColoursBrightenLightOnesTurnBlackAndBlackTurnsWhite)
{
    // The largest channel decides, not the average: 127 still counts as dark and 128 as light.
    // Dark colours are scaled so that the largest channel reaches 255, rounding down: for (100,
    // 50, 0) the green becomes 50 * 255 / 100 = 127. Black has no channel to scale by, hence its
    // own case. The alphas 77 and 9 must come through unchanged.
    struct Case
    {
        NColor in, out;
    } const cases[] = {
        {NColor(200, 10, 10, 255), NColor(0, 0, 0, 255)},   {NColor(100, 50, 0, 255), NColor(255, 127, 0, 255)},
        {NColor(0, 0, 0, 255), NColor(255, 255, 255, 255)}, {NColor(0, 0, 100, 77), NColor(0, 0, 255, 77)},
        {NColor(128, 0, 0, 9), NColor(0, 0, 0, 9)},         {NColor(127, 1, 0, 255), NColor(255, 2, 0, 255)},
        {NColor(1, 1, 1, 255), NColor(255, 255, 255, 255)},
    };
    for (Case const& c : cases)
    {
        NColor const got = NControlContent::ContrastColor(c.in);
        EXPECT_EQ(got.r, c.out.r) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b);
        EXPECT_EQ(got.g, c.out.g) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b);
        EXPECT_EQ(got.b, c.out.b) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b);
        EXPECT_EQ(got.a, c.out.a) << "alpha stays";
    }
}

// The no-background look: nothing at highlight opacity 0; a faint hover, a strong pressed
// fill in the contrast of the shape colour; nothing pressed at pressed opacity 0.
TEST_F(Looks, TheNoBackgroundHighlightFollowsItsOpacities)
{
    // Pressed takes precedence over hover: with both set the alpha is 230, and at pressed opacity
    // 0 nothing is painted instead of falling back to the faint hover fill of 30.
    struct Case
    {
        int highlight, pressedOpacity;
        bool hover, pressed;
        int alpha; // -1: nothing painted
        bool contrast;
    } const cases[] = {
        {0, 255, false, false, -1, false},   {0, 255, true, false, -1, false},   {0, 255, false, true, -1, false},
        {255, 255, false, false, -1, false}, {255, 255, true, false, 30, false}, {255, 255, true, true, 230, true},
        {255, 255, false, true, 230, true},  {255, 0, false, true, -1, false},   {255, 0, true, true, -1, false},
        {255, 0, true, false, 30, false},
    };
    for (Case const& c : cases)
    {
        NButton b(*window, "b", NButton::Preset::kOk);
        Place(b, 0, 0, 12, 8);
        // Switches the button to the no-background type; the two opacities set next are tested on
        // that look.
        b.SetShowBackground(0);
        b.highlightOpacity = uint8_t(c.highlight);
        b.pressedOpacity = uint8_t(c.pressedOpacity);
        b.SetB(NControl::kMouseInside, c.hover);
        b.SetFlag(NButton::kPushedByMouse, c.pressed);
        Canvas canvas(20, 20);
        // The largest channel is 200, so the contrast is black. That keeps the two fills far
        // apart: the hover at alpha 30 mixes to about (226, 226, 249), the pressed black at alpha
        // 230 to about (25, 25, 25).
        canvas.drawer.shape = NColor(10, 10, 200, 255);
        // The result is 1 in every case, also when nothing gets painted.
        EXPECT_EQ(b.PaintBackground(canvas.drawer), 1);
        std::string const what = std::to_string(c.highlight) + "/" + std::to_string(c.pressedOpacity) +
                                 (c.hover ? " hover" : "") + (c.pressed ? " pressed" : "");
        if (c.alpha < 0)
        {
            EXPECT_EQ(canvas.CountOtherThan(kWhite), 0) << what;
            continue;
        }
        // Pixel (0, 0) lies in the button, so the pixels that differ from it must be exactly those
        // outside: 400 - 96 = 304. An uneven fill, or one that is a pixel too wide or too narrow,
        // changes the count.
        EXPECT_EQ(canvas.CountOtherThan(canvas.bitmap.Pixel(0, 0)), 20 * 20 - 12 * 8) << what << ": the whole button";
        NColor const fill = c.contrast ? NColor(0, 0, 0, 255) : canvas.drawer.shape;
        // The last pixel of the 12 x 8 button, so a fill that stops one short shows here.
        ExpectNear(canvas.bitmap.Pixel(11, 7), OverWhite(fill, c.alpha), what.c_str());
        EXPECT_EQ(b.HasA(NControl::kPaintColorInversion), c.pressed) << what << ": the content inverts when pressed";
    }
}

// An explicit highlight colour is used as it is, also pressed; a forced inversion wins.
TEST_F(Looks, AnExplicitHighlightColourIsNotContrasted)
{
    NButton b(*window, "b", NButton::Preset::kOk);
    Place(b, 0, 0, 10, 10);
    b.SetShowBackground(0);
    // The contrast of this blue would be black, as its largest channel is 255. Finding blue at
    // alpha 230 therefore shows that the colour was taken unchanged.
    b.highlightColor = NColor(0, 0, 255, 255);
    // A pressed button would otherwise ask for inverted content; 0 overrides that.
    b.forcedInversion = 0;
    b.SetFlag(NButton::kPushedByMouse, true);
    Canvas canvas(10, 10);
    b.PaintBackground(canvas.drawer);
    ExpectNear(canvas.bitmap.Pixel(5, 5), OverWhite(NColor(0, 0, 255, 255), 230), "explicit");
    EXPECT_FALSE(b.HasA(NControl::kPaintColorInversion)) << "forced off";
    // The forced value is still 0, yet the paint flag now comes out set: it tells whether to flip
    // relative to the control's own inversion, and getting to "off" from "on" takes a flip.
    b.SetA(NControl::kColorInversion, true);
    b.PaintBackground(canvas.drawer);
    EXPECT_TRUE(b.HasA(NControl::kPaintColorInversion)) << "off against the style's inversion";
}

// A plain control with the highlight flag is filled with the contrast of the shape
// colour; without the flag it paints nothing.
TEST_F(Looks, AHighlightedPlainControlFillsWithTheContrastOfTheShapeColour)
{
    struct Case
    {
        NColor shape;
        bool highlight;
        NColor fill;
    } const cases[] = {
        {NColor(220, 220, 220, 255), true, NColor(0, 0, 0, 255)},
        {NColor(0, 0, 100, 255), true, NColor(0, 0, 255, 255)},
        {NColor(0, 0, 100, 255), false, kWhite},
    };
    // Both types must give the same result for each colour.
    for (NControlType::Enum type : {NControlType::kEmpty, NControlType::kNobackground})
        for (Case const& c : cases)
        {
            NControlContent plain(*window, "plain");
            plain.controlType = type;
            Place(plain, 0, 0, 7, 5);
            plain.highlight = c.highlight;
            Canvas canvas(9, 9);
            canvas.drawer.shape = c.shape;
            EXPECT_EQ(plain.PaintBackground(canvas.drawer), 1);
            // The fill is opaque, so it is matched exactly without a tolerance: 81 - 35 = 46
            // pixels lie outside the control. Without the flag the expected fill is white and no
            // pixel may differ.
            EXPECT_EQ(canvas.CountOtherThan(c.fill), c.highlight ? 9 * 9 - 7 * 5 : 0)
                << int(type) << " " << c.highlight;
            EXPECT_EQ(canvas.bitmap.Pixel(8, 8).r, 255) << "outside the control";
        }
}

// Once a button has painted and been pressed and released, doing it again allocates
// nothing.
TEST_F(Looks, PaintingAndPressingAButtonAllocateNothingAfterTheFirstTime)
{
    widgettest::FontStyle style;
    // The window only borrows this local, which dies before the fixture's window does; the pointer
    // is therefore reset at the end of the test.
    window->style = &style;
    NRegisterContentPainter();
    struct Counter : NEventTarget
    {
        ~Counter() override { Clear(); }
        void On(NOnClickParams&) { ++clicks; }
        int clicks = 0;
    } counter;
    auto* const b = new NButton(*window, "b", NContent("Apply", NSet<char>()), NButton::ClickHandler());
    b->OnClick.Add(&counter, &Counter::On);
    Place(*b, 10, 10, 80, 24);
    NBitmap bitmap(NVector2DT<int>(100, 50));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(b, &style, &bitmap);
    for (bool background : {true, false})
    {
        b->SetShowBackground(char(background));
        // One full round: paint, then press and release at (20, 20), which is inside the button's
        // 10..89 by 10..33. The queued click is run here as well, so its delivery belongs to what
        // is measured.
        auto once = [&] {
            b->PaintBackground(drawer);
            b->Paint(drawer);
            NSystemEventParams e;
            e.control = window;
            e.x = 20;
            e.y = 20;
            e.type = E::kLeftDown;
            b->Event(e);
            e.type = E::kLeftUp;
            b->Event(e);
            NEventProcessor::Global.ExecuteEvents();
        };
        // The warm-up, kept outside the counting scope and repeated for each look, since switching
        // the background may bring first-time allocations of its own.
        once();
        int const before = counter.clicks;
        {
            zntest::AllocationScope scope;
            for (int i = 0; i < 3; ++i)
                once();
            EXPECT_EQ(scope.Count(), 0) << (background ? "with" : "without") << " background";
        }
        // Shows that the three counted rounds really clicked; without this a press that did
        // nothing would also pass with 0 allocations.
        EXPECT_EQ(counter.clicks, before + 3);
    }
    // Deleted while the style, the drawer and the counter it was used with still exist.
    delete b;
    window->style = nullptr;
}
