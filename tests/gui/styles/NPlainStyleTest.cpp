// The plain default style: its flat fills through a real paint pass against PIL's
// rectangles, its metrics against the published defaults, its fonts against FreeType.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/styles/NPlainStyle.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Draws "x0 y0 x1 y1 r g b a" rectangles (inclusive) in order over opaque black and
// writes the RGBA bytes.
char const* const kPilRectangles = R"(
import sys
from PIL import Image, ImageDraw
w, h = int(sys.argv[1]), int(sys.argv[2])
img = Image.new("RGBA", (w, h), (0, 0, 0, 255))
d = ImageDraw.Draw(img)
v = [int(x) for x in sys.argv[3:]]
for i in range(0, len(v), 8):
    x0, y0, x1, y1, r, g, b, a = v[i:i + 8]
    d.rectangle([x0, y0, x1, y1], fill=(r, g, b, a))
sys.stdout.buffer.write(img.tobytes())
)";

// A parent has to stand earlier in the list than its children, because PaintWindow looks it up
// among the controls it has made so far.
struct Placed
{
    int parent; // index into the list, -1 for the window
    NControlType::Enum type;
    int x, y, w, h; // in the parent
};

constexpr int kW = 120, kH = 80;

// One full paint pass of a window of flat controls through the module's default style;
// the painted RGBA bytes and PIL's rectangles for the same placements.
struct Painted
{
    // Four bytes a pixel, row after row, so byte i belongs to pixel i / 4; the whole picture is
    // 120 * 80 * 4 = 38400 bytes.
    std::string rgba;
    // Eight decimal numbers for each rectangle in one flat list, in paint order, ready to be
    // appended to a script's arguments.
    std::vector<std::string> rectangles;
};

Painted PaintWindow()
{
    // Locals are destroyed in reverse order, so the window goes before the module whose desktop it
    // was built on, and the window system, which NWindows holds by pointer, goes last.
    guitest::ScriptedWindowSystem system;
    NWindows windows(&system);
    NWindowsModule module;
    Placed const placed[] = {
        {-1, NControlType::kPanel, 10, 10, 50, 40},        // 0
        {0, NControlType::kButton, 5, 5, 20, 10},          // 1 inside the panel
        {0, NControlType::kKnob, 30, 20, 30, 30},          // 2 reaches past the panel
        {-1, NControlType::kEmpty, 70, 10, 40, 30},        // 3 paints nothing
        {3, NControlType::kSelector, 5, 5, 10, 10},        // 4 its child paints
        {-1, NControlType::kNobackground, 70, 50, 40, 20}, // 5
        {-1, NControlType::kDisplay, 2, 60, 60, 15},       // 6
    };
    Painted out;
    std::unique_ptr<NControl> window = std::make_unique<NControl>(*module.desktop, NStringT<60>("w"));
    window->controlType = NControlType::kWindow;
    // Rectangles include their last pixel, hence 119 and 79 for a window of 120 x 80.
    window->hitRect = NRectT<int>(0, 0, kW - 1, kH - 1);
    system.MakeWindow(*window, NVector2DT<int>(kW, kH), true);
    window->SetA(NControl::kFirstInitialized, true);
    std::vector<NControl*> controls;
    auto Add = [&](int x0, int y0, int x1, int y1, NControlType::Enum type) {
        // PIL overwrites pixels of an RGBA image instead of blending, so a fill with alpha 0 would
        // erase what lies under it; such controls add no rectangle.
        NColor const c = NPlainStyle::Fills[type];
        if (c.a == 0)
            return;
        for (int v : {x0, y0, x1, y1, int(c.r), int(c.g), int(c.b), int(c.a)})
            out.rectangles.push_back(std::to_string(v));
    };
    // The window comes first because later rectangles cover earlier ones, and it lies beneath all
    // the controls.
    Add(0, 0, kW - 1, kH - 1, NControlType::kWindow);
    for (Placed const& p : placed)
    {
        NControl& parent = p.parent < 0 ? *window : *controls[size_t(p.parent)];
        NControl* c = new NControl(parent, NStringT<60>("c"));
        c->controlType = p.type;
        c->position = NVector2DT<int>(p.x, p.y);
        c->size = NVector2DT<int>(p.w, p.h);
        // The parent's origin is already in window coordinates, so one addition is enough at any
        // depth: the button at (5, 5) in the panel at (10, 10) starts at (15, 15).
        c->originInWindow = parent.originInWindow + c->position;
        controls.push_back(c);
        // PIL gets the part inside every ancestor, worked out from the placements.
        int x0 = c->originInWindow.x, y0 = c->originInWindow.y;
        int x1 = x0 + p.w - 1, y1 = y0 + p.h - 1;
        // Each ancestor can only shrink the rectangle. The knob starts at (40, 30) and would end
        // at (69, 59), but the panel's last pixel is (59, 49), so 20 x 20 pixels remain and its
        // hit rectangle becomes 0, 0, 19, 19. A placement wholly outside an ancestor would turn
        // the rectangle inside out, so keep some overlap when adding one.
        for (NControl* a = &parent; a != nullptr; a = a->GetParent())
        {
            x0 = std::max(x0, a->originInWindow.x);
            y0 = std::max(y0, a->originInWindow.y);
            x1 = std::min(x1, a->originInWindow.x + a->size.x - 1);
            y1 = std::min(y1, a->originInWindow.y + a->size.y - 1);
        }
        // The visible part, as layout leaves it in the hit rectangle.
        c->hitRect = NRectT<int>(x0 - c->originInWindow.x, y0 - c->originInWindow.y, x1 - c->originInWindow.x,
                                 y1 - c->originInWindow.y);
        Add(x0, y0, x1, y1, p.type);
    }

    window->PerformPaintDispatch();
    NBitmap& back = system.Get(*window).backBuffer;
    // The copy below takes the rows as kW pixels wide; with another width they would be read out
    // of step.
    EXPECT_EQ(back.width, kW);
    out.rgba.assign(reinterpret_cast<char const*>(back.GetPixels()), size_t(kW * kH * 4));
    // The back buffer is reached by reference through the window, so its bytes are copied out
    // before the window is reported as destroyed.
    windows.NotifyDestroyControl(*window);
    return out;
}

TEST(NPlainStyleTest, PaintPassFillsEachControlWithItsTypeColourAsPILDraws)
{
    Painted const painted = PaintWindow();
    std::vector<std::string> args = {std::to_string(kW), std::to_string(kH)};
    args.insert(args.end(), painted.rectangles.begin(), painted.rectangles.end());
    tooltest::ToolResult const reference = tooltest::RunPython(kPilRectangles, args);
    ASSERT_EQ(reference.status, 0) << "PIL (python3-pil) is needed";
    // Fatal, because the loop below indexes both strings by the length of the painted one.
    ASSERT_EQ(reference.output.size(), painted.rgba.size());
    // Differences are counted in bytes, but first holds a pixel index: byte 1000 is pixel 250,
    // reported as (10, 2).
    int differing = 0, first = -1;
    for (size_t i = 0; i < painted.rgba.size(); ++i)
        if (painted.rgba[i] != reference.output[i])
        {
            ++differing;
            if (first < 0)
                first = int(i / 4);
        }
    EXPECT_EQ(differing, 0) << "first at (" << first % kW << ", " << first / kW << ")";
}

// What a person sees: the painted window shown on an X server and read back equals PIL's.
TEST(NPlainStyleTest, TheServerShowsThePaintedWindow)
{
    Painted const painted = PaintWindow();
    tooltest::TempFolder folder("zn_plain_display");
    std::string const rgba = folder.path + "/painted.rgba";
    // The file is bare pixel data without a header, which is why width and height travel as
    // separate arguments.
    tooltest::WriteFile(rgba, painted.rgba.data(), painted.rgba.size());
    std::vector<std::string> argv = {tooltest::kPython,
                                     zntest::SourceDir() + "/tests/gui/styles/plain_display_check.py",
                                     rgba,
                                     std::to_string(kW),
                                     std::to_string(kH),
                                     folder.path};
    argv.insert(argv.end(), painted.rectangles.begin(), painted.rectangles.end());
    tooltest::ToolResult const r = tooltest::CaptureTool(argv);
    // The status is the raw wait status, so the exit code counts only after a normal exit. Code 77
    // is the usual sign for a skipped test; a death by signal falls through to the check for 0 and
    // fails.
    if (WIFEXITED(r.status) && WEXITSTATUS(r.status) == 77)
        GTEST_SKIP() << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(NPlainStyleTest, MetricsAreThePublishedDefaultsConvertedByTheirMark)
{
    struct Case
    {
        NStyleMetrics::Enum metric;
        double factor;
        int expected;
    };
    // The splitters show the scaling, 6 * 1.5 = 9, and the layout space shows that a fraction is
    // not rounded up, 1 * 2.5 giving 2. The last two rows pass bare numbers instead of named
    // metrics and expect 0.
    Case const cases[] = {
        {NStyleMetrics::kHSplitterSize, 1.0, 6},      {NStyleMetrics::kVSplitterSize, 1.0, 6},
        {NStyleMetrics::kHSplitterSize, 1.5, 9},      {NStyleMetrics::kVSplitterSize, 1.5, 9},
        {NStyleMetrics::kScrollerLayoutSpace, 1.0, 1}, {NStyleMetrics::kScrollerLayoutSpace, 2.5, 2},
        {NStyleMetrics::kLabelSpace, 2.0, 0},         {NStyleMetrics::kSelectorGradient, 2.0, 40},
        {NStyleMetrics::kSelectorAlpha, 1.5, 200},    {NStyleMetrics::kValueButtonAlpha, 1.0, 50},
        {NStyleMetrics::kUnitAlphaTracker, 1.5, 255}, {NStyleMetrics::kUnitColorizeTracker, 1.0, 0},
        {NStyleMetrics::Enum(50), 1.0, 0},            {NStyleMetrics::Enum(-1), 1.0, 0},
    };
    NPlainStyle style;
    for (Case const& c : cases)
    {
        // One style serves all the cases, so GetMetrics has to follow the factor set just before
        // the call.
        style.resizeFactor = c.factor;
        EXPECT_EQ(style.GetMetrics(c.metric), c.expected) << int(c.metric) << " at " << c.factor;
    }
}

// Each standard font is the Roboto face FreeType reads from the same file, at its size.
TEST(NPlainStyleTest, StandardFontsAdvanceAsFreeTypeReadsRoboto)
{
    std::string const folder = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
    std::string const text = "Hamburgefonstiv 0123";
    struct Case
    {
        NStdFont::Enum font;
        char const* file;
    };
    // Three of the fonts share the regular file and are told apart by their entry in FontSizes.
    Case const cases[] = {
        {NStdFont::kNormal, "Roboto-Regular.ttf"}, {NStdFont::kBold, "Roboto-Bold.ttf"},
        {NStdFont::kItalic, "Roboto-Italic.ttf"},  {NStdFont::kSmall, "Roboto-Regular.ttf"},
        {NStdFont::kLarge4, "Roboto-Regular.ttf"},
    };
    NPlainStyle style;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(int(c.font));
        NFont& font = style.GetFont(c.font, nullptr, 0);
        // Stops the test before advances are asked of a font that has no processor.
        ASSERT_NE(font.processor, nullptr);
        texttest::OracleFace const face =
            texttest::ReadOracle(folder + c.file, NPlainStyle::FontSizes[c.font], text);
        // Going through uint8_t keeps a char above 127 from being sign-extended into a different
        // character code.
        for (char ch : text)
            EXPECT_EQ(font.GetCharacterAdvance(NChar(uint16_t(uint8_t(ch)))), face.Advance(ch)) << ch;
    }
    // Compares addresses: asking twice for a standard font must give the same object, not an equal
    // copy.
    EXPECT_EQ(&style.GetFont(NStdFont::kNormal, nullptr, 0), &style.GetFont(NStdFont::kNormal, nullptr, 0));
}
} // namespace
