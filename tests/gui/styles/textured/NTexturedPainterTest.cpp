// Textured painters against known answers and numpy references: the inheritance grammar,
// the state selection, the rectangle's colours, nine-slice and knob-strip drawing,
// size conversion, the quarter turn and deep copies.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItemEnum.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"

namespace painter_test
{
using Bytes = styletest::Bytes;
using CP = NTexturedControlPainter;

using styletest::Xml;

using styletest::TgaOf;

// Reads the whole file as raw bytes; binary mode keeps line-end bytes from being converted. A file
// that cannot be opened gives an empty result and no error of its own, so a missing reference
// shows up later, in the size check of SamePixels.
Bytes ReadFile(std::string const& relative)
{
    std::ifstream in(zntest::SourceFile(relative), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// std::to_string widens the channels to int, so they print as numbers; streaming 8-bit channels
// directly would print characters.
std::string Text(NColor c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// A style holding a package made by the test, at factor 1 unless told.
struct Styled
{
    // Images have to be added before Ready, because Ready is the step that hands the package to
    // the style.
    void Add(char const* id, Bytes const& bytes) { package.Add(id, bytes); }
    // Returns a reference to the member, so the Styled object must outlive each painter step that
    // uses the style.
    styletest::Style& Ready()
    {
        style.Take(package);
        return style;
    }
    styletest::Package package;
    styletest::Style style;
};

// Records the block transfers and gradient fills that reach the bitmap.
struct Recorder : NDrawerToNBitmap
{
    // One drawer call as the painter made it. Rectangles include their right and bottom edges, as
    // everywhere in these tests: a 32 x 32 area is (0, 0, 31, 31).
    struct Call
    {
        std::string what;
        NRectT<int> rect;
        // Stays empty for gradient fills, which have no source bitmap.
        NRectT<int> source;
        // Filled for gradients; block transfers leave both colours at their default.
        NColor first, second;
    };
    // Each override notes the call first and then forwards to the base class, so a test can check
    // both the calls and the pixels they leave in the target.
    explicit Recorder(NBitmap* target_) : NDrawerToNBitmap(target_) {}
    void BitBlt(NRectT<int> r, NBitmap& s, NVector2DT<int> p, uint8_t a, NColorOp::Enum op) override
    {
        // BitBlt is given just the source's top left point. The source rectangle is rebuilt with
        // the target's extent, so that copies and stretches can be compared alike: point (0, 128)
        // with target (0, 0, 31, 31) is noted as (0, 128, 31, 159).
        calls.push_back({"BitBlt", r, NRectT<int>(p.x, p.y, p.x + r.right - r.left, p.y + r.bottom - r.top), {}, {}});
        NDrawerToNBitmap::BitBlt(r, s, p, a, op);
    }
    void StretchBlt(NRectT<int> r, NBitmap& s, NRectT<int> sr, uint8_t a, NColorOp::Enum op) override
    {
        calls.push_back({"StretchBlt", r, sr, {}, {}});
        NDrawerToNBitmap::StretchBlt(r, s, sr, a, op);
    }
    void StretchBltArc(NRectT<int> r, NBitmap& s, NRectT<int> sr, double a0, double a1, uint8_t a,
                       NColorOp::Enum op) override
    {
        calls.push_back({"StretchBltArc", r, sr, {}, {}});
        // Start and end angle go in as a pair, so one arc call adds two entries. Clearing the
        // calls does not clear this list.
        angles.push_back(a0);
        angles.push_back(a1);
        NDrawerToNBitmap::StretchBltArc(r, s, sr, a0, a1, a, op);
    }
    void FillRectangleGradient(NRectT<int> r, NColor first, NColor second, NOrientation::Enum o,
                               NColorOp::Enum op) override
    {
        calls.push_back({"Gradient", r, {}, first, second});
        NDrawerToNBitmap::FillRectangleGradient(r, first, second, o, op);
    }
    std::vector<Call> calls;
    std::vector<double> angles;
};

// The fill gives each pixel a known value before painting, which is what lets a test tell painted
// pixels from bare ones.
NBitmap Canvas(int w, int h, NColor c)
{
    NBitmap b;
    b.Create(NVector2DT<int>(w, h));
    b.Fill(c);
    return b;
}

// Every pixel equal to the reference's; outside the exact rectangles (when given) each
// channel may be off by the tolerance.
::testing::AssertionResult SamePixels(NBitmap const& b, Bytes const& rgba, int tolerance = 0,
                                      std::vector<NRectT<int>> const& exact = {})
{
    // References are bare RGBA, four bytes a pixel with no header: 200 x 60 needs 48000 bytes.
    // This check also keeps the loop below from reading past the end when the file was missing or
    // short.
    if (rgba.size() != size_t(b.GetWidth()) * size_t(b.GetHeight()) * 4)
        return ::testing::AssertionFailure() << "reference has " << rgba.size() << " bytes";
    int wrong = 0;
    std::string first;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
        {
            // Rows run from the top without padding. In a picture 200 wide, pixel (2, 1) starts at
            // byte (200 + 2) x 4 = 808.
            size_t const i = (size_t(y) * size_t(b.GetWidth()) + size_t(x)) * 4;
            NColor const want(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
            NColor const got = b.Pixel(x, y);
            int allowed = tolerance;
            // The bounds count as inside, so {0, 0, 9, 3} covers 10 x 4 pixels. One rectangle that
            // holds the pixel is enough to drop its tolerance to zero.
            for (NRectT<int> const& r : exact)
                if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
                    allowed = 0;
            // The differences are taken as int, so a smaller got value gives a negative number and
            // does not wrap. Alpha has to match exactly, whatever the tolerance.
            bool const near = std::abs(got.r - want.r) <= allowed && std::abs(got.g - want.g) <= allowed &&
                              std::abs(got.b - want.b) <= allowed && got.a == want.a;
            // The count goes up for each bad pixel, but the text is built for the first one alone,
            // since the old value of the counter is compared with zero.
            if (!near && wrong++ == 0)
                first = "at (" + std::to_string(x) + "," + std::to_string(y) + ") " + Text(b.Pixel(x, y)) + " vs " +
                        Text(want);
        }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ, first " << first;
}

::testing::AssertionResult Same(NColor a, NColor b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(a) << " vs " << Text(b);
}

// True when the whole bitmap has the one colour. Besides proving that nothing was painted,
// Strip::Paint uses it to recognise which frame filled the target.
bool Untouched(NBitmap const& b, NColor c)
{
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            if (!(b.Pixel(x, y) == c))
                return false;
    return true;
}
} // namespace painter_test

using namespace painter_test;

// Second fill colour of the gradient, and the fill itself reaching the first row unchanged.
TEST(NTexturedPainter, GradientSecondColourKnownAnswers)
{
    struct Case
    {
        char const* color;
        char const* gradient;
        // The answers show the brightest channel moving by the distance and the others keeping
        // their ratio to it: 200 goes to 184, so 100 becomes 100 x 184 / 200 = 92 and 50 becomes
        // 46. The dark colour moves up instead, 20 to 36, taking 10 to 18. Black has no ratio to
        // keep, and each channel gets 16.
        NColor first, second;
    } const cases[] = {
        {"C86432FF", "16", {200, 100, 50, 255}, {184, 92, 46, 255}},
        {"0A1400FF", "16", {10, 20, 0, 255}, {18, 36, 0, 255}},
        {"000000FF", "16", {0, 0, 0, 255}, {16, 16, 16, 255}},
        {"C86432FF", "0", {200, 100, 50, 255}, {200, 100, 50, 255}},
        // Only the low byte of the distance counts: 272 is 16.
        {"C86432FF", "272", {200, 100, 50, 255}, {184, 92, 46, 255}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.color) + " gradient " + c.gradient);
        Styled s;
        NTexturedStyle& style = s.Ready();
        // Copy and the plain corners let the fill's colours reach the bitmap unmixed, so pixels
        // can be compared exactly, alpha included.
        std::string const xml = std::string("<p color=\"") + c.color + "\" gradient=\"" + c.gradient +
                                "\" gradienttype=\"Vertical\" cornertype=\"Normal\" op=\"Copy\"/>";
        NXmlItem item = Xml(xml.c_str());
        CP painter;
        painter.Load(item, style, 0);
        // The canvas colour is none of the expected ones, so a row the fill missed cannot pass.
        NBitmap target = Canvas(6, 10, NColor(1, 2, 3, 4));
        Recorder drawer(&target);
        NControl control;
        painter.Paint(control, drawer, NRectT<int>(0, 0, 5, 9), NControlState::Enabled, 1);
        // Equal colours fill plainly, without a gradient call.
        if (!(c.first == c.second))
        {
            // An assertion that stops the test, because the next lines index the first call.
            ASSERT_EQ(drawer.calls.size(), 1u);
            EXPECT_TRUE(Same(drawer.calls[0].first, c.first));
            EXPECT_TRUE(Same(drawer.calls[0].second, c.second));
        }
        EXPECT_TRUE(Same(target.Pixel(0, 0), c.first));
        // Row 9 is the last of the ten, where the gradient must have arrived fully at the second
        // colour.
        EXPECT_TRUE(Same(target.Pixel(5, 9), c.second));
    }
}

// Inversion turns brightness round once: where the colour is written, not again where it
// is inherited.
TEST(NTexturedPainter, InvertColorsInvertsEachColourOnce)
{
    struct Case
    {
        char const* xml;
        // Brightness here is the largest channel and the hue is kept: 200 turns to 55, so 100
        // becomes 100 x 55 / 200 = 27 and 50 becomes 13, both cut down to whole numbers. A second
        // inversion of 191 would give 64 again, which is how a repeated turn would show.
        NColor want;
    } const cases[] = {
        {"<p gradient=\"0\" cornertype=\"Normal\"><normal color=\"000000FF\"/></p>", {255, 255, 255, 255}},
        {"<p gradient=\"0\" cornertype=\"Normal\"><normal color=\"404040FF\"/></p>", {191, 191, 191, 255}},
        {"<p gradient=\"0\" cornertype=\"Normal\"><normal color=\"C86432FF\"/></p>", {55, 27, 13, 255}},
        // Written on the control-painter element, inherited by both states.
        {"<p gradient=\"0\" cornertype=\"Normal\" color=\"404040FF\"><focused/></p>", {191, 191, 191, 255}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.xml);
        Styled s;
        NTexturedStyle& style = s.Ready();
        // Must be set before Load, because the colours are turned while the attributes are read.
        style.invertColors = 1;
        NXmlItem item = Xml(c.xml);
        CP painter;
        painter.Load(item, style, 0);
        EXPECT_TRUE(Same(painter.painters[CP::kNormal].color, c.want));
        // Just the last case has a focused element; in the others this painter stays invalid and
        // the focused control is drawn by the normal one.
        if (painter.painters[CP::kFocused].valid != 0)
        {
            EXPECT_TRUE(Same(painter.painters[CP::kFocused].color, c.want));
            // No rectangle colour is written, so it has to stay fully transparent: inversion must
            // not make a visible border out of an absent colour.
            EXPECT_EQ(painter.painters[CP::kFocused].rectangleColor.a, 0);
        }
        NBitmap target = Canvas(4, 4, NColor(9, 9, 9, 255));
        NDrawerToNBitmap drawer(&target);
        NControl control;
        painter.Paint(control, drawer, NRectT<int>(0, 0, 3, 3), NControlState::Enabled | NControlState::Focused, 1);
        EXPECT_TRUE(Same(target.Pixel(1, 2), c.want));
    }
}

// The adjustment is worked into the bitmap while loading, so the test reads the loaded image and
// paints nothing.
TEST(NTexturedPainter, ContrastAndBrightnessKnownAnswers)
{
    // v' = (v - 127) x int(c x 255) / 255 + int(b x 255 + 127), truncated toward zero, limited.
    struct Case
    {
        char const* attributes;
        // With contrast 2.0 the factor is 510 / 255: 200 gives 73 x 2 + 127 = 273, limited to 255,
        // and 100 gives -54 + 127 = 73. With brightness 0.1 the offset is int(25.5 + 127) = 152,
        // so 200 gives 73 + 152 = 225 and 0 gives 25. Alpha passes through unchanged.
        NColor in, out;
    } const cases[] = {
        {"changecontrast=\"2.0\"", {200, 100, 127, 77}, {255, 73, 127, 77}},
        {"changecontrast=\"2.0\"", {0, 255, 128, 255}, {0, 255, 129, 255}},
        {"changebrightness=\"0.1\"", {200, 0, 255, 10}, {225, 25, 255, 10}},
        // -127 x 127 / 255 is -63.25: toward zero gives 64, flooring would give 63.
        {"changecontrast=\"0.5\"", {200, 0, 127, 255}, {163, 64, 127, 255}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        Styled s;
        s.Add("img", TgaOf(2, 1, [&](int x, int) { return x == 0 ? c.in : NColor(127, 127, 127, 255); }));
        NTexturedStyle& style = s.Ready();
        std::string const xml = std::string("<p><normal><image id=\"img\" ") + c.attributes + "/></normal></p>";
        NXmlItem item = Xml(xml.c_str());
        CP painter;
        painter.Load(item, style, 0);
        NBitmap const& b = painter.painters[CP::kNormal].images[0]->bitmap;
        EXPECT_TRUE(Same(b.Pixel(0, 0), c.out));
        EXPECT_TRUE(b.IsChanged());
    }
}

// hcorner 10 and minw 15: minw 21; the picture stretched to 200 x 60 against numpy's.
TEST(NTexturedPainter, NineSliceKeepsCornersAndStretchesEdges)
{
    // The reference pictures depend on this source and on the corner sizes below; changing one of
    // them means making the reference anew.
    Styled s;
    s.Add("nine", ReadFile("tests/gui/styles/textured/data/nine_slice_source.tga"));
    NTexturedStyle& style = s.Ready();
    NXmlItem item = Xml("<p hcorner=\"10\" vcorner=\"4\" minw=\"15\"><normal><image id=\"nine\"/></normal></p>");
    CP painter;
    painter.Load(item, style, 0);
    NTexturedPainter::Image const& image = *painter.painters[CP::kNormal].images[0];
    // Two corners and at least one pixel between them must fit: 2 x 10 + 1 = 21 replaces the
    // written 15. No minimum height is written, so 2 x 4 + 1 = 9 stands by itself.
    EXPECT_EQ(image.minw, 21);
    EXPECT_EQ(image.minh, 9);
    ASSERT_EQ(image.bitmap.GetSize(), NVector2DT<int>(30, 16));
    NBitmap target = Canvas(200, 60, NColor(1, 2, 3, 255));
    NDrawerToNBitmap drawer(&target);
    NControl control;
    painter.Paint(control, drawer, NRectT<int>(0, 0, 199, 59), NControlState::Enabled, 1);
    // The corners are copied; the edges and the centre go through the drawer's bilinear
    // stretch, whose 8-bit weights sum to 255 of 256 and so darken a flat area by up to
    // 6 levels. Neighbouring reference rows and columns differ by 17 or more.
    std::vector<NRectT<int>> const corners = {{0, 0, 9, 3}, {190, 0, 199, 3}, {0, 56, 9, 59}, {190, 56, 199, 59}};
    EXPECT_TRUE(SamePixels(target, ReadFile("tests/gui/styles/textured/data/nine_slice_200x60.rgba"), 6, corners));

    // The other side of the rule: a written minimum of 25 is above 21 and is kept. Loading again
    // replaces the images, so the value is read through the painter and not through the earlier
    // reference.
    NXmlItem wide = Xml("<p hcorner=\"10\" minw=\"25\"><normal><image id=\"nine\"/></normal></p>");
    painter.Load(wide, style, 0);
    EXPECT_EQ(painter.painters[CP::kNormal].images[0]->minw, 25);
}

namespace painter_test
{
// Gives frames 0 to 9 distinct opaque colours, none of them the black of the canvas. Frame 4 is
// (85, 170, 4) and frame 9 is (185, 70, 9); with up to ten frames no channel leaves the 8-bit
// range.
NColor FrameColour(int frame)
{
    return NColor(uint8_t(20 * frame + 5), uint8_t(250 - 20 * frame), uint8_t(frame), 255);
}

// A loaded knob painter together with the value it shows. The painter holds a pointer to this
// object's own value, so a Strip must not be copied or moved: the copy's painter would go on
// reading the first object.
struct Strip
{
    Strip()
    {
        // Ten square frames one below the other. Row y belongs to frame y / 32, so frame 4 covers
        // rows 128 to 159.
        s.Add("knob", TgaOf(32, 320, [](int, int y) { return FrameColour(y / 32); }));
        NTexturedStyle& style = s.Ready();
        NXmlItem item = Xml("<p><normal><image id=\"knob\"/></normal></p>");
        painter.Load(item, style, 0);
        // Set after Load, once the painter exists in its final form. The painter reads through the
        // pointer when it paints, so changing the value needs no new load.
        painter.painters[CP::kNormal].valueReference = &value;
    }
    // The frame painted at value v, or -1 when nothing was drawn.
    int Paint(double v, NRectT<int>* source = nullptr)
    {
        value = v;
        // The target has the size of one frame, so a correct frame fills it with a single colour.
        NBitmap target = Canvas(32, 32, NColor(0, 0, 0, 255));
        Recorder drawer(&target);
        NControl control;
        painter.Paint(control, drawer, NRectT<int>(0, 0, 31, 31), NControlState::Enabled, 1);
        // With no transfer recorded the canvas must still be black. The result -2 means that
        // pixels changed without a recorded call.
        if (drawer.calls.empty())
            return Untouched(target, NColor(0, 0, 0, 255)) ? -1 : -2;
        if (source != nullptr)
            *source = drawer.calls[0].source;
        for (int f = 0; f < 10; ++f)
            if (Untouched(target, FrameColour(f)))
                return f;
        // Reached when the target is not one flat frame colour, for example when the source
        // rectangle straddles two frames.
        return -3;
    }
    Styled s;
    CP painter;
    double value = 0.0;
};
} // namespace painter_test

// The frame is the value times 9, the index of the last of ten frames, rounded to the nearest
// whole number.
TEST(NTexturedPainter, KnobStripDrawsTheFrameOfTheValue)
{
    Strip strip;
    NRectT<int> source;
    EXPECT_EQ(strip.Paint(0.5, &source), 4) << "4.5 rounds to the even 4";
    // Frame 4 starts at row 4 x 32 = 128 and ends at row 159, both included.
    EXPECT_EQ(source, NRectT<int>(0, 128, 31, 159));
    struct Case
    {
        double value;
        // 0.3 x 9 = 2.7 rounds up to 3, and 0.72 x 9 = 6.48 rounds down to 6. Not-a-number needs
        // its own row, as it compares false with both limits and a plain range check could let it
        // through; it has to land on frame 0.
        int frame;
    } const cases[] = {{0.0, 0},
                       {1.0, 9},
                       {0.3, 3},
                       {0.72, 6},
                       // Outside the travel: the nearest end, never a row outside the strip.
                       {1.5, 9},
                       {-2.0, 0},
                       {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(strip.Paint(c.value), c.frame);
    }
}

// The number of frames is the height divided by the width, so a bitmap shorter than it is wide
// holds none and there is no row range to draw from.
TEST(NTexturedPainter, KnobStripWithoutAWholeFramePaintsNothing)
{
    struct Case
    {
        char const* name;
        NVector2DT<int> size;
    } const cases[] = {{"shorter than wide", {32, 16}}, {"no pixels", {0, 0}}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Strip strip;
        // The bitmap is exchanged beneath a painter that loaded normally, so the check has to
        // happen at paint time and cannot rest on what Load saw.
        NBitmap& b = strip.painter.painters[CP::kNormal].images[0]->bitmap;
        b.Clear();
        b.Create(c.size);
        EXPECT_EQ(strip.Paint(0.5), -1);
        // The end of the travel is tried as well, since with zero frames the index of the last
        // frame would be -1.
        EXPECT_EQ(strip.Paint(1.0), -1);
    }
}

// The arc runs from the start reference to the value. When the two span the whole travel, the full
// last frame is drawn by a plain stretch; otherwise a sector of it is drawn between two angles.
TEST(NTexturedPainter, ArcStretchesTheWholeTravelElseDrawsAnArc)
{
    Strip strip;
    NTexturedPainter& p = strip.painter.painters[CP::kNormal];
    double start = 0.0;
    p.arc = 1;
    p.arcStartReference = &start;
    // The margin, in radians, is left out at both ends of the circle, so the travel is 2 pi - 1,
    // about 5.28.
    p.angleMargin = 0.5;
    strip.value = 1.0;
    NBitmap target = Canvas(32, 32, NColor(0, 0, 0, 0));
    Recorder drawer(&target);
    NControl control;
    // Paints through the single state's painter with the opacity given directly, bypassing the
    // state selection of the control painter.
    p.Paint(control, drawer, NRectT<int>(0, 0, 31, 31), 255, 1);
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].what, "StretchBlt");
    // An arc takes its picture from the last frame, rows 9 x 32 = 288 to 319.
    EXPECT_EQ(drawer.calls[0].source, NRectT<int>(0, 288, 31, 319));

    start = 0.2;
    strip.value = 0.5;
    drawer.calls.clear();
    p.Paint(control, drawer, NRectT<int>(0, 0, 31, 31), 255, 1);
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].what, "StretchBltArc");
    double const travel = 2.0 * M_PI - 1.0;
    // The angles were not cleared between the two paints, so exactly two entries also prove that
    // the first paint made no arc call.
    ASSERT_EQ(drawer.angles.size(), 2u);
    EXPECT_DOUBLE_EQ(drawer.angles[0], 0.5 + 0.2 * travel);
    // Half of the travel plus the margin comes to pi: the middle value points to the middle of the
    // circle.
    EXPECT_DOUBLE_EQ(drawer.angles[1], 0.5 + 0.5 * travel);
}

// An attribute missing on the state takes the value of the enclosing element, and names match
// without regard to case. A name that is not known gives the type's own fallback and not the
// inherited value.
TEST(NTexturedPainter, GrammarOfInheritedAttributes)
{
    struct Case
    {
        char const* xml;
        // An empty op counts as missing and inherits Add, while an unknown op gives AlphaBlend
        // even though the parent says Add.
        NColorOp::Enum op;
        NGradientType::Enum gradient;
        // An empty corner type differs from an empty op: it gives kRound and does not inherit the
        // parent's Triangle.
        NCornerType::Enum corner;
        NControlInversionAlgorithm::Enum inversion;
    } const cases[] = {
        {"<p><normal op=\"copy\"/></p>", NColorOp::Copy, NGradientType::kVerticalDouble, NCornerType::kRound,
         NControlInversionAlgorithm::kAutomatic},
        {"<p><normal op=\"DarkenByContrast\"/></p>", NColorOp::DarkenByContrast, NGradientType::kVerticalDouble,
         NCornerType::kRound, NControlInversionAlgorithm::kAutomatic},
        {"<p op=\"Add\"><normal op=\"no such op\"/></p>", NColorOp::AlphaBlend, NGradientType::kVerticalDouble,
         NCornerType::kRound, NControlInversionAlgorithm::kAutomatic},
        {"<p op=\"Add\"><normal op=\"\"/></p>", NColorOp::Add, NGradientType::kVerticalDouble, NCornerType::kRound,
         NControlInversionAlgorithm::kAutomatic},
        {"<p op=\"None\"><normal/></p>", NColorOp::None, NGradientType::kVerticalDouble, NCornerType::kRound,
         NControlInversionAlgorithm::kAutomatic},
        {"<p gradienttype=\"Horizontal\"><normal gradienttype=\"sideways\"/></p>", NColorOp::AlphaBlend,
         NGradientType::kVerticalDouble, NCornerType::kRound, NControlInversionAlgorithm::kAutomatic},
        {"<p gradienttype=\"horizontal INVERTED\" cornertype=\"Triangle\"><normal cornertype=\"\"/></p>",
         NColorOp::AlphaBlend, NGradientType::kHorizontalInverted, NCornerType::kRound,
         NControlInversionAlgorithm::kAutomatic},
        {"<p cornertype=\"Round left &amp; right line\" inversion=\"By the parent\"><normal/></p>",
         NColorOp::AlphaBlend, NGradientType::kVerticalDouble, NCornerType::kRoundLeftRightLine,
         NControlInversionAlgorithm::kByTheParent},
        {"<p inversion=\"Inverted\"><normal inversion=\"bogus\"/></p>", NColorOp::AlphaBlend,
         NGradientType::kVerticalDouble, NCornerType::kRound, NControlInversionAlgorithm::kAutomatic},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.xml);
        Styled s;
        NTexturedStyle& style = s.Ready();
        NXmlItem item = Xml(c.xml);
        CP painter;
        painter.Load(item, style, 0);
        NTexturedPainter const& p = painter.painters[CP::kNormal];
        EXPECT_EQ(p.op, c.op);
        EXPECT_EQ(p.gradientType, c.gradient);
        EXPECT_EQ(p.cornerType, c.corner);
        EXPECT_EQ(p.inversion, c.inversion);
    }
}

// The caller's default serves an absent attribute alone. One that is present but empty or unknown
// takes the fallback belonging to the enum type, even where the caller passed something else.
TEST(NTexturedPainter, GetAttributeEnumDefaultFallbackAndName)
{
    NXmlItem item = Xml("<p a=\"\" b=\"vertical DOUBLE inverted\" c=\"x\"/>");
    EXPECT_EQ(GetAttributeEnum<NGradientType>(item, NStringT<60>("absent"), NGradientType::kHorizontal),
              NGradientType::kHorizontal);
    EXPECT_EQ(GetAttributeEnum<NGradientType>(item, NStringT<60>("a"), NGradientType::kHorizontal),
              NGradientType::kVerticalDouble);
    EXPECT_EQ(GetAttributeEnum<NGradientType>(item, NStringT<60>("b"), NGradientType::kHorizontal),
              NGradientType::kVerticalDoubleInverted);
    EXPECT_EQ(GetAttributeEnum<NColorizationBrightnessAlgorithm>(item, NStringT<60>("c"),
                                                                 NColorizationBrightnessAlgorithm::kLinearBrightness),
              NColorizationBrightnessAlgorithm::kFullBrightness);
    // The fallback of this type is its zero value, so the empty attribute does not give the kBold
    // passed in.
    EXPECT_EQ(GetAttributeEnum<NStdFont>(item, NStringT<60>("a"), NStdFont::kBold), NStdFont::Enum(0));
}

// Colours are written as red, green, blue and alpha in hexadecimal, so FF000080 is red at alpha
// 128.
TEST(NTexturedPainter, InheritedColoursAndMetricsReachTheStates)
{
    Styled s;
    NTexturedStyle& style = s.Ready();
    NXmlItem item = Xml("<p color=\"FF000080\" linewidth=\"3\" rectanglecolor=\"00FF00FF\"><focused/>"
                        "<clicked color=\"0000FFFF\" linewidth=\"\"/></p>");
    CP painter;
    painter.Load(item, style, 0);
    // There is no normal element, yet the normal painter still receives the colour of the
    // enclosing element.
    EXPECT_TRUE(Same(painter.painters[CP::kNormal].color, NColor(255, 0, 0, 128)));
    EXPECT_TRUE(Same(painter.painters[CP::kFocused].color, NColor(255, 0, 0, 128)));
    EXPECT_TRUE(Same(painter.painters[CP::kFocused].rectangleColor, NColor(0, 255, 0, 255)));
    EXPECT_EQ(painter.painters[CP::kFocused].lineWidth, 3);
    EXPECT_TRUE(Same(painter.painters[CP::kClicked].color, NColor(0, 0, 255, 255)));
    // Inheritance does not create states: without its own element the highlighted painter stays
    // invalid and cannot be selected.
    EXPECT_EQ(painter.painters[CP::kHighlighted].valid, 0);
    // No border is written, and Load then gives 2 for both directions.
    EXPECT_EQ(painter.borderX, 2);
    EXPECT_EQ(painter.borderY, 2);
    for (uint8_t a : painter.alphas)
        EXPECT_EQ(a, 255);
}

// Painter and opacity are chosen separately. The opacity follows the control's state itself, while
// the painter falls back to a simpler state when the exact one was not loaded.
TEST(NTexturedPainter, StateSelectionAndAlphas)
{
    enum : uint8_t
    {
        E = NControlState::Enabled,
        F = NControlState::Focused,
        H = NControlState::Hover,
        C = NControlState::Pressed
    };
    // All seven opacities differ, so a wrong choice names the state it came from.
    char const* const alphas = "normalalpha=\"10\" Focusedalpha=\"20\" HLalpha=\"30\" FocusedHLalpha=\"40\" "
                               "Clickedalpha=\"50\" ClickedHLalpha=\"60\" Disabledalpha=\"70\"";
    struct Case
    {
        char const* children;
        // Without the Enabled bit the control is disabled, whatever other bits are set: focused,
        // hovered and pressed together still give the disabled painter and 70.
        uint8_t state;
        int painter;
        // Pressed and hovered with just a clicked element paints kClicked but uses 60, the opacity
        // of the missing clicked-and-highlighted state, and not the 50 of plain clicked. When
        // neither clicked state was loaded, focus is preferred to hover.
        uint8_t alpha;
    } const cases[] = {
        {"", 0, CP::kNormal, 70},
        {"<disabled/>", 0, CP::kDisabled, 70},
        {"<disabled/>", F | H | C, CP::kDisabled, 70},
        {"", E, CP::kNormal, 10},
        {"", E | C, CP::kNormal, 50},
        {"", E | C | H, CP::kNormal, 60},
        {"<focused/><hl/>", E | C | H | F, CP::kFocused, 60},
        {"<clicked/>", E | C | H, CP::kClicked, 60},
        {"<clicked/><clickedhl/>", E | C | H, CP::kClickedHighlighted, 60},
        {"<clickedhl/>", E | C, CP::kNormal, 50},
        {"<focused/><hl/><focusedhl/>", E | F | H, CP::kFocusedHighlighted, 40},
        {"<focused/><hl/>", E | F | H, CP::kFocused, 40},
        {"<hl/>", E | F | H, CP::kHighlighted, 40},
        {"<hl/>", E | F, CP::kNormal, 20},
        {"<hl/>", E | H, CP::kHighlighted, 30},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.children) + " state " + std::to_string(c.state));
        Styled s;
        NTexturedStyle& style = s.Ready();
        std::string const xml = std::string("<p ") + alphas + ">" + c.children + "</p>";
        NXmlItem item = Xml(xml.c_str());
        CP painter;
        painter.Load(item, style, 0);
        uint8_t alpha = 0;
        NTexturedPainter& chosen = painter.Select(c.state, alpha);
        // Select returns a reference into the painters array, so the distance from its start is
        // the state's index.
        EXPECT_EQ(&chosen - painter.painters, c.painter);
        EXPECT_EQ(alpha, c.alpha);
    }
}

// "Clickedalpha" 128 without clicked states: the normal painter at half opacity, over
// white: weight (255 x 129) >> 8 = 128, red ((127 x 255) + 128 x 255) >> 8, green 127 x 255 >> 8.
TEST(NTexturedPainter, ClickedAlphaAppliesToTheNormalPainter)
{
    Styled s;
    NTexturedStyle& style = s.Ready();
    NXmlItem item =
        Xml("<p Clickedalpha=\"128\" gradient=\"0\" cornertype=\"Normal\"><normal color=\"FF0000FF\"/></p>");
    CP painter;
    painter.Load(item, style, 0);
    NBitmap target = Canvas(4, 4, NColor(255, 255, 255, 255));
    NDrawerToNBitmap drawer(&target);
    NControl control;
    painter.Paint(control, drawer, NRectT<int>(0, 0, 3, 3), NControlState::Enabled | NControlState::Pressed, 1);
    EXPECT_TRUE(Same(target.Pixel(2, 2), NColor(254, 126, 126, 255)));
}

// The first image is good and has been read by the time the second one fails, which makes this a
// test of the cleanup and not just of the error.
TEST(NTexturedPainter, ImageWithoutIdFailsWholly)
{
    Styled s;
    s.Add("img", styletest::Tga(2, 2, NColor(1, 2, 3, 255)));
    NTexturedStyle& style = s.Ready();
    NXmlItem item = Xml("<p><normal><image id=\"img\"/><image minw=\"3\"/></normal></p>");
    CP painter;
    try
    {
        painter.Load(item, style, 0);
        // Reached when Load returns normally; without this line a missing exception would go
        // unnoticed here.
        ADD_FAILURE() << "loaded without an id";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Could not find required attribute (id).");
    }
    // The good image must be gone too, and the state invalid, so that a half-loaded painter cannot
    // be selected.
    EXPECT_EQ(painter.painters[CP::kNormal].images.GetCount(), 0);
    EXPECT_EQ(painter.painters[CP::kNormal].valid, 0);
}

// The images are tried in the order written, and the first whose minimum width and height both fit
// the target is painted. The order matters: with the small one first, the big one would not get
// its turn at 20 x 10.
TEST(NTexturedPainter, ImageChoiceBySize)
{
    Styled s;
    s.Add("big", styletest::Tga(4, 4, NColor(200, 0, 0, 255)));
    s.Add("small", styletest::Tga(4, 4, NColor(0, 200, 0, 255)));
    NTexturedStyle& style = s.Ready();
    NXmlItem item = Xml("<p><normal><image id=\"big\" minw=\"20\" minh=\"10\"/><image id=\"small\" minw=\"8\"/>"
                        "</normal></p>");
    CP painter;
    painter.Load(item, style, 0);
    // Which image painted is told by its hue; the stretch's own rounding is the drawer's.
    struct Case
    {
        int w, h;
        // A size equal to the minimum fits, so 20 x 10 takes the big image, and one pixel less in
        // either direction passes on to the small one. At width 7 the small one's minimum of 8
        // fails as well and nothing is painted.
        char const* want;
    } const cases[] = {{20, 10, "big"}, {19, 10, "small"}, {20, 9, "small"}, {7, 30, "none"}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        NBitmap target = Canvas(c.w, c.h, NColor(9, 9, 9, 255));
        NDrawerToNBitmap drawer(&target);
        NControl control;
        painter.Paint(control, drawer, NRectT<int>(0, 0, c.w - 1, c.h - 1), NControlState::Enabled, 1);
        NColor const p = target.Pixel(c.w / 2, c.h / 2);
        // The limit of 150 leaves room for the stretch to darken the source's 200 a little. The
        // grey canvas has no zero channel, so it cannot be taken for either image.
        std::string const seen = p.r > 150 && p.g == 0 ? "big" : p.g > 150 && p.r == 0 ? "small" : "none";
        EXPECT_EQ(seen, c.want) << Text(p);
        if (std::string(c.want) == "none")
        {
            // One bare pixel in the middle would not prove that nothing was painted, so the whole
            // canvas is compared.
            EXPECT_TRUE(Untouched(target, NColor(9, 9, 9, 255)));
        }
    }
}

// The style's factor is 2 in all cases. An oversampled image already has its pixels for that
// factor, so its bitmap and corners stay as they are; a plain image is enlarged in mode 1 and left
// alone in mode 0.
TEST(NTexturedPainter, OversampledImagesConvertBordersAndMetrics)
{
    struct Case
    {
        char const* name;
        char const* oversampling;
        // Passed to Load as its last argument.
        int mode;
        NVector2DT<int> size;
        // Width and line width follow the image: 50 becomes 100 and the unwritten line width of 1
        // becomes 2 when the image is oversampled or enlarged, and both stay when a plain image is
        // left alone. The written border of 6 is kept in all four cases.
        int hcorner, borderX, width, lineWidth;
    } const cases[] = {
        {"oversampled", "2", 0, {40, 20}, 4, 6, 100, 2},
        {"plain, mode 0", "1", 0, {40, 20}, 4, 6, 50, 1},
        {"plain, mode 1", "1", 1, {80, 40}, 8, 6, 100, 2},
        {"oversampled, mode -1", "2", -1, {40, 20}, 4, 6, 100, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Styled s;
        s.Add("img", styletest::Tga(40, 20, NColor(1, 2, 3, 255)));
        NTexturedStyle& style = s.Ready();
        style.resizeFactor = 2.0;
        std::string const xml = std::string("<p borderx=\"6\" deflayoutborderx=\"3\" deflayoutbordery=\"4\">"
                                            "<normal width=\"50\"><image id=\"img\" hcorner=\"4\" Oversampling=\"") +
                                c.oversampling + "\"/></normal></p>";
        NXmlItem item = Xml(xml.c_str());
        CP painter;
        painter.Load(item, style, c.mode);
        NTexturedPainter const& p = painter.painters[CP::kNormal];
        EXPECT_EQ(p.images[0]->bitmap.GetSize(), c.size);
        EXPECT_EQ(p.images[0]->hcorner, c.hcorner);
        EXPECT_EQ(painter.borderX, c.borderX);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.lineWidth, c.lineWidth);
        // The default layout borders grow with the factor in all four cases, even where the image
        // is left alone: 3 gives 6 and 4 gives 8.
        EXPECT_EQ(painter.defaultLayoutBorderX, 6);
        EXPECT_EQ(painter.defaultLayoutBorderY, 8);
    }
}

// The hint is for images that will be visibly scaled as a whole. Corners or a pattern fill rule it
// out, and so does a factor as near to 1 as 1.19, while 0.8 is far enough.
TEST(NTexturedPainter, InitializeSizesAndFilterHint)
{
    struct Case
    {
        char const* image;
        double factor;
        bool hint;
    } const cases[] = {{"<image id=\"img\"/>", 1.5, true},
                       {"<image id=\"img\"/>", 0.8, true},
                       {"<image id=\"img\"/>", 1.0, false},
                       {"<image id=\"img\"/>", 1.19, false},
                       {"<image id=\"img\" hcorner=\"1\"/>", 1.5, false},
                       {"<image id=\"img\" fill=\"Pattern\"/>", 1.5, false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.image) + " " + std::to_string(c.factor));
        Styled s;
        s.Add("img", styletest::Tga(6, 4, NColor(1, 2, 3, 255)));
        NTexturedStyle& style = s.Ready();
        style.resizeFactor = c.factor;
        std::string const xml = std::string("<p><normal>") + c.image + "</normal></p>";
        NXmlItem item = Xml(xml.c_str());
        CP painter;
        painter.Load(item, style, -1);
        EXPECT_EQ(painter.painters[CP::kNormal].images[0]->bitmap.GetFlag(NBaseBitmap::TextureFilterHint), c.hint);
    }

    Styled s;
    s.Add("a", styletest::Tga(6, 4, NColor(1, 2, 3, 255)));
    s.Add("b", styletest::Tga(9, 5, NColor(1, 2, 3, 255)));
    NTexturedStyle& style = s.Ready();
    // The minimums are crossed on purpose of the check: one image has the larger width and the
    // other the larger height, so each direction must be looked at on its own.
    NXmlItem item = Xml("<p><normal width=\"7\"><image id=\"a\" minw=\"30\" minh=\"10\"/><image id=\"b\" minw=\"20\" "
                        "minh=\"40\"/></normal><focused minimalsizebycorners=\"1\"><image id=\"a\" minw=\"30\" "
                        "minh=\"10\"/><image id=\"b\" minw=\"20\" minh=\"40\"/></focused></p>");
    CP painter;
    painter.Load(item, style, 0);
    // The first image in the written order counts here, although the second is larger.
    EXPECT_EQ(painter.painters[CP::kNormal].firstImageSize, NVector2DT<int>(6, 4));
    // The written width of 7 is raised to the widest bitmap, 9, and the height is that of the
    // tallest, 5.
    EXPECT_EQ(painter.painters[CP::kNormal].width, 9);
    EXPECT_EQ(painter.painters[CP::kNormal].height, 5);
    // With minimalsizebycorners the images' minimum sizes count instead of their bitmaps: 30 comes
    // from the first image and 40 from the second.
    EXPECT_EQ(painter.painters[CP::kFocused].width, 30);
    EXPECT_EQ(painter.painters[CP::kFocused].height, 40);
}

// Two states turned a quarter: bitmaps against numpy's rot90, pairs swapped.
TEST(NTexturedPainter, RotateTurnsBitmapsAndSwapsPairs)
{
    Styled s;
    s.Add("q", ReadFile("tests/gui/styles/textured/data/quarter_turn_source.tga"));
    NTexturedStyle& style = s.Ready();
    // The two halves of each pair have different values, so a pair that was not swapped, or was
    // swapped twice, shows up.
    NXmlItem item = Xml("<p borderx=\"5\" bordery=\"6\" contentoffsetx=\"7\" contentoffsety=\"8\" "
                        "deflayoutborderx=\"9\" deflayoutbordery=\"10\" minw=\"30\" minh=\"40\" hfill=\"HPattern\" "
                        "vfill=\"Pattern\"><normal width=\"11\" height=\"13\" rectangleborderx=\"1\" "
                        "rectanglebordery=\"2\" rectangleofsx=\"3\" rectangleofsy=\"4\"><image id=\"q\" minw=\"3\" "
                        "minh=\"7\" hcorner=\"1\"/></normal><focused><image id=\"q\" minw=\"3\" minh=\"7\" "
                        "hcorner=\"1\"/></focused></p>");
    CP painter;
    painter.Load(item, style, 0);
    painter.Rotate();
    Bytes const turned = ReadFile("tests/gui/styles/textured/data/quarter_turn_3x5.rgba");
    // Both states name the same image. If they shared one bitmap, turning the two states would
    // turn it twice, giving a half turn of 5 x 3 instead of the quarter turn of 3 x 5.
    for (int k : {int(CP::kNormal), int(CP::kFocused)})
    {
        SCOPED_TRACE(k);
        NTexturedPainter const& p = painter.painters[k];
        NTexturedPainter::Image const& image = *p.images[0];
        ASSERT_EQ(image.bitmap.GetSize(), NVector2DT<int>(3, 5));
        EXPECT_TRUE(SamePixels(image.bitmap, turned));
        EXPECT_EQ(image.minw, 7);
        EXPECT_EQ(image.minh, 3);
        // The corner moves with the picture: what was kept at the left and right is now kept at
        // the top and bottom.
        EXPECT_EQ(image.hcorner, 0);
        EXPECT_EQ(image.vcorner, 1);
        EXPECT_EQ(image.hfill, NBitmapFill::kHPattern) << "the image's own fills stay";
        EXPECT_EQ(image.vfill, NBitmapFill::kPattern);
        EXPECT_EQ(p.minw, 40);
        EXPECT_EQ(p.minh, 30);
        EXPECT_EQ(p.hfill, NBitmapFill::kPattern);
        EXPECT_EQ(p.vfill, NBitmapFill::kHPattern);
    }
    NTexturedPainter const& n = painter.painters[CP::kNormal];
    EXPECT_EQ(n.width, 13);
    EXPECT_EQ(n.height, 11);
    EXPECT_EQ(n.rectangleBorderX, 2);
    EXPECT_EQ(n.rectangleBorderY, 1);
    EXPECT_EQ(n.rectangleOffsetX, 4);
    EXPECT_EQ(n.rectangleOffsetY, 3);
    EXPECT_EQ(painter.borderX, 6);
    EXPECT_EQ(painter.borderY, 5);
    EXPECT_EQ(painter.contentOffsetX, 8);
    EXPECT_EQ(painter.contentOffsetY, 7);
    EXPECT_EQ(painter.defaultLayoutBorderX, 10);
    EXPECT_EQ(painter.defaultLayoutBorderY, 9);
}

// Covers assignment, the copy constructor and Clear. Images and their cached colourings must be
// duplicated, while the value reference is a borrowed pointer and is passed on as it is.
TEST(NTexturedPainter, CopyIsDeepAndClearEmpties)
{
    Styled s;
    s.Add("img", styletest::Tga(3, 3, NColor(10, 20, 30, 255)));
    NTexturedStyle& style = s.Ready();
    NXmlItem item = Xml("<p borderx=\"4\" invertclicked=\"3\"><normal changecolorbycolorize=\"255\"><image "
                        "id=\"img\"/></normal></p>");
    CP painter;
    painter.Load(item, style, 0);
    // The attribute is a flag: the written 3 is stored as 1.
    EXPECT_EQ(painter.invertClicked, 1);
    NTexturedPainter::Image& original = *painter.painters[CP::kNormal].images[0];
    // Fills the cache with one colourised bitmap, so that the copy has a cache entry to duplicate.
    original.GetColorized(NColor(255, 0, 0, 255), painter.painters[CP::kNormal]);
    double value = 0.25;
    painter.painters[CP::kNormal].valueReference = &value;

    CP copy;
    copy = painter;
    NTexturedPainter::Image& copied = *copy.painters[CP::kNormal].images[0];
    EXPECT_NE(&copied, &original);
    // The copy follows the same outside value, so whoever owns that value must keep it alive for
    // both painters.
    EXPECT_EQ(copy.painters[CP::kNormal].valueReference, &value);
    ASSERT_EQ(copied.cache.GetCount(), 1);
    EXPECT_NE(copied.cache[0], original.cache[0]);
    // Different addresses alone do not prove separate pixels. Wiping a pixel in the original and
    // in its cached bitmap must leave the copy's pixels as they were.
    original.bitmap.Pixel(1, 1) = NColor(0, 0, 0, 0);
    original.cache[0]->bitmap.Pixel(1, 1) = NColor(0, 0, 0, 0);
    EXPECT_TRUE(Same(copied.bitmap.Pixel(1, 1), NColor(10, 20, 30, 255)));
    EXPECT_NE(copied.cache[0]->bitmap.Pixel(1, 1).a, 0);
    EXPECT_EQ(copy.borderX, 4);

    CP constructed(painter);
    EXPECT_NE(constructed.painters[CP::kNormal].images[0], painter.painters[CP::kNormal].images[0]);

    painter.Clear();
    for (NTexturedPainter const& p : painter.painters)
    {
        EXPECT_EQ(p.valid, 0);
        EXPECT_EQ(p.images.GetCount(), 0);
    }
    // Clear goes to zero and not to the border of 2 that Load gives when none is written.
    EXPECT_EQ(painter.borderX, 0);
    EXPECT_EQ(painter.invertClicked, 0);
    // The copy still has its image after the source was emptied, so the two share no ownership.
    EXPECT_EQ(copy.painters[CP::kNormal].images.GetCount(), 1);
}

// SetupInversion writes the control's inversion flag and returns true for the algorithm that
// depends on the parent, false for the fixed ones.
TEST(NTexturedPainter, SetupInversionByAlgorithm)
{
    struct Case
    {
        char const* inversion;
        bool parentFlag;
        bool withParent;
        bool want;
        // True even for a control without a parent: the result tells which algorithm is in use and
        // not whether a parent was found. Such a control ends up not inverted.
        bool returned;
    } const cases[] = {
        {"Not inverted", true, true, false, false},  {"Inverted", false, true, true, false},
        {"By the parent", true, true, true, true},   {"By the parent", false, true, false, true},
        {"By the parent", true, false, false, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.inversion);
        Styled s;
        NTexturedStyle& style = s.Ready();
        std::string const xml = std::string("<p><normal inversion=\"") + c.inversion + "\"/></p>";
        NXmlItem item = Xml(xml.c_str());
        CP painter;
        painter.Load(item, style, 0);
        NControl parent;
        parent.SetA(NControl::kColorInversion, c.parentFlag);
        NControl lone;
        NControl* control = &lone;
        std::unique_ptr<NControl> child;
        if (c.withParent)
        {
            child = std::make_unique<NControl>(parent, NStringT<60>("child"));
            control = child.get();
        }
        // Starts from the opposite of the wanted flag, so a call that changes nothing fails.
        control->SetA(NControl::kColorInversion, !c.want);
        EXPECT_EQ(painter.painters[CP::kNormal].SetupInversion(*control), c.returned);
        EXPECT_EQ(control->HasA(NControl::kColorInversion), c.want);
        // The child was built with a reference to its parent and goes first, before the parent
        // leaves the scope. Without a child this does nothing.
        child.reset();
    }
}

// "Automatic": inverted when the fill's brightness reaches the style's limit; physical
// brightness is (19595 R + 38469 G + 7471 B) >> 16, else the largest channel.
TEST(NTexturedPainter, AutomaticInversionComparesFillBrightnessWithTheLimit)
{
    struct Case
    {
        char const* color;
        int physical;
        // The limit itself counts as reached: 128 inverts and 127 does not. Blue has a largest
        // channel of 255 but a physical brightness of 7471 x 255 >> 16 = 29, so the two measures
        // disagree. Grey 160 comes to 159, as the weights sum to 65535, and pure red to 76.
        bool inverted;
    } const cases[] = {{"808080FF", 0, true},  {"7F7F7FFF", 0, false}, {"0000FFFF", 0, true},
                       {"0000FFFF", 1, false}, {"A0A0A0FF", 1, true},  {"FF0000FF", 1, false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.color) + " physical " + std::to_string(c.physical));
        Styled s;
        NTexturedStyle& style = s.Ready();
        style.metrics[NStyleMetrics::kAutoColorInvertLimit] = 128;
        style.metrics[NStyleMetrics::kAutoColorInvertPhysical] = c.physical;
        std::string const xml = std::string("<p><normal color=\"") + c.color + "\"/></p>";
        NXmlItem item = Xml(xml.c_str());
        CP painter;
        painter.Load(item, style, 0);
        NControl control;
        // The control borrows the style by plain pointer. The style belongs to the Styled object
        // above, so the control is detached again before the end of the loop.
        control.style = &style;
        control.SetA(NControl::kColorInversion, !c.inverted);
        // This algorithm does not look at the parent, hence false whether or not the flag was set.
        EXPECT_FALSE(painter.painters[CP::kNormal].SetupInversion(control));
        EXPECT_EQ(control.HasA(NControl::kColorInversion), c.inverted);
        control.style = nullptr;
    }
}

// The control's own colour tints the fill and the border by their amounts, with the
// strength ((alpha + 1) x amount) >> 8.
TEST(NTexturedPainter, ControlColourTintsTheRectangleColours)
{
    Styled s;
    NTexturedStyle& style = s.Ready();
    NXmlItem item = Xml("<p><normal color=\"808080FF\" rectanglecolor=\"406080FF\" changecolorbycolorize=\"255\" "
                        "changerectcolorbycolorize=\"0\"/></p>");
    CP painter;
    painter.Load(item, style, 0);
    NControl control;
    // With amount 255 the strength is (129 x 255) >> 8 = 128, and with amount 0 it is 0.
    control.colorize = NColor(255, 0, 0, 128);
    NColor fill, border;
    painter.painters[CP::kNormal].GetColors(control, fill, border);
    // The expected fill comes from the library's own Colorize, so this checks which strength and
    // options GetColors passes on and not the colour arithmetic.
    NColor want(128, 128, 128, 255);
    // Saturation for the control colour follows "colorizewithsaturation" (1) here.
    want.Colorize(NColor(255, 0, 0, 128), 1, 1, NColorizationBrightnessAlgorithm::kFullBrightness);
    EXPECT_TRUE(Same(fill, want));
    // Guards the comparison above: if Colorize did nothing, both sides would agree on the untinted
    // grey.
    EXPECT_FALSE(fill == NColor(128, 128, 128, 255));
    EXPECT_TRUE(Same(border, NColor(64, 96, 128, 255))) << "amount 0 leaves the border";
    // A control colour with alpha 0 has strength (1 x 255) >> 8 = 0, so the fill returns to the
    // colour as written.
    control.colorize.a = 0;
    painter.painters[CP::kNormal].GetColors(control, fill, border);
    EXPECT_TRUE(Same(fill, NColor(128, 128, 128, 255)));
}

// Copy over images would punch holes: a colour that is not opaque blends instead.
TEST(NTexturedPainter, CopyOverImagesBlendsTranslucentColours)
{
    struct Case
    {
        bool image;
        char const* color;
        // Without an image, Copy writes the colour's own alpha of 128 into the opaque canvas. With
        // an image, the translucent colour is blended and the target stays at 255. An opaque
        // colour gives 255 in either way.
        uint8_t alpha;
    } const cases[] = {{false, "FF000080", 128}, {true, "FF000080", 255}, {true, "FF0000FF", 255}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.color) + (c.image ? " with image" : ""));
        Styled s;
        s.Add("img", styletest::Tga(1, 1, NColor(255, 255, 255, 255)));
        NTexturedStyle& style = s.Ready();
        std::string const xml = std::string("<p op=\"Copy\" gradient=\"0\" cornertype=\"Normal\"><normal color=\"") +
                                c.color + "\">" + (c.image ? "<image id=\"img\"/>" : "") + "</normal></p>";
        NXmlItem item = Xml(xml.c_str());
        CP painter;
        painter.Load(item, style, 0);
        NBitmap target = Canvas(4, 4, NColor(255, 255, 255, 255));
        NDrawerToNBitmap drawer(&target);
        NControl control;
        painter.Paint(control, drawer, NRectT<int>(0, 0, 3, 3), NControlState::Enabled, 1);
        EXPECT_EQ(target.Pixel(2, 2).a, c.alpha);
        // Allows 254 because blending 255 with 255 can lose one level to the shift by 8.
        EXPECT_GE(target.Pixel(2, 2).r, 254);
        // Canvas and image are both white, so green falls to half or less just where the red
        // rectangle was laid over them.
        EXPECT_LE(target.Pixel(2, 2).g, 127) << "the rectangle was painted";
    }
}

// A damaged package's numbers at the ends of the int range do not overflow: corner
// minimums saturate, and the rectangle's insets reach the drawer clamped.
TEST(NTexturedPainter, ExtremeNumbersStayInRange)
{
    Styled s;
    s.Add("img", styletest::Tga(2, 2, NColor(5, 5, 5, 255)));
    NTexturedStyle& style = s.Ready();
    // The values are picked so that plain int arithmetic would overflow: border plus offset passes
    // the largest int, and the smallest int has no positive counterpart when negated.
    NXmlItem item = Xml("<p gradient=\"0\" cornertype=\"Normal\" color=\"FF0000FF\" rectangleborderx=\"2147483647\" "
                        "rectangleofsx=\"2147483647\" rectanglebordery=\"-2147483648\"><normal><image id=\"img\" "
                        "hcorner=\"2000000000\" vcorner=\"2147483647\"/></normal></p>");
    CP painter;
    painter.Load(item, style, 0);
    NTexturedPainter::Image const& image = *painter.painters[CP::kNormal].images[0];
    // Twice 2000000000 plus 1 does not fit an int, so the minimum stops at the largest one. A
    // wrapped result could be negative and would let the image fit any target.
    EXPECT_EQ(image.minw, 2147483647);
    EXPECT_EQ(image.minh, 2147483647);
    NBitmap target = Canvas(6, 6, NColor(9, 9, 9, 255));
    Recorder drawer(&target);
    NControl control;
    painter.Paint(control, drawer, NRectT<int>(1, 1, 4, 4), NControlState::Enabled, 1);
    EXPECT_LE(target.Pixel(2, 2).g, 5) << "the image still paints";
}
