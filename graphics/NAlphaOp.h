#pragma once

#include <cstdint>

// Operations that combine coverage into an alpha mask; each carries its value.
namespace NAlphaOp
{
// Adds value-weighted coverage, limited to 255 (how text accumulates its glyphs).
struct Add
{
    unsigned char value = 255;

    uint8_t operator()(unsigned destination, unsigned coverage) const noexcept
    {
        unsigned const sum = destination + (((unsigned(value) + 1u) * coverage) >> 8);
        return uint8_t(sum > 255u ? 255u : sum);
    }
};

// Writes value-weighted coverage over whatever was there (how masks are stretched).
struct Set
{
    unsigned char value = 255;

    uint8_t operator()(unsigned, unsigned coverage) const noexcept
    {
        return uint8_t((unsigned(value) * (coverage + 1u)) >> 8);
    }
};
} // namespace NAlphaOp
