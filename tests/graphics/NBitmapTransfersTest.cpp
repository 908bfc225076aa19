/*
 * Draws with the tiling, copying, masking, stretching, turning, arc and line transfers of NBitmap
 * into small bitmaps and compares the pixels with what they must be. Labelled sources carry their
 * own coordinates as colour, so a test can tell which source pixel reached a target pixel; Source
 * and Background give wrapped ramps that a Python script builds again by itself. Known answers are
 * written out in the tests, clipped drawings are compared with unclipped ones, and two tests
 * compare raw pixel memory with the bytes a script prints. The last test draws with the transfers
 * while allocations are counted. Rectangles include their right and bottom edges throughout, so
 * (0, 0, 4, 2) covers 5 x 3 pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/NColorOp.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using NColorOp::AlphaBlendOp;
using NColorOp::CopyOp;

// White with alpha 255 is the full drawing weight: an opaque source pixel then arrives with its
// colour unchanged, which the comparisons with Label depend on.
AlphaBlendOp const kOpaque{NColor(255, 255, 255, 255)};

// The images the reference script builds: a source with every alpha, a background.
NBitmap Source(int w, int h)
{
    NBitmap s(NVector2DT<int>(w, h));
    // The casts wrap modulo 256. At (3, 4) red is 111 + 44 = 155 and alpha is 87 + 212 + 40 = 339,
    // stored as 83. The formulas have to stay equal to the script's, or each comparison with it
    // fails.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.Pixel(x, y) = NColor(uint8_t(x * 37 + y * 11), uint8_t(x * 5 + y * 71 + 3), uint8_t(x * x + y * 13),
                                   uint8_t(x * 29 + y * 53 + 40));
    return s;
}

// The constant alpha 200 makes the target neither opaque nor empty, so the way an operation treats
// the destination's alpha shows in a whole-bitmap comparison. The ramps must match the script's as
// well.
NBitmap Background(int w, int h)
{
    NBitmap t(NVector2DT<int>(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.Pixel(x, y) = NColor(uint8_t(x * 3 + y * 7), uint8_t(x * 11), uint8_t(y * 17), 200);
    return t;
}

// Distinct opaque pixels: (x, y) shows as (x, y, 7).
NBitmap Labelled(int w, int h)
{
    NBitmap s(NVector2DT<int>(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.Pixel(x, y) = NColor(uint8_t(x), uint8_t(y), 7, 255);
    return s;
}

// Must give what Labelled writes at the same coordinates. Tests write an expected pixel as
// Label(source x, source y), which stays unique while both are below 256.
NColor Label(int x, int y)
{
    return NColor(uint8_t(x), uint8_t(y), 7, 255);
}

// Blue 3 differs from the 7 of every label, so an untouched pixel cannot pass for a drawn one.
// Alpha is 255 because AlphaBlend keeps the destination's alpha: a label drawn over this colour
// then equals Label in all four bytes.
NColor const kBlank(1, 2, 3, 255);

NBitmap Blank(int w, int h)
{
    NBitmap t(NVector2DT<int>(w, h));
    t.Fill(kBlank);
    return t;
}

// The sizes are compared first, and && stops there when they differ, so memcmp never runs over
// bitmaps of unequal size. It covers four bytes per pixel, alpha included.
bool Same(NBitmap const& a, NBitmap const& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.pixels, b.pixels, size_t(a.GetWidth()) * size_t(a.GetHeight()) * 4) == 0;
}

// The pixels of a that lie inside r equal those of b.
bool SameInside(NBitmap const& a, NBitmap const& b, NRectT<int> r)
{
    // Both loops include the far edges. The rectangle must lie inside both bitmaps, since it is
    // not cut here.
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (!(a.Pixel(x, y) == b.Pixel(x, y)))
                return false;
    return true;
}

// Each channel is promoted to int by to_string, so a failure message shows numbers such as
// 2,1,7,255 instead of characters.
std::string Where(NColor c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

std::string Script(char const* name)
{
    return zntest::SourceDir() + "/tests/graphics/" + name;
}

// Seventeen significant digits bring a double back unchanged when the script parses the text. The
// longest result, with sign, point and exponent, is 24 characters and fits the buffer.
std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}
} // namespace

TEST(NBitmapTransfers, TilingRepeatsTheSourceFromThePatternOrigin)
{
    NBitmap const source = Labelled(2, 2);
    NBitmap whole = Blank(5, 3);
    // The last two arguments are the pattern origin. With a 2 x 2 tile at (0, 0), target pixel (3,
    // 2) takes source pixel (1, 0).
    whole.PatBltFromRect(NRectT<int>(0, 0, 4, 2), source, NRectT<int>(0, 0, 1, 1), kOpaque, 0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_TRUE(whole.Pixel(x, y) == Label(x % 2, y % 2)) << x << "," << y;

    // Clipping away the first two columns does not move the pattern.
    NBitmap clipped = Blank(5, 3);
    clipped.SetClipRect(NRectT<int>(2, 0, 4, 2));
    clipped.PatBltFromRect(NRectT<int>(0, 0, 4, 2), source, NRectT<int>(0, 0, 1, 1), kOpaque, 0, 0);
    EXPECT_TRUE(SameInside(clipped, whole, NRectT<int>(2, 0, 4, 2)));
    // Column 1 lies inside the destination rectangle but left of the clip, which starts at column
    // 2, so it has to stay blank.
    EXPECT_TRUE(clipped.Pixel(1, 1) == kBlank);
    EXPECT_TRUE(clipped.Pixel(4, 0) == Label(0, 0));
}

// Skin rectangles may reach past the source: only what the source holds is tiled, from
// the pattern origin, and nothing outside it is read.
TEST(NBitmapTransfers, TilingCutsTheSourceRectangleToTheSource)
{
    NBitmap const source = Labelled(3, 3);
    struct Case
    {
        char const* name;
        // The rectangle passed in, and the part of it inside the 3 x 3 source that must be tiled.
        // For example (1, 2, 9, 9) leaves (1, 2, 2, 2), a tile two pixels wide and one high.
        NRectT<int> given, tiled;
    } const cases[] = {
        {"far beyond on every side", NRectT<int>(-50, -7, 1000, 2000000000), NRectT<int>(0, 0, 2, 2)},
        {"past the right and bottom", NRectT<int>(1, 2, 9, 9), NRectT<int>(1, 2, 2, 2)},
        {"before the left and top", NRectT<int>(-4, -4, 0, 1), NRectT<int>(0, 0, 0, 1)},
        {"extreme values", NRectT<int>(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), NRectT<int>(0, 0, 2, 2)},
    };
    for (Case const& c : cases)
    {
        NBitmap target = Blank(7, 5);
        // The origin is at x = -1, one column left of the target, so target column 0 shows the
        // tile's second column; hence (x + 1) % w below. With the tile (1, 2, 2, 2), pixel (0, 0)
        // is Label(1 + 1 % 2, 2) = Label(2, 2).
        target.PatBltFromRect(NRectT<int>(-1, 0, 6, 4), source, c.given, kOpaque, -1, 0);
        int const w = c.tiled.right - c.tiled.left + 1, h = c.tiled.bottom - c.tiled.top + 1;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_TRUE(target.Pixel(x, y) == Label(c.tiled.left + (x + 1) % w, c.tiled.top + y % h))
                    << c.name << " at " << x << "," << y << ": " << Where(target.Pixel(x, y));
    }
    NBitmap target = Blank(4, 4);
    NBitmap const before = target;
    // One rectangle starts right of the last source column, one ends above row 0 and one is
    // reversed (left 1, right 0). Each leaves no tile, so the target must not change.
    for (NRectT<int> outside : {NRectT<int>(3, 0, 9, 2), NRectT<int>(0, -9, 2, -1), NRectT<int>(1, 1, 0, 2)})
        target.PatBltFromRect(NRectT<int>(0, 0, 3, 3), source, outside, kOpaque, 0, 0);
    EXPECT_TRUE(Same(target, before));
}

TEST(NBitmapTransfers, CopyAndMaskClipAgainstTargetAndSource)
{
    NBitmap const source = Labelled(4, 3);
    NBitmap target = Blank(8, 5);
    // Target column x reads source column x + (-3), so the 4 x 3 source lands on columns 3 to 6
    // and rows 0 to 2. The rest of the 8 x 5 destination has no source pixel and keeps its colour.
    target.BitBlt(NRectT<int>(0, 0, 7, 4), source, NVector2DT<int>(-3, 0), kOpaque);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
        {
            bool const inside = x >= 3 && x <= 6 && y <= 2;
            EXPECT_TRUE(target.Pixel(x, y) == (inside ? Label(x - 3, y) : kBlank)) << x << "," << y;
        }

    NAlphaMask mask;
    mask.Create(NVector2DT<int>(3, 2));
    mask.Fill(0);
    NBitmap blended = Blank(4, 4);
    // The destination is 4 x 4 and the mask 3 x 2. With coverage 0, AlphaBlend has to leave the
    // pixels under the mask as they were, just like those beyond it.
    blended.AlphaMask(NRectT<int>(0, 0, 3, 3), mask, NVector2DT<int>(0, 0), AlphaBlendOp{NColor(90, 80, 70, 255)}, 0);
    EXPECT_TRUE(Same(blended, Blank(4, 4)));
    // Copy writes even at coverage 0: the colour with alpha 0, over the mask's part only.
    NBitmap copied = Blank(4, 4);
    copied.AlphaMask(NRectT<int>(0, 0, 3, 3), mask, NVector2DT<int>(0, 0), CopyOp{NColor(90, 80, 70, 255)}, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(copied.Pixel(x, y) == (x < 3 && y < 2 ? NColor(90, 80, 70, 0) : kBlank)) << x << "," << y;
    // Inverted, coverage 0 is full: AlphaBlend stores the colour.
    mask.At(1, 1) = 255;
    NBitmap inverted = Blank(4, 4);
    // Mask pixel (0, 0) lands on target (1, 1), so the mask covers columns 1 to 3 and rows 1 to 2.
    // The 255 at mask (1, 1) lands on (2, 2), where inverting makes it 0 and the pixel stays
    // blank; row 3 lies past the mask.
    inverted.AlphaMask(NRectT<int>(1, 1, 3, 3), mask, NVector2DT<int>(0, 0), AlphaBlendOp{NColor(90, 80, 70, 255)}, 1);
    EXPECT_TRUE(inverted.Pixel(1, 1) == NColor(90, 80, 70, 255));
    EXPECT_TRUE(inverted.Pixel(2, 2) == kBlank);
    EXPECT_TRUE(inverted.Pixel(2, 1) == NColor(90, 80, 70, 255));
    EXPECT_TRUE(inverted.Pixel(3, 2) == NColor(90, 80, 70, 255));
    EXPECT_TRUE(inverted.Pixel(1, 3) == kBlank);
}

TEST(NBitmapTransfers, StretchKnownAnswers)
{
    // A 1 x 1 source fills the target at every quality.
    NBitmap const one = Labelled(1, 1);
    for (int quality : {0, 1, 2})
    {
        NBitmap target = Blank(5, 4);
        target.StretchBlt(NRectT<int>(0, 0, 4, 3), one, 0, 0, 0, 0, kOpaque, quality);
        NBitmap full = Blank(5, 4);
        full.Fill(Label(0, 0));
        EXPECT_TRUE(Same(target, full)) << quality;
    }
    NBitmap const ramp = Labelled(10, 10);
    for (int quality : {0, 1, 2})
    {
        NBitmap target = Blank(20, 10);
        // Both rectangles include their ends, so the step is 9 / 19 and target column 19 lands on
        // source column 9. A step of 10 / 20 would end at 9.5 and miss the label expected here.
        // Vertically the step is 1.
        target.StretchBlt(NRectT<int>(0, 0, 19, 9), ramp, 0, 0, 9, 9, kOpaque, quality);
        EXPECT_TRUE(target.Pixel(19, 3) == Label(9, 3)) << quality << ": " << Where(target.Pixel(19, 3));
        EXPECT_TRUE(target.Pixel(0, 9) == Label(0, 9)) << quality;
    }
    // One column wide: dx = 0, only the source's left edge.
    NBitmap column = Blank(3, 10);
    column.StretchBlt(NRectT<int>(1, 0, 1, 9), ramp, 4, 0, 9, 9, kOpaque, 0);
    for (int y = 0; y < 10; ++y)
        EXPECT_TRUE(column.Pixel(1, y) == Label(4, y)) << y;
    // Reversed, non-finite or unknown quality draws nothing.
    NBitmap target = Blank(6, 6);
    target.StretchBlt(NRectT<int>(0, 0, 5, 5), ramp, 5, 0, 4, 9, kOpaque, 1);
    // Here the source's bottom lies above its top; the call before reverses left and right.
    target.StretchBlt(NRectT<int>(0, 0, 5, 5), ramp, 0, 9, 9, 0, kOpaque, 1);
    target.StretchBlt(NRectT<int>(0, 0, 5, 5), ramp, 0, 0, NAN, 9, kOpaque, 1);
    target.StretchBlt(NRectT<int>(0, 0, 5, 5), ramp, 0, 0, INFINITY, 9, kOpaque, 0);
    target.StretchBlt(NRectT<int>(0, 0, 5, 5), ramp, 0, 0, 9, 9, kOpaque, 3);
    // This time the destination is the reversed one: left 5, right 4.
    target.StretchBlt(NRectT<int>(5, 0, 4, 5), ramp, 0, 0, 9, 9, kOpaque, 0);
    // One comparison covers all six calls, so a failure does not tell which of them drew.
    EXPECT_TRUE(Same(target, Blank(6, 6)));
}

// Clipping the target cuts every stretched image but never moves it (drawn with Copy, so
// that only the source reaches the target).
TEST(NBitmapTransfers, ClippedTransfersAgreeWithUnclippedOnes)
{
    // Hides the AlphaBlend constant of the same name for this test. It is static because the
    // lambdas below capture nothing, and a local static can be used without capture.
    static CopyOp const kOpaque{NColor(255, 255, 255, 255)};
    NBitmap const source = Source(9, 7);
    // The destination is 21 x 15 pixels and starts left of and above the target; the clip then
    // cuts all four of its sides.
    NRectT<int> const dest(-3, -2, 17, 12), clip(2, 1, 11, 9);
    struct Case
    {
        char const* name;
        // A plain function pointer, so each lambda must stay without captures to convert to it.
        void (*draw)(NBitmap&, NRectT<int>, NBitmap const&);
    } const cases[] = {
        {"StretchBlt nearest", [](NBitmap& t, NRectT<int> d, NBitmap const& s) {
             t.StretchBlt(d, s, 0.5f, 0.25f, 8.0f, 6.0f, kOpaque, 0);
         }},
        {"StretchBlt bilinear", [](NBitmap& t, NRectT<int> d, NBitmap const& s) {
             t.StretchBlt(d, s, 0.5f, 0.25f, 8.0f, 6.0f, kOpaque, 1);
         }},
        {"StretchBlt bicubic", [](NBitmap& t, NRectT<int> d, NBitmap const& s) {
             t.StretchBlt(d, s, 0.5f, 0.25f, 8.0f, 6.0f, kOpaque, 2);
         }},
        {"StretchBltH", [](NBitmap& t, NRectT<int> d, NBitmap const& s) {
             t.StretchBltH(d, s, 0.5f, 1, 8.0f, 5, kOpaque);
         }},
        {"StretchBltV", [](NBitmap& t, NRectT<int> d, NBitmap const& s) {
             t.StretchBltV(d, s, 2, 0.5f, 7, 6.0f, kOpaque);
         }},
        {"RotatedBlt", [](NBitmap& t, NRectT<int> d, NBitmap const& s) {
             t.RotatedBlt(d, s, 0.0f, 0.0f, 8.0f, 6.0f, 0.6f, kOpaque);
         }},
        {"StretchBltArc", [](NBitmap& t, NRectT<int> d, NBitmap const& s) {
             t.StretchBltArc(d, s, 0.0f, 0.0f, 8.0f, 6.0f, 0.4, 4.0, kOpaque);
         }},
        {"PatBltFromRect", [](NBitmap& t, NRectT<int> d, NBitmap const& s) {
             // The pattern origin is taken from the rectangle's corner and moves with it. A fixed
             // origin would put the tiles at another phase in the two drawings, and they could not
             // agree.
             t.PatBltFromRect(d, s, NRectT<int>(1, 1, 5, 3), kOpaque, d.left, d.top);
         }},
    };
    for (Case const& c : cases)
    {
        // Unclipped into a target large enough to hold the whole rectangle, shifted.
        NBitmap whole = Blank(21, 15);
        c.draw(whole, NRectT<int>(0, 0, 20, 14), source);
        NBitmap cut = Blank(24, 18);
        cut.SetClipRect(clip);
        c.draw(cut, dest, source);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 24; ++x)
            {
                bool const visible = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
                // The unclipped drawing is shifted by (3, 2), since its rectangle starts at (0, 0)
                // and not at (-3, -2). The clip's corners (2, 1) and (11, 9) become (5, 3) and
                // (14, 11), inside the 21 x 15 bitmap. Pixels outside the clip do not read it: x =
                // 23 would ask for column 26.
                NColor const expected = visible ? whole.Pixel(x + 3, y + 2) : kBlank;
                ASSERT_TRUE(cut.Pixel(x, y) == expected) << c.name << " at " << x << "," << y << ": "
                                                         << Where(cut.Pixel(x, y)) << " not " << Where(expected);
            }
    }
}

TEST(NBitmapTransfers, OneAxisStretchesTileTheOther)
{
    NBitmap const source = Labelled(10, 3);
    NBitmap down = Blank(20, 7);
    down.StretchBltH(NRectT<int>(0, 0, 19, 6), source, 0, 0, 9, 2, kOpaque);
    // Seven target rows over a tile of three source rows: y % 3.
    int const rows[] = {0, 1, 2, 0, 1, 2, 0};
    for (int y = 0; y < 7; ++y)
    {
        // Only the outermost columns are checked here, because they fall on source columns 0 and 9
        // themselves; the columns between fall between labels.
        EXPECT_TRUE(down.Pixel(0, y) == Label(0, rows[y])) << y;
        EXPECT_TRUE(down.Pixel(19, y) == Label(9, rows[y])) << y;
    }
    NBitmap const tall = Labelled(3, 10);
    NBitmap across = Blank(7, 20);
    across.StretchBltV(NRectT<int>(0, 0, 6, 19), tall, 0, 0, 2, 9, kOpaque);
    // The same table serves for columns, since this tile is three pixels wide.
    for (int x = 0; x < 7; ++x)
        EXPECT_TRUE(across.Pixel(x, 19) == Label(rows[x], 9)) << x;

    // Tiled rows or columns outside the source are cut to it; none left draws nothing.
    NBitmap cut = Blank(20, 7);
    // Rows -5 to 1 are cut to rows 0 and 1. The tile is then two rows high and starts at source
    // row 0, which gives y % 2.
    cut.StretchBltH(NRectT<int>(0, 0, 19, 6), source, 0, -5, 9, 1, kOpaque);
    for (int y = 0; y < 7; ++y)
        EXPECT_TRUE(cut.Pixel(0, y) == Label(0, y % 2)) << y;
    NBitmap target = Blank(20, 20);
    target.StretchBltH(NRectT<int>(0, 0, 19, 19), source, 0, 3, 9, 2000000000, kOpaque);
    // These rows end just above the source. Counting them before cutting would give -1 - INT32_MIN
    // + 1 = 2147483648, one more than an int holds. The neighbouring calls start just past the
    // last row or column, or end just before the first column.
    target.StretchBltH(NRectT<int>(0, 0, 19, 19), source, 0, INT32_MIN, 9, -1, kOpaque);
    target.StretchBltV(NRectT<int>(0, 0, 19, 19), tall, 3, 0, INT32_MAX, 9, kOpaque);
    target.StretchBltV(NRectT<int>(0, 0, 19, 19), tall, -9, 0, -1, 9, kOpaque);
    EXPECT_TRUE(Same(target, Blank(20, 20)));
}

TEST(NBitmapTransfers, TurnsAndArcs)
{
    NBitmap const source = Source(8, 6);
    NBitmap straight = Background(8, 6);
    // Angle 0 with equal rectangles must be a plain copy. The source has varying alpha and the
    // background alpha 200, so the blending has to agree as well as the positions.
    straight.RotatedBlt(NRectT<int>(0, 0, 7, 5), source, 0, 0, 7, 5, 0.0f, kOpaque);
    NBitmap copied = Background(8, 6);
    copied.BitBlt(NRectT<int>(0, 0, 7, 5), source, NVector2DT<int>(0, 0), kOpaque);
    EXPECT_TRUE(Same(straight, copied));

    // The float nearest pi turns a hair past half a turn: points on the rectangle's edge
    // may fall just outside it and stay untouched; all others are the turned image.
    NBitmap turned = Background(8, 6);
    turned.RotatedBlt(NRectT<int>(0, 0, 7, 5), source, 0, 0, 7, 5, float(M_PI), kOpaque);
    int edgeDrawn = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            NBitmap expected = Background(8, 6);
            // The expected pixel comes from the operation's own step, applied to a fresh
            // background so that nothing is blended twice. Half a turn sends source (7, 5) to
            // target (0, 0).
            kOpaque.ProcessPixel(expected, x, y, source.Pixel(7 - x, 5 - y), source, 0, 0);
            bool const edge = x == 0 || x == 7 || y == 0 || y == 5;
            bool const drawn = turned.Pixel(x, y) == expected.Pixel(x, y);
            edgeDrawn += edge && drawn;
            EXPECT_TRUE(drawn || (edge && turned.Pixel(x, y) == Background(8, 6).Pixel(x, y))) << x << "," << y;
        }
    // The edge of an 8 x 6 rectangle has 24 pixels. The loop accepts an untouched edge pixel, so
    // this count demands that more than half of them were really drawn.
    EXPECT_GT(edgeDrawn, 12);
    // One pixel wide or high draws nothing.
    NBitmap thin = Background(8, 6);
    // Left equals right here, and top equals bottom in the next call.
    thin.RotatedBlt(NRectT<int>(2, 0, 2, 5), source, 0, 0, 7, 5, 0.3f, kOpaque);
    thin.RotatedBlt(NRectT<int>(0, 3, 7, 3), source, 0, 0, 7, 5, 0.3f, kOpaque);
    EXPECT_TRUE(Same(thin, Background(8, 6)));
    // A source rectangle beyond the source reads only inside it.
    NBitmap beyond = Blank(8, 6);
    // The step is 7 / 7 = 1, so target columns 3 and 4 meet source columns 0 and 1, and the other
    // columns fall outside the 2 x 2 source.
    beyond.RotatedBlt(NRectT<int>(0, 0, 7, 5), Labelled(2, 2), -3, -3, 4, 4, 0.0f, kOpaque);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            NColor const c = beyond.Pixel(x, y);
            // Red and green of the source are 0 or 1 and blue is 7, so any other colour would have
            // come from outside it.
            EXPECT_TRUE(c == kBlank || (c.r <= 1 && c.g <= 1 && c.b == 7)) << x << "," << y << ": " << Where(c);
        }

    // The bitmap is not filled: the checks below count on a new one being opaque white.
    NBitmap const white = [] {
        NBitmap w(NVector2DT<int>(4, 4));
        return w;
    }();
    NBitmap all = Blank(9, 9);
    // A whole turn must cover the full rectangle, its corners and centre included, not just a
    // disc.
    all.StretchBltArc(NRectT<int>(0, 0, 8, 8), white, 0, 0, 3, 3, 0.0, 2 * M_PI, kOpaque);
    NBitmap full = Blank(9, 9);
    full.Fill(NColor(255, 255, 255, 255));
    EXPECT_TRUE(Same(all, full));
    NBitmap quarter = Blank(9, 9);
    // The start angle is the larger one. From pi, pointing left, to pi / 2, pointing up, the arc
    // has to fill the upper left quarter and not the other three.
    quarter.StretchBltArc(NRectT<int>(0, 0, 8, 8), white, 0, 0, 3, 3, M_PI, M_PI / 2, kOpaque);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
        {
            // Column 4 and row 4 are the axes through the middle of the 9 x 9 target. Both
            // bounding directions belong to the arc, but the centre pixel itself stays blank.
            bool const drawn = x <= 4 && y <= 4 && !(x == 4 && y == 4);
            // Red alone tells the two apart: 255 when drawn, 1 when blank.
            EXPECT_EQ(quarter.Pixel(x, y).r == 255, drawn) << x << "," << y;
        }
}

TEST(NBitmapTransfers, LinesTakeTheirEndsInEitherOrder)
{
    NColorOp::AlphaBlendOp const red{NColor(255, 0, 0, 255)};
    NBitmap forward = Blank(6, 6), backward = Blank(6, 6);
    forward.SetClipRect(NRectT<int>(1, 1, 4, 4));
    backward.SetClipRect(NRectT<int>(1, 1, 4, 4));
    forward.VLine(2, -5, 3, red);
    backward.VLine(2, 3, -5, red);
    // HLine takes its row between the two x ends, whereas VLine takes its column first.
    forward.HLine(9, 4, 0, red);
    backward.HLine(0, 4, 9, red);
    EXPECT_TRUE(Same(forward, backward));
    // The vertical line ends at row 3 and is clipped to rows 1 to 3; the red at row 4 comes from
    // the horizontal line crossing column 2.
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(forward.Pixel(2, y).r == 255, y >= 1 && y <= 4) << y;
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(forward.Pixel(x, 4).r == 255, x >= 1 && x <= 4) << x;
    NBitmap outside = Blank(6, 6);
    outside.SetClipRect(NRectT<int>(1, 1, 4, 4));
    // Columns 0 and 5 and rows 0 and 5 lie one pixel outside the clip, which spans 1 to 4.
    outside.VLine(0, 0, 5, red);
    outside.VLine(5, 5, 0, red);
    outside.HLine(0, 5, 5, red);
    // The distance between these ends does not fit in an int, so a length must not be computed
    // from them before clipping.
    outside.HLine(INT32_MIN, 0, INT32_MAX, red);
    EXPECT_TRUE(Same(outside, Blank(6, 6)));
}

// The stretching, turning and arc mappings against the independent reference, whole
// bitmaps byte for byte.
TEST(NBitmapTransfers, MappingsEqualTheReference)
{
    struct Case
    {
        char const* kind;
        int tw, th;
        NRectT<int> dest, clip;
        int sw, sh;
        // Stretch has its quality first and then the source rectangle. The other kinds start with
        // that rectangle; rotated adds the angle, and arc its start and end angles.
        std::vector<double> args; // in the script's order
    } const cases[] = {
        {"stretch", 24, 16, NRectT<int>(2, 1, 21, 14), NRectT<int>(0, 0, 23, 15), 7, 5, {0, 0, 0, 6, 4}},
        {"stretch", 24, 16, NRectT<int>(2, 1, 21, 14), NRectT<int>(0, 0, 23, 15), 7, 5, {1, 0, 0, 6, 4}},
        {"stretch", 24, 16, NRectT<int>(2, 1, 21, 14), NRectT<int>(0, 0, 23, 15), 7, 5, {2, 0, 0, 6, 4}},
        {"stretch", 8, 6, NRectT<int>(0, 0, 6, 4), NRectT<int>(0, 0, 7, 5), 16, 12, {0, 1.5, 0.5, 14.25, 11}},
        {"stretch", 8, 6, NRectT<int>(0, 0, 6, 4), NRectT<int>(0, 0, 7, 5), 16, 12, {1, 1.5, 0.5, 14.25, 11}},
        {"stretch", 8, 6, NRectT<int>(0, 0, 6, 4), NRectT<int>(0, 0, 7, 5), 16, 12, {2, 1.5, 0.5, 14.25, 11}},
        // Steps that no float holds exactly.
        {"stretch", 40, 30, NRectT<int>(0, 0, 38, 28), NRectT<int>(0, 0, 39, 29), 16, 12, {0, 0.3, 0.7, 15, 11.1}},
        {"stretch", 40, 30, NRectT<int>(0, 0, 38, 28), NRectT<int>(0, 0, 39, 29), 16, 12, {1, 0.3, 0.7, 15, 11.1}},
        {"arc", 40, 30, NRectT<int>(0, 0, 38, 28), NRectT<int>(0, 0, 39, 29), 16, 12, {0.3, 0.7, 15, 11.1, 1, 6}},
        // Starting before and ending beyond the source, into a clipped target.
        {"stretch", 24, 16, NRectT<int>(-4, -3, 20, 13), NRectT<int>(3, 2, 17, 12), 7, 5, {0, -1.5, -0.5, 8.5, 6}},
        {"stretch", 24, 16, NRectT<int>(-4, -3, 20, 13), NRectT<int>(3, 2, 17, 12), 7, 5, {1, -1.5, -0.5, 8.5, 6}},
        {"stretch", 24, 16, NRectT<int>(-4, -3, 20, 13), NRectT<int>(3, 2, 17, 12), 7, 5, {2, -1.5, -0.5, 8.5, 6}},
        {"stretchh", 20, 14, NRectT<int>(1, 1, 18, 12), NRectT<int>(0, 2, 19, 11), 9, 4, {0.5, 1, 8, 3}},
        {"stretchh", 20, 14, NRectT<int>(-2, 1, 18, 12), NRectT<int>(3, 0, 15, 13), 9, 4, {-1, -2, 11, 7}},
        {"stretchv", 14, 20, NRectT<int>(1, 1, 12, 18), NRectT<int>(2, 0, 11, 19), 4, 9, {1, 0.5, 3, 8}},
        {"stretchv", 14, 20, NRectT<int>(1, -2, 12, 18), NRectT<int>(0, 3, 13, 15), 4, 9, {-2, -1, 7, 11}},
        {"rotated", 20, 18, NRectT<int>(2, 2, 17, 15), NRectT<int>(0, 0, 19, 17), 11, 9, {0, 0, 10, 8, 0.7}},
        {"rotated", 20, 18, NRectT<int>(2, 2, 17, 15), NRectT<int>(4, 3, 15, 16), 11, 9, {0.5, 1, 9.5, 7, 2.5}},
        {"rotated", 20, 18, NRectT<int>(-3, 2, 22, 15), NRectT<int>(0, 0, 19, 17), 11, 9, {-2, -1, 12, 10, -1.2}},
        {"arc", 17, 17, NRectT<int>(0, 0, 16, 16), NRectT<int>(0, 0, 16, 16), 9, 9, {0, 0, 8, 8, 0.3, 4.0}},
        {"arc", 17, 17, NRectT<int>(-2, 1, 18, 15), NRectT<int>(1, 2, 14, 16), 9, 9, {0.5, 0, 8, 7.5, 5.5, 1.0}},
    };
    for (Case const& c : cases)
    {
        NBitmap target = Background(c.tw, c.th);
        // The clip is set before drawing and is also sent to the script, which has to cut its own
        // result in the same way.
        target.SetClipRect(c.clip);
        NBitmap const source = Source(c.sw, c.sh);
        auto const& a = c.args;
        // A string, so that the comparisons below test the text and not the pointers.
        std::string const kind = c.kind;
        if (kind == "stretch")
            target.StretchBlt(c.dest, source, float(a[1]), float(a[2]), float(a[3]), float(a[4]), kOpaque, int(a[0]));
        else if (kind == "stretchh")
            target.StretchBltH(c.dest, source, float(a[0]), int(a[1]), float(a[2]), int(a[3]), kOpaque);
        else if (kind == "stretchv")
            target.StretchBltV(c.dest, source, int(a[0]), float(a[1]), int(a[2]), float(a[3]), kOpaque);
        else if (kind == "rotated")
            target.RotatedBlt(c.dest, source, float(a[0]), float(a[1]), float(a[2]), float(a[3]), float(a[4]), kOpaque);
        else
            target.StretchBltArc(c.dest, source, float(a[0]), float(a[1]), float(a[2]), float(a[3]), a[4], a[5],
                                 kOpaque);

        std::vector<std::string> argv = {tooltest::kPython, Script("transfers_oracle.py"), kind};
        // The script reads these by position: target size, destination, clip, source size. A
        // change of order here needs the same change there.
        for (int v : {c.tw, c.th, c.dest.left, c.dest.top, c.dest.right, c.dest.bottom, c.clip.left, c.clip.top,
                      c.clip.right, c.clip.bottom, c.sw, c.sh})
            argv.push_back(std::to_string(v));
        // The drawing took these values as floats, so the script must get the rounded ones: 0.3 is
        // sent as 0.30000001192092896. The arc's two angles, at positions 4 and 5, were passed as
        // doubles and keep their full precision. Whole numbers such as the quality survive the
        // conversion.
        for (size_t i = 0; i < a.size(); ++i)
            argv.push_back(kind == "arc" && i >= 4 ? Number(a[i]) : Number(float(a[i])));
        tooltest::ToolResult const reference = tooltest::CaptureStdout(argv);
        ASSERT_EQ(reference.status, 0) << reference.output;
        // The loop below runs over the script's output and indexes the target with the same i, so
        // equal sizes keep it inside the pixels.
        ASSERT_EQ(reference.output.size(), size_t(c.tw) * size_t(c.th) * 4) << kind;
        size_t i = 0;
        // Stops at the first byte that differs, or at the end when all agree. The cast is needed
        // because char may be signed, and a byte of 200 would then compare as -56.
        while (i < reference.output.size() && uint8_t(reference.output[i]) == target.pixels[i])
            ++i;
        std::string const label = kind + (kind == "stretch" ? " quality " + std::to_string(int(a[0])) : "") +
                                  " into " + std::to_string(c.dest.left) + "," + std::to_string(c.dest.top);
        // The message is built only on failure, so pixels[i] is not read at i = size. In a target
        // 24 wide, i = 101 is pixel 25, that is (1, 1), byte 1.
        EXPECT_EQ(i, reference.output.size())
            << label << ": pixel (" << (i / 4) % size_t(c.tw) << ", " << (i / 4) / size_t(c.tw) << ") byte " << i % 4
            << " is " << int(target.pixels[i]) << ", the reference " << int(uint8_t(reference.output[i]));
    }
}

// The copy transfer applies each operation's step exactly: the colour-operation ramps
// drawn through BitBlt from a source bitmap equal the colour reference.
TEST(NBitmapTransfers, CopyAppliesTheOperationStepExactly)
{
    NBitmap source(NVector2DT<int>(256, 256));
    // The source changes only down the rows and the target only along the columns, so the red
    // channel meets all 256 x 256 pairs of source and destination values.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            source.Pixel(x, y) = NColor(uint8_t(y), uint8_t(y * 3 + 1), uint8_t(255 - y), 255);
    struct Case
    {
        int op, weight, destAlpha;
    } const cases[] = {
        {NColorOp::AlphaBlend, 128, 255}, {NColorOp::Screen, 64, 128},  {NColorOp::Copy, 127, 0},
        {NColorOp::Overlay, 254, 0},     {NColorOp::ColorMulSaturation, 255, 255}, {NColorOp::Lighten, 1, 128},
        {NColorOp::DarkenByContrast, 255, 128},
    };
    NBitmap target(NVector2DT<int>(256, 256));
    for (Case const& c : cases)
    {
        // Each case blends into the target, so the ramps have to be rebuilt before the next one.
        // The sums wrap: x = 200 gives green 285 - 256 = 29.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                target.Pixel(x, y) = NColor(uint8_t(x), uint8_t(x + 85), uint8_t(x * 5 + 7), uint8_t(c.destAlpha));
        // Dispatch turns the run-time number into a functor of its own type, and the generic
        // lambda compiles BitBlt for each of them. The weight travels as the alpha of the white
        // drawing colour.
        NColorOp::Dispatch(c.op, NColor(255, 255, 255, uint8_t(c.weight)), [&](auto op) {
            target.BitBlt(NRectT<int>(0, 0, 255, 255), source, NVector2DT<int>(0, 0), op);
        });
        tooltest::ToolResult const reference =
            tooltest::CaptureStdout({tooltest::kPython, Script("colorops_oracle.py"), "case", std::to_string(c.op),
                                     std::to_string(c.weight), std::to_string(c.destAlpha), "pixel"});
        // The comparison below takes its length from the output, so a short output must stop the
        // test here; the message then shows what the script printed.
        ASSERT_EQ(reference.output.size(), 256u * 256u * 4u) << reference.output;
        EXPECT_EQ(std::memcmp(reference.output.data(), target.pixels, reference.output.size()), 0)
            << NColorOp::Names[c.op] << " weight " << c.weight;
    }
}

TEST(NBitmapTransfers, NoTransferAllocates)
{
    NBitmap const source = Source(9, 7);
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(5, 5));
    mask.Fill(99);
    NBitmap target = Background(20, 16);
    target.SetClipRect(NRectT<int>(1, 1, 18, 14));
    // Constructed after the bitmaps and the mask, so that their storage is not counted.
    zntest::AllocationScope scope;
    // Reaches past the 20 x 16 target on all four sides, so the transfers that take it also go
    // through their clipping.
    NRectT<int> const dest(-2, -1, 21, 17);
    NColorOp::Dispatch(NColorOp::ColorWithSaturation, NColor(255, 255, 255, 200), [&](auto op) {
        // The source arguments here and below also reach outside the 9 x 7 source, so cutting the
        // source must not allocate either. Here columns -1 to 30 leave 0 to 8.
        target.PatBltFromRect(dest, source, NRectT<int>(-1, 2, 30, 4), op, dest.left, dest.top);
        target.BitBlt(dest, source, NVector2DT<int>(-1, 3), op);
        target.AlphaMask(dest, mask, NVector2DT<int>(1, 1), op, 1);
        for (int quality : {0, 1, 2})
            target.StretchBlt(dest, source, -0.5f, 0.5f, 9.5f, 6.0f, op, quality);
        target.StretchBltH(dest, source, 0.5f, -1, 8.0f, 9, op);
        target.StretchBltV(dest, source, 1, 0.5f, 20, 6.0f, op);
        target.RotatedBlt(dest, source, 0, 0, 8, 6, 1.1f, op);
        target.StretchBltArc(dest, source, 0, 0, 8, 6, 1.0, 5.0, op);
        target.HLine(-5, 3, 40, op);
        target.VLine(4, 30, -30, op);
    });
    EXPECT_EQ(scope.Count(), 0);
}
