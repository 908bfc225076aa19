#include <bzlib.h>

#include "base/streams/NStreamErrors.h"
#include "base/streams/NZLibStream.h"

// The library calls this on an internal error when built without stdio; the
// stream reports failures through the codec's results instead.
extern "C" void bz_internal_error(int)
{
}

namespace
{
constexpr long long kLargestChunk = 1LL << 30;

bz_stream* State(void* codec)
{
    return static_cast<bz_stream*>(codec);
}
} // namespace

NBZIPStream::~NBZIPStream()
{
    ReleaseCodec();
    target = nullptr;
}

void NBZIPStream::ReleaseCodec() noexcept
{
    if (codec == nullptr)
        return;
    if (compress)
        BZ2_bzCompressEnd(State(codec));
    else
        BZ2_bzDecompressEnd(State(codec));
    delete State(codec);
    codec = nullptr;
}

void NBZIPStream::Close()
{
    if (target == nullptr)
        return;
    if (compress && codec != nullptr)
        NThrowStreamError("BZIP2 stream has not been terminated.", 256);
    ReleaseCodec();
    target = nullptr;
}

void NBZIPStream::Reset(NStream* newTarget, char isCompressing, int quality)
{
    Close();
    compress = isCompressing ? 1 : 0;
    target = newTarget;
    position = 0;
    endReached = 0;
    if (target == nullptr)
        return;
    bz_stream* state = new bz_stream{};
    // The small decoder needs 2.5 bytes per block byte instead of 4 (2.25 MB
    // against 3.6 MB at block size 9); it gives the same bytes.
    const int result = compress ? BZ2_bzCompressInit(state, NZLibStream::GetLevel(quality), 0, 30)
                                : BZ2_bzDecompressInit(state, 0, 1);
    if (result != BZ_OK)
    {
        delete state;
        target = nullptr;
        NThrowStreamError(compress ? "Could not initialize deflating." : "Could not initialize inflating.", 257);
    }
    codec = state;
}

void NBZIPStream::Write(void const* data, long long count)
{
    if (count == 0)
        return;
    if (!compress || codec == nullptr || count < 0)
        ThrowNotImplemented("write to stream");
    bz_stream* state = State(codec);
    auto const* bytes = static_cast<char const*>(data);
    long long remaining = count;
    while (remaining > 0)
    {
        const long long chunk = remaining < kLargestChunk ? remaining : kLargestChunk;
        state->next_in = const_cast<char*>(bytes);
        state->avail_in = unsigned(chunk);
        while (state->avail_in > 0)
        {
            state->next_out = reinterpret_cast<char*>(output);
            state->avail_out = sizeof(output);
            if (BZ2_bzCompress(state, BZ_RUN) < 0)
                NThrowStreamError("Data could not be compressed.", 256);
            const int produced = int(sizeof(output) - state->avail_out);
            if (produced > 0)
                target->Write(output, produced);
        }
        bytes += chunk;
        remaining -= chunk;
    }
    position += count;
}

void NBZIPStream::Finalize()
{
    if (!compress || codec == nullptr)
        return;
    bz_stream* state = State(codec);
    state->next_in = nullptr;
    state->avail_in = 0;
    int result;
    do
    {
        state->next_out = reinterpret_cast<char*>(output);
        state->avail_out = sizeof(output);
        result = BZ2_bzCompress(state, BZ_FINISH);
        if (result < 0)
            NThrowStreamError("Data could not be compressed.", 0);
        const int produced = int(sizeof(output) - state->avail_out);
        if (produced > 0)
            target->Write(output, produced);
        // Room left in the buffer does not mean the tail is out: wait for the end mark.
    } while (result != BZ_STREAM_END);
    ReleaseCodec();
}

long long NBZIPStream::Read(void* data, long long count)
{
    if (count == 0 || endReached)
        return 0;
    if (compress || codec == nullptr || count < 0)
        ThrowNotImplemented("read from stream");
    if (count > kLargestChunk)
        count = kLargestChunk;
    bz_stream* state = State(codec);
    state->next_out = static_cast<char*>(data);
    state->avail_out = unsigned(count);
    for (;;)
    {
        if (state->avail_in == 0)
        {
            const long long got = target->Read(input, sizeof(input));
            if (got <= 0)
                NThrowStreamError("Source compressed stream has invalid content.", 0);
            state->next_in = reinterpret_cast<char*>(input);
            state->avail_in = unsigned(got);
        }
        const int result = BZ2_bzDecompress(state);
        if (result == BZ_STREAM_END)
        {
            const long long produced = count - state->avail_out;
            position += produced;
            Finish();
            return produced;
        }
        if (result < 0)
            NThrowStreamError("Source compressed stream has invalid content.", 256);
        if (state->avail_out == 0)
        {
            position += count;
            return count;
        }
    }
}

// The read that meets the end mark ends the decoder at once: its block
// memory (megabytes) is not kept until the stream is closed.
void NBZIPStream::Finish() noexcept
{
    endReached = 1;
    ReleaseCodec();
}

void NBZIPStream::Flush()
{
    if (target != nullptr)
        target->Flush();
}
