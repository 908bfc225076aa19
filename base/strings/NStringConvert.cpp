/*
 * Converts strings to and from byte buffers in UTF-8, UTF-16 and ASCII, avoiding a copy where the
 * stored form already matches the requested one. Such a buffer is only attached to the string's
 * bytes, so the text must outlive it and stay unchanged meanwhile; in the other cases the buffer
 * has storage of its own. A nonzero zeroTerminate counts the terminator in the buffer's size.
 */
#include "base/core/NBuffer.h"
#include "base/encodings/NEncoding.h"
#include "base/strings/NString.h"
#include "base/strings/NStringNarrow.h"

namespace {

// Every return of a buffer is a prvalue or the one named result: a copy of an
// NBuffer would turn attached bytes into an owned copy.
NBuffer AttachedBytes(void const* bytes, long long size)
{
    NBuffer result;
    result.Attach(const_cast<void*>(bytes), size);
    return result;
}

} // namespace

template <int N>
void NStringT<N>::SetUTF8(NBuffer const& bytes)
{
    NStringT<60> decoded = NEncoding::GetUTF8Codec().Decode(bytes);
    *this = decoded;
}

template <int N>
NBuffer NStringT<N>::GetUTF8(char zeroTerminate) const
{
    if (mKind != kLiteral)
        return NEncoding::GetUTF8Codec().Encode(NStringT<60>(*this), zeroTerminate);
    // Literal text is ASCII, hence already UTF-8; its own zero byte serves as terminator.
    return AttachedBytes(mLiteral, (long long)mLength + (zeroTerminate ? 1 : 0));
}

template <int N>
NBuffer NStringT<N>::GetUTF16(char zeroTerminate) const
{
    // Widened before doubling, so the byte count of a very long string cannot overflow an int.
    // "abc" with its terminator is 4 units, or 8 bytes.
    long long const units = (long long)mLength + (zeroTerminate ? 1 : 0);
    if (mKind != kLiteral)
        return AttachedBytes(Units(), 2 * units);
    // A literal has one byte per character, so there are no 16-bit units to attach to and they are
    // built here.
    NBuffer result;
    NChar* target = static_cast<NChar*>(result.Allocate(2 * units));
    for (int i = 0; i < mLength; ++i)
        target[i] = NChar(uint16_t(static_cast<unsigned char>(mLiteral[i])));
    if (zeroTerminate)
        target[mLength] = 0;
    return result;
}

template <int N>
NBuffer NStringT<N>::GetASCII(char zeroTerminate) const
{
    if (mKind != kLiteral)
        return CreateASCII(zeroTerminate);
    return AttachedBytes(mLiteral, (long long)mLength + (zeroTerminate ? 1 : 0));
}

// Unlike GetASCII, this copies even a literal, so the result does not depend on the string's
// lifetime.
template <int N>
NBuffer NStringT<N>::CreateASCII(char zeroTerminate) const
{
    NBuffer result;
    char* target = static_cast<char*>(result.Allocate((long long)mLength + (zeroTerminate ? 1 : 0)));
    if (mKind == kLiteral)
    {
        // An empty string skips the copy, as memcpy requires valid pointers even for zero bytes.
        if (mLength > 0)
            std::memcpy(target, mLiteral, size_t(mLength));
    }
    else
    {
        NChar const* units = Units();
        for (int i = 0; i < mLength; ++i)
            target[i] = NStringNarrowUnit(units[i]);
    }
    if (zeroTerminate)
        target[mLength] = 0;
    return result;
}

#define ZN_STRING_CONVERSIONS(W)                                  \
    template void NStringT<W>::SetUTF8(NBuffer const&);           \
    template NBuffer NStringT<W>::GetUTF8(char) const;            \
    template NBuffer NStringT<W>::GetUTF16(char) const;           \
    template NBuffer NStringT<W>::GetASCII(char) const;           \
    template NBuffer NStringT<W>::CreateASCII(char) const;

ZN_STRING_CONVERSIONS(4)
ZN_STRING_CONVERSIONS(24)
ZN_STRING_CONVERSIONS(60)
