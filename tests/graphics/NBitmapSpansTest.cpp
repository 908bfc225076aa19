/*
 * Draws the same thing twice and demands identical bytes: once with a colour operation as it is,
 * once with that operation wrapped so that only its single-pixel methods are visible. Both targets
 * start as copies of one pseudo-random bitmap and get the same clip rectangle, so a difference can
 * come only from the path taken inside the drawing call. Block transfers, stretches,
 * self-overlapping copies and shape fills are covered this way. The last test instead compares the
 * bitmap's own sampler with a separate reference filter. Seeds are fixed, so a failing case comes
 * back on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "graphics/NColorOp.h"

// The row forms of the colour operations against their pixel steps: every row length
// around the vector width, unaligned starts, clipped rows and overlapping self-transfers.
namespace
{
// Hides the row forms, so the primitives take the pixel-by-pixel path.
template <class Op>
struct PixelByPixel
{
    // Held by value and set through aggregate initialisation, which is why the tests can write
    // PixelByPixel<decltype(f)>{f}.
    Op op;
    // Both methods forward unchanged; the wrapper must add no arithmetic of its own, or the
    // comparison would no longer measure the operation.
    void ProcessPixel(NBitmap& t, int x, int y, NColor c, NBitmap const& s, float sx, float sy) const noexcept
    {
        op.ProcessPixel(t, x, y, c, s, sx, sy);
    }
    void ProcessShapePixel(NBitmap& t, int x, int y, unsigned char coverage, int k) const noexcept
    {
        op.ProcessShapePixel(t, x, y, coverage, k);
    }
};

// Random colours; alpha often at the ends, where the weight takes its shortcuts.
NBitmap Random(int w, int h, unsigned seed)
{
    NBitmap b(NVector2DT<int>(w, h));
    // The standard fixes the output sequence of mt19937, so a seed gives the same values with
    // every standard library.
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // One draw supplies the colour bytes and a second picks the alpha, so four picks in
            // five land on 0, 1, 254 or 255 and the rest take the top byte of v.
            uint32_t const v = rng();
            uint8_t const alphas[5] = {0, 255, 1, 254, uint8_t(v >> 24)};
            b.Pixel(x, y) = NColor(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), alphas[rng() % 5]);
        }
    return b;
}

// Sizes are not compared: b must be at least as large as a, at four bytes per pixel. For 80 x 6
// that is 1920 bytes, so a write outside the clip or the target rectangle shows up too.
bool Same(NBitmap const& a, NBitmap const& b)
{
    return std::memcmp(a.pixels, b.pixels, size_t(a.GetWidth()) * size_t(a.GetHeight()) * 4) == 0;
}

// Lengths one below, at and one above 8, 16, 32 and 64, plus a few short ones; 23 leaves a
// remainder of 7 after two groups of eight.
int const kWidths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 63, 64, 65};
uint8_t const kWeights[] = {0, 1, 127, 128, 254, 255};
} // namespace

// The largest target spans columns 5..69 and reads source columns 6..70 of 80, and target rows
// 1..4 read source rows 2..5 of 6. The source therefore never cuts a row short; only the clip
// does.
TEST(NBitmapSpans, BitBltRowsEqualThePixelStep)
{
    NBitmap const source = Random(80, 6, 1);
    NBitmap const background = Random(80, 6, 2);
    struct Clip
    {
        // Both ends are inclusive, so {6, 9} leaves at most four columns and cuts long rows on
        // both sides.
        int left, right;
    } const clips[] = {{0, 79}, {3, 70}, {6, 9}};
    for (int op = 1; op < NColorOp::Count; ++op)
        for (uint8_t weight : kWeights)
        {
            // Only AlphaBlend runs all six weights. Each weight costs 16 widths x 4 starts x 3
            // source offsets x 3 clips = 576 pairs of transfers, so the other operations run just
            // 128 and 255.
            if (op != NColorOp::AlphaBlend && weight != 128 && weight != 255)
                continue;
            for (int w : kWidths)
                for (int left : {0, 1, 3, 5})
                    for (int sx : {0, 1, 6})
                        for (Clip clip : clips)
                        {
                            // Fresh copies for each case keep earlier writes out, so a mismatch
                            // belongs to the one transfer named in the message.
                            NBitmap rows(background), pixels(background);
                            rows.SetClipRect(NRectT<int>(clip.left, 0, clip.right, 5));
                            pixels.SetClipRect(NRectT<int>(clip.left, 0, clip.right, 5));
                            NRectT<int> const dest(left, 1, left + w - 1, 4);
                            // The generic lambda receives the concrete operation, and decltype(f)
                            // lets the wrapper be instantiated for that same type.
                            NColorOp::Dispatch(op, NColor(255, 255, 255, weight), [&](auto f) {
                                rows.BitBlt(dest, source, NVector2DT<int>(sx, 2), f);
                                pixels.BitBlt(dest, source, NVector2DT<int>(sx, 2), PixelByPixel<decltype(f)>{f});
                            });
                            ASSERT_TRUE(Same(rows, pixels))
                                << NColorOp::Names[op] << " weight " << int(weight) << " width " << w << " at " << left
                                << " from " << sx << " clip " << clip.left << ".." << clip.right;
                        }
        }
}

// Stretches sample a run of a row before blending it: runs cut at their buffer's length,
// clipped rows and every quality give the pixel steps' bytes; a stretch of a bitmap into
// itself still reads each source pixel after the writes before it.
TEST(NBitmapSpans, StretchRunsEqualThePixelStep)
{
    NBitmap const source = Random(90, 7, 4);
    NBitmap const background = Random(700, 9, 5);
    // In order: 90 source columns enlarged to 700; a target starting at -40 with fractional source
    // corners, of which the clip keeps columns 3..612; a target of exactly 256 columns; and a
    // reduction of the full source width to 43 columns.
    struct Case
    {
        NRectT<int> dest, clip;
        float sx0, sy0, sx1, sy1;
    } const cases[] = {
        {NRectT<int>(0, 0, 699, 8), NRectT<int>(0, 0, 699, 8), 0.f, 0.f, 89.f, 6.f},
        {NRectT<int>(-40, 1, 650, 7), NRectT<int>(3, 0, 612, 8), 0.5f, 0.25f, 88.5f, 6.f},
        {NRectT<int>(5, 0, 260, 8), NRectT<int>(0, 0, 699, 8), 10.f, 1.f, 30.f, 5.f},
        {NRectT<int>(2, 2, 44, 6), NRectT<int>(0, 0, 699, 8), 0.f, 0.f, 89.f, 6.f},
    };
    for (int op = 1; op < NColorOp::Count; ++op)
        for (int quality = 0; quality < 3; ++quality)
            for (Case const& k : cases)
            {
                NBitmap rows(background), pixels(background);
                rows.SetClipRect(k.clip);
                pixels.SetClipRect(k.clip);
                NColorOp::Dispatch(op, NColor(255, 255, 255, 200), [&](auto f) {
                    rows.StretchBlt(k.dest, source, k.sx0, k.sy0, k.sx1, k.sy1, f, quality);
                    pixels.StretchBlt(k.dest, source, k.sx0, k.sy0, k.sx1, k.sy1, PixelByPixel<decltype(f)>{f}, quality);
                });
                ASSERT_TRUE(Same(rows, pixels)) << NColorOp::Names[op] << " quality " << quality << " into "
                                                << k.dest.left << ".." << k.dest.right;
            }
    for (int quality = 0; quality < 3; ++quality)
    {
        // The copy is taken before either stretch, so both start equal, and each then serves as
        // its own source.
        NBitmap rows = Random(300, 6, 6), pixels(rows);
        NColorOp::AlphaBlendOp const f{NColor(255, 255, 255, 230)};
        // The source advances about half a column per target column: target column 100 samples
        // near column 51, which has been written by then. Sampling a long run ahead of the writes
        // would pick up old pixels and differ here.
        rows.StretchBlt(NRectT<int>(0, 0, 299, 5), rows, 1.f, 0.f, 150.f, 5.f, f, quality);
        pixels.StretchBlt(NRectT<int>(0, 0, 299, 5), pixels, 1.f, 0.f, 150.f, 5.f, PixelByPixel<NColorOp::AlphaBlendOp>{f},
                          quality);
        ASSERT_TRUE(Same(rows, pixels)) << "into itself at quality " << quality;
    }
}

// A bitmap copied onto itself reads pixels the transfer has already written when the
// source lies just left of the target: the rows keep that order.
TEST(NBitmapSpans, SelfTransfersEqualThePixelStep)
{
    // A positive shift puts the target to the right of its source. With a shift of 1, column 12
    // blends from column 11, which was itself just blended from column 10; shifts from 1 to 7 make
    // that dependency shorter than eight pixels.
    for (int dx : {-9, -8, -1, 0, 1, 2, 7, 8, 9, 31})
        for (int dy : {-1, 0, 1})
            for (uint8_t weight : {uint8_t(128), uint8_t(255)})
            {
                NBitmap rows = Random(70, 5, 3), pixels(rows);
                // The block is 41 x 3 pixels. At a shift of 31 it would end at column 81, so the
                // 70-column bitmap also clips it on the right.
                NRectT<int> const dest(10 + dx, 1 + dy, 50 + dx, 3 + dy);
                NColorOp::AlphaBlendOp const f{NColor(255, 255, 255, weight)};
                rows.BitBlt(dest, rows, NVector2DT<int>(10, 1), f);
                pixels.BitBlt(dest, pixels, NVector2DT<int>(10, 1), PixelByPixel<NColorOp::AlphaBlendOp>{f});
                ASSERT_TRUE(Same(rows, pixels)) << "shift " << dx << ", " << dy << " weight " << int(weight);
            }
}

TEST(NBitmapSpans, ShapeRunsEqualThePixelStep)
{
    NBitmap const background = Random(80, 40, 4);
    // The points are joined in an order that makes the edges cross, so a row near the bottom meets
    // two separate legs rather than one solid run.
    NPolygonT<NVector2DT<double>> star;
    for (NVector2DT<double> p : {NVector2DT<double>(40, 1), NVector2DT<double>(63, 38), NVector2DT<double>(3, 14),
                                 NVector2DT<double>(77, 14), NVector2DT<double>(17, 38)})
        star.Add(p);
    NVector2DT<int> const none(0, 0);
    for (int op = 1; op < NColorOp::Count; ++op)
        for (uint8_t alpha : kWeights)
        {
            if (op != NColorOp::AlphaBlend && alpha != 128 && alpha != 255)
                continue;
            NColor const k(200, 120, 40, alpha);
            for (NRectT<int> clip : {NRectT<int>(0, 0, 79, 39), NRectT<int>(5, 3, 70, 30), NRectT<int>(9, 0, 12, 39)})
            {
                // All 48 rectangles and the star pile up on one pair of bitmaps before the single
                // comparison, so both sides must draw in the same order.
                NBitmap rows(background), pixels(background);
                rows.SetClipRect(clip);
                pixels.SetClipRect(clip);
                NColorOp::Dispatch(op, k, [&](auto f) {
                    PixelByPixel<decltype(f)> const g{f};
                    for (int w : kWidths)
                        for (int left : {0, 1, 5})
                        {
                            // The larger x comes first, so for widths above 1 the rectangle's left
                            // field exceeds its right one; both fills receive the same reversed
                            // rectangle. The modulo spreads the widths over different rows and
                            // keeps them inside the 40 available: width 65 gives rows 28..30.
                            NRectT<int> const r(left + w - 1, w % 37, left, w % 37 + 2);
                            rows.FillRectangle(r, f);
                            pixels.FillRectangle(r, g);
                        }
                    rows.FillPolygon(star, none, f);
                    pixels.FillPolygon(star, none, g);
                });
                ASSERT_TRUE(Same(rows, pixels))
                    << NColorOp::Names[op] << " alpha " << int(alpha) << " clip " << clip.left << "," << clip.top
                    << ".." << clip.right << "," << clip.bottom;
            }
        }
}

// The inline sampler filters all channels at once; the byte-wise filter is the reference,
// at cell corners, borders, the last ulp past them, far points and NaN.
TEST(NBitmapSpans, BilinearSamplesEqualTheByteWiseFilter)
{
    std::mt19937 rng(6);
    // The one-column and one-row images have no second neighbour to filter with along that axis.
    for (NVector2DT<int> size : {NVector2DT<int>(2, 2), NVector2DT<int>(3, 7), NVector2DT<int>(17, 2),
                                 NVector2DT<int>(1, 5), NVector2DT<int>(6, 1)})
    {
        NBitmap const image = Random(size.x, size.y, unsigned(size.x * 31 + size.y));
        // Picks one of the listed values by k modulo their count; n is the image's size along the
        // axis, so n - 1 is the last pixel. The small fractions sit within half a step of 0 or 1,
        // in steps of 1/255 and 1/256, where rounding to such a step is most delicate.
        auto const special = [&](int n, unsigned k) {
            float const values[] = {0.0f,
                                    -0.0f,
                                    -1.0f,
                                    -1.5f,
                                    float(n - 1),
                                    float(n),
                                    float(n) + 0.25f,
                                    std::nextafter(float(n - 1), 100.0f),
                                    1e30f,
                                    -1e30f,
                                    __builtin_nanf(""),
                                    0.5f / 255.0f,
                                    254.5f / 255.0f,
                                    1.0f - 0.4f / 255.0f,
                                    0.5f / 256.0f,
                                    255.5f / 256.0f,
                                    1.0f - 0.4f / 256.0f};
            return values[k % (sizeof values / sizeof values[0])];
        };
        // Reaches 1.5 pixels beyond the first and the last pixel centre on both axes.
        std::uniform_real_distribution<float> xs(-1.5f, float(size.x) + 0.5f), ys(-1.5f, float(size.y) + 0.5f);
        for (unsigned k = 0; k < 20000; ++k)
        {
            // x cycles through three kinds of value and y through five: a special value, a whole
            // pixel plus a special offset, or a uniform draw. As 3 and 5 share no factor, all 15
            // pairings occur, such as NaN in x with an ordinary y.
            float const x = k % 3 == 0   ? special(size.x, rng())
                            : k % 3 == 1 ? float(int(xs(rng))) + special(2, rng())
                                         : xs(rng);
            float const y = k % 5 == 0   ? special(size.y, rng())
                            : k % 5 == 1 ? float(int(ys(rng))) + special(2, rng())
                                         : ys(rng);
            NColor const fast = image.GetItemf(x, y), reference = NBitmapSampleDetail::Bilinear(image, x, y);
            ASSERT_TRUE(fast == reference) << size.x << " x " << size.y << " at " << x << ", " << y;
        }
    }
}
