/*
 * Drives zlib between plain bytes on the user's side and compressed bytes at the target, with
 * fixed buffers in the object. Reset sets the direction and creates the codec state. When
 * compressing, Write and then Finalize pass their output through SendOutput, and Close refuses
 * while the compression is unfinished. When decompressing, Read refills input from the target and
 * inflates straight into the caller's memory. The scrambler state runs on from call to call, so
 * compressed bytes must pass through it in order.
 */
#include "base/streams/NZLibStream.h"

#include <zlib.h>

#include "base/streams/NArrayCypher.h"
#include "base/streams/NStreamErrors.h"

namespace
{
// zlib counts in 32-bit numbers: larger requests go through in chunks.
constexpr long long kLargestChunk = 1LL << 30;

[[noreturn]] void ThrowInvalidContent(int code)
{
    NThrowStreamError("Source compressed stream has invalid content.", code);
}
} // namespace

int NZLibStream::GetLevel(int quality) noexcept
{
    // A quality of 55 gives 54 / 10 = 5. From 101 upwards the quotient exceeds 9 and is capped,
    // and negative quotients end at 0.
    int level = (quality - 1) / 10;
    if (level > 9)
        level = 9;
    return level < 1 ? 0 : level;
}

NZLibStream::~NZLibStream()
{
    // Close is not used here because it raises for an unfinished compression.
    ReleaseCodec();
    if (ownsTarget)
        delete target;
    target = nullptr;
}

void NZLibStream::ReleaseCodec() noexcept
{
    if (codec == nullptr)
        return;
    if (compress)
        deflateEnd(codec);
    else
        inflateEnd(codec);
    delete codec;
    codec = nullptr;
}

void NZLibStream::Close()
{
    if (target == nullptr)
        return;
    if (compress && codec != nullptr)
        NThrowStreamError("ZLIB stream has not been terminated.", 256);
    ReleaseCodec();
    // An owned target belongs to the stream until it is destroyed.
    if (!ownsTarget)
        target = nullptr;
}

void NZLibStream::Reset(NStream* newTarget, char isCompressing, int quality)
{
    // Close must come before compress changes, since ReleaseCodec chooses deflateEnd or inflateEnd
    // by it. If Close raises, nothing has been altered yet.
    Close();
    if (ownsTarget && target != nullptr && target != newTarget)
        delete target;
    compress = isCompressing ? 1 : 0;
    target = newTarget;
    position = 0;
    endReached = 0;
    scramblerState = kScramblerStart;
    if (target == nullptr)
        return;
    // The zeroed state makes zlib use its default allocators and start without input.
    codec = new z_stream_s{};
    const int result = compress ? deflateInit(codec, GetLevel(quality)) : inflateInit(codec);
    if (result != Z_OK)
    {
        delete codec;
        codec = nullptr;
        target = nullptr;
        NThrowStreamError(compress ? "Could not initialize deflating." : "Could not initialize inflating.", 257);
    }
}

void NZLibStream::SendOutput()
{
    const int produced = int(sizeof(output) - codec->avail_out);
    if (produced > 0)
    {
        if (scramble)
            NArray_MCypher(output, produced, scramblerState);
        target->Write(output, produced);
    }
}

void NZLibStream::Write(void const* data, long long count)
{
    if (count == 0)
        return;
    if (!compress || codec == nullptr || count < 0)
        ThrowNotImplemented("write to stream");
    auto const* bytes = static_cast<unsigned char const*>(data);
    long long remaining = count;
    while (remaining > 0)
    {
        const long long chunk = remaining < kLargestChunk ? remaining : kLargestChunk;
        codec->next_in = const_cast<Bytef*>(bytes);
        codec->avail_in = uInt(chunk);
        do
        {
            codec->next_out = output;
            codec->avail_out = sizeof(output);
            // Z_BUF_ERROR is no failure here: after an output buffer that was filled exactly, the
            // extra call may simply find nothing left to do.
            if (deflate(codec, Z_NO_FLUSH) == Z_STREAM_ERROR)
                NThrowStreamError("Data could not be compressed.", 256);
            SendOutput();
        } while (codec->avail_out == 0);
        bytes += chunk;
        remaining -= chunk;
    }
    position += count;
}

void NZLibStream::Finalize()
{
    if (!compress || codec == nullptr)
        return;
    codec->next_in = nullptr;
    codec->avail_in = 0;
    int result;
    do
    {
        codec->next_out = output;
        codec->avail_out = sizeof(output);
        result = deflate(codec, Z_FINISH);
        if (result == Z_STREAM_ERROR)
            NThrowStreamError("Data could not be compressed.", 256);
        SendOutput();
        // Until the tail is out: a chunk filled exactly may still hide more.
    } while (result != Z_STREAM_END);
    // With the codec gone, Close no longer objects and a second Finalize returns at once.
    ReleaseCodec();
}

long long NZLibStream::Read(void* data, long long count)
{
    if (count == 0 || endReached)
        return 0;
    if (compress || codec == nullptr || count < 0)
        ThrowNotImplemented("read from stream");
    if (count > kLargestChunk)
        count = kLargestChunk;
    codec->next_out = static_cast<Bytef*>(data);
    codec->avail_out = uInt(count);
    for (;;)
    {
        if (codec->avail_in == 0)
        {
            const long long got = target->Read(input, sizeof(input));
            if (got <= 0)
                ThrowInvalidContent(0);
            if (scramble)
                NArray_MCypher(input, int(got), scramblerState);
            codec->next_in = input;
            codec->avail_in = uInt(got);
        }
        const int result = inflate(codec, Z_SYNC_FLUSH);
        // The codec is kept after the end mark so that ReadToEnd can still look at avail_in. If
        // 100 bytes were asked for and avail_out is 30, 70 are returned.
        if (result == Z_STREAM_END)
        {
            const long long produced = count - codec->avail_out;
            position += produced;
            endReached = 1;
            return produced;
        }
        if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_NEED_DICT || result == Z_STREAM_ERROR)
            ThrowInvalidContent(256);
        // With room left in the caller's memory the loop goes on, refilling input once it is used
        // up; next_out already stands behind the bytes delivered.
        if (codec->avail_out == 0)
        {
            position += count;
            return count;
        }
    }
}

void NZLibStream::ReadToEnd()
{
    if (compress || codec == nullptr)
        ThrowNotImplemented("read from stream");
    // The compressor's buffer is idle while decompressing.
    while (!endReached)
        Read(output, sizeof(output));
    unsigned char extra = 0;
    // Input left in the buffer already proves that bytes follow the end; the target is asked for
    // one more only when there is none.
    if (codec->avail_in != 0 || target->Read(&extra, 1) > 0)
        ThrowInvalidContent(256);
}

void NZLibStream::Flush()
{
    if (target != nullptr)
        target->Flush();
}
