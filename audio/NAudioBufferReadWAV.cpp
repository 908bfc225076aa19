// WAV loading and the interleaved sample converter the file readers share.
#include <cmath>
#include <cstring>
#include <memory>

#include "dsp/kernels/NArray.h"
#include "audio/NAudioBuffer.h"
#include "audio/NAudioFileReading.h"
#include "audio/NWAVReader.h"
#include "system/module/NModule.h"
#include "base/streams/NFileStream.h"

using namespace NAudioFileReading;

// Takes the format from the reader's header fields, sizes the buffer to match, then lets the
// reader fill it. The length check must come before the allocation, or a false header could demand
// a huge block.
void NAudioBuffer::LoadWAV(NStream& stream)
{
    Clear();
    NWAVReader reader;
    reader.Initialize(stream);
    sourceBits = reader.bitsPerSample;
    sourceFloat = reader.isFloat;
    const long long bytesPerSample = reader.bitsPerSample / 8;
    // Bytes per frame: 4 for 16-bit stereo, so 1002 bytes of data give 250 frames and the last 2
    // bytes are ignored. A divisor of 0 yields no frames instead of a division by zero.
    const long long divisor = reader.channels * bytesPerSample;
    const long long frames = divisor > 0 ? reader.dataLength / divisor : 0;
    // The header's length is checked against the bytes present before anything is allocated.
    if (!Holds(stream, frames * divisor))
        ThrowInvalid("Could not load WAV samples.");
    if (reader.channels != channelCount || frames != length || std::fabs(reader.sampleRate - sampleRate) >= 1e-10)
    {
        Clear();
        sampleRate = reader.sampleRate;
        const long long left = BytesLeft(stream);
        AllocateChecked(reader.channels, frames, left >= 0 ? left : INT64_MAX, int(bytesPerSample));
    }
    reader.Read(*this);
    reader.FreeReadBuffer();
}

// Reads the file twice: first for the samples, then again from the start for the extra chunks.
// Unlike the stream overload, this one replaces customChunks.
void NAudioBuffer::LoadWAV(NStringT<60> const& path)
{
    NFileStream stream(path, NFileStream::ModeRead);
    LoadWAV(stream);
    stream.Seek(0, NStream::FromBeginning);
    delete customChunks;
    customChunks = new NWAVCustomChunks();
    try
    {
        customChunks->Load(stream);
    }
    catch (NException&)
    {
        // The samples are what the caller asked for; broken extra chunks do not spoil them.
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! Load custom chunks"));
    }
}

namespace
{
// Nearest single-precision values to 1/127, 1/32767 and 1/8388607.
constexpr float k8 = 1.0f / 127.0f;
constexpr float k16 = 1.0f / 32767.0f;
constexpr float k24 = 1.0f / 8388607.0f;

// Walks the data once per channel. For 16-bit stereo with one skipped channel the stride is 6, and
// channel 1 starts at byte 2. The caller must ensure that each destination has room for firstFrame
// + frames samples.
template <class Decode>
void Deinterleave(NAudioBuffer& buffer, unsigned char const* bytes, long long frames, int channels, int stride,
                  int bytesPerSample, int firstFrame, Decode decode)
{
    for (int c = 0; c < channels; ++c)
    {
        float* out = buffer.channelData[c] + firstFrame;
        unsigned char const* in = bytes + (long long)c * bytesPerSample;
        for (long long f = 0; f < frames; ++f, in += stride)
            out[f] = decode(in);
    }
}
} // namespace

// Turns interleaved little-endian samples into float channels. A firstFrame below 1 allocates the
// buffer to fit; a larger one writes into the existing buffer from that frame, so long data can be
// converted piece by piece.
void NAudioBuffer::Convert(void* data, int byteCount, int bits, int channels, char isFloat, int skipChannels,
                           int firstFrame)
{
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
        throw NException(NStringT<60>(), NStringT<60>("Invalid source bitrate."), 0);
    const int bytesPerSample = bits / 8;
    if (channels < 1 || skipChannels < 0 || byteCount < 0)
        ThrowInvalid(nullptr);
    // Skipped channels sit at the end of each frame: they widen the stride but are never read.
    const long long stride = (long long)(channels + skipChannels) * bytesPerSample;
    // An incomplete frame at the end is dropped: 1003 bytes at a stride of 4 give 250 frames.
    const long long frames = byteCount / stride;
    if (firstFrame < 1)
    {
        firstFrame = 0;
        Allocate(channels, int(frames));
    }
    // Callers that fill from a later frame must have sized the buffer for it.
    if (channels > channelCount || firstFrame + frames > length)
        ThrowInvalid(nullptr);
    if (frames == 0)
        return;
    unsigned char const* bytes = static_cast<unsigned char const*>(data);
    const int s = int(stride);
    switch (bits)
    {
    case 8:
        // Unsigned with its zero at 128.
        Deinterleave(*this, bytes, frames, channels, s, 1, firstFrame,
                     [](unsigned char const* p) { return float(int(p[0]) - 128) * k8; });
        break;
    case 16:
        Deinterleave(*this, bytes, frames, channels, s, 2, firstFrame,
                     [](unsigned char const* p) { return float(int16_t(U16LE(p))) * k16; });
        break;
    case 24:
        Deinterleave(*this, bytes, frames, channels, s, 3, firstFrame, [](unsigned char const* p) {
            // The three bytes go to the top of the word so that shifting back copies the sign: FF
            // FF FF becomes 0xFFFFFF00 and then -1.
            const int32_t v = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
            return float(v) * k24;
        });
        break;
    case 32:
        if (isFloat)
            Deinterleave(*this, bytes, frames, channels, s, 4, firstFrame, [](unsigned char const* p) {
                float v;
                // Copied rather than cast, because samples in a byte buffer need not be aligned
                // for a float.
                std::memcpy(&v, p, 4);
                return v;
            });
        else
            Deinterleave(*this, bytes, frames, channels, s, 4, firstFrame, [](unsigned char const* p) {
                // Computed in double, as a float has only 24 significant bits and would round the
                // integer before scaling.
                return float(double(int32_t(U32LE(p))) * (1.0 / 2147483647.0));
            });
        break;
    case 64:
        if (isFloat)
        {
            Deinterleave(*this, bytes, frames, channels, s, 8, firstFrame, [](unsigned char const* p) {
                double v;
                std::memcpy(&v, p, 8);
                return float(v);
            });
            // Only 64-bit float input is limited, to -100 and 100, and only in the frames just
            // written; 32-bit float passes unchanged.
            for (int c = 0; c < channels; ++c)
                NArray_Limit_Float(channelData[c] + firstFrame, channelData[c] + firstFrame, int(frames), -100.0f,
                                   100.0f);
        }
        else
            Deinterleave(*this, bytes, frames, channels, s, 8, firstFrame, [](unsigned char const* p) {
                const int64_t v = int64_t(uint64_t(U32LE(p)) | (uint64_t(U32LE(p + 4)) << 32));
                // Divides by 2^63, so the lowest value reads as exactly -1.
                return float(double(v) * 0x1p-63);
            });
        break;
    }
}
