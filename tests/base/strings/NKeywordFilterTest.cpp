#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/strings/NKeywordFilter.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Plain reference: the text reduced the way the search reduces it, then find.
int ReferenceSearch(std::u16string text, std::u16string pattern, int start, bool caseSensitive)
{
    auto reduce = [&](std::u16string& s) {
        for (char16_t& c : s)
        {
            c = char16_t(NChar(uint16_t(c)).GetWithoutDiacritics().value);
            if (!caseSensitive && c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
        }
    };
    reduce(text);
    reduce(pattern);
    if (start < 0)
        start = 0;
    if (size_t(start) > text.size())
        return -1;
    size_t at = text.find(pattern, size_t(start));
    return at == std::u16string::npos ? -1 : int(at);
}

struct SearchCase
{
    char const* name;
    std::u16string pattern;
    bool caseSensitive;
    std::u16string text;
    bool literalText; // the text as a constant 8-bit string (ASCII only)
    int start;
    int expected;
};

class NStringSearchCases : public ::testing::TestWithParam<SearchCase>
{
};
} // namespace

TEST_P(NStringSearchCases, Finds)
{
    SearchCase const& c = GetParam();
    NStringSearch search;
    search.Initialize(Wide(c.pattern), c.caseSensitive ? 1 : 0);
    std::string ascii(c.text.begin(), c.text.end());
    NStringT<60> text = c.literalText ? NStringT<60>(ascii.c_str()) : Wide(c.text);
    EXPECT_EQ(search.Search(text, c.start), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NStringSearchCases,
    ::testing::Values(
        SearchCase{"AccentedPatternFindsPlain", u"CAF\u00c9", false, u"Le caf\u00e9", false, 0, 3},
        SearchCase{"AccentedPatternInLiteral", u"CAF\u00c9", false, u"un CAFE", true, 0, 3},
        SearchCase{"CaseSensitiveMisses", u"Cafe", true, u"cafe", false, 0, -1},
        SearchCase{"CaseSensitiveIgnoresDiacritics", u"Cafe", true, u"Caf\u00e9", false, 0, 0},
        SearchCase{"CaseSensitiveLiteralMisses", u"Cafe", true, u"cafe", true, 0, -1},
        SearchCase{"StartSkipsEarlierHit", u"ab", false, u"abxab", false, 1, 3},
        SearchCase{"HitAtVeryEnd", u"ab", false, u"xxxab", false, 0, 3},
        SearchCase{"EmptyPatternGivesStart", u"", false, u"abc", false, 2, 2},
        SearchCase{"EmptyPatternAtEnd", u"", false, u"abc", false, 3, 3},
        SearchCase{"EmptyPatternPastEnd", u"", false, u"abc", false, 4, -1},
        SearchCase{"PatternLongerThanText", u"abcd", false, u"abc", false, 0, -1},
        // A negative start reads as 0 instead of reading before the text.
        SearchCase{"NegativeStart", u"ab", false, u"abc", false, -5, 0},
        SearchCase{"NegativeStartLiteral", u"c", false, u"abc", true, -1, 2},
        // Latin-1 letters without a base form match themselves.
        SearchCase{"SharpS", u"\u00df", false, u"Stra\u00dfe", false, 0, 4},
        // A character with no 8-bit form never matches (not even its low byte, '0').
        SearchCase{"NoEightBitForm", u"\u0430", false, u"a0\u0430", false, 0, -1},
        SearchCase{"WideTextUnitBaseMatches", u"a", false, u"x\u0100", false, 0, 1}),
    [](auto const& p) { return std::string(p.param.name); });

// Random ASCII patterns against random texts with accented letters and wide
// units, in both case modes and both text widths, against a plain find.
TEST(NStringSearch, MatchesReferenceOnRandomTexts)
{
    std::mt19937 rng(20240611);
    char16_t const alphabet[] = {u'a', u'b', u'A', u'B', u'c', u' ', u'\u00e1', u'\u00c0', u'\u0100', u'\u0430'};
    for (int round = 0; round < 3000; ++round)
    {
        bool const caseSensitive = rng() % 2;
        bool const literal = rng() % 3 == 0;
        std::u16string text, pattern;
        int const n = int(rng() % 24);
        for (int i = 0; i < n; ++i)
            text += literal ? char16_t("abABc "[rng() % 6]) : alphabet[rng() % 10];
        int const m = int(rng() % 4);
        for (int i = 0; i < m; ++i)
            pattern += char16_t("abABc "[rng() % 6]);
        int const start = int(rng() % 26) - 1;
        NStringSearch search;
        search.Initialize(Wide(pattern), caseSensitive ? 1 : 0);
        std::string ascii(text.begin(), text.end());
        NStringT<60> subject = literal ? NStringT<60>(ascii.c_str()) : Wide(text);
        ASSERT_EQ(search.Search(subject, start), ReferenceSearch(text, pattern, start, caseSensitive))
            << "round " << round;
    }
}

TEST(NStringSearch, ShiftTableLastOccurrenceWins)
{
    NStringSearch search;
    search.Initialize(NStringT<60>("ABA"), 0);
    EXPECT_EQ(search.GetPatternLength(), 3);
    EXPECT_EQ(search.GetShift('a'), 1u);
    EXPECT_EQ(search.GetShift('b'), 2u);
    EXPECT_EQ(search.GetShift('z'), 4u);
    EXPECT_EQ(search.GetShift('A'), 4u);
}

namespace
{
struct FilterCase
{
    char const* name;
    std::u16string query;
    std::u16string text;
    bool passes;
};

class NKeywordFilterCases : public ::testing::TestWithParam<FilterCase>
{
};
} // namespace

TEST_P(NKeywordFilterCases, Is)
{
    FilterCase const& c = GetParam();
    NKeywordFilter filter;
    filter.Initialize(Wide(c.query));
    EXPECT_EQ(filter.Is(Wide(c.text)), c.passes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NKeywordFilterCases,
    ::testing::Values(FilterCase{"AndBothFound", u"bass&deep|kick", u"Deep Bass 2", true},
                      FilterCase{"OrSecondAlternative", u"bass&deep|kick", u"Kick 909", true},
                      FilterCase{"AndOneMissing", u"bass&deep|kick", u"Bass only", false},
                      FilterCase{"EmptyQuery", u"", u"anything", true},
                      FilterCase{"LeadingEmptyTermHit", u"&a", u"cat", true},
                      FilterCase{"LeadingEmptyTermMiss", u"&a", u"xyz", false},
                      FilterCase{"EmptyAlternativeSkipped", u"x||y", u"y", true},
                      FilterCase{"EmptyAlternativeMatchesNothing", u"x||y", u"z", false},
                      FilterCase{"SpacesKept", u"deep bass", u"Deep Bass 2", true},
                      FilterCase{"SpacesKeptOrder", u"deep bass", u"bass deep", false},
                      FilterCase{"DiacriticsIgnored", u"caf\u00e9", u"CAFE noir", true},
                      FilterCase{"LoneBarPassesAll", u"|", u"z", true}),
    [](auto const& p) { return std::string(p.param.name); });

TEST(NKeywordFilter, StructureOfQueries)
{
    struct Row
    {
        char const* query;
        std::vector<int> terms; // per alternative
    } const rows[] = {
        {"bass&deep|kick", {2, 1}}, {"", {}}, {"&a", {2}}, {"a&", {1}}, {"x||y", {1, 1}}, {"|", {}}, {"a&&b", {3}},
    };
    for (Row const& row : rows)
    {
        NKeywordFilter filter;
        filter.Initialize(NStringT<60>(row.query));
        ASSERT_EQ(filter.GetCount(), int(row.terms.size())) << row.query;
        for (size_t i = 0; i < row.terms.size(); ++i)
            EXPECT_EQ(filter[int(i)]->GetCount(), row.terms[i]) << row.query << " alternative " << i;
    }
}

TEST(NKeywordFilter, InitializeReplacesAndCopiesAreIndependent)
{
    NKeywordFilter filter;
    filter.Initialize(NStringT<60>("kick"));
    NKeywordFilter copy(filter);
    filter.Initialize(NStringT<60>("snare|hat"));
    EXPECT_EQ(filter.GetCount(), 2);
    EXPECT_FALSE(filter.Is(NStringT<60>("Kick 909")));
    EXPECT_TRUE(filter.Is(NStringT<60>("Open Hat")));
    EXPECT_TRUE(copy.Is(NStringT<60>("Kick 909")));
    EXPECT_FALSE(copy.Is(NStringT<60>("Open Hat")));
}
