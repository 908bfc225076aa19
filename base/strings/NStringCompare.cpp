/*
 * Compares text with or without regard to ASCII case, or with embedded numbers weighed by value,
 * and rewrites text in place for case and diacritics. Letters are reduced to a base letter through
 * the diacritics table before they are compared, so even the case-sensitive form ignores accents
 * the table knows. Stored strings pass through CompareStored, which picks 8-bit or 16-bit units
 * for each side, and then share the CompareUnits loop with the raw pointer forms. Results are
 * negative, zero or positive. A zero unit ends the text, so a count may lie far beyond the length.
 */
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "base/strings/NString.h"

namespace
{
// Literal bytes widen as unsigned, as everywhere else in the string type.
inline uint32_t UnitOf(char c) noexcept
{
    return static_cast<unsigned char>(c);
}
inline uint32_t UnitOf(NChar c) noexcept
{
    return c.value;
}

inline uint32_t BaseOf(uint32_t unit) noexcept
{
    // Units below 0xC0 have no table entry to find, so plain ASCII skips the binary search.
    return unit < 0xC0 ? unit : NChar(static_cast<uint16_t>(unit)).GetWithoutDiacritics().value;
}

inline uint32_t FoldAscii(uint32_t unit) noexcept
{
    return (unit >= 'A' && unit <= 'Z') ? unit + 32 : unit;
}

inline bool IsNumberUnit(uint32_t unit) noexcept
{
    return (unit >= '0' && unit <= '9') || unit == '+' || unit == '-';
}

// Returns the difference of the first unequal pair. With Fold, "Ab" against "aC" gives 'b' - 'c' =
// -1; without it, 'A' - 'a' = -32 decides at once. The two unit types may differ, since UnitOf
// brings both to the same unsigned range.
template <bool Fold, class A, class B>
int CompareUnits(A const* a, B const* b, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        uint32_t const ua = UnitOf(a[i]);
        uint32_t fa = BaseOf(ua);
        uint32_t fb = BaseOf(UnitOf(b[i]));
        if constexpr (Fold)
        {
            // Folding has to follow the base lookup: an accented capital becomes an ASCII capital
            // first, and only then can it be lowered.
            fa = FoldAscii(fa);
            fb = FoldAscii(fb);
        }
        if (fa != fb)
            return static_cast<int>(fa) - static_cast<int>(fb);
        // The pair is equal at this point, so a zero in a means both texts have ended. Without
        // this stop, a large count would run past the terminators.
        if (ua == 0)
            return 0;
    }
    return 0;
}

// The sign and digit run starting at p, at most limit units long.
template <class T>
int NumberRun(T const* p, int limit, int64_t& value) noexcept
{
    uint64_t v = 0; // wraps rather than overflowing on absurdly long runs
    int length = 0;
    while (length < limit && IsNumberUnit(UnitOf(p[length])))
    {
        v = v * 10 + static_cast<uint64_t>(static_cast<int64_t>(UnitOf(p[length])) - 48);
        ++length;
    }
    value = static_cast<int64_t>(v);
    return length;
}

// Compares like CompareUnits with folding, but weighs numbers by value where both sides have one
// at the start or just after a unit of 32 or less. "file 10" sorts after "file 9" because 10 > 9,
// while "file10" sorts before "file9" because '1' < '9' is met inside a word.
template <class A, class B>
int CompareAlphaNum(A const* a, B const* b, int n) noexcept
{
    if (n < 1)
        return 0;
    for (;;)
    {
        if (IsNumberUnit(UnitOf(*a)) && IsNumberUnit(UnitOf(*b)))
        {
            int64_t va, vb;
            int const runA = NumberRun(a, n, va);
            int const runB = NumberRun(b, n, vb);
            if (va != vb)
                return va < vb ? -1 : 1;
            // Equal values can have runs of different length, as in "007" and "7", so each side
            // looks behind its own run. If a has ended, the result is 0 when b has ended too and
            // negative otherwise.
            uint32_t const ea = UnitOf(a[runA]);
            uint32_t const eb = UnitOf(b[runB]);
            if (ea == 0)
                return -static_cast<int>(eb);
            if (eb == 0)
                return 1;
            // One separator after the number is skipped along with it. Both runs hold at least one
            // unit while n is positive, so the loop moves forward on every pass.
            int const advanceA = runA + (ea <= 32 ? 1 : 0);
            int const advanceB = runB + (eb <= 32 ? 1 : 0);
            a += advanceA;
            b += advanceB;
            // The shorter advance is charged: "007 x" against "7 x" moves 4 and 2 units and takes
            // 2 from n.
            n -= std::min(advanceA, advanceB);
            if (n < 1)
                return 0;
            continue;
        }
        for (;;)
        {
            if (n < 1)
                return 0;
            --n;
            uint32_t const ua = UnitOf(*a++);
            uint32_t const fa = FoldAscii(BaseOf(ua));
            uint32_t const fb = FoldAscii(BaseOf(UnitOf(*b++)));
            if (fa != fb)
                return static_cast<int>(fa) - static_cast<int>(fb);
            if (ua == 0)
                return 0;
            if (ua <= 32)
                break; // a number may start after a space or control character
        }
    }
}

// Starts are clamped into the text so that a bad caller compares an empty
// tail instead of reading outside the storage.
template <bool Fold, int A, int B>
int CompareStored(NStringT<A> const& a, int startA, NStringT<B> const& b, int startB, int count) noexcept
{
    if (count < 1)
        return 0;
    startA = std::clamp(startA, 0, a.GetLength());
    startB = std::clamp(startB, 0, b.GetLength());
    bool const literalA = a.GetStorageKind() == NStringT<A>::kLiteral;
    bool const literalB = b.GetStorageKind() == NStringT<B>::kLiteral;
    // The storage kinds are independent, so there are four pairings. Each needs its own pointer
    // types, because literals hold one byte per character and other storage holds 16-bit units.
    if (literalA && literalB)
        return CompareUnits<Fold>(a.GetLiteral() + startA, b.GetLiteral() + startB, count);
    if (literalA)
        return CompareUnits<Fold>(a.GetLiteral() + startA, b.GetUnits() + startB, count);
    if (literalB)
        return CompareUnits<Fold>(a.GetUnits() + startA, b.GetLiteral() + startB, count);
    return CompareUnits<Fold>(a.GetUnits() + startA, b.GetUnits() + startB, count);
}
} // namespace

// Binary search, which needs RemoveDiacriticsTab sorted by ascending character. A character that
// is not in the table comes back unchanged.
NChar NChar::GetWithoutDiacritics() const noexcept
{
    if (value < 0xC0)
        return *this;
    int low = 0;
    int high = RemoveDiacriticsTabSize - 1;
    while (low <= high)
    {
        int const middle = (low + high) / 2;
        uint16_t const c = RemoveDiacriticsTab[middle].character;
        if (c == value)
            return NChar(RemoveDiacriticsTab[middle].base);
        if (c < value)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return *this;
}

template <int N>
template <int A, int B>
int NStringT<N>::CompareStrings(NStringT<A> const& a, int startA, NStringT<B> const& b, int startB, int count)
{
    return CompareStored<true>(a, startA, b, startB, count);
}

// Only the case folding is dropped here; diacritics are still ignored. N has no influence on the
// result, which depends on the two arguments alone.
template <int N>
template <int A, int B>
int NStringT<N>::CompareStringsCS(NStringT<A> const& a, int startA, NStringT<B> const& b, int startB, int count)
{
    return CompareStored<false>(a, startA, b, startB, count);
}

template <int N>
template <class A, class B>
int NStringT<N>::CompareStringsTemplate(A const* a, B const* b, int count)
{
    return CompareUnits<true>(a, b, count);
}

template <int N>
template <class A, class B>
int NStringT<N>::CompareStringsCSTemplate(A const* a, B const* b, int count)
{
    return CompareUnits<false>(a, b, count);
}

template <int N>
template <class A, class B>
int NStringT<N>::CompareStringsAlphaNumTemplate(A const* a, B const* b, int count)
{
    return CompareAlphaNum(a, b, count);
}

namespace
{
// Rewrites every unit in place after making the storage private and 16-bit.
template <int N, class F>
void RewriteUnits(NStringT<N>& s, F f)
{
    int const length = s.GetLength();
    s.PrepareToModifyAndResize(length);
    // The pointer must be fetched after the resize, which may have given the string different
    // storage.
    NChar* units = s.GetUnits();
    for (int i = 0; i < length; ++i)
        units[i] = f(units[i]);
    units[length] = 0;
    s.SetLength(length);
}
} // namespace

template <int N>
void NStringT<N>::RemoveDiacritics()
{
    RewriteUnits(*this, [](NChar c) { return c.GetWithoutDiacritics(); });
}

template <int N>
void NStringT<N>::LowerCase()
{
    // Only A to Z change, so accented capitals stay as they are. 'Q' (81) becomes 'q' (113).
    RewriteUnits(*this, [](NChar c) { return (c >= 'A' && c <= 'Z') ? NChar(uint16_t(c + 32)) : c; });
}

template <int N>
void NStringT<N>::UpperCase()
{
    RewriteUnits(*this, [](NChar c) { return (c >= 'a' && c <= 'z') ? NChar(uint16_t(c - 32)) : c; });
}

// Returns a trimmed copy with an ASCII first letter raised, and lowers the rest only if the text
// seems to be written in capitals. "HELLO WORLD" gives "Hello world", whereas "hello World" gives
// "Hello World".
template <>
NStringT<60> NStringT<60>::GetSentence() const
{
    NStringT<60> text(*this);
    text.CutOffFromBeginningT(CutOffClassificators::Whitespace());
    text.CutOffFromEndT(CutOffClassificators::Whitespace());
    int const length = text.GetLength();
    if (length == 0)
        return text;
    auto const isSmall = [](NChar c) { return c >= 'a' && c <= 'z'; };
    auto const isCapital = [](NChar c) { return c >= 'A' && c <= 'Z'; };
    text.PrepareToModifyAndResize(length);
    NChar* const units = text.GetUnits();
    units[length] = 0;
    text.SetLength(length);
    if (isSmall(units[0]))
        units[0] = NChar(uint16_t(units[0] - 32));
    // The first ASCII letter or digit after the opening unit decides; spaces and punctuation are
    // passed over. In "A1 ROAD" the digit ends the search, and the result is "A1 road".
    for (int i = 1; i < length; ++i)
    {
        NChar const c = units[i];
        if (isSmall(c))
            return text; // already written as a sentence
        if (isCapital(c) || (c >= '0' && c <= '9'))
            break;
    }
    for (int i = 1; i < length; ++i)
        if (isCapital(units[i]))
            units[i] = NChar(uint16_t(units[i] + 32));
    return text;
}

template <int N>
int NStringAndHashT<N>::Compare(NStringAndHashT const& other) const
{
    // Unequal hashes settle the order without touching the text, so the order is not alphabetical.
    // Equal hashes may still be a collision, hence the full, case-insensitive comparison below.
    if (mHash != other.mHash)
        return static_cast<int>(mHash - other.mHash);
    return NStringT<60>::CompareStrings(mString, 0, other.mString, 0, 0x7fffffff);
}

// Instantiations: every width pairing of the general and name widths, and
// every unit pairing of the raw comparisons (char as deduced from a literal
// pointer, char const as spelled by callers naming the literal side).
#define ZN_COMPARE_STRINGS(N, A, B)                                                                     \
    template int NStringT<N>::CompareStrings<A, B>(NStringT<A> const&, int, NStringT<B> const&, int, int); \
    template int NStringT<N>::CompareStringsCS<A, B>(NStringT<A> const&, int, NStringT<B> const&, int, int);
// The template bodies live in this source file, so a width pairing used elsewhere needs an entry
// here or the linker will not find it.
#define ZN_COMPARE_STRINGS_N(N)      \
    ZN_COMPARE_STRINGS(N, 60, 60)    \
    ZN_COMPARE_STRINGS(N, 60, 24)    \
    ZN_COMPARE_STRINGS(N, 24, 60)    \
    ZN_COMPARE_STRINGS(N, 24, 24)
ZN_COMPARE_STRINGS_N(60)
ZN_COMPARE_STRINGS_N(24)

// 'char const const' is not valid spelling; a const alias collapses the qualifiers.
template <class T>
using Const = std::type_identity_t<T> const;
#define ZN_COMPARE_UNITS(N, A, B)                                                    \
    template int NStringT<N>::CompareStringsTemplate<A, B>(Const<A>*, Const<B>*, int);   \
    template int NStringT<N>::CompareStringsCSTemplate<A, B>(Const<A>*, Const<B>*, int); \
    template int NStringT<N>::CompareStringsAlphaNumTemplate<A, B>(Const<A>*, Const<B>*, int);
#define ZN_COMPARE_UNITS_A(N, A)          \
    ZN_COMPARE_UNITS(N, A, char)          \
    ZN_COMPARE_UNITS(N, A, char const)    \
    ZN_COMPARE_UNITS(N, A, NChar)
#define ZN_COMPARE_UNITS_N(N)             \
    ZN_COMPARE_UNITS_A(N, char)           \
    ZN_COMPARE_UNITS_A(N, char const)     \
    ZN_COMPARE_UNITS_A(N, NChar)
ZN_COMPARE_UNITS_N(60)
ZN_COMPARE_UNITS_N(24)

template void NStringT<60>::RemoveDiacritics();
template void NStringT<60>::LowerCase();
template void NStringT<60>::UpperCase();
template int NStringAndHashT<24>::Compare(NStringAndHashT const&) const;
