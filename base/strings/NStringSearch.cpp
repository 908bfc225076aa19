/*
 * Searches, replaces, trims and splits texts whose units are stored as 8-bit literals or as 16-bit
 * units. Searches work on the stored form directly: the range of start positions is clamped first,
 * then one scan loop is chosen for the two unit widths. Operations that edit in place first make
 * the storage private and 16-bit, and keep the terminating zero and the length in step.
 * Replacement is built from the searches plus a delete and an insert for each match.
 */
#include <cstdint>
#include <cstring>

#include "base/strings/NString.h"
#include "base/strings/NStringList.h"

namespace
{
// Folds A to Z only; accented letters keep their case, so 0xC9 and 0xE9 stay different.
inline uint32_t FoldAscii(uint32_t unit) noexcept
{
    return (unit >= 'A' && unit <= 'Z') ? unit + 32 : unit;
}

inline uint32_t UnitOf(char c) noexcept
{
    // Where char is signed, 0xE9 would otherwise widen to 0xFFFFFFE9 and never equal the 16-bit
    // unit 0xE9.
    return static_cast<unsigned char>(c);
}
inline uint32_t UnitOf(NChar c) noexcept
{
    return c.value;
}

// Does no bounds check: the caller must leave at least m units from text onwards. With m = 0 it
// matches anywhere.
template <bool Fold, class T, class P>
bool MatchesAt(T const* text, P const* pattern, int m) noexcept
{
    for (int k = 0; k < m; ++k)
    {
        uint32_t t = UnitOf(text[k]);
        uint32_t p = UnitOf(pattern[k]);
        if constexpr (Fold)
        {
            t = FoldAscii(t);
            p = FoldAscii(p);
        }
        if (t != p)
            return false;
    }
    return true;
}

// Positions first to last (either order, step +1 or -1) over raw units.
template <bool Fold, class T, class P>
int ScanRaw(T const* text, P const* pattern, int m, int first, int last, int step) noexcept
{
    for (int i = first; step > 0 ? i <= last : i >= last; i += step)
    {
        if (MatchesAt<Fold>(text + i, pattern, m))
            return i;
    }
    return -1;
}

// Picks the unit width of each side once, then scans.
template <bool Fold, int N, int M>
int Scan(NStringT<N> const& text, NStringT<M> const& pattern, int first, int last, int step) noexcept
{
    int const m = pattern.GetLength();
    bool const literalText = text.GetStorageKind() == NStringT<N>::kLiteral;
    bool const literalPattern = pattern.GetStorageKind() == NStringT<M>::kLiteral;
    if (literalText && literalPattern)
        return ScanRaw<Fold>(text.GetLiteral(), pattern.GetLiteral(), m, first, last, step);
    if (literalText)
        return ScanRaw<Fold>(text.GetLiteral(), pattern.GetUnits(), m, first, last, step);
    if (literalPattern)
        return ScanRaw<Fold>(text.GetUnits(), pattern.GetLiteral(), m, first, last, step);
    return ScanRaw<Fold>(text.GetUnits(), pattern.GetUnits(), m, first, last, step);
}

template <bool Fold, int N, int M>
int SearchForward(NStringT<N> const& text, NStringT<M> const& pattern, int start) noexcept
{
    int const n = text.GetLength();
    int const m = pattern.GetLength();
    if (start < 0)
        start = 0; // a negative start would read before the text
    // With n = 5 and m = 2 the last position that fits is 3, so start 4 gives -1. An empty pattern
    // is found at start itself, even when start equals n.
    if (n < start || n - m < start)
        return -1;
    return Scan<Fold>(text, pattern, start, n - m, 1);
}

// Makes the storage private and 16-bit without changing the text.
template <int N>
NChar* MakeWritable(NStringT<N>& s)
{
    // Needed even though the length stays the same, because a literal or shared text must not be
    // written to. Unit pointers taken before this call may be stale afterwards.
    int const length = s.GetLength();
    s.PrepareToModifyAndResize(length);
    NChar* units = s.GetUnits();
    units[length] = 0;
    s.SetLength(length);
    return units;
}
} // namespace

template <int N>
template <int M>
int NStringT<N>::SearchT(NStringT<M> pattern, int start) const
{
    // Folding both sides while matching gives what lower-casing the pattern
    // copy first would, without writing to it.
    return SearchForward<true>(*this, pattern, start);
}

template <int N>
template <int M>
int NStringT<N>::SearchFromEndT(NStringT<M> pattern, int start) const
{
    int const m = pattern.GetLength();
    // start is the highest position tried, lowered to the last one that fits. For "abc" in
    // "abcabc", start 10 becomes 3 and finds 3, while start 2 finds 0. A pattern longer than the
    // text or a negative start makes first negative.
    int const first = mLength - m < start ? mLength - m : start;
    if (first < 0)
        return -1;
    return Scan<true>(*this, pattern, first, 0, -1);
}

template <int N>
template <int M>
int NStringT<N>::SearchCST(NStringT<M> const& pattern, int start) const
{
    return SearchForward<false>(*this, pattern, start);
}

template <int N>
int NStringT<N>::ReplaceAll(NChar what, NChar with)
{
    // An empty text returns before its storage is touched; any other text is made private even if
    // nothing matches.
    if (mLength == 0)
        return 0;
    NChar* units = MakeWritable(*this);
    int replaced = 0;
    for (int i = 0; i < mLength; ++i)
    {
        if (units[i] == what)
        {
            units[i] = with;
            ++replaced;
        }
    }
    return replaced;
}

// Works from left to right and resumes behind the inserted text, so a replacement that contains
// the pattern is not matched again: "a" to "aa" turns "aba" into "aabaa" and returns 2.
template <int N>
template <int A, int B>
int NStringT<N>::ReplaceAllT(NStringT<A> const& what, NStringT<B> const& with, char caseSensitive)
{
    // Own copies: either argument may be this string, which changes below.
    NStringT<A> const find(what);
    NStringT<B> const put(with);
    int const findLength = find.GetLength();
    int const putLength = put.GetLength();
    if (findLength == 0)
        return 0; // an empty text occurs everywhere; replacing it would never end
    int position = 0;
    int count = 0;
    for (;;)
    {
        int const found = caseSensitive ? SearchCST(find, position) : SearchT(find, position);
        if (found < 0)
            return count;
        Delete(found, findLength);
        int const length = mLength;
        if (putLength > 0)
        {
            // Written as a subtraction because length + putLength could overflow an int.
            if (putLength > NStringBlock::kMaxLength - length)
                NStringBlock::GetSizeFor(NStringBlock::kMaxLength + 1); // throws std::bad_alloc
            PrepareToModifyAndResize(length + putLength);
            NChar* units = Units();
            // The tail moves up before the gap is filled, or the new units would overwrite it. The
            // ranges can overlap, hence memmove, and the extra unit carries the terminating zero.
            std::memmove(units + found + putLength, units + found, sizeof(NChar) * (size_t(length - found) + 1));
            for (int k = 0; k < putLength; ++k)
                units[found + k] = put.GetCharacter(k);
            mLength = length + putLength;
        }
        // With an empty replacement the search resumes at the joint, so a match that begins before
        // it is not seen: removing "ab" from "aabb" leaves "ab" and counts 1.
        position = found + putLength;
        ++count;
    }
}

// Makes one case-sensitive pass for each character of the set, so later passes also act on text
// inserted by earlier ones: the set "ab" with replacement "xb" turns "a" into "xb", then "xxb",
// and returns 2.
template <int N>
int NStringT<N>::ReplaceAllCharacters(NStringT<60> const& characters, NStringT<60> const& replacement)
{
    // Own copies: either argument may be this string, which changes below.
    NStringT<60> const set(characters);
    NStringT<60> const put(replacement);
    int total = 0;
    for (int i = 0; i < set.GetLength(); ++i)
    {
        NStringT<60> one;
        one.AppendCharacters(set[i], 1);
        total += ReplaceAllT(one, put, 1);
    }
    return total;
}

// If every unit is in the class, count reaches mLength and the text ends up empty.
template <int N>
template <class C>
void NStringT<N>::CutOffFromBeginningT(C const& classificator)
{
    NChar const* units = MakeWritable(*this);
    int count = 0;
    while (count < mLength && classificator.IsInClass(units[count]))
        ++count;
    Delete(0, count);
}

template <int N>
template <class C>
void NStringT<N>::CutOffFromEndT(C const& classificator)
{
    NChar* units = MakeWritable(*this);
    int end = mLength;
    while (end > 0 && classificator.IsInClass(units[end - 1]))
        --end;
    if (end != mLength)
    {
        units[end] = 0;
        mLength = end;
    }
}

// Compacts in place, dropping class members wherever they stand. kept never passes i, so no unit
// is overwritten before it is read.
template <int N>
template <class C>
void NStringT<N>::CutOffInsideT(C const& classificator)
{
    NChar* units = MakeWritable(*this);
    int kept = 0;
    for (int i = 0; i < mLength; ++i)
    {
        NChar const c = units[i];
        if (!classificator.IsInClass(c))
            units[kept++] = c;
    }
    units[kept] = 0;
    mLength = kept;
}

// Appends to the list without clearing it. Split at commas, "a,,b" gives "a", emptyPart, "b", and
// ",a," gives emptyPart, "a": a separator that ends a part adds nothing itself. An empty text adds
// nothing.
template <int N>
template <class C>
void NStringT<N>::SplitT(C const& separator, NStringList& list, NStringT<60> const& emptyPart) const
{
    int const n = mLength;
    int i = 0;
    while (i < n)
    {
        while (separator.IsInClass(GetCharacter(i)))
        {
            list.Add(emptyPart);
            // Checked before the loop condition reads the next character, which would lie past the
            // end after a final separator.
            if (++i >= n)
                return;
        }
        int end = i + 1;
        while (end < n && !separator.IsInClass(GetCharacter(end)))
            ++end;
        list.Add(GetSubString(i, end - i));
        i = end + 1;
    }
}

// The template bodies live in this source file, so each combination used elsewhere must be
// instantiated here or it will not link.
#define ZN_SEARCH(M)                                                  \
    template int NStringT<60>::SearchT<M>(NStringT<M>, int) const;       \
    template int NStringT<60>::SearchFromEndT<M>(NStringT<M>, int) const; \
    template int NStringT<60>::SearchCST<M>(NStringT<M> const&, int) const;
ZN_SEARCH(60)
ZN_SEARCH(24)

template int NStringT<60>::ReplaceAll(NChar, NChar);
template int NStringT<24>::ReplaceAll(NChar, NChar);
template int NStringT<60>::ReplaceAllCharacters(NStringT<60> const&, NStringT<60> const&);
template int NStringT<60>::ReplaceAllT<60, 60>(NStringT<60> const&, NStringT<60> const&, char);
template int NStringT<60>::ReplaceAllT<60, 24>(NStringT<60> const&, NStringT<24> const&, char);
template int NStringT<60>::ReplaceAllT<24, 60>(NStringT<24> const&, NStringT<60> const&, char);
template int NStringT<60>::ReplaceAllT<24, 24>(NStringT<24> const&, NStringT<24> const&, char);

// A new classificator needs its own ZN_CUT_OFF line, which covers the three cuts and the split for
// 60-wide texts.
#define ZN_CUT_OFF(C)                                                                          \
    template void NStringT<60>::CutOffFromBeginningT<NStringT<60>::CutOffClassificators::C>(     \
        NStringT<60>::CutOffClassificators::C const&);                                           \
    template void NStringT<60>::CutOffFromEndT<NStringT<60>::CutOffClassificators::C>(           \
        NStringT<60>::CutOffClassificators::C const&);                                           \
    template void NStringT<60>::CutOffInsideT<NStringT<60>::CutOffClassificators::C>(            \
        NStringT<60>::CutOffClassificators::C const&);                                           \
    template void NStringT<60>::SplitT<NStringT<60>::CutOffClassificators::C>(                   \
        NStringT<60>::CutOffClassificators::C const&, NStringList&, NStringT<60> const&) const;
ZN_CUT_OFF(Whitespace)
ZN_CUT_OFF(WhitespaceAndNumber)
ZN_CUT_OFF(AllExceptAlpha)
ZN_CUT_OFF(BadCharacter)
ZN_CUT_OFF(Filter)
ZN_CUT_OFF(SpecificCharacter)
