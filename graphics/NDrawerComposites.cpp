/*
 * Builds the drawer's larger shapes (nine-part images, aligned images, gradients, styled
 * rectangles) out of plain rectangle arithmetic and calls to the virtual drawing slots, so a
 * derived drawer changes the result by overriding those slots. Rectangles include their right and
 * bottom edges, which is why widths are right - left + 1 and neighbouring areas start one further
 * on. Helpers widen the coordinates to 64 bits, and the results are saturated to int just before a
 * slot is called. PaintRectangle sits on top: it picks a branch by corner type and paints the fill
 * before the border, using the gradient and border-strip methods. No state is kept between calls
 * except the clip rectangle, which is narrowed for round exterior corners and then restored.
 */
#include <cmath>

#include "base/core/NException.h"
#include "base/core/NPolygonT.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"

// Rectangles and sizes come from skins: every coordinate is worked out in 64 bits and
// saturated into the int range, so no sum overflows on the way.

namespace
{
using Point = NVector2DT<int>;
using Rect = NRectT<int>;
using Wide = long long;

// Values outside int stick to the nearest limit instead of wrapping, so a left edge of 3000000000
// becomes 2147483647 and stays to the right of the surface. The minimum is spelled as a
// subtraction because 2147483648 does not fit an int literal.
int Clamp(Wide v) noexcept
{
    return v > 2147483647LL ? 2147483647 : v < -2147483648LL ? int(-2147483647 - 1) : int(v);
}

// The four edges saturate separately, so a rectangle reaching beyond the range loses size rather
// than changing sides. An inverted rectangle (right below left) is passed through and stands for
// an empty area.
Rect MakeRect(Wide left, Wide top, Wide right, Wide bottom) noexcept
{
    return Rect(Clamp(left), Clamp(top), Clamp(right), Clamp(bottom));
}

Point MakePoint(Wide x, Wide y) noexcept
{
    return Point(Clamp(x), Clamp(y));
}

// A scale that is not a number compares false here, which sends the caller down its scaling path,
// where the value is replaced by a limit.
bool NearOne(double scale) noexcept
{
    return std::fabs(scale - 1.0) < 1e-10;
}

// A scaled corner length: toward zero, never negative (a negative or missing scale draws
// no corner rather than areas outside the target).
Wide ScaledLength(double scale, int length) noexcept
{
    double const v = scale * double(length);
    // Written as a negated comparison so that a product that is not a number also ends as 0. A
    // length of 5 at scale 0.5 gives 2.5 and is cut to 2; at scale 0.1 it gives 0, no corner.
    if (!(v >= 1.0))
        return 0;
    // The upper bound is tested before the cast because converting a double outside the integer's
    // range is undefined.
    return v >= 2147483647.0 ? 2147483647LL : Wide(v);
}

// Weighted blend of all four channels, alpha included, with t from 0 to 255 as the share of
// second.
NColor Mix(NColor first, NColor second, unsigned t) noexcept
{
    // The two ends return the exact colours, because the shift divides by 256 while the weights
    // add up to 255: mixing 255 with 255 at t = 128 gives 65025 >> 8 = 254, not 255.
    if (t == 0)
        return first;
    if (t >= 255)
        return second;
    auto mix = [t](unsigned a, unsigned b) { return uint8_t(((255u - t) * a + t * b) >> 8); };
    return NColor(mix(first.r, second.r), mix(first.g, second.g), mix(first.b, second.b), mix(first.a, second.a));
}
} // namespace

void NDrawer::StretchBltCenter(NVector2DT<int> centre, NBitmap& bitmap, NVector2DT<int> size, uint8_t alpha,
                               NColorOp::Enum op)
{
    // Halves are cut toward zero. Size 5 around 10 covers 8 to 12; size 4 covers 8 to 11, so the
    // extra pixel of an even size lies on the left.
    Wide const left = Wide(centre.x) - size.x / 2;
    Wide const top = Wide(centre.y) - size.y / 2;
    StretchBlt(MakeRect(left, top, left + size.x - 1, top + size.y - 1), bitmap,
               MakeRect(0, 0, Wide(bitmap.GetWidth()) - 1, Wide(bitmap.GetHeight()) - 1), alpha, op);
}

// Worked example: a 100 x 50 bitmap in a rectangle 200 wide scales to 100 rows. With bottomRows =
// 10, source rows 0 to 39 fill the first 80 target rows, and rows 40 to 49 are stretched from
// there down to r.bottom.
void NDrawer::StretchBltBottomStretch(NRectT<int> r, NBitmap& bitmap, int bottomRows, NColor color, uint8_t alpha,
                                      NColorOp::Enum op)
{
    Wide const w = bitmap.GetWidth();
    Wide const h = bitmap.GetHeight();
    // A bitmap of width 0 gives a scaled height of 0 instead of a division by zero; the height is
    // guarded the same way below.
    Wide const scaledH = w != 0 ? h * (Wide(r.right) - r.left + 1) / w : 0;
    Wide imageBottom = Wide(r.top) + scaledH - 1;
    Wide sourceBottom = h - 1;
    if (bottomRows >= 1)
    {
        // The bottom rows are taken off in target pixels here and in source pixels on the next
        // line; both must describe the same rows, or the image would be distorted where the strip
        // begins.
        imageBottom -= h != 0 ? scaledH * bottomRows / h : 0;
        sourceBottom = h - 1 - bottomRows;
    }
    StretchBlt(MakeRect(r.left, r.top, r.right, imageBottom), bitmap, MakeRect(0, 0, w - 1, sourceBottom), alpha, op);
    // No strip is drawn when the scaled image already reaches r.bottom.
    if (r.left > r.right || imageBottom + 1 > r.bottom)
        return;
    Rect const strip = MakeRect(r.left, imageBottom + 1, r.right, r.bottom);
    if (bottomRows >= 1)
        StretchBlt(strip, bitmap, MakeRect(0, h - bottomRows, w - 1, h - 1), alpha, op);
    else if (color.a != 0)
    {
        // Adding 1 before the shift keeps full opacity: 255 * 256 >> 8 is 255, and alpha 128 over
        // an opaque colour stays 128. The colour is a by-value parameter, so the caller's copy is
        // untouched.
        color.a = uint8_t((unsigned(alpha) * (unsigned(color.a) + 1u)) >> 8);
        FillRectangle(strip, color, op);
    }
}

void NDrawer::FillBlt(NRectT<int> const& r, NBitmap& bitmap, NRectT<int> const& sourceRect, NSet<char> mode,
                      uint8_t alpha, NColorOp::Enum op)
{
    // Going through unsigned char keeps a char with its top bit set from turning into a huge
    // unsigned value.
    unsigned const value = static_cast<unsigned char>(mode.GetValue());
    // The "nothing" bit is tested before the switch, so mode 5 returns quietly while mode 8
    // raises. An empty bitmap also returns here, whatever its mode.
    if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1 || (value & 4u) != 0)
        return;
    switch (value)
    {
    case 0: StretchBlt(r, bitmap, sourceRect, alpha, op); return;
    case 1: StretchBltV(r, bitmap, sourceRect, alpha, op); return;
    case 2: StretchBltH(r, bitmap, sourceRect, alpha, op); return;
    case 3: PatBltFromRect(r, bitmap, sourceRect, alpha, op); return;
    default: throw NException(NStringT<60>(), NStringT<60>("Invalid bitmap layout flags specified for processing."), 0);
    }
}

double NDrawer::StretchBltWithCorners(NRectT<int> const& r, NBitmap& bitmap, NRectT<int> const& sourceRect,
                                      NVector2DT<int> cornerSize, NSet<char> centreMode, NSet<char> topBottomMode,
                                      NSet<char> leftRightMode, uint8_t alpha, NColorOp::Enum op, double cornerScale)
{
    // An empty target draws nothing: the area arithmetic below would reach outside it.
    if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1 || r.IsEmpty())
        return 1.0;
    Wide const x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
    Wide const sx1 = sourceRect.left, sy1 = sourceRect.top, sx2 = sourceRect.right, sy2 = sourceRect.bottom;
    Wide const xExtent = x2 - x1, yExtent = y2 - y1;
    // With equal extents and no corner scaling the nine areas would line up one to one with the
    // source, so a single copy replaces them. The fill modes play no part on this path.
    if (xExtent == sx2 - sx1 && yExtent == sy2 - sy1 &&
        ((cornerSize.x == 0 && cornerSize.y == 0) || NearOne(cornerScale)))
    {
        BitBlt(r, bitmap, Point(sourceRect.left, sourceRect.top), alpha, op);
        return 1.0;
    }
    // The halves of the bitmap itself; a negative corner size is no corner.
    int cx = cornerSize.x < (bitmap.GetWidth() - 1) / 2 ? cornerSize.x : (bitmap.GetWidth() - 1) / 2;
    // Subtracting one before halving always leaves a middle for the edges and centre: a bitmap 10
    // or 9 high allows corners of at most 4 rows.
    int cy = cornerSize.y < (bitmap.GetHeight() - 1) / 2 ? cornerSize.y : (bitmap.GetHeight() - 1) / 2;
    if (cx < 0)
        cx = 0;
    if (cy < 0)
        cy = 0;
    // Without corners there are no edges either, so the centre mode alone decides how the whole
    // area is filled.
    if (cx == 0 && cy == 0)
    {
        FillBlt(r, bitmap, sourceRect, centreMode, alpha, op);
        return 1.0;
    }

    // Corners keep their size only if two of them fit on both axes: corners of 4 need a target at
    // least 8 wide. Otherwise, or with another requested scale, both axes share one scale.
    bool const unscaled = xExtent + 1 >= 2 * Wide(cx) && yExtent + 1 >= 2 * Wide(cy) && NearOne(cornerScale);
    Wide dcx = cx, dcy = cy;
    if (!unscaled)
    {
        // fmin keeps the other operand when the caller's scale is no number.
        if (cx > 0)
            cornerScale = std::fmin(cornerScale, double(xExtent) / (2.0 * cx));
        // The tighter axis wins, which keeps the corner's proportions. A target 7 wide has extent
        // 6, so corners of 4 are limited to 6 / 8 = 0.75 and become 3 wide, leaving one column
        // between them.
        if (cy > 0)
            cornerScale = std::fmin(cornerScale, double(yExtent) / (2.0 * cy));
        // From here on cx and cy measure the source and dcx and dcy the target. A target length
        // can drop to 0 while its source length does not; that corner or edge is then left out.
        dcx = ScaledLength(cornerScale, cx);
        dcy = ScaledLength(cornerScale, cy);
    }
    // Unscaled corners have equal source and target sizes, so they are copied from the source's
    // top-left point instead of being stretched.
    auto corner = [&](Rect target, Rect source) {
        if (unscaled)
            BitBlt(target, bitmap, Point(source.left, source.top), alpha, op);
        else
            StretchBlt(target, bitmap, source, alpha, op);
    };

    // Top and bottom edges lie between the corners: with x1 = 0, x2 = 99 and dcx = 8 they cover
    // columns 8 to 91. When dcx is 0 they run the full width.
    if (dcy >= 1)
    {
        FillBlt(MakeRect(x1 + dcx, y1, x2 - dcx, y1 + dcy - 1), bitmap, MakeRect(sx1 + cx, sy1, sx2 - cx, sy1 + cy - 1),
                topBottomMode, alpha, op);
        FillBlt(MakeRect(x1 + dcx, y2 + 1 - dcy, x2 - dcx, y2), bitmap, MakeRect(sx1 + cx, sy2 + 1 - cy, sx2 - cx, sy2),
                topBottomMode, alpha, op);
        // A corner needs both a width and a height, hence the test nested inside the one for dcy.
        if (dcx >= 1)
        {
            corner(MakeRect(x1, y1, x1 + dcx - 1, y1 + dcy - 1), MakeRect(sx1, sy1, sx1 + cx - 1, sy1 + cy - 1));
            corner(MakeRect(x1, y2 + 1 - dcy, x1 + dcx - 1, y2), MakeRect(sx1, sy2 + 1 - cy, sx1 + cx - 1, sy2));
            corner(MakeRect(x2 + 1 - dcx, y1, x2, y1 + dcy - 1), MakeRect(sx2 + 1 - cx, sy1, sx2, sy1 + cy - 1));
            corner(MakeRect(x2 + 1 - dcx, y2 + 1 - dcy, x2, y2), MakeRect(sx2 + 1 - cx, sy2 + 1 - cy, sx2, sy2));
        }
    }
    // Side edges are independent of the top and bottom ones: with dcy = 0 they run the full height
    // of the target.
    if (dcx >= 1)
    {
        FillBlt(MakeRect(x1, y1 + dcy, x1 + dcx - 1, y2 - dcy), bitmap, MakeRect(sx1, sy1 + cy, sx1 + cx - 1, sy2 - cy),
                leftRightMode, alpha, op);
        FillBlt(MakeRect(x2 + 1 - dcx, y1 + dcy, x2, y2 - dcy), bitmap, MakeRect(sx2 + 1 - cx, sy1 + cy, sx2, sy2 - cy),
                leftRightMode, alpha, op);
    }
    // The centre takes what the edges leave, and grows to the border on an axis whose target
    // corner length is 0.
    FillBlt(MakeRect(x1 + dcx, y1 + dcy, x2 - dcx, y2 - dcy), bitmap, MakeRect(sx1 + cx, sy1 + cy, sx2 - cx, sy2 - cy),
            centreMode, alpha, op);
    // The scale may be lower than the one requested, since it was limited to what fits in the
    // target.
    return cornerScale;
}

namespace
{
// Where an image of the wanted extents lands in r; false when nothing is drawn.
bool AlignedRect(Rect const& r, Rect const& sourceRect, unsigned flags, Point displaySize, Rect& out,
                 bool& unscaled) noexcept
{
    // Extents here are right minus left, one less than the pixel count. A negative displaySize.x
    // alone selects the source's own extents for both axes; otherwise both members of displaySize
    // count.
    Wide const w0 = displaySize.x < 0 ? Wide(sourceRect.right) - sourceRect.left : Wide(displaySize.x) - 1;
    Wide const h0 = displaySize.x < 0 ? Wide(sourceRect.bottom) - sourceRect.top : Wide(displaySize.y) - 1;
    Wide const dw = Wide(r.right) - r.left;
    Wide const dh = Wide(r.bottom) - r.top;
    // Extents below 1 are refused, so an image or area only one pixel wide or high draws nothing.
    // This also keeps the divisors below from being 0.
    if (w0 < 1 || h0 < 1 || dw < 1 || dh < 1)
        return false;
    Wide w = w0, h = h0;
    if (dw < w0 || dh < h0)
    {
        // All four are below 2^32, so the products fit unsigned 64 bits.
        using U = unsigned long long;
        // Cross-multiplying compares the aspect ratios without rounding. A 200 x 200 image in a
        // 100 x 50 area gives 10000 < 20000, so the height is the limit and the result is 50 x 50.
        if (U(dh) * U(w0) < U(dw) * U(h0))
        {
            w = Wide(U(dh) * U(w0) / U(h0));
            h = dh;
        }
        else
        {
            w = dw;
            h = Wide(U(dw) * U(h0) / U(w0));
        }
    }
    Wide x, y;
    // Horizontal bits are tried in order: 4 takes the full width, 1 aligns left, 2 aligns right,
    // and none centres. Taking the full width leaves h as fitted, so the aspect is given up. The
    // added 1 in the centring puts an odd spare pixel on the left.
    if ((flags & 4u) != 0)
    {
        x = r.left;
        w = dw;
    }
    else if ((flags & 1u) != 0)
        x = r.left;
    else if ((flags & 2u) != 0)
        x = r.right - w;
    else
        x = r.left + (dw - w + 1) / 2;
    // The same order for the vertical axis: 32 takes the full height, 8 aligns to the top, 16 to
    // the bottom, and none centres.
    if ((flags & 32u) != 0)
    {
        y = r.top;
        h = dh;
    }
    else if ((flags & 8u) != 0)
        y = r.top;
    else if ((flags & 16u) != 0)
        y = r.bottom - h;
    else
        y = r.top + (dh - h + 1) / 2;
    out = MakeRect(x, y, x + w, y + h);
    // Judged on the final extents, after fitting and fill bits, because a plain copy is right only
    // when source and target match on both axes.
    unscaled = w == Wide(sourceRect.right) - sourceRect.left && h == Wide(sourceRect.bottom) - sourceRect.top;
    return true;
}
} // namespace

// AlignedRect decides the placement for both specialisations; they differ only in how the pixels
// are transferred.
template <>
NRectT<int> NDrawer::AlignedBlt<NBitmap, unsigned char>(NRectT<int> const& r, NBitmap& image,
                                                        NRectT<int> const& sourceRect, NSet<unsigned char> alignment,
                                                        unsigned char alpha, NColorOp::Enum op,
                                                        NVector2DT<int> displaySize)
{
    Rect used;
    bool unscaled = false;
    if (!AlignedRect(r, sourceRect, alignment.GetValue(), displaySize, used, unscaled))
        return Rect(0, 0, -1, -1);
    if (unscaled)
        BitBltImage(used, image, Point(sourceRect.left, sourceRect.top), alpha, op);
    else
        StretchBlt(used, image, sourceRect, alpha, op);
    return used;
}

template <>
NRectT<int> NDrawer::AlignedBlt<NAlphaMask, NColor>(NRectT<int> const& r, NAlphaMask& image,
                                                    NRectT<int> const& sourceRect, NSet<unsigned char> alignment,
                                                    NColor color, NColorOp::Enum op, NVector2DT<int> displaySize)
{
    Rect used;
    bool unscaled = false;
    if (!AlignedRect(r, sourceRect, alignment.GetValue(), displaySize, used, unscaled))
        return Rect(0, 0, -1, -1);
    // An unscaled mask is drawn directly in the colour. A scaled one is first turned into a bitmap
    // for that colour, so the stretch itself uses full alpha. A null bitmap skips the transfer,
    // and the placement is still returned.
    if (unscaled)
        BitBltImage(used, image, Point(sourceRect.left, sourceRect.top), color, op);
    else if (NBitmap* bitmap = image.GetBitmap(color))
        StretchBlt(used, *bitmap, sourceRect, 255, op);
    return used;
}

void NDrawer::FillRectangleGradientDefault(NRectT<int> r, NColor first, NColor second, NOrientation::Enum orientation,
                                           NColorOp::Enum op)
{
    if (r.IsEmpty())
        return;
    // The clip only shortens the loop. Colours are still measured from the start of r, so
    // repainting a part of the area gives the same shades as painting all of it.
    Rect const clip = GetClipRect();
    bool const columns = orientation == NOrientation::Horizontal;
    Wide const start = columns ? r.left : r.top;
    Wide const end = columns ? r.right : r.bottom;
    Wide const from = columns ? (clip.left > r.left ? clip.left : r.left) : (clip.top > r.top ? clip.top : r.top);
    Wide const to =
        columns ? (clip.right < r.right ? clip.right : r.right) : (clip.bottom < r.bottom ? clip.bottom : r.bottom);
    // At least 1, so a single line does not divide by zero and is painted in the first colour.
    Wide const extent = end - start > 1 ? end - start : 1;
    // The 64-bit counter lets the loop end even when the last line is the largest int.
    for (Wide line = from; line <= to; ++line)
    {
        NColor const color = Mix(first, second, unsigned((line - start) * 255 / extent));
        int const at = int(line);
        FillRectangle(columns ? Rect(at, r.top, at, r.bottom) : Rect(r.left, at, r.right, at), color, op);
    }
}

void NDrawer::FillRectangleGradientFull(NRectT<int> r, NColor first, NColor second, NGradientType::Enum type,
                                        NColorOp::Enum op)
{
    // The single types map to one gradient, with the colours swapped for the inverted ones. The
    // double types leave the switch to be split in two below, and an unknown type draws nothing.
    switch (type)
    {
    case NGradientType::kVertical: FillRectangleGradient(r, first, second, NOrientation::Vertical, op); return;
    case NGradientType::kVerticalInverted: FillRectangleGradient(r, second, first, NOrientation::Vertical, op); return;
    case NGradientType::kHorizontal: FillRectangleGradient(r, first, second, NOrientation::Horizontal, op); return;
    case NGradientType::kHorizontalInverted:
        FillRectangleGradient(r, second, first, NOrientation::Horizontal, op);
        return;
    case NGradientType::kVerticalDouble:
    case NGradientType::kVerticalDoubleInverted:
    case NGradientType::kHorizontalDouble:
    case NGradientType::kHorizontalDoubleInverted: break;
    default: return;
    }
    bool const inverted =
        type == NGradientType::kVerticalDoubleInverted || type == NGradientType::kHorizontalDoubleInverted;
    NColor const a = inverted ? second : first;
    NColor const b = inverted ? first : second;
    if (type == NGradientType::kVerticalDouble || type == NGradientType::kVerticalDoubleInverted)
    {
        // The middle line belongs to the first half and the second starts one later, so no line is
        // painted twice: rows 0 to 10 split into 0 to 5 and 6 to 10. Both halves have colour b at
        // the seam.
        Wide const mid = (Wide(r.top) + r.bottom) / 2;
        FillRectangleGradient(MakeRect(r.left, r.top, r.right, mid), a, b, NOrientation::Vertical, op);
        FillRectangleGradient(MakeRect(r.left, mid + 1, r.right, r.bottom), b, a, NOrientation::Vertical, op);
    }
    else
    {
        Wide const mid = (Wide(r.left) + r.right) / 2;
        FillRectangleGradient(MakeRect(r.left, r.top, mid, r.bottom), a, b, NOrientation::Horizontal, op);
        FillRectangleGradient(MakeRect(mid + 1, r.top, r.right, r.bottom), b, a, NOrientation::Horizontal, op);
    }
}

void NDrawer::FillRectangleGradientDouble(NRectT<int> r, NColor first, NColor second, NOrientation::Enum orientation,
                                          NColorOp::Enum op)
{
    // An orientation other than Vertical is split into left and right halves.
    if (orientation == NOrientation::Vertical)
    {
        Wide const mid = (Wide(r.top) + r.bottom) / 2;
        FillRectangleGradient(MakeRect(r.left, r.top, r.right, mid), first, second, orientation, op);
        FillRectangleGradient(MakeRect(r.left, mid + 1, r.right, r.bottom), second, first, orientation, op);
    }
    else
    {
        Wide const mid = (Wide(r.left) + r.right) / 2;
        FillRectangleGradient(MakeRect(r.left, r.top, mid, r.bottom), first, second, orientation, op);
        FillRectangleGradient(MakeRect(mid + 1, r.top, r.right, r.bottom), second, first, orientation, op);
    }
}

namespace
{
// A negative width from a skin is no border (it would grow the fill past the rectangle).
Wide LineWidth(NRectangleDrawParams const& p) noexcept
{
    return p.lineWidth > 0 ? p.lineWidth : 0;
}
} // namespace

void NDrawer::PaintRectangleBordersLR(NRectangleDrawParams const& params, int offset, char left, char right)
{
    // The offset shortens the strips at both ends, leaving the corners to the caller. With rows 0
    // to 49, width 3 and offset 3, the left strip covers columns 0 to 2 and rows 3 to 46.
    Rect const& r = params.rect;
    Wide const w = LineWidth(params);
    if (left != 0)
        FillRectangle(MakeRect(r.left, Wide(r.top) + offset, Wide(r.left) + w - 1, Wide(r.bottom) - offset),
                      params.borderColor, params.borderOp);
    if (right != 0)
        FillRectangle(MakeRect(Wide(r.right) - w + 1, Wide(r.top) + offset, r.right, Wide(r.bottom) - offset),
                      params.borderColor, params.borderOp);
}

void NDrawer::PaintRectangleBordersUD(NRectangleDrawParams const& params, int offset, char top, char bottom)
{
    // Here the offset shortens the strips at their left and right ends. Callers choose it to fit
    // the side strips, because overlapping strips would blend a translucent border colour twice.
    Rect const& r = params.rect;
    Wide const w = LineWidth(params);
    if (top != 0)
        FillRectangle(MakeRect(Wide(r.left) + offset, r.top, Wide(r.right) - offset, Wide(r.top) + w - 1),
                      params.borderColor, params.borderOp);
    if (bottom != 0)
        FillRectangle(MakeRect(Wide(r.left) + offset, Wide(r.bottom) - w + 1, Wide(r.right) - offset, r.bottom),
                      params.borderColor, params.borderOp);
}

// Branches run from the special shapes to the plain frame, and a shape whose size is too small
// falls through to the rectangular code. The second fill colour and the gradient type are used
// only by that rectangular fill; cut and round shapes are filled with fillColor alone.
void NDrawer::PaintRectangle(NRectangleDrawParams const& params)
{
    bool const border = params.borderColor.a != 0;
    bool const fill = params.fillColor.a != 0;
    if (!border && !fill)
        return;
    Rect const& r = params.rect;
    Wide const x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
    Wide const w = LineWidth(params);
    Wide const c = params.cornerSize;
    NCornerType::Enum const type = params.cornerType;
    // Round and triangular corners are sized by cornerSize, the remaining types by the line width.
    // As shaped needs s >= 1, the exterior types take effect only from a line width of 2.
    Wide const s = (type == NCornerType::kRound || type == NCornerType::kTriangle) ? c : w - 1;
    bool const shaped = type != NCornerType::kNormal && s >= 1;
    int const wi = int(w);

    if (shaped && type == NCornerType::kTriangle && c > w)
    {
        NPolygonT<Point> polygon;
        // A thin border needs no area of its own: the same eight points, going round from the left
        // edge, serve the fill and the outline. For a square from 0 to 20 with cuts of 5 they
        // begin (0, 5), (0, 15), (5, 20).
        if (w < 2)
        {
            Point const octagon[8] = {MakePoint(x1, y1 + c), MakePoint(x1, y2 - c), MakePoint(x1 + c, y2),
                                      MakePoint(x2 - c, y2), MakePoint(x2, y2 - c), MakePoint(x2, y1 + c),
                                      MakePoint(x2 - c, y1), MakePoint(x1 + c, y1)};
            for (Point const& p : octagon)
                polygon.Add(p);
            if (fill)
                FillPolygon(polygon, params.fillColor, params.fillOp, Point(0, 0));
            if (border)
            {
                // Repeating the first point closes the outline. It is added after the fill, which
                // uses the eight corners only.
                polygon.Add(octagon[0]);
                NLineParams line;
                line.color = params.borderColor;
                line.width = 1;
                line.op = params.borderOp;
                PolyLine(polygon, line, Point(0, 0));
            }
            return;
        }
        if (fill)
        {
            // The fill is drawn in by the border's width along the straight sides, while the cuts
            // keep their c coordinates; the border quads are painted over it afterwards.
            Point const inset[8] = {MakePoint(x1 + w, y1 + c),     MakePoint(x1 + w, y2 - c),
                                    MakePoint(x1 + c, y2 - w),     MakePoint(x2 - c, y2 - w),
                                    MakePoint(x2 + 1 - w, y2 - c), MakePoint(x2 + 1 - w, y1 + c),
                                    MakePoint(x2 - c, y1 + w - 1), MakePoint(x1 + c, y1 + w - 1)};
            for (Point const& p : inset)
                polygon.Add(p);
            FillPolygon(polygon, params.fillColor, params.fillOp, Point(0, 0));
        }
        if (border)
        {
            // Each quad is the slanted piece of border across one corner, in the order top left,
            // bottom left, bottom right, top right. With the corner at 0, c = 5 and w = 2 the
            // first is (0, 5), (2, 5), (6, 2), (6, 0).
            Point const quads[4][4] = {
                {MakePoint(x1, y1 + c), MakePoint(x1 + w, y1 + c), MakePoint(x1 + c + 1, y1 + w),
                 MakePoint(x1 + c + 1, y1)},
                {MakePoint(x1, y2 - c - 1), MakePoint(x1 + w, y2 - c - 1), MakePoint(x1 + c + 1, y2 - w),
                 MakePoint(x1 + c + 1, y2)},
                {MakePoint(x2, y2 - c - 1), MakePoint(x2 - w, y2 - c - 1), MakePoint(x2 - c, y2 - w),
                 MakePoint(x2 - c, y2)},
                {MakePoint(x2, y1 + c), MakePoint(x2 - w, y1 + c), MakePoint(x2 - c, y1 + w), MakePoint(x2 - c, y1)}};
            for (auto const& quad : quads)
            {
                // The polygon is reused, so the points of the fill or of the previous quad must be
                // dropped first.
                polygon.SetCount(0);
                for (Point const& p : quad)
                    polygon.Add(p);
                FillPolygon(polygon, params.borderColor, params.borderOp, Point(0, 0));
            }
            // Straight strips start where the quads end: with c = 5 the left strip begins at row 6
            // and the top strip at column 6.
            int const offset = Clamp(c + 1);
            PaintRectangleBordersLR(params, offset, 1, 1);
            PaintRectangleBordersUD(params, offset, 1, 1);
        }
        return;
    }

    if (shaped && type == NCornerType::kRound)
    {
        int const radius = Clamp(c);
        // The fill comes first so that the outline stays visible on top. RoundRectangle takes no
        // line width, so lineWidth does not affect this shape.
        if (fill)
            FillRoundRectangle(r, radius, params.fillColor, params.fillOp);
        if (border)
            RoundRectangle(r, radius, params.borderColor, params.borderOp);
        return;
    }

    if (fill)
    {
        // Keeping the fill inside the border stops a translucent border from blending with it.
        // With columns 0 to 99 and a border of 2 the fill covers 2 to 97.
        Wide const inset = border ? w : 0;
        Rect const inner = MakeRect(x1 + inset, y1 + inset, x2 - inset, y2 - inset);
        if (params.fillColor == params.fillColor2)
            FillRectangle(inner, params.fillColor, params.fillOp);
        else
            FillRectangleGradientFull(inner, params.fillColor, params.fillColor2, params.gradientType, params.fillOp);
    }
    if (!border)
        return;
    // Each type leaves out the opposite side, and the combined type passes both tests. The offset
    // of one line width leaves the corner squares without border. These types do not depend on
    // shaped, so they also work with a line one pixel wide.
    switch (type)
    {
    case NCornerType::kRoundLeftLine:
    case NCornerType::kRoundRightLine:
    case NCornerType::kRoundLeftRightLine:
        PaintRectangleBordersLR(params, wi, type != NCornerType::kRoundRightLine, type != NCornerType::kRoundLeftLine);
        return;
    case NCornerType::kRoundTopLine:
    case NCornerType::kRoundBottomLine:
    case NCornerType::kRoundTopBottomLine:
        PaintRectangleBordersUD(params, wi, type != NCornerType::kRoundBottomLine, type != NCornerType::kRoundTopLine);
        return;
    default: break;
    }
    if (shaped && type == NCornerType::kRoundExterior)
    {
        Rect const squares[4] = {MakeRect(x1, y1, x1 + w - 1, y1 + w - 1), MakeRect(x1, y2 - w + 1, x1 + w - 1, y2),
                                 MakeRect(x2 - w + 1, y2 - w + 1, x2, y2), MakeRect(x2 - w + 1, y1, x2, y1 + w - 1)};
        // Each centre is the pixel diagonally inside its corner square: for w = 4 at 0 the square
        // is 0 to 3 and the centre 4. Clipped to the square, a circle of radius w leaves just its
        // outer quarter.
        Point const centres[4] = {MakePoint(x1 + w, y1 + w), MakePoint(x1 + w, y2 - w), MakePoint(x2 - w, y2 - w),
                                  MakePoint(x2 - w, y1 + w)};
        {
            // The inner scope matters: the guard must restore the clip before the side strips are
            // drawn, since they lie outside the corner squares and would be cut away.
            NClipRect guard(*this, squares[0], 1);
            for (int i = 0; i < 4; ++i)
            {
                // The guard is re-aimed instead of nested, because the squares of different
                // corners would intersect to nothing.
                if (i > 0)
                    guard.Set(squares[i], 1);
                if (!guard.IsEmpty())
                    FillCircle(centres[i], wi, params.borderColor, params.borderOp);
            }
        }
        PaintRectangleBordersLR(params, wi, 1, 1);
        PaintRectangleBordersUD(params, wi, 1, 1);
        return;
    }
    if (shaped && type == NCornerType::kTriangleExterior)
    {
        // A line width beyond the rectangle's size (a skin's number) draws inside it only.
        Wide const rows = w < y2 - y1 + 1 ? w : y2 - y1 + 1;
        for (Wide i = 0; i < rows; ++i)
        {
            // Each row starts one pixel further out than the one before, giving slanted corners.
            // With columns 0 to 19 and w = 4 the top row covers 3 to 16 and the fourth covers 0 to
            // 19; the bottom rows mirror this.
            Wide const a = x1 + w - 1 - i;
            Wide const b = x2 - w + i;
            // In a rectangle narrower than two line widths the ends can cross, so they are put in
            // order and then held inside it: columns 0 to 4 with w = 4 give a = 3 and b = 1, drawn
            // as 1 to 3.
            Wide from = a < b ? a : b;
            Wide to = a < b ? b : a;
            from = from < x1 ? x1 : from;
            to = to > x2 ? x2 : to;
            FillRectangle(MakeRect(from, y1 + i, to, y1 + i), params.borderColor, params.borderOp);
            FillRectangle(MakeRect(from, y2 - i, to, y2 - i), params.borderColor, params.borderOp);
        }
        // The rows above already form the top and bottom borders, corners included, so only the
        // sides between them remain.
        PaintRectangleBordersLR(params, wi, 1, 1);
        return;
    }
    // The plain frame; also a triangle whose cut does not exceed the line width, which has
    // no room for its corner polygons.
    if (w > 1)
    {
        // The sides take the full height, and the top and bottom strips start one line width in,
        // so the corners are painted once.
        PaintRectangleBordersLR(params, 0, 1, 1);
        PaintRectangleBordersUD(params, wi, 1, 1);
    }
    else
        Rectangle(r, params.borderColor, params.borderOp);
}
