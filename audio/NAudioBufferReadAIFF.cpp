// AIFF and AIFC: big-endian integer PCM, little-endian "sowt" and the float
// compression types; other compressions are refused rather than read as noise.
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "audio/NAudioFileReading.h"
#include "base/streams/NFileStream.h"

using namespace NAudioFileReading;

namespace
{
void ReadOrThrow(NStream& stream, void* data, long long count)
{
    if (!ReadAll(stream, data, count))
        NStream::ThrowOperatorError();
}

// Moves forward within the file only; a body past the end is a read error.
void Skip(NStream& stream, long long count)
{
    if (count <= 0)
        return;
    // A negative result skips the length check and goes straight to the seek.
    const long long left = BytesLeft(stream);
    if (left >= 0 && count > left)
    {
        // An odd last chunk may lack its pad byte.
        if (count - 1 > left)
            NStream::ThrowOperatorError();
        count = left;
    }
    stream.Seek(count, NStream::FromCurrent);
}

// Reverses each sample on its own, so bytes 1 2 3 become 3 2 1. Bytes after the last whole sample
// stay as they are.
void SwapInPlace(unsigned char* bytes, long long count, int bytesPerSample)
{
    if (bytesPerSample < 2)
        return;
    const long long samples = count / bytesPerSample;
    for (long long i = 0; i < samples; ++i)
        std::reverse(bytes + i * bytesPerSample, bytes + (i + 1) * bytesPerSample);
}
} // namespace

void NAudioBuffer::LoadAIFF(NStream& stream)
{
    Clear();
    unsigned char header[12];
    ReadOrThrow(stream, header, 12);
    if (!IsTag(header, "FORM") || (!IsTag(header + 8, "AIFC") && !IsTag(header + 8, "AIFF")))
        ThrowInvalid("The stream is not an AIFF standard file.");

    bool hasCommon = false;
    bool littleEndian = false;
    bool floating = false;
    int bits = 0;
    // Leaves only by the return after the samples or by an exception: a file without an "SSND"
    // chunk ends in a read error at the next chunk header.
    for (;;)
    {
        unsigned char chunk[8];
        ReadOrThrow(stream, chunk, 8);
        const long long chunkLength = U32BE(chunk + 4);
        if (IsTag(chunk, "COMM"))
        {
            if (chunkLength < 18)
                ThrowInvalid(nullptr);
            unsigned char common[22] = {};
            // 18 bytes hold the fixed fields and 4 more the AIFC compression type; a compression
            // name behind them is skipped. The frame count at offset 2 is not read, as the size
            // comes from the sample chunk.
            const long long commonBytes = std::min<long long>(chunkLength, 22);
            ReadOrThrow(stream, common, commonBytes);
            const int channels = int16_t(U16BE(common));
            bits = int16_t(U16BE(common + 6));
            const double rate = std::nearbyint(DecodeExtended(common + 8));
            // Written as a negated comparison so that NaN is refused too.
            if (channels < 1 || !(rate > 0.0) || !std::isfinite(rate))
                ThrowInvalid(nullptr);
            // Reset because a later "COMM" chunk replaces an earlier one.
            littleEndian = false;
            floating = false;
            if (commonBytes == 22 && IsTag(header + 8, "AIFC"))
            {
                unsigned char const* kind = common + 18;
                if (IsTag(kind, "sowt"))
                    littleEndian = true;
                else if (IsTag(kind, "fl32") || IsTag(kind, "FL32") || IsTag(kind, "fl64") || IsTag(kind, "FL64"))
                    floating = true;
                else if (!IsTag(kind, "NONE") && !IsTag(kind, "twos") && !IsTag(kind, "in24") && !IsTag(kind, "in32"))
                    ThrowInvalid(nullptr);
            }
            channelCount = channels;
            sourceBits = bits;
            sourceFloat = floating;
            sampleRate = rate;
            hasCommon = true;
            // Chunks are padded to even length: one of 23 bytes takes up 24, so 2 remain after the
            // 22 already read.
            Skip(stream, ((chunkLength + 1) & ~1LL) - commonBytes);
            continue;
        }
        if (IsTag(chunk, "SSND"))
        {
            // Samples without a format cannot be sized.
            if (!hasCommon || chunkLength < 8)
                ThrowInvalid(nullptr);
            unsigned char offsets[8];
            // The first four bytes are the offset to the samples; the other four, the block size,
            // are not used.
            ReadOrThrow(stream, offsets, 8);
            const long long offset = U32BE(offsets);
            // The length is at least 8 here, so the subtraction cannot go negative, and neither
            // can n below.
            if (offset > chunkLength - 8)
                ThrowInvalid(nullptr);
            Skip(stream, offset);
            const long long n = chunkLength - offset - 8;
            // Convert takes the byte count as an int. Both tests come before the vector is sized
            // from the header's figure.
            if (n > INT32_MAX || !Holds(stream, n))
                ThrowInvalid("Could not load AIFF samples.");
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
                throw NException(NStringT<60>(), NStringT<60>("Invalid source bitrate."), 0);
            std::vector<unsigned char> bytes(static_cast<size_t>(n));
            if (!ReadAll(stream, bytes.data(), n))
                ThrowInvalid("Could not load AIFF samples.");
            const int bytesPerSample = bits / 8;
            // Flipping the top bit maps -128 to 0, 0 to 128 and 127 to 255.
            if (bytesPerSample == 1)
            {
                // Signed bytes, shifted to the converter's unsigned form.
                for (auto& b : bytes)
                    b ^= 0x80;
            }
            else if (!littleEndian)
                SwapInPlace(bytes.data(), n, bytesPerSample);
            // By now the bytes are little-endian, floats included, which is the order Convert
            // expects.
            Convert(bytes.data(), int(n), bits, channelCount, floating ? 1 : 0, 0, 0);
            // Chunks after the samples are not read, so "COMM" has to come first.
            return;
        }
        Skip(stream, (chunkLength + 1) & ~1LL);
    }
}

void NAudioBuffer::LoadAIFF(NStringT<60> const& path)
{
    NFileStream stream(path, NFileStream::ModeRead);
    LoadAIFF(stream);
}
