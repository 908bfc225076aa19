/*
 * Encodes a whole NAudioBuffer as FLAC into an NStream. SaveFLAC sets up the encoder, feeds it
 * blocks of interleaved integers, finishes and deletes it; during those calls libFLAC comes back
 * through the write, seek and tell callbacks, which share one NFLACWriteState on SaveFLAC's stack.
 * The callbacks turn exceptions into status codes and park everything but NException in that
 * state, so RethrowPending must follow each library call that can run them. The encoder is a raw
 * pointer, so each error exit deletes it before throwing.
 */
#include <FLAC/stream_encoder.h>

#include <cmath>
#include <cstring>
#include <exception>

#include "base/core/NException.h"
#include "audio/NAudioBuffer.h"
#include "audio/NAudioBufferFLAC.h"
#include "base/streams/NStream.h"

namespace
{
// Counts samples over all channels: stereo gets 2048 frames per block, six channels get 682.
constexpr int kInterleaveSamples = 4096;

// Factors one step below full scale: a sample of 1.0 becomes 32765 or 8388605, which older
// stored samples rely on when they are read back.
constexpr float kScale16 = 32765.0f;
// A double holds the product of a float and this factor exactly, so only the cast to integer drops
// anything.
constexpr double kScale24 = 8388605.0;

// Gives 1 for 1.5, -1 for -3 and 0 for NaN. The negated test catches NaN together with values
// below -1, since every ordered comparison with NaN is false.
inline float ClampUnit(float x)
{
    // Larger samples would pass the declared depth and wrap; NaN has no integer at all.
    if (!(x >= -1.0f))
        return x != x ? 0.0f : -1.0f;
    return x > 1.0f ? 1.0f : x;
}

// The detail is read after the encoder is gone, so it must not point into it; the callers pass
// entries of libFLAC's static string tables, looked up before the call.
[[noreturn]] void Raise(FLAC__StreamEncoder* encoder, char const* text, char const* detail)
{
    FLAC__stream_encoder_delete(encoder);
    NStringT<60> message(text);
    if (detail)
        message.AppendString(detail, static_cast<int>(std::strlen(detail)));
    throw NException(NStringT<60>(), message, 0);
}

// Deletes the encoder, then passes on an exception a callback had to hold back (none may
// unwind through the library's frames).
void RethrowPending(FLAC__StreamEncoder* encoder, NFLACWriteState const& state)
{
    if (state.pending)
    {
        FLAC__stream_encoder_delete(encoder);
        std::rethrow_exception(state.pending);
    }
}
} // namespace

FLAC__StreamEncoderWriteStatus NFLAC_write(FLAC__StreamEncoder const*, FLAC__byte const buffer[], size_t bytes,
                                           uint32_t, uint32_t, void* clientData)
{
    auto* state = static_cast<NFLACWriteState*>(clientData);
    if (bytes == 0)
        return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    try
    {
        state->stream->Write(buffer, static_cast<long long>(bytes));
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }
    catch (NException const&)
    {
        // The stream's own message ends here; SaveFLAC raises a new NException from the status or
        // state that libFLAC reports.
        return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
    catch (...)
    {
        // The fatal status makes libFLAC stop and return to SaveFLAC, where the stored exception
        // is thrown.
        state->pending = std::current_exception();
        return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
}

FLAC__StreamEncoderSeekStatus NFLAC_writeseek(FLAC__StreamEncoder const*, FLAC__uint64 absoluteByteOffset,
                                              void* clientData)
{
    auto* state = static_cast<NFLACWriteState*>(clientData);
    try
    {
        // The offsets derive from what NFLAC_writetell returned, so they are positions in the
        // whole stream and encoding may begin past position 0.
        state->stream->Seek(static_cast<long long>(absoluteByteOffset), NStream::FromBeginning);
        return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
    }
    catch (NException const&)
    {
        // libFLAC seeks back at the end to complete the stream info block. On "unsupported" it
        // leaves that out and carries on, while the error status below makes the encoding fail.
        return FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED;
    }
    catch (...)
    {
        state->pending = std::current_exception();
        return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    }
}

FLAC__StreamEncoderTellStatus NFLAC_writetell(FLAC__StreamEncoder const*, FLAC__uint64* absoluteByteOffset,
                                              void* clientData)
{
    auto* state = static_cast<NFLACWriteState*>(clientData);
    // A stream without positions must not unwind through the library.
    try
    {
        *absoluteByteOffset = static_cast<FLAC__uint64>(state->stream->GetPosition());
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }
    catch (NException const&)
    {
        return FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED;
    }
    catch (...)
    {
        state->pending = std::current_exception();
        return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
    }
}

void NFLAC_writemetadata(FLAC__StreamEncoder const*, FLAC__StreamMetadata const*, void*)
{
}

void NAudioBuffer::SaveFLAC(NStream& stream)
{
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    if (!encoder)
        throw NException(NStringT<60>(), NStringT<60>("Error allocating FLAC encoder."), 0);

    // Source bits of 16 or 20 give 16; 24, 32 and 64 give 24.
    const int bits = sourceBits < 24 ? 16 : 24;
    // Ties to even; a rate that is no number or below zero goes in as 0 and is refused at init.
    const double rounded = std::nearbyint(sampleRate);
    // The range test comes before the cast, which is undefined for values a uint32_t cannot hold;
    // NaN fails it as well.
    const uint32_t rate = rounded >= 0.0 && rounded <= 4294967295.0 ? static_cast<uint32_t>(rounded) : 0u;
    const int channels = channelCount;
    // The setters only store values; libFLAC checks most of them, such as channel count and rate,
    // at init. With verify on, it decodes its own output and compares it with the input, at the
    // cost of extra time.
    bool isSet = FLAC__stream_encoder_set_verify(encoder, true) &&
                 FLAC__stream_encoder_set_compression_level(encoder, 8) &&
                 FLAC__stream_encoder_set_channels(encoder, channels < 0 ? 0u : static_cast<uint32_t>(channels)) &&
                 FLAC__stream_encoder_set_bits_per_sample(encoder, static_cast<uint32_t>(bits)) &&
                 FLAC__stream_encoder_set_sample_rate(encoder, rate) &&
                 FLAC__stream_encoder_set_total_samples_estimate(encoder, static_cast<FLAC__uint64>(length));
    if (!isSet)
        Raise(encoder, "Error initializing FLAC encoder.", nullptr);

    // Must outlive the encoder, which keeps its address for the callbacks.
    NFLACWriteState state;
    state.stream = &stream;
    const FLAC__StreamEncoderInitStatus init = FLAC__stream_encoder_init_stream(
        encoder, NFLAC_write, NFLAC_writeseek, NFLAC_writetell, NFLAC_writemetadata, &state);
    // Checked before the status, so a parked exception wins over the general message. Init already
    // writes the stream's header through the callbacks.
    RethrowPending(encoder, state);
    if (init != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        Raise(encoder, "Error initializing FLAC encoder.", FLAC__StreamEncoderInitStatusString[init]);

    // libFLAC has refused channel counts outside 1 … 8 by now, so the block size is sound.
    const int blockFrames = kInterleaveSamples / channels;
    FLAC__int32 interleaved[kInterleaveSamples];
    for (int first = 0; first < length; first += blockFrames)
    {
        // The last block may be short: 5000 stereo frames go out as 2048, 2048 and 904. A length
        // of 0 encodes no block and goes straight to finish.
        const int frames = length - first < blockFrames ? length - first : blockFrames;
        FLAC__int32* out = interleaved;
        for (int f = first; f < first + frames; ++f)
            for (int c = 0; c < channels; ++c)
            {
                // The casts cut towards zero, so 0.5 at 16 bits is 16382.5 and becomes 16382, and
                // -0.5 becomes -16382.
                const float x = ClampUnit(channelData[c][f]);
                *out++ = bits == 16 ? static_cast<FLAC__int32>(x * kScale16)
                                    : static_cast<FLAC__int32>(static_cast<double>(x) * kScale24);
            }
        const bool isDone =
            FLAC__stream_encoder_process_interleaved(encoder, interleaved, static_cast<uint32_t>(frames));
        RethrowPending(encoder, state);
        if (!isDone)
            Raise(encoder, "Error encoding FLAC stream.",
                  FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(encoder)]);
    }
    // Flushes the samples still held and completes the header, so the callbacks run again and late
    // write or verify errors show up here.
    const bool isFinished = FLAC__stream_encoder_finish(encoder);
    RethrowPending(encoder, state);
    if (!isFinished)
        Raise(encoder, "Error finishing FLAC stream.",
              FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(encoder)]);
    FLAC__stream_encoder_delete(encoder);
}
