#pragma once

#include <concepts>
#include <cstdint>

#include "base/strings/NString.h"

class NBuffer;
class NStream;
class NStreamWriter;

// A typed value: integer of 64/32/16/8 bits, float, double, string or bytes
// (raw or zlib-compressed). Any getter works on any type; values convert on
// reading. No lock: one thread at a time. The buffer object comes from the
// buffer pool, which locks itself.
class NVariant
{
public:
    // Stored in documents by number: never renumber.
    enum Type : int32_t
    {
        kInt64 = 0,
        kInt32 = 1,
        kInt16 = 2,
        kInt8 = 3,
        kFloat = 4,
        kDouble = 5,
        kString = 6,
        kBuffer = 7,
    };

    // The empty string; no allocation.
    NVariant() noexcept { value.i64 = 0; }
    // Integers by width: 8 bits (chars and flags) type 3, 16 bits 2, 32 bits 1, 64 bits 0.
    template <std::integral T>
    NVariant(T v) noexcept
    {
        value.i64 = 0;
        if constexpr (sizeof(T) == 1)
            SetNumber(kInt8, int64_t(int8_t(v)));
        else if constexpr (sizeof(T) == 2)
            SetNumber(kInt16, int64_t(int16_t(v)));
        else if constexpr (sizeof(T) == 4)
            SetNumber(kInt32, int64_t(int32_t(v)));
        else
            SetNumber(kInt64, int64_t(v));
    }
    NVariant(float v) noexcept : type(kFloat) { value.i64 = 0; value.f = v; }
    NVariant(double v) noexcept : type(kDouble) { value.d = v; }
    // Shares the text's storage: no copy for literals and blocks.
    template <int N>
    NVariant(NStringT<N> const& text_) : text(text_) { value.i64 = 0; }
    NVariant(char const* literal) noexcept : text(literal) { value.i64 = 0; }
    // Anything else that has a text (names, formatters) is stored as that text.
    template <class T>
        requires requires(T const& v) { NStringT<60>(v.GetString()); }
    NVariant(T const& other) : text(NStringT<60>(other.GetString())) { value.i64 = 0; }

    // Allocates a private copy of a buffer.
    NVariant(NVariant const& other);
    // Assigning a variant to itself leaves it unchanged. Allocates for buffers.
    NVariant& operator=(NVariant const& other);
    ~NVariant();

    // The empty string; the value bytes stay as they were.
    void Clear() noexcept;

    int32_t GetType() const noexcept { return type; }
    // First value byte of a buffer: non-zero when the bytes are zlib-compressed.
    char GetCompressedFlag() const noexcept { return value.bytes[0]; }
    // The stored bytes of a buffer value (null for other types). Borrowed.
    NBuffer const* GetStoredBuffer() const noexcept { return buffer; }

    // Getters never fail. GetInt8 is the getter of flags.
    int8_t GetInt8() const;
    int16_t GetInt16() const;
    int32_t GetInt32() const;
    int64_t GetInt64() const;
    float GetFloat() const;
    double GetDouble() const;
    // May allocate (number texts beyond inline size, Base64 of buffers).
    NStringT<60> GetString() const;

    // A string of length 0 or a buffer of 0 bytes; numbers never are.
    bool IsEmpty() const noexcept;
    // A string gets the text appended; any other type becomes that string.
    void AppendString(NStringT<60> const& appended);
    // Negative, 0 or positive; numbers compare with a 1e-10 tolerance.
    int Compare(NVariant const& other) const;

    // Allocates. Stores a copy of the bytes, zlib-compressed (level 9) when
    // compress is non-zero; size < 1 leaves the empty string. data may point
    // into this variant's own buffer.
    void SetBuffer(void const* data, long long size, char compress);
    // Writes the stored bytes (inflated when compressed; decoded from "$"+Base64
    // or hexadecimal text for strings) to out, at most max; returns the count.
    // Raises "Not a buffer variant." for numbers, and the zlib stream's error
    // for a compressed buffer damaged anywhere, also beyond max.
    long long GetBuffer(NStream& out, char decompress, char binarized, long long max) const;

    // Binary encoding (one code byte, then the payload).
    void Save(NStreamWriter& writer) const;
    // Decodes one encoding at position; returns the position after it.
    // Checks every size against the data; raises NException on bad input.
    long long Load(NBuffer& data, long long position);

private:
    void SetNumber(Type t, int64_t v) noexcept;
    void DestroyBuffer() noexcept;
    // Leading '-' and decimal digits in unsigned 32- or 64-bit arithmetic.
    uint64_t ParseText(bool wide) const noexcept;

    int32_t type = kString;
    union
    {
        int64_t i64;
        int32_t i32;
        int16_t i16;
        int8_t i8;
        float f;
        double d;
        char bytes[8];
    } value;
    NStringT<24> text;
    NBuffer* buffer = nullptr;
};
