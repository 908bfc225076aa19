/*
 * Manages the storage behind NStringT and the edits that rest on it. A method that changes text
 * first asks PrepareToModifyAndResize for private storage, then fetches Units(), writes units and
 * terminator, and sets the length. That order matters, because preparing can move the text. Blocks
 * are counted, so copies held elsewhere keep reading the old units while one string changes.
 */
#include "base/strings/NString.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>

int NStringBlock::GetSizeFor(int length)
{
    if (length < 0)
        length = 0;
    if (length > kMaxLength)
        throw std::bad_alloc();
    // 8 header bytes, 2 per unit and 2 for the terminator. Length 60 needs 130 bytes and gets 256,
    // which has room for 123 units; kMaxLength lands exactly on the largest block.
    return int(std::bit_ceil(uint32_t(2 * length + 10)));
}

NChar* NStringBlock::Allocate(int length)
{
    int const size = GetSizeFor(length);
    char* block = static_cast<char*>(std::malloc(size_t(size)));
    if (block == nullptr)
        throw std::bad_alloc();
    NChar* units = reinterpret_cast<NChar*>(block + kHeaderBytes);
    BlockSize(units) = size;
    std::atomic_ref<int32_t>(Count(units)).store(1, std::memory_order_release);
    return units;
}

// The block must be held alone: realloc may move it, which would leave other holders with a
// dangling pointer. The reference count travels along with the contents.
NChar* NStringBlock::Grow(NChar* units, int length)
{
    int const size = GetSizeFor(length);
    if (BlockSize(units) >= size)
        return units;
    char* block = static_cast<char*>(std::realloc(reinterpret_cast<char*>(units) - kHeaderBytes, size_t(size)));
    if (block == nullptr)
        throw std::bad_alloc(); // the old block is still intact and held
    units = reinterpret_cast<NChar*>(block + kHeaderBytes);
    BlockSize(units) = size;
    return units;
}

void NStringBlock::Release(NChar* units) noexcept
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder. The
    // acquire-release order makes the other holders' earlier accesses complete before the block is
    // freed.
    if (std::atomic_ref<int32_t>(Count(units)).fetch_sub(1, std::memory_order_acq_rel) == 1)
        std::free(reinterpret_cast<char*>(units) - kHeaderBytes);
}

namespace {

inline void WidenBytes(NChar* target, char const* source, int count) noexcept
{
    // Going through unsigned char turns byte 0xE9 into unit 0x00E9; a signed char would give
    // 0xFFE9.
    for (int i = 0; i < count; ++i)
        target[i] = NChar(uint16_t(static_cast<unsigned char>(source[i])));
}

} // namespace

template <int N>
NChar* NStringT<N>::InitializeStorage(int n)
{
    if (n < 0)
        n = 0;
    // One inline place is kept for the terminator, so width 60 holds 59 units. The block path
    // allocates before it touches a field, so a throw leaves the string as it was.
    if (n <= N - 1)
    {
        mKind = kInline;
        mLength = n;
        return mUnits;
    }
    NChar* units = NStringBlock::Allocate(n);
    mKind = kBlock;
    mLength = n;
    mBlockUnits = units;
    return units;
}

template <int N>
void NStringT<N>::CopyBytes(char const* text)
{
    if (text == nullptr)
        return;
    size_t const length = std::strlen(text);
    // Checked as size_t, before the length is narrowed to int.
    if (length > size_t(NStringBlock::kMaxLength))
        throw std::bad_alloc();
    NChar* units = InitializeStorage(int(length));
    WidenBytes(units, text, int(length));
    units[length] = 0;
}

// Where the storage is already private and large enough, nothing changes, not even a length above
// n; callers set the length themselves.
template <int N>
void NStringT<N>::PrepareToModifyAndResize(int n)
{
    if (n < 0)
        n = 0;
    int const keep = std::min(mLength, n);
    switch (mKind)
    {
    case kInline:
    {
        if (n <= N - 1)
            return;
        NChar* units = NStringBlock::Allocate(n);
        // The copy must come before mBlockUnits is set, because the pointer shares the union with
        // the inline units.
        std::memcpy(units, mUnits, sizeof(NChar) * size_t(keep));
        units[keep] = 0;
        mBlockUnits = units;
        mKind = kBlock;
        mLength = keep;
        return;
    }
    case kLiteral:
    {
        char const* text = mLiteral; // shares the union with the inline units
        NChar* units = InitializeStorage(n);
        WidenBytes(units, text, keep);
        units[keep] = 0;
        mLength = keep;
        return;
    }
    default:
    {
        if (NStringBlock::IsHeldAlone(mBlockUnits))
        {
            mBlockUnits = NStringBlock::Grow(mBlockUnits, n);
            return;
        }
        NChar* shared = mBlockUnits;
        NChar* units = InitializeStorage(n);
        std::memcpy(units, shared, sizeof(NChar) * size_t(keep));
        units[keep] = 0;
        mLength = keep;
        // Released only after the copy: until then this reference keeps the block alive, even if
        // the other holders let go meanwhile.
        NStringBlock::Release(shared);
        return;
    }
    }
}

template <int N>
void NStringT<N>::AppendString(char const* text, int count)
{
    if (count <= 0)
        return;
    int const oldLength = mLength;
    // Subtracting on the right keeps the test itself from overflowing, as oldLength + count could.
    if (count > NStringBlock::kMaxLength - oldLength)
        throw std::bad_alloc();
    PrepareToModifyAndResize(oldLength + count);
    NChar* target = Units() + oldLength;
    WidenBytes(target, text, count);
    target[count] = 0;
    mLength = oldLength + count;
}

template <int N>
void NStringT<N>::AppendCharacters(NChar c, int count)
{
    if (count <= 0)
        return;
    int const oldLength = mLength;
    if (count > NStringBlock::kMaxLength - oldLength)
        throw std::bad_alloc();
    PrepareToModifyAndResize(oldLength + count);
    NChar* target = Units() + oldLength;
    std::fill_n(target, count, c);
    target[count] = 0;
    mLength = oldLength + count;
}

template <int N>
void NStringT<N>::Delete(int index, int count)
{
    if (index < 0)
        return;
    int const k = std::min(mLength - index, count);
    if (k < 1)
        return;
    // Same length: copies a literal or shared text, leaves private storage alone.
    PrepareToModifyAndResize(mLength);
    NChar* units = Units();
    // The extra unit moves the terminator along. Deleting 2 from index 1 of "abcdef" moves 4
    // units, "def" and the zero, and leaves "adef".
    std::memmove(units + index, units + index + k, sizeof(NChar) * size_t(mLength - index - k + 1));
    mLength -= k;
}

template <int N>
NStringT<60> NStringT<N>::GetSubString(int index, int count) const
{
    NStringT<60> result;
    int const start = std::max(index, 0);
    int const n = std::min(mLength - start, count);
    if (n <= 0)
        return result;
    // The whole text is attached instead of copied, so a block or literal is shared.
    if (index <= 0 && n == mLength)
    {
        result.Attach(*this);
        return result;
    }
    NChar* units = result.InitializeStorage(n);
    if (mKind == kLiteral)
        WidenBytes(units, mLiteral + start, n);
    else
        std::memcpy(units, Units() + start, sizeof(NChar) * size_t(n));
    units[n] = 0;
    return result;
}

// The template members defined above are instantiated for these widths; another width that uses
// them needs its own line here, or linking fails.
template class NStringT<4>;
template class NStringT<24>;
template class NStringT<60>;
