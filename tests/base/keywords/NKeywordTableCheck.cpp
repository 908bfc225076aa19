/*
 * Holds every compiled keyword table against a reference read from two tab-separated files. The
 * table list is loaded first and the keywords are then appended to its entries; the result is
 * built once and shared by all tests. Each parameterised test takes one compiled table, finds its
 * reference entry by name, and compares the names, the lookups in several spellings, the fallback
 * or the resolver layout. A separate test makes sure that both sides list the same tables, since a
 * table absent from the cases would otherwise go untested.
 */
#include "tests/base/keywords/NKeywordTableCheck.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/NTestData.h"

namespace
{
std::string Lower(std::string text)
{
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // plain char above 127 can be.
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

// Even positions become capitals and odd ones small letters, so "left" turns into "LeFt".
std::string Alternating(std::string text)
{
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char(i % 2 ? std::tolower(static_cast<unsigned char>(text[i])) : std::toupper(static_cast<unsigned char>(text[i])));
    return text;
}

// A copy in 16-bit storage, so that lookups see units and not the literal's bytes.
NStringT<60> Stored(std::string const& text)
{
    // The vector is not const, so data() is a char* and not the char const* a literal decays to.
    // The added zero ends the text, as only a pointer is passed on and no length.
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return NStringT<60>(bytes.data());
}

// What a text should give: the keyword equal to it up to ASCII case, else the fallback.
int Expected(NKeywordReferenceTable const& table, std::string const& text)
{
    // The first match wins, and both sides are lowered so that the reference may keep its own
    // capitals.
    for (size_t k = 0; k < table.keywords.size(); ++k)
        if (Lower(table.keywords[k]) == Lower(text))
            return int(k);
    return table.fallback;
}

// The tab-separated rows of a reference file after its header, comments skipped.
std::vector<std::vector<std::string>> ReadRows(std::string const& name, size_t cells)
{
    std::vector<std::vector<std::string>> rows;
    // A file that cannot be opened gives no rows and no failure at this point; the comparison of
    // table names and their count reports it later.
    std::ifstream in(zntest::SourceFile("scripts/gen/" + name));
    std::string line;
    bool header = true;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        if (header)
        {
            header = false;
            continue;
        }
        std::vector<std::string> row;
        std::stringstream split(line);
        std::string cell;
        // An empty last cell is not delivered: "a", tab, "b", tab splits into two cells, so such a
        // row fails the count below.
        while (std::getline(split, cell, '\t'))
            row.push_back(cell);
        // Skipping a row of the wrong width lets the callers index its cells without a check of
        // their own.
        if (row.size() != cells)
        {
            ADD_FAILURE() << name << ": row \"" << line << "\" has " << row.size() << " cells";
            continue;
        }
        rows.push_back(row);
    }
    return rows;
}
} // namespace

std::map<std::string, NKeywordReferenceTable> const& NKeywordReference()
{
    static std::map<std::string, NKeywordReferenceTable> const reference = [] {
        std::map<std::string, NKeywordReferenceTable> tables;
        for (auto const& row : ReadRows("keyword_tables.tsv", 6))
        {
            NKeywordReferenceTable& t = tables[row[0]];
            // "-" marks a table without a fallback. It becomes -1, the result expected from
            // resolve on a miss, so the tests can compare with fallback directly in both kinds of
            // table.
            t.fallback = row[3] == "-" ? -1 : std::stoi(row[3]);
            t.resolverSize = std::stoi(row[5]);
        }
        for (auto const& row : ReadRows("keywords.tsv", 3))
        {
            // Uses find and not operator[], which would quietly create a table for a misspelt
            // name.
            auto found = tables.find(row[0]);
            if (found == tables.end())
            {
                ADD_FAILURE() << "keyword " << row[2] << " of the unlisted table " << row[0];
                continue;
            }
            // The stated value must equal the number of keywords already loaded, so a table's rows
            // have to run 0, 1, 2 without gaps. It is an EXPECT because ASSERT cannot be used in a
            // function that returns a value.
            EXPECT_EQ(std::stoi(row[1]), int(found->second.keywords.size())) << row[0] << " " << row[2];
            found->second.keywords.push_back(row[2]);
        }
        return tables;
    }();
    return reference;
}

NKeywordReferenceTable const& NKeywordTable::Reference()
{
    // Static because the function returns a reference, which must stay valid after the failure is
    // reported.
    static NKeywordReferenceTable const none;
    auto const& all = NKeywordReference();
    auto found = all.find(GetParam().name);
    if (found == all.end())
    {
        ADD_FAILURE() << GetParam().name << " is not in the keyword reference";
        return none;
    }
    return found->second;
}

TEST(NKeywordTables, EveryTableOfTheReferenceIsCompiledAndTested)
{
    std::set<std::string> compiled;
    for (NKeywordTableCase const& table : NKeywordTableCases())
        compiled.insert(table.name);
    std::set<std::string> listed;
    for (auto const& entry : NKeywordReference())
        listed.insert(entry.first);
    EXPECT_EQ(compiled, listed);
    // Equal sets alone would also pass if a table vanished from both sides; adding or removing a
    // table means changing this number.
    EXPECT_EQ(listed.size(), 54u);
}

TEST_P(NKeywordTable, NamesAreTheReferenceKeywordsInValueOrder)
{
    NKeywordTableCase const& table = GetParam();
    NKeywordReferenceTable const& reference = Reference();
    // Has to stop the test on a mismatch, since the loop below indexes both lists up to
    // keywordCount.
    ASSERT_EQ(table.keywordCount, int(reference.keywords.size()));
    EXPECT_EQ(table.keywordCount, reference.resolverSize);
    for (int k = 0; k < table.keywordCount; ++k)
        EXPECT_STREQ(table.names[k], reference.keywords[size_t(k)].c_str()) << "value " << k;
    EXPECT_EQ(table.hasFallback, reference.fallback >= 0);
}

// Expecting the exact index also requires that no two keywords of a table differ only in case, as
// one of them would then resolve to the other's value.
TEST_P(NKeywordTable, EveryKeywordResolvesInAnyAsciiCase)
{
    NKeywordTableCase const& table = GetParam();
    std::vector<std::string> const& keywords = Reference().keywords;
    ASSERT_EQ(table.keywordCount, int(keywords.size()));
    for (int k = 0; k < table.keywordCount; ++k)
    {
        std::string const& keyword = keywords[size_t(k)];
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
    NKeywordReferenceTable const& reference = Reference();
    EXPECT_EQ(table.resolve(""), reference.fallback);
    EXPECT_EQ(table.resolve("no such keyword"), reference.fallback);
    for (std::string const& keyword : reference.keywords)
    {
        std::string const longer = keyword + "~";
        std::string const shorter = keyword.substr(0, keyword.size() - 1);
        std::string const blank = " " + keyword;
        EXPECT_EQ(table.resolve(Stored(longer)), reference.fallback) << '"' << longer << '"';
        EXPECT_EQ(table.resolve(Stored(blank)), reference.fallback) << '"' << blank << '"';
        // Cutting the last character can produce another keyword, as "x1" would become "x", so the
        // expected value is looked up and not assumed to be the fallback. A one-letter keyword
        // such as "c" becomes the empty text.
        EXPECT_EQ(table.resolve(Stored(shorter)), Expected(reference, shorter)) << '"' << shorter << '"';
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
    // Walks from every slot, not just from home slots, so the limit of 4 holds wherever a lookup
    // enters. The links end at keywordCount: with next {3, 0, 3} the walk from slot 1 visits 1 and
    // 0 and counts 2.
    for (int start = 0; start < table.keywordCount; ++start)
    {
        int chain = 0;
        for (int s = start; s != table.keywordCount; s = layout.next[size_t(s)])
            ++chain;
        EXPECT_LE(chain, 4) << "chain from slot " << start;
    }
}
