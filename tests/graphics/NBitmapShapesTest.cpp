/*
 * Checks the drawing of circles, rectangles, rounded rectangles and polygons on bitmaps, and of
 * discs on masks. Whole pictures are compared with a Python reference: it lists its drawing
 * commands as text, DrawCommand replays them here, and the bytes must agree. Smaller tests draw on
 * a canvas of one known colour, so each pixel tells its coverage or that it was not touched.
 * Further tests cover clipping of huge coordinates, allocation counts, and total areas against
 * cairo. Each test builds its own bitmaps, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Must differ from every colour the shapes draw, because a pixel equal to it counts as untouched.
// The small channel values leave room for several additions of 10 before anything saturates.
NColor const kBackground(1, 2, 3, 7);
NColor const kInk(200, 100, 50, 255);

// A fresh bitmap in the background colour, which the helpers below rely on to tell drawn pixels
// from the rest.
NBitmap Canvas(int w = 32, int h = 32)
{
    NBitmap b(NVector2DT<int>(w, h));
    b.Fill(kBackground);
    return b;
}

// Through Copy with an opaque colour a pixel's alpha is its coverage; -1 when untouched.
int Coverage(NBitmap const& b, int x, int y)
{
    // The whole colour is compared, not just alpha, so ink drawn with a coverage of 7 is not
    // mistaken for the background.
    NColor const p = b.Pixel(x, y);
    return p == kBackground ? -1 : int(p.a);
}

NColorOp::CopyOp Copy()
{
    return NColorOp::CopyOp{kInk};
}

// Looks at the area of a, so b must be at least as large.
bool SamePixels(NBitmap const& a, NBitmap const& b)
{
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (!(a.Pixel(x, y) == b.Pixel(x, y)))
                return false;
    return true;
}

// Counts the pixels that no longer have the background colour. A pixel drawn twice counts once;
// tests that care about double drawing add colours instead.
int Touched(NBitmap const& b)
{
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            n += Coverage(b, x, y) >= 0;
    return n;
}

// The expected coverage at an offset from the centre of a shape, with -1 for a pixel that must
// stay untouched.
struct Expect
{
    int dx, dy, coverage;
};

// Every sign combination of (dx, dy), both ways round when swap is set.
std::vector<Expect> Mirrored(std::vector<Expect> const& base)
{
    // Each entry yields eight: (1, 3) becomes (±1, ±3) and (±3, ±1), the eight-fold symmetry of a
    // circle. Entries with a 0 or with equal offsets appear more than once, which merely repeats a
    // check.
    std::vector<Expect> all;
    for (Expect const& e : base)
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
            {
                all.push_back({sx * e.dx, sy * e.dy, e.coverage});
                all.push_back({sy * e.dy, sx * e.dx, e.coverage});
            }
    return all;
}

// Lets a test write its vertices as a brace list. The last point is joined to the first by the
// fill, so it is not repeated.
NPolygonT<NVector2DT<int> > Ring(std::vector<NVector2DT<int> > const& points)
{
    NPolygonT<NVector2DT<int> > ring;
    for (auto const& p : points)
        ring.Add(p);
    return ring;
}
std::string Script(char const* name)
{
    return zntest::SourceDir() + "/tests/graphics/" + name;
}

// Draws one command line of the reference's gallery.
void DrawCommand(NBitmap& b, std::string const& line, int& op, NColor& color)
{
    // The first word names the command, the rest are numbers. "op" and "clip" draw nothing but
    // change what later lines do: the operation and colour live in the caller's variables, the
    // clip rectangle in the bitmap. The lines must therefore be replayed in their order.
    std::istringstream in(line);
    std::string name;
    in >> name;
    std::vector<double> v;
    // Reading stops at the first failed extraction, normally the end of the line, so v holds as
    // many numbers as the command has.
    for (double d; in >> d;)
        v.push_back(d);
    auto i = [&](size_t k) { return int(v[k]); };
    if (name == "op")
    {
        op = i(0), color = NColor(uint8_t(i(1)), uint8_t(i(2)), uint8_t(i(3)), uint8_t(i(4)));
        return;
    }
    if (name == "clip")
    {
        b.SetClipRect(NRectT<int>(i(0), i(1), i(2), i(3)));
        return;
    }
    // Dispatch calls the lambda with the operation object that belongs to op. As the parameter is
    // auto, each shape is compiled for every operation type, and one chain of names serves them
    // all.
    NColorOp::Dispatch(op, color, [&](auto f) {
        if (name == "circle")
            b.Circle(NVector2DT<int>(i(0), i(1)), i(2), f);
        else if (name == "fillcircle")
            b.FillCircle(NVector2DT<int>(i(0), i(1)), i(2), f);
        else if (name == "rect")
            b.Rectangle(NRectT<int>(i(0), i(1), i(2), i(3)), f);
        else if (name == "fillrect")
            b.FillRectangle(NRectT<int>(i(0), i(1), i(2), i(3)), f);
        else if (name == "roundrect")
            b.RoundRectangle(NRectT<int>(i(0), i(1), i(2), i(3)), i(4), f);
        else if (name == "fillroundrect")
            b.FillRoundRectangle(NRectT<int>(i(0), i(1), i(2), i(3)), i(4), f);
        else if (name == "polyi")
        {
            // The numbers are the offset, the count of vertices, then x and y pairs from position
            // 3. In "polyi 0 0 3 10 10 110 30 40 105" the last vertex, k = 2, is read from
            // positions 7 and 8.
            NPolygonT<NVector2DT<int> > ring;
            for (int k = 0; k < i(2); ++k)
                ring.Add(NVector2DT<int>(i(3 + 2 * k), i(4 + 2 * k)));
            b.FillPolygon(ring, NVector2DT<int>(i(0), i(1)), f);
        }
        else if (name == "polyf")
        {
            // Takes the values from v and not through i, which would cut off the fractions this
            // vertex type is meant to pass on.
            NPolygonT<NVector2DT<double> > ring;
            for (int k = 0; k < i(2); ++k)
                ring.Add(NVector2DT<double>(v[size_t(3 + 2 * k)], v[size_t(4 + 2 * k)]));
            b.FillPolygon(ring, NVector2DT<int>(i(0), i(1)), f);
        }
        else
            ADD_FAILURE() << "unknown command " << line;
    });
}

// The first byte where two pictures differ, as text.
std::string FirstDifference(uint8_t const* ours, std::string const& theirs, int width)
{
    // Runs over the length of the reference, so ours must hold at least as many bytes; callers
    // check the size beforehand. In a bitmap 160 wide, byte 646 is pixel (1, 1) byte 2.
    size_t k = 0;
    while (k < theirs.size() && uint8_t(theirs[k]) == ours[k])
        ++k;
    if (k == theirs.size())
        return "none";
    return "pixel (" + std::to_string((k / 4) % size_t(width)) + ", " + std::to_string((k / 4) / size_t(width)) +
           ") byte " + std::to_string(k % 4) + " is " + std::to_string(ours[k]) + ", the reference " +
           std::to_string(uint8_t(theirs[k]));
}
} // namespace

// Circles of radius 0 to 8, outlines and fills, rounded rectangles, rectangles and
// polygons (concave, self-crossing, double vertices, clipped) through Copy and
// AlphaBlend, against the independent reference byte for byte.
TEST(NBitmapShapes, TheGalleryEqualsTheReference)
{
    // The script runs twice: once for the commands as text, once for the finished picture. Both
    // come from the same gallery, so a shape added there is tested without a change here.
    tooltest::ToolResult const list =
        tooltest::CaptureStdout({tooltest::kPython, Script("shapes_oracle.py"), "gallery"});
    ASSERT_EQ(list.status, 0) << list.output;
    tooltest::ToolResult const pixels =
        tooltest::CaptureStdout({tooltest::kPython, Script("shapes_oracle.py"), "pixels"});
    ASSERT_EQ(pixels.status, 0) << pixels.output;
    NBitmap b(NVector2DT<int>(160, 100));
    // The starting picture must be the same as the reference's, because AlphaBlend mixes with what
    // is already there. Values above 255 wrap in the cast.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            b.Pixel(x, y) = NColor(uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y), 200);
    int op = NColorOp::Copy;
    NColor color;
    std::istringstream lines(list.output);
    int commands = 0;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            DrawCommand(b, line, op, color), ++commands;
    // Guards against a command list that comes out short, which would leave most shapes untested.
    EXPECT_GT(commands, 40);
    ASSERT_EQ(pixels.output.size(), size_t(160 * 100 * 4));
    EXPECT_EQ(FirstDifference(b.pixels, pixels.output, 160), "none");
}

// The mask's disc for radii 0 to 12 against the reference's evaluation of its formula.
TEST(NBitmapShapes, MaskDiscsEqualTheReference)
{
    tooltest::ToolResult const ref =
        tooltest::CaptureStdout({tooltest::kPython, Script("shapes_oracle.py"), "masks", "12"});
    ASSERT_EQ(ref.status, 0) << ref.output;
    size_t at = 0;
    for (int r = 0; r <= 12; ++r)
    {
        // The smallest square that holds the disc, with its centre at (r, r). The reference sends
        // the squares one after another, so the offset grows by side * side; radius 0 is a single
        // byte.
        int const side = 2 * r + 1;
        NAlphaMask m;
        m.Create(NVector2DT<int>(side, side));
        m.Fill(0);
        m.FillCircle(NVector2DT<int>(r, r), r, NAlphaOp::Set{255});
        // Checked before substr, which would otherwise hand over a shorter piece and let the
        // comparison pass on fewer bytes.
        ASSERT_LE(at + size_t(side * side), ref.output.size());
        EXPECT_EQ(FirstDifference(m.coverage, ref.output.substr(at, size_t(side * side)), side), "none")
            << "radius " << r;
        at += size_t(side * side);
    }
    EXPECT_EQ(at, ref.output.size());
    // A value below 255 scales every pixel; the clip rectangle bounds the writes.
    NAlphaMask m;
    m.Create(NVector2DT<int>(9, 9));
    m.Fill(7);
    // The right edge is inclusive: column 3 is drawn, while the centre at column 4 keeps its 7.
    // Inside, full coverage scales to 255 * 128 >> 8 = 127.
    m.clipRect = NRectT<int>(0, 0, 3, 8);
    m.FillCircle(NVector2DT<int>(4, 4), 4, NAlphaOp::Set{127});
    EXPECT_EQ(m.At(3, 4), (255 * 128) >> 8);
    EXPECT_EQ(m.At(4, 4), 7);
    EXPECT_EQ(m.At(8, 4), 7);
}

TEST(NBitmapShapes, CirclesAndArcsGiveTheirKnownCoverages)
{
    // The coverages follow from the height of the circle at each step. For radius 3 and dx = 1 it
    // is sqrt(8) = 2.83, so the outer pixel at 3 gets 0.83 * 255 = 211 and the inner one at 2 the
    // remaining 44. For radius 5 and dx = 3 the height is exactly 4, so the pixel at 4 gets all of
    // it and the one at 5 stays untouched.
    struct Case
    {
        char const* name;
        int radius;
        std::vector<Expect> expected;
    } const cases[] = {
        {"radius 3", 3, Mirrored({{0, 3, 255}, {1, 3, 211}, {1, 2, 44}, {2, 3, 60}, {2, 2, 195}})},
        {"radius 5", 5, Mirrored({{0, 5, 255}, {3, 4, 255}, {3, 5, -1}, {4, 4, -1}})},
        {"radius 1", 1, Mirrored({{0, 1, 255}, {1, 1, -1}})},
    };
    for (Case const& c : cases)
    {
        NBitmap b = Canvas();
        b.Circle(NVector2DT<int>(16, 16), c.radius, Copy());
        for (Expect const& e : c.expected)
            EXPECT_EQ(Coverage(b, 16 + e.dx, 16 + e.dy), e.coverage) << c.name << " at " << e.dx << "," << e.dy;
    }

    // Radius 0: the centre four times at full coverage.
    NBitmap b = Canvas();
    // Adding makes repeated drawing visible: four times 10 on the background (1, 2, 3) gives (41,
    // 42, 43), and the alpha stays 7.
    b.Circle(NVector2DT<int>(5, 5), 0, NColorOp::AddOp{NColor(10, 10, 10, 255)});
    EXPECT_TRUE(b.Pixel(5, 5) == NColor(41, 42, 43, 7));
    EXPECT_EQ(Touched(b), 1);

    // Round rectangle radius 2: 186 at the outward offsets (1, 2) and (2, 1) of each
    // arc centre, 69 at (1, 1); radius 1 leaves the corners alone.
    NBitmap r = Canvas();
    r.RoundRectangle(NRectT<int>(4, 4, 13, 11), 2, Copy());
    // Centre of a corner arc and the outward direction from it. With edges 4, 4, 13, 11 and radius
    // 2, the centres lie 2 inside each edge, at 6 and 11 across and at 6 and 9 down. One step
    // along the arc the height is sqrt(3) = 1.73, which splits into 186 and 69.
    struct Corner
    {
        int cx, cy, sx, sy;
    } const corners[] = {{6, 6, -1, -1}, {11, 6, 1, -1}, {6, 9, -1, 1}, {11, 9, 1, 1}};
    for (Corner const& k : corners)
    {
        EXPECT_EQ(Coverage(r, k.cx + k.sx, k.cy + 2 * k.sy), 186);
        EXPECT_EQ(Coverage(r, k.cx + 2 * k.sx, k.cy + k.sy), 186);
        EXPECT_EQ(Coverage(r, k.cx + k.sx, k.cy + k.sy), 69);
    }
    NBitmap one = Canvas();
    one.RoundRectangle(NRectT<int>(4, 4, 13, 11), 1, Copy());
    // With radius 1 the corner pixels stay free, while the straight edges start right beside them
    // at full coverage.
    for (auto [x, y] : {std::pair{4, 4}, {13, 4}, {4, 11}, {13, 11}})
        EXPECT_EQ(Coverage(one, x, y), -1) << x << "," << y;
    EXPECT_EQ(Coverage(one, 5, 4), 255);
    EXPECT_EQ(Coverage(one, 4, 5), 255);

    // A radius beyond half the shorter side is reduced to it; 0 gives square corners.
    NBitmap big = Canvas(), half = Canvas(), square = Canvas(), plain = Canvas();
    // The sides are 5 and 9 long, and half of 5 rounds down to 2, so radius 9 has to draw the same
    // as radius 2.
    big.RoundRectangle(NRectT<int>(2, 2, 7, 11), 9, Copy());
    half.RoundRectangle(NRectT<int>(2, 2, 7, 11), 2, Copy());
    EXPECT_TRUE(SamePixels(big, half));
    square.FillRoundRectangle(NRectT<int>(2, 2, 7, 11), 0, NColorOp::AddOp{NColor(10, 10, 10, 255)});
    plain.FillRectangle(NRectT<int>(2, 2, 7, 11), NColorOp::AddOp{NColor(10, 10, 10, 255)});
    EXPECT_TRUE(SamePixels(square, plain)) << "radius 0 covers the rectangle exactly once";
}

TEST(NBitmapShapes, RectanglesDrawTheirRowsAndColumns)
{
    // The second rectangle has its corners swapped, and both must draw the same picture.
    NBitmap a = Canvas(), b = Canvas();
    a.Rectangle(NRectT<int>(2, 3, 6, 7), Copy());
    b.Rectangle(NRectT<int>(6, 7, 2, 3), Copy());
    EXPECT_TRUE(SamePixels(a, b));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            // The rows include the corners and the columns run from 4 to 6 only. Columns that
            // started at 3 would draw the corners twice, which shows with blending operations.
            bool const on = ((y == 3 || y == 7) && x >= 2 && x <= 6) || ((x == 2 || x == 6) && y >= 4 && y <= 6);
            EXPECT_EQ(Coverage(a, x, y), on ? 255 : -1) << x << "," << y;
        }

    // Two rows high: only the rows. One row high: the row twice, nothing else.
    NBitmap two = Canvas(), row = Canvas();
    two.Rectangle(NRectT<int>(1, 1, 5, 2), Copy());
    EXPECT_EQ(Touched(two), 10);
    // Top and bottom are the same row here, so 10 is added twice: 1 + 20 = 21.
    row.Rectangle(NRectT<int>(1, 1, 5, 1), NColorOp::AddOp{NColor(10, 10, 10, 255)});
    EXPECT_EQ(Touched(row), 5);
    EXPECT_TRUE(row.Pixel(3, 1) == NColor(21, 22, 23, 7));

    NBitmap dot = Canvas(), none = Canvas();
    // Edges are inclusive, so equal corners mean one pixel, not an empty rectangle.
    dot.FillRectangle(NRectT<int>(0, 0, 0, 0), Copy());
    EXPECT_EQ(Touched(dot), 1);
    EXPECT_EQ(Coverage(dot, 0, 0), 255);
    none.FillRectangle(NRectT<int>(40, 3, 50, 9), Copy());
    none.FillRectangle(NRectT<int>(-9, -9, -1, -1), Copy());
    // The last rectangle ends at column 9, directly beside a clip that starts at 10, where an
    // error of one would leave a mark.
    none.SetClipRect(NRectT<int>(10, 10, 20, 20));
    none.FillRectangle(NRectT<int>(0, 0, 9, 31), Copy());
    EXPECT_EQ(Touched(none), 0);
}

TEST(NBitmapShapes, PolygonsFillByNonZeroWinding)
{
    // Double vertices truncate after the offset.
    NPolygonT<NVector2DT<double> > f;
    // The vertices truncate to (0, 0), (10, 0) and (10, 10), so the result must equal the integer
    // polygon below. Row y covers x from y to 10, and 11 + 10 + ... + 1 makes 66 pixels.
    f.Add(NVector2DT<double>(0.9, 0.9));
    f.Add(NVector2DT<double>(10.9, 0.9));
    f.Add(NVector2DT<double>(10.9, 10.9));
    NBitmap a = Canvas(), b = Canvas(), t = Canvas();
    a.FillPolygon(f, NVector2DT<int>(0, 0), Copy());
    b.FillPolygon(Ring({{0, 0}, {10, 0}, {10, 10}}), NVector2DT<int>(0, 0), Copy());
    EXPECT_TRUE(SamePixels(a, b));
    EXPECT_EQ(Touched(b), 66) << "both ends of every span are drawn";
    NArray<NVector2DT<int>, 3, 0> corners;
    corners[0] = {0, 0}, corners[1] = {10, 0}, corners[2] = {10, 10};
    t.FillPolygon(corners, Copy());
    EXPECT_TRUE(SamePixels(t, b));

    // A pentagram fills its centre.
    NBitmap star = Canvas();
    // The five points are joined in an order that makes the edges cross. The outline goes twice
    // around the middle, so a non-zero rule fills it where an even-odd rule would leave a hole.
    star.FillPolygon(Ring({{16, 2}, {24, 28}, {3, 11}, {29, 11}, {8, 28}}), NVector2DT<int>(0, 0), Copy());
    EXPECT_EQ(Coverage(star, 16, 16), 255);
    EXPECT_EQ(Coverage(star, 16, 12), 255);

    // One row of points draws nothing; two points draw one pixel per line.
    NBitmap flat = Canvas(), seg = Canvas();
    flat.FillPolygon(Ring({{1, 5}, {9, 5}, {20, 5}}), NVector2DT<int>(0, 0), Copy());
    EXPECT_EQ(Touched(flat), 0);
    // Moved by the offset, the line runs from (3, 4) to (9, 16): 13 rows with one pixel each.
    seg.FillPolygon(Ring({{2, 3}, {8, 15}}), NVector2DT<int>(1, 1), Copy());
    EXPECT_EQ(Touched(seg), 13);
    for (int y = 4; y <= 16; ++y)
    {
        int on = 0;
        for (int x = 0; x < 32; ++x)
            on += Coverage(seg, x, y) == 255;
        EXPECT_EQ(on, 1) << "line " << y;
    }

    // Huge outlines walk only the steps that reach the clip.
    NBitmap huge = Canvas();
    // The top of this circle lies at 2000000016 - 2000000000 = 16, inside the canvas. Walking all
    // the steps of such an outline would take billions of rounds.
    huge.Circle(NVector2DT<int>(16, 2000000016), 2000000000, Copy());
    // The width from -2000000000 to 2000000000 does not fit a signed 32-bit number. The bottom
    // edge at 31 is the last row of the canvas.
    huge.RoundRectangle(NRectT<int>(-2000000000, -2000000000, 2000000000, 31), 2000000000, Copy());
    EXPECT_GT(Touched(huge), 0);

    // Far outside coordinates stay clipped and end promptly.
    NBitmap far = Canvas();
    far.FillPolygon(Ring({{5, -2000000000}, {20, 2000000000}, {-5, 2000000000}}), NVector2DT<int>(0, 0), Copy());
    EXPECT_GT(Touched(far), 0);
    // A vertex that is not a number has no pixel to convert to, so the whole polygon is expected
    // to draw nothing. The fill below first removes the triangle drawn before.
    NPolygonT<NVector2DT<double> > nan;
    nan.Add(NVector2DT<double>(1, 1));
    nan.Add(NVector2DT<double>(std::nan(""), 9));
    nan.Add(NVector2DT<double>(9, 9));
    far.Fill(kBackground);
    far.FillPolygon(nan, NVector2DT<int>(0, 0), Copy());
    EXPECT_EQ(Touched(far), 0);
}

// Filled rectangles reach the colour operations' shape step unchanged: one pixel each
// over the reference's ramps, the colour's alpha carrying the ramp's weight.
TEST(NBitmapShapes, FilledRectanglesEqualTheColourOperationsReference)
{
    struct Case
    {
        int op, weight, destAlpha;
    } const cases[] = {{NColorOp::AlphaBlend, 255, 255}, {NColorOp::Copy, 128, 255}, {NColorOp::Overlay, 254, 0},
                       {NColorOp::Add, 64, 128},         {NColorOp::Color, 255, 255}, {NColorOp::Lighten, 127, 255},
                       {NColorOp::DarkenByContrast, 255, 128}};
    NBitmap target(NVector2DT<int>(256, 256));
    for (Case const& c : cases)
    {
        // Restored for each case, because the operations mix with the target and would otherwise
        // see the result of the case before. At x = 100 the colour is (100, 185, 251), as 507
        // wraps.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                target.Pixel(x, y) = NColor(uint8_t(x), uint8_t(x + 85), uint8_t(x * 5 + 7), uint8_t(c.destAlpha));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
            {
                // Full coverage weighs by the colour's alpha alone.
                uint8_t const q = uint8_t((((x ^ y) & 255) * (c.weight + 1)) >> 8);
                NColor const k(uint8_t(y), uint8_t(y * 3 + 1), uint8_t(255 - y), q);
                // Equal corners make a rectangle of one pixel, so each of the 65536 pixels gets
                // its own colour and weight.
                NColorOp::Dispatch(c.op, k, [&](auto f) { target.FillRectangle(NRectT<int>(x, y, x, y), f); });
            }
        tooltest::ToolResult const ref =
            tooltest::CaptureStdout({tooltest::kPython, Script("colorops_oracle.py"), "case", std::to_string(c.op),
                                     std::to_string(c.weight), std::to_string(c.destAlpha), "shape"});
        ASSERT_EQ(ref.status, 0) << ref.output;
        ASSERT_EQ(ref.output.size(), size_t(256 * 256 * 4));
        EXPECT_EQ(FirstDifference(target.pixels, ref.output, 256), "none") << NColorOp::Names[c.op];
    }
}

// Outlines, circles, masks and polygons of up to 64 edges allocate nothing; larger
// polygons only grow their edge lists.
TEST(NBitmapShapes, ShapesDoNotAllocate)
{
    NBitmap b = Canvas(64, 64);
    NAlphaMask m;
    m.Create(NVector2DT<int>(33, 33));
    NPolygonT<NVector2DT<int> > small, large;
    // 30 vertices make 30 edges, within the 64 that need no allocation. The 3000 of the large
    // polygon are far beyond it and zigzag across the full width.
    for (int k = 0; k < 30; ++k)
        small.Add(NVector2DT<int>(32 + (k % 2 ? 10 : 30) * (k % 4 < 2 ? 1 : -1), 2 * k));
    for (int k = 0; k < 3000; ++k)
        large.Add(NVector2DT<int>(k % 2 ? 0 : 63, k / 40));
    NPolygonT<NVector2DT<double> > smallF;
    // The added fractions truncate away again, so the double version fills the same shape through
    // its own conversion.
    for (auto const& p : small)
        smallF.Add(NVector2DT<double>(p.x + 0.5, p.y + 0.25));
    NArray<NVector2DT<int>, 3, 0> corners;
    corners[0] = {1, 1}, corners[1] = {60, 9}, corners[2] = {9, 60};
    int64_t smallCount = 0, largeCount = 0;
    {
        // Opened when the polygons and the mask are complete, so their own storage does not count.
        zntest::AllocationScope scope;
        auto op = NColorOp::AlphaBlendOp{NColor(9, 9, 9, 100)};
        b.Rectangle(NRectT<int>(1, 1, 60, 60), op);
        b.FillRectangle(NRectT<int>(1, 1, 60, 60), op);
        b.RoundRectangle(NRectT<int>(1, 1, 60, 60), 9, op);
        b.FillRoundRectangle(NRectT<int>(1, 1, 60, 60), 9, op);
        b.Circle(NVector2DT<int>(30, 30), 20, op);
        b.FillCircle(NVector2DT<int>(30, 30), 20, op);
        m.FillCircle(NVector2DT<int>(16, 16), 16, NAlphaOp::Set{200});
        b.FillPolygon(small, NVector2DT<int>(0, 0), op);
        b.FillPolygon(smallF, NVector2DT<int>(0, 0), op);
        b.FillPolygon(corners, op);
        // Read before the large polygon is drawn; its allocations are then the difference between
        // the two counts.
        smallCount = scope.Count();
        b.FillPolygon(large, NVector2DT<int>(0, 0), op);
        largeCount = scope.Count() - smallCount;
    }
    EXPECT_EQ(smallCount, 0);
#ifndef ZN_TEST_SANITIZED
    // The edge lists come from malloc, which only the plain builds count.
    EXPECT_GT(largeCount, 0);
#endif
    // A list that grew by one edge at a time would allocate thousands of times for 3000 edges, so
    // the limit demands growth in large steps. It also holds when the count is 0 in sanitized
    // builds.
    EXPECT_LE(largeCount, 40);
}

// Each shape alone against cairo's anti-aliased coverage: totals within 1 % and
// differences only where cairo's picture has an edge within one pixel. Polygons are point
// sampled with their boundary, so a simple lattice polygon covers its area plus half its
// boundary's lattice points plus one (Pick). Outlines are one pixel thick along their
// major axis, so a quarter arc of radius r covers 2√2·r where a stroke covers πr/2.
TEST(NBitmapShapes, ShapesAgreeWithCairo)
{
    int const w = 120, h = 120;
    std::vector<std::string> const shapes = {
        "fillcircle 60 60 40", "fillcircle 50 61 25", "circle 60 60 45",    "circle 58 57 30",
        "fillrect 10 20 99 70", "rect 5 9 110 100",   "fillroundrect 5 10 110 100 20", "fillroundrect 20 20 90 60 12",
        "roundrect 5 10 110 100 20", "roundrect 8 8 100 50 9",
        "polyi 0 0 3 10 10 110 30 40 105", "polyi 0 0 5 10 10 110 10 110 110 60 40 10 110",
        "polyi 0 0 6 20 5 100 17 115 60 90 110 30 100 4 55"};
    std::vector<std::string> argv = {tooltest::kPython, Script("shapes_cairo.py"), std::to_string(w), std::to_string(h)};
    // Each shape is one argument with spaces in it. The script returns one plane of w * h coverage
    // bytes per shape, in the same order.
    argv.insert(argv.end(), shapes.begin(), shapes.end());
    tooltest::ToolResult const ref = tooltest::CaptureStdout(argv);
    ASSERT_EQ(ref.status, 0) << ref.output;
    ASSERT_EQ(ref.output.size(), shapes.size() * size_t(w * h));
    for (size_t s = 0; s < shapes.size(); ++s)
    {
        // Positions outside the picture read as 0, so the search of neighbours below needs no
        // special case at the border.
        auto cairo = [&](int x, int y) {
            return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : int(uint8_t(ref.output[s * size_t(w * h) + size_t(y * w + x)]));
        };
        NBitmap b(NVector2DT<int>(w, h));
        // On a transparent canvas, opaque white drawn with Copy leaves the coverage in alpha,
        // ready to compare with cairo's byte.
        b.Fill(NColor(0, 0, 0, 0));
        int op = NColorOp::Copy;
        NColor color(255, 255, 255, 255);
        DrawCommand(b, shapes[s], op, color);
        double ours = 0, theirs = 0;
        int outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                int const a = b.Pixel(x, y).a, c = cairo(x, y);
                ours += a, theirs += c;
                if (a == c)
                    continue;
                // Lowest and highest coverage of cairo in the 3 by 3 block around the pixel. If
                // they are equal there is no edge nearby, and a difference at this pixel is an
                // error and not a matter of anti-aliasing.
                int low = 255, high = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        low = std::min(low, cairo(x + i, y + j)), high = std::max(high, cairo(x + i, y + j));
                outside += (low == high);
            }
        if (shapes[s].rfind("polyi", 0) == 0)
        {
            // Lattice points on the boundary: gcd of each edge's steps.
            std::istringstream in(shapes[s].substr(6));
            int ox, oy, n;
            in >> ox >> oy >> n;
            std::vector<int> p(size_t(2 * n));
            for (int& q : p)
                in >> q;
            int boundary = 0;
            for (int k = 0; k < n; ++k)
            {
                // Wraps from the last vertex to the first, to include the closing edge. The first
                // triangle has gcd(100, 20) = 20, gcd(70, 75) = 5 and gcd(30, 95) = 5, so 30
                // boundary points add 30 / 2 + 1 = 16 pixels to cairo's area.
                int const j = (k + 1) % n;
                boundary += std::gcd(std::abs(p[size_t(2 * j)] - p[size_t(2 * k)]),
                                     std::abs(p[size_t(2 * j + 1)] - p[size_t(2 * k + 1)]));
            }
            theirs += 255.0 * (boundary / 2.0 + 1.0);
        }
        std::istringstream words(shapes[s]);
        std::string name;
        std::vector<int> v;
        words >> name;
        for (int q; words >> q;)
            v.push_back(q);
        if (name == "circle" || name == "roundrect")
        {
            // The radius is the third number of a circle and the fifth of a rounded rectangle.
            // Around all four quarters the outline covers 4√2·r where a stroke covers 2πr, so for
            // radius 45 about 28 pixels are taken off cairo's total.
            double const r = name == "circle" ? v[2] : v[4];
            theirs -= 255.0 * (2.0 * M_PI - 4.0 * std::sqrt(2.0)) * r;
        }
        EXPECT_NEAR(ours / theirs, 1.0, 0.01) << shapes[s] << ": " << ours / 255 << " against " << theirs / 255;
        EXPECT_EQ(outside, 0) << shapes[s] << ": pixels differing away from every edge";
    }
}
