// The bar meter: its paint against rectangles drawn by PIL and blended by the drawer's
// alpha rule, compared with ImageMagick; its painters, its label and its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/events/NEventTarget.h"
#include "graphics/NBitmap.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NBarMeter.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Composes "x0 y0 x1 y1 r g b a" rectangles (inclusive, drawn by PIL as masks) in order
// over opaque black with the alpha-blend rule of the drawer (q = (255 (a + 1)) >> 8, each
// channel ((255 - q) d + q c) >> 8); writes that and the painted RGBA bytes as PNGs.
char const* const kPilReference = R"(
import sys
import numpy as np
from PIL import Image, ImageDraw
w, h = int(sys.argv[1]), int(sys.argv[2])
raw, ours, ref = sys.argv[3:6]
v = [int(x) for x in sys.argv[6:]]
img = np.zeros((h, w, 4), np.int64)
img[..., 3] = 255
for i in range(0, len(v), 8):
    x0, y0, x1, y1, r, g, b, a = v[i:i + 8]
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).rectangle([x0, y0, x1, y1], fill=255)
    mask = np.array(m) > 0
    q = (255 * (a + 1)) >> 8
    for c, value in enumerate((r, g, b)):
        ch = img[..., c]
        if q == 255:
            ch[mask] = value
        elif q > 0:
            ch[mask] = ((255 - q) * ch[mask] + q * value) >> 8
Image.fromarray(img.astype(np.uint8), "RGBA").save(ref)
with open(raw, "rb") as f:
    Image.frombytes("RGBA", (w, h), f.read()).save(ours)
)";

class MeterStyle : public guitest::StubStyle
{
public:
    // Colour index 1 of the painters resolves to this colour, and index 2 to the drawer's other
    // colour, as the expected rectangles show. A case may change meterColor in its setup, since it
    // is read again at paint time.
    NColor GetBarMeterColor(NBarMeter&) override { return meterColor; }
    NColor meterColor{200, 40, 40, 255};
};

// Corners are inclusive on both ends, as PIL draws them: x0 = x1 is a band one pixel wide, not an
// empty one.
struct Rect
{
    int x0, y0, x1, y1;
    NColor c;
};

// Shape (10, 10, 200, 255) from the drawer: the background is an eighth of its alpha, then
// 200/256 of that for a solid bar: (200 x (32 + 1)) >> 8.
NColor const kShape(10, 10, 200, 255);
NColor const kOther(0, 200, 0, 255);
NColor const kMeter(200, 40, 40, 255);
// Works out to (200 x 33) >> 8 = 25. The divided bars skip the 200/256 factor, so their background
// keeps the full eighth, 256 >> 3 = 32.
uint8_t const kSolidBackgroundAlpha = uint8_t((200 * (((255 + 1) >> 3) + 1)) >> 8);
uint8_t const kDividedBackgroundAlpha = uint8_t((255 + 1) >> 3);

// Takes the colour by value, so the shared constants stay as they are.
NColor WithAlpha(NColor c, int a)
{
    c.a = uint8_t(a);
    return c;
}

// The contrast colour by the Part's rule, for the reference only.
NColor Contrast(NColor c)
{
    // The brightest channel decides the direction: from 128 up it drops by 32, below that it rises
    // by 32. The result stays within 32..223, so the cast to uint8_t cannot wrap.
    int const m = std::max({int(c.r), int(c.g), int(c.b)});
    int const n = m >= 128 ? m - 32 : m + 32;
    // Black has no hue to scale and would divide by zero below, so it becomes the grey (32, 32,
    // 32).
    if (m == 0)
        return NColor(uint8_t(n), uint8_t(n), uint8_t(n), c.a);
    // Scales each channel by n / m in integers, which keeps the hue and truncates: (200, 40, 40)
    // gives n = 168 and 168 x 40 / 200 = 33, so (168, 33, 33). Alpha passes through.
    return NColor(uint8_t(n * c.r / m), uint8_t(n * c.g / m), uint8_t(n * c.b / m), c.a);
}

struct MeterRig
{
    // The initialisers run in the order of the member declarations, not of this list. picture is
    // declared before drawer, so the drawer receives the address of a bitmap that is already
    // built.
    MeterRig(int w, int h) : width(w), height(h), picture(NVector2DT<int>(w, h)), drawer(&picture)
    {
        // The root is the meter's top level, so its style serves the meter's window.
        root.style = &style;
        meter = new NBarMeter(root, NStringT<60>("meter"));
        // Rectangles here include their last pixel, hence w - 1 and h - 1, while size holds the
        // plain counts.
        meter->clientRect = NRectT<int>(0, 0, w - 1, h - 1);
        meter->size = NVector2DT<int>(w, h);
        // The Python reference starts from the same opaque black. Any other fill would make
        // untouched pixels differ.
        picture.Fill(NColor(0, 0, 0, 255));
        drawer.shape = kShape;
        drawer.other = kOther;
    }
    // The meter goes first, in the destructor's body, while its parent root, the style and the
    // painters listed in its ranges still exist. The members are destroyed only afterwards.
    ~MeterRig() { delete meter; }

    int width, height;
    MeterStyle style;
    NControl root;
    NBarMeter* meter = nullptr;
    NBitmap picture;
    grapheditortest::TestDrawer drawer;
    // The rig owns the painters and a setup adds their addresses to meter->ranges, so they must
    // live at least until the meter is deleted.
    NBarMeter::Range2Colors two;
    NBarMeter::Range3Colors three;
};

struct Case
{
    char const* name;
    int w, h;
    // Runs on a fresh rig after construction and before Paint. It must not keep the reference,
    // because the rig ends with its case.
    std::function<void(MeterRig&)> setup;
    std::vector<Rect> expected; // unclipped; clipped to the control here
};

// Columns x0, x0 + step, ... up to x1, one pixel wide, full height.
void Columns(std::vector<Rect>& out, int x0, int x1, int step, int h, NColor c)
{
    // x1 itself is included when the step lands on it: 0 to 48 by 2 gives 25 columns, the last one
    // at 48.
    for (int x = x0; x <= x1; x += step)
        out.push_back({x, 0, x, h - 1, c});
}

// The rows of a vertical bar of step 4 with lines at y1, y1 + 4, ... up to y0.
void Rows4(std::vector<Rect>& out, int y1, int y0, int w, NColor c)
{
    // Each line takes three rows, contrast, colour, contrast, and the fourth row stays a gap. With
    // y1 = 3 the first line covers rows 1 to 3 and row 0 stays empty.
    for (int y = y1; y <= y0; y += 4)
    {
        out.push_back({0, y - 2, w - 1, y - 2, Contrast(c)});
        out.push_back({0, y - 1, w - 1, y - 1, c});
        out.push_back({0, y, w - 1, y, Contrast(c)});
    }
}

// The coordinates below are worked out by hand: a value's share of the range times (extent - 1),
// rounded. Ties go to the even number: on 100 pixels 0.5 gives 49.5 and lands on 50, while on 10
// pixels it gives 4.5 and lands on 4. Order inside a case matters, because later rectangles blend
// over earlier ones.
std::vector<Case> Cases()
{
    NColor const background = WithAlpha(kShape, kSolidBackgroundAlpha);
    NColor const meter200 = WithAlpha(kMeter, 200);
    std::vector<Case> cases;
    cases.push_back({"a value at rangeMin paints only the background",
                     100,
                     10,
                     [](MeterRig& r) {
                         r.two.toSource.Get() = 0.0;
                         r.meter->ranges.Add(&r.two);
                     },
                     {{0, 0, 99, 9, background}}});
    cases.push_back({"a value on the threshold paints colour 1 only, 200/256 of its alpha",
                     100,
                     10,
                     [](MeterRig& r) {
                         r.two.toSource.Get() = 0.5;
                         r.meter->ranges.Add(&r.two);
                     },
                     {{0, 0, 99, 9, background}, {0, 0, 50, 9, meter200}}});
    // 0.6 x 99 = 59.4 ends the second span at 59. Column 50 belongs to both spans and is blended
    // twice, so merging or trimming the two rectangles would change that column.
    cases.push_back({"above the threshold colour 2 takes over from it",
                     100,
                     10,
                     [](MeterRig& r) {
                         r.two.toSource.Get() = 0.6;
                         r.meter->ranges.Add(&r.two);
                     },
                     {{0, 0, 99, 9, background}, {0, 0, 50, 9, meter200}, {50, 0, 59, 9, WithAlpha(kOther, 200)}}});
    // 0.2 x 99 = 19.8 and 0.202 x 99 = 19.998 both round to 20, so first and last column coincide
    // and one column remains.
    cases.push_back({"a span within one step still paints a one-pixel band",
                     100,
                     10,
                     [](MeterRig& r) {
                         r.two.fromSource.Get() = 0.2;
                         r.two.toSource.Get() = 0.202;
                         r.meter->ranges.Add(&r.two);
                     },
                     {{0, 0, 99, 9, background}, {20, 0, 20, 9, meter200}}});
    // The metric scales the background as well as the bar: (128 x 33) >> 8 = 16. The background's
    // right edge of 100 lies one past the control and is cut to 99 before it reaches PIL.
    cases.push_back({"BarMeterAlpha replaces the 200/256",
                     100,
                     10,
                     [](MeterRig& r) {
                         r.drawer.metrics[int(NStyleMetrics::kBarMeterAlpha)] = 128;
                         r.two.toSource.Get() = 0.25;
                         r.meter->ranges.Add(&r.two);
                     },
                     {{0, 0, 100, 9, WithAlpha(kShape, (128 * 33) >> 8)}, {0, 0, 25, 9, WithAlpha(kMeter, 128)}}});
    // Vertical bars grow from the bottom: 0.5 x 19 = 9.5 rounds to 10, and 19 - 10 = 9 is the top
    // row of the filled part.
    cases.push_back({"a square control with orientation 0 is vertical",
                     20,
                     20,
                     [](MeterRig& r) {
                         r.two.toSource.Get() = 0.5;
                         r.meter->ranges.Add(&r.two);
                     },
                     {{0, 0, 19, 19, background}, {0, 9, 19, 19, meter200}}});
    cases.push_back({"orientation 1 is horizontal even when tall",
                     10,
                     40,
                     [](MeterRig& r) {
                         r.meter->orientation = 1;
                         r.two.toSource.Get() = 0.5;
                         r.meter->ranges.Add(&r.two);
                     },
                     {{0, 0, 9, 39, background}, {0, 0, 4, 39, meter200}}});
    {
        Case c{"a divided horizontal bar of step 2",
               100,
               10,
               [](MeterRig& r) {
                   r.meter->lineSize = 2;
                   r.two.toSource.Get() = 0.5;
                   r.meter->ranges.Add(&r.two);
               },
               {}};
        // The bar has 99 / 2 = 49 whole steps, so its last line is at 98. The value 0.5 gives
        // 24.5, rounded to index 24, which is column 48. The lines carry the meter colour's full
        // alpha, without the 200/256 of a solid bar.
        Columns(c.expected, 0, 98, 2, 10, WithAlpha(kShape, kDividedBackgroundAlpha));
        Columns(c.expected, 0, 48, 2, 10, kMeter);
        cases.push_back(c);
    }
    {
        Case c{"a divided vertical bar of step 2 from the style's line size",
               10,
               40,
               [](MeterRig& r) {
                   r.drawer.metrics[int(NStyleMetrics::kBarMeterLineSize)] = 2;
                   r.two.toSource.Get() = 0.25;
                   r.meter->ranges.Add(&r.two);
               },
               {}};
        // Lines are counted from the bottom row 39 upwards, so they fall on odd rows. There are 39
        // / 2 = 19 steps, and the last one is at 39 - 38 = 1.
        for (int y = 1; y <= 39; y += 2)
            c.expected.push_back({0, y, 9, y, WithAlpha(kShape, kDividedBackgroundAlpha)});
        // 0.25 x 19 = 4.75 rounds to index 5, and 39 - 5 x 2 = 29 is the topmost coloured line.
        for (int y = 29; y <= 39; y += 2)
            c.expected.push_back({0, y, 9, y, kMeter});
        cases.push_back(c);
    }
    {
        Case c{"a divided vertical bar of step 4",
               10,
               40,
               [](MeterRig& r) {
                   r.meter->lineSize = 4;
                   r.two.toSource.Get() = 0.5;
                   r.meter->ranges.Add(&r.two);
               },
               {}};
        // 39 / 4 = 9 steps put the topmost line at 39 - 36 = 3. The value 0.5 gives 4.5, rounded
        // to index 4, so the coloured lines end at 39 - 16 = 23.
        Rows4(c.expected, 3, 39, 10, WithAlpha(kShape, kDividedBackgroundAlpha));
        Rows4(c.expected, 23, 39, 10, kMeter);
        cases.push_back(c);
    }
    // The width of 99 makes the thirds 98 / 3 = 32.67 and 65.33, which round to 33 and 65. The
    // first two spans share a colour because colour indices 1 and 2 both default to 1, yet columns
    // 33 and 65 are still blended twice.
    cases.push_back({"three colours over the whole bar",
                     99,
                     10,
                     [](MeterRig& r) {
                         r.three.toSource.Get() = 1.0;
                         r.meter->ranges.Add(&r.three);
                     },
                     {{0, 0, 98, 9, background},
                      {0, 0, 33, 9, meter200},
                      {33, 0, 65, 9, meter200},
                      {65, 0, 98, 9, WithAlpha(kOther, 200)}}});
    cases.push_back({"an override of alpha 255 keeps the resolved alpha; alpha 0 overrides nothing",
                     100,
                     10,
                     [](MeterRig& r) {
                         // The override brings only its red, green and blue. Alpha comes from the
                         // style's 180, scaled for a solid bar: (200 x 181) >> 8 = 141.
                         r.style.meterColor = WithAlpha(kMeter, 180);
                         r.two.overrideColor1 = NColor(1, 2, 250, 255);
                         r.two.overrideColor2 = NColor(250, 250, 250, 0);
                         r.two.toSource.Get() = 0.75;
                         r.meter->ranges.Add(&r.two);
                     },
                     {{0, 0, 99, 9, background},
                      {0, 0, 50, 9, NColor(1, 2, 250, uint8_t((200 * 181) >> 8))},
                      {50, 0, 74, 9, WithAlpha(kOther, 200)}}});
    cases.push_back({"a disabled painter is skipped",
                     100,
                     10,
                     [](MeterRig& r) {
                         r.two.toSource.Get() = 0.75;
                         r.two.enabled = false;
                         r.meter->ranges.Add(&r.two);
                     },
                     {{0, 0, 99, 9, background}}});
    // Mended: the range's width was divided by; an empty range now paints nothing.
    cases.push_back({"an empty range paints nothing",
                     100,
                     10,
                     [](MeterRig& r) {
                         // With no width there is no scale to place anything on, so even the
                         // background is left out and the expected list is empty.
                         r.meter->rangeMin = r.meter->rangeMax = 0.5;
                         r.two.toSource.Get() = 0.75;
                         r.meter->ranges.Add(&r.two);
                     },
                     {}});
    cases.push_back({"a range narrower than 1e-10 paints nothing",
                     100,
                     10,
                     [](MeterRig& r) {
                         // The width is not zero here, so a test for equality alone would let it
                         // through: (0.75 - 0.5) / 1e-11 is 2.5e10, far beyond what an int pixel
                         // position can hold.
                         r.meter->rangeMin = 0.5;
                         r.meter->rangeMax = 0.5 + 1e-11;
                         r.two.fromSource.Get() = 0.0;
                         r.two.toSource.Get() = 0.75;
                         r.meter->ranges.Add(&r.two);
                     },
                     {}});
    return cases;
}

TEST(NBarMeter, PaintsAsPILsRectanglesBlendedByTheAlphaRule)
{
    tooltest::TempFolder folder("zn_bar_meter");
    int index = 0;
    for (Case const& c : Cases())
    {
        MeterRig r(c.w, c.h);
        c.setup(r);
        r.meter->Paint(r.drawer);
        std::string const base = folder.File(std::to_string(index++));
        // The script reads exactly w x h x 4 bytes, so the bitmap's rows must follow each other
        // without padding.
        tooltest::Bytes const raw(reinterpret_cast<unsigned char const*>(r.picture.GetPixels()),
                                  reinterpret_cast<unsigned char const*>(r.picture.GetPixels()) + c.w * c.h * 4);
        tooltest::WriteFile(base + ".raw", raw);
        // The order is fixed by the script: width, height, raw input, then the two output paths.
        // From the sixth argument on it reads groups of eight numbers.
        std::vector<std::string> args = {std::to_string(c.w), std::to_string(c.h), base + ".raw", base + "_ours.png",
                                         base + "_ref.png"};
        for (Rect e : c.expected)
        {
            e.x0 = std::max(e.x0, 0);
            e.y0 = std::max(e.y0, 0);
            e.x1 = std::min(e.x1, c.w - 1);
            e.y1 = std::min(e.y1, c.h - 1);
            // A rectangle wholly outside the control is inverted by the clipping and covers no
            // pixel, so it is dropped and not handed to PIL.
            if (e.x0 > e.x1 || e.y0 > e.y1)
                continue;
            for (int v : {e.x0, e.y0, e.x1, e.y1, int(e.c.r), int(e.c.g), int(e.c.b), int(e.c.a)})
                args.push_back(std::to_string(v));
        }
        tooltest::ToolResult const made = tooltest::RunPython(kPilReference, args);
        ASSERT_EQ(made.status, 0) << "numpy and PIL (python3-pil) are needed: " << made.output;
        // AE is the number of pixels that differ, so "0" means an exact match. compare also exits
        // with 1 for pictures that merely differ, so the status is tested only against -1 and the
        // verdict comes from the output.
        tooltest::ToolResult const compared =
            tooltest::CaptureTool({"compare", "-metric", "AE", base + "_ours.png", base + "_ref.png", "null:"});
        ASSERT_NE(compared.status, -1) << "ImageMagick's compare is needed";
        EXPECT_EQ(compared.output, "0") << c.name;
        // ZN_KEEP_PICTURES=<folder> keeps both pictures of every case for a look.
        if (char const* keep = std::getenv("ZN_KEEP_PICTURES"))
            for (char const* suffix : {"_ours.png", "_ref.png"})
                std::filesystem::copy_file(base + suffix,
                                           std::string(keep) + "/bar_meter_" + std::to_string(index - 1) + suffix,
                                           std::filesystem::copy_options::overwrite_existing);
        // Counts the pixels directly as well, so "paints nothing" does not rest on the reference
        // picture alone.
        if (c.expected.empty())
        {
            int painted = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    painted += r.picture.Pixel(x, y) != NColor(0, 0, 0, 255);
            EXPECT_EQ(painted, 0) << c.name;
        }
    }
}

// Step 4 across: lines three pixels wide, a one-pixel gap, each a gradient from the colour.
TEST(NBarMeter, ADividedHorizontalBarOfStep4PaintsGradientLinesWithGaps)
{
    MeterRig r(100, 10);
    r.meter->lineSize = 4;
    r.meter->rangeMin = -1.0;
    r.meter->rangeMax = 1.0;
    r.drawer.metrics[int(NStyleMetrics::kBarMeterBackgroundAlpha)] = 1; // (1 x 256) >> 8: invisible
    r.two.fromSource.Get() = -1.0;
    r.two.toSource.Get() = 0.0;
    // Lies above rangeMax, so the painter never reaches its second colour and the whole bar is
    // drawn in the first.
    r.two.threshold = 2.0;
    r.meter->ranges.Add(&r.two);
    r.meter->Paint(r.drawer);
    // 99 / 4 = 24 steps; 0 lies at index 12, so lines start at 0, 4, ..., 48.
    for (int x = 0; x < 100; ++x)
    {
        // The background leaves red at 0: its alpha of 1 gives q = 1, and (1 x 10) >> 8 = 0. Any
        // larger red comes from a line, whatever its place in the gradient.
        bool const painted = r.picture.Pixel(x, 5).r > 2;
        // Index 12 starts the last line at 48 and it covers 48 to 50. Each column with x % 4 = 3
        // is the gap: 3, 7, 11 and so on.
        bool const expected = x <= 48 + 2 && x % 4 != 3;
        EXPECT_EQ(painted, expected) << x;
    }
    EXPECT_EQ(r.picture.Pixel(0, 5).r, kMeter.r) << "starts at the colour";
}

TEST(NBarMeter, ContrastColourKnownAnswers)
{
    // The rows cover both directions, black and the limit itself: 100 is below 128 and rises to
    // 132, taking 50 along to 132 x 50 / 100 = 66, while 128 already falls to 96. The odd alphas
    // show that alpha is carried over.
    struct Row
    {
        NColor in, out;
    } const rows[] = {
        {NColor(200, 40, 40, 7), NColor(168, 33, 33, 7)},
        {NColor(0, 0, 0, 255), NColor(32, 32, 32, 255)},
        {NColor(100, 50, 0, 9), NColor(132, 66, 0, 9)},
        {NColor(128, 128, 0, 1), NColor(96, 96, 0, 1)},
    };
    for (Row const& row : rows)
        EXPECT_EQ(NBarMeter::ContrastColor(row.in), row.out);
}

// Every painter's snapshot is taken before any paints; the sources may point elsewhere.
TEST(NBarMeter, PreparePaintCopiesTheBoundSources)
{
    // The storages below hold the addresses of these variables, so both must outlive the last
    // PreparePaint.
    double foot = 0.125, level = 0.75;
    NBarMeter::Range2Colors range;
    range.fromSource = NTypeStorage<double, double>(&foot);
    range.toSource = NTypeStorage<double, double>(&level);
    range.PreparePaint();
    EXPECT_EQ(range.from, 0.125);
    EXPECT_EQ(range.to, 0.75);
    // Writing the source does not touch range.to. Only the next PreparePaint reads it again, so a
    // value that changes during painting cannot split one paint between two levels.
    level = 0.5;
    EXPECT_EQ(range.to, 0.75) << "a snapshot";
    range.PreparePaint();
    EXPECT_EQ(range.to, 0.5);
}

TEST(NBarMeter, DefaultsAndControlSettings)
{
    MeterRig r(10, 10);
    NBarMeter& m = *r.meter;
    EXPECT_EQ(m.label, nullptr);
    EXPECT_EQ(m.rangeMin, 0.0);
    EXPECT_EQ(m.rangeMax, 1.0);
    EXPECT_EQ(m.lineSize, 0);
    EXPECT_EQ(m.orientation, 0);
    EXPECT_EQ(m.controlType, NControlType::kNobackground);
    EXPECT_FALSE(m.HasA(NControl::kTabStop));
    EXPECT_EQ(m.DetectResizability(), 3);
    NControl plain(r.root, NStringT<60>("plain"));
    EXPECT_EQ(m.HasHelpInfo(), plain.HasHelpInfo()) << "as a plain control";
    int w = 0, h = 0;
    m.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);
    NBarMeter::Range2Colors two;
    EXPECT_TRUE(two.enabled);
    EXPECT_EQ(two.colorIndex1, 1);
    EXPECT_EQ(two.colorIndex2, 2);
    EXPECT_EQ(two.threshold, 0.5);
    // Alpha 0 marks an override as unused, so the white in the other channels has no effect until
    // a caller raises the alpha.
    EXPECT_EQ(two.overrideColor1, NColor(255, 255, 255, 0));
    // An unbound storage holds its own value, which is why the cases above can simply assign
    // through toSource.Get().
    EXPECT_FALSE(two.toSource.IsBound());
    NBarMeter::Range3Colors three;
    EXPECT_EQ(three.colorIndex1, 1);
    EXPECT_EQ(three.colorIndex2, 1);
    EXPECT_EQ(three.colorIndex3, 2);
    EXPECT_DOUBLE_EQ(three.threshold1, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(three.threshold2, 2.0 / 3.0);
}

struct ClickLog : NEventTarget
{
    ~ClickLog() override { Clear(); }
    void On(NOnNotifyParams& p)
    {
        // Keeps the count and the last sender, so a test can tell both a doubled event and one
        // that names the wrong control.
        ++count;
        sender = p.sender;
    }
    int count = 0;
    void* sender = nullptr;
};

// The label: "text" with one space, no background, in its own side layout; its clicks
// become the meter's OnLabelClick.
TEST(NBarMeter, TheLabelSitsAtTheRightOrBelowAndForwardsItsClicks)
{
    for (char atRight : {char(1), char(0)})
    {
        NControl root;
        root.SetA(NControl::kDesktop, true);
        // The last two numbers are the label's width and height. Only one is checked per side: 44
        // as the minimal width at the right, 18 as the minimal height below.
        auto* const m = new NBarMeter(root, NStringT<60>("m"), 1, atRight, NStdFont::Enum(2), 44, 18);
        ASSERT_NE(m->label, nullptr);
        EXPECT_EQ(m->label->GetParent(), static_cast<NControl*>(m));
        EXPECT_EQ(Narrow(m->label->id), "text");
        EXPECT_EQ(int(m->label->font), 2);
        if (atRight != 0)
            EXPECT_EQ(m->label->minimalClientSize.x, 44);
        else
            EXPECT_EQ(m->label->minimalClientSize.y, 18);
        ASSERT_EQ(m->layouts.GetCount(), 1);
        ClickLog log;
        m->OnLabelClick.Add(&log, &ClickLog::On);
        // Executed on the spot and not queued, so the count can be read on the next line without
        // running the event processor.
        m->label->OnClick.ExecuteImmediately(NOnClickParams(m->label, NVector2DT<int>(1, 1)));
        EXPECT_EQ(log.count, 1);
        // The forwarded event names the meter as its sender, not the label that was clicked.
        EXPECT_EQ(log.sender, static_cast<void*>(m));
        delete m;
    }
}
} // namespace

namespace
{
// The bar stays inside its client rectangle (the label, when there is one, lies beyond).
TEST(NBarMeterBounds, DividedLinesNeverReachPastTheClientRectangle)
{
    for (int lineSize : {1, 2, 4, 6, 7})
        for (int orientation : {1, 2})
        {
            MeterRig r(100, 100);
            // The client area is 62 x 62 in a picture of 100 x 100, which leaves a margin where an
            // overshoot shows. Step 4 needs it: 61 / 4 = 15 steps start the last line at 60, and
            // three pixels would reach column 62.
            r.meter->clientRect = NRectT<int>(0, 0, 61, 61);
            r.meter->lineSize = lineSize;
            r.meter->orientation = orientation;
            r.two.toSource.Get() = 1.0;
            r.meter->ranges.Add(&r.two);
            r.meter->Paint(r.drawer);
            int outside = 0, inside = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                {
                    bool const painted = r.picture.Pixel(x, y) != NColor(0, 0, 0, 255);
                    (x > 61 || y > 61 ? outside : inside) += painted;
                }
            EXPECT_EQ(outside, 0) << lineSize << " " << orientation;
            // Without this a meter that paints nothing would pass the check above.
            EXPECT_GT(inside, 0) << lineSize << " " << orientation;
        }
}
} // namespace
