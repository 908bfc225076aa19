#pragma once

#include <cstdint>

#include "base/strings/NString.h"

// The number forms of the mark-up's attributes. Any thread; no allocation.
namespace NSTMLNumbers
{
// An optional "-", then decimal digits up to the first other character; no digits give 0.
// Long digit runs wrap in 32 bits rather than overflow.
inline int32_t Decimal(NStringT<60> const& text) noexcept
{
    int i = 0;
    bool const negative = text.GetLength() > 0 && text.GetCharacter(0) == '-';
    if (negative)
        i = 1;
    uint32_t n = 0;
    for (; i < text.GetLength(); ++i)
    {
        uint32_t const c = uint32_t(text.GetCharacter(i));
        if (c < '0' || c > '9')
            break;
        n = n * 10u + (c - '0');
    }
    return int32_t(negative ? 0u - n : n);
}

// An optional "-", then hexadecimal digits in either case; only the low byte is kept.
inline uint8_t HexByte(NStringT<60> const& text) noexcept
{
    int i = 0;
    bool const negative = text.GetLength() > 0 && text.GetCharacter(0) == '-';
    if (negative)
        i = 1;
    uint32_t n = 0;
    for (; i < text.GetLength(); ++i)
    {
        uint32_t const c = uint32_t(text.GetCharacter(i));
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        n = n * 16u + digit;
    }
    return uint8_t(negative ? 0u - n : n);
}
} // namespace NSTMLNumbers
