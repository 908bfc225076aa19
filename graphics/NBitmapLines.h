/*
 * Draws antialiased segments with int or double ends into the 32-bit pixels of a bitmap. A segment
 * is cut to the clip rectangle, walked about one pixel at a time, and handed to the operation as
 * pixels with a coverage from 1 to 255. Chained drawing runs through a current point, kept
 * separately for int and double: a polyline sets it, and a further point draws from it and then
 * moves it.
 */
#pragma once

// Line, polyline and graph primitives of NBitmap; included by NBitmap.h.

#include <cmath>
#include <cstdlib>

#include "graphics/NGeometry2D.h"

namespace NBitmapLinesDetail
{
// Right and bottom belong to the rectangle: 0 to 9 spans ten columns.
inline bool Inside(NRectT<int> const& r, int x, int y) noexcept
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}
} // namespace NBitmapLinesDetail

template <class Op>
void NBitmap::Line(NVector2DT<int> a, NVector2DT<int> b, Op op) noexcept
{
    if (palettised || pixels == nullptr)
        return;
    NRectT<int> const r = clipRect;
    if (!NGeometry2D::ClipLine(r, a, b))
        return;
    // A pixel of zero coverage is never handed on: operations that store (Copy) would punch it.
    auto plot = [&](int x, int y, int coverage) {
        // Clipping covers the line itself, but the neighbour pixel beside it can still fall just
        // outside the rectangle, so every pixel is tested again.
        if (coverage > 0 && NBitmapLinesDetail::Inside(r, x, y))
            op.ProcessShapePixel(*this, x, y, (unsigned char)coverage, 0);
    };
    int const dx = b.x - a.x, dy = b.y - a.y;
    bool const majorX = std::abs(dx) > std::abs(dy);
    int const dMajor = majorX ? dx : dy, dMinor = majorX ? dy : dx;
    int const A = std::abs(dMajor), B = std::abs(dMinor);
    int const step = dMajor < 0 ? -1 : 1;
    int const s = dMinor < 0 ? -1 : 1;
    int major = majorX ? a.x : a.y, minor = majorX ? a.y : a.x;
    int const endMajor = majorX ? b.x : b.y;
    long long err = -A;
    while (major != endMajor)
    {
        // t is the distance from the minor pixel in 256ths, from -128 to 127, and its sign picks
        // the neighbour's side. From (0,0) to (4,1), x = 1 has err -2 and t 64: (1,0) gets 191 and
        // (1,1) gets 64.
        int const t = A == 0 ? 0 : int(((err + A) * 256) / (2LL * A));
        int const neighbour = t > 0 ? minor + s : minor - s;
        if (majorX)
        {
            plot(major, minor, 255 - std::abs(t));
            if (t != 0)
                plot(major, neighbour, std::abs(t));
        }
        else
        {
            plot(minor, major, 255 - std::abs(t));
            if (t != 0)
                plot(neighbour, major, std::abs(t));
        }
        err += 2LL * B;
        if (err >= 0)
        {
            minor += s;
            err -= 2LL * A;
        }
        major += step;
    }
    // The loop stops before the end, so the last pixel is drawn here; for a single point it is the
    // only one.
    plot(b.x, b.y, 255);
}

template <class Op>
void NBitmap::LineF(NVector2DT<double> a, NVector2DT<double> b, Op op) noexcept
{
    if (palettised || pixels == nullptr)
        return;
    NRectT<int> const r = clipRect;
    NRectT<double> const rd(r.left, r.top, r.right, r.bottom);
    if (!NGeometry2D::ClipLine(rd, a, b))
        return;
    auto plot = [&](int x, int y, int coverage) {
        if (coverage > 0 && NBitmapLinesDetail::Inside(r, x, y))
            op.ProcessShapePixel(*this, x, y, (unsigned char)coverage, 0);
    };
    // The clipped ends lie inside the clip rectangle, so every splat's corner fits an int.
    auto splat = [&](double x, double y) {
        double const tx = std::trunc(x), ty = std::trunc(y);
        int const ix = int(tx), iy = int(ty);
        // A point at (2.5, 3) has fx 127 and fy 0: columns 2 and 3 of row 3 get 128 and 127, and
        // row 4 gets 0 and is skipped.
        int const fx = int((x - tx) * 255.0), fy = int((y - ty) * 255.0);
        plot(ix + 1, iy + 1, ((fx + 1) * fy) >> 8);
        plot(ix + 1, iy, ((fx + 1) * (255 - fy)) >> 8);
        plot(ix, iy + 1, ((256 - fx) * fy) >> 8);
        plot(ix, iy, ((256 - fx) * (255 - fy)) >> 8);
    };
    double const dx = b.x - a.x, dy = b.y - a.y;
    double const len = std::sqrt(dx * dx + dy * dy);
    // For a zero length the direction stays (1, 0), so the loop draws one splat and ends.
    double ux = 1.0, uy = 0.0;
    if (len > 0.0)
        ux = dx / len, uy = dy / len;
    double const eps = double(1.2e-38f);
    // With ux near 0, x would hardly or never pass b.x, so a nearly vertical line is measured by y
    // further down.
    if (std::fabs(ux) >= 0.001)
    {
        double x = a.x, y = a.y;
        do
        {
            splat(x, y);
            x += ux, y += uy;
        } while (x <= b.x + eps);
        return;
    }
    // Steep: downwards from the upper end, so both directions touch the same pixels.
    bool const fromA = b.y >= a.y;
    double x = fromA ? a.x : b.x, y = fromA ? a.y : b.y;
    double const sx = fromA ? ux : -ux, sy = fromA ? uy : -uy, endY = fromA ? b.y : a.y;
    do
    {
        splat(x, y);
        x += sx, y += sy;
    } while (y <= endY + eps);
}

template <class Op>
void NBitmap::LineTo(NVector2DT<int> p, Op op) noexcept
{
    if (p.x == currentPoint.x && p.y == currentPoint.y)
        return;
    // Line takes its ends by value, so its clipping never reaches currentPoint, which moves on
    // even where nothing was visible.
    Line(currentPoint, p, op);
    currentPoint = p;
}

template <class Op>
void NBitmap::LineToF(NVector2DT<double> p, Op op) noexcept
{
    // Measured from the last accepted point, so tiny moves add up until they are drawn.
    if (std::fabs(p.x - currentPointF.x) < 1e-10 && std::fabs(p.y - currentPointF.y) < 1e-10)
        return;
    LineF(currentPointF, p, op);
    currentPointF = p;
}

template <class Op, class Polygon>
void NBitmap::PolyLine(Polygon const& points, NVector2DT<int> const& offset, Op op) noexcept
{
    int const n = points.GetCount();
    if (n < 2)
        return;
    currentPoint = NVector2DT<int>(points[0].x + offset.x, points[0].y + offset.y);
    // The chain is not closed: n points give at most n - 1 segments.
    for (int i = 1; i < n; ++i)
        LineTo(NVector2DT<int>(points[i].x + offset.x, points[i].y + offset.y), op);
}

template <class Op, class Polygon>
void NBitmap::PolyLineF(Polygon const& points, NVector2DT<int> const& offset, Op op) noexcept
{
    int const n = points.GetCount();
    if (n < 2)
        return;
    double const ox = offset.x, oy = offset.y;
    currentPointF = NVector2DT<double>(points[0].x + ox, points[0].y + oy);
    for (int i = 1; i < n; ++i)
        LineToF(NVector2DT<double>(points[i].x + ox, points[i].y + oy), op);
}
