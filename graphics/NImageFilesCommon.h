#pragma once

// Shared by the image readers only.

#include <cstdint>

#include "base/core/NException.h"
#include "base/streams/NStream.h"

namespace NImageFilesDetail
{
// Raises NException with a fixed message.
[[noreturn]] inline void Raise(char const* context, char const* message, int code = 0)
{
    throw NException(NStringT<60>(context), NStringT<60>(message), code);
}

// width x height x bytesPerPixel, or -1 when it does not fit a signed 32-bit count.
inline long long ImageBytes(long long w, long long h, long long bytesPerPixel) noexcept
{
    if (w < 0 || h < 0)
        return -1;
    long long const bytes = w * h * bytesPerPixel;
    return bytes > INT32_MAX ? -1 : bytes;
}

// Reads until count bytes arrived or the stream ends; returns what arrived.
inline long long ReadFully(NStream& stream, void* data, long long count)
{
    auto* out = static_cast<unsigned char*>(data);
    long long got = 0;
    while (got < count)
    {
        long long const n = stream.Read(out + got, count - got);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

// count bytes or the stream's read error.
inline void ReadExact(NStream& stream, void* data, long long count)
{
    if (ReadFully(stream, data, count) != count)
        NStream::ThrowOperatorError();
}

// Bytes left in the stream, or -1 when the stream cannot tell.
inline long long BytesLeft(NStream& stream) noexcept
{
    try
    {
        long long const left = stream.GetSize() - stream.GetPosition();
        return left < 0 ? 0 : left;
    }
    catch (NException&)
    {
        return -1;
    }
}

// Whether zlib data of `plain` bytes can fit in what is left of the stream: deflate
// shrinks at most 1032 to 1, so a header promising more than that is not believed.
// Streams that cannot tell their size are believed.
inline bool DeflatedFits(NStream& stream, long long plain) noexcept
{
    long long const left = BytesLeft(stream);
    return left < 0 || plain / 1032 <= left + 64;
}

inline int32_t ReadInt32(unsigned char const* p) noexcept
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

inline unsigned ReadUInt16(unsigned char const* p) noexcept
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}
} // namespace NImageFilesDetail
