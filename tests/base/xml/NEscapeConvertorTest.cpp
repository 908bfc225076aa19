/*
 * Checks the translation between plain text and its escaped XML form in both directions. Each
 * escape case goes through a convertor without an encoder, one with it and the static
 * ConvertToXML, and the three results must agree; the first convertor then turns the escaped text
 * back. A second table covers unusual input for unescaping alone. Wide and Text carry literals
 * into and out of the string type.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/xml/NEscapeConvertor.h"

namespace
{

// The resize comes first because it provides the units written to, with room for a terminator at
// index n; SetLength comes last, once the units and the closing zero are in place.
NStringT<60> Wide(std::u16string const& text)
{
    NStringT<60> s;
    int const n = int(text.size());
    s.PrepareToModifyAndResize(n);
    NChar* units = s.GetUnits();
    for (int i = 0; i < n; ++i)
        units[i] = NChar(uint16_t(text[size_t(i)]));
    units[n] = 0;
    s.SetLength(n);
    return s;
}

std::u16string Text(NStringT<60> const& s)
{
    std::u16string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char16_t(s.GetCharacter(i).value);
    return out;
}

struct EscapeCase
{
    char const* name;
    std::u16string plain;
    std::u16string escaped;
};

class NEscapeConvertorEscape : public ::testing::TestWithParam<EscapeCase> {};

// With and without the per-character encoder the output must be the same.
TEST_P(NEscapeConvertorEscape, BothWaysGiveTheSameText)
{
    EscapeCase const& c = GetParam();
    NEscapeConvertor table;
    NEscapeConvertor fast;
    fast.InitializeEncoder();
    EXPECT_EQ(Text(table.ConvertSpecialChars(Wide(c.plain))), c.escaped);
    EXPECT_EQ(Text(fast.ConvertSpecialChars(Wide(c.plain))), c.escaped);
    EXPECT_EQ(Text(NEscapeConvertor::ConvertToXML(Wide(c.plain))), c.escaped);
    EXPECT_EQ(Text(table.ConvertEscapeSequencies(Wide(c.escaped))), c.plain);
}

// Each row is also read backwards, so escaped must lead back to plain. Tab and carriage return
// pass through raw while a line feed becomes &#10;, and the ampersand of an existing entity is
// escaped again.
INSTANTIATE_TEST_SUITE_P(
    Cases, NEscapeConvertorEscape,
    ::testing::Values(EscapeCase{"allSix", u"&<>'\"\n", u"&amp;&lt;&gt;&apos;&quot;&#10;"},
                      EscapeCase{"ampersandOnce", u"A & B", u"A &amp; B"},
                      EscapeCase{"tabCrAndNonAsciiRaw", u"a\tb\rc\u00e9\u20ac", u"a\tb\rc\u00e9\u20ac"},
                      EscapeCase{"empty", u"", u""},
                      EscapeCase{"entityTextEscapedAgain", u"&amp;", u"&amp;amp;"}),
    [](auto const& p) { return std::string(p.param.name); });

TEST(NEscapeConvertor, LongTextCrossesTheOutputBlock)
{
    std::u16string plain;
    std::u16string escaped;
    // Every seventh character from 0 on is '<', 429 of the 3000, and each grows to four units, so
    // the escaped text has 3000 + 429 * 3 = 4287 units.
    for (int i = 0; i < 3000; ++i)
    {
        plain += (i % 7 == 0) ? u"<" : u"x";
        escaped += (i % 7 == 0) ? u"&lt;" : u"x";
    }
    NEscapeConvertor fast;
    fast.InitializeEncoder();
    fast.InitializeEncoder(); // a second build replaces the first
    EXPECT_EQ(Text(fast.ConvertSpecialChars(Wide(plain))), escaped);
    NEscapeConvertor table;
    EXPECT_EQ(Text(table.ConvertEscapeSequencies(Wide(escaped))), plain);
}

struct UnescapeCase
{
    char const* name;
    std::u16string input;
    std::u16string expected;
};

class NEscapeConvertorUnescape : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(NEscapeConvertorUnescape, Entities)
{
    NEscapeConvertor c;
    EXPECT_EQ(Text(c.ConvertEscapeSequencies(Wide(GetParam().input))), GetParam().expected);
}

// A matched name takes one following character with it, whatever that is, so &ampx leaves a bare
// &. Names cut short or unknown stay as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, NEscapeConvertorUnescape,
    ::testing::Values(UnescapeCase{"upperCase", u"&AMP;", u"&"},
                      UnescapeCase{"mixedCase", u"x&Amp;y", u"x&y"},
                      UnescapeCase{"anyTerminator", u"&ampx", u"&"},
                      UnescapeCase{"cutShort", u"&am", u"&am"},
                      UnescapeCase{"nameAtEnd", u"a&amp", u"a&"},
                      UnescapeCase{"notReadAgain", u"&amp;lt;", u"&lt;"},
                      UnescapeCase{"unknownStays", u"&nbsp;&#13;&#x41;", u"&nbsp;&#13;&#x41;"},
                      UnescapeCase{"lineFeed", u"a&#10;b", u"a\nb"},
                      UnescapeCase{"loneAmpersand", u"a & b &", u"a & b &"},
                      UnescapeCase{"diacriticsIgnored", u"&\u00e1mp;", u"&"}),
    [](auto const& p) { return std::string(p.param.name); });

TEST(NEscapeConvertor, TableOrderAndCount)
{
    NEscapeConvertor c;
    ASSERT_EQ(c.count, 6);
    // The encoder stays null until InitializeEncoder is called.
    EXPECT_EQ(c.encoder, nullptr);
    char const* const names[6] = {"amp", "lt", "gt", "apos", "quot", "#10"};
    char const characters[6] = {'&', '<', '>', '\'', '"', '\n'};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(c.entries[i].name, names[i]);
        EXPECT_EQ(c.entries[i].character, characters[i]);
    }
}

} // namespace
