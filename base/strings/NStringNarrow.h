#pragma once

#include <algorithm>

#include "base/strings/NChar.h"

// The 8-bit form of one unit: units below 256 stay as they are (Latin-1 is
// kept, not simplified); others lose their diacritics and keep their low 8 bits.
inline char NStringNarrowUnit(NChar unit) noexcept
{
    uint16_t u = unit;
    if (u >= 256)
    {
        NChar::DiacriticsPair const* begin = NChar::RemoveDiacriticsTab;
        NChar::DiacriticsPair const* end = begin + NChar::RemoveDiacriticsTabSize;
        NChar::DiacriticsPair const* row = std::lower_bound(
            begin, end, u, [](NChar::DiacriticsPair const& p, uint16_t key) { return p.character < key; });
        if (row != end && row->character == u)
            u = row->base;
    }
    return char(static_cast<unsigned char>(u & 0xFF));
}
