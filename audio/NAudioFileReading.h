#pragma once

#include <cstdint>

#include "base/core/NException.h"
#include "base/strings/NString.h"
#include "base/streams/NStream.h"

// Helpers shared by the audio file readers. Header sizes, counts and offsets of a
// file are untrusted: every reader compares them, in 64 bits, with what is left.
namespace NAudioFileReading
{

// "Invalid file contents. " followed by the reason (code 256); a null reason gives
// the bare "Invalid file contents.".
[[noreturn]] void ThrowInvalid(char const* reason);

// Bytes from the position to the end, or -1 when the stream cannot tell.
long long BytesLeft(NStream& stream) noexcept;

// Whether count bytes can still come from the stream (true when it cannot tell).
inline bool Holds(NStream& stream, long long count) noexcept
{
    const long long left = BytesLeft(stream);
    return left < 0 || count <= left;
}

// Reads exactly count bytes; false when fewer came.
inline bool ReadAll(NStream& stream, void* data, long long count)
{
    return stream.Read(data, count) == count;
}

inline uint16_t U16LE(unsigned char const* p) noexcept { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t U32LE(unsigned char const* p) noexcept
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t U16BE(unsigned char const* p) noexcept { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t U32BE(unsigned char const* p) noexcept
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline bool IsTag(unsigned char const* p, char const* tag) noexcept
{
    return p[0] == uint8_t(tag[0]) && p[1] == uint8_t(tag[1]) && p[2] == uint8_t(tag[2]) && p[3] == uint8_t(tag[3]);
}

// The 80-bit extended float of AIFF sample rates; 0 for an all-zero value, infinity
// for the largest exponent.
double DecodeExtended(unsigned char const bytes[10]) noexcept;

} // namespace NAudioFileReading
