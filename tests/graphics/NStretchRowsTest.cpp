#include <gtest/gtest.h>

#include <random>
#include <string>

#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"

// A bilinear stretch hands a row on whole when both source rows it mixes are one colour over
// the columns it reads. That shortcut must give the sampler's own pixels: here every stretch
// is drawn twice, once through the row form and once through an operation with no row form
// (which samples pixel by pixel), and the two targets must be equal.
namespace stretchrows
{
// AlphaBlend without its row form, so StretchBlt samples each pixel on its own.
struct PixelByPixel
{
    NColorOp::Op<NColorOp::Steps::AlphaBlend> op;
    void ProcessPixel(NBitmap& target, int x, int y, NColor c, NBitmap const& s, float sx, float sy) const noexcept
    {
        op.ProcessPixel(target, x, y, c, s, sx, sy);
    }
};

std::string Text(NColor c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Rows of two colours split at a column of their own, so a row is one colour over some
// spans and not over others; a few rows are flat from end to end.
NBitmap Banded(int w, int h, std::mt19937& random)
{
    NBitmap b(NVector2DT<int>(w, h));
    std::uniform_int_distribution<int> byte(0, 255), split(0, w);
    for (int y = 0; y < h; ++y)
    {
        NColor const a(uint8_t(byte(random)), uint8_t(byte(random)), uint8_t(byte(random)), uint8_t(byte(random)));
        NColor const c(uint8_t(byte(random)), uint8_t(byte(random)), uint8_t(byte(random)), 255);
        int const at = y % 4 == 0 ? w : split(random);
        for (int x = 0; x < w; ++x)
            b.Pixel(x, y) = x < at ? a : c;
    }
    return b;
}

TEST(NStretchRows, RowsHandedOnWholeEqualTheSamplersPixels)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> side(1, 90);
    for (int k = 0; k < 300; ++k)
    {
        NBitmap const source = Banded(2 + k % 13, 2 + k % 7, random);
        float const w = float(source.width - 1), h = float(source.height - 1);
        // Source rectangles inside, at the edges and past them; targets up and down.
        float sx0 = unit(random) * w - 0.5f, sx1 = sx0 + unit(random) * w;
        float sy0 = unit(random) * h - 0.5f, sy1 = sy0 + unit(random) * h;
        if (k % 5 == 0)
            sx0 = sx1 = float(k % source.width); // a single source column
        NRectT<int> const dest(3, 2, 3 + side(random), 2 + side(random));
        NBitmap spans(NVector2DT<int>(100, 100)), pixels(NVector2DT<int>(100, 100));
        spans.Fill(NColor(30, 140, 250, 255));
        pixels.Fill(NColor(30, 140, 250, 255));
        NColorOp::Op<NColorOp::Steps::AlphaBlend> const blend{NColor(255, 255, 255, 255)};
        spans.StretchBlt(dest, source, sx0, sy0, sx1, sy1, blend, 1);
        pixels.StretchBlt(dest, source, sx0, sy0, sx1, sy1, PixelByPixel{blend}, 1);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(Text(spans.Pixel(x, y)), Text(pixels.Pixel(x, y)))
                    << "case " << k << " at " << x << "," << y << " from " << sx0 << ".." << sx1 << " x " << sy0 << ".."
                    << sy1;
    }
}
} // namespace stretchrows
