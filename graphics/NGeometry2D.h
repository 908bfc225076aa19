#pragma once

#include <cmath>
#include <type_traits>

#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"

// Segment clipping in one pass. The visible part of a-b replaces a and b, ordered so that
// a.x <= b.x; false when nothing of the segment is visible.
namespace NGeometry2D
{
namespace Detail
{
template <class T>
int OutCode(NRectT<T> const& r, NVector2DT<T> const& p) noexcept
{
    return (p.x < r.left ? 1 : 0) | (p.x > r.right ? 2 : 0) | (p.y < r.top ? 4 : 0) | (p.y > r.bottom ? 8 : 0);
}

// Moves p along the segment to the row y, with other as the far end. Integer products are
// taken in 64 bits so far-off points cannot overflow; the result lies between the ends.
inline void MoveToRow(NVector2DT<int>& p, NVector2DT<int> const& other, int y) noexcept
{
    p.x = int(p.x + (long long)(other.x - (long long)p.x) * (y - (long long)p.y) / (other.y - (long long)p.y));
    p.y = y;
}
inline void MoveToRow(NVector2DT<double>& p, NVector2DT<double> const& other, double y) noexcept
{
    p.x = p.x + (other.x - p.x) * (y - p.y) / (other.y - p.y);
    p.y = y;
}

template <class T>
bool Clip(NRectT<T> const& r, NVector2DT<T>& a, NVector2DT<T>& b) noexcept
{
    if (a.x > b.x)
    {
        NVector2DT<T> const t = a;
        a = b;
        b = t;
    }
    int ca = OutCode(r, a), cb = OutCode(r, b);
    if (ca & cb)
        return false;
    if ((ca | cb) & 1)
    {
        if constexpr (std::is_same_v<T, int>)
            a.y = int(a.y + (long long)(b.y - (long long)a.y) * (r.left - (long long)a.x) / (b.x - (long long)a.x));
        else
            a.y += (b.y - a.y) * (r.left - a.x) / (b.x - a.x);
        a.x = r.left;
    }
    if ((ca | cb) & 2)
    {
        if constexpr (std::is_same_v<T, int>)
            b.y = int(b.y - (long long)(b.y - (long long)a.y) * (b.x - (long long)r.right) / (b.x - (long long)a.x));
        else
            b.y = b.y - (b.y - a.y) * (b.x - r.right) / (b.x - a.x);
        b.x = r.right;
    }
    ca = OutCode(r, a), cb = OutCode(r, b);
    if (ca & cb)
        return false;
    if ((ca | cb) & 4)
    {
        if (a.y < r.top)
            MoveToRow(a, b, r.top);
        else
            MoveToRow(b, a, r.top);
    }
    if (!((ca | cb) & 8))
        return true;
    // Only one end can be below; one moved to the top is not it.
    if (ca & 8)
        MoveToRow(a, b, r.bottom);
    else
        MoveToRow(b, a, r.bottom);
    return true;
}
} // namespace Detail

// A rectangle of one column or one row is valid.
inline bool ClipLine(NRectT<int> const& r, NVector2DT<int>& a, NVector2DT<int>& b) noexcept
{
    if (r.right < r.left || r.bottom < r.top)
        return false;
    return Detail::Clip(r, a, b);
}

// A rectangle must be wider and taller than 1e-10. Ends that are not finite, or so far off
// that the clipping overflows, are never visible.
inline bool ClipLine(NRectT<double> const& r, NVector2DT<double>& a, NVector2DT<double>& b) noexcept
{
    if (r.left + 1e-10 >= r.right || r.top + 1e-10 >= r.bottom)
        return false;
    auto finite = [&] { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y); };
    return finite() && Detail::Clip(r, a, b) && finite();
}
} // namespace NGeometry2D
