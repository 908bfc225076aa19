/*
 * Pins down how bitmaps and masks are resized, halved, sampled, recoloured, turned and cropped,
 * mostly by exact expected bytes. Small helpers build pictures from fixed formulas, and the Python
 * script that recomputes the resized results must use the same formulas, because just the kind of
 * picture, the sizes and the quality reach it on the command line. Its raw output is then compared
 * byte by byte with the pixel storage. Other tests use tiny rows with hand-computed results, and a
 * counting scope checks that sampling and adjusting do not allocate. The tests share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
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
// Spells the channels as decimal numbers, alpha last, so that a failed EXPECT_EQ shows both
// colours readably. std::to_string widens each byte to int, where streaming a uint8_t would print
// a character.
std::string Text(NColor c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Adds one to a counter of the test when it is destroyed, which shows whether a bitmap deleted its
// old texture and how often. The counter is held by reference, so it must still exist when the
// texture dies.
struct CountedTexture : NOpenGLTexture
{
    explicit CountedTexture(int& deleted_) : deleted(deleted_) {}
    ~CountedTexture() override { ++deleted; }
    int& deleted;
};

// The pictures the reference script builds (see its picture(), mask() and smooth()).
NBitmap Picture(int w, int h)
{
    NBitmap b(NVector2DT<int>(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Cells three pixels wide and two high cycle through four kinds: 0 is transparent, 2
            // has an alpha that varies with the position, 1 and 3 are opaque. At (3, 2) the kind
            // is 1 + 1 = 2 and alpha is 3 * 2 * 7 = 42.
            int const kind = (x / 3 + y / 2) % 4;
            int const alpha = kind == 0 ? 0 : kind == 2 ? (x * y * 7) & 255 : 255;
            // Transparent pixels get a colour too, so a filter that lets hidden colours leak in
            // gives different bytes. At (2, 1) the alpha is 0 but the colour is (85, 24, 87).
            b.Pixel(x, y) = NColor(uint8_t((x * 37 + y * 11) & 255), uint8_t((x * x + 3 * y * y + 17) & 255),
                                   uint8_t(((x ^ y) * 29) & 255), uint8_t(alpha));
        }
    return b;
}

// Replaces the contents of m with a w by h pattern that wraps at 256; (2, 3) holds 106 + 57 + 6 =
// 169. A change to the formula has to be made in the reference script as well.
void MakeMask(NAlphaMask& m, int w, int h)
{
    m.Create(NVector2DT<int>(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.At(x, y) = uint8_t((x * 53 + y * 19 + x * y) & 255);
}

// A gradient that rises by at most one level from a pixel to the next. The 32 by 24 picture used
// below peaks at 91, 103 and 126, so no channel wraps and there are no hard edges on which two
// filters could differ widely.
NBitmap Smooth(int w, int h)
{
    NBitmap b(NVector2DT<int>(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Pixel(x, y) = NColor(uint8_t(60 + x), uint8_t(80 + y), uint8_t(100 + x / 2 + y / 2), 255);
    return b;
}

std::string Oracle()
{
    return zntest::SourceDir() + "/tests/graphics/resample_oracle.py";
}

// Builds one argument for the reference script: kind, source size, target size and quality, joined
// by colons, as in "mask:23:17:46:34:0". The script must split the fields in this same order.
std::string Case(char const* kind, int sw, int sh, int tw, int th, int q)
{
    return std::string(kind) + ":" + std::to_string(sw) + ":" + std::to_string(sh) + ":" + std::to_string(tw) + ":" +
           std::to_string(th) + ":" + std::to_string(q);
}

// Points at the first byte that differs, or says they are equal.
std::string FirstDifference(uint8_t const* ours, std::string const& theirs, size_t count, int bytesPerPixel, int w)
{
    // The reference must hold at least count bytes, which the caller checks first. Its chars are
    // cast to uint8_t because a signed char would turn 200 into -56 and never match. With 4 bytes
    // a pixel and a width of 23, byte 98 is reported as pixel (1, 1) byte 2.
    for (size_t i = 0; i < count; ++i)
        if (ours[i] != uint8_t(theirs[i]))
            return "pixel (" + std::to_string((i / bytesPerPixel) % w) + ", " +
                   std::to_string((i / bytesPerPixel) / w) + ") byte " + std::to_string(i % bytesPerPixel) + " is " +
                   std::to_string(ours[i]) + ", the reference " + std::to_string(uint8_t(theirs[i]));
    return "equal";
}

// Makes a bitmap one pixel high from a list of colours, so that a case can be written as a row and
// its neighbours read off directly.
NBitmap Single(std::vector<NColor> const& row)
{
    NBitmap b(NVector2DT<int>(int(row.size()), 1));
    for (size_t i = 0; i < row.size(); ++i)
        b.Pixel(int(i), 0) = row[i];
    return b;
}
} // namespace

// Colours are weighted by alpha, alpha itself is a plain average, and both round down. In the
// "weighted" case the alphas add up to 160, so alpha is 160 / 4 = 40, red is (100 * 100 + 10 * 10)
// / 160 = 63 and green is (100 * 50 + 10 * 10) / 160 = 31. When the alphas add up to 0 there is
// nothing to divide by, and the colour of the top-left pixel is expected.
TEST(NBitmapResample, HalvingAveragesBlocksByAlpha)
{
    struct Case
    {
        char const* name;
        NColor q[4];
        NColor expected;
    } const cases[] = {
        {"opaque block",
         {NColor(10, 20, 30, 255), NColor(20, 20, 30, 255), NColor(30, 20, 30, 255), NColor(40, 20, 30, 255)},
         NColor(25, 20, 30, 255)},
        {"one opaque pixel",
         {NColor(10, 20, 30, 255), NColor(200, 0, 90, 0), NColor(7, 8, 9, 0), NColor(1, 1, 1, 0)},
         NColor(10, 20, 30, 63)},
        {"all transparent",
         {NColor(1, 2, 3, 0), NColor(200, 0, 90, 0), NColor(7, 8, 9, 0), NColor(1, 1, 1, 0)},
         NColor(1, 2, 3, 0)},
        {"weighted",
         {NColor(100, 0, 0, 100), NColor(0, 100, 0, 50), NColor(0, 0, 0, 0), NColor(10, 10, 10, 10)},
         NColor(63, 31, 0, 40)},
    };
    for (Case const& c : cases)
    {
        NBitmap source(NVector2DT<int>(2, 2));
        // The order of q is top left, top right, bottom left, bottom right. It matters for the all
        // transparent case, which expects the colour of q[0].
        source.Pixel(0, 0) = c.q[0], source.Pixel(1, 0) = c.q[1], source.Pixel(0, 1) = c.q[2],
                        source.Pixel(1, 1) = c.q[3];
        NBitmap half;
        half.CreateHalfSized(source);
        ASSERT_EQ(half.GetWidth(), 1) << c.name;
        EXPECT_EQ(Text(half.Pixel(0, 0)), Text(c.expected)) << c.name;
        EXPECT_TRUE(half.IsChanged());
    }

    // The odd last row and column are dropped: they may hold anything.
    NBitmap five = Picture(5, 5);
    NBitmap four(NVector2DT<int>(4, 4));
    // Right and bottom are inclusive, so this rectangle is 4 by 4. It has to arrive unchanged in
    // the smaller bitmap, since the halves of both are compared below.
    four.BitBlt(NRectT<int>(0, 0, 3, 3), five, NVector2DT<int>(0, 0), NColorOp::CopyOp{NColor(255, 255, 255, 255)});
    // Overwrites the whole last column and last row with a loud colour. If the halving of the 5 by
    // 5 picture touched them, its result would differ from that of the 4 by 4 one.
    for (int i = 0; i < 5; ++i)
        five.Pixel(4, i) = five.Pixel(i, 4) = NColor(255, 0, 255, 77);
    NBitmap a, b;
    a.CreateHalfSized(five);
    b.CreateHalfSized(four);
    ASSERT_EQ(a.GetWidth(), 2);
    ASSERT_EQ(a.GetHeight(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(Text(a.Pixel(x, y)), Text(b.Pixel(x, y)));

    // A width of 1 halves to 0, which has to end in an empty bitmap. The target starts at 3 by 3,
    // so the null pointer also shows that its former storage is gone.
    NBitmap thin(NVector2DT<int>(1, 8));
    NBitmap none(NVector2DT<int>(3, 3));
    none.CreateHalfSized(thin);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.pixels, nullptr);

    // Halving into itself reads the old pixels.
    NBitmap self = Picture(6, 4), expected;
    // The expected halves must be made first, because the next call replaces the pixels they are
    // computed from. The second row is compared because it comes from the source rows 2 and 3.
    expected.CreateHalfSized(self);
    self.CreateHalfSized(self);
    ASSERT_EQ(self.GetWidth(), 3);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(Text(self.Pixel(x, 1)), Text(expected.Pixel(x, 1)));
}

// Indices cannot be averaged, as the mean of two indices names an unrelated palette entry. The
// halving therefore takes the top-left index of each 2 by 2 block and carries the palette over.
TEST(NBitmapResample, PalettisedHalvingKeepsThePaletteAndEverySecondIndex)
{
    NPalette palette;
    for (int i = 0; i < 256; ++i)
        palette.entries[i] = NColor(uint8_t(i), uint8_t(255 - i), 7, uint8_t(i ^ 0x55));
    NBitmap source;
    source.CreatePalletized(NVector2DT<int>(5, 4), palette);
    // The values run from 0 to 209, so they fit a byte and no two are equal; a wrongly picked
    // index is noticed.
    for (int i = 0; i < 20; ++i)
        source.GetIndices()[i] = uint8_t(i * 11);
    NBitmap half;
    half.CreateHalfSized(source);
    ASSERT_TRUE(half.IsPalettised());
    ASSERT_EQ(half.GetWidth(), 2);
    ASSERT_EQ(half.GetHeight(), 2);
    // The source is 5 wide, so its odd last column is skipped. For k = 1 and j = 1 the half's
    // index 3 must equal the source's index 12, which is 132.
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(half.GetIndices()[k * 2 + j], source.GetIndices()[2 * k * 5 + 2 * j]);
    EXPECT_TRUE(half.GetPalette()->entries[200] == palette.entries[200]);
    // Halving through CreateSized takes the same path.
    NBitmap sized;
    // 2 by 2 is half of 5 by 4 rounded down. Even with quality 2 the result keeps its palette
    // instead of being filtered into colours.
    sized.CreateSized(source, NVector2DT<int>(2, 2), 2);
    EXPECT_TRUE(sized.IsPalettised());
}

// The two weights of a bilinear step add up to 256, so equal neighbours keep their value: 255 *
// 256 >> 8 is 255, whereas weights adding up to 255 would give 254. At x = 3.0 there is no pixel
// to the right, and the last one must still come back exactly.
TEST(NBitmapResample, BilinearSamplingReachesTheLastPixelAndKeepsEqualPixels)
{
    NBitmap row = Single(
        {NColor(10, 20, 30, 40), NColor(255, 255, 255, 255), NColor(255, 255, 255, 255), NColor(90, 80, 70, 60)});
    struct Case
    {
        float x;
        NColor expected;
    } const cases[] = {
        {0.0f, NColor(10, 20, 30, 40)},      {3.0f, NColor(90, 80, 70, 60)},     // width - 1: the last pixel exactly
        {1.5f, NColor(255, 255, 255, 255)},  {1.0f, NColor(255, 255, 255, 255)}, // two 255s mix to 255
        {2.0f, NColor(255, 255, 255, 255)},  {0.5f, NColor(132, 137, 142, 147)}, // (a + b) x 128 >> 8
        {2.25f, NColor(213, 211, 208, 206)},                                     // 255 x 192 + 90 x 64 >> 8
    };
    // The positions are multiples of a quarter, which floats hold exactly, so the weights carry no
    // rounding error and the bytes can be compared for equality.
    for (Case const& c : cases)
        EXPECT_EQ(Text(row.GetItemf(c.x, 0.0f)), Text(c.expected)) << c.x;

    // The same rules down a column. With a width of 1 there is no right-hand neighbour at all, and
    // halfway between alpha 0 and 255 the result is 255 * 128 >> 8 = 127.
    NBitmap column(NVector2DT<int>(1, 2));
    column.Pixel(0, 0) = NColor(0, 0, 0, 0);
    column.Pixel(0, 1) = NColor(200, 100, 50, 255);
    EXPECT_EQ(Text(column.GetItemf(0.0f, 1.0f)), Text(NColor(200, 100, 50, 255)));
    EXPECT_EQ(Text(column.GetItemf(0.0f, 0.5f)), Text(NColor(100, 50, 25, 127)));

    // Bicubic meets the pixels at whole positions and stays in the byte range.
    NBitmap peaks =
        Single({NColor(0, 0, 0, 0), NColor(255, 255, 255, 255), NColor(0, 0, 0, 0), NColor(255, 0, 255, 0)});
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Text(peaks.GetItemfCubic(float(x), 0.0f)), Text(peaks.Pixel(x, 0))) << x;
    // Halfway between two pixels the expected values fit the weights -1/16, 9/16, 9/16, -1/16. Red
    // runs 0, 255, 0, 255 and gives 255 * 8 / 16 = 127; green runs 0, 255, 0, 0 and gives 255 * 9
    // / 16 = 143.
    EXPECT_EQ(Text(peaks.GetItemfCubic(1.5f, 0.0f)), Text(NColor(127, 143, 127, 143)));
}

TEST(NBitmapResample, TransparentPixelsTakeTheColourOfTheirMostVisibleNeighbour)
{
    // Fully transparent: every pixel keeps the marker colour.
    NBitmap clear(NVector2DT<int>(3, 3));
    clear.Fill(NColor(9, 9, 9, 0));
    // Cleared after the fill, so that a set flag at the end could come from FixZeroAlpha alone.
    // Recolouring invisible pixels is expected not to mark the bitmap as changed.
    clear.ClearChanged();
    clear.FixZeroAlpha();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Text(clear.GetPixels()[i]), Text(NColor(255, 0, 0, 0)));
    EXPECT_FALSE(clear.IsChanged());

    // Each case repairs one row and looks at the pixel number "at". Beside opaque red the result
    // is 254, not 255, which keeps a repaired pixel distinct from the marker (255, 0, 0, 0) of
    // pixels that were not reached.
    struct Case
    {
        char const* name;
        std::vector<NColor> row;
        int at;
        NColor expected;
    } const cases[] = {
        {"beside opaque red", {NColor(1, 2, 3, 0), NColor(255, 0, 0, 255)}, 0, NColor(254, 0, 0, 0)},
        {"the stronger neighbour",
         {NColor(10, 20, 30, 10), NColor(0, 0, 0, 0), NColor(40, 50, 60, 200)},
         1,
         NColor(40, 50, 60, 0)},
        {"the first on ties",
         {NColor(10, 20, 30, 90), NColor(0, 0, 0, 0), NColor(40, 50, 60, 90)},
         1,
         NColor(10, 20, 30, 0)},
        {"visible pixels stay", {NColor(10, 20, 30, 1), NColor(0, 0, 0, 0)}, 0, NColor(10, 20, 30, 1)},
    };
    for (Case const& c : cases)
    {
        NBitmap b = Single(c.row);
        b.FixZeroAlpha();
        EXPECT_EQ(Text(b.Pixel(c.at, 0)), Text(c.expected)) << c.name;
    }

    // Farther pixels are reached across the diagonals of repaired ones, never straight
    // across: in one row nothing spreads.
    NBitmap wide(NVector2DT<int>(5, 3));
    wide.Fill(NColor(0, 0, 0, 0));
    // The pixel at (0, 1) colours its direct neighbours in column 1. From there (2, 1) is reached
    // through the diagonal of (1, 0) or (1, 2), and so on to column 4, which is why three rows are
    // needed.
    wide.Pixel(0, 1) = NColor(10, 200, 30, 255);
    wide.FixZeroAlpha();
    NColor const green(10, 200, 30, 0), marker(255, 0, 0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Text(wide.Pixel(x, y)), Text(x == 0 && y == 1 ? NColor(10, 200, 30, 255) : green))
                << x << "," << y;
    // Pixel 1 touches the visible pixel and takes its colour. Pixels 2 and 3 have no diagonal
    // neighbours in a single row and keep the marker.
    NBitmap row = Single({NColor(10, 200, 30, 255), NColor(0, 0, 0, 0), NColor(0, 0, 0, 0), NColor(0, 0, 0, 0)});
    row.FixZeroAlpha();
    EXPECT_EQ(Text(row.Pixel(1, 0)), Text(green));
    EXPECT_EQ(Text(row.Pixel(2, 0)), Text(marker));
    EXPECT_EQ(Text(row.Pixel(3, 0)), Text(marker));

    // A palette entry with alpha 0 must keep its colour: the repair works on neighbouring pixels
    // and leaves palettised bitmaps alone.
    NBitmap palettised;
    palettised.CreatePalletized(NVector2DT<int>(2, 2));
    palettised.GetPalette()->entries[0] = NColor(1, 2, 3, 0);
    palettised.FixZeroAlpha();
    EXPECT_EQ(Text(palettised.GetPalette()->entries[0]), Text(NColor(1, 2, 3, 0)));
}

// Each adjustment runs on a direct-colour bitmap and on a palette and must give the same colour in
// both, with alpha untouched. Inverting scales the colour to a new maximum: (100, 50, 0) goes from
// 100 to 155, and 50 becomes 77. Contrast turns about 127, so with -1 the value 3 becomes 127 +
// 124 = 251, and results outside 0 to 255 are clamped.
TEST(NBitmapResample, ColourAdjustmentsKeepAlpha)
{
    struct Case
    {
        char const* name;
        // Lambdas without captures convert to a plain function pointer, which lets every row of
        // the table carry its own call and arguments.
        void (*adjust)(NBitmap&);
        NColor before, after;
    } const cases[] = {
        {"invert black", [](NBitmap& b) { b.InvertBrightness(); }, NColor(0, 0, 0, 7), NColor(255, 255, 255, 7)},
        {"invert keeps the hue", [](NBitmap& b) { b.InvertBrightness(); }, NColor(100, 50, 0, 9),
         NColor(155, 77, 0, 9)},
        {"contrast 1 brightness 0", [](NBitmap& b) { b.AdjustContrastBrightness(1.0, 0.0); }, NColor(3, 130, 250, 1),
         NColor(3, 130, 250, 1)},
        {"contrast 0", [](NBitmap& b) { b.AdjustContrastBrightness(0.0, 0.0); }, NColor(3, 130, 250, 1),
         NColor(127, 127, 127, 1)},
        {"contrast 2 brightness 0.1", [](NBitmap& b) { b.AdjustContrastBrightness(2.0, 0.1); }, NColor(3, 130, 250, 1),
         NColor(0, 159, 255, 1)},
        {"contrast -1", [](NBitmap& b) { b.AdjustContrastBrightness(-1.0, 0.0); }, NColor(3, 130, 250, 1),
         NColor(251, 124, 4, 1)},
        {"HSV unchanged", [](NBitmap& b) { b.AdjustHSV(0.0, 0.0, 0.0); }, NColor(200, 100, 50, 3),
         NColor(200, 100, 50, 3)},
        {"HSV no saturation", [](NBitmap& b) { b.AdjustHSV(0.0, -1.0, 0.0); }, NColor(200, 100, 50, 3),
         NColor(200, 200, 200, 3)},
        {"HSV no value", [](NBitmap& b) { b.AdjustHSV(0.5, 0.0, -1.0); }, NColor(200, 100, 50, 3), NColor(0, 0, 0, 3)},
        {"saturation factor 0", [](NBitmap& b) { b.ChangeSaturation(0, 0.0f); }, NColor(200, 100, 50, 4),
         NColor(200, 200, 200, 4)},
        {"saturation offset past 255", [](NBitmap& b) { b.ChangeSaturation(300, 1.0f); }, NColor(200, 100, 50, 4),
         NColor(200, 65, 0, 4)},
    };
    for (Case const& c : cases)
    {
        // Two equal pixels are adjusted and the second is checked, so stopping after the first
        // would be noticed.
        NBitmap b = Single({c.before, c.before});
        c.adjust(b);
        EXPECT_EQ(Text(b.Pixel(1, 0)), Text(c.after)) << c.name;

        // A palettised bitmap adjusts its palette instead.
        NBitmap p;
        p.CreatePalletized(NVector2DT<int>(1, 1));
        p.GetPalette()->entries[42] = c.before;
        c.adjust(p);
        EXPECT_EQ(Text(p.GetPalette()->entries[42]), Text(c.after)) << c.name << " (palette)";
    }
    // Clearing the flag first makes sure that it is the adjustment that sets it again.
    NBitmap b = Single({NColor(1, 2, 3, 4)});
    b.ClearChanged();
    b.InvertBrightness();
    EXPECT_TRUE(b.IsChanged());
}

TEST(NBitmapResample, QuarterTurnsAndCrops)
{
    NBitmap b = Picture(3, 2);
    // An independent copy taken before the turn; the checks below read the old pixels from it.
    NBitmap const old = b;
    int deleted = 0;
    // The bitmap takes over the raw pointer. Turning has to delete the texture exactly once, as it
    // would show the old picture.
    b.textureDescriptor = new CountedTexture(deleted);
    b.ClearChanged();
    b.RotateRight();
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(b.IsChanged());
    ASSERT_EQ(b.GetWidth(), 2);
    ASSERT_EQ(b.GetHeight(), 3);
    // The clip rectangle is inclusive and must follow the new 2 by 3 size, so it ends at 1 and 2.
    // Keeping the old one would allow x = 2, which is outside the turned bitmap.
    EXPECT_EQ(b.GetClipRect().right, 1);
    EXPECT_EQ(b.GetClipRect().bottom, 2);
    EXPECT_EQ(Text(b.Pixel(0, 0)), Text(old.Pixel(0, 1)));
    EXPECT_EQ(Text(b.Pixel(1, 0)), Text(old.Pixel(0, 0))); // old top-left at the top right
    // A right turn reads new (x, y) from old (y, height - 1 - x), with the old height of 2; new
    // (0, 2) comes from old (2, 1).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(Text(b.Pixel(x, y)), Text(old.Pixel(y, 1 - x)));

    NBitmap p;
    p.CreatePalletized(NVector2DT<int>(3, 2));
    // The indices 0 1 2 / 3 4 5 become 3 0 / 4 1 / 5 2 after the turn, and the palette stays as it
    // is.
    for (int i = 0; i < 6; ++i)
        p.GetIndices()[i] = uint8_t(i);
    p.GetPalette()->entries[5] = NColor(5, 5, 5, 5);
    p.RotateRight();
    ASSERT_TRUE(p.IsPalettised());
    EXPECT_EQ(p.GetIndices()[0], 3); // old (0, 1)
    EXPECT_EQ(p.GetIndices()[1], 0);
    EXPECT_EQ(p.GetIndices()[5], 2); // old (2, 0)
    EXPECT_TRUE(p.GetPalette()->entries[5] == NColor(5, 5, 5, 5));

    // A crop rectangle with inclusive edges, the expected size, and the source pixel that ends up
    // at (0, 0). The rectangle is cut to the bitmap first: (-5, -5, 2, 1) leaves columns 0 to 2
    // and rows 0 to 1. With the INT32 limits the width right - left + 1 does not fit 32 bits, so
    // it must not be computed before cutting. Rectangles beside the bitmap or with reversed edges
    // give an empty result.
    struct Case
    {
        NRectT<int> r;
        int w, h, fromX, fromY;
    } const crops[] = {
        {NRectT<int>(1, 1, 3, 2), 3, 2, 1, 1},
        {NRectT<int>(-5, -5, 2, 1), 3, 2, 0, 0},
        {NRectT<int>(4, 3, 100000, 100000), 2, 1, 4, 3},
        {NRectT<int>(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 6, 4, 0, 0},
        {NRectT<int>(6, 0, 9, 3), 0, 0, 0, 0},
        {NRectT<int>(3, 2, 2, 1), 0, 0, 0, 0},
    };
    NBitmap const source = Picture(6, 4);
    for (Case const& c : crops)
    {
        NBitmap cut = source;
        cut.Crop(c.r);
        ASSERT_EQ(cut.GetWidth(), c.w) << c.r.left << "," << c.r.top;
        ASSERT_EQ(cut.GetHeight(), c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                EXPECT_EQ(Text(cut.Pixel(x, y)), Text(source.Pixel(c.fromX + x, c.fromY + y)));
    }
    NBitmap whole = source;
    // A rectangle that covers the whole bitmap has nothing to cut, and the unchanged pointer shows
    // that the storage was not replaced.
    uint8_t const* storage = whole.pixels;
    whole.Crop(NRectT<int>(0, 0, 5, 3));
    EXPECT_EQ(whole.pixels, storage);
}

// Resizing at every quality, up, down by half and otherwise, against the independent
// reference byte for byte.
TEST(NBitmapResample, ResizingEqualsTheReference)
{
    struct Size
    {
        int w, h;
    };
    // Both sides are odd, so halving to 11 by 8 drops the last row and column. The other targets
    // double, shrink unevenly, stretch one side while shrinking the other, go down to a side of 1,
    // and keep the size.
    int const sw = 23, sh = 17;
    Size const sizes[] = {{46, 34}, {11, 8}, {15, 11}, {40, 9}, {7, 30}, {1, 1}, {1, 5}, {23, 17}};
    // All 48 cases are collected into one command line, so the interpreter starts once. The script
    // answers with the raw results one after another in argument order, without separators.
    std::vector<std::string> argv = {tooltest::kPython, Oracle()};
    // One result of our own, kept until the reference has run. The bytes are copied because the
    // bitmap or mask that held them dies at the end of its loop pass.
    struct Made
    {
        std::string name;
        std::vector<uint8_t> bytes;
        int w;
        int bytesPerPixel;
    };
    std::vector<Made> made;
    NBitmap const picture = Picture(sw, sh);
    NAlphaMask mask;
    MakeMask(mask, sw, sh);
    for (Size const& s : sizes)
        for (int q = 0; q < 3; ++q)
        {
            NBitmap b;
            b.CreateSized(picture, NVector2DT<int>(s.w, s.h), q);
            ASSERT_EQ(b.GetWidth(), s.w);
            argv.push_back(Case("bitmap", sw, sh, s.w, s.h, q));
            made.push_back({argv.back(), std::vector<uint8_t>(b.pixels, b.pixels + size_t(s.w) * s.h * 4), s.w, 4});

            NAlphaMask m;
            m.CreateSized(mask, NVector2DT<int>(s.w, s.h), q);
            ASSERT_EQ(m.GetWidth(), s.w);
            EXPECT_TRUE(m.IsChanged());
            argv.push_back(Case("mask", sw, sh, s.w, s.h, q));
            made.push_back({argv.back(), std::vector<uint8_t>(m.coverage, m.coverage + size_t(s.w) * s.h), s.w, 1});
        }
    tooltest::ToolResult const reference = tooltest::CaptureStdout(argv);
    ASSERT_EQ(reference.status, 0) << reference.output;
    // Offset of the current result in the joined output. It advances by the size of our own
    // result, so the order of the results must match the order in which the arguments were pushed.
    size_t at = 0;
    for (Made const& m : made)
    {
        // Must come before the comparison: substr would return a shorter string near the end, and
        // FirstDifference would read past it.
        ASSERT_LE(at + m.bytes.size(), reference.output.size()) << m.name;
        std::string const theirs = reference.output.substr(at, m.bytes.size());
        EXPECT_EQ(FirstDifference(m.bytes.data(), theirs, m.bytes.size(), m.bytesPerPixel, m.w), "equal") << m.name;
        at += m.bytes.size();
    }
    // Bytes left over would mean that the script produced more or larger pictures than were asked
    // for.
    EXPECT_EQ(at, reference.output.size());
}

// A sanity check against another program's bilinear filter: it places target pixels up to
// a quarter pixel elsewhere and rounds where the 8-bit weights round down, so gradients
// of one level a pixel stay within 2.
TEST(NBitmapResample, BilinearResizingAgreesWithPillow)
{
    NBitmap const source = Smooth(32, 24);
    NBitmap b;
    b.CreateSized(source, NVector2DT<int>(64, 48), 1);
    tooltest::ToolResult const reference =
        tooltest::CaptureStdout({tooltest::kPython, Oracle(), Case("smooth", 32, 24, 64, 48, 1)});
    ASSERT_EQ(reference.status, 0) << reference.output;
    // The loop below indexes our pixels by the length of the output, so that length has to be
    // exactly 64 * 48 * 4 bytes first.
    ASSERT_EQ(reference.output.size(), 64u * 48u * 4u);
    int worst = 0;
    for (size_t i = 0; i < reference.output.size(); ++i)
        worst = std::max(worst, std::abs(int(b.pixels[i]) - int(uint8_t(reference.output[i]))));
    EXPECT_LE(worst, 2);
}

TEST(NBitmapResample, ResizingChoicesAndLimits)
{
    NBitmap const picture = Picture(9, 7);
    // A widening asked at quality 0 is bilinear; at quality 2 it stays bicubic.
    NBitmap q0, q1, q2;
    q0.CreateSized(picture, NVector2DT<int>(20, 5), 0);
    q1.CreateSized(picture, NVector2DT<int>(20, 5), 1);
    q2.CreateSized(picture, NVector2DT<int>(20, 5), 2);
    // 400 bytes are the whole picture: 20 * 5 pixels of 4 bytes. The target is wider but lower
    // than the source, so widening one side is enough to turn quality 0 into bilinear.
    EXPECT_EQ(std::vector<uint8_t>(q0.pixels, q0.pixels + 400), std::vector<uint8_t>(q1.pixels, q1.pixels + 400));
    EXPECT_NE(std::vector<uint8_t>(q2.pixels, q2.pixels + 400), std::vector<uint8_t>(q1.pixels, q1.pixels + 400));

    // A quality that samples nothing leaves the white of creation.
    NBitmap other;
    other.CreateSized(picture, NVector2DT<int>(4, 4), 3);
    EXPECT_EQ(Text(other.Pixel(2, 2)), Text(NColor(255, 255, 255, 255)));

    NBitmap one;
    one.CreateSized(picture, NVector2DT<int>(1, 1), 2);
    EXPECT_EQ(Text(one.Pixel(0, 0)), Text(picture.Pixel(0, 0)));

    // The same size is an exact copy; an empty source gives an empty target.
    NBitmap copy;
    copy.CreateSized(picture, picture.GetSize(), 1);
    EXPECT_EQ(std::vector<uint8_t>(copy.pixels, copy.pixels + 9 * 7 * 4),
              std::vector<uint8_t>(picture.pixels, picture.pixels + 9 * 7 * 4));
    // The target starts with 2 by 2 pixels, so its emptiness afterwards must come from the call.
    NBitmap empty, fromEmpty(NVector2DT<int>(2, 2));
    fromEmpty.CreateSized(empty, NVector2DT<int>(5, 5), 1);
    EXPECT_TRUE(fromEmpty.IsEmpty());

    // In place: nothing at the same size, else the resized image with a new storage.
    NBitmap changing = picture;
    uint8_t const* storage = changing.pixels;
    changing.ChangeSize(picture.GetSize(), 1);
    EXPECT_EQ(changing.pixels, storage);
    int deleted = 0;
    changing.textureDescriptor = new CountedTexture(deleted);
    changing.ClearChanged();
    changing.ChangeSize(NVector2DT<int>(20, 5), 2);
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(changing.IsChanged());
    EXPECT_EQ(changing.GetClipRect().right, 19);
    EXPECT_EQ(std::vector<uint8_t>(changing.pixels, changing.pixels + 400),
              std::vector<uint8_t>(q2.pixels, q2.pixels + 400));

    // Sizes beyond a signed 32-bit byte count fail before anything is allocated.
    NAlphaMask mask;
    MakeMask(mask, 4, 4);
    // The first size is exactly 2^31 bytes at 4 bytes a pixel, one more than a signed 32-bit count
    // can hold. The mask has one byte a pixel, so its height is multiplied by 4 below to reach the
    // same count. For 46341 squared even the number of pixels is too large.
    struct Huge
    {
        int w, h;
    } const huge[] = {{65536, 8192}, {INT32_MAX, 3}, {46341, 46341}};
    for (Huge const& h : huge)
    {
        NBitmap target;
        NAlphaMask maskTarget;
        // Opened after both targets exist, so just the two failing calls are measured.
        zntest::AllocationScope scope;
        EXPECT_THROW(target.CreateSized(picture, NVector2DT<int>(h.w, h.h), 1), std::bad_alloc);
        EXPECT_THROW(maskTarget.CreateSized(mask, NVector2DT<int>(h.w, h.h * 4), 1), std::bad_alloc);
        EXPECT_LT(scope.Bytes(), 4096); // the exceptions themselves, no storage
        EXPECT_TRUE(target.IsEmpty());
    }
}

TEST(NBitmapResample, MaskStretchesClipAndSample)
{
    NAlphaMask source;
    MakeMask(source, 10, 6);
    EXPECT_EQ(source.GetItemf(9.0f, 5.0f), source.At(9, 5));
    // Weights of 128 on both sides make the plain average rounded down: 0 and 53 give 26.
    EXPECT_EQ(source.GetItemf(0.5f, 0.0f), (source.At(0, 0) + source.At(1, 0)) / 2);

    // Clipping the target cuts the stretch without moving it.
    NAlphaMask whole, clipped;
    whole.Create(NVector2DT<int>(30, 20));
    whole.Fill(7);
    clipped.Create(NVector2DT<int>(30, 20));
    clipped.Fill(7);
    clipped.clipRect = NRectT<int>(6, 3, 25, 15);
    // Columns -4 to 32 are 36 steps over 9 source pixels, and rows -2 to 18 are 20 steps over 5.
    // Target pixel (0, 0) is therefore 4 steps in and 2 steps down, at source position (1.0, 0.5).
    NRectT<int> const dest(-4, -2, 32, 18); // steps of a quarter pixel, exact in floats
    whole.StretchBlt(dest, source, 0.0f, 0.0f, 9.0f, 5.0f, NAlphaOp::Set{200}, 1);
    clipped.StretchBlt(dest, source, 0.0f, 0.0f, 9.0f, 5.0f, NAlphaOp::Set{200}, 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
        {
            bool const inside = x >= 6 && x <= 25 && y >= 3 && y <= 15;
            EXPECT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : 7) << x << "," << y;
        }
    // The value is scaled by the sampled coverage plus one, so full coverage keeps 200 unchanged.
    // Here the sample is the mean of 53 and 73, 63, which gives 200 * 64 >> 8 = 50.
    EXPECT_EQ(whole.At(0, 0), (200 * (source.GetItemf(1.0f, 0.5f) + 1)) >> 8);
    EXPECT_EQ(whole.At(5, 19), 7); // below the target rectangle

    // A one-pixel source fills the target; a reversed source rectangle draws nothing.
    NAlphaMask dot, target;
    dot.Create(NVector2DT<int>(1, 1));
    dot.At(0, 0) = 99;
    target.Create(NVector2DT<int>(3, 3));
    target.Fill(0);
    // The source rectangle has no extent, so each target pixel samples the same spot, and 255 *
    // (99 + 1) >> 8 is 99 again.
    target.StretchBlt(NRectT<int>(0, 0, 2, 2), dot, 0.0f, 0.0f, 0.0f, 0.0f, NAlphaOp::Set{255}, 2);
    EXPECT_EQ(target.At(2, 2), 99);
    target.StretchBlt(NRectT<int>(0, 0, 2, 2), source, 5.0f, 0.0f, 4.0f, 5.0f, NAlphaOp::Set{255}, 1);
    EXPECT_EQ(target.At(1, 1), 99);

    // Masks resize in place through the same path; the colour cache goes with the old
    // coverage.
    NAlphaMask resized;
    resized.CreateSized(source, NVector2DT<int>(17, 4), 1);
    NAlphaMask changing;
    MakeMask(changing, 10, 6);
    // Builds the cached coloured bitmap that the resize must drop. The pointer is not used after
    // ChangeSize, because the cache it points to is gone by then.
    NBitmap const* cached = changing.GetBitmap(NColor(1, 2, 3, 255));
    ASSERT_NE(cached, nullptr);
    changing.ChangeSize(NVector2DT<int>(17, 4), 1);
    EXPECT_EQ(changing.colorCache, nullptr);
    EXPECT_TRUE(changing.IsChanged());
    ASSERT_EQ(changing.GetWidth(), 17);
    EXPECT_EQ(std::vector<uint8_t>(changing.coverage, changing.coverage + 68),
              std::vector<uint8_t>(resized.coverage, resized.coverage + 68));
}

TEST(NBitmapResample, SamplingAndAdjustingAllocateNothing)
{
    NBitmap picture = Picture(16, 16);
    NAlphaMask mask, target;
    MakeMask(mask, 16, 16);
    // The bitmap and both masks get their storage before the scope opens, so the count covers
    // sampling, stretching and adjusting alone.
    target.Create(NVector2DT<int>(40, 40));
    zntest::AllocationScope scope;
    // Collects the samples so that their results are used; the final check that it is above 0
    // depends on them.
    unsigned sum = 0;
    for (float x = 0.0f; x <= 15.0f; x += 0.37f)
        sum += picture.GetItemf(x, x * 0.5f).r + picture.GetItemfCubic(x, 15.0f - x).g + unsigned(mask.GetItemf(x, x));
    target.StretchBlt(NRectT<int>(0, 0, 39, 39), mask, 0.0f, 0.0f, 15.0f, 15.0f, NAlphaOp::Set{255}, 1);
    picture.AdjustContrastBrightness(0.5, 0.1);
    picture.AdjustHSV(0.1, 0.2, 0.3);
    picture.ChangeSaturation(4, 1.5f);
    picture.InvertBrightness();
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_GT(sum, 0u);
}
