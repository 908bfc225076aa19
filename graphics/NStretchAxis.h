#pragma once

// The axis mapping the bitmap and mask stretches share: which target pixels of one axis a
// stretch writes and where in the source each of them samples.

#include "base/core/NRectT.h"

namespace NStretch
{
// Target pixels first..last; pixel first + i samples the source at start + step x i.
struct Axis
{
    int first = 0, last = -1;
    float start = 0.0f, step = 0.0f;
};

// Truncation toward zero that stays defined for any value: far values are held well past every
// pixel index, a value that is not a number gives 0.
inline long long TruncatedLong(float v) noexcept
{
    if (!(v == v))
        return 0;
    v = v < -1e12f ? -1e12f : v > 1e12f ? 1e12f : v;
    return (long long)v;
}

// Target from L to R (clip cL to cR) over source coordinates s0 to s1 of a source
// size pixels long; false when no pixel is left.
inline bool MapAxis(int L, int R, int cL, int cR, float s0, float s1, int size, Axis& axis) noexcept
{
    long long const span = (long long)R - L;
    float const d = span == 0 ? 0.0f : (s1 - s0) / float(span);
    float const k = d == 0.0f ? 0.0f : 1.0f / d;
    long long first = L > cL ? L : cL;
    float f = cL > L ? s0 + d * float((long long)cL - L) : s0;
    if (f < 0.0f)
    {
        first += TruncatedLong(-f * k);
        f = 0.0f;
    }
    float const e = R > cR ? s1 - d * float((long long)R - cR) : s1;
    long long const visible = R < cR ? R : cR;
    long long last = e >= float(size) ? first + TruncatedLong((float(size - 1) - f) * k) : visible;
    // Never past the clip, whatever the rounding above.
    last = last < visible ? last : visible;
    if (last < first)
        return false;
    axis.first = int(first);
    axis.last = int(last);
    axis.start = f;
    axis.step = d;
    return true;
}

// One tiled axis: target pixels first..last repeat source indices from..to, pixel first
// showing start.
struct Tiled
{
    int first = 0, last = -1;
    int from = 0, to = -1, start = 0;
};

// Target from L to R (clip cL to cR) tiled with source indices s0 to s1, cut to a source size
// pixels long, from L on; false when nothing remains.
inline bool MapAxis(int L, int R, int cL, int cR, int s0, int s1, int size, Tiled& axis) noexcept
{
    int const from = s0 > 0 ? s0 : 0, to = s1 < size - 1 ? s1 : size - 1;
    int const first = L > cL ? L : cL, last = R < cR ? R : cR;
    if (to < from || last < first)
        return false;
    axis.first = first;
    axis.last = last;
    axis.from = from;
    axis.to = to;
    axis.start = int(from + ((long long)first - L) % ((long long)to - from + 1));
    return true;
}

// Both axes of a stretch into dest, clipped to clip, from source points (sx0, sy0) to (sx1, sy1)
// of a w x h source: each a stretched Axis for float points or a Tiled one for int indices.
template <class X, class Y, class Columns, class Rows>
bool MapAxes(NRectT<int> const& dest, NRectT<int> const& clip, X sx0, Y sy0, X sx1, Y sy1, int w, int h, Columns& cols,
             Rows& rows) noexcept
{
    return MapAxis(dest.left, dest.right, clip.left, clip.right, sx0, sx1, w, cols) &&
           MapAxis(dest.top, dest.bottom, clip.top, clip.bottom, sy0, sy1, h, rows);
}
} // namespace NStretch
