#pragma once

#include <cstdint>

// One UTF-16 code unit. Converts freely to and from its 16-bit value so that
// units can be compared with character constants directly.
class NChar
{
public:
    // One row of the diacritics table: a character and its base character.
    struct DiacriticsPair
    {
        uint16_t character;
        uint16_t base;
    };

    static constexpr int RemoveDiacriticsTabSize = 988;
    // Sorted by character, without duplicates; generated from the Unicode data.
    static DiacriticsPair const RemoveDiacriticsTab[RemoveDiacriticsTabSize];
    // "0123456789ABCDEF": digit d of any radix is entry d.
    static char const HexaCharacters[17];

    constexpr NChar() noexcept : value(0) {}
    constexpr NChar(uint16_t unit) noexcept : value(unit) {}
    constexpr operator uint16_t() const noexcept { return value; }

    // Any thread; no allocation. The character with its diacritics removed
    // (itself when it has no row in the table).
    NChar GetWithoutDiacritics() const noexcept;

    // Any thread; no allocation. 0-15 for '0'-'9', 'A'-'F', 'a'-'f'; raises
    // NException("", "Invalid character to be converted to a number.", 0) otherwise.
    int ConvertHexaToNumber() const;

    uint16_t value;
};

static_assert(sizeof(NChar) == 2, "NChar must be one 16-bit unit");
