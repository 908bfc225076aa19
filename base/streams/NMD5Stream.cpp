/*
 * Computes MD5 over data that arrives in pieces of arbitrary length. Write counts the bits and
 * gathers bytes in a 64-byte block, and Transform folds each full block into the four state words.
 * Finalize feeds the padding and the length through the same Write, after which GetHash and
 * WriteHash give out the state as bytes. Reset must come before the next digest.
 */
#include "base/streams/NHashStream.h"

#include <cstring>

namespace
{
inline uint32_t RotateLeft(uint32_t x, int n) noexcept
{
    // n must lie between 1 and 31, as a shift by 32 is undefined; kShift holds values from 4 to
    // 23.
    return (x << n) | (x >> (32 - n));
}

inline uint32_t LoadLittleEndian(unsigned char const* p) noexcept
{
    // Built from single bytes, so the result does not depend on the machine's byte order or on
    // alignment.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Per-round shifts and the sine-derived constants of RFC 1321.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
} // namespace

NMD5Stream::NMD5Stream() noexcept
{
    Reset();
}

void NMD5Stream::Reset()
{
    NHashStream::Reset();
    bitCount[0] = bitCount[1] = 0;
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
}

// Adds one 64-byte block to the state. The sums rely on unsigned arithmetic wrapping at 32 bits.
void NMD5Stream::Transform(uint32_t st[4], uint32_t const x[16]) noexcept
{
    uint32_t a = st[0], b = st[1], c = st[2], d = st[3];
    for (int i = 0; i < 64; ++i)
    {
        uint32_t f;
        // Index of the message word for this step. The later groups visit the 16 words in other
        // orders: step 16 takes word 1, step 32 word 5 and step 48 word 0.
        int g;
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) & 15;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        const uint32_t t = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = t;
    }
    // The old state is added to the result, so each block's outcome depends on the blocks before
    // it.
    st[0] += a;
    st[1] += b;
    st[2] += c;
    st[3] += d;
}

void NMD5Stream::Write(void const* data, long long count)
{
    if (count <= 0)
        return;
    auto const* bytes = static_cast<unsigned char const*>(data);
    // Bytes already waiting in block, from 0 to 63. It is derived from the bit count, so it must
    // be read before the count grows.
    unsigned index = (bitCount[0] >> 3) & 63;
    const uint64_t bits = uint64_t(count) << 3;
    const uint32_t low = bitCount[0];
    bitCount[0] += uint32_t(bits);
    // A low word smaller than before has wrapped, and the carry goes into the high word:
    // 0xFFFFFFF8 plus 16 bits gives 8 and a carry of 1.
    bitCount[1] += uint32_t(bits >> 32) + (bitCount[0] < low ? 1u : 0u);

    uint32_t words[16];
    while (count > 0)
    {
        const long long room = 64 - index;
        const long long n = count < room ? count : room;
        std::memcpy(block + index, bytes, size_t(n));
        index += unsigned(n);
        bytes += n;
        count -= n;
        if (index == 64)
        {
            for (int i = 0; i < 16; ++i)
                words[i] = LoadLittleEndian(block + 4 * i);
            Transform(state, words);
            index = 0;
        }
    }
}

void NMD5Stream::Finalize()
{
    // The length is saved first because the padding goes through Write, which raises bitCount as
    // well.
    unsigned char length[8];
    for (int i = 0; i < 4; ++i)
    {
        length[i] = static_cast<unsigned char>(bitCount[0] >> (8 * i));
        length[4 + i] = static_cast<unsigned char>(bitCount[1] >> (8 * i));
    }
    static constexpr unsigned char kPadding[64] = {0x80};
    const unsigned index = (bitCount[0] >> 3) & 63;
    // Fills up to byte 56 of a block, leaving 8 for the length. With 3 bytes waiting the padding
    // is 53, and 3 + 53 + 8 = 64. With 60 waiting it is 60, which ends after a second block. The
    // result lies between 1 and 64, so kPadding is long enough and its 0x80 is always written.
    const unsigned padLength = index < 56 ? 56 - index : 120 - index;
    Write(kPadding, padLength);
    Write(length, 8);
}

void NMD5Stream::GetHash(unsigned char digest[16]) const noexcept
{
    // Low byte first, the reverse of LoadLittleEndian.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            digest[4 * i + b] = static_cast<unsigned char>(state[i] >> (8 * b));
}

void NMD5Stream::WriteHash(NStream& target)
{
    unsigned char digest[16];
    GetHash(digest);
    target.Write(digest, 16);
}
