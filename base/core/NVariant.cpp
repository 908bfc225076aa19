/*
 * Converts, compares and stores a value whose type tag decides which member counts: the number
 * union, the text or the owned buffer. Getters switch on the tag and convert on every call without
 * changing the variant. Integer reads of floating values pass through RoundToInt64, integer reads
 * of text through ParseText. Assignment and SetBuffer build the new buffer first, then Clear, then
 * set tag and pointer, so a failed allocation leaves the old value in place. For a buffer, the
 * first byte of the union holds the compression flag, which SetBuffer writes and GetBuffer obeys.
 */
#include "base/core/NVariant.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"

namespace
{
constexpr int kWholeText = 2147483647;
constexpr double kTolerance = 1e-10;

// Nearest, halves to even (the default rounding mode); saturating; NaN gives 0.
int64_t RoundToInt64(double x) noexcept
{
    if (std::isnan(x))
        return 0;
    double const r = std::nearbyint(x);
    // The bounds are 2^63 as doubles, because INT64_MAX has no exact double and casting 2^63 or
    // more is undefined. In range, 2.5 gives 2 and 3.5 gives 4.
    if (r >= 9223372036854775808.0)
        return INT64_MAX;
    if (r <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(r);
}

int CompareWithTolerance(double d) noexcept
{
    // A NaN difference fails both tests and counts as equal.
    return d < -kTolerance ? -1 : (d > kTolerance ? 1 : 0);
}

NStringT<60> IntegerText(int64_t v)
{
    NStringT<60> s;
    s.InitializeInt(v, 10, 0, NChar(' '));
    return s;
}

[[noreturn]] void ThrowNotABuffer()
{
    throw NException(NStringT<60>(), NStringT<60>("Not a buffer variant."), 0);
}
} // namespace

void NVariant::SetNumber(Type t, int64_t v) noexcept
{
    type = t;
    value.i64 = v; // sign-extended: the narrow fields read the low bytes
}

NVariant::NVariant(NVariant const& other) : type(other.type), text(other.text)
{
    value = other.value;
    if (other.buffer != nullptr)
        buffer = new NBuffer(*other.buffer);
}

NVariant& NVariant::operator=(NVariant const& other)
{
    // Clearing first would destroy the source when it is this very variant.
    if (this == &other)
        return *this;
    // Copied before Clear: if the allocation throws, this variant still holds its old value.
    NBuffer* copy = (other.type == kBuffer && other.buffer != nullptr) ? new NBuffer(*other.buffer) : nullptr;
    Clear();
    type = other.type;
    value = other.value;
    if (other.type == kString)
        text = other.text;
    buffer = copy;
    return *this;
}

NVariant::~NVariant()
{
    DestroyBuffer();
}

void NVariant::DestroyBuffer() noexcept
{
    delete buffer;
    buffer = nullptr;
}

void NVariant::Clear() noexcept
{
    type = kString;
    text = "";
    DestroyBuffer();
}

// Stops at the first character that is not a digit, so "12.7" gives 12, while "-" and " 5" give 0.
// The sums are unsigned, so overflow wraps: "4294967298" gives 2 in 32 bits and itself in 64.
// Callers cast to their signed type: "-5" gives 4294967291 in 32 bits, which reads as int32 -5.
uint64_t NVariant::ParseText(bool wide) const noexcept
{
    int const length = text.GetLength();
    int i = 0;
    bool negative = false;
    if (length > 0 && text[0] == NChar('-'))
    {
        negative = true;
        i = 1;
    }
    uint64_t acc64 = 0;
    uint32_t acc32 = 0;
    for (; i < length; ++i)
    {
        uint16_t const c = text[i];
        if (c < '0' || c > '9')
            break;
        acc64 = acc64 * 10 + (c - '0');
        acc32 = acc32 * 10 + uint32_t(c - '0');
    }
    if (wide)
        return negative ? uint64_t(0) - acc64 : acc64;
    return negative ? uint32_t(0u - acc32) : acc32;
}

// A truth test for the other numeric types, so int32 256 gives 1 although its low byte is 0. Text
// keeps its low byte instead: "300" is 0x12C and gives 44.
int8_t NVariant::GetInt8() const
{
    switch (type)
    {
    case kInt64: return value.i64 != 0 ? 1 : 0;
    case kInt32: return value.i32 != 0 ? 1 : 0;
    case kInt16: return value.i16 != 0 ? 1 : 0;
    case kInt8: return value.i8;
    case kFloat: return std::fabs(double(value.f)) >= kTolerance ? 1 : 0;
    case kDouble: return std::fabs(value.d) >= kTolerance ? 1 : 0;
    case kString: return int8_t(uint8_t(ParseText(false)));
    default: return 0;
    }
}

// Wider values lose their high bits and do not saturate: 70000 gives 4464, whether held as int32,
// double or text.
int16_t NVariant::GetInt16() const
{
    switch (type)
    {
    case kInt64: return int16_t(uint16_t(value.i64));
    case kInt32: return int16_t(uint16_t(value.i32));
    case kInt16: return value.i16;
    case kInt8: return value.i8;
    case kFloat: return int16_t(uint16_t(RoundToInt64(value.f)));
    case kDouble: return int16_t(uint16_t(RoundToInt64(value.d)));
    case kString: return int16_t(uint16_t(ParseText(false)));
    default: return 0;
    }
}

int32_t NVariant::GetInt32() const
{
    switch (type)
    {
    case kInt64: return int32_t(uint32_t(value.i64));
    case kInt32: return value.i32;
    case kInt16: return value.i16;
    case kInt8: return value.i8;
    // Rounded to 64 bits first, then cut to the low 32: 4294967298.0 gives 2.
    case kFloat: return int32_t(uint32_t(RoundToInt64(value.f)));
    case kDouble: return int32_t(uint32_t(RoundToInt64(value.d)));
    case kString: return int32_t(uint32_t(ParseText(false)));
    default: return 0;
    }
}

int64_t NVariant::GetInt64() const
{
    switch (type)
    {
    case kInt64: return value.i64;
    case kInt32: return value.i32;
    case kInt16: return value.i16;
    case kInt8: return value.i8;
    case kFloat: return RoundToInt64(value.f);
    case kDouble: return RoundToInt64(value.d);
    case kString: return int64_t(ParseText(true));
    default: return 0;
    }
}

double NVariant::GetDouble() const
{
    switch (type)
    {
    case kInt64: return double(value.i64);
    case kInt32: return double(value.i32);
    case kInt16: return double(value.i16);
    case kInt8: return double(value.i8);
    case kFloat: return double(value.f);
    case kDouble: return value.d;
    case kString: return text.GetDouble();
    default: return 0.0;
    }
}

float NVariant::GetFloat() const
{
    switch (type)
    {
    case kInt64: return float(value.i64);
    case kInt32: return float(value.i32);
    case kInt16: return float(value.i16);
    case kInt8: return float(value.i8);
    case kFloat: return value.f;
    case kDouble: return float(value.d);
    case kString: return float(text.GetDouble());
    default: return 0.0f;
    }
}

NStringT<60> NVariant::GetString() const
{
    switch (type)
    {
    case kInt64: return IntegerText(value.i64);
    case kInt32: return IntegerText(value.i32);
    case kInt16: return IntegerText(value.i16);
    case kInt8: return IntegerText(value.i8);
    case kFloat:
    {
        NStringT<60> s;
        s.InitializeFloat(double(value.f), 6);
        return s;
    }
    case kDouble:
    {
        NStringT<60> s;
        s.InitializeFloat(value.d, 12);
        return s;
    }
    case kString: return NStringT<60>(text);
    case kBuffer:
    {
        // Encodes the bytes as stored, so a compressed buffer yields the text of its compressed
        // bytes. A null or empty buffer encodes an empty stream.
        NMemoryStream stream;
        if (buffer != nullptr && buffer->size > 0)
            stream.Attach(buffer->data, buffer->size);
        return stream.GetBASE64String(1, 1);
    }
    default: return NStringT<60>();
    }
}

bool NVariant::IsEmpty() const noexcept
{
    if (type == kString)
        return text.IsEmpty();
    if (type == kBuffer)
        return buffer == nullptr || buffer->size == 0;
    return false;
}

void NVariant::AppendString(NStringT<60> const& appended)
{
    if (type == kString)
    {
        text << appended;
        return;
    }
    NStringT<24> const copy(appended); // appended may live in this variant's text
    DestroyBuffer();
    type = kString;
    text = copy;
}

// Equal types compare directly. A string or buffer against a different type compares as text, and
// two different numeric types compare as doubles, so int8 1 equals double 1.0.
int NVariant::Compare(NVariant const& other) const
{
    if (type == other.type)
    {
        switch (type)
        {
        case kInt64: return value.i64 < other.value.i64 ? -1 : (value.i64 > other.value.i64 ? 1 : 0);
        case kInt32:
        {
            // The 64-bit difference cannot overflow. When it fits an int it is itself the result,
            // so 7 against 3 gives 4 and only the sign is meaningful; -2000000000 against
            // 2000000000 differs by -4000000000 and gives -1.
            int64_t const d = int64_t(value.i32) - int64_t(other.value.i32);
            if (d >= INT32_MIN && d <= INT32_MAX)
                return int(d);
            return d < 0 ? -1 : 1;
        }
        case kInt16: return int(value.i16) - int(other.value.i16);
        case kInt8: return int(value.i8) - int(other.value.i8);
        case kFloat:
        {
            float const d = value.f - other.value.f;
            return CompareWithTolerance(double(d));
        }
        case kDouble: return CompareWithTolerance(value.d - other.value.d);
        case kString: return NStringT<60>::CompareStringsCS(text, 0, other.text, 0, kWholeText);
        case kBuffer:
        {
            // Length decides before content, so the two bytes FF FF sort below the three bytes 00
            // 00 00. Compressed buffers are compared as stored, without inflating, and the flag
            // takes no part.
            int64_t const a = buffer != nullptr ? buffer->size : 0;
            int64_t const b = other.buffer != nullptr ? other.buffer->size : 0;
            if (a != b)
                return a < b ? -1 : 1;
            // Both buffers may be null here, so memcmp must not be reached.
            if (a == 0)
                return 0;
            int const c = std::memcmp(buffer->data, other.buffer->data, size_t(a));
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        default: return 0;
        }
    }
    if (type == kString || type == kBuffer || other.type == kString || other.type == kBuffer)
        return NStringT<60>::CompareStringsCS(GetString(), 0, other.GetString(), 0, kWholeText);
    return CompareWithTolerance(GetDouble() - other.GetDouble());
}

void NVariant::SetBuffer(void const* data, long long size, char compress)
{
    if (size < 1)
    {
        Clear();
        return;
    }
    // Built before Clear, so that data may point into our own buffer.
    std::unique_ptr<NBuffer> bytes;
    if (compress == 0)
    {
        bytes.reset(new NBuffer);
        std::memcpy(bytes->Allocate(size), data, size_t(size));
    }
    else
    {
        NMemoryStream packed;
        {
            // The inner scope ends the zlib stream, after Finalize and Close, before packed gives
            // up its buffer below.
            NZLibStream zlib;
            zlib.Reset(&packed, 1, 100);
            unsigned char const* p = static_cast<unsigned char const*>(data);
            long long left = size;
            while (left > 0) // zlib takes 32-bit counts
            {
                // 1 << 30 is 1073741824, so 2.5 GiB goes out as two full chunks and one of half a
                // GiB.
                long long const chunk = left < (1LL << 30) ? left : (1LL << 30);
                zlib.Write(p, chunk);
                p += chunk;
                left -= chunk;
            }
            zlib.Finalize();
            zlib.Close();
        }
        bytes.reset(packed.GetMBufferAndDetach());
    }
    // Nothing from here on throws, so the variant changes completely or not at all.
    Clear();
    type = kBuffer;
    // Clear leaves the value bytes alone, so the flag must be written even when it is 0, or an
    // earlier value's byte would be read as the flag.
    value.bytes[0] = compress;
    buffer = bytes.release();
}

// For a buffer the stored flag decides whether to inflate; decompress and binarized matter only
// for strings.
long long NVariant::GetBuffer(NStream& out, char decompress, char binarized, long long max) const
{
    if (type == kBuffer)
    {
        if (value.bytes[0] == 0)
        {
            // With 10 stored bytes, max 4 writes 4 and max 0 writes nothing.
            long long const n = buffer == nullptr ? 0 : (buffer->size < max ? buffer->size : max);
            if (n < 1)
                return 0;
            out.Write(buffer->data, n);
            return n;
        }
        if (buffer == nullptr || buffer->size < 1)
            return 0;
        NMemoryStream packed;
        packed.Attach(buffer->data, buffer->size);
        NZLibStream zlib;
        zlib.Reset(&packed, 0, 100);
        long long const n = zlib.CopyTo(out, max);
        // The stored bytes are one compressed block: all of it is checked,
        // also when the caller wanted only its start.
        zlib.ReadToEnd();
        zlib.Close();
        return n;
    }
    if (type != kString)
        ThrowNotABuffer();

    NMemoryStream decoded;
    decoded.WriteBinarizedBASE64String(NStringT<60>(text), binarized);
    decoded.Seek(0, NStream::FromBeginning);
    if (decompress != 0)
    {
        try
        {
            // Inflates into a stream of its own, so a failure partway has put nothing into out and
            // the fallback can still write the decoded bytes. max has already limited the inflated
            // size, hence the unlimited copy below.
            NMemoryStream inflated;
            {
                NZLibStream zlib;
                zlib.Reset(&decoded, 0, 100);
                if (max >= 1)
                    zlib.CopyTo(inflated, max);
                zlib.Close();
            }
            inflated.Seek(0, NStream::FromBeginning);
            return inflated.CopyTo(out, LLONG_MAX);
        }
        catch (NException&)
        {
            // Not zlib data after all: the decoded bytes are the value.
        }
        // The failed attempt may have read part of decoded.
        decoded.Seek(0, NStream::FromBeginning);
    }
    if (max < 1)
        return 0;
    return decoded.CopyTo(out, max);
}

// Strings made from a variant take its text.
template <int N>
NStringT<N>::NStringT(NVariant const& v)
{
    InitializeEmptyString();
    NStringT<60> const s = v.GetString();
    Attach(s);
}

template <int N>
NStringT<N>& NStringT<N>::operator=(NVariant const& v)
{
    NStringT<60> const s = v.GetString();
    *this = s;
    return *this;
}

// The two templates are defined in this source file, so each string size used elsewhere needs its
// pair of lines here; without them it fails to link.
template NStringT<4>::NStringT(NVariant const&);
template NStringT<24>::NStringT(NVariant const&);
template NStringT<60>::NStringT(NVariant const&);
template NStringT<4>& NStringT<4>::operator=(NVariant const&);
template NStringT<24>& NStringT<24>::operator=(NVariant const&);
template NStringT<60>& NStringT<60>::operator=(NVariant const&);
