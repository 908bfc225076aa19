#include "tests/base/keywords/NKeywordTableCheck.h"

#include <cctype>
#include <cstring>

namespace
{
std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Alternating(std::string text)
{
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char(i % 2 ? std::tolower(static_cast<unsigned char>(text[i])) : std::toupper(static_cast<unsigned char>(text[i])));
    return text;
}

// A copy in 16-bit storage, so that lookups see units and not the literal's bytes.
NStringT<60> Stored(std::string const& text)
{
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return NStringT<60>(bytes.data());
}

// What a text should give: the keyword equal to it up to ASCII case, else the fallback.
int Reference(NKeywordTableCase const& table, std::string const& text)
{
    for (size_t k = 0; k < table.keywords.size(); ++k)
        if (Lower(table.keywords[k]) == Lower(text))
            return int(k);
    return table.fallback;
}
} // namespace

TEST_P(NKeywordTable, NamesAreTheReferenceKeywordsInValueOrder)
{
    NKeywordTableCase const& table = GetParam();
    ASSERT_EQ(table.keywordCount, int(table.keywords.size()));
    for (int k = 0; k < table.keywordCount; ++k)
        EXPECT_STREQ(table.names[k], table.keywords[size_t(k)].c_str()) << "value " << k;
}

TEST_P(NKeywordTable, EveryKeywordResolvesInAnyAsciiCase)
{
    NKeywordTableCase const& table = GetParam();
    for (int k = 0; k < table.keywordCount; ++k)
    {
        std::string const& keyword = table.keywords[size_t(k)];
        EXPECT_EQ(table.resolve(table.names[k]), k) << "literal \"" << keyword << '"';
        EXPECT_EQ(table.resolve(Stored(keyword)), k) << "stored \"" << keyword << '"';
        EXPECT_EQ(table.resolve(Stored(Lower(keyword))), k) << "lower \"" << keyword << '"';
        EXPECT_EQ(table.resolve(Stored(Upper(keyword))), k) << "upper \"" << keyword << '"';
        EXPECT_EQ(table.resolve(Stored(Alternating(keyword))), k) << "mixed \"" << keyword << '"';
    }
}

TEST_P(NKeywordTable, EmptyUnknownAndNearTextsGiveTheFallback)
{
    NKeywordTableCase const& table = GetParam();
    EXPECT_EQ(table.resolve(""), table.fallback);
    EXPECT_EQ(table.resolve("no such keyword"), table.fallback);
    for (std::string const& keyword : table.keywords)
    {
        std::string const longer = keyword + "~";
        std::string const shorter = keyword.substr(0, keyword.size() - 1);
        std::string const blank = " " + keyword;
        EXPECT_EQ(table.resolve(Stored(longer)), table.fallback) << '"' << longer << '"';
        EXPECT_EQ(table.resolve(Stored(blank)), table.fallback) << '"' << blank << '"';
        EXPECT_EQ(table.resolve(Stored(shorter)), Reference(table, shorter)) << '"' << shorter << '"';
    }
}

TEST_P(NKeywordTable, ResolverLayoutMatchesAnIndependentBuild)
{
    NKeywordTableCase const& table = GetParam();
    NKeywordTableCase::Layout const layout = table.build();
    EXPECT_EQ(layout.hashLength, table.hashLength);
    EXPECT_EQ(layout.slots, table.slots);
    EXPECT_EQ(layout.next, table.next);
    // The tables stay within the bounds their lookup cost was planned for.
    EXPECT_GE(layout.hashLength, 1);
    EXPECT_LE(layout.hashLength, 13);
    for (int start = 0; start < table.keywordCount; ++start)
    {
        int chain = 0;
        for (int s = start; s != table.keywordCount; s = layout.next[size_t(s)])
            ++chain;
        EXPECT_LE(chain, 4) << "chain from slot " << start;
    }
}
