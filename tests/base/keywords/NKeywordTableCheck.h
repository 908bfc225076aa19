#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/keywords/NKeywordResolver.h"

// One compiled keyword table with the resolver layout an independent build of
// its keywords gives. The keywords and the fallback it must hold come from the
// committed keyword reference (scripts/gen/keyword_tables.tsv, keywords.tsv),
// read when the tests run.
struct NKeywordTableCase
{
    struct Layout
    {
        int hashLength = 0;
        std::vector<int> slots;
        std::vector<int> next;
    };

    char const* name;
    bool hasFallback;
    int hashLength;
    std::vector<int> slots;
    std::vector<int> next;
    char const* const* names;
    int keywordCount;
    int (*resolve)(NStringT<60> const&);
    Layout (*build)();
};

// Test names show the table, not its bytes.
inline void PrintTo(NKeywordTableCase const& table, std::ostream* out)
{
    *out << table.name;
}

// A table as the committed reference lists it.
struct NKeywordReferenceTable
{
    int fallback = -1; // -1: no fallback, the lookup gives -1
    int resolverSize = 0;
    std::vector<std::string> keywords;
};

// Every table of the committed reference, by struct name; empty (after a
// test failure) when the reference cannot be read.
std::map<std::string, NKeywordReferenceTable> const& NKeywordReference();

// Every compiled table, generated beside the tables themselves.
std::vector<NKeywordTableCase> const& NKeywordTableCases();

template <class T>
NKeywordTableCase::Layout BuildOwnResolver()
{
    NKeywordResolver<T::KeywordCount, 2, int> resolver(T::Names);
    resolver.Get(T::Names[0]);
    NKeywordTableCase::Layout layout;
    layout.hashLength = resolver.GetHashLength();
    for (int s = 0; s < T::KeywordCount; ++s)
    {
        layout.slots.push_back(resolver.GetSlot(s));
        layout.next.push_back(resolver.GetNext(s));
    }
    return layout;
}

template <class T>
NKeywordTableCase MakeFallbackCase(char const* name, int hashLength, std::vector<int> slots, std::vector<int> next)
{
    return {name, true, hashLength, std::move(slots), std::move(next), T::Names, T::KeywordCount,
            [](NStringT<60> const& text) { return int(T::ParseString(text)); }, &BuildOwnResolver<T>};
}

template <class T>
NKeywordTableCase MakeFindCase(char const* name, int hashLength, std::vector<int> slots, std::vector<int> next)
{
    return {name, false, hashLength, std::move(slots), std::move(next), T::Names, T::KeywordCount,
            [](NStringT<60> const& text) { return T::Find(text); }, &BuildOwnResolver<T>};
}

class NKeywordTable : public ::testing::TestWithParam<NKeywordTableCase>
{
protected:
    // The reference entry of the table under test; fails the test when missing.
    NKeywordReferenceTable const& Reference();
};
