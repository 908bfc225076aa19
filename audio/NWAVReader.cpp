/*
 * Walks RIFF/WAVE streams chunk by chunk, in two independent ways. The reader's Initialize stops
 * at the first sample byte and keeps a pointer to the stream; Read then takes sample bytes from
 * there, with remainingBytes carrying the progress from one call to the next. Load of the custom
 * chunks goes on past the samples instead, copies the other chunks into its list, picks out the
 * sampler and instrument fields, and finally seeks back to the data chunk. Broken input is
 * reported by exceptions in both.
 */
#include "audio/NWAVReader.h"

#include <algorithm>
#include <cstring>

#include "dsp/kernels/NArray.h"
#include "audio/NAudioBuffer.h"
#include "audio/NAudioFileReading.h"

using namespace NAudioFileReading;

namespace
{
constexpr int kFormatPCM = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;
// Tail shared by the sub-format GUIDs of extensible files; the first two bytes hold the tag.
constexpr unsigned char kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Whole-byte sizes only, which lets Read size a frame with bitsPerSample / 8.
bool IsConvertibleBits(int bits) noexcept
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64;
}

// Skips a chunk body; a body longer than the data present is broken, except for a
// missing pad byte at the very end.
void SkipBody(NStream& stream, long long length, long long padded, char const* reason)
{
    // A negative result turns off both the length check and the clamp below. With 5 bytes left, a
    // body of 5 padded to 6 passes the check and skips 5.
    const long long left = BytesLeft(stream);
    if (left >= 0 && length > left)
        ThrowInvalid(reason);
    const long long skip = left >= 0 ? std::min(padded, left) : padded;
    if (skip > 0)
        stream.Seek(skip, NStream::FromCurrent);
}
} // namespace

void NWAVReader::FreeReadBuffer() noexcept
{
    // Swapping with an empty temporary releases the storage; clear() would keep the capacity.
    std::vector<unsigned char>().swap(readBuffer);
}

void NWAVReader::ReadFormat(NStream& source)
{
    // The chunk id is already consumed, so this is the 4-byte length followed by the 16 bytes of
    // basic format fields.
    unsigned char head[20];
    if (!ReadAll(source, head, 20))
        ThrowInvalid("No format chunk found.");
    const long long length = U32LE(head);
    // Shorter than the fields read: the next chunk would be taken for format data.
    if (length < 16)
        ThrowInvalid(nullptr);
    unsigned char const* body = head + 4;
    const int tag = U16LE(body);
    // Counts the body bytes already read, so that the final skip covers only the rest of the
    // chunk.
    long long consumed = 16;
    bool floating;
    if (tag == kFormatPCM)
        floating = false;
    else if (tag == kFormatFloat)
        floating = true;
    else if (tag == kFormatExtensible)
    {
        floating = false;
        // An extensible chunk too short for a sub-format is accepted as integer samples.
        if (length >= 40)
        {
            unsigned char extension[24];
            if (!ReadAll(source, extension, 24))
                ThrowInvalid("No format chunk found.");
            consumed = 40;
            // The extension starts at body offset 16, so the GUID lies at body offset 24 and its
            // first two bytes hold the real format tag.
            unsigned char const* guid = extension + 8;
            const int subTag = U16LE(guid);
            if (std::memcmp(guid + 2, kSubFormatTail, sizeof(kSubFormatTail)) != 0 ||
                (subTag != kFormatPCM && subTag != kFormatFloat))
                ThrowInvalid("Invalid WAVe file format tag contents.");
            floating = subTag == kFormatFloat;
        }
    }
    else
        ThrowInvalid("Invalid WAVe file format tag contents.");

    // The signed casts turn channel counts above 32767 and rates above INT32_MAX negative, so the
    // range check below refuses them too.
    const int fileChannels = int16_t(U16LE(body + 2));
    const int32_t rate = int32_t(U32LE(body + 4));
    const int bits = int16_t(U16LE(body + 14));
    if (fileChannels < 1 || rate <= 0)
        ThrowInvalid(nullptr);
    if (!IsConvertibleBits(bits))
        throw NException(NStringT<60>(), NStringT<60>("Invalid source bitrate."), 0);
    // The fields are stored only after the checks above, so a refused format leaves the earlier
    // values in place.
    channels = fileChannels;
    bitsPerSample = bits;
    sampleRate = rate;
    isFloat = floating;
    floatFlag = floating ? 1 : 0;
    // Chunks are padded to an even length: a 17-byte body has 1 byte left after the 16 read, and 2
    // are skipped with the pad.
    SkipBody(source, length - consumed, ((length + 1) & ~1LL) - consumed, "No format chunk found.");
}

void NWAVReader::Initialize(NStream& source)
{
    FreeReadBuffer();
    // Stays null until a data chunk is accepted, so a Read after a failed Initialize just clears
    // its buffer.
    stream = nullptr;
    unsigned char header[12];
    if (!ReadAll(source, header, 12))
        ThrowInvalid("No WAVe header found.");
    if (!IsTag(header, "RIFF"))
        ThrowInvalid("The stream is not a RIFF standard file.");
    if (!IsTag(header + 8, "WAVE"))
        ThrowInvalid("Note a WAVe file.");

    bool hasFormat = false;
    while (!source.Eof())
    {
        unsigned char id[4];
        if (!ReadAll(source, id, 4))
            ThrowInvalid("No chunk identifier found.");
        // Handled before the length is read, because ReadFormat reads the length itself together
        // with the fields.
        if (IsTag(id, "fmt "))
        {
            ReadFormat(source);
            hasFormat = true;
            continue;
        }
        unsigned char lengthBytes[4];
        // A failed read is only noted here, since data and other chunks report it with different
        // messages.
        const bool hasLength = ReadAll(source, lengthBytes, 4);
        const long long length = hasLength ? U32LE(lengthBytes) : 0;
        if (IsTag(id, "data"))
        {
            if (!hasLength)
                ThrowInvalid("No data chunk length found.");
            // The upper bound lets the length fit the signed 32-bit counters.
            if (length < 1 || length > INT32_MAX)
                ThrowInvalid("Invalid data chunk length.");
            // Samples without a format cannot be sized.
            if (!hasFormat)
                ThrowInvalid("No format chunk found.");
            dataLength = int32_t(length);
            remainingBytes = dataLength;
            // The source is kept by pointer and must outlive the Read calls. Returning at once
            // leaves it at the first sample byte.
            stream = &source;
            return;
        }
        if (!hasLength)
            ThrowInvalid("No unknown chunk length found.");
        SkipBody(source, length, (length + 1) & ~1LL, "Invalid unknown chunk length.");
    }
}

void NWAVReader::Read(NAudioBuffer& buffer)
{
    if (remainingBytes <= 0 || stream == nullptr)
    {
        buffer.Clear();
        return;
    }
    // The buffer may have fewer channels than the file but not more; the surplus count is passed
    // to Convert below.
    if (buffer.channelCount < 1 || buffer.channelCount > channels)
        ThrowInvalid(nullptr);
    const long long bytesPerFrame = (long long)(bitsPerSample / 8) * channels;
    // Limits the read to what both sides hold: 16-bit stereo has 4 bytes per frame, so a 100-frame
    // buffer asks for 400 bytes but gets 300 if only those remain.
    const long long count = std::min<long long>(remainingBytes, bytesPerFrame * buffer.length);
    if (bitsPerSample == 32 && isFloat && channels == 1)
    {
        // Mono float data already has the channel's layout, so it needs no intermediate buffer;
        // this relies on a little-endian host.
        if (!ReadAll(*stream, buffer.channelData[0], count))
            ThrowInvalid("Could not load WAV samples.");
    }
    else if (bitsPerSample == 32 && isFloat && channels == 2 && buffer.channelCount == 2)
    {
        // Interleaved stereo floats are split through a small stack block rather than readBuffer.
        // 1200 frames are read as 512, 512 and 176.
        constexpr int kBlockFrames = 512;
        float block[kBlockFrames * 2];
        const long long frames = count / 8;
        for (long long done = 0; done < frames;)
        {
            const int n = int(std::min<long long>(kBlockFrames, frames - done));
            if (!ReadAll(*stream, block, (long long)n * 8))
                ThrowInvalid("Could not load WAV samples.");
            NArray_Split_Float(buffer.channelData[0] + done, buffer.channelData[1] + done, block, n * 2);
            done += n;
        }
    }
    else
    {
        // The vector keeps its capacity between calls until FreeReadBuffer.
        readBuffer.resize(size_t(count));
        if (!ReadAll(*stream, readBuffer.data(), count))
            ThrowInvalid("Could not load WAV samples.");
        buffer.Convert(readBuffer.data(), int(count), bitsPerSample, buffer.channelCount, char(floatFlag),
                       channels - buffer.channelCount, 0);
    }
    // Cannot drop below zero, as count was capped by remainingBytes.
    remainingBytes -= int32_t(count);
}

// ---- NWAVCustomChunks ----

void NWAVCustomChunks::Load(NStream& stream)
{
    // Everything is reset first so that nothing from an earlier stream survives.
    chunks.Clear();
    hasInst = hasSmpl = hasLoop = false;
    std::memset(inst, 0, sizeof(inst));
    std::memset(smpl, 0, sizeof(smpl));
    std::memset(firstLoop, 0, sizeof(firstLoop));

    unsigned char header[12];
    if (!ReadAll(stream, header, 12))
        ThrowInvalid("No WAVe header found.");
    if (!IsTag(header, "RIFF"))
        ThrowInvalid("The stream is not a RIFF standard file.");
    if (!IsTag(header + 8, "WAVE"))
        ThrowInvalid("Note a WAVe file.");

    long long dataPosition = -1;
    while (!stream.Eof())
    {
        unsigned char id[4];
        if (!ReadAll(stream, id, 4))
            ThrowInvalid("No chunk identifier found.");
        const bool isData = IsTag(id, "data");
        // Taken after the id and before the length, so the seek at the end leaves the caller at
        // the length field. With several data chunks the last one wins.
        if (isData)
            dataPosition = stream.GetPosition();
        unsigned char lengthBytes[4];
        if (!ReadAll(stream, lengthBytes, 4))
            ThrowInvalid("No unknown chunk length found.");
        const int32_t declared = int32_t(U32LE(lengthBytes));
        if (declared < 0)
            ThrowInvalid("The file format seems to be broken.");
        const long long left = BytesLeft(stream);
        if (isData)
        {
            // Unlike other chunks, a data body cut short is tolerated: the skip stops at the end
            // of the stream.
            const long long skip = left >= 0 ? std::min<long long>(declared, left) : declared;
            stream.Seek(skip, NStream::FromCurrent);
            continue;
        }
        const long long padded = (declared + 1LL) & ~1LL;
        if (IsTag(id, "fmt "))
        {
            stream.Seek(left >= 0 ? std::min(padded, left) : padded, NStream::FromCurrent);
            continue;
        }
        // A chunk above 1 MiB ends the walk without an error; the chunks gathered so far stay.
        if (padded > 1048576)
            break;
        // A body cut short is broken; only a missing pad byte at the end is let through.
        if (left >= 0 && declared > left)
            ThrowInvalid("The file format seems to be broken.");
        NBuffer* chunk = new NBuffer();
        chunks.Add(chunk);
        // Each stored chunk is the id, the padded length and the body: a declared length of 5 is
        // stored as 6. Zeroing first makes a missing pad byte read as 0.
        unsigned char* bytes = static_cast<unsigned char*>(chunk->Allocate(padded + 8));
        std::memset(bytes, 0, size_t(padded + 8));
        std::memcpy(bytes, id, 4);
        bytes[4] = uint8_t(padded);
        bytes[5] = uint8_t(padded >> 8);
        bytes[6] = uint8_t(padded >> 16);
        bytes[7] = uint8_t(padded >> 24);
        const long long got = stream.Read(bytes + 8, padded);
        // Compared with the declared length, not the padded one, so a missing pad byte passes.
        if (got < declared)
            ThrowInvalid("The file format seems to be broken.");
        unsigned char const* body = bytes + 8;
        if (IsTag(id, "smpl"))
        {
            // A short body fills only the leading fields; the rest stay zero.
            const int headerBytes = int(std::min<long long>(padded, 36));
            unsigned char fields[36] = {};
            std::memcpy(fields, body, size_t(headerBytes));
            for (int i = 0; i < 9; ++i)
                smpl[i] = U32LE(fields + 4 * i);
            hasSmpl = true;
            if (smpl[7] != 0)
            {
                // Only the first 24-byte loop record is decoded. A padded body of 48 bytes gives
                // 12, so three fields are filled and three stay zero.
                const int loopBytes = int(std::min<long long>(padded, 60)) - 36;
                if (loopBytes > 0)
                {
                    unsigned char loop[24] = {};
                    std::memcpy(loop, body + 36, size_t(loopBytes));
                    for (int i = 0; i < 6; ++i)
                        firstLoop[i] = U32LE(loop + 4 * i);
                }
                // Follows the nonzero loop count even when the body holds no loop record;
                // firstLoop is then all zero.
                hasLoop = true;
            }
        }
        else if (IsTag(id, "inst"))
        {
            std::memcpy(inst, body, size_t(std::min<long long>(padded, 7)));
            hasInst = true;
        }
    }
    if (dataPosition >= 0)
        stream.Seek(dataPosition, NStream::FromBeginning);
}
