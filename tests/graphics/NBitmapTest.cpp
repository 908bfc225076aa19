/*
 * Checks a bitmap's storage and its pixel operations against values worked out by hand. The first
 * tests follow the storage through creation, failed creation, copying and palettes; the later ones
 * cover whole-image changes, the clipping of block transfers and the pixels that copies write.
 * Each test builds its own bitmaps, so they can run in any order. Rectangles include their right
 * and bottom edges throughout, and several tests clear the changed mark just before a call to see
 * whether that call sets it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <new>

#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"

namespace
{
bool Equal(NColor a, NColor b)
{
    return a == b;
}

// Counts its deletions, so a test sees the descriptor dropped.
struct CountedTexture : NOpenGLTexture
{
    explicit CountedTexture(int& deleted_) : deleted(deleted_) {}
    // Overriding a virtual destructor makes the count work even when the bitmap deletes the
    // texture through a base pointer.
    ~CountedTexture() override { ++deleted; }
    // The count lives in the test, because the object itself is gone by the time its deletion is
    // checked.
    int& deleted;
};
} // namespace

TEST(NBitmap, CreationKeepsOrReplacesStorage)
{
    NBitmap bitmap(NVector2DT<int>(3, 2));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_TRUE(bitmap.IsChanged());
    EXPECT_TRUE(bitmap.GetFlag(NBaseBitmap::ScaleToDisplay));
    EXPECT_EQ(bitmap.resolutionFactor, 1);
    // The initial clip covers the whole bitmap: 3 x 2 pixels give right 2 and bottom 1.
    NRectT<int> const clip = bitmap.GetClipRect();
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 0);
    EXPECT_EQ(clip.right, 2);
    EXPECT_EQ(clip.bottom, 1);
    // A newly created bitmap starts as opaque white, which other tests here rely on as the
    // untouched colour.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(Equal(bitmap.Pixel(x, y), NColor(255, 255, 255, 255)));

    // The same size keeps the pixels and only marks the change.
    bitmap.Pixel(1, 1) = NColor(1, 2, 3, 4);
    // Creation has already set the mark, so it must be cleared for the later check to prove that
    // the second Create sets it again.
    bitmap.ClearChanged();
    uint8_t const* const storage = bitmap.pixels;
    bitmap.Create(NVector2DT<int>(3, 2));
    EXPECT_EQ(bitmap.pixels, storage);
    EXPECT_TRUE(Equal(bitmap.Pixel(1, 1), NColor(1, 2, 3, 4)));
    EXPECT_TRUE(bitmap.IsChanged());

    // A size below 1 leaves it empty with the empty clip and drops the texture.
    int deleted = 0;
    // The bitmap takes ownership of the descriptor, so the test never deletes it.
    bitmap.textureDescriptor = new CountedTexture(deleted);
    // Cleared so that the last check shows that emptying the bitmap does not set the mark.
    bitmap.ClearChanged();
    bitmap.Create(NVector2DT<int>(0, 5));
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.pixels, nullptr);
    EXPECT_EQ(bitmap.GetClipRect().right, -1);
    EXPECT_EQ(bitmap.GetClipRect().bottom, -1);
    EXPECT_FALSE(bitmap.IsChanged());
}

// At four bytes per pixel, 65536 x 8192 needs 2147483648 bytes, one more than a signed 32-bit
// count can hold. 46341 x 46341 is 2147488281 and passes the limit in pixels alone, before the
// factor of four.
TEST(NBitmap, SizesBeyondASigned32BitCountFailBeforeAllocating)
{
    struct Case
    {
        int w, h;
    } const cases[] = {{65536, 8192}, {INT_MAX, 2}, {46341, 46341}};
    for (Case const& c : cases)
    {
        // Starts with real storage, so the checks after the throw show that a failed Create leaves
        // the bitmap empty instead of keeping its old 4 x 4 pixels.
        NBitmap bitmap(NVector2DT<int>(4, 4));
        EXPECT_THROW(bitmap.Create(NVector2DT<int>(c.w, c.h)), std::bad_alloc) << c.w << "x" << c.h;
        EXPECT_TRUE(bitmap.IsEmpty());
        EXPECT_EQ(bitmap.pixels, nullptr);
        // Palette indices take one byte per pixel, so four times the height brings the byte count
        // back to the same oversized value.
        EXPECT_THROW(bitmap.CreatePalletized(NVector2DT<int>(c.w, c.h * 4)), std::bad_alloc);
    }
}

TEST(NBitmap, CopiesTakeStorageNeverDescriptorOrDisplayFlags)
{
    NBitmap source(NVector2DT<int>(2, 2));
    source.Pixel(0, 1) = NColor(9, 8, 7, 6);
    int deleted = 0;
    source.textureDescriptor = new CountedTexture(deleted);
    // The flag and the clip are moved off their defaults so that a copy which took them over would
    // be noticed.
    source.SetFlag(NBaseBitmap::ScaleToDisplay, false);
    source.SetClipRect(NRectT<int>(1, 1, 1, 1));

    NBitmap copy(source);
    EXPECT_EQ(copy.textureDescriptor, nullptr);
    // Distinct storage matters: a shared pointer would let a change to one bitmap alter the other.
    EXPECT_NE(copy.pixels, source.pixels);
    EXPECT_TRUE(Equal(copy.Pixel(0, 1), NColor(9, 8, 7, 6)));
    EXPECT_EQ(copy.GetClipRect().left, 0);
    EXPECT_TRUE(copy.GetFlag(NBaseBitmap::ScaleToDisplay)); // construction default, not the source's

    NBitmap assigned;
    // A value other than the default of 1 shows that assignment replaces the pixels but leaves the
    // target's own factor alone.
    assigned.resolutionFactor = 2;
    assigned = source;
    EXPECT_EQ(assigned.resolutionFactor, 2);
    EXPECT_TRUE(Equal(assigned.Pixel(0, 1), NColor(9, 8, 7, 6)));

    uint8_t const* const before = source.pixels;
    // Assigning a bitmap to itself must keep both storage and texture; releasing the old contents
    // before copying would lose them.
    NBitmap& self = source;
    source = self;
    EXPECT_EQ(source.pixels, before);
    EXPECT_NE(source.textureDescriptor, nullptr);
    EXPECT_EQ(deleted, 0);
}

TEST(NBitmap, PalettisedBitmapsKeepTheirIndicesAndConvert)
{
    NPalette palette{};
    // Each entry encodes its own index, so a colour tells which index produced it: 200 gives (200,
    // 55, 0, 255).
    for (int i = 0; i < 256; ++i)
        palette.entries[i] = NColor(uint8_t(i), uint8_t(255 - i), 0, 255);
    NBitmap bitmap;
    bitmap.CreatePalletized(NVector2DT<int>(2, 1), palette);
    ASSERT_TRUE(bitmap.IsPalettised());
    bitmap.GetIndices()[0] = 3;
    bitmap.GetIndices()[1] = 200;

    // A new palette on the same size keeps the indices.
    NPalette other = palette;
    // Only entry 3 changes, so index 3 later shows which palette is in force while index 200 looks
    // the same under both.
    other.entries[3] = NColor(1, 1, 1, 1);
    uint8_t* const indices = bitmap.GetIndices();
    bitmap.CreatePalletized(NVector2DT<int>(2, 1), other);
    EXPECT_EQ(bitmap.GetIndices(), indices);
    EXPECT_EQ(bitmap.GetIndices()[1], 200);

    // Copies point their index reference at their own bytes.
    NBitmap copy(bitmap);
    EXPECT_NE(copy.GetIndices(), bitmap.GetIndices());
    EXPECT_EQ(copy.GetIndices()[0], 3);

    // Whole-image operations work on the palette.
    copy.Invert();
    // Entry 200 goes from (200, 55, 0) to (55, 200, 255) and keeps its alpha of 255.
    EXPECT_TRUE(Equal(copy.GetPalette()->entries[200], NColor(55, 200, 255, 255)));

    // Each index becomes its palette colour: 3 gives the replaced entry and 200 the original one.
    // Inverting the copy left this bitmap's palette untouched.
    bitmap.MakeNonpalletized();
    ASSERT_FALSE(bitmap.IsPalettised());
    EXPECT_TRUE(Equal(bitmap.Pixel(0, 0), NColor(1, 1, 1, 1)));
    EXPECT_TRUE(Equal(bitmap.Pixel(1, 0), NColor(200, 55, 0, 255)));
    // Transfers refuse palettised images.
    NBitmap target(NVector2DT<int>(2, 1));
    // Had the transfer gone through, pixel 0 would hold the inverted entry 3, not the white the
    // target was created with.
    target.BitBltFast(NRectT<int>(0, 0, 1, 0), copy, NVector2DT<int>(0, 0));
    EXPECT_TRUE(Equal(target.Pixel(0, 0), NColor(255, 255, 255, 255)));
}

// The steps build on each other. Inversion turns (10, 20, 30) into (245, 235, 225) and spares
// alpha; the swap then exchanges red and blue, giving (225, 235, 245, 7), without setting the
// changed mark.
TEST(NBitmap, WholeImageOperations)
{
    NBitmap bitmap(NVector2DT<int>(2, 1));
    bitmap.Fill(NColor(10, 20, 30, 40));
    bitmap.Invert();
    EXPECT_TRUE(Equal(bitmap.Pixel(1, 0), NColor(245, 235, 225, 40)));
    bitmap.SetAlpha(7);
    bitmap.ClearChanged();
    bitmap.SwapToGetRGBA();
    EXPECT_TRUE(Equal(bitmap.Pixel(0, 0), NColor(225, 235, 245, 7)));
    EXPECT_FALSE(bitmap.IsChanged());
    // A clip larger than the bitmap is cut to its bounds, here columns 0..1 and row 0.
    bitmap.SetClipRect(NRectT<int>(-5, -5, 100, 100));
    EXPECT_EQ(bitmap.GetClipRect().right, 1);
    EXPECT_EQ(bitmap.GetClipRect().bottom, 0);
    EXPECT_EQ(bitmap.GetClipRect().left, 0);
}

TEST(NBitmap, BlockTransferClipping)
{
    NBitmap empty;
    NRectT<int> r(0, 0, 10, 10);
    // A result of true means that nothing is left to draw, which holds for any rectangle on an
    // empty bitmap.
    EXPECT_TRUE(empty.ClipRectangle(r));

    // The second case, traced: cutting the target at 0 moves the source position to (2, 1). The 8
    // x 4 source then has 6 columns and 3 rows left, so the target ends at column 5 and row 2. In
    // the last two cases the rectangle is reversed, or the source position lies just past the
    // source's last column, 7.
    struct Case
    {
        NRectT<int> dest;
        NVector2DT<int> at;
        bool nothing;
        NRectT<int> clipped;
        NVector2DT<int> clippedAt;
    } const cases[] = {
        // A source position left of the source moves the destination's left edge right.
        {{0, 0, 9, 9}, {-3, 0}, false, {3, 0, 9, 3}, {0, 0}},
        // The destination's clip moves the source position.
        {{-2, -1, 9, 9}, {0, 0}, false, {0, 0, 5, 2}, {2, 1}},
        // Larger than the source: only the overlap.
        {{1, 1, 30, 30}, {0, 0}, false, {1, 1, 8, 4}, {0, 0}},
        {{5, 5, 4, 9}, {0, 0}, true, {}, {}},
        {{0, 0, 9, 9}, {8, 0}, true, {}, {}},
    };
    NBitmap target(NVector2DT<int>(10, 10));
    NBitmap source(NVector2DT<int>(8, 4));
    for (Case const& c : cases)
    {
        NRectT<int> dest = c.dest;
        NVector2DT<int> at = c.at;
        EXPECT_EQ(target.ClipBlockTransfer(dest, source, at), c.nothing);
        // Once nothing is left, the rectangle and position are not checked, so those cases leave
        // the expected values empty.
        if (c.nothing)
            continue;
        EXPECT_EQ(dest.left, c.clipped.left);
        EXPECT_EQ(dest.top, c.clipped.top);
        EXPECT_EQ(dest.right, c.clipped.right);
        EXPECT_EQ(dest.bottom, c.clipped.bottom);
        EXPECT_EQ(at.x, c.clippedAt.x);
        EXPECT_EQ(at.y, c.clippedAt.y);
    }

    // Far-off rectangles from a damaged skin clip without overflow.
    NRectT<int> far(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // Moving the left edge from INT_MIN to 0 adds 2147483648 to a source x already at INT_MAX,
    // which a 32-bit int cannot hold. The true position lies far beyond the source's last column,
    // hence the result of true.
    NVector2DT<int> at(INT_MAX, INT_MIN);
    EXPECT_TRUE(target.ClipBlockTransfer(far, source, at));
}

TEST(NBitmap, CopyTransfersWriteSourceColourWithWeightedAlpha)
{
    NBitmap source(NVector2DT<int>(2, 2));
    source.Pixel(0, 0) = NColor(1, 2, 3, 200);
    source.Pixel(1, 0) = NColor(4, 5, 6, 0);
    NBitmap target(NVector2DT<int>(4, 4));
    target.Fill(NColor(9, 9, 9, 9));
    target.ClearChanged();
    // The weight scales the source alpha: 128 * 201 = 25728, shifted right by 8 gives 100. The
    // pixel with alpha 0 still writes its colour (4, 5, 6), because this operation replaces the
    // target rather than blending with it.
    target.BitBlt(NRectT<int>(1, 1, 2, 1), source, NVector2DT<int>(0, 0), NColorOp::CopyOp{NColor(255, 255, 255, 128)});
    // A transfer with an explicit operation leaves the changed mark alone, while BitBltFast below
    // sets it.
    EXPECT_FALSE(target.IsChanged());
    EXPECT_TRUE(Equal(target.Pixel(1, 1), NColor(1, 2, 3, (128 * 201) >> 8)));
    EXPECT_TRUE(Equal(target.Pixel(2, 1), NColor(4, 5, 6, 0)));
    EXPECT_TRUE(Equal(target.Pixel(0, 1), NColor(9, 9, 9, 9)));

    // The target rectangle is four columns wide but the source has two, so columns 2 and 3 keep
    // the fill colour.
    target.BitBltFast(NRectT<int>(0, 2, 3, 3), source, NVector2DT<int>(0, 0));
    EXPECT_TRUE(target.IsChanged());
    EXPECT_TRUE(Equal(target.Pixel(0, 2), NColor(1, 2, 3, 200)));
    EXPECT_TRUE(Equal(target.Pixel(1, 2), NColor(4, 5, 6, 0)));
    EXPECT_TRUE(Equal(target.Pixel(2, 2), NColor(9, 9, 9, 9)));

    // Overlapping rows of one image move as a whole.
    NBitmap strip(NVector2DT<int>(1, 4));
    for (int y = 0; y < 4; ++y)
        strip.Pixel(0, y) = NColor(uint8_t(y), 0, 0, 255);
    // Rows 0..2 move down by one and must arrive as 0, 1, 2. Copying from the top without care for
    // the overlap would spread row 0 over all of them.
    strip.BitBltFast(NRectT<int>(0, 1, 0, 3), strip, NVector2DT<int>(0, 0));
    for (int y = 1; y < 4; ++y)
        EXPECT_EQ(strip.Pixel(0, y).r, y - 1);
}
