// The framework's own format: a 60-byte header, then each channel's int32 samples whole.
#include <algorithm>
#include <cstring>

#include "audio/NAudioBuffer.h"
#include "audio/NAudioFileReading.h"
#include "base/streams/NFileStream.h"

using namespace NAudioFileReading;

void NAudioBuffer::LoadNAF(NStream& stream)
{
    Clear();
    unsigned char header[60];
    if (!ReadAll(stream, header, 60))
        ThrowInvalid("No NAF header found.");
    const int32_t rate = int32_t(U32LE(header + 36));
    const int32_t channels = int32_t(U32LE(header + 40));
    const int32_t frames = int32_t(U32LE(header + 44));
    float scale;
    std::memcpy(&scale, header + 48, 4);
    if (!IsTag(header, "NAF1") || channels < 1 || frames < 1 || rate <= 0)
        ThrowInvalid("Invalid NAF header.");
    // A header promising more samples than the file holds is refused before allocating.
    const long long left = BytesLeft(stream);
    if (left >= 0 && frames > left / 4 / channels)
        ThrowInvalid("Could not load samples.");
    sampleRate = rate;
    sourceBits = 32;
    AllocateChecked(channels, frames, left >= 0 ? left : INT64_MAX, 4);

    // The factor is 1 / 2147483647, not 2^-31: full scale reads as exactly 1 when scale is 1.
    const double factor = double(scale) * (1.0 / 2147483647.0);
    constexpr int kBlock = 4096;
    unsigned char block[kBlock * 4];
    for (int c = 0; c < channels; ++c)
    {
        float* out = channelData[c];
        for (int done = 0; done < frames;)
        {
            const int n = std::min(kBlock, frames - done);
            if (!ReadAll(stream, block, (long long)n * 4))
                ThrowInvalid("Could not load samples.");
            for (int i = 0; i < n; ++i)
                out[done + i] = float(factor * double(int32_t(U32LE(block + 4 * i))));
            done += n;
        }
    }
}

void NAudioBuffer::LoadNAF(NStringT<60> const& path)
{
    NFileStream stream(path, NFileStream::ModeRead);
    LoadNAF(stream);
}
