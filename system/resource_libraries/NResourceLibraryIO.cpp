#include "system/resource_libraries/NResourceLibraryIO.h"

#include <algorithm>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"

namespace
{
constexpr long long kFirstChunk = 65536;

template <class T>
void ReadLittleEndian(NStream& in, T& value)
{
    unsigned char bytes[sizeof(T)];
    if (in.Read(bytes, sizeof(T)) != static_cast<long long>(sizeof(T)))
        NStream::ThrowOperatorError();
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= uint64_t(bytes[i]) << (8 * i);
    value = T(v);
}

template <class T>
void WriteLittleEndian(NStream& out, T value)
{
    unsigned char bytes[sizeof(T)];
    const uint64_t v = uint64_t(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    out.Write(bytes, sizeof(T));
}
} // namespace

void NRLibThrowCorrupt()
{
    throw NException(NStringT<60>(), NStringT<60>("Resource library file is corrupt."), 0);
}

void NRLibReadInt32(NStream& in, int32_t& value)
{
    ReadLittleEndian(in, value);
}

void NRLibReadInt64(NStream& in, int64_t& value)
{
    ReadLittleEndian(in, value);
}

void NRLibWriteInt32(NStream& out, int32_t value)
{
    WriteLittleEndian(out, value);
}

void NRLibWriteInt64(NStream& out, int64_t value)
{
    WriteLittleEndian(out, value);
}

void NRLibReadExactly(NStream& in, NBuffer& target, long long count)
{
    target.Clear();
    long long got = 0;
    while (got < count)
    {
        // Grow with what actually arrived, never with what the header claims.
        const long long chunk = std::min(count - got, std::max(kFirstChunk, got));
        target.Allocate(got + chunk);
        const long long n = in.Read(target.data + got, chunk);
        if (n <= 0)
            break;
        got += n;
    }
    if (got < count)
    {
        target.Clear();
        NRLibThrowCorrupt();
    }
    target.Allocate(count);
}

void NRLibReadExactly(NStream& in, NMemoryStream& target, long long count)
{
    unsigned char chunk[65536];
    long long left = count;
    while (left > 0)
    {
        const long long n = in.Read(chunk, std::min<long long>(left, sizeof(chunk)));
        if (n <= 0)
            NRLibThrowCorrupt();
        target.Write(chunk, n);
        left -= n;
    }
}
