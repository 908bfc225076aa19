#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/strings/NChar.h"
#include "base/strings/NCharFilter.h"

class NBuffer;
class NStringFormatter;
class NStringList;
class NVariant;

// The heap block shared by strings of every width: an int32 block size in
// bytes (header included), an int32 reference count, then the units. Strings
// point at the first unit; the header lies directly before it.
struct NStringBlock
{
    static constexpr int kHeaderBytes = 8;
    static constexpr int kMaxBlockBytes = 1 << 30;
    static constexpr int kMaxLength = (kMaxBlockBytes - 10) / 2;

    // Any thread. Smallest power of two >= 2 * length + 10; throws
    // std::bad_alloc past the largest block.
    static int GetSizeFor(int length);
    // Any thread; allocates. A block with room for length units and the
    // terminator, count 1. Nothing is written into the units.
    static NChar* Allocate(int length);
    // Any thread; allocates. Grows a block held alone, keeping its contents.
    static NChar* Grow(NChar* units, int length);

    static int32_t& BlockSize(NChar const* units) noexcept
    {
        return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(const_cast<NChar*>(units)) - kHeaderBytes);
    }
    static int32_t& Count(NChar const* units) noexcept
    {
        return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(const_cast<NChar*>(units)) - 4);
    }
    // Any thread; no allocation.
    static void AddReference(NChar const* units) noexcept
    {
        std::atomic_ref<int32_t>(Count(units)).fetch_add(1, std::memory_order_acq_rel);
    }
    // Any thread; frees the block on its last release.
    static void Release(NChar* units) noexcept;
    // Any thread; no allocation.
    static bool IsHeldAlone(NChar const* units) noexcept
    {
        return std::atomic_ref<int32_t>(Count(units)).load(std::memory_order_acquire) < 2;
    }
};

// Text of 16-bit units in one of three storage kinds: a pointer to constant
// 8-bit text, up to N-1 units inline, or a shared copy-on-write heap block.
// A string object is used by one thread at a time; copies of one string may
// live on different threads (the block count is the only shared state).
template <int N>
class NStringT
{
    static_assert(N >= 2, "room for at least one unit and the terminator");
    template <int> friend class NStringT;

public:
    enum StorageKind : int32_t { kLiteral = 0, kInline = 1, kBlock = 2 };

    // Classes of units for the cut-off and split operations.
    struct CutOffClassificators
    {
        struct Whitespace
        {
            bool IsInClass(NChar c) const noexcept { return c <= 0x20; }
        };
        struct WhitespaceAndNumber
        {
            bool IsInClass(NChar c) const noexcept { return c <= 0x20 || (c >= '0' && c <= '9'); }
        };
        struct AllExceptAlpha
        {
            bool IsInClass(NChar c) const noexcept
            {
                return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
            }
        };
        struct BadCharacter
        {
            bool IsInClass(NChar c) const noexcept { return c >= 1 && c <= 0x1F && c != 0x09 && c != 0x0A; }
        };
        struct Filter
        {
            explicit Filter(NCharFilter::Interface const& f) noexcept : filter(f) {}
            bool IsInClass(NChar c) const { return !filter.IsGoodCharacter(c); }
            NCharFilter::Interface const& filter;
        };
        struct SpecificCharacter
        {
            explicit SpecificCharacter(NChar c) noexcept : character(c) {}
            bool IsInClass(NChar c) const noexcept { return c == character; }
            NChar character;
        };
    };

    // ---- storage (all widths; any thread, one thread per object) ----

    // The empty string; no allocation.
    NStringT() noexcept { InitializeEmptyString(); }
    // Keeps the pointer (kind 0); the text must outlive the string. Null reads as empty.
    NStringT(char const* text) noexcept { SetLiteral(text); }
    // Copies a non-constant 8-bit text, widening each byte; may allocate.
    NStringT(char* text) { InitializeEmptyString(); CopyBytes(text); }
    // Shares or copies (see Attach); never allocates for short or literal text.
    NStringT(NStringT const& other) { Attach(other); }
    template <int M>
    NStringT(NStringT<M> const& other) { Attach(other); }
    // The variant's text (defined with the variants).
    explicit NStringT(NVariant const& value);
    // The formatter's finished text (defined with the formatter).
    NStringT(NStringFormatter const& formatter);
    ~NStringT() { ReleaseStorage(); }

    NStringT& operator=(NStringT const& other)
    {
        if (this != &other)
        {
            ReleaseStorage();
            Attach(other);
        }
        return *this;
    }
    template <int M>
    NStringT& operator=(NStringT<M> const& other)
    {
        // Another width is never this object, so releasing first is safe.
        ReleaseStorage();
        Attach(other);
        return *this;
    }
    NStringT& operator=(char const* text) noexcept
    {
        ReleaseStorage();
        SetLiteral(text);
        return *this;
    }
    NStringT& operator=(char* text)
    {
        ReleaseStorage();
        InitializeEmptyString();
        CopyBytes(text);
        return *this;
    }
    // The variant's text (defined with the variants).
    NStringT& operator=(NVariant const& value);
    // The formatter's finished text (defined with the formatter).
    NStringT& operator=(NStringFormatter const& formatter);

    // No allocation. Sets the empty literal without releasing earlier storage.
    void InitializeEmptyString() noexcept
    {
        mLength = 0;
        mKind = kLiteral;
        mLiteral = sEmptyText;
    }

    // Makes this string equal to other by sharing or copying; does not release
    // what this string held (callers do). Allocates only when a long inline
    // text of a wider string has to go into a block.
    template <int M>
    void Attach(NStringT<M> const& other)
    {
        mLength = other.mLength;
        mKind = other.mKind;
        if (other.mKind == kLiteral)
        {
            mLiteral = other.mLiteral;
            return;
        }
        NChar const* source = other.Units();
        if (mLength <= N - 1)
        {
            mKind = kInline;
            std::memcpy(mUnits, source, sizeof(NChar) * (size_t(mLength) + 1));
            return;
        }
        if (other.mKind == kBlock)
        {
            NStringBlock::AddReference(source);
            mBlockUnits = const_cast<NChar*>(source);
            return;
        }
        mKind = kBlock;
        NChar* units = NStringBlock::Allocate(mLength);
        std::memcpy(units, source, sizeof(NChar) * (size_t(mLength) + 1));
        mBlockUnits = units;
    }

    // Makes the storage private with room for n units and a terminator,
    // beginning with the first min(length, n) characters. The caller writes
    // units, terminator and length. May allocate.
    void PrepareToModifyAndResize(int n);

    // Appends other (itself included); nothing happens for an empty source. May allocate.
    template <int M>
    NStringT& operator<<(NStringT<M> const& other);
    NStringT& operator<<(char const* text) { return *this << NStringT<N>(text); }
    // Appends count bytes of 8-bit text, widened; no terminator needed. May allocate.
    void AppendString(char const* text, int count);
    // Appends count copies of c. May allocate.
    void AppendCharacters(NChar c, int count);
    // Removes up to count characters from index; out-of-range arguments are clamped.
    void Delete(int index, int count);
    // A new string of up to count characters from index (a negative index reads as 0).
    NStringT<60> GetSubString(int index, int count) const;
    // The text cut to at most `maximum` characters by words: unchanged when it
    // fits; else words (split at codes <= 32) with capitalised first letters,
    // joined, each cut to the largest common length that fits, at worst their
    // initials cut to `maximum`. May allocate.
    NStringT<60> GetSmartShortened(int maximum) const;

    // ---- access (no allocation) ----

    int GetLength() const noexcept { return mLength; }
    bool IsEmpty() const noexcept { return mLength == 0; }
    // Equal unit for unit, whatever the storage of either: no folding of case, diacritics
    // or numbers, as the comparisons do. No allocation.
    template <int B>
    bool IsSameUnits(NStringT<B> const& other) const noexcept
    {
        if (mLength != other.GetLength())
            return false;
        for (int i = 0; i < mLength; ++i)
            if (GetCharacter(i) != other.GetCharacter(i))
                return false;
        return true;
    }
    int GetStorageKind() const noexcept { return mKind; }
    // Kind 0 only: the constant 8-bit text.
    char const* GetLiteral() const noexcept { return mLiteral; }
    // Kinds 1 and 2 only: the units, followed by a zero unit.
    NChar const* GetUnits() const noexcept { return Units(); }
    // Kinds 1 and 2 only, after PrepareToModifyAndResize.
    NChar* GetUnits() noexcept { return Units(); }
    // After writing units and terminator through GetUnits().
    void SetLength(int length) noexcept { mLength = length; }
    // The unit at index (0 to length; length gives the terminator), in any kind.
    NChar GetCharacter(int index) const noexcept
    {
        return mKind == kLiteral ? NChar(uint16_t(static_cast<unsigned char>(mLiteral[index]))) : Units()[index];
    }
    NChar operator[](int index) const noexcept { return GetCharacter(index); }

    // Introspection for tests and benchmarks: block size in bytes and
    // reference count of a kind-2 string, 0 otherwise.
    int GetBlockSize() const noexcept { return mKind == kBlock ? NStringBlock::BlockSize(mBlockUnits) : 0; }
    int GetReferenceCount() const noexcept
    {
        return mKind == kBlock ? std::atomic_ref<int32_t>(NStringBlock::Count(mBlockUnits)).load(std::memory_order_acquire) : 0;
    }

    // ---- conversions (any thread; allocate unless the result is attached) ----

    // Widths 60 and 24. The text decoded from the buffer's UTF-8 bytes.
    void SetUTF8(NBuffer const& bytes);
    // UTF-8 bytes; attached to a literal's bytes, otherwise owned.
    NBuffer GetUTF8(char zeroTerminate) const;
    // UTF-16 units in machine order; attached to stored units, owned for a literal.
    NBuffer GetUTF16(char zeroTerminate) const;
    // 8-bit bytes; attached to a literal's bytes, otherwise CreateASCII.
    NBuffer GetASCII(char zeroTerminate) const;
    // Widths 60 and 24. 8-bit bytes in a new owned buffer; characters from
    // U+0100 up lose their diacritics, then keep their low 8 bits.
    NBuffer CreateASCII(char zeroTerminate) const;

    // ---- number texts (widths 60 and 24) ----

    // Fills a string that holds no text yet; no allocation for short texts.
    void InitializeInt(long long value, char radix, char minimumPlaces, NChar fill);
    // Fills a string that holds no text yet: precision 0 rounds to an integer,
    // 1-9 fixed notation, 10-99 significant digits. Locale-independent.
    void InitializeFloat(double value, char precision);
    // The number the text starts with, 0.0 when none; accepts a comma for the
    // full stop. Locale-independent; may allocate.
    double GetDouble() const;

    // ---- comparison, case and diacritics (no allocation unless noted) ----

    // Case- and diacritics-insensitive comparison of at most count units.
    template <int A, int B>
    static int CompareStrings(NStringT<A> const& a, int startA, NStringT<B> const& b, int startB, int count);
    // Case-sensitive, diacritics-insensitive.
    template <int A, int B>
    static int CompareStringsCS(NStringT<A> const& a, int startA, NStringT<B> const& b, int startB, int count);
    // Raw unit arrays; A and B are each char const (8-bit literal) or NChar.
    template <class A, class B>
    static int CompareStringsTemplate(A const* a, B const* b, int count);
    template <class A, class B>
    static int CompareStringsCSTemplate(A const* a, B const* b, int count);
    // Runs of digits compared by value.
    template <class A, class B>
    static int CompareStringsAlphaNumTemplate(A const* a, B const* b, int count);
    // In place; may allocate to make the storage private.
    void RemoveDiacritics();
    void LowerCase();
    void UpperCase();
    // Width 60 only. Sentence case of a name: trimmed, an ASCII first letter capitalised,
    // and the rest's ASCII capitals lowered unless the first letter or digit after the
    // first character is already a small letter. May allocate.
    NStringT<60> GetSentence() const;

    // ---- searching, replacing, trimming, splitting ----

    // First position at or after start, ASCII case ignored; -1 if none.
    template <int M>
    int SearchT(NStringT<M> pattern, int start) const;
    // Last position at or before start, ASCII case ignored; -1 if none.
    template <int M>
    int SearchFromEndT(NStringT<M> pattern, int start) const;
    // First exact occurrence at or after start; -1 if none.
    template <int M>
    int SearchCST(NStringT<M> const& pattern, int start) const;
    // Number of replaced units; may allocate.
    int ReplaceAll(NChar what, NChar with);
    // Number of replacements, left to right without overlap; may allocate.
    template <int A, int B>
    int ReplaceAllT(NStringT<A> const& what, NStringT<B> const& with, char caseSensitive);
    // Width 60 only. Each character of the set in turn, every exact occurrence of it
    // replaced by the replacement; the total count (0 for an empty set). May allocate.
    int ReplaceAllCharacters(NStringT<60> const& characters, NStringT<60> const& replacement);
    template <class C>
    void CutOffFromBeginningT(C const& classificator);
    template <class C>
    void CutOffFromEndT(C const& classificator);
    template <class C>
    void CutOffInsideT(C const& classificator);
    // Appends the parts to list; never clears it.
    template <class C>
    void SplitT(C const& separator, NStringList& list, NStringT<60> const& emptyPart) const;
    // Width 60 only. Line-break tags become "\n", the remaining tags and stray ">" go,
    // entities are decoded and "&nbsp;" becomes a space; a "<" with no ">" after it
    // stays with everything behind it. Any thread; allocates.
    void CutOffHTMLTags();

    // ---- formatter ----

    // A formatter built from the pattern (defined with the formatter).
    static NStringFormatter Format(NStringT<60> const& pattern);

private:
    NChar* Units() noexcept { return mKind == kInline ? mUnits : mBlockUnits; }
    NChar const* Units() const noexcept { return mKind == kInline ? mUnits : mBlockUnits; }

    void SetLiteral(char const* text) noexcept
    {
        if (text == nullptr)
            text = sEmptyText;
        mLiteral = text;
        mKind = kLiteral;
        mLength = int(std::strlen(text));
    }
    void ReleaseStorage() noexcept
    {
        if (mKind == kBlock)
            NStringBlock::Release(mBlockUnits);
    }
    // Widens a zero-terminated text into own storage of a string holding nothing.
    void CopyBytes(char const* text);
    // Own storage for n units in a string holding nothing: inline when n <= N-1,
    // else a new block. Sets kind and length; the caller writes units and terminator.
    NChar* InitializeStorage(int n);

    static inline char const sEmptyText[1] = {0};

    int32_t mLength;
    int32_t mKind;
    union
    {
        char const* mLiteral;
        NChar* mBlockUnits;
        NChar mUnits[N];
    };
};

template <>
void NStringT<60>::CutOffHTMLTags();
template <>
NStringT<60> NStringT<60>::GetSentence() const;

// A name with a precomputed hash (one-at-a-time, ASCII capitals folded):
// names compare by hash first, then by text.
template <int N>
class NStringAndHashT
{
public:
    NStringAndHashT() noexcept : mHash(0) {}
    NStringAndHashT(NStringT<60> const& text) : mHash(0) { SetString(text); }
    // Keeps a pointer to the constant text.
    template <size_t K>
    NStringAndHashT(char const (&text)[K]) : mHash(0), mString(static_cast<char const*>(text))
    {
        mHash = ComputeHash(mString);
    }

    // Releases the old text, attaches the new one and recomputes the hash.
    template <int M>
    void SetString(NStringT<M> const& text)
    {
        mString = text;
        mHash = ComputeHash(mString);
    }
    void SetString(NStringFormatter const& formatter)
    {
        NStringT<60> text;
        text = formatter;
        SetString(text);
    }

    NStringT<N> const& GetString() const noexcept { return mString; }
    uint32_t GetHash() const noexcept { return mHash; }

    // 0 when equal: hashes first, then the case- and diacritics-insensitive text.
    int Compare(NStringAndHashT const& other) const;

    // Any thread; no allocation.
    template <int M>
    static uint32_t ComputeHash(NStringT<M> const& text) noexcept
    {
        return HashUnits(text.GetLength(), [&](int i) {
            uint32_t c = text.GetCharacter(i);
            return (c >= 'A' && c <= 'Z') ? c + 32 : c;
        });
    }
    // The same mixing over length units that unit(i) gives, for texts that are never made.
    template <class Unit>
    static uint32_t HashUnits(int length, Unit const& unit) noexcept
    {
        uint32_t h = 0;
        for (int i = 0; i < length; ++i)
        {
            h += uint32_t(unit(i));
            h += h << 10;
            h ^= h >> 6;
        }
        h += h << 3;
        h ^= h >> 11;
        h += h << 15;
        return h;
    }

private:
    uint32_t mHash;
    NStringT<N> mString;
};

template <int N>
template <int M>
NStringT<N>& NStringT<N>::operator<<(NStringT<M> const& other)
{
    int const count = other.mLength;
    if (count == 0)
        return *this;
    int const oldLength = mLength;
    if (count > NStringBlock::kMaxLength - oldLength)
        throw std::bad_alloc();
    bool const isSelf = static_cast<void const*>(&other) == static_cast<void const*>(this);
    PrepareToModifyAndResize(oldLength + count);
    NChar* target = Units() + oldLength;
    if (isSelf)
        std::memcpy(target, Units(), sizeof(NChar) * size_t(count)); // the old text now leads our own storage
    else if (other.mKind == kLiteral)
    {
        for (int i = 0; i < count; ++i)
            target[i] = NChar(uint16_t(static_cast<unsigned char>(other.mLiteral[i])));
    }
    else
        std::memcpy(target, other.Units(), sizeof(NChar) * size_t(count));
    target[count] = 0;
    mLength = oldLength + count;
    return *this;
}
