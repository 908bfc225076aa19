#pragma once

// The block-transfer templates of NBitmap; included at the end of NBitmap.h.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphics/NAlphaMask.h"
#include "graphics/NStretchAxis.h"

namespace NBitmapTransfer
{
inline long long Min(long long a, long long b) noexcept
{
    return a < b ? a : b;
}
inline long long Max(long long a, long long b) noexcept
{
    return a > b ? a : b;
}
inline float Clamp(float v, float hi) noexcept
{
    return v < 0.0f ? 0.0f : v > hi ? hi : v;
}
inline long long FloorMod(long long a, long long n) noexcept
{
    long long const m = a % n;
    return m < 0 ? m + n : m;
}

using NStretch::Axis;
using NStretch::MapAxes;
using NStretch::Tiled;

// A point held inside 0..hi for an index; one that is not a number (a source span too wide
// for float leaves one) is taken as 0, so the index still names a pixel.
inline float Held(float v, float hi) noexcept
{
    return v >= 0.0f ? (v > hi ? hi : v) : 0.0f;
}
// The nearest source index of a point, rounded to nearest with ties to even, kept inside.
inline int Nearest(float v, int n) noexcept
{
    return int(std::nearbyint(Held(v, float(n - 1))));
}
inline int Truncated(float v, int n) noexcept
{
    return int(Held(v, float(n - 1)));
}
// Along a tiled axis the source point already is an index inside the source.
inline float Clamp(int index, float) noexcept
{
    return float(index);
}
inline int Nearest(int index, int) noexcept
{
    return index;
}

// The source point of each pixel along an axis, in order: a float point along a stretched
// axis, a source index along a tiled one. Copies, so that no pixel write can change them.
struct StretchedSteps
{
    float step, start;
    int i = 0;
    float At() const noexcept { return std::fma(step, float(i), start); }
    void Next() noexcept { ++i; }
};
struct TiledSteps
{
    int from, to, index;
    int At() const noexcept { return index; }
    void Next() noexcept { index = index < to ? index + 1 : from; }
};
inline StretchedSteps Steps(Axis const& axis) noexcept
{
    return StretchedSteps{axis.step, axis.start};
}
inline TiledSteps Steps(Tiled const& axis) noexcept
{
    return TiledSteps{axis.from, axis.to, axis.start};
}

// Walks the target rectangle the two axes span, row by row; pixel(x, y, sx, sy) gets the
// source point of (x, y).
template <class Columns, class Rows, class F>
void Walk(Columns const& cols, Rows const& rows, F pixel) noexcept
{
    auto sy = Steps(rows);
    for (int y = rows.first; y <= rows.last; ++y, sy.Next())
    {
        auto const v = sy.At();
        auto sx = Steps(cols);
        for (int x = cols.first; x <= cols.last; ++x, sx.Next())
            pixel(x, y, sx.At(), v);
    }
}

// As Walk, but samples a row's source points into a short buffer first and hands each run
// to span(x, y, colours, count), so a whole run blends at once.
template <class Span, class Sample>
void WalkRows(Axis const& cols, Axis const& rows, Span span, Sample sample) noexcept
{
    constexpr int kRun = 256;
    NColor run[kRun];
    auto sy = Steps(rows);
    for (int y = rows.first; y <= rows.last; ++y, sy.Next())
    {
        float const v = sy.At();
        auto sx = Steps(cols);
        for (long long x = cols.first; x <= cols.last;)
        {
            int const n = int(Min(kRun, (long long)cols.last - x + 1));
            for (int i = 0; i < n; ++i, sx.Next())
                run[i] = sample(sx.At(), v);
            span(int(x), y, run, n);
            x += n;
        }
    }
}

// The bilinear cell of a point held inside the source: the lower index of the two pixels it
// mixes, as the sampler takes it.
inline int Cell(float held, int n) noexcept
{
    int const i = int(held);
    return i < 0 ? 0 : i > n - 2 ? n - 2 : i;
}

// True when pixels first..last of a source row are one colour.
inline bool SameColour(NColor const* row, int first, int last) noexcept
{
    uint32_t word;
    std::memcpy(&word, row + first, sizeof word);
    for (int i = first + 1; i <= last; ++i)
    {
        uint32_t other;
        std::memcpy(&other, row + i, sizeof other);
        if (other != word)
            return false;
    }
    return true;
}

// WalkRows for the bilinear sampler, with one shortcut: when both source rows a target row
// mixes are each one colour over every column it reads, every pixel of that row samples to
// the same colour, so the row is handed on filled with it. Skins stretch flat and vertically
// shaded centres over whole windows; the result is the sampler's own, pixel for pixel.
template <class Span, class Src>
void WalkBilinearRows(Axis const& cols, Axis const& rows, Src const& source, Span span) noexcept
{
    constexpr int kRun = 256;
    NColor run[kRun];
    int const w = source.width, h = source.height;
    float const xMax = float(w - 1), yMax = float(h - 1);
    float const a = Clamp(std::fma(cols.step, 0.0f, cols.start), xMax);
    float const b = Clamp(std::fma(cols.step, float((long long)cols.last - cols.first), cols.start), xMax);
    bool const finite = std::isfinite(a) && std::isfinite(b);
    int const left = finite ? Cell(a < b ? a : b, w) : 0;
    int const right = finite ? Cell(a < b ? b : a, w) + 1 : 0;
    auto sy = Steps(rows);
    for (int y = rows.first; y <= rows.last; ++y, sy.Next())
    {
        float const v = Clamp(sy.At(), yMax);
        if (finite && std::isfinite(v))
        {
            NColor const* top = source.GetPixels() + (long long)Cell(v, h) * w;
            if (SameColour(top, left, right) && SameColour(top + w, left, right))
            {
                NColor const colour = source.GetItemf(a, v);
                int const n = int(Min(kRun, (long long)cols.last - cols.first + 1));
                for (int i = 0; i < n; ++i)
                    run[i] = colour;
                for (long long x = cols.first; x <= cols.last; x += kRun)
                    span(int(x), y, run, int(Min(kRun, (long long)cols.last - x + 1)));
                continue;
            }
        }
        auto sx = Steps(cols);
        for (long long x = cols.first; x <= cols.last;)
        {
            int const n = int(Min(kRun, (long long)cols.last - x + 1));
            for (int i = 0; i < n; ++i, sx.Next())
                run[i] = source.GetItemf(Clamp(sx.At(), xMax), v);
            span(int(x), y, run, n);
            x += n;
        }
    }
}

inline bool Drawable(NBitmap const& bitmap) noexcept
{
    return !bitmap.palettised && bitmap.pixels != nullptr && !bitmap.IsEmpty();
}
inline bool Finite(float a, float b, float c, float d) noexcept
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// StretchBltH and StretchBltV: the axis given float source points is stretched, the one given
// int source indices is tiled from the target's start.
template <class Op, class Src, class X, class Y>
void StretchOneWay(NBitmap& target, NRectT<int> dest, Src const& source, X sx0, Y sy0, X sx1, Y sy1, Op& op) noexcept
{
    if (!Drawable(target) || !Drawable(source) || !Finite(float(sx0), float(sx1), float(sy0), float(sy1)))
        return;
    if (dest.right < dest.left || dest.bottom < dest.top || sx0 > sx1 || sy0 > sy1)
        return;
    std::conditional_t<std::is_same_v<X, float>, Axis, Tiled> cols;
    std::conditional_t<std::is_same_v<Y, float>, Axis, Tiled> rows;
    if (!MapAxes(dest, target.clipRect, sx0, sy0, sx1, sy1, source.width, source.height, cols, rows))
        return;
    int const w = source.width, h = source.height;
    float const xMax = float(w - 1), yMax = float(h - 1);
    // A source too narrow to mix gives its nearest pixels.
    if (w >= 2 && h >= 2)
        Walk(cols, rows, [&](int x, int y, X sx, Y sy) {
            op.ProcessPixel(target, x, y, source.GetItemf(Clamp(sx, xMax), Clamp(sy, yMax)), source, float(sx),
                            float(sy));
        });
    else
        Walk(cols, rows, [&](int x, int y, X sx, Y sy) {
            op.ProcessPixel(target, x, y, source.Pixel(Nearest(sx, w), Nearest(sy, h)), source, float(sx), float(sy));
        });
}
} // namespace NBitmapTransfer

template <class Op, class Src>
void NBitmap::PatBltFromRect(NRectT<int> dest, Src const& source, NRectT<int> sourceRect, Op op, int originX,
                             int originY) noexcept
{
    using namespace NBitmapTransfer;
    if (!Drawable(*this) || !Drawable(source))
        return;
    if (sourceRect.right < sourceRect.left || sourceRect.bottom < sourceRect.top || ClipRectangle(dest))
        return;
    // Skins hand in rectangles of any size: tile only what the source holds.
    sourceRect.left = int(Max(sourceRect.left, 0));
    sourceRect.top = int(Max(sourceRect.top, 0));
    sourceRect.right = int(Min(sourceRect.right, source.width - 1));
    sourceRect.bottom = int(Min(sourceRect.bottom, source.height - 1));
    if (sourceRect.right < sourceRect.left || sourceRect.bottom < sourceRect.top)
        return;
    long long const w = (long long)sourceRect.right - sourceRect.left + 1;
    long long const h = (long long)sourceRect.bottom - sourceRect.top + 1;
    int const firstColumn = sourceRect.left + int(FloorMod((long long)dest.left - originX, w));
    int sy = sourceRect.top + int(FloorMod((long long)dest.top - originY, h));
    for (int y = dest.top; y <= dest.bottom; ++y, ++sy)
    {
        if (sy > sourceRect.bottom)
            sy = sourceRect.top;
        NColor const* row = source.GetPixels() + (long long)sy * source.width;
        for (int x = dest.left, sx = firstColumn; x <= dest.right; ++x)
        {
            op.ProcessPixel(*this, x, y, row[sx], source, float(sx), float(sy));
            if (++sx > sourceRect.right)
                sx = sourceRect.left;
        }
    }
}

template <class Op, class Src>
void NBitmap::BitBlt(NRectT<int> dest, Src const& source, NVector2DT<int> sourcePosition, Op op) noexcept
{
    if (!NBitmapTransfer::Drawable(*this) || !NBitmapTransfer::Drawable(source))
        return;
    if (ClipBlockTransfer(dest, source, sourcePosition))
        return;
    int const columns = dest.right - dest.left + 1;
    for (int y = dest.top, sy = sourcePosition.y; y <= dest.bottom; ++y, ++sy)
    {
        NColor const* from = source.GetPixels() + (long long)sy * source.width + sourcePosition.x;
        if constexpr (requires { op.ProcessSpan(*this, dest.left, y, from, columns); })
        {
            // A source row just left of its own target feeds written pixels forward: those go
            // pixel by pixel, every other row in one span.
            auto const f = reinterpret_cast<uintptr_t>(from), t = reinterpret_cast<uintptr_t>(&Pixel(dest.left, y));
            if (!(t > f && t < f + uintptr_t(columns) * sizeof(NColor)))
            {
                op.ProcessSpan(*this, dest.left, y, from, columns);
                continue;
            }
        }
        for (int i = 0; i < columns; ++i)
            op.ProcessPixel(*this, dest.left + i, y, from[i], source, float(sourcePosition.x + i), float(sy));
    }
}

template <class Op>
void NBitmap::AlphaMask(NRectT<int> dest, NAlphaMask const& mask, NVector2DT<int> maskPosition, Op op,
                        int invert) noexcept
{
    if (!NBitmapTransfer::Drawable(*this) || mask.coverage == nullptr)
        return;
    if (ClipBlockTransfer(dest, mask, maskPosition))
        return;
    for (int y = dest.top, my = maskPosition.y; y <= dest.bottom; ++y, ++my)
    {
        uint8_t const* from = mask.coverage + (long long)my * mask.width + maskPosition.x;
        int const columns = dest.right - dest.left + 1;
        if (invert != 0)
            for (int i = 0; i < columns; ++i)
                op.ProcessShapePixel(*this, dest.left + i, y, uint8_t(255 - from[i]), 0);
        else
            for (int i = 0; i < columns; ++i)
                op.ProcessShapePixel(*this, dest.left + i, y, from[i], 0);
    }
}

template <class Op, class Src>
void NBitmap::StretchBlt(NRectT<int> dest, Src const& source, float sx0, float sy0, float sx1, float sy1, Op op,
                         int quality) noexcept
{
    using namespace NBitmapTransfer;
    if (!Drawable(*this) || !Drawable(source) || !Finite(sx0, sy0, sx1, sy1))
        return;
    if (dest.right < dest.left || dest.bottom < dest.top || sx0 > sx1 || sy0 > sy1)
        return;
    Axis cols, rows;
    if (!MapAxes(dest, clipRect, sx0, sy0, sx1, sy1, source.width, source.height, cols, rows))
        return;
    if (source.width < 2 || source.height < 2)
        quality = 0;
    int const w = source.width, h = source.height;
    float const xMax = float(w - 1), yMax = float(h - 1);
    auto const draw = [&](auto sample) {
        // A source that is the target itself is read pixel by pixel, after each write.
        if constexpr (requires(NColor const* row) { op.ProcessSpan(*this, 0, 0, row, 1); })
            if (static_cast<void const*>(&source) != static_cast<void const*>(this))
            {
                WalkRows(
                    cols, rows, [&](int x, int y, NColor const* row, int n) { op.ProcessSpan(*this, x, y, row, n); },
                    sample);
                return;
            }
        Walk(cols, rows,
             [&](int x, int y, float sx, float sy) { op.ProcessPixel(*this, x, y, sample(sx, sy), source, sx, sy); });
    };
    switch (quality)
    {
    case 0: draw([&](float sx, float sy) { return source.Pixel(Nearest(sx, w), Nearest(sy, h)); }); break;
    case 1:
        if constexpr (requires(NColor const* row) { op.ProcessSpan(*this, 0, 0, row, 1); })
            if (static_cast<void const*>(&source) != static_cast<void const*>(this))
            {
                WalkBilinearRows(cols, rows, source,
                                 [&](int x, int y, NColor const* row, int n) { op.ProcessSpan(*this, x, y, row, n); });
                break;
            }
        draw([&](float sx, float sy) { return source.GetItemf(Clamp(sx, xMax), Clamp(sy, yMax)); });
        break;
    case 2: draw([&](float sx, float sy) { return source.GetItemfCubic(Clamp(sx, xMax), Clamp(sy, yMax)); }); break;
    default: break;
    }
}

template <class Op, class Src>
void NBitmap::StretchBltH(NRectT<int> dest, Src const& source, float sx0, int sy0, float sx1, int sy1, Op op) noexcept
{
    NBitmapTransfer::StretchOneWay(*this, dest, source, sx0, sy0, sx1, sy1, op);
}

template <class Op, class Src>
void NBitmap::StretchBltV(NRectT<int> dest, Src const& source, int sx0, float sy0, int sx1, float sy1, Op op) noexcept
{
    NBitmapTransfer::StretchOneWay(*this, dest, source, sx0, sy0, sx1, sy1, op);
}

template <class Op, class Src>
void NBitmap::RotatedBlt(NRectT<int> dest, Src const& source, float sx0, float sy0, float sx1, float sy1,
                         float angle, Op op) noexcept
{
    using namespace NBitmapTransfer;
    if (!Drawable(*this) || !Drawable(source) || !Finite(sx0, sy0, sx1, sy1) || !std::isfinite(angle))
        return;
    NRectT<int> visible = dest;
    if (ClipRectangle(visible) || dest.right == dest.left || dest.bottom == dest.top)
        return;
    float const cx = (sx0 + sx1) / 2.0f, cy = (sy0 + sy1) / 2.0f;
    float const s = float(std::sin(double(angle))), c = float(std::cos(double(angle)));
    float const spanX = float((long long)dest.right - dest.left), spanY = float((long long)dest.bottom - dest.top);
    // Points are taken only where the source rectangle lies inside the source.
    float const xLo = sx0 > 0.0f ? sx0 : 0.0f, yLo = sy0 > 0.0f ? sy0 : 0.0f;
    float const xHi = sx1 < float(source.width - 1) ? sx1 : float(source.width - 1);
    float const yHi = sy1 < float(source.height - 1) ? sy1 : float(source.height - 1);
    for (int y = visible.top; y <= visible.bottom; ++y)
    {
        float const v = (sy1 - sy0) * float((long long)y - dest.top) / spanY + sy0 - cy;
        for (int x = visible.left; x <= visible.right; ++x)
        {
            float const u = (sx1 - sx0) * float((long long)x - dest.left) / spanX + sx0 - cx;
            float const px = u * c - v * s + cx, py = u * s + v * c + cy;
            if (px >= xLo && px <= xHi && py >= yLo && py <= yHi)
                op.ProcessPixel(*this, x, y, source.GetItemf(px, py), source, px, py);
        }
    }
}

template <class Op, class Src>
void NBitmap::StretchBltArc(NRectT<int> dest, Src const& source, float sx0, float sy0, float sx1, float sy1,
                            double a0, double a1, Op op) noexcept
{
    using namespace NBitmapTransfer;
    if (!Drawable(*this) || !Drawable(source) || !Finite(sx0, sy0, sx1, sy1))
        return;
    if (dest.right < dest.left || dest.bottom < dest.top || sx0 > sx1 || sy0 > sy1)
        return;
    Axis cols, rows;
    if (!MapAxes(dest, clipRect, sx0, sy0, sx1, sy1, source.width, source.height, cols, rows))
        return;
    double const lo = a0 < a1 ? a0 : a1, hi = a0 < a1 ? a1 : a0;
    double const xc = (double(dest.left) + double(dest.right)) / 2.0;
    double const yc = (double(dest.top) + double(dest.bottom)) / 2.0;
    int const w = source.width, h = source.height;
    Walk(cols, rows, [&](int x, int y, float sx, float sy) {
        double const X = x - xc, Y = y - yc;
        double const phi = std::fabs(X) < 1e-10 && std::fabs(Y) < 1e-10 ? 0.0 : std::atan2(Y, X);
        double theta = phi + 4.71238898038469;
        if (theta > 6.283185307179586)
            theta = phi - 1.5707963267948966;
        if (theta >= lo && theta <= hi)
            op.ProcessPixel(*this, x, y, source.Pixel(Truncated(sx, w), Truncated(sy, h)), source, sx, sy);
    });
}

template <class Op>
void NBitmap::HLine(int x0, int y, int x1, Op op) noexcept
{
    if (!NBitmapTransfer::Drawable(*this))
        return;
    if (x1 < x0)
    {
        int const t = x0;
        x0 = x1, x1 = t;
    }
    if (y < clipRect.top || y > clipRect.bottom)
        return;
    x0 = x0 > clipRect.left ? x0 : clipRect.left;
    x1 = x1 < clipRect.right ? x1 : clipRect.right;
    for (int x = x0; x <= x1; ++x)
        op.ProcessShapePixel(*this, x, y, 255, 0);
}

template <class Op>
void NBitmap::VLine(int x, int y0, int y1, Op op) noexcept
{
    if (!NBitmapTransfer::Drawable(*this))
        return;
    if (y1 < y0)
    {
        int const t = y0;
        y0 = y1, y1 = t;
    }
    if (x < clipRect.left || x > clipRect.right)
        return;
    y0 = y0 > clipRect.top ? y0 : clipRect.top;
    y1 = y1 < clipRect.bottom ? y1 : clipRect.bottom;
    for (int y = y0; y <= y1; ++y)
        op.ProcessShapePixel(*this, x, y, 255, 0);
}
