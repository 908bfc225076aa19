/*
 * Tests and combines rectangles edge by edge, without any state. Intersection and Union accept
 * invalid arguments unchecked, so callers use IsValid before or after them.
 */
#pragma once

// Inclusive-rectangle arithmetic of repaint regions: valid means right >= left and
// bottom >= top; unions are bounding boxes.

#include "base/core/NRectT.h"

namespace NControlRects
{
inline bool IsValid(NRectT<int> const& r) noexcept
{
    return r.right >= r.left && r.bottom >= r.top;
}

inline bool Contains(NRectT<int> const& outer, NRectT<int> const& inner) noexcept
{
    return IsValid(outer) && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline NRectT<int> Intersection(NRectT<int> const& a, NRectT<int> const& b) noexcept
{
    // Disjoint inputs give an invalid result: 0 to 9 and 20 to 29 become 20 to 9.
    return NRectT<int>(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                       a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
}

inline NRectT<int> Union(NRectT<int> const& a, NRectT<int> const& b) noexcept
{
    // An invalid argument still counts: (0, 0, -1, -1) with (5, 5, 9, 9) gives (0, 0, 9, 9).
    return NRectT<int>(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                       a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
}
} // namespace NControlRects
