/*
 * Draws lines and discs into a 48 x 48 alpha mask with the adding operation and checks the
 * coverage left behind. Simple shapes are held against answers written out by hand or against
 * plain properties such as saturation. The rest are written as short text commands that go both to
 * a Python reference script and to a small interpreter here, and the two pictures are compared
 * pixel by pixel. Each mask is cleared first, since adding builds on what is already there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/NAlphaMask.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// The reference script gets this size as the text "48" and the clip commands use 47 as the last
// pixel, so they must change together with it.
constexpr int kSize = 48;

void Empty(NAlphaMask& m)
{
    // Create also sets the clip to the whole mask, so a test that wants a narrower one must set it
    // after this call.
    m.Create(NVector2DT<int>(kSize, kSize));
    m.Fill(0);
}

struct Pixel
{
    int x, y, value;
};

struct LineCase
{
    // Shown in failure messages.
    char const* name;
    NVector2DT<double> from, to;
    unsigned char value;
    NRectT<int> clip;
    std::vector<Pixel> expected; // every other pixel stays 0
};

std::string Oracle()
{
    return zntest::SourceDir() + "/tests/gui/graphs/envelopes/curvature_icons_oracle.py";
}

// Both ends are included and from must not exceed to, or the row is empty; a line drawn right to
// left therefore still lists its pixels from 3 to 10.
std::vector<Pixel> Row(int y, int from, int to, int value)
{
    std::vector<Pixel> out;
    for (int x = from; x <= to; ++x)
        out.push_back({x, y, value});
    return out;
}

std::vector<Pixel> Column(int x, int from, int to, int value)
{
    std::vector<Pixel> out;
    for (int y = from; y <= to; ++y)
        out.push_back({x, y, value});
    return out;
}
} // namespace

// Lines on whole pixels give exact answers: each step adds its own pixel's full weight,
// the neighbours' weights stay below one level.
TEST(NAlphaMaskAdd, LineFOnWholePixels)
{
    NRectT<int> const whole(0, 0, kSize - 1, kSize - 1);
    LineCase const cases[] = {
        {"row 45, columns 3 to 10", {3, 45}, {10, 45}, 255, whole, Row(45, 3, 10, 255)},
        {"the same drawn right to left", {10, 45}, {3, 45}, 255, whole, Row(45, 3, 10, 255)},
        {"value 127 adds half", {3, 45}, {10, 45}, 127, whole, Row(45, 3, 10, 127)},
        {"vertical, walked downwards", {7, 6}, {7, 2}, 255, whole, Column(7, 2, 6, 255)},
        {"a point is one step", {5, 5}, {5, 5}, 255, whole, {{5, 5, 255}}},
        {"clipped at the left edge", {-5, 10}, {5, 10}, 255, whole, Row(10, 0, 5, 255)},
        {"clipped by a narrowed clip", {0, 20}, {30, 20}, 255, NRectT<int>(10, 0, 19, 47), Row(20, 10, 19, 255)},
        {"wholly outside", {50, 3}, {60, 3}, 255, whole, {}},
        {"above the mask", {3, -3}, {20, -3}, 255, whole, {}},
    };
    for (LineCase const& c : cases)
    {
        NAlphaMask m;
        Empty(m);
        m.clipRect = c.clip;
        m.LineF(c.from, c.to, NAlphaOp::Add{c.value});
        // A full picture is built so that stray pixels fail too. Pixel (3, 45) lands at 45 * 48 +
        // 3 = 2163, and the message below turns the index back into coordinates.
        std::vector<int> want(kSize * kSize, 0);
        for (Pixel const& p : c.expected)
            want[size_t(p.y * kSize + p.x)] = p.value;
        for (int i = 0; i < kSize * kSize; ++i)
            ASSERT_EQ(int(m.coverage[i]), want[size_t(i)])
                << c.name << " at (" << i % kSize << ", " << i / kSize << ")";
    }
}

// Coverage saturates: a second pass over a full line changes nothing.
TEST(NAlphaMaskAdd, LineFSaturates)
{
    NAlphaMask m;
    Empty(m);
    // Two passes of 200 would reach 400, which a byte that wrapped would show as 144; the sum has
    // to stop at 255.
    m.LineF(NVector2DT<double>(3, 45), NVector2DT<double>(10, 45), NAlphaOp::Add{200});
    m.LineF(NVector2DT<double>(3, 45), NVector2DT<double>(10, 45), NAlphaOp::Add{200});
    for (int x = 3; x <= 10; ++x)
        EXPECT_EQ(int(m.At(x, 45)), 255) << x;
}

struct CircleCase
{
    char const* name;
    NVector2DT<int> centre;
    int radius;
    NRectT<int> clip;
};

// The disc of radius 2: centre at full coverage, nothing farther than 3 from the centre.
TEST(NAlphaMaskAdd, FillCircleRadiusTwo)
{
    NAlphaMask m;
    Empty(m);
    m.FillCircle(NVector2DT<int>(24, 34), 2, NAlphaOp::Add{255});
    EXPECT_EQ(int(m.At(24, 34)), 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // The rim between 2 and 3 is left open, since its softness is not the subject here:
            // (26, 35) lies 2.24 away and may hold anything, (27, 35) lies 3.16 away and must be
            // 0.
            if (std::hypot(x - 24, y - 34) > 3.0)
            {
                ASSERT_EQ(int(m.At(x, y)), 0) << x << ", " << y;
            }
        }
}

// Clipping: a box wholly outside changes nothing; one across the clip's edge draws only
// inside it. Both against the reference's rim rule.
TEST(NAlphaMaskAdd, FillCircleAndLinesEqualTheReference)
{
    struct Case
    {
        char const* name;
        // One command to a line: K sets the clip (left, top, right, bottom), C draws a disc
        // (centre, radius, value), L draws a line (two end points, value). Without a K the whole
        // mask is open.
        std::string commands;
    };
    Case const cases[] = {
        {"disc wholly left of the clip", "K 20 0 47 47\nC 10 10 4 255\n"},
        {"disc across the clip's left edge", "K 20 0 47 47\nC 21 20 5 255\n"},
        {"disc across the clip's top edge", "K 0 12 47 47\nC 20 10 6 255\n"},
        {"disc across the bottom edge", "C 20 45 5 255\n"},
        {"discs at value 100", "C 10 10 3 100\nC 30 30 8 100\n"},
        {"slanted lines", "L 2.3 4.7 40.2 30.9 255\nL 40 2 3 44 255\nL 10.5 40.25 11.2 1.5 180\n"},
        {"lines through a narrowed clip", "K 5 5 30 30\nL 0 0 47 47 255\nL 0 40 47 1 255\n"},
    };
    for (Case const& c : cases)
    {
        tooltest::TempFolder folder("zn_mask_add");
        tooltest::WriteText(folder.File("ops"), c.commands);
        tooltest::ToolResult const ref =
            tooltest::CaptureStdout({tooltest::kPython, Oracle(), "ops", "48", "48"}, folder.File("ops"));
        ASSERT_EQ(ref.status, 0) << ref.output;
        // The script answers with one raw byte per pixel, row by row, 2304 in all; the length is
        // checked before the loop below indexes it.
        ASSERT_EQ(ref.output.size(), size_t(kSize * kSize)) << c.name;
        NAlphaMask m;
        Empty(m);
        std::istringstream in(c.commands);
        std::string op;
        // Commands run in order, so a K holds for those after it. Whatever is neither K nor C is
        // read as a line, so a new letter needs its own branch.
        while (in >> op)
        {
            if (op == "K")
                in >> m.clipRect.left >> m.clipRect.top >> m.clipRect.right >> m.clipRect.bottom;
            else if (op == "C")
            {
                // The value is read as an int because extracting into an unsigned char would take
                // just the first character, the '2' of "255".
                int x, y, r, v;
                in >> x >> y >> r >> v;
                m.FillCircle(NVector2DT<int>(x, y), r, NAlphaOp::Add{(unsigned char)v});
            }
            else
            {
                double x0, y0, x1, y1;
                int v;
                in >> x0 >> y0 >> x1 >> y1 >> v;
                m.LineF(NVector2DT<double>(x0, y0), NVector2DT<double>(x1, y1), NAlphaOp::Add{(unsigned char)v});
            }
        }
        int drawn = 0;
        for (int i = 0; i < kSize * kSize; ++i)
        {
            // One level of difference is allowed for rounding. The cast through uint8_t matters
            // where char is signed: a byte of 255 would otherwise compare as -1.
            ASSERT_NEAR(int(m.coverage[i]), int(uint8_t(ref.output[size_t(i)])), 1)
                << c.name << " at (" << i % kSize << ", " << i / kSize << ")";
            drawn += m.coverage[i] != 0;
        }
        // Picked out by its text, so renaming the case means changing it here as well. For the
        // other cases, something must be drawn, or two blank pictures would pass as equal.
        if (std::string(c.name) == "disc wholly left of the clip")
        {
            EXPECT_EQ(drawn, 0);
        }
        else
        {
            EXPECT_GT(drawn, 0) << c.name;
        }
    }
}
