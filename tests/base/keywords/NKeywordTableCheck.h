#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/keywords/NKeywordResolver.h"

// One keyword table as the reference lists it, with the layout an independent
// build of its keywords gives, and the table's own resolving function.
struct NKeywordTableCase
{
    struct Layout
    {
        int hashLength = 0;
        std::vector<int> slots;
        std::vector<int> next;
    };

    char const* name;
    int fallback; // -1 for a table without fallback, whose lookup gives -1
    int hashLength;
    std::vector<std::string> keywords;
    std::vector<int> slots;
    std::vector<int> next;
    char const* const* names;
    int keywordCount;
    int (*resolve)(NStringT<60> const&);
    Layout (*build)();
};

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
NKeywordTableCase MakeFallbackCase(char const* name, int fallback, int hashLength, std::vector<std::string> keywords,
                                   std::vector<int> slots, std::vector<int> next)
{
    return {name, fallback, hashLength, std::move(keywords), std::move(slots), std::move(next), T::Names, T::KeywordCount,
            [](NStringT<60> const& text) { return int(T::ParseString(text)); }, &BuildOwnResolver<T>};
}

template <class T>
NKeywordTableCase MakeFindCase(char const* name, int fallback, int hashLength, std::vector<std::string> keywords,
                               std::vector<int> slots, std::vector<int> next)
{
    return {name, fallback, hashLength, std::move(keywords), std::move(slots), std::move(next), T::Names, T::KeywordCount,
            [](NStringT<60> const& text) { return T::Find(text); }, &BuildOwnResolver<T>};
}

class NKeywordTable : public ::testing::TestWithParam<NKeywordTableCase>
{
};
