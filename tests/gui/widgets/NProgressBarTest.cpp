// The progress bar: its ratio and the rounded percentage it writes, the definition, the
// help, and a minimal size that never cuts "100%" in a real font.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "gui/basics/NControlContent.h"
#include "gui/styles/NPlainStyle.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NProgressBar.h"
#include "tests/gui/widgets/NBarsTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Adds no members of its own. The tests work on the window and the style inherited from BarWindow,
// so a test that swaps the window's style has to put that one back.
class ProgressBarTest : public barstest::BarWindow
{
};
} // namespace

// Each row sets the range and value directly, then compares the text with (value - minimum) /
// (maximum - minimum) as a percentage.
TEST_F(ProgressBarTest, ThePercentageIsTheRatioRoundedToEven)
{
    // Exact halves tell the rounding rule: 42.5 goes down to 42 and 43.5 up to 44, and 101 of 200
    // is 50.5, which gives 50. A reversed range works too: 25 in 100..0 is -75 / -100, so 75%. An
    // empty range, or one as narrow as 1e-11, reads 100% whatever the value, and -0.4 gives "0%"
    // without a minus sign.
    struct Case
    {
        double minimum, maximum, value;
        char const* text;
    } const cases[] = {
        {0, 100, 42.5, "42%"}, {0, 100, 43.5, "44%"}, {0, 100, -5, "-5%"},   {10, 10, 3, "100%"},
        {10, 10, 1e9, "100%"}, {0, 100, 0, "0%"},     {0, 100, 100, "100%"}, {0, 100, 250, "250%"},
        {0, 200, 101, "50%"},  {-1, 1, 0, "50%"},     {0, 100, -0.4, "0%"},  {100, 0, 25, "75%"},
        {0, 1e-11, 5, "100%"},
    };
    for (auto const& c : cases)
    {
        NProgressBar bar(*window, NStringT<60>("p"));
        bar.minimum = c.minimum;
        bar.maximum = c.maximum;
        bar.value = c.value;
        EXPECT_EQ(Narrow(bar.GetPercentText()), c.text) << c.minimum << ".." << c.maximum << " at " << c.value;
    }
    // With the default range of 0 to 100, 150 gives 1.5 and -50 gives -0.5, so a caller that needs
    // a ratio within 0..1 must limit it itself.
    NProgressBar bar(*window, NStringT<60>("p"));
    EXPECT_EQ(bar.GetRatio(150), 1.5) << "not limited";
    EXPECT_EQ(bar.GetRatio(-50), -0.5);
}

TEST_F(ProgressBarTest, ConstructionDefinitionAndHelp)
{
    NProgressBar bar(*window, NStringT<60>("p"));
    EXPECT_EQ(bar.minimum, 0.0);
    EXPECT_EQ(bar.maximum, 100.0);
    EXPECT_EQ(bar.value, 0.0);
    EXPECT_EQ(bar.controlType, NControlType::kProgressbar);
    EXPECT_EQ(bar.layoutRatio.y, 0);
    EXPECT_FALSE(bar.HasA(NControl::kTabStop));
    EXPECT_TRUE(bar.HasA(NControlContent::kPassive));
    EXPECT_EQ(bar.DetectResizability(), 1);
    EXPECT_TRUE(bar.HasHelpInfo());
    // Milliseconds since 2001: well past 2026-01-01 (788918400 s after 2001).
    EXPECT_GT(bar.creationTimeMs, int64_t(788918400) * 1000);

    // Only the maximum and the value are given, so the minimum stays 0 and the text becomes 2 / 8
    // = 25%.
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("max"), NVariant(8.0));
    item.SetAttribute(NStringAndHashT<24>("value"), NVariant(2.0));
    bar.LoadDefinition(item);
    EXPECT_EQ(bar.minimum, 0.0) << "absent keeps the default";
    EXPECT_EQ(bar.maximum, 8.0);
    EXPECT_EQ(Narrow(bar.GetPercentText()), "25%");

    NXmlItem help;
    bar.GetHelpInfo(help);
    EXPECT_EQ(Utf8(help.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "Progress-bar");
    EXPECT_EQ(Utf8(help.GetAttribute(NControl::HelpInfoControlAttribute, NStringT<60>())),
              "Progress bar shows the state during a time-consuming operation. The operation is finished when the "
              "progress percentage reaches 100%.");
}

// Measured in the plain style's Roboto, the minimal size is that of "100%", and no
// percentage from 0 to 100 is wider.
TEST_F(ProgressBarTest, TheMinimalSizeFitsEveryPercentageUpToAHundred)
{
    // The style lives only as long as this test, while the window belongs to the fixture, hence
    // the reset on the last line.
    NPlainStyle plain;
    window->style = &plain;
    NProgressBar bar(*window, NStringT<60>("p"));
    // Starting at -1 makes a call that leaves either size unwritten fail the checks below.
    int width = -1, height = -1;
    bar.GetMinimalClientAreaSize(width, height);
    NFont& font = bar.GetFontObject();
    NVector2DT<int> const hundred = font.GetTextSize(NStringT<60>("100%"));
    EXPECT_EQ(width, hundred.x);
    EXPECT_EQ(height, hundred.y);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // In the default range the value is itself the percentage, so this walks through every whole
    // percentage from "0%" to "100%".
    for (int v = 0; v <= 100; ++v)
    {
        bar.value = v;
        NVector2DT<int> const s = font.GetTextSize(bar.GetPercentText());
        EXPECT_LE(s.x, width) << v;
        EXPECT_LE(s.y, height) << v;
    }
    window->style = &style;
}

namespace
{
// The ink box ("x0 y0 x1 y1", inclusive) of a text as FreeType through PIL draws it in
// Roboto at a pixel size.
char const* const kPilInk = R"(
import sys
from PIL import Image, ImageDraw, ImageFont
font = ImageFont.truetype("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", int(sys.argv[1]))
img = Image.new("L", (200, 100), 0)
ImageDraw.Draw(img).text((50, 30), sys.argv[2], font=font, fill=255)
x0, y0, x1, y1 = img.getbbox()
print(x0 - 50, y0 - 30, x1 - 51, y1 - 31)
)";

// A box with inclusive corners, so columns 3 to 5 are 5 - 3 + 1 = 3 wide.
struct Ink
{
    // The inverted start lets the first pixel replace all four values through min and max. If no
    // pixel is found, x1 stays -1, which is how the picture test recognises an empty bar.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

// A 160 x 60 window in the plain style with one bar at (20, 18); the painted pixels
// that differ from the bar's fill, in bar coordinates.
Ink PaintedInk(double value, int width, int height)
{
    guitest::ScriptedWindowSystem system;
    NWindows windows(&system);
    NWindowsModule module;
    NPlainStyle plain;
    auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("w"));
    window->controlType = NControlType::kWindow;
    // The edges are inclusive: 0 to 159 is the 160 columns of the system window made below.
    window->hitRect = NRectT<int>(0, 0, 159, 59);
    window->style = &plain;
    system.MakeWindow(*window, NVector2DT<int>(160, 60), true);
    window->SetA(NControl::kFirstInitialized, true);
    auto* bar = new NProgressBar(*window, NStringT<60>("p"));
    bar->value = value;
    barstest::Place(*bar, 20, 18, width, height);
    window->PerformPaintDispatch();
    // The back buffer is in window coordinates, so the scan adds the same 20 and 18 that the bar
    // was placed at.
    NBitmap& back = system.Get(*window).backBuffer;
    NColor const fill = NPlainStyle::Fills[NControlType::kProgressbar];
    Ink ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            NColor const c = back.Pixel(20 + x, 18 + y);
            // One differing colour channel is enough, so faint antialiased edge pixels count as
            // ink too.
            if (c.r != fill.r || c.g != fill.g || c.b != fill.b)
            {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
        }
    // The window is still alive when NWindows is told of its end. The box holds plain numbers and
    // stays valid after the window and its buffer are gone.
    windows.NotifyDestroyControl(*window);
    window->style = nullptr;
    return ink;
}

// Runs the script at the plain style's normal font size, cut to a whole number. The script
// subtracts 51 and 31 from the right and bottom because PIL's box excludes those edges, while Ink
// includes them. The corners are relative to where the text was drawn, not to a bar, so only width
// and height can be compared with PaintedInk.
Ink ReferenceInk(char const* text)
{
    tooltest::ToolResult const r =
        tooltest::RunPython(kPilInk, {std::to_string(int(NPlainStyle::FontSizes[NStdFont::kNormal])), text});
    // A failed run is recorded but does not stop the test. Without numbers in the output, x1 keeps
    // its -1 and the size comparison fails as well.
    EXPECT_EQ(r.status, 0) << "PIL (python3-pil) is needed";
    Ink ink;
    std::istringstream(r.output) >> ink.x0 >> ink.y0 >> ink.x1 >> ink.y1;
    return ink;
}
} // namespace

// What a person sees: the percentage painted in the middle of the bar, as wide as
// FreeType draws it, and whole even when the bar has only its minimal size.
TEST(ProgressBarPicture, ThePercentageIsPaintedWholeInTheMiddle)
{
    // "100%" appears twice, once in a roomy 120 x 30 bar and once in a bar of exactly the minimal
    // size.
    struct Case
    {
        double value;
        char const* text;
        bool minimal;
    } const cases[] = {{42.0, "42%", false}, {100.0, "100%", false}, {100.0, "100%", true}, {-5.0, "-5%", false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        int width = 120, height = 30;
        if (c.minimal)
        {
            // This window manager exists only to measure. It is gone at the end of the block,
            // before PaintedInk sets up a window system of its own.
            guitest::ScriptedWindowManager wm;
            NPlainStyle plain;
            NControl desktop;
            desktop.SetA(NControl::kDesktop, true);
            auto* w = new NControl(desktop, NStringT<60>("w"));
            // The minimal size depends on the font, so it is measured in the same style that
            // PaintedInk paints with.
            w->style = &plain;
            (new NProgressBar(*w, NStringT<60>("m")))->GetMinimalClientAreaSize(width, height);
            w->style = nullptr;
            delete w;
        }
        Ink const painted = PaintedInk(c.value, width, height);
        Ink const reference = ReferenceInk(c.text);
        // Stops here on an empty box, whose width and position would mean nothing in the checks
        // below.
        ASSERT_GE(painted.x1, 0) << "nothing painted";
        // This is what reveals a cut text: PaintedInk looks only inside the bar, so clipped glyphs
        // show up as ink narrower or lower than the reference.
        EXPECT_NEAR(painted.Width(), reference.Width(), 1);
        EXPECT_NEAR(painted.Height(), reference.Height(), 1);
        // Centred: the same free space on both sides, within a pixel of rounding.
        EXPECT_NEAR(painted.x0, width - 1 - painted.x1, 2) << painted.x0 << ".." << painted.x1 << " of " << width;
        EXPECT_GE(painted.y0, 0);
        EXPECT_LE(painted.y1, height - 1);
        // Top and bottom space are compared only in the 30-pixel bar. Ink in rows 10 to 18, for
        // example, leaves 10 rows above and 29 - 18 = 11 below, within the tolerance of 3.
        if (!c.minimal)
        {
            EXPECT_NEAR(painted.y0, height - 1 - painted.y1, 3) << painted.y0 << ".." << painted.y1;
        }
    }
}
