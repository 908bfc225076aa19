/*
 * Finds prepared byte patterns in strings and builds a search-box filter from them.
 * NKeywordFilter::Initialize splits a query into alternatives and terms and prepares one
 * NStringSearch per term; Is then runs those searches against a text. The text must be reduced in
 * the same way as the pattern was, so Search picks the reduction from the stored case flag and the
 * storage kind of the text.
 */
#include "base/strings/NKeywordFilter.h"

#include <memory>

#include "base/strings/NStringList.h"

namespace
{
// The 8-bit form of a prepared pattern unit. Latin-1 units stay as they are
// and match the same unit of a text; a unit that is still 256 or above after
// losing its diacritics has no 8-bit form and becomes 0, which no unit inside
// a text equals, so it never matches instead of matching its low byte.
inline uint8_t PatternByte(NChar unit) noexcept
{
    uint16_t u = unit.GetWithoutDiacritics().value;
    return u < 256 ? static_cast<uint8_t>(u) : 0;
}

struct LiteralByte
{
    // Plain char may be signed: without the cast, byte 0xE9 would become a huge value that equals
    // no pattern byte, instead of 233.
    uint32_t operator()(char c) const noexcept { return static_cast<unsigned char>(c); }
};
struct LiteralByteLowerCase
{
    uint32_t operator()(char c) const noexcept
    {
        uint32_t u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') ? u + 32 : u;
    }
};

// On a mismatch the unit just behind the window decides the jump. For "cat" in "a cat", position 0
// fails, text[3] is 'a' with shift 2, and position 2 matches. The table has 256 entries, so a unit
// from 256 up borrows the shift of its low byte; that is at most m + 1, which may cost extra steps
// but skips no match.
template <class T, class F>
int Sunday(T const* text, int n, int start, uint8_t const* pattern, int m, uint32_t const* shift, F const& f) noexcept
{
    if (start < 0)
        start = 0;
    // Also catches a pattern longer than the text. An empty pattern is still found at start == n.
    if (n - m < start)
        return -1;
    if (m == 0)
        return start;
    int i = start;
    for (;;)
    {
        int k = 0;
        while (k < m && pattern[k] == f(text[i + k]))
            ++k;
        if (k == m)
            return i;
        // text[i + m] is at most the terminator.
        i += static_cast<int>(shift[f(text[i + m]) & 255]);
        if (i > n - m)
            return -1;
    }
}
} // namespace

NStringSearch::NStringSearch() noexcept
{
    for (uint32_t& s : mShift)
        s = 1;
}

void NStringSearch::Initialize(NStringT<60> pattern, char caseSensitive)
{
    mCaseSensitive = caseSensitive;
    pattern.RemoveDiacritics();
    if (!caseSensitive)
        pattern.LowerCase();
    int const m = pattern.GetLength();
    mPattern.Clear();
    mPattern.Allocate(m);
    // GetUnits is valid for stored units only, and an empty pattern may still be a literal.
    NChar const* units = m > 0 ? pattern.GetUnits() : nullptr;
    for (int i = 0; i < m; ++i)
        mPattern.data[i] = PatternByte(units[i]);
    for (uint32_t& s : mShift)
        s = uint32_t(m) + 1;
    // Later positions overwrite earlier ones, which leaves the distance from the last occurrence:
    // "abcab" gives a 2, b 1, c 3, and bytes not in it 6. Keeping an earlier, larger distance
    // could jump over a match.
    for (int i = 0; i < m; ++i)
        mShift[mPattern.data[i]] = uint32_t(m - i);
}

template <class Processor>
int NStringSearch::SearchT(NChar const* text, int length, int start, Processor const& processor) const
{
    return Sunday(text, length, start, mPattern.data, static_cast<int>(mPattern.size), mShift, processor);
}

int NStringSearch::Search(NStringT<60> const& text, int start) const
{
    int const n = text.GetLength();
    int const m = static_cast<int>(mPattern.size);
    if (text.GetStorageKind() == NStringT<60>::kLiteral)
    {
        if (mCaseSensitive)
            return Sunday(text.GetLiteral(), n, start, mPattern.data, m, mShift, LiteralByte());
        return Sunday(text.GetLiteral(), n, start, mPattern.data, m, mShift, LiteralByteLowerCase());
    }
    if (mCaseSensitive)
        return SearchT(text.GetUnits(), n, start, ProcessorRemoveDiacritics());
    return SearchT(text.GetUnits(), n, start, ProcessorRemoveDiacriticsLowerCase());
}

void NKeywordFilter::Initialize(NStringT<60> const& query)
{
    Clear(0, 1);
    using Separator = NStringT<60>::CutOffClassificators::SpecificCharacter;
    NStringT<60> const empty;
    NStringList alternatives;
    query.SplitT(Separator('|'), alternatives, empty);
    for (NStringT<60> const& alternative : alternatives)
    {
        NStringList terms;
        alternative.SplitT(Separator('&'), terms, empty);
        // Is would pass every text for an alternative without terms, so none is added.
        if (terms.GetCount() < 1)
            continue;
        Item* item = new Item;
        // The guard owns the item until the list has taken it, so a throw in Add does not leak it.
        // If a later term fails, the list keeps the item with the terms added so far.
        std::unique_ptr<Item> guard(item);
        Add(item);
        guard.release();
        for (NStringT<60> const& term : terms)
        {
            auto search = std::make_unique<NStringSearch>();
            search->Initialize(term, 0);
            item->Add(search.get());
            search.release();
        }
    }
}

// One alternative with all its terms found is enough. "red|blue&sky" passes "Red car" and "sky so
// blue" but not "blue car".
bool NKeywordFilter::Is(NStringT<60> const& text) const
{
    if (count == 0)
        return true;
    for (Item const* item : *this)
    {
        bool passes = true;
        for (NStringSearch const* term : *item)
        {
            if (term->Search(text, 0) < 0)
            {
                passes = false;
                break;
            }
        }
        if (passes)
            return true;
    }
    return false;
}
