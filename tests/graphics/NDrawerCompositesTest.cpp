/*
 * These tests check the drawing operations that are composed of simpler ones. Most hand a
 * recording drawer to a composite and compare the text of its calls, in order, with an expected
 * list. The picture tests draw into a real bitmap and compare it with a stored PNG or with a numpy
 * rendering made from the same rules. Rectangles include their right and bottom lines, so 0 to 19
 * covers twenty pixels, while an extent is right minus left, here 19. Every expected number
 * depends on that difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/NPolygonT.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NLineParams.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Rect = NRectT<int>;
using Point = NVector2DT<int>;

// The comma form also serves as the inside of a JSON array for the numpy reference further down,
// so its separators cannot change for logging alone.
std::string Text(Rect r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
std::string Text(Point p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}
std::string Text(NColor c)
{
    // The bytes are promoted to int by to_string, so they appear as numbers and not as characters.
    return std::to_string(c.r) + "/" + std::to_string(c.g) + "/" + std::to_string(c.b) + "/" + std::to_string(c.a);
}
std::string Text(NPolygonT<Point> const& polygon)
{
    std::string s;
    for (int i = 0; i < polygon.GetCount(); ++i)
        s += (i != 0 ? " " : "") + Text(polygon[i]);
    return s;
}

// Writes down every slot call the composites make, with its arguments.
class Recorder : public NDrawer
{
public:
    // Composites read the clip back while they work, so the recorder has to keep a real one: clip
    // guards save it, narrow it and restore it through these two methods.
    NRectT<int> GetClipRect() const override { return clip; }
    void SetClipRect(NRectT<int> const& r) override
    {
        // The clip is stored as well as logged, so calls that follow in the same composite see the
        // new value.
        clip = r;
        Log("SetClipRect " + Text(r));
    }
    void BitBlt(Rect r, NBitmap&, Point p, uint8_t a, NColorOp::Enum op) override
    {
        Log("BitBlt " + Text(r) + " at " + Text(p) + " a" + std::to_string(a) + " op" + std::to_string(op));
    }
    void BitBltImage(Rect r, NBitmap&, Point p, uint8_t a, NColorOp::Enum op) override
    {
        Log("BitBltImage " + Text(r) + " at " + Text(p) + " a" + std::to_string(a) + " op" + std::to_string(op));
    }
    void BitBltImage(Rect r, NAlphaMask&, Point p, NColor c, NColorOp::Enum op) override
    {
        Log("BitBltImage mask " + Text(r) + " at " + Text(p) + " " + Text(c) + " op" + std::to_string(op));
    }
    void StretchBlt(Rect r, NBitmap& b, Rect s, uint8_t a, NColorOp::Enum op) override
    {
        // Only the address is kept, so it may be used no longer than the bitmap itself lives.
        lastStretched = &b;
        Log("StretchBlt " + Text(r) + " from " + Text(s) + " a" + std::to_string(a) + " op" + std::to_string(op));
    }
    void StretchBltH(Rect r, NBitmap&, Rect s, uint8_t, NColorOp::Enum) override
    {
        // The opacity and the operation are left out of this log line and of the next two, so a
        // test that needs them must use a mode that ends in StretchBlt.
        Log("StretchBltH " + Text(r) + " from " + Text(s));
    }
    void StretchBltV(Rect r, NBitmap&, Rect s, uint8_t, NColorOp::Enum) override
    {
        Log("StretchBltV " + Text(r) + " from " + Text(s));
    }
    void PatBltFromRect(Rect r, NBitmap&, Rect s, uint8_t, NColorOp::Enum) override
    {
        Log("PatBltFromRect " + Text(r) + " from " + Text(s));
    }
    void FillRectangle(Rect r, NColor c, NColorOp::Enum op) override
    {
        Log("FillRectangle " + Text(r) + " " + Text(c) + " op" + std::to_string(op));
    }
    void FillRectangleGradient(Rect r, NColor a, NColor b, NOrientation::Enum o, NColorOp::Enum op) override
    {
        Log("FillRectangleGradient " + Text(r) + " " + Text(a) + " " + Text(b) + " o" + std::to_string(o) + " op" +
            std::to_string(op));
    }
    void Rectangle(Rect r, NColor c, NColorOp::Enum op) override
    {
        Log("Rectangle " + Text(r) + " " + Text(c) + " op" + std::to_string(op));
    }
    void RoundRectangle(Rect r, int radius, NColor c, NColorOp::Enum op) override
    {
        Log("RoundRectangle " + Text(r) + " r" + std::to_string(radius) + " " + Text(c) + " op" + std::to_string(op));
    }
    void FillRoundRectangle(Rect r, int radius, NColor c, NColorOp::Enum op) override
    {
        Log("FillRoundRectangle " + Text(r) + " r" + std::to_string(radius) + " " + Text(c) + " op" +
            std::to_string(op));
    }
    void FillCircle(Point centre, int radius, NColor c, NColorOp::Enum op) override
    {
        // The clip belongs in this line because rounded corners are made by drawing a full circle
        // through a small clip; the circle's arguments alone would not show which quarter is
        // visible.
        Log("FillCircle " + Text(centre) + " r" + std::to_string(radius) + " " + Text(c) + " op" + std::to_string(op) +
            " clip " + Text(clip));
    }
    void FillPolygon(NPolygonT<Point>& polygon, NColor c, NColorOp::Enum op, Point const& offset) override
    {
        Log("FillPolygon " + Text(polygon) + " " + Text(c) + " op" + std::to_string(op) + " offset " + Text(offset));
    }
    void PolyLine(NPolygonT<Point>& polygon, NLineParams const& p, Point const& offset) override
    {
        // Here the width stands between the colour and the operation, unlike the other lines, and
        // expected texts have to be put together accordingly.
        Log("PolyLine " + Text(polygon) + " " + Text(p.color) + " w" + std::to_string(p.width) + " op" +
            std::to_string(p.op) + " offset " + Text(offset));
    }

    void Log(std::string s) { calls.push_back(std::move(s)); }
    std::string Calls() const
    {
        std::string s;
        for (std::string const& c : calls)
            s += c + "\n";
        return s;
    }
    std::vector<std::string> calls;
    // The default clip is wide enough to leave the usual test rectangles whole; tests about
    // clipping replace it directly, which logs nothing.
    Rect clip{-1000, -1000, 1000, 1000};
    NBitmap* lastStretched = nullptr;
};

std::string Join(std::vector<std::string> const& lines)
{
    // Each line ends with a newline, as in Recorder::Calls, so an empty list equals a drawer that
    // received no call.
    std::string s;
    for (std::string const& l : lines)
        s += l + "\n";
    return s;
}

NBitmap Image(int w, int h)
{
    // The recorder never looks at pixels, so one flat colour is enough and only the size matters.
    NBitmap b(Point(w, h));
    b.Fill(NColor(10, 20, 30, 255));
    return b;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Area fill modes

TEST(NDrawerComposites, FillBltDrawsEachModeWithItsSlotOrRaises)
{
    struct Case
    {
        int mode;
        char const* expected; // empty: nothing drawn; "raise": the layout error
    };
    // The low two bits choose the slot, and bit 2 suppresses drawing before higher bits are
    // judged: 12 is 8 + 4 and draws nothing, while 8 alone raises. As a byte, -128 is 128, which
    // lacks bit 2 and so raises too.
    Case const cases[] = {
        {0, "StretchBlt 1,2,30,40 from 3,4,5,6 a200 op1"},
        {1, "StretchBltV 1,2,30,40 from 3,4,5,6"},
        {2, "StretchBltH 1,2,30,40 from 3,4,5,6"},
        {3, "PatBltFromRect 1,2,30,40 from 3,4,5,6"},
        {4, ""},
        {5, ""},
        {7, ""},
        {12, ""},
        {-1, ""}, // 255 as a byte has bit 2
        {8, "raise"},
        {11, "raise"},
        {16, "raise"},
        {19, "raise"},
        {-128, "raise"},
    };
    NBitmap bitmap = Image(8, 8);
    for (Case const& k : cases)
    {
        Recorder drawer;
        // Both branches below make the same call, one expecting an exception and the other a log.
        auto call = [&] {
            drawer.FillBlt(Rect(1, 2, 30, 40), bitmap, Rect(3, 4, 5, 6), NSet<char>(char(k.mode)), 200,
                           NColorOp::AlphaBlend);
        };
        if (std::string(k.expected) == "raise")
        {
            try
            {
                call();
                ADD_FAILURE() << "mode " << k.mode << " raised nothing";
            }
            catch (NException const& e)
            {
                EXPECT_EQ(Narrow(e.message), "Invalid bitmap layout flags specified for processing.");
                EXPECT_EQ(Narrow(e.context), "");
                EXPECT_EQ(e.code, 0);
            }
            // The error has to come before any drawing, so the log must still be empty.
            EXPECT_TRUE(drawer.calls.empty()) << k.mode;
        }
        else
        {
            call();
            EXPECT_EQ(drawer.Calls(), k.expected[0] != 0 ? std::string(k.expected) + "\n" : "") << "mode " << k.mode;
        }
    }
    // An empty bitmap draws nothing before the mode is looked at.
    NBitmap empty;
    Recorder drawer;
    // Mode 8 would raise on a bitmap with pixels, so the silence here proves the order of the two
    // checks.
    drawer.FillBlt(Rect(1, 2, 30, 40), empty, Rect(0, 0, 0, 0), NSet<char>(8), 255, NColorOp::Copy);
    EXPECT_TRUE(drawer.calls.empty());
}

// ---------------------------------------------------------------------------------------
// Nine-slice images

TEST(NDrawerComposites, NineSliceOfTheSourcesSizeIsOneCopyWhateverTheModes)
{
    // The target runs from 10 to 29 and from 20 to 39, twenty pixels each way like the source.
    // Mode 8 raises as soon as an area is filled by it, so a single copy without an error shows
    // that the modes were not consulted. The scales 0.3 and 1.0 + 1e-12 have to end as 1.0 as
    // well.
    NBitmap bitmap = Image(20, 20);
    struct Case
    {
        Point corner;
        double scale;
    };
    for (Case const k : {Case{{4, 4}, 1.0}, Case{{0, 0}, 0.3}, Case{{4, 4}, 1.0 + 1e-12}})
    {
        Recorder drawer;
        double const used =
            drawer.StretchBltWithCorners(Rect(10, 20, 29, 39), bitmap, Rect(0, 0, 19, 19), k.corner, NSet<char>(8),
                                         NSet<char>(8), NSet<char>(8), 77, NColorOp::Copy, k.scale);
        EXPECT_EQ(used, 1.0);
        EXPECT_EQ(drawer.Calls(), "BitBlt 10,20,29,39 at 0,0 a77 op" + std::to_string(int(NColorOp::Copy)) + "\n");
    }
}

TEST(NDrawerComposites, NineSliceOfASmallTargetScalesItsCornersToFit)
{
    NBitmap bitmap = Image(20, 20);
    Recorder drawer;
    // Extents 5 x 9 for corners of 4: min(5 / 8, 9 / 8) = 0.625, corners of trunc(2.5) = 2.
    double const used =
        drawer.StretchBltWithCorners(Rect(0, 0, 5, 9), bitmap, Rect(0, 0, 19, 19), Point(4, 4), NSet<char>(0),
                                     NSet<char>(0), NSet<char>(0), 255, NColorOp::AlphaBlend, 1.0);
    EXPECT_DOUBLE_EQ(used, 0.625);
    // With corners of 2 the right column starts at 5 + 1 - 2 = 4 and the bottom row at 9 + 1 - 2 =
    // 8, leaving columns 2 to 3 and rows 2 to 7 for the middle. The source is still cut at the
    // unscaled 4, giving 0 to 3, 4 to 15 and 16 to 19. The order of the calls is part of the
    // expectation.
    EXPECT_EQ(drawer.Calls(),
              Join({
                  "StretchBlt 2,0,3,1 from 4,0,15,3 a255 op1",   // top
                  "StretchBlt 2,8,3,9 from 4,16,15,19 a255 op1", // bottom
                  "StretchBlt 0,0,1,1 from 0,0,3,3 a255 op1",    // corners
                  "StretchBlt 0,8,1,9 from 0,16,3,19 a255 op1", "StretchBlt 4,0,5,1 from 16,0,19,3 a255 op1",
                  "StretchBlt 4,8,5,9 from 16,16,19,19 a255 op1",
                  "StretchBlt 0,2,1,7 from 0,4,3,15 a255 op1", // left, right
                  "StretchBlt 4,2,5,7 from 16,4,19,15 a255 op1",
                  "StretchBlt 2,2,3,7 from 4,4,15,15 a255 op1", // centre
              }));
}

TEST(NDrawerComposites, NineSliceReturnsTheScaleItUsed)
{
    NBitmap bitmap = Image(20, 20);
    struct Case
    {
        Rect target;
        Point corner;
        double scale;
        double expected;
    };
    // With corners, the result is the smallest of the caller's scale, the x-extent over twice the
    // corner width and the y-extent over twice the corner height; an axis without a corner takes
    // no part. For the target of 39 by 5 that is min(1, 39 / 8, 5 / 8) = 0.625.
    Case const cases[] = {
        {{0, 0, 5, 9}, {4, 4}, 1.0, 5.0 / 8},    // the x-extent limits
        {{0, 0, 39, 5}, {4, 4}, 1.0, 5.0 / 8},   // the y-extent limits
        {{0, 0, 99, 99}, {4, 4}, 0.5, 0.5},      // large target, the caller's scale
        {{0, 0, 99, 99}, {4, 4}, 2.0, 2.0},      // enlarging fits too
        {{0, 0, 99, 99}, {4, 4}, 1.0, 1.0},      // unscaled
        {{0, 0, 99, 5}, {4, 0}, 1.0, 1.0},       // no vertical corner: room enough, unscaled
        {{0, 0, 5, 5}, {4, 0}, 1.0, 5.0 / 8},    // no vertical corner: the x-extent alone
        {{0, 0, 99, 99}, {4, 4}, NAN, 99.0 / 8}, // no number: the extents decide
        {{0, 0, 3, 3}, {0, 0}, 0.5, 1.0},        // no corners: one area
    };
    for (Case const& k : cases)
    {
        Recorder drawer;
        double const used =
            drawer.StretchBltWithCorners(k.target, bitmap, Rect(0, 0, 19, 19), k.corner, NSet<char>(0), NSet<char>(0),
                                         NSet<char>(0), 255, NColorOp::AlphaBlend, k.scale);
        EXPECT_DOUBLE_EQ(used, k.expected) << Text(k.target) << " scale " << k.scale;
    }
}

TEST(NDrawerComposites, NineSliceAtHalfScaleDrawsHalfSizedCorners)
{
    NBitmap bitmap = Image(20, 20);
    Recorder drawer;
    // The corner of 4 x 6 shrinks to 2 x 3 on the target and stays whole in the source. The bottom
    // corners therefore start at 49 + 1 - 3 = 47 but read from source row 14. Mode 4 removes the
    // edges and the centre, so only the corners are left in the log.
    drawer.StretchBltWithCorners(Rect(0, 0, 99, 49), bitmap, Rect(0, 0, 19, 19), Point(4, 6), NSet<char>(4),
                                 NSet<char>(4), NSet<char>(4), 255, NColorOp::AlphaBlend, 0.5);
    EXPECT_EQ(drawer.Calls(), Join({
                                  "StretchBlt 0,0,1,2 from 0,0,3,5 a255 op1",
                                  "StretchBlt 0,47,1,49 from 0,14,3,19 a255 op1",
                                  "StretchBlt 98,0,99,2 from 16,0,19,5 a255 op1",
                                  "StretchBlt 98,47,99,49 from 16,14,19,19 a255 op1",
                              }));
}

TEST(NDrawerComposites, NineSliceCutsCornersToTheBitmapsHalfAndFillsByMode)
{
    // A 7 x 9 bitmap holds corners of at most 3 x 4; unscaled corners are copies.
    NBitmap bitmap = Image(7, 9);
    // The limits are (7 - 1) / 2 = 3 and (9 - 1) / 2 = 4, which leaves one source column and one
    // source row between the corners.
    Recorder drawer;
    double const used =
        drawer.StretchBltWithCorners(Rect(0, 0, 49, 29), bitmap, Rect(0, 0, 6, 8), Point(10, 10), NSet<char>(3),
                                     NSet<char>(1), NSet<char>(2), 255, NColorOp::AlphaBlend, 1.0);
    EXPECT_EQ(used, 1.0);
    // The three modes are given in the order centre, top and bottom, left and right. Using 3, 1
    // and 2 makes each area end in a different slot, so a swapped argument would be seen at once.
    EXPECT_EQ(drawer.Calls(), Join({
                                  "StretchBltV 3,0,46,3 from 3,0,3,3",
                                  "StretchBltV 3,26,46,29 from 3,5,3,8",
                                  "BitBlt 0,0,2,3 at 0,0 a255 op1",
                                  "BitBlt 0,26,2,29 at 0,5 a255 op1",
                                  "BitBlt 47,0,49,3 at 4,0 a255 op1",
                                  "BitBlt 47,26,49,29 at 4,5 a255 op1",
                                  "StretchBltH 0,4,2,25 from 0,4,2,4",
                                  "StretchBltH 47,4,49,25 from 4,4,6,4",
                                  "PatBltFromRect 3,4,46,25 from 3,4,3,4",
                              }));
    // An even width halves down: 8 columns hold corners of 3.
    NBitmap even = Image(8, 8);
    Recorder second;
    // A corner height of 0 turns the left and right parts into columns of full height: three
    // pixels at 0 to 2 and at 47 to 49, drawn with the last mode, while mode 4 drops the centre.
    second.StretchBltWithCorners(Rect(0, 0, 49, 29), even, Rect(0, 0, 7, 7), Point(10, 0), NSet<char>(4), NSet<char>(4),
                                 NSet<char>(0), 255, NColorOp::AlphaBlend, 1.0);
    EXPECT_EQ(second.Calls(), Join({
                                  "StretchBlt 0,0,2,29 from 0,0,2,7 a255 op1",
                                  "StretchBlt 47,0,49,29 from 5,0,7,7 a255 op1",
                              }));
}

TEST(NDrawerComposites, NineSliceWithoutCornersOrPixelsIsOneAreaOrNothing)
{
    NBitmap bitmap = Image(20, 20);
    NBitmap empty;
    struct Case
    {
        NBitmap* bitmap;
        Rect target;
        Point corner;
        char const* expected;
    };
    // Without corners the whole source rectangle, here 2 to 17, fills the target by the centre
    // mode, and negative corners count as 0. The empty target has its right side at 5, left of 10,
    // so no part may be drawn, not even a corner that would lie beside it.
    Case const cases[] = {
        {&bitmap, {0, 0, 39, 9}, {0, 0}, "PatBltFromRect 0,0,39,9 from 2,2,17,17\n"},
        {&bitmap, {0, 0, 39, 9}, {-5, -3}, "PatBltFromRect 0,0,39,9 from 2,2,17,17\n"},
        {&empty, {0, 0, 39, 9}, {4, 4}, ""},
        {&bitmap, {10, 10, 5, 20}, {4, 4}, ""}, // an empty target reaches nothing outside it
    };
    for (Case const& k : cases)
    {
        Recorder drawer;
        double const used =
            drawer.StretchBltWithCorners(k.target, *k.bitmap, Rect(2, 2, 17, 17), k.corner, NSet<char>(3),
                                         NSet<char>(0), NSet<char>(0), 255, NColorOp::AlphaBlend, 1.0);
        // Cases that draw nothing still report a scale of 1.0, so a caller can use the result
        // without asking whether something was drawn.
        EXPECT_EQ(used, 1.0);
        EXPECT_EQ(drawer.Calls(), k.expected) << Text(k.target);
    }
}

TEST(NDrawerComposites, NineSlicePassesALayoutErrorOn)
{
    NBitmap bitmap = Image(20, 20);
    Recorder drawer;
    // Mode 9 is 8 + 1 and lacks bit 2, so filling the centre raises, and the composite must let
    // that error through unchanged.
    tooltest::ExpectError(
        [&] {
            drawer.StretchBltWithCorners(Rect(0, 0, 49, 49), bitmap, Rect(0, 0, 19, 19), Point(4, 4), NSet<char>(9),
                                         NSet<char>(0), NSet<char>(0), 255, NColorOp::AlphaBlend, 1.0);
        },
        "Invalid bitmap layout flags specified for processing.", 0);
}

// ---------------------------------------------------------------------------------------
// Centred, bottom-stretched and aligned images

TEST(NDrawerComposites, StretchBltCenterCentresTheWholeBitmap)
{
    NBitmap bitmap = Image(7, 3);
    Recorder drawer;
    // A width of 11 puts the left side at 50 - 5 = 45 and the right at 45 + 10 = 55. In the second
    // call -3 / 2 truncates to -1, which gives 1 to -3: a rectangle turned inside out that goes to
    // the slot as it is.
    drawer.StretchBltCenter(Point(50, 40), bitmap, Point(11, 6), 90, NColorOp::Copy);
    drawer.StretchBltCenter(Point(0, 0), bitmap, Point(-3, 1), 90, NColorOp::Copy);
    EXPECT_EQ(drawer.Calls(), Join({"StretchBlt 45,37,55,42 from 0,0,6,2 a90 op" + std::to_string(NColorOp::Copy),
                                    "StretchBlt 1,0,-3,0 from 0,0,6,2 a90 op" + std::to_string(NColorOp::Copy)}));
}

TEST(NDrawerComposites, StretchBltBottomStretchKeepsTheAspectAndFillsTheRest)
{
    NBitmap bitmap = Image(20, 10);
    NBitmap empty;
    struct Case
    {
        NBitmap* bitmap;
        Rect target;
        int rows;
        NColor color;
        std::vector<std::string> expected;
    };
    // The bitmap is twice as wide as high, so a target 40 pixels wide takes 20 rows and the rest
    // starts at row 20. The fill's alpha is scaled by the opacity of 200: 127 * 200 / 255 = 99.6
    // becomes 100, and an alpha of 0 drops the call. With two stretched rows, the upper 8 source
    // rows take 16 target rows and the last two cover rows 16 to 99 in place of the fill. In a
    // target ending at 20 the picture runs on to 24 and nothing remains to fill.
    Case const cases[] = {
        {&bitmap,
         {0, 0, 39, 99},
         0,
         NColor(1, 2, 3, 255),
         {"StretchBlt 0,0,39,19 from 0,0,19,9 a200 op1", "FillRectangle 0,20,39,99 1/2/3/200 op1"}},
        {&bitmap,
         {0, 0, 39, 99},
         0,
         NColor(1, 2, 3, 127),
         {"StretchBlt 0,0,39,19 from 0,0,19,9 a200 op1", "FillRectangle 0,20,39,99 1/2/3/100 op1"}},
        {&bitmap, {0, 0, 39, 99}, 0, NColor(1, 2, 3, 0), {"StretchBlt 0,0,39,19 from 0,0,19,9 a200 op1"}},
        {&bitmap,
         {0, 0, 39, 99},
         2,
         NColor(1, 2, 3, 255),
         {"StretchBlt 0,0,39,15 from 0,0,19,7 a200 op1", "StretchBlt 0,16,39,99 from 0,8,19,9 a200 op1"}},
        {&bitmap, {5, 5, 44, 20}, 0, NColor(1, 2, 3, 255), {"StretchBlt 5,5,44,24 from 0,0,19,9 a200 op1"}},
        {&empty,
         {0, 0, 39, 9},
         0,
         NColor(1, 2, 3, 255),
         {"StretchBlt 0,0,39,-1 from 0,0,-1,-1 a200 op1", "FillRectangle 0,0,39,9 1/2/3/200 op1"}},
    };
    for (Case const& k : cases)
    {
        Recorder drawer;
        drawer.StretchBltBottomStretch(k.target, *k.bitmap, k.rows, k.color, 200, NColorOp::AlphaBlend);
        EXPECT_EQ(drawer.Calls(), Join(k.expected)) << Text(k.target) << " rows " << k.rows;
    }
}

TEST(NDrawerComposites, AlignedBltFitsWithoutEnlargingAndAligns)
{
    NBitmap wide = Image(100, 50);
    NBitmap small = Image(10, 10);
    std::string const op = " a200 op1";
    struct Case
    {
        NBitmap* bitmap;
        Rect source;
        // Going by the expected rectangles, 1 aligns left, 2 right, 8 top and 16 bottom; 4 fills
        // the width and 32 the height. No flag centres, and if both sides of an axis are asked
        // for, left and top win.
        unsigned char flags;
        // A width of -1 means no display size is given. Otherwise this is a pixel count, so 1
        // means extent 0 and nothing is drawn.
        Point size;
        Rect expected;
        char const* call; // "" for nothing, else StretchBlt or BitBltImage
    };
    // The wide image is fitted by extents: 49 * 39 / 99 is 19.3, cut to 19, and the 20 left over
    // put it at rows 10 to 29. An odd remainder puts the larger part first: a display size of 21 x
    // 11 has extents 20 and 10, which leaves 10 before and 9 after in x, 15 before and 14 after in
    // y.
    Case const cases[] = {
        // 99 x 49 into 39 x 39: 39 x 19, centred vertically; full height with fill-height.
        {&wide, {0, 0, 99, 49}, 0, {-1, 0}, {0, 10, 39, 29}, "StretchBlt"},
        {&wide, {0, 0, 99, 49}, 32, {-1, 0}, {0, 0, 39, 39}, "StretchBlt"},
        {&wide, {0, 0, 99, 49}, 16, {-1, 0}, {0, 20, 39, 39}, "StretchBlt"},
        // A smaller image keeps its size: unscaled, a copy.
        {&small, {0, 0, 9, 9}, 0, {-1, 0}, {15, 15, 24, 24}, "BitBltImage"},
        {&small, {0, 0, 9, 9}, 1, {-1, 0}, {0, 15, 9, 24}, "BitBltImage"},
        {&small, {0, 0, 9, 9}, 2, {-1, 0}, {30, 15, 39, 24}, "BitBltImage"},
        {&small, {0, 0, 9, 9}, 1 | 2, {-1, 0}, {0, 15, 9, 24}, "BitBltImage"},
        {&small, {0, 0, 9, 9}, 4 | 1, {-1, 0}, {0, 15, 39, 24}, "StretchBlt"},
        {&small, {0, 0, 9, 9}, 8, {-1, 0}, {15, 0, 24, 9}, "BitBltImage"},
        {&small, {0, 0, 9, 9}, 16, {-1, 0}, {15, 30, 24, 39}, "BitBltImage"},
        {&small, {0, 0, 9, 9}, 8 | 16, {-1, 0}, {15, 0, 24, 9}, "BitBltImage"},
        {&small, {0, 0, 9, 9}, 32 | 8, {-1, 0}, {15, 0, 24, 39}, "StretchBlt"},
        // A display size replaces the source's; one of extent 0 draws nothing.
        {&small, {0, 0, 9, 9}, 0, {21, 11}, {10, 15, 30, 25}, "StretchBlt"},
        {&small, {0, 0, 9, 9}, 0, {10, 10}, {15, 15, 24, 24}, "BitBltImage"},
        {&small, {0, 0, 9, 9}, 0, {1, 11}, {0, 0, -1, -1}, ""},
        {&small, {0, 0, 9, 9}, 0, {11, 1}, {0, 0, -1, -1}, ""},
        {&small, {3, 3, 3, 9}, 0, {-1, 0}, {0, 0, -1, -1}, ""},
    };
    for (Case const& k : cases)
    {
        Recorder drawer;
        Rect const used = drawer.AlignedBlt(Rect(0, 0, 39, 39), *k.bitmap, k.source, NSet<unsigned char>(k.flags),
                                            static_cast<unsigned char>(200), NColorOp::AlphaBlend, k.size);
        std::string const what = "flags " + std::to_string(k.flags) + " size " + Text(k.size);
        // The returned rectangle is checked apart from the log, because a caller may place other
        // things by it; if nothing is drawn it is 0,0,-1,-1.
        EXPECT_EQ(Text(used), Text(k.expected)) << what;
        std::string expected;
        if (std::string(k.call) == "StretchBlt")
            expected = "StretchBlt " + Text(k.expected) + " from " + Text(k.source) + op + "\n";
        else if (std::string(k.call) == "BitBltImage")
            expected =
                "BitBltImage " + Text(k.expected) + " at " + Text(Point(k.source.left, k.source.top)) + op + "\n";
        // Equal extents of source and result go to the copying slot, all others to the stretching
        // one. The expected line is built from the same rectangle that the method must return.
        EXPECT_EQ(drawer.Calls(), expected) << what;
    }
    // A target of extent 0 draws nothing.
    Recorder drawer;
    EXPECT_EQ(Text(drawer.AlignedBlt(Rect(5, 5, 5, 40), small, Rect(0, 0, 9, 9), NSet<unsigned char>(0),
                                     static_cast<unsigned char>(200), NColorOp::AlphaBlend, Point(-1, 0))),
              "0,0,-1,-1");
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(NDrawerComposites, AlignedBltOfAMaskCopiesInItsColourOrStretchesItsBitmap)
{
    // The coverage of 128 is uniform, so any pixel of the bitmap made from the mask can be
    // examined later.
    NAlphaMask mask;
    mask.Create(Point(100, 50));
    mask.Fill(128);
    NColor const colour(200, 100, 50, 255);
    Recorder drawer;
    Rect const fitted = drawer.AlignedBlt(Rect(0, 0, 39, 39), mask, Rect(0, 0, 99, 49), NSet<unsigned char>(0), colour,
                                          NColorOp::Screen, Point(-1, 0));
    // The target is larger than the mask, so the mask keeps its size: flag 1 puts it at x 0 and
    // the remaining 50 rows are halved, giving rows 25 to 74.
    Rect const copied = drawer.AlignedBlt(Rect(0, 0, 199, 99), mask, Rect(0, 0, 99, 49), NSet<unsigned char>(1), colour,
                                          NColorOp::Screen, Point(-1, 0));
    EXPECT_EQ(Text(fitted), "0,10,39,29");
    EXPECT_EQ(Text(copied), "0,25,99,74");
    std::string const op = std::to_string(NColorOp::Screen);
    // The two slots receive the colour differently. The copy passes it as an argument, while the
    // stretch gets a bitmap that already contains it and therefore a plain opacity of 255.
    EXPECT_EQ(drawer.Calls(), Join({"StretchBlt 0,10,39,29 from 0,0,99,49 a255 op" + op,
                                    "BitBltImage mask 0,25,99,74 at 0,0 200/100/50/255 op" + op}));
    // The stretched bitmap is the mask in its colour.
    ASSERT_NE(drawer.lastStretched, nullptr);
    // The pointer is read after both calls have returned, so the coloured bitmap has to outlive
    // the call that drew it. With an opaque colour its alpha is the coverage, 128.
    EXPECT_EQ(Text(drawer.lastStretched->Pixel(17, 33)), "200/100/50/128");
}

// ---------------------------------------------------------------------------------------
// Gradients

TEST(NDrawerComposites, GradientLinesBlendFromFirstToSecondInsideTheClip)
{
    // The two colours differ in alpha too, so the blend is checked in all four bytes.
    NColor const a(255, 0, 100, 255);
    NColor const b(0, 255, 200, 55);
    struct Case
    {
        Rect r;
        NOrientation::Enum orientation;
        Rect clip;
        std::vector<std::string> expected;
    };
    Rect const all(-1000, -1000, 1000, 1000);
    // At t = 0 and t = 255 the given colours are used unblended; the formula alone would turn 255
    // into 255 * 255 >> 8 = 254. For t = 127 the blue byte is (128 * 100 + 127 * 200) >> 8 = 149.
    // A single line has extent 0 and takes the first colour, and a rectangle with its bottom above
    // its top draws nothing.
    Case const cases[] = {
        {{0, 5, 9, 5}, NOrientation::Vertical, all, {"FillRectangle 0,5,9,5 255/0/100/255 op1"}},
        {{0, 5, 9, 6},
         NOrientation::Vertical,
         all,
         {"FillRectangle 0,5,9,5 255/0/100/255 op1", "FillRectangle 0,6,9,6 0/255/200/55 op1"}},
        // t = 127: ((255 - t) * first + t * second) >> 8 per byte.
        {{0, 5, 9, 7},
         NOrientation::Vertical,
         all,
         {"FillRectangle 0,5,9,5 255/0/100/255 op1", "FillRectangle 0,6,9,6 127/126/149/154 op1",
          "FillRectangle 0,7,9,7 0/255/200/55 op1"}},
        // Only visible columns, each the full height; t = 3 * 255 / 9 = 85 at column 3.
        {{0, 0, 9, 99},
         NOrientation::Horizontal,
         {3, 50, 5, 60},
         {"FillRectangle 3,0,3,99 169/84/132/187 op1", "FillRectangle 4,0,4,99 141/112/143/165 op1",
          "FillRectangle 5,0,5,99 113/140/154/143 op1"}},
        {{3, 0, 3, 9}, NOrientation::Horizontal, all, {"FillRectangle 3,0,3,9 255/0/100/255 op1"}},
        {{0, 0, 9, 9}, NOrientation::Horizontal, {20, 0, 30, 9}, {}},
        {{0, 5, 9, 4}, NOrientation::Vertical, all, {}},
    };
    for (Case const& k : cases)
    {
        Recorder drawer;
        // Set directly, the clip leaves the log to the gradient's own calls.
        drawer.clip = k.clip;
        drawer.FillRectangleGradientDefault(k.r, a, b, k.orientation, NColorOp::AlphaBlend);
        EXPECT_EQ(drawer.Calls(), Join(k.expected)) << Text(k.r);
    }
}

TEST(NDrawerComposites, GradientTypesSplitAndOrderTheColours)
{
    NColor const a(1, 1, 1, 255);
    NColor const b(2, 2, 2, 255);
    std::string const A = " 1/1/1/255", B = " 2/2/2/255";
    struct Case
    {
        int type;
        std::vector<std::string> expected;
    };
    // Bit 0 of the type swaps the colours, bit 1 splits the area and mirrors the second half, and
    // bit 2 changes from vertical (o2) to horizontal (o1). The split is at the truncated middle,
    // (0 + 5) / 2 = 2, so the halves are rows 0 to 2 and 3 to 5. Numbers outside 0 to 7 draw
    // nothing.
    Case const cases[] = {
        {0, {"0,0,9,5" + A + B + " o2"}},
        {1, {"0,0,9,5" + B + A + " o2"}},
        {2, {"0,0,9,2" + A + B + " o2", "0,3,9,5" + B + A + " o2"}},
        {3, {"0,0,9,2" + B + A + " o2", "0,3,9,5" + A + B + " o2"}},
        {4, {"0,0,9,5" + A + B + " o1"}},
        {5, {"0,0,9,5" + B + A + " o1"}},
        {6, {"0,0,4,5" + A + B + " o1", "5,0,9,5" + B + A + " o1"}},
        {7, {"0,0,4,5" + B + A + " o1", "5,0,9,5" + A + B + " o1"}},
        {8, {}},
        {-1, {}},
    };
    for (Case const& k : cases)
    {
        Recorder drawer;
        drawer.FillRectangleGradientFull(Rect(0, 0, 9, 5), a, b, NGradientType::Enum(k.type), NColorOp::Copy);
        std::vector<std::string> expected;
        for (std::string const& e : k.expected)
            expected.push_back("FillRectangleGradient " + e + " op" + std::to_string(NColorOp::Copy));
        EXPECT_EQ(drawer.Calls(), Join(expected)) << "type " << k.type;
    }
    struct Double
    {
        int orientation;
        std::vector<std::string> expected;
    };
    // Only orientation 2 splits by rows. The others split by columns and hand their number on
    // unchanged, as orientation 0 shows.
    Double const doubles[] = {
        {2, {"0,0,9,2" + A + B + " o2", "0,3,9,5" + B + A + " o2"}},
        {1, {"0,0,4,5" + A + B + " o1", "5,0,9,5" + B + A + " o1"}},
        {0, {"0,0,4,5" + A + B + " o0", "5,0,9,5" + B + A + " o0"}},
    };
    for (Double const& k : doubles)
    {
        Recorder drawer;
        drawer.FillRectangleGradientDouble(Rect(0, 0, 9, 5), a, b, NOrientation::Enum(k.orientation), NColorOp::Copy);
        std::vector<std::string> expected;
        for (std::string const& e : k.expected)
            expected.push_back("FillRectangleGradient " + e + " op" + std::to_string(NColorOp::Copy));
        EXPECT_EQ(drawer.Calls(), Join(expected)) << "orientation " << k.orientation;
    }
}

// ---------------------------------------------------------------------------------------
// Bordered rectangles

namespace
{
NRectangleDrawParams Params(NCornerType::Enum type, int width, int corner, bool border = true, bool fill = true)
{
    NRectangleDrawParams p;
    // The rectangle covers 20 x 20 pixels with different offsets in x and y, so mixed-up axes show
    // in the expected numbers.
    p.rect = Rect(10, 20, 29, 39);
    p.borderOp = NColorOp::Copy;
    p.fillOp = NColorOp::AlphaBlend;
    p.lineWidth = width;
    p.cornerSize = corner;
    // An alpha of 0 is how a border or fill is switched off; the drawing parameters used here have
    // no separate flag for it.
    p.borderColor = NColor(200, 0, 0, border ? 255 : 0);
    p.fillColor = NColor(0, 0, 200, fill ? 255 : 0);
    // Equal fill colours mean a plain fill. A test that wants a gradient changes this one
    // afterwards.
    p.fillColor2 = p.fillColor;
    p.cornerType = type;
    return p;
}
} // namespace

TEST(NDrawerComposites, PaintRectangleDrawsEachCornerTypesParts)
{
    // The first 12 characters are the space and the colour. The triangle's PolyLine case splits
    // the text there to insert the line width, so another border colour would need another split.
    std::string const B = " 200/0/0/255 op" + std::to_string(NColorOp::Copy);
    std::string const F = " 0/0/200/255 op1";
    struct Case
    {
        char const* name;
        NRectangleDrawParams params;
        std::vector<std::string> expected;
    };
    NRectangleDrawParams gradient = Params(NCornerType::kNormal, 2, 0, false);
    gradient.fillColor2 = NColor(0, 200, 0, 255);
    gradient.gradientType = NGradientType::kHorizontal;
    // The second fill colour has an alpha of 1 and still nothing is drawn: the first colour's
    // alpha decides whether there is a fill.
    NRectangleDrawParams neither = Params(NCornerType::kRound, 2, 3, false, false);
    neither.fillColor2 = NColor(1, 1, 1, 1);
    // Frames are made of parts that do not overlap, so a translucent border is not blended twice:
    // at width 2 the sides take the full height and the top and bottom only columns 12 to 27. The
    // round exterior at width 3 draws each quarter through a 3 x 3 clip, with the circle's centre
    // at 13,23 for the first, then restores the clip and adds the bars. In the triangle exterior,
    // top row i runs from 12 - i to 26 + i.
    Case const cases[] = {
        {"transparent border fills all", Params(NCornerType::kNormal, 2, 0, false), {"FillRectangle 10,20,29,39" + F}},
        {"nothing to draw", neither, {}},
        {"gradient fill", gradient, {"FillRectangleGradient 10,20,29,39 0/0/200/255 0/200/0/255 o1 op1"}},
        {"normal width 1",
         Params(NCornerType::kNormal, 1, 0),
         {"FillRectangle 11,21,28,38" + F, "Rectangle 10,20,29,39" + B}},
        {"normal width 0 is the outline",
         Params(NCornerType::kNormal, 0, 0, true, false),
         {"Rectangle 10,20,29,39" + B}},
        {"normal width 2",
         Params(NCornerType::kNormal, 2, 0),
         {"FillRectangle 12,22,27,37" + F, "FillRectangle 10,20,11,39" + B, "FillRectangle 28,20,29,39" + B,
          "FillRectangle 12,20,27,21" + B, "FillRectangle 12,38,27,39" + B}},
        {"normal width 3",
         Params(NCornerType::kNormal, 3, 0, true, false),
         {"FillRectangle 10,20,12,39" + B, "FillRectangle 27,20,29,39" + B, "FillRectangle 13,20,26,22" + B,
          "FillRectangle 13,37,26,39" + B}},
        {"round",
         Params(NCornerType::kRound, 2, 3),
         {"FillRoundRectangle 10,20,29,39 r3" + F, "RoundRectangle 10,20,29,39 r3" + B}},
        {"round without a radius is the frame",
         Params(NCornerType::kRound, 1, 0),
         {"FillRectangle 11,21,28,38" + F, "Rectangle 10,20,29,39" + B}},
        {"round left line",
         Params(NCornerType::kRoundLeftLine, 2, 0),
         {"FillRectangle 12,22,27,37" + F, "FillRectangle 10,22,11,37" + B}},
        {"round right line",
         Params(NCornerType::kRoundRightLine, 1, 0, true, false),
         {"FillRectangle 29,21,29,38" + B}},
        {"round left and right lines",
         Params(NCornerType::kRoundLeftRightLine, 2, 0, true, false),
         {"FillRectangle 10,22,11,37" + B, "FillRectangle 28,22,29,37" + B}},
        {"round top line", Params(NCornerType::kRoundTopLine, 2, 0, true, false), {"FillRectangle 12,20,27,21" + B}},
        {"round bottom line",
         Params(NCornerType::kRoundBottomLine, 2, 0, true, false),
         {"FillRectangle 12,38,27,39" + B}},
        {"round top and bottom lines",
         Params(NCornerType::kRoundTopBottomLine, 2, 0, true, false),
         {"FillRectangle 12,20,27,21" + B, "FillRectangle 12,38,27,39" + B}},
        {"round exterior",
         Params(NCornerType::kRoundExterior, 3, 0, true, false),
         {"SetClipRect 10,20,12,22", "FillCircle 13,23 r3" + B + " clip 10,20,12,22", "SetClipRect 10,37,12,39",
          "FillCircle 13,36 r3" + B + " clip 10,37,12,39", "SetClipRect 27,37,29,39",
          "FillCircle 26,36 r3" + B + " clip 27,37,29,39", "SetClipRect 27,20,29,22",
          "FillCircle 26,23 r3" + B + " clip 27,20,29,22", "SetClipRect -1000,-1000,1000,1000",
          "FillRectangle 10,23,12,36" + B, "FillRectangle 27,23,29,36" + B, "FillRectangle 13,20,26,22" + B,
          "FillRectangle 13,37,26,39" + B}},
        {"round exterior width 1 is the outline",
         Params(NCornerType::kRoundExterior, 1, 5, true, false),
         {"Rectangle 10,20,29,39" + B}},
        {"triangle of width 1",
         Params(NCornerType::kTriangle, 1, 4),
         {"FillPolygon 10,24 10,35 14,39 25,39 29,35 29,24 25,20 14,20" + F + " offset 0,0",
          "PolyLine 10,24 10,35 14,39 25,39 29,35 29,24 25,20 14,20 10,24" + B.substr(0, 12) + " w1" + B.substr(12) +
              " offset 0,0"}},
        {"triangle of width 2",
         Params(NCornerType::kTriangle, 2, 4),
         {"FillPolygon 12,24 12,35 14,37 25,37 28,35 28,24 25,21 14,21" + F + " offset 0,0",
          "FillPolygon 10,24 12,24 15,22 15,20" + B + " offset 0,0",
          "FillPolygon 10,34 12,34 15,37 15,39" + B + " offset 0,0",
          "FillPolygon 29,34 27,34 25,37 25,39" + B + " offset 0,0",
          "FillPolygon 29,24 27,24 25,22 25,20" + B + " offset 0,0", "FillRectangle 10,25,11,34" + B,
          "FillRectangle 28,25,29,34" + B, "FillRectangle 15,20,24,21" + B, "FillRectangle 15,38,24,39" + B}},
        // A cut no longer than the line width leaves no room for the corners: the plain frame.
        {"triangle cut within the width",
         Params(NCornerType::kTriangle, 2, 2),
         {"FillRectangle 12,22,27,37" + F, "FillRectangle 10,20,11,39" + B, "FillRectangle 28,20,29,39" + B,
          "FillRectangle 12,20,27,21" + B, "FillRectangle 12,38,27,39" + B}},
        {"triangle cut of the width 1",
         Params(NCornerType::kTriangle, 1, 1, true, false),
         {"Rectangle 10,20,29,39" + B}},
        {"triangle exterior",
         Params(NCornerType::kTriangleExterior, 3, 0, true, false),
         {"FillRectangle 12,20,26,20" + B, "FillRectangle 12,39,26,39" + B, "FillRectangle 11,21,27,21" + B,
          "FillRectangle 11,38,27,38" + B, "FillRectangle 10,22,28,22" + B, "FillRectangle 10,37,28,37" + B,
          "FillRectangle 10,23,12,36" + B, "FillRectangle 27,23,29,36" + B}},
        {"triangle exterior width 1 is the outline",
         Params(NCornerType::kTriangleExterior, 1, 3, true, false),
         {"Rectangle 10,20,29,39" + B}},
    };
    for (Case const& k : cases)
    {
        Recorder drawer;
        drawer.PaintRectangle(k.params);
        // The order is compared too: the fill comes first, and the border is drawn after it.
        EXPECT_EQ(drawer.Calls(), Join(k.expected)) << k.name;
    }
}

TEST(NDrawerComposites, RoundExteriorDrawsOnlyTheCornersInsideTheClip)
{
    Recorder drawer;
    drawer.clip = Rect(0, 0, 20, 100); // the left corners only, cut at x 20
    // The right corners would need columns 27 to 29, outside the clip, so neither their clip nor
    // their circle appears. The straight bars are not tested against the clip and are all passed
    // on; the last SetClipRect puts back the caller's clip, not the default.
    drawer.PaintRectangle(Params(NCornerType::kRoundExterior, 3, 0, true, false));
    std::string const B = " 200/0/0/255 op" + std::to_string(NColorOp::Copy);
    EXPECT_EQ(drawer.Calls(),
              Join({"SetClipRect 10,20,12,22", "FillCircle 13,23 r3" + B + " clip 10,20,12,22",
                    "SetClipRect 10,37,12,39", "FillCircle 13,36 r3" + B + " clip 10,37,12,39",
                    "SetClipRect 0,0,20,100", "FillRectangle 10,23,12,36" + B, "FillRectangle 27,23,29,36" + B,
                    "FillRectangle 13,20,26,22" + B, "FillRectangle 13,37,26,39" + B}));
}

TEST(NDrawerComposites, BordersLRAndUDDrawTheNamedSides)
{
    std::string const B = " 200/0/0/255 op" + std::to_string(NColorOp::Copy);
    // An offset of 3 shortens both ends of a side: a vertical border runs from 20 + 3 = 23 to 39 -
    // 3 = 36, and a horizontal one from 13 to 26. The width of 2 is measured inwards from the
    // edge.
    NRectangleDrawParams const p = Params(NCornerType::kNormal, 2, 0);
    struct Case
    {
        bool ud;
        int offset;
        // These choose the sides: left and right for one method, top and bottom for the other.
        char first, second;
        std::vector<std::string> expected;
    };
    Case const cases[] = {
        {false, 3, 1, 0, {"FillRectangle 10,23,11,36" + B}},
        {false, 3, 0, 1, {"FillRectangle 28,23,29,36" + B}},
        {false, 0, 1, 1, {"FillRectangle 10,20,11,39" + B, "FillRectangle 28,20,29,39" + B}},
        {true, 3, 1, 0, {"FillRectangle 13,20,26,21" + B}},
        {true, 3, 0, 1, {"FillRectangle 13,38,26,39" + B}},
        {true, 0, 0, 0, {}},
    };
    for (Case const& k : cases)
    {
        Recorder drawer;
        if (k.ud)
            drawer.PaintRectangleBordersUD(p, k.offset, k.first, k.second);
        else
            drawer.PaintRectangleBordersLR(p, k.offset, k.first, k.second);
        EXPECT_EQ(drawer.Calls(), Join(k.expected)) << k.ud << " " << k.offset;
    }
}

TEST(NDrawerComposites, SkinSizedNumbersNeitherOverflowNorReachOutside)
{
    NBitmap bitmap = Image(20, 20);
    Recorder drawer;
    // The largest int makes halving, adding and subtracting leave the int range in a single call.
    int const big = 2147483647;
    // Saturated corners at the int edge, not wrapped ones.
    drawer.StretchBltCenter(Point(big, -big), bitmap, Point(big, big), 255, NColorOp::AlphaBlend);
    // The left side is 2147483647 - 1073741823 = 1073741824, and the right would be 3221225470, so
    // it stops at the largest int. The top saturates at the other end, but the bottom is still
    // worked out from the exact top: -3221225470 + 2147483646 = -1073741824. Saturating before
    // adding the height would give another bottom.
    EXPECT_EQ(drawer.calls.back(), "StretchBlt 1073741824,-2147483648,2147483647,-1073741824 from 0,0,19,19 a255 op1");
    // A negative line width is none: the fill stays inside the rectangle.
    Recorder second;
    second.PaintRectangle(Params(NCornerType::kNormal, -5, 0));
    EXPECT_EQ(second.Calls(), Join({"FillRectangle 10,20,29,39 0/0/200/255 op1",
                                    "Rectangle 10,20,29,39 200/0/0/255 op" + std::to_string(NColorOp::Copy)}));
    // A triangle exterior cut as wide as a skin may say draws the rectangle's rows only.
    Recorder wide;
    wide.PaintRectangle(Params(NCornerType::kTriangleExterior, 1 << 30, 0, true, false));
    // The rows are limited by the rectangle's height of 20, not by the width of 2 to the power of
    // 30, which would make the loop run for a very long time. Each step draws a top row and its
    // mirror, 40 calls, and the two side bars end the list.
    ASSERT_EQ(wide.calls.size(), 2u * 20 + 2);
    for (size_t i = 0; i < 40; ++i)
    {
        int const y = i % 2 == 0 ? 20 + int(i / 2) : 39 - int(i / 2); // top row i / 2, then its bottom mirror
        // The inset and the outset of a row are held to the rectangle, so each row spans columns
        // 10 to 29 in full.
        EXPECT_EQ(wide.calls[i], "FillRectangle 10," + std::to_string(y) + ",29," + std::to_string(y) +
                                     " 200/0/0/255 op" + std::to_string(NColorOp::Copy));
    }
    // A scale below zero draws no corners rather than areas outside the target.
    Recorder third;
    third.StretchBltWithCorners(Rect(0, 0, 49, 49), bitmap, Rect(0, 0, 19, 19), Point(4, 4), NSet<char>(0),
                                NSet<char>(0), NSet<char>(0), 255, NColorOp::AlphaBlend, -3.0);
    // The corners vanish on the target but are still cut from the source, so the centre, source 4
    // to 15, covers the whole target.
    EXPECT_EQ(third.Calls(), "StretchBlt 0,0,49,49 from 4,4,15,15 a255 op1\n");
}

// ---------------------------------------------------------------------------------------
// Clip guards

TEST(NDrawerComposites, ReTargetingAClipGuardOutsideItsSavedClipMarksItEmpty)
{
    struct Case
    {
        Rect first;
        char firstIntersect;
        Rect second;
        char secondIntersect;
        Rect clipAfterSet;
        bool empty;
        // True if the guard has set a clip and therefore must put the saved one back when it ends.
        bool restores;
    };
    // The saved clip starts away from 0,0, so an intersection with it moves the left and top sides
    // as well.
    Rect const saved(10, 20, 109, 69);
    Case const cases[] = {
        // Narrowed, then asked for an area outside the saved clip: empty, the narrowed clip stays.
        {{0, 0, 50, 50}, 1, {200, 0, 300, 10}, 1, {10, 20, 50, 50}, true, true},
        // Nothing visible from the start: empty, no clip set, nothing to restore.
        {{0, 0, 5, 5}, 1, {0, 0, 5, 6}, 1, saved, true, false},
        // Without intersect the rectangle is the clip, wherever it lies.
        {{0, 0, 5, 5}, 1, {200, 0, 300, 10}, 0, {200, 0, 300, 10}, false, true},
        // An empty rectangle without intersect only marks the guard.
        {{20, 30, 40, 50}, 1, {5, 5, 4, 4}, 0, {20, 30, 40, 50}, true, true},
        {{20, 30, 40, 50}, 0, {0, 0, 15, 25}, 1, {10, 20, 15, 25}, false, true},
    };
    for (Case const& k : cases)
    {
        Recorder drawer;
        drawer.clip = saved;
        {
            NClipRect guard(drawer, k.first, k.firstIntersect);
            // The second rectangle is intersected with the clip saved at the start, not with the
            // one the guard set first. In the last case 0,0,15,25 misses the first rectangle,
            // 20,30,40,50, entirely and still gives 10,20,15,25.
            guard.Set(k.second, k.secondIntersect);
            EXPECT_EQ(Text(drawer.clip), Text(k.clipAfterSet)) << Text(k.second);
            EXPECT_EQ(guard.IsEmpty(), k.empty) << Text(k.second);
            EXPECT_EQ(guard.changed != 0, k.restores) << Text(k.second);
        }
        // The guard has left its block by now, so the clip must be the original one in every case.
        EXPECT_EQ(Text(drawer.clip), Text(saved));
        // A guard that never set a clip must not write one on leaving either; in that case the log
        // is empty.
        EXPECT_EQ(!drawer.calls.empty() && drawer.calls.back() == "SetClipRect " + Text(saved), k.restores);
    }
}

TEST(NDrawerComposites, CompositesAllocateNothing)
{
    NBitmap target(Point(64, 64));
    target.Fill(NColor(0, 0, 0, 0));
    NBitmap source = Image(20, 20);
    NDrawerToNBitmap soft(&target);
    // Drawing through a second drawer on top of the software one brings the forwarding between
    // them into the count too.
    NDrawer view(&soft, Point(3, 2));
    // The bitmaps and drawers are created before the counting starts, because their own memory is
    // not what is being measured. Nothing that allocates, such as a string or a vector, may be
    // added between here and the check.
    zntest::AllocationScope scope;
    for (int type = 0; type < NCornerType::KeywordCount; ++type)
        for (int width : {1, 2, 3})
        {
            NRectangleDrawParams p = Params(NCornerType::Enum(type), width, 5);
            p.rect = Rect(2, 3, 40, 30);
            p.fillColor2 = NColor(0, 200, 0, 255);
            view.PaintRectangle(p);
        }
    // The three modes and a scale of 0.7 take the call through stretched corners and through
    // different fills for the edges and the centre.
    view.StretchBltWithCorners(Rect(0, 0, 50, 40), source, Rect(0, 0, 19, 19), Point(4, 4), NSet<char>(3),
                               NSet<char>(1), NSet<char>(2), 255, NColorOp::AlphaBlend, 0.7);
    view.AlignedBlt(Rect(0, 0, 50, 40), source, Rect(0, 0, 19, 19), NSet<unsigned char>(0),
                    static_cast<unsigned char>(255), NColorOp::AlphaBlend, Point(-1, 0));
    view.StretchBltBottomStretch(Rect(0, 0, 50, 60), source, 2, NColor(), 255, NColorOp::AlphaBlend);
    view.FillRectangleGradientFull(Rect(0, 0, 50, 60), NColor(1, 2, 3, 255), NColor(4, 5, 6, 255),
                                   NGradientType::kHorizontalDouble, NColorOp::AlphaBlend);
    EXPECT_EQ(scope.Count(), 0);
}

// ---------------------------------------------------------------------------------------
// Pictures through the software drawer, compared with committed reference pictures
// (ZN_REGENERATE_GOLDEN=1 writes them into the source tree instead).

namespace
{
// Pixels travel as raw RGBA through stdin and stdout. Reading exits with 3 if the mode or size
// differs, so a picture is never converted silently into one that might match.
char const* const kPngTool = R"(
import sys
from PIL import Image
mode, w, h, path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
if mode == 'write':
    Image.frombytes('RGBA', (w, h), sys.stdin.buffer.read()).save(path, optimize=True)
else:
    im = Image.open(path)
    if im.mode != 'RGBA' or im.size != (w, h):
        sys.exit(3)
    sys.stdout.buffer.write(im.tobytes())
)";

std::string GoldenPath(std::string const& name)
{
    return zntest::SourceDir() + "/tests/graphics/golden/" + name + ".png";
}

tooltest::Bytes Rgba(NBitmap const& b)
{
    tooltest::Bytes raw;
    // The bytes are taken from the colour's fields one by one, so the result is in RGBA order
    // whatever the bitmap's memory order is.
    raw.reserve(size_t(b.GetWidth()) * size_t(b.GetHeight()) * 4);
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
        {
            NColor const c = b.Pixel(x, y);
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    return raw;
}

void WritePng(NBitmap const& b, std::string const& path)
{
    tooltest::ToolResult const r = tooltest::RunPython(
        kPngTool, {"write", std::to_string(b.GetWidth()), std::to_string(b.GetHeight()), path}, Rgba(b));
    // A fatal assertion leaves only this function, so a caller goes on after a failed write
    // although the test is marked as failed.
    ASSERT_EQ(r.status, 0) << "PIL could not write " << path;
}

void ExpectGolden(NBitmap const& b, std::string const& name)
{
    char const* regenerate = std::getenv("ZN_REGENERATE_GOLDEN");
    // Only the exact value "1" overwrites the stored picture. The comparison is skipped then, so
    // such a run says nothing about whether the drawing is right.
    if (regenerate != nullptr && std::string(regenerate) == "1")
    {
        WritePng(b, GoldenPath(name));
        return;
    }
    tooltest::ToolResult const r = tooltest::RunPython(
        kPngTool, {"read", std::to_string(b.GetWidth()), std::to_string(b.GetHeight()), GoldenPath(name)});
    ASSERT_EQ(r.status, 0) << "no readable RGBA picture of this size at " << GoldenPath(name);
    tooltest::Bytes const ours = Rgba(b);
    // The loop below compares by our length, so equal sizes are needed before it reads the other
    // buffer.
    ASSERT_EQ(r.output.size(), ours.size()) << name;
    int differing = 0;
    std::string first;
    for (size_t i = 0; i < ours.size(); i += 4)
        if (std::memcmp(ours.data() + i, r.output.data() + i, 4) != 0)
        {
            // The byte index divided by 4 is the pixel number, which the width splits into column
            // and row: at width 200, byte 1620 is pixel 405, at (5, 2).
            if (differing++ == 0)
                first = "first at (" + std::to_string(i / 4 % size_t(b.GetWidth())) + ", " +
                        std::to_string(i / 4 / size_t(b.GetWidth())) + ")";
        }
    if (differing != 0)
    {
        // The drawn picture is kept in a temporary folder and named in the message, so it can be
        // looked at beside the stored one.
        std::string const actual = tooltest::MakeTempFolder("zn_golden") + "/" + name + ".png";
        WritePng(b, actual);
        ADD_FAILURE() << name << ": " << differing << " pixels differ, " << first << "; drawn picture: " << actual;
    }
}

NColor const kPaper(250, 250, 245, 255);
NColor const kInk(30, 40, 160, 255);
NColor const kFill(240, 180, 60, 255);
NColor const kFill2(60, 190, 90, 255);
} // namespace

// Eleven columns, one per corner type; rows vary the line width, the corner size and the fill.
TEST(NDrawerCompositesPictures, CornerTypesDrawAsTheirReferencePicture)
{
    // Each rectangle covers offsets 2 to 27 by 2 to 23 of its cell, leaving two pixels of paper on
    // every side. Anything drawn outside the rectangle therefore shows.
    int const cellW = 30, cellH = 26;
    struct Row
    {
        int width, corner;
        bool border, fill, gradient;
    };
    // The rows include a corner smaller than its line width (3 against 4) and a gradient without a
    // border. Adding a row enlarges the picture, after which the stored one no longer matches in
    // size.
    Row const rows[] = {
        {1, 5, true, false, false}, {1, 5, true, true, false}, {2, 5, true, true, false}, {3, 6, true, true, false},
        {2, 4, true, true, true},   {4, 3, true, true, false}, {0, 6, false, true, true},
    };
    int const rowCount = int(sizeof rows / sizeof rows[0]);
    NBitmap picture(Point(cellW * NCornerType::KeywordCount, cellH * rowCount));
    picture.Fill(kPaper);
    NDrawerToNBitmap drawer(&picture);
    for (int row = 0; row < rowCount; ++row)
        for (int type = 0; type < NCornerType::KeywordCount; ++type)
        {
            NRectangleDrawParams p;
            p.rect = Rect(type * cellW + 2, row * cellH + 2, type * cellW + cellW - 3, row * cellH + cellH - 3);
            p.lineWidth = rows[row].width;
            p.cornerSize = rows[row].corner;
            p.borderColor = rows[row].border ? kInk : NColor(0, 0, 0, 0);
            p.fillColor = rows[row].fill ? kFill : NColor(0, 0, 0, 0);
            // The gradient type set below takes effect only if the two fill colours differ, so the
            // other rows stay plain.
            p.fillColor2 = rows[row].gradient ? kFill2 : p.fillColor;
            p.gradientType = NGradientType::kVerticalDouble;
            p.cornerType = NCornerType::Enum(type);
            drawer.PaintRectangle(p);
        }
    ExpectGolden(picture, "corner_types");
}

// The eight gradient types on the first row; below, the slot on a rectangle given back to
// front, both double orientations, and gradients cut by a clip.
TEST(NDrawerCompositesPictures, GradientTypesDrawAsTheirReferencePicture)
{
    int const cellW = 36, cellH = 28;
    NBitmap picture(Point(cellW * 8, cellH * 2));
    picture.Fill(kPaper);
    NDrawerToNBitmap drawer(&picture);
    NColor const a(200, 30, 40, 255), b(40, 60, 220, 255);
    // As in the corner picture, two pixels of paper remain around each rectangle.
    auto cell = [&](int column, int row) {
        return Rect(column * cellW + 2, row * cellH + 2, column * cellW + cellW - 3, row * cellH + cellH - 3);
    };
    for (int type = 0; type < 8; ++type)
        drawer.FillRectangleGradientFull(cell(type, 0), a, b, NGradientType::Enum(type), NColorOp::AlphaBlend);
    Rect const r0 = cell(0, 1), r1 = cell(1, 1);
    // Left and right, and top and bottom, are exchanged on purpose. This goes straight to the
    // software drawer's own gradient slot, not to a composite.
    drawer.FillRectangleGradient(Rect(r0.right, r0.bottom, r0.left, r0.top), a, b, NOrientation::Horizontal,
                                 NColorOp::AlphaBlend);
    drawer.FillRectangleGradient(Rect(r1.right, r1.bottom, r1.left, r1.top), a, b, NOrientation::Vertical,
                                 NColorOp::AlphaBlend);
    drawer.FillRectangleGradientDouble(cell(2, 1), a, b, NOrientation::Horizontal, NColorOp::AlphaBlend);
    drawer.FillRectangleGradientDouble(cell(3, 1), a, b, NOrientation::Vertical, NColorOp::AlphaBlend);
    for (int column = 4; column < 8; ++column)
    {
        Rect const r = cell(column, 1);
        if (column >= 6) // Screen shows on a dark ground
            drawer.FillRectangle(r, NColor(40, 40, 40, 255), NColorOp::Copy);
        // The guard lives for one turn of the loop, so the ground of the next cell is painted
        // under the full clip again. The gradient keeps the whole cell as its range, and the clip
        // only hides its outer part.
        NClipRect clip(drawer, Rect(r.left + 6, r.top + 4, r.right - 6, r.bottom - 4), 1);
        drawer.FillRectangleGradientDefault(r, a, NColor(b.r, b.g, b.b, 64),
                                            column % 2 == 0 ? NOrientation::Horizontal : NOrientation::Vertical,
                                            column < 6 ? NColorOp::AlphaBlend : NColorOp::Screen);
    }
    ExpectGolden(picture, "gradient_types");
}

// ---------------------------------------------------------------------------------------
// Pictures equal to an independent numpy rendering of the same rules

namespace
{
// Unscaled nine-slice with repeated edges and centre (a mode of 4 leaves its area), and
// gradients, computed from the rules alone. Reads "W H" and the source's RGBA on stdin
// after a line of cases; writes the expected target pictures' RGBA.
char const* const kCompositesReference = R"(
import sys, json
import numpy as np
data = sys.stdin.buffer.read()
header, rest = data.split(b'\n', 1)
job = json.loads(header)
out = []

def nine_slice(job, src):
    H, W = src.shape[:2]
    img = np.zeros((job['h'], job['w'], 4), np.uint8)
    x1, y1, x2, y2 = job['target']
    sx1, sy1, sx2, sy2 = job['source']
    cx = max(0, min(job['corner'][0], (W - 1) // 2))
    cy = max(0, min(job['corner'][1], (H - 1) // 2))
    modes = job['modes']  # centre, top/bottom, left/right

    def tile(t, s, mode):
        tx1, ty1, tx2, ty2 = t
        qx1, qy1, qx2, qy2 = s
        if mode == 4 or tx2 < tx1 or ty2 < ty1 or qx2 < qx1 or qy2 < qy1:
            return
        sw, sh = qx2 - qx1 + 1, qy2 - qy1 + 1
        for ty in range(max(ty1, 0), min(ty2, job['h'] - 1) + 1):
            for tx in range(max(tx1, 0), min(tx2, job['w'] - 1) + 1):
                img[ty, tx] = src[qy1 + (ty - ty1) % sh, qx1 + (tx - tx1) % sw]

    if cx == 0 and cy == 0:
        tile((x1, y1, x2, y2), (sx1, sy1, sx2, sy2), modes[0])
        return img
    if cy >= 1:
        tile((x1 + cx, y1, x2 - cx, y1 + cy - 1), (sx1 + cx, sy1, sx2 - cx, sy1 + cy - 1), modes[1])
        tile((x1 + cx, y2 + 1 - cy, x2 - cx, y2), (sx1 + cx, sy2 + 1 - cy, sx2 - cx, sy2), modes[1])
        if cx >= 1:
            for (tx, ty, qx, qy) in ((x1, y1, sx1, sy1), (x1, y2 + 1 - cy, sx1, sy2 + 1 - cy),
                                     (x2 + 1 - cx, y1, sx2 + 1 - cx, sy1),
                                     (x2 + 1 - cx, y2 + 1 - cy, sx2 + 1 - cx, sy2 + 1 - cy)):
                tile((tx, ty, tx + cx - 1, ty + cy - 1), (qx, qy, qx + cx - 1, qy + cy - 1), 3)
    if cx >= 1:
        tile((x1, y1 + cy, x1 + cx - 1, y2 - cy), (sx1, sy1 + cy, sx1 + cx - 1, sy2 - cy), modes[2])
        tile((x2 + 1 - cx, y1 + cy, x2, y2 - cy), (sx2 + 1 - cx, sy1 + cy, sx2, sy2 - cy), modes[2])
    tile((x1 + cx, y1 + cy, x2 - cx, y2 - cy), (sx1 + cx, sy1 + cy, sx2 - cx, sy2 - cy), modes[0])
    return img

def gradient_lines(img, r, a, b, orientation):
    x1, y1, x2, y2 = r
    if x2 < x1 or y2 < y1:
        return
    start, end = (x1, x2) if orientation == 1 else (y1, y2)
    e = max(end - start, 1)
    a = np.array(a, np.int64)
    b = np.array(b, np.int64)
    for line in range(start, end + 1):
        t = (line - start) * 255 // e
        c = a if t == 0 else b if t == 255 else ((255 - t) * a + t * b) >> 8
        if orientation == 1:
            img[y1:y2 + 1, line] = c
        else:
            img[line, x1:x2 + 1] = c

def gradient(job):
    img = np.zeros((job['h'], job['w'], 4), np.uint8)
    a, b = job['first'], job['second']
    for r, kind in job['cells']:
        x1, y1, x2, y2 = r
        vertical = kind < 4
        inverted = kind % 2 == 1
        p, q = (b, a) if inverted else (a, b)
        o = 2 if vertical else 1
        if kind % 4 < 2:
            gradient_lines(img, r, p, q, o)
        elif vertical:
            mid = (y1 + y2) // 2
            gradient_lines(img, (x1, y1, x2, mid), p, q, o)
            gradient_lines(img, (x1, mid + 1, x2, y2), q, p, o)
        else:
            mid = (x1 + x2) // 2
            gradient_lines(img, (x1, y1, mid, y2), p, q, o)
            gradient_lines(img, (mid + 1, y1, x2, y2), q, p, o)
    return img

if job['kind'] == 'nine':
    W, H = job['sw'], job['sh']
    src = np.frombuffer(rest, np.uint8).reshape(H, W, 4)
    for case in job['cases']:
        case.update(w=job['w'], h=job['h'])
        out.append(nine_slice(case, src).tobytes())
else:
    out.append(gradient(job).tobytes())
sys.stdout.buffer.write(b''.join(out))
)";

std::string Json(Rect r)
{
    return "[" + Text(r) + "]";
}

tooltest::Bytes Request(std::string const& header, tooltest::Bytes const& body = {})
{
    tooltest::Bytes in(header.begin(), header.end());
    // The reference splits at the first newline only. The header must therefore contain none,
    // while the pixel bytes after it may have any value.
    in.push_back('\n');
    in.insert(in.end(), body.begin(), body.end());
    return in;
}
} // namespace

TEST(NDrawerCompositesPictures, UnscaledNineSliceEqualsTheReference)
{
    // Every source pixel distinct, so a wrong area or phase shows.
    NBitmap source(Point(11, 9));
    // Red alone tells the column and green alone the row: pixel (4, 2) is 83, 55, 50. The largest
    // bytes are 203 and 205, so nothing wraps.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x)
            source.Pixel(x, y) = NColor(uint8_t(20 * x + 3), uint8_t(25 * y + 5), uint8_t(7 * x + 11 * y), 255);
    struct Case
    {
        Rect target, sourceRect;
        Point corner;
        int centre, topBottom, leftRight;
    };
    // Repetition counts from the target's own corner, even off the picture: with the top at -3,
    // picture row 0 shows source row 3. Mode 8 goes with a target of 11 x 9, the source's size,
    // where the reference's repetition and a single copy give the same pixels.
    Case const cases[] = {
        {{2, 3, 40, 30}, {0, 0, 10, 8}, {3, 2}, 3, 3, 3},
        {{2, 3, 40, 30}, {0, 0, 10, 8}, {30, 30}, 3, 3, 3}, // cut to 5 x 4
        {{0, 0, 44, 33}, {1, 1, 9, 7}, {2, 3}, 4, 3, 3},    // centre left alone
        {{5, 4, 20, 25}, {0, 0, 10, 8}, {0, 3}, 3, 4, 3},   // rows only, edges left alone
        {{-4, -3, 30, 20}, {0, 0, 10, 8}, {4, 0}, 3, 3, 4}, // columns only, off the picture
        {{7, 6, 17, 14}, {0, 0, 10, 8}, {4, 4}, 8, 8, 8},   // the source's size: one copy
    };
    int const w = 48, h = 36;
    std::string header = "{\"kind\": \"nine\", \"sw\": 11, \"sh\": 9, \"w\": " + std::to_string(w) +
                         ", \"h\": " + std::to_string(h) + ", \"cases\": [";
    // The loop variable is a reference, so comparing its address with the array finds the first
    // case, which gets no comma before it.
    for (Case const& k : cases)
        header += std::string(&k == cases ? "" : ", ") + "{\"target\": " + Json(k.target) +
                  ", \"source\": " + Json(k.sourceRect) + ", \"corner\": [" + Text(k.corner) + "], \"modes\": [" +
                  std::to_string(k.centre) + ", " + std::to_string(k.topBottom) + ", " + std::to_string(k.leftRight) +
                  "]}";
    header += "]}";
    tooltest::ToolResult const r = tooltest::RunPython(kCompositesReference, {}, Request(header, Rgba(source)));
    ASSERT_EQ(r.status, 0);
    // One picture is 48 * 36 * 4 = 6912 bytes, and the reference returns one per case, in the
    // order of the table.
    size_t const frame = size_t(w) * h * 4;
    ASSERT_EQ(r.output.size(), frame * (sizeof cases / sizeof cases[0]));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        Case const& k = cases[i];
        NBitmap target(Point(w, h));
        // The reference starts from zeros, so areas that a mode leaves alone have to be zero here
        // too.
        target.Fill(NColor(0, 0, 0, 0));
        NDrawerToNBitmap drawer(&target);
        // For the copied case the returned scale is checked as well; mode 8 would raise if the
        // call went on to fill areas.
        if (k.centre == 8)
            EXPECT_EQ(drawer.StretchBltWithCorners(k.target, source, k.sourceRect, k.corner, NSet<char>(char(k.centre)),
                                                   NSet<char>(char(k.topBottom)), NSet<char>(char(k.leftRight)), 255,
                                                   NColorOp::Copy, 1.0),
                      1.0);
        else
            drawer.StretchBltWithCorners(k.target, source, k.sourceRect, k.corner, NSet<char>(char(k.centre)),
                                         NSet<char>(char(k.topBottom)), NSet<char>(char(k.leftRight)), 255,
                                         NColorOp::Copy, 1.0);
        tooltest::Bytes const ours = Rgba(target);
        EXPECT_EQ(std::memcmp(ours.data(), r.output.data() + i * frame, frame), 0) << "case " << i;
        // The case draws something.
        EXPECT_NE(std::count(ours.begin(), ours.end(), 0), std::ptrdiff_t(frame)) << "case " << i;
    }
}

TEST(NDrawerCompositesPictures, GradientTypesEqualTheReference)
{
    // Copied, so each pixel is the line's colour itself; odd and even sizes split differently.
    int const w = 8 * 24, h = 40;
    NColor const a(250, 10, 90, 255), b(5, 160, 240, 100);
    std::string header = "{\"kind\": \"gradient\", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) +
                         ", \"first\": [250, 10, 90, 255], \"second\": [5, 160, 240, 100], \"cells\": [";
    NBitmap target(Point(w, h));
    target.Fill(NColor(0, 0, 0, 0));
    NDrawerToNBitmap drawer(&target);
    for (int type = 0; type < 8; ++type)
        for (int size = 0; size < 3; ++size)
        {
            // The sizes are 21 x 11, 18 x 11 and 15 x 2 pixels, placed at rows 1, 14 and 27 of a
            // column 24 wide. In the last one a vertical double gradient has a single row for each
            // half, so each shows only its starting colour.
            Rect const r(type * 24 + 1, size * 13 + 1, type * 24 + 1 + 20 - size * 3,
                         size * 13 + 1 + (size == 2 ? 1 : 10));
            // The rectangle goes to the drawer and, through the header, to the reference in the
            // same step, so the two lists cannot drift apart.
            drawer.FillRectangleGradientFull(r, a, b, NGradientType::Enum(type), NColorOp::Copy);
            header += std::string(type + size == 0 ? "" : ", ") + "[" + Json(r) + ", " + std::to_string(type) + "]";
        }
    header += "]}";
    tooltest::ToolResult const r = tooltest::RunPython(kCompositesReference, {}, Request(header));
    ASSERT_EQ(r.status, 0);
    tooltest::Bytes const ours = Rgba(target);
    ASSERT_EQ(r.output.size(), ours.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            size_t const i = (size_t(y) * w + x) * 4;
            // The assertion ends the test at the first differing pixel, so one wrong line does not
            // produce thousands of messages.
            ASSERT_EQ(std::memcmp(ours.data() + i, r.output.data() + i, 4), 0) << "at " << x << ", " << y;
        }
}

// A framed 16 x 16 button with marked corners, sliced at several sizes, scales and modes.
TEST(NDrawerCompositesPictures, NineSliceDrawsAsItsReferencePicture)
{
    // With corners of 5 the corner areas are pixels 0 to 4 and 11 to 15. The marks lie at 2 to 4
    // and 11 to 13, wholly inside them, so a mark that appears along an edge or in the centre
    // means a wrong cut.
    NBitmap button(Point(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            bool const frame = x < 2 || y < 2 || x > 13 || y > 13;
            NColor c = frame ? NColor(40, 40, 60, 255) : NColor(uint8_t(150 + 6 * y), uint8_t(170 + 4 * x), 230, 255);
            if (x >= 2 && x <= 4 && y >= 2 && y <= 4)
                c = NColor(220, 40, 40, 255); // top-left red
            if (x >= 11 && x <= 13 && y >= 2 && y <= 4)
                c = NColor(40, 180, 40, 255); // top-right green
            if (x >= 2 && x <= 4 && y >= 11 && y <= 13)
                c = NColor(240, 200, 30, 255); // bottom-left yellow
            if (x >= 11 && x <= 13 && y >= 11 && y <= 13)
                c = NColor(140, 60, 200, 128); // bottom-right half-transparent violet
            button.Pixel(x, y) = c;
        }
    NBitmap picture(Point(200, 84));
    picture.Fill(kPaper);
    NDrawerToNBitmap drawer(&picture);
    struct Slice
    {
        Rect target;
        int centre, edges;
        double scale;
    };
    // Two targets test the fitting: extents of 19 x 11 still hold two corners of 5 unscaled, while
    // extents of 7 x 7 force the scale to 7 / 10 = 0.7 and the corners to 3. The scale of 2.0
    // gives corners of 10, and 0.75 gives trunc(3.75) = 3.
    Slice const slices[] = {
        {{2, 2, 61, 31}, 0, 0, 1.0},     {{66, 2, 85, 13}, 0, 0, 1.0},    {{66, 18, 73, 25}, 0, 0, 1.0},
        {{90, 2, 149, 31}, 0, 0, 0.5},   {{2, 36, 61, 81}, 3, 3, 1.0},    {{66, 36, 125, 81}, 4, 0, 1.0},
        {{130, 36, 197, 81}, 1, 2, 2.0}, {{154, 2, 197, 31}, 0, 3, 0.75},
    };
    // One number sets the mode of both edge pairs, and blending lets the paper show through the
    // half-transparent corner.
    for (Slice const& s : slices)
        drawer.StretchBltWithCorners(s.target, button, Rect(0, 0, 15, 15), Point(5, 5), NSet<char>(char(s.centre)),
                                     NSet<char>(char(s.edges)), NSet<char>(char(s.edges)), 255, NColorOp::AlphaBlend,
                                     s.scale);
    ExpectGolden(picture, "nine_slice");
}
