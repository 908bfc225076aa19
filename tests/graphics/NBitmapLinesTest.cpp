/*
 * Tests the line drawing of NBitmap, both thin lines between whole pixels and smooth lines between
 * fractional points. The drawing calls hand each pixel with its coverage to an operation object,
 * so the tests pass either a recorder, which keeps the pixels in order, or a colour operation that
 * writes them. Small cases check exact coverages, clipping, the pen position and polylines. A
 * gallery of lines laid out in tiles is then compared byte for byte with a Python reference, and a
 * second set is compared with cairo by total coverage. Both of these pass their cases to the
 * script as text, so the line format here and in the script must agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/core/NListT.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "graphics/NGeometry2D.h"
#include "graphics/NLineParams.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Vi = NVector2DT<int>;
using Vd = NVector2DT<double>;
using Points = NListT<Vi, NItemType::Value, 0, 32>;
using PointsF = NListT<Vd, NItemType::Value, 0, 32>;

// Vectors of hits are compared element by element, so equality also checks the order in which
// pixels were handed on, not just the set of pixels.
struct Hit
{
    int x, y, coverage;
    bool operator==(Hit const&) const = default;
    bool operator<(Hit const& o) const { return std::tie(x, y, coverage) < std::tie(o.x, o.y, o.coverage); }
};

// An operation that writes nothing and keeps every pixel handed to it, in order.
struct Recorder
{
    // The vector is borrowed and must outlive the drawing call. Going through a pointer lets the
    // const method append, and hits from a copy of the recorder reach the same list. As the method
    // is noexcept, a failing allocation in push_back ends the program.
    std::vector<Hit>* hits;
    void ProcessShapePixel(NBitmap&, int x, int y, unsigned char coverage, int) const noexcept
    {
        hits->push_back({x, y, coverage});
    }
};

// Alpha 0 everywhere lets a test read the coverage straight from the alpha that an opaque colour
// leaves behind.
NBitmap Transparent(int w, int h)
{
    NBitmap b(Vi(w, h));
    b.Fill(NColor(0, 0, 0, 0));
    return b;
}

// The clip rectangle currently set on target applies, while its pixels stay unchanged because the
// recorder writes nothing. One bitmap can therefore serve many calls.
std::vector<Hit> HitsOfLine(Vi a, Vi b, NBitmap& target)
{
    std::vector<Hit> hits;
    target.Line(a, b, Recorder{&hits});
    return hits;
}

std::vector<Hit> HitsOfLineF(Vd a, Vd b, NBitmap& target)
{
    std::vector<Hit> hits;
    target.LineF(a, b, Recorder{&hits});
    return hits;
}

// All four edges belong to the rectangle, and a hit with coverage 0 counts as a failure. An empty
// list passes, so a test that expects something to be drawn has to check for that separately.
bool AllInside(std::vector<Hit> const& hits, NRectT<int> const& r)
{
    return std::all_of(hits.begin(), hits.end(), [&](Hit const& h) {
        return h.x >= r.left && h.x <= r.right && h.y >= r.top && h.y <= r.bottom && h.coverage > 0;
    });
}

std::string Oracle()
{
    return zntest::SourceDir() + "/tests/graphics/lines_oracle.py";
}
} // namespace

TEST(NBitmapLines, ThinLineHandsOnItsExactCoverages)
{
    // At x = 1 the line lies at y = 0.3, so row 1 gets 0.3 * 255 = 76 after truncation and row 0
    // the remaining 179. The nearer row comes first; at x = 5, halfway between two rows, it is the
    // lower one with 127. The two ends are one full pixel each, which makes 2 + 9 * 2 = 20 hits.
    std::vector<Hit> const expected = {{0, 0, 255}, {1, 0, 179}, {1, 1, 76},  {2, 1, 153}, {2, 0, 102}, {3, 1, 230},
                                       {3, 0, 25},  {4, 1, 204}, {4, 2, 51},  {5, 2, 127}, {5, 1, 128}, {6, 2, 204},
                                       {6, 1, 51},  {7, 2, 230}, {7, 3, 25},  {8, 2, 153}, {8, 3, 102}, {9, 3, 179},
                                       {9, 2, 76},  {10, 3, 255}};
    NBitmap target = Transparent(16, 8);
    EXPECT_EQ(HitsOfLine(Vi(0, 0), Vi(10, 3), target), expected);
    // The reversed line must give the same list in the same order, so the drawing direction may
    // not depend on the order of the end points.
    EXPECT_EQ(HitsOfLine(Vi(10, 3), Vi(0, 0), target), expected);

    // Through Copy with an opaque colour the written alpha is the coverage, and nothing else
    // changes: both directions give the same image.
    for (bool reversed : {false, true})
    {
        NBitmap b = Transparent(16, 8);
        NColor const k(10, 20, 30, 255);
        b.Line(reversed ? Vi(10, 3) : Vi(0, 0), reversed ? Vi(0, 0) : Vi(10, 3), NColorOp::CopyOp{k});
        int touched = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
            {
                NColor const p = b.Pixel(x, y);
                // No pixel occurs twice in the list, so the first match is the only one and the
                // count of touched pixels must equal its length.
                auto it = std::find_if(expected.begin(), expected.end(), [&](Hit const& h) { return h.x == x && h.y == y; });
                if (it == expected.end())
                    EXPECT_EQ(p, NColor(0, 0, 0, 0)) << x << "," << y;
                else
                {
                    ++touched;
                    EXPECT_EQ(p, NColor(10, 20, 30, uint8_t(it->coverage))) << x << "," << y;
                }
            }
        EXPECT_EQ(touched, 20);
    }
}

// The count is the longer of the two distances plus one, for example 12 - 2 + 1 = 11. It also
// shows that no neighbouring pixel is handed on with coverage 0, which would make the list longer.
TEST(NBitmapLines, StraightLinesAndPointsAreSolid)
{
    struct Case
    {
        Vi a, b;
        int pixels;
    } const cases[] = {
        {{5, 5}, {5, 5}, 1},   {{2, 3}, {12, 3}, 11}, {{12, 3}, {2, 3}, 11}, {{4, 1}, {4, 14}, 14},
        {{4, 14}, {4, 1}, 14}, {{1, 1}, {9, 9}, 9},   {{9, 1}, {1, 9}, 9},   {{1, 9}, {9, 1}, 9},
    };
    NBitmap target = Transparent(16, 16);
    for (Case const& c : cases)
    {
        std::vector<Hit> const hits = HitsOfLine(c.a, c.b, target);
        EXPECT_EQ(int(hits.size()), c.pixels) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        for (Hit const& h : hits)
            EXPECT_EQ(h.coverage, 255);
    }
    std::vector<Hit> const point = HitsOfLine(Vi(5, 5), Vi(5, 5), target);
    ASSERT_EQ(point.size(), 1u);
    EXPECT_EQ(point[0], (Hit{5, 5, 255}));
}

// The last hit must have full coverage even where the clip rectangle cuts the line off in the
// middle. The integer extremes matter because INT_MAX - INT_MIN does not fit into an int, so the
// deltas need a wider type.
TEST(NBitmapLines, ClippingKeepsEveryPixelInsideAndTheClippedEndFull)
{
    NBitmap target = Transparent(40, 40);
    NRectT<int> const clip(5, 6, 30, 25);
    target.SetClipRect(clip);
    struct Case
    {
        Vi a, b;
    } const cases[] = {
        {{0, 0}, {39, 13}},  {{39, 13}, {0, 0}}, {{17, -50}, {20, 90}}, {{-100, 30}, {100, 1}},
        {{0, 39}, {39, 0}},  {{10, 10}, {60, 12}}, {{-30, -30}, {-1, 50}}, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
        {{INT_MIN, 0}, {INT_MAX, 20}}, {{20, INT_MIN}, {22, INT_MAX}},
    };
    for (Case const& c : cases)
    {
        std::vector<Hit> const hits = HitsOfLine(c.a, c.b, target);
        EXPECT_TRUE(AllInside(hits, clip)) << c.a.x << "," << c.a.y;
        // Some of the lines miss the rectangle, and back() on an empty vector is undefined.
        if (!hits.empty())
        {
            EXPECT_EQ(hits.back().coverage, 255);
        }
    }
    // One line is known to miss the rectangle and one to cross it, so the loop above cannot pass
    // merely because nothing is ever drawn.
    EXPECT_TRUE(HitsOfLine(Vi(-30, -30), Vi(-1, 50), target).empty());
    EXPECT_FALSE(HitsOfLine(Vi(0, 0), Vi(39, 13), target).empty());

    double const inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // The difference between 1e308 and -1e308 overflows to infinity even in double. For these
    // ends, and for NaN and infinite ones, the only demand is that nothing lands outside the clip;
    // drawing nothing is accepted.
    struct CaseF
    {
        Vd a, b;
    } const smooth[] = {
        {{0.5, 0.5}, {39.2, 13.7}}, {{17.1, -50}, {17.2, 90}}, {{1e300, -1e300}, {-1e300, 1e300}},
        {{1e308, -1e308}, {-1e308, 1e308}}, {{-1e308, 20}, {1e308, 21}},
        {{nan, 3}, {10, 10}},       {{inf, 3}, {10, 10}},      {{-inf, -inf}, {inf, inf}},
    };
    for (CaseF const& c : smooth)
        EXPECT_TRUE(AllInside(HitsOfLineF(c.a, c.b, target), clip)) << c.a.x << "," << c.a.y;
}

// For the line from (-10, 0) to (10, 10) the left edge is met at y = 5, and row 9 is reached at x
// = -10 + 18 = 8, so the visible part runs from (0, 5) to (8, 9). The ends come back ordered by x,
// while a vertical line keeps the order it was given. A rectangle with left greater than right
// shows nothing.
TEST(NBitmapLines, ClipLineGivesTheVisiblePartLeftToRight)
{
    struct Case
    {
        NRectT<int> r;
        Vi a, b;
        bool visible;
        Vi ca, cb;
    } const cases[] = {
        {{0, 0, 19, 9}, {-10, 5}, {30, 5}, true, {0, 5}, {19, 5}},
        {{0, 0, 19, 9}, {30, 5}, {-10, 5}, true, {0, 5}, {19, 5}},
        {{0, 0, 19, 9}, {-10, 0}, {10, 10}, true, {0, 5}, {8, 9}},
        {{0, 0, 19, 9}, {5, -10}, {5, 30}, true, {5, 0}, {5, 9}},
        {{0, 0, 19, 9}, {5, 30}, {5, -10}, true, {5, 9}, {5, 0}},
        {{0, 0, 19, 9}, {-5, -5}, {-1, 30}, false, {}, {}},
        {{0, 0, 19, 9}, {25, -5}, {30, -1}, false, {}, {}},
        {{4, 0, 4, 9}, {0, 0}, {8, 8}, true, {4, 4}, {4, 4}},
        {{5, 5, 4, 9}, {0, 0}, {8, 8}, false, {}, {}},
    };
    for (Case const& c : cases)
    {
        // ClipLine changes the points in place, so it works on copies and the case keeps its
        // values for the message. The points are compared only when the line is visible.
        Vi a = c.a, b = c.b;
        bool const visible = NGeometry2D::ClipLine(c.r, a, b);
        EXPECT_EQ(visible, c.visible) << c.a.x << "," << c.a.y;
        if (visible && c.visible)
        {
            EXPECT_TRUE(a.x == c.ca.x && a.y == c.ca.y && b.x == c.cb.x && b.y == c.cb.y)
                << a.x << "," << a.y << " " << b.x << "," << b.y;
        }
    }
    // The same two points go through both calls. The rectangle that is only 1e-11 wide is
    // rejected, and the second result is right only if that rejection left the points as they
    // were.
    Vd a(-1, 0.5), b(3, 0.5);
    EXPECT_FALSE(NGeometry2D::ClipLine(NRectT<double>(0, 0, 1e-11, 5), a, b));
    EXPECT_TRUE(NGeometry2D::ClipLine(NRectT<double>(0, 0, 2, 5), a, b));
    EXPECT_TRUE(a.x == 0 && a.y == 0.5 && b.x == 2 && b.y == 0.5);
}

// A clip rectangle with left equal to right still holds one pixel column for integer lines. As a
// range of real numbers it has no width, and the smooth line hands on nothing. The same goes for a
// single row.
TEST(NBitmapLines, OneColumnOrRowShowsTheThinLineOnly)
{
    NBitmap target = Transparent(20, 20);
    struct Case
    {
        NRectT<int> clip;
        Vi a, b;
    } const cases[] = {{{7, 0, 7, 19}, {0, 2}, {19, 12}}, {{0, 9, 19, 9}, {3, 0}, {8, 19}}};
    for (Case const& c : cases)
    {
        target.SetClipRect(c.clip);
        std::vector<Hit> const hits = HitsOfLine(c.a, c.b, target);
        EXPECT_FALSE(hits.empty());
        EXPECT_TRUE(AllInside(hits, c.clip));
        EXPECT_TRUE(HitsOfLineF(Vd(c.a.x, c.a.y), Vd(c.b.x, c.b.y), target).empty());
    }
}

TEST(NBitmapLines, SmoothLineSplats)
{
    // A splat shares 255 among the four pixels around a point by distance. For (2.5, 3.25) the
    // shares are 0.5 * 0.75 and 0.5 * 0.25 of 255, about 95.6 and 31.9, recorded as 96 and 31.
    // Pixels without a share are not handed on.
    NBitmap target = Transparent(20, 40);
    // One point: one splat of four pixels, in order; on exact pixel coordinates one pixel.
    EXPECT_EQ(HitsOfLineF(Vd(2.5, 3.25), Vd(2.5, 3.25), target),
              (std::vector<Hit>{{3, 4, 31}, {3, 3, 96}, {2, 4, 31}, {2, 3, 96}}));
    EXPECT_EQ(HitsOfLineF(Vd(6, 7), Vd(6, 7), target), (std::vector<Hit>{{6, 7, 255}}));
    // A horizontal line on whole pixels: one full pixel a unit.
    EXPECT_EQ(HitsOfLineF(Vd(1, 2), Vd(4, 2), target), (std::vector<Hit>{{1, 2, 255}, {2, 2, 255}, {3, 2, 255}, {4, 2, 255}}));
    // A steep line touches the same pixels drawn up or down.
    for (double dx : {0.0, 0.0004, -0.0009})
    {
        // The end points differ in x by less than a thousandth of a pixel to either side.
        // Comparing the lists in order means that both calls must walk the line in the same
        // direction.
        Vd const top(7.3, 2.6), bottom(7.3 + dx, 31.2);
        std::vector<Hit> const down = HitsOfLineF(top, bottom, target);
        EXPECT_FALSE(down.empty());
        EXPECT_EQ(down, HitsOfLineF(bottom, top, target)) << dx;
    }
}

// A step to the current point draws nothing, unlike Line with equal ends, which draws one pixel.
// The step from (3, 3) to (8, 3) includes both ends and so gives 6 hits.
TEST(NBitmapLines, PenSteps)
{
    NBitmap target = Transparent(20, 20);
    std::vector<Hit> hits;
    Recorder const rec{&hits};
    target.currentPoint = Vi(3, 3);
    target.LineTo(Vi(3, 3), rec);
    EXPECT_TRUE(hits.empty());
    target.LineTo(Vi(8, 3), rec);
    EXPECT_EQ(int(hits.size()), 6);
    EXPECT_EQ(target.currentPoint.x, 8);

    hits.clear();
    target.currentPointF = Vd(1.0, 1.0);
    // The move is too short to count as a step, and the pen must stay at exactly 1.0 as well.
    // Storing the new point would let many tiny moves add up to a distance that is never drawn.
    target.LineToF(Vd(1.0 + 1e-11, 1.0 - 1e-11), rec);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(target.currentPointF.x, 1.0);
    target.LineToF(Vd(5.0, 1.0), rec);
    EXPECT_EQ(int(hits.size()), 5);
    EXPECT_EQ(target.currentPointF.x, 5.0);
}

// Each polyline is compared with the same segments drawn one by one, joined in order. The shared
// corner therefore appears twice, as the end of one segment and the start of the next.
TEST(NBitmapLines, PolylinesDrawEachDistinctSegmentOnce)
{
    NBitmap target = Transparent(30, 30);
    std::vector<Hit> hits;
    Recorder const rec{&hits};
    Points one;
    one.Add(Vi(4, 4));
    // The pen starts at a place that no point of the test uses, so any change made by the
    // one-point polyline would be seen.
    target.currentPoint = Vi(-7, -9);
    target.PolyLine(one, Vi(0, 0), rec);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(target.currentPoint.x, -7);
    EXPECT_EQ(target.currentPoint.y, -9);

    // Repeated points are skipped; the offset moves every point; shared vertices twice.
    Points ring;
    // Six points with repeats leave two segments. With the offset (2, 3) they run from (2, 3) to
    // (12, 3) and on to (12, 8), where the pen ends up.
    for (Vi p : {Vi(0, 0), Vi(0, 0), Vi(10, 0), Vi(10, 0), Vi(10, 0), Vi(10, 5)})
        ring.Add(p);
    target.PolyLine(ring, Vi(2, 3), rec);
    std::vector<Hit> expected = HitsOfLine(Vi(2, 3), Vi(12, 3), target);
    std::vector<Hit> const second = HitsOfLine(Vi(12, 3), Vi(12, 8), target);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(hits, expected);
    EXPECT_EQ(target.currentPoint.x, 12);
    EXPECT_EQ(target.currentPoint.y, 8);

    hits.clear();
    PointsF curve;
    // The second point is only 1e-12 away from the first and counts as a repeat, so the curve has
    // two segments and not three.
    for (Vd p : {Vd(0.5, 1.25), Vd(0.5 + 1e-12, 1.25), Vd(6.5, 4.0), Vd(11.0, 2.0)})
        curve.Add(p);
    target.PaintHorizontalPolyLine(curve, Vi(1, 1), rec);
    std::vector<Hit> expectedF = HitsOfLineF(Vd(1.5, 2.25), Vd(7.5, 5.0), target);
    std::vector<Hit> const secondF = HitsOfLineF(Vd(7.5, 5.0), Vd(12.0, 3.0), target);
    expectedF.insert(expectedF.end(), secondF.begin(), secondF.end());
    EXPECT_EQ(hits, expectedF);
    EXPECT_EQ(target.currentPointF.x, 12.0);
}

TEST(NBitmapLines, SetPixelStoresTheColourInsideTheClipOnly)
{
    NBitmap b = Transparent(4, 4);
    // The rectangle covers the pixels from (1, 1) to (2, 2), so x = 3 is inside the bitmap but
    // outside the clip.
    b.SetClipRect(NRectT<int>(1, 1, 2, 2));
    b.SetPixel(Vi(1, 2), NColor(1, 2, 3, 4));
    b.SetPixel(Vi(0, 0), NColor(9, 9, 9, 9));
    b.SetPixel(Vi(3, 1), NColor(9, 9, 9, 9));
    // The position has to be tested before it becomes an index, as computing an offset from these
    // values would overflow.
    b.SetPixel(Vi(INT_MIN, INT_MAX), NColor(9, 9, 9, 9));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.Pixel(x, y), (x == 1 && y == 2) ? NColor(1, 2, 3, 4) : NColor(0, 0, 0, 0));
}

namespace
{
// One gallery entry: kind as the reference reads it (L, F thin and smooth lines, P, Q their
// polylines), an opaque colour, the clip rectangle and the points.
struct GalleryCase
{
    char kind;
    NColor color;
    NRectT<int> clip;
    // Holds x and y in turn for all kinds. The thin kinds carry whole numbers, which are cast back
    // to int for drawing and for the text.
    std::vector<double> xy;
};

// Eight tiles of 48 pixels make the picture 384 pixels wide.
constexpr int kTile = 48, kColumns = 8;

// Tiles are numbered along the rows. Index 10 is column 2 of row 1, so with inset 0 it covers (96,
// 48) to (143, 95), and with inset 6 it covers (102, 54) to (137, 89). The right and bottom edges
// are included, hence the - 1.
NRectT<int> Tile(int index, int inset)
{
    int const x = (index % kColumns) * kTile, y = (index / kColumns) * kTile;
    return NRectT<int>(x + inset, y + inset, x + kTile - 1 - inset, y + kTile - 1 - inset);
}

// Lines in every octant (their far ends clipped), points, steep and short lines, and graph
// curves with repeated points.
std::vector<GalleryCase> Gallery()
{
    std::vector<GalleryCase> cases;
    double const pi = std::acos(-1.0);
    // The cast to uint8_t wraps around at 256, so the blue component for i = 16 is 272 - 256 = 16.
    // Alpha stays at 255, which makes the alpha written by the copy operation equal to the
    // coverage.
    auto colour = [](int i) { return NColor(uint8_t(40 + 9 * i), uint8_t(200 - 7 * i), uint8_t(17 * i), 255); };
    int tile = 0;
    for (int i = 0; i < 24; ++i, ++tile)
    {
        NRectT<int> const t = Tile(tile, 0), clip = Tile(tile, 6);
        // The 24 directions are 15 degrees apart, and the small added angle turns them off the
        // exact axes and diagonals.
        double const angle = i * pi / 12.0 + 0.05;
        int const cx = t.left + 24, cy = t.top + 24;
        // The line is 30 pixels long from the middle of the tile while the clip ends about 18
        // pixels away, so its far end is cut off.
        int const ex = cx + int(std::lround(30 * std::cos(angle))), ey = cy + int(std::lround(30 * std::sin(angle)));
        cases.push_back({'L', colour(i), clip, {double(cx - 3), double(cy + 2), double(ex), double(ey)}});
        // This second line reaches at most about 10 pixels across and 7 down, so it stays inside
        // the clip and shows both of its ends.
        cases.push_back({'L', colour(i + 1), clip, {double(cx + 2), double(cy - 1), double(cx + 2 + (ey - cy) / 3), double(cy - 1 + (ex - cx) / 4)}});
    }
    for (int i = 0; i < 24; ++i, ++tile)
    {
        NRectT<int> const t = Tile(tile, 0), clip = Tile(tile, 5);
        double const angle = i * pi / 12.0 + 0.13;
        double const cx = t.left + 23.37, cy = t.top + 24.61;
        cases.push_back({'F', colour(i), clip, {cx, cy, cx + 28.7 * std::cos(angle), cy + 28.7 * std::sin(angle)}});
        cases.push_back({'F', colour(i + 2), clip, {cx - 9.25, cy + 3.5, cx - 9.25 + 7.3 * std::sin(angle), cy + 3.5 + 11.1 * std::cos(angle)}});
    }
    {
        // The two declarations are evaluated in order, so both rectangles use the same index and
        // tile is increased only afterwards, ready for the curves below.
        NRectT<int> const t = Tile(tile, 0), clip = Tile(tile++, 2);
        double const x = t.left, y = t.top;
        cases.push_back({'F', colour(3), clip, {x + 5.5, y + 5.25, x + 5.5, y + 5.25}});
        cases.push_back({'F', colour(4), clip, {x + 10, y + 5, x + 10, y + 5}});
        cases.push_back({'L', colour(5), clip, {x + 15, y + 5, x + 15, y + 5}});
        // This line moves only 0.0004 pixels sideways over more than 37 rows and is drawn upwards;
        // the next one leans the other way and is drawn downwards.
        cases.push_back({'F', colour(6), clip, {x + 20.2, y + 40.7, x + 20.2004, y + 3.1}});
        cases.push_back({'F', colour(7), clip, {x + 25.6, y + 3.3, x + 25.5992, y + 44.9}});
        cases.push_back({'F', colour(8), clip, {x + 30.1, y + 10.9, x + 30.6, y + 11.2}});
        cases.push_back({'F', colour(9), clip, {x + 44.9, y + 20.0, x - 3.0, y + 21.5}});
    }
    for (int g = 0; g < 3; ++g, ++tile)
    {
        NRectT<int> const t = Tile(tile, 0), clip = Tile(tile, 3);
        GalleryCase thin{'P', colour(10 + g), clip, {}}, smooth{'Q', colour(12 + g), clip, {}};
        for (int i = 0; i <= 24; ++i)
        {
            double const x = t.left + 2 * i, v = 14.0 * std::sin(i * 0.45 + g);
            // Each fifth point is entered twice, so a curve has 25 + 5 = 30 points, five of them
            // repeats that the polylines have to skip.
            int const repeat = i % 5 == 0 ? 2 : 1;
            for (int k = 0; k < repeat; ++k)
            {
                // The thin curve needs whole rows and is rounded, while the smooth one keeps its
                // fractions. Their middle rows are 15 and 31 with a swing of 14, so the two partly
                // share the same rows.
                thin.xy.insert(thin.xy.end(), {x, double(t.top + 15 + int(std::lround(v)))});
                smooth.xy.insert(smooth.xy.end(), {x + 0.5, t.top + 31.0 + v});
            }
        }
        cases.push_back(thin);
        cases.push_back(smooth);
    }
    return cases;
}

// Writes one case a line: the kind, three colour components, the four clip edges and then the
// coordinates. Alpha is left out, as all the colours are opaque.
std::string CaseText(std::vector<GalleryCase> const& cases)
{
    std::string text;
    char buffer[64];
    for (GalleryCase const& c : cases)
    {
        bool const integer = c.kind == 'L' || c.kind == 'P';
        std::snprintf(buffer, sizeof buffer, "%c %d %d %d %d %d %d %d", c.kind, c.color.r, c.color.g, c.color.b,
                      c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        text += buffer;
        for (double v : c.xy)
        {
            // Seventeen significant digits are enough to give back the same double, so the script
            // works from exactly the numbers drawn here.
            if (integer)
                std::snprintf(buffer, sizeof buffer, " %d", int(v));
            else
                std::snprintf(buffer, sizeof buffer, " %.17g", v);
            text += buffer;
        }
        text += "\n";
    }
    return text;
}

// Returns a height in pixels, not a number of tiles. It finds the tile row of the lowest clip edge
// and takes its full height: a bottom of 332 gives 332 / 48 = 6, so seven rows and 336 pixels.
int GalleryRows(std::vector<GalleryCase> const& cases)
{
    int last = 0;
    for (GalleryCase const& c : cases)
        last = std::max(last, c.clip.bottom);
    return (last / kTile + 1) * kTile;
}

// Draws every case into target through the operation that make(colour) gives.
template <class Make>
void DrawGallery(NBitmap& target, std::vector<GalleryCase> const& cases, Points& thin, PointsF& smooth, Make make)
{
    for (GalleryCase const& c : cases)
    {
        // Each case sets its own clip, and the last one stays set on target after the call. A
        // later drawing that needs another area has to set it again.
        target.SetClipRect(c.clip);
        auto const op = make(c.color);
        switch (c.kind)
        {
        case 'L': target.Line(Vi(int(c.xy[0]), int(c.xy[1])), Vi(int(c.xy[2]), int(c.xy[3])), op); break;
        case 'F': target.LineF(Vd(c.xy[0], c.xy[1]), Vd(c.xy[2], c.xy[3]), op); break;
        case 'P':
            // The lists belong to the caller and are emptied and filled again for each curve, so a
            // caller can let them grow before it counts allocations.
            thin.DeleteAllFrom(0, 1);
            for (size_t i = 0; i + 1 < c.xy.size(); i += 2)
                thin.Add(Vi(int(c.xy[i]), int(c.xy[i + 1])));
            target.PolyLine(thin, Vi(0, 0), op);
            break;
        default:
            smooth.DeleteAllFrom(0, 1);
            for (size_t i = 0; i + 1 < c.xy.size(); i += 2)
                smooth.Add(Vd(c.xy[i], c.xy[i + 1]));
            target.PolyLineF(smooth, Vi(0, 0), op);
            break;
        }
    }
}

// The folder must stay alive until the script has finished, as it holds the text with the cases.
// The output is raw bytes and not text.
tooltest::Bytes RunOracle(std::string const& command, std::vector<GalleryCase> const& cases, int w, int h)
{
    tooltest::TempFolder folder("zn_lines");
    std::string const input = folder.File("cases");
    tooltest::WriteText(input, CaseText(cases));
    tooltest::ToolResult const r =
        tooltest::CaptureStdout({tooltest::kPython, Oracle(), command, std::to_string(w), std::to_string(h)}, input);
    // An ASSERT cannot be used in a function that returns a value, so a failed run is only
    // recorded here and the callers stop on the size of the result.
    EXPECT_EQ(r.status, 0) << command << ": " << r.output;
    return tooltest::Bytes(r.output.begin(), r.output.end());
}
} // namespace

TEST(NBitmapLines, GalleryEqualsTheReferenceByteForByte)
{
    std::vector<GalleryCase> const cases = Gallery();
    int const w = kTile * kColumns, h = GalleryRows(cases);
    NBitmap target = Transparent(w, h);
    Points thin;
    PointsF smooth;
    DrawGallery(target, cases, thin, smooth, [](NColor k) { return NColorOp::CopyOp{k}; });

    tooltest::Bytes const expected = RunOracle("gallery", cases, w, h);
    // The size is checked before any byte is read, as a short result would make the index below
    // run past its end.
    ASSERT_EQ(expected.size(), size_t(w) * h * 4);
    int differing = 0, touched = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            NColor const p = target.Pixel(x, y);
            touched += p.a != 0;
            unsigned char const* e = &expected[(size_t(y) * w + x) * 4];
            if (p.r != e[0] || p.g != e[1] || p.b != e[2] || p.a != e[3])
            {
                // Each difference is counted, but only the first ten are printed, so a shifted
                // line does not flood the log.
                if (++differing <= 10)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b)
                                  << " " << int(p.a) << " expected " << int(e[0]) << " " << int(e[1]) << " "
                                  << int(e[2]) << " " << int(e[3]);
            }
        }
    EXPECT_EQ(differing, 0);
    // Two empty pictures would agree as well, so a minimum of touched pixels is required.
    EXPECT_GT(touched, 3000);
}

namespace
{
// Adds every coverage into a grid of ints, so overlapping splats count in full.
struct Accumulator
{
    // The grid is borrowed and stored row by row, so width must be the width of the bitmap being
    // drawn. Positions are not checked here; the clip rectangle keeps them inside the grid.
    std::vector<int>* grid;
    int width;
    void ProcessShapePixel(NBitmap&, int x, int y, unsigned char coverage, int) const noexcept
    {
        (*grid)[size_t(y) * width + x] += coverage;
    }
};
} // namespace

// A second rasteriser: cairo's anti-aliased bands of the same lines (one pixel across the
// minor axis for thin lines, a unit-wide stroke through the splat centres for smooth ones).
TEST(NBitmapLines, CairoCoversTheSameLinesWithinOnePercent)
{
    std::vector<GalleryCase> cases;
    double const pi = std::acos(-1.0);
    int tile = 0;
    for (int i = 0; i < 20; ++i, ++tile)
    {
        // The whole tile is the clip and the lines reach about 20 pixels from its middle, so
        // nothing is cut off. With one line a tile, the sum over a tile is the total coverage of
        // that line.
        NRectT<int> const t = Tile(tile, 0);
        double const angle = i * pi / 10.0 + 0.07;
        int const cx = t.left + 24, cy = t.top + 24;
        int const hx = int(std::lround(19 * std::cos(angle))), hy = int(std::lround(19 * std::sin(angle)));
        cases.push_back({'L', NColor(255, 255, 255, 255), t, {double(cx - hx), double(cy - hy), double(cx + hx), double(cy + hy)}});
    }
    for (int i = 0; i < 20; ++i, ++tile)
    {
        NRectT<int> const t = Tile(tile, 0);
        double const angle = i * pi / 10.0 + 0.11;
        double const cx = t.left + 23.4, cy = t.top + 23.7, ux = 20.25 * std::cos(angle), uy = 20.25 * std::sin(angle);
        cases.push_back({'F', NColor(255, 255, 255, 255), t, {cx - ux, cy - uy, cx + ux, cy + uy}});
    }
    int const w = kTile * kColumns, h = GalleryRows(cases);
    NBitmap target = Transparent(w, h);
    std::vector<int> grid(size_t(w) * h, 0);
    Points thin;
    PointsF smooth;
    // The colour is ignored, as only coverage is added up. Smooth lines place overlapping splats,
    // which a copy would overwrite instead of adding.
    DrawGallery(target, cases, thin, smooth, [&](NColor) { return Accumulator{&grid, w}; });

    tooltest::Bytes const cairo = RunOracle("cairo", cases, w, h);
    // The result has one coverage byte a pixel here, not four as for the gallery.
    ASSERT_EQ(cairo.size(), size_t(w) * h);
    // Looks for any coverage in the three by three pixels around a position, cut off at the
    // borders of the picture. The parameter is generic because one grid holds ints and the other
    // bytes.
    auto near = [&](auto const& values, int x, int y) {
        for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
            for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i)
                if (values[size_t(j) * w + i] != 0)
                    return true;
        return false;
    };
    for (GalleryCase const& c : cases)
    {
        double ours = 0, theirs = 0;
        int strays = 0;
        for (int y = c.clip.top; y <= c.clip.bottom; ++y)
            for (int x = c.clip.left; x <= c.clip.right; ++x)
            {
                size_t const i = size_t(y) * w + x;
                // The sums compare the total weight of the line, so small differences in how
                // single pixels are shared between rows cancel out; the strays catch a line of the
                // right weight in the wrong place.
                ours += grid[i], theirs += cairo[i];
                // Outside a one-pixel band around the other's line, neither draws.
                strays += (grid[i] != 0 && !near(cairo, x, y)) + (cairo[i] != 0 && !near(grid, x, y));
            }
        EXPECT_GT(theirs, 0.0);
        EXPECT_NEAR(ours / theirs, 1.0, 0.01) << c.kind << " " << c.xy[0] << "," << c.xy[1] << " " << c.xy[2] << ","
                                              << c.xy[3];
        EXPECT_EQ(strays, 0) << c.kind << " " << c.xy[0] << "," << c.xy[1];
    }
}

TEST(NBitmapLines, CopyNeverPunchesHolesAndNothingAllocates)
{
    std::vector<GalleryCase> const cases = Gallery();
    int const w = kTile * kColumns, h = GalleryRows(cases);
    NBitmap target(Vi(w, h));
    // The background is opaque, so a pixel with alpha 0 at the end can only come from the drawing.
    target.Fill(NColor(7, 7, 7, 255));
    Points thin;
    PointsF smooth;
    // The lists grow to 40 points before counting starts, more than the 30 of the longest curve,
    // so refilling them needs no further memory.
    for (int i = 0; i < 40; ++i)
        thin.Add(Vi(i, i)), smooth.Add(Vd(i, i));
    {
        // The cases, the bitmap and the lists exist before this block, so the counter sees only
        // what the drawing calls allocate.
        zntest::AllocationScope scope;
        DrawGallery(target, cases, thin, smooth, [](NColor k) { return NColorOp::CopyOp{k}; });
        DrawGallery(target, cases, thin, smooth, [](NColor k) { return NColorOp::AlphaBlendOp{k}; });
        EXPECT_EQ(scope.Count(), 0);
    }
    // Copy stores alpha = coverage: a pixel handed on at coverage 0 would read alpha 0.
    int holes = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            holes += target.Pixel(x, y).a == 0;
    EXPECT_EQ(holes, 0);
}
