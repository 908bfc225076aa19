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

// Replaces the destination with value-weighted coverage (how shapes cut their masks).
struct Set
{
    unsigned char value = 255;

    uint8_t operator()(unsigned, unsigned coverage) const noexcept
    {
        return uint8_t(((unsigned(value) + 1u) * coverage) >> 8);
    }
};
} // namespace NAlphaOp
