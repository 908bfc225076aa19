#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"

namespace
{
using NColorOp::CopyOp;

CopyOp const kCopy{NColor(255, 255, 255, 255)};
NColor const kBlank(200, 201, 202, 255);
float const kFar = 3.0e38f; // from -kFar to kFar is wider than float holds

NColor const kSource(90, 60, 30, 255);

// One colour throughout: a read outside the pixels would show other bytes.
NBitmap Plain(int w, int h)
{
    NBitmap s(NVector2DT<int>(w, h));
    s.Fill(kSource);
    return s;
}

// The source colour, or a bilinear sample of it: each of its two 8-bit mixes may lose a step.
bool FromSource(NColor c)
{
    auto const near = [](uint8_t v, uint8_t want) { return v <= want && v + 2 >= want; };
    return near(c.r, kSource.r) && near(c.g, kSource.g) && near(c.b, kSource.b) && near(c.a, kSource.a);
}
} // namespace

// A skin may hand any finite coordinates: a source span too wide for float leaves the step
// infinite and the sampling points not numbers, and the stretches must still read only pixels.
TEST(NStretchAxis, SourceSpansTooWideForFloatReadOnlySourcePixels)
{
    NBitmap const square = Plain(4, 3), row = Plain(4, 1), column = Plain(1, 3);
    NRectT<int> const dest(1, 1, 6, 6);
    struct Case
    {
        char const* name;
        NBitmap const& source;
        void (*draw)(NBitmap&, NRectT<int>, NBitmap const&);
    } const cases[] = {
        {"StretchBlt nearest", square,
         [](NBitmap& t, NRectT<int> d, NBitmap const& s) { t.StretchBlt(d, s, -kFar, 0.0f, kFar, 2.0f, kCopy, 0); }},
        {"StretchBlt nearest, both axes", square,
         [](NBitmap& t, NRectT<int> d, NBitmap const& s) { t.StretchBlt(d, s, -kFar, -kFar, kFar, kFar, kCopy, 0); }},
        {"StretchBlt bilinear", square,
         [](NBitmap& t, NRectT<int> d, NBitmap const& s) { t.StretchBlt(d, s, 0.0f, -kFar, 3.0f, kFar, kCopy, 1); }},
        {"StretchBlt bicubic", square,
         [](NBitmap& t, NRectT<int> d, NBitmap const& s) { t.StretchBlt(d, s, -kFar, -kFar, kFar, kFar, kCopy, 2); }},
        {"StretchBltArc", square,
         [](NBitmap& t, NRectT<int> d, NBitmap const& s) {
             t.StretchBltArc(d, s, -kFar, -kFar, kFar, kFar, 0.0, 6.3, kCopy);
         }},
        {"StretchBltH", square,
         [](NBitmap& t, NRectT<int> d, NBitmap const& s) { t.StretchBltH(d, s, -kFar, 0, kFar, 2, kCopy); }},
        {"StretchBltH, one row", row,
         [](NBitmap& t, NRectT<int> d, NBitmap const& s) { t.StretchBltH(d, s, -kFar, 0, kFar, 0, kCopy); }},
        {"StretchBltV", square,
         [](NBitmap& t, NRectT<int> d, NBitmap const& s) { t.StretchBltV(d, s, 0, -kFar, 3, kFar, kCopy); }},
        {"StretchBltV, one column", column,
         [](NBitmap& t, NRectT<int> d, NBitmap const& s) { t.StretchBltV(d, s, 0, -kFar, 0, kFar, kCopy); }},
    };
    // Whole, and with the clip cutting the start of both axes.
    NRectT<int> const clips[] = {NRectT<int>(0, 0, 7, 7), NRectT<int>(3, 2, 7, 7)};
    for (Case const& c : cases)
        for (NRectT<int> const& clip : clips)
        {
            NBitmap target(NVector2DT<int>(8, 8));
            target.Fill(kBlank);
            target.SetClipRect(clip);
            c.draw(target, dest, c.source);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    NColor const p = target.Pixel(x, y);
                    bool const writable = x >= std::max(dest.left, clip.left) && x <= dest.right &&
                                          y >= std::max(dest.top, clip.top) && y <= dest.bottom;
                    ASSERT_TRUE(p == kBlank || (writable && FromSource(p)))
                        << c.name << ", clip from " << clip.left << "," << clip.top << ", at " << x << "," << y;
                }
        }
}

TEST(NStretchAxis, MaskStretchesOverSpansTooWideForFloatStayInside)
{
    NAlphaMask source, target;
    source.Create(NVector2DT<int>(4, 3));
    source.Fill(90);
    target.Create(NVector2DT<int>(8, 8));
    for (int quality = 0; quality < 3; ++quality)
    {
        target.Fill(0);
        target.StretchBlt(NRectT<int>(1, 1, 6, 6), source, -kFar, -kFar, kFar, kFar, NAlphaOp::Set{255}, quality);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_TRUE(target.At(x, y) == 0 || target.At(x, y) == 90) << quality << " at " << x << "," << y;
    }
}
