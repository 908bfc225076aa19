#pragma once

// Arithmetic the layouts share. Sizes, ratios and spaces come from layout documents, so
// they are bounded when read, and sums and products are formed in 64 bits and limited to
// the 32-bit range.

#include <cstdint>

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"

namespace NLayoutMath
{
inline int Clamp(int64_t v) noexcept
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int(v);
}

inline int Sum(int a, int b) noexcept
{
    return Clamp(int64_t(a) + b);
}

// a × b / c truncated, without overflow, limited to the 32-bit range; 0 when c is 0.
inline int64_t MulDiv(int64_t a, int64_t b, int64_t c) noexcept
{
    if (c == 0)
        return 0;
    __int128 const q = static_cast<__int128>(a) * b / c;
    return q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : int64_t(q);
}

inline int Diff(int a, int b) noexcept
{
    return Clamp(int64_t(a) - b);
}

// Twice a layout border, the part of an extent borders take.
inline int Twice(int border) noexcept
{
    return Clamp(2 * int64_t(border));
}

// The number of pixels from low to high, both included.
inline int Extent(int low, int high) noexcept
{
    return Clamp(int64_t(high) - low + 1);
}

// The style's standard-unit conversions; unchanged without a style.
inline int ConvertX(NStyle* style, int v)
{
    return style != nullptr ? style->ConvertStandardX(v) : v;
}

inline int ConvertY(NStyle* style, int v)
{
    return style != nullptr ? style->ConvertStandardY(v) : v;
}

// The extent of plastic content across from a given extent: from a width (vertical 0)
// its height, from a height (vertical 1) its width, through the style's client sizes.
inline int PlasticLength(NStyle* style, NControl& c, char vertical, int extent)
{
    char const other = vertical != 0 ? 0 : 1;
    int const client = style != nullptr ? style->GetClientSizeFromSize(c, vertical, extent) : extent;
    int const length = c.GetPlasticClientSize(vertical, client);
    return style != nullptr ? style->GetSizeFromClientSize(c, other, length) : length;
}

// Sizes, positions, spaces, borders and ratios read from a layout document stay within
// +-2^20: far beyond any screen, and small enough that sizing sums and products of a few
// of them fit in 32 bits.
inline constexpr int kReadLimit = 1 << 20;

inline int Bounded(int v) noexcept
{
    return v > kReadLimit ? kReadLimit : v < -kReadLimit ? -kReadLimit : v;
}

inline void ReadInt(NXmlItem& item, NStringAndHashT<24> const& key, int32_t& value)
{
    if (item.HasAttribute(key))
        value = Bounded(item.GetAttribute().GetInt32());
}
} // namespace NLayoutMath
