#pragma once

#include <cstdint>

#include "base/core/NBuffer.h"
#include "base/core/NListT.h"
#include "base/strings/NString.h"

// A prepared substring search (the Sunday variant of Boyer-Moore-Horspool)
// that ignores diacritics and, unless case-sensitive, ASCII case. After
// Initialize the object is only read, so several threads may search with it.
class NStringSearch
{
public:
    // Per-unit reductions of 16-bit text before it is compared with the pattern.
    struct ProcessorRemoveDiacritics
    {
        uint32_t operator()(NChar unit) const noexcept { return unit.GetWithoutDiacritics().value; }
    };
    struct ProcessorRemoveDiacriticsLowerCase
    {
        uint32_t operator()(NChar unit) const noexcept
        {
            uint32_t u = unit.GetWithoutDiacritics().value;
            return (u >= 'A' && u <= 'Z') ? u + 32 : u;
        }
    };

    // Any thread; no allocation. An empty pattern, found at every start.
    NStringSearch() noexcept;
    // Allocates: the copy owns its pattern bytes.
    NStringSearch(NStringSearch const&) = default;
    NStringSearch& operator=(NStringSearch const&) = delete;

    // One thread; allocates. caseSensitive 0 folds ASCII case.
    void Initialize(NStringT<60> pattern, char caseSensitive);
    // Any thread once initialised; no allocation. Position of the first
    // occurrence at or after start (a negative start reads as 0), or -1.
    int Search(NStringT<60> const& text, int start) const;
    // The search over 16-bit units; text[length] must be readable (the terminator).
    template <class Processor>
    int SearchT(NChar const* text, int length, int start, Processor const& processor) const;

    int GetPatternLength() const noexcept { return static_cast<int>(mPattern.size); }
    uint8_t const* GetPattern() const noexcept { return mPattern.data; }
    uint32_t GetShift(int byte) const noexcept { return mShift[byte & 255]; }

private:
    int32_t mCaseSensitive = 0;
    NBuffer mPattern;
    uint32_t mShift[256];
};

// The terms of one alternative: every one must be found.
class NKeywordFilterItem : public NListT<NStringSearch, NItemType::Owned, 0, 0>
{
};

// A search-box filter: alternatives separated by '|', each made of terms
// separated by '&' ('&' binds tighter). Terms are searched for ignoring case
// and diacritics and keep their spaces; there is no quoting or negation.
// Clear(forgetOnly, freeArray) is the list's own. One thread at a time while
// it is initialised; Is only reads.
class NKeywordFilter : public NListT<NKeywordFilterItem, NItemType::Owned, 0, 0>
{
public:
    using Item = NKeywordFilterItem;

    // One thread; allocates. Replaces the alternatives with those of the query.
    void Initialize(NStringT<60> const& query);
    // Any thread once initialised; no allocation. A filter without
    // alternatives passes every text.
    bool Is(NStringT<60> const& text) const;
};
