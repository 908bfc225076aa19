/*
 * Supplies the parts of header reading that need more than a line: raising the error, measuring
 * what a stream still holds and decoding big-endian extended floats.
 */
#include "audio/NAudioFileReading.h"

#include <cmath>
#include <limits>

namespace NAudioFileReading
{

void ThrowInvalid(char const* reason)
{
    NStringT<60> message(reason != nullptr ? "Invalid file contents. " : "Invalid file contents.");
    if (reason != nullptr)
        message << reason;
    throw NException(NStringT<60>(), message, 256);
}

long long BytesLeft(NStream& stream) noexcept
{
    try
    {
        const long long size = stream.GetSize();
        const long long position = stream.GetPosition();
        return size > position ? size - position : 0;
    }
    catch (NException&)
    {
        return -1;
    }
}

double DecodeExtended(unsigned char const bytes[10]) noexcept
{
    // Sign and 15-bit exponent come first, then a 64-bit mantissa read as two halves. For 44100
    // the exponent is 16398 and hi is 44100 * 65536, scaled by 2 to the -16.
    const int exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    const uint32_t hi = U32BE(bytes + 2);
    const uint32_t lo = U32BE(bytes + 6);
    double value;
    if (exponent == 0 && hi == 0 && lo == 0)
        value = 0.0;
    else if (exponent == 0x7FFF)
        value = std::numeric_limits<double>::infinity();
    else
        value = std::ldexp(double(hi), exponent - 16414) + std::ldexp(double(lo), exponent - 16446);
    return (bytes[0] & 0x80) != 0 ? -value : value;
}

} // namespace NAudioFileReading
