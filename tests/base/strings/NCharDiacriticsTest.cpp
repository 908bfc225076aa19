#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "base/strings/NChar.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
void RequirePython()
{
    ASSERT_EQ(tooltest::RunPython("import unicodedata").status, 0) << "/usr/bin/python3 with unicodedata is needed to recompute the diacritics table";
}
} // namespace

// The compiled table is exactly what Python's Unicode database gives by the rule.
TEST(NCharDiacritics, TableMatchesPythonUnicodedata)
{
    RequirePython();
    tooltest::ToolResult const result =
        tooltest::CaptureStdout({tooltest::kPython, zntest::SourceDir() + "/scripts/gen/gen_diacritics.py", "--rows"});
    std::string const& rows = result.output;
    ASSERT_EQ(result.status, 0) << rows;

    std::string expected;
    char line[16];
    for (auto const& row : NChar::RemoveDiacriticsTab)
    {
        std::snprintf(line, sizeof line, "%04X %04X\n", row.character, row.base);
        expected += line;
    }
    EXPECT_EQ(rows, expected);
}

TEST(NCharDiacritics, TableShape)
{
    auto const& tab = NChar::RemoveDiacriticsTab;
    ASSERT_EQ(std::size(tab), 988u);
    EXPECT_EQ(tab[0].character, 0x00C0);
    EXPECT_EQ(tab[987].character, 0xFB4E);
    int asciiBases = 0;
    for (int i = 0; i < 988; ++i)
    {
        if (i > 0)
        {
            EXPECT_LT(tab[i - 1].character, tab[i].character) << "row " << i;
        }
        asciiBases += tab[i].base < 0x80;
    }
    EXPECT_EQ(asciiBases, 491);
}

TEST(NCharDiacritics, TellingRowsAndCharactersWithoutRows)
{
    struct Case
    {
        uint16_t character, base;
        char const* why;
    };
    Case const cases[] = {
        {0x00C0, 0x0041, "first row"},
        {0x00C5, 0x0041, "A with ring"},
        {0x00C7, 0x0043, "C cedilla"},
        {0x00E9, 0x0065, "e acute"},
        {0x00FF, 0x0079, "y diaeresis"},
        {0x1E08, 0x0043, "recursive: C cedilla acute"},
        {0x1E9B, 0x017F, "long s with dot"},
        {0x0419, 0x0418, "short I"},
        {0x0451, 0x0435, "io"},
        {0x0390, 0x03B9, "iota dialytika tonos"},
        {0x1F82, 0x03B1, "alpha with three marks"},
        {0x0622, 0x0627, "alef madda"},
        {0x0929, 0x0928, "nnna"},
        {0x304C, 0x304B, "ga"},
        {0x2260, 0x003D, "not equal"},
        {0x226E, 0x003C, "not less"},
        {0xFB2A, 0x05E9, "shin shin dot"},
        {0xFB4E, 0x05E4, "last row"},
        // no row: single-code-point or no canonical decomposition, excluded blocks
        {0x00C6, 0x00C6, "AE ligature"},
        {0x00D8, 0x00D8, "O stroke"},
        {0x00DF, 0x00DF, "sharp s"},
        {0x0110, 0x0110, "D stroke"},
        {0x0141, 0x0141, "L stroke"},
        {0x0131, 0x0131, "dotless i"},
        {0x212B, 0x212B, "angstrom sign"},
        {0x2126, 0x2126, "ohm sign"},
        {0x1F71, 0x1F71, "alpha oxia"},
        {0x0344, 0x0344, "excluded combining mark"},
        {0x1B06, 0x1B06, "excluded Balinese letter"},
        {0x1B43, 0x1B43, "excluded Balinese vowel sign"},
        {0xAC01, 0xAC01, "Hangul syllable"},
        {0xD800, 0xD800, "surrogate"},
        {0x00BF, 0x00BF, "below the table"},
        {0x0041, 0x0041, "ASCII"},
        {0xFFFF, 0xFFFF, "last unit"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(NChar(c.character).GetWithoutDiacritics().value, c.base) << c.why;
}

// Every unit: the binary search agrees with a plain map built from the rows.
TEST(NCharDiacritics, EveryUnitAgreesWithTheTable)
{
    std::map<uint16_t, uint16_t> rows;
    for (auto const& row : NChar::RemoveDiacriticsTab)
        rows[row.character] = row.base;
    for (uint32_t u = 0; u <= 0xFFFF; ++u)
    {
        auto const it = rows.find(static_cast<uint16_t>(u));
        uint16_t const expected = it == rows.end() ? static_cast<uint16_t>(u) : it->second;
        ASSERT_EQ(NChar(static_cast<uint16_t>(u)).GetWithoutDiacritics().value, expected) << "unit " << u;
    }
}
