// FLAC through libFLAC's stream decoder over an NStream. Decoded frames gather per
// channel as left-justified int32 in memory streams and are converted once at the end.
#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "base/core/NException.h"
#include "audio/NAudioBuffer.h"
#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"

namespace
{
// One instance serves each callback through the decoder's client pointer and is read by LoadFLAC
// once decoding ends. Each stream in channels holds 4 bytes per decoded frame, so GetSize() / 4 is
// the number of frames gathered so far.
struct NFLACState
{
    // Borrowed from the caller of LoadFLAC, which must keep it alive for the whole decode.
    NStream* stream = nullptr;
    std::vector<std::unique_ptr<NMemoryStream>> channels;
    // Frames per channel as announced by the file; 0 means the length is unknown.
    FLAC__uint64 totalSamples = 0;
    unsigned sampleRate = 0;
    unsigned channelCount = 0;
    unsigned bitsPerSample = 0;
    int shift = 0;           // left-justifies samples of any depth to 32 bits
    // An exclusive limit: with 1000, decoding stops once 1000 frames are gathered and the load
    // fails, while a file of 999 frames still loads.
    long long maxFrames = 0;
    // Set when NFLAC_writeoutput stops the decode itself; LoadFLAC then refuses the result,
    // however much was gathered.
    bool aborted = false;
    // The decoder reports damage (lost sync, bad header, CRC mismatch) only
    // through the error callback; the first report is kept with the number
    // of frames decoded before it.
    bool damaged = false;
    FLAC__StreamDecoderErrorStatus damage = FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC;
    long long framesBeforeDamage = 0;
    // Nothing may unwind through the C decoder; a failure is kept and raised afterwards.
    std::exception_ptr failure;

    ~NFLACState()
    {
        for (auto& c : channels)
            c->Clear();
    }
};

[[noreturn]] void ThrowFLAC(char const* message)
{
    throw NException(NStringT<60>(), NStringT<60>(message), 0);
}

// On entry *bytes is the room in the buffer, on return the number of bytes delivered. A short read
// is fine; only a read of nothing ends the stream.
FLAC__StreamDecoderReadStatus NFLAC_read(FLAC__StreamDecoder const*, FLAC__byte buffer[], size_t* bytes, void* data)
{
    auto* state = static_cast<NFLACState*>(data);
    // A request for no bytes would read nothing and be mistaken for the end of the stream below.
    if (*bytes == 0)
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    try
    {
        const long long got = state->stream->Read(buffer, (long long)*bytes);
        *bytes = size_t(got);
        return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }
    catch (...)
    {
        // LoadFLAC raises this again after the decoder is gone, so the caller gets the stream's
        // own exception instead of the general load message.
        state->failure = std::current_exception();
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
}

FLAC__StreamDecoderSeekStatus NFLAC_seek(FLAC__StreamDecoder const*, FLAC__uint64 offset, void* data)
{
    auto* state = static_cast<NFLACState*>(data);
    try
    {
        state->stream->Seek((long long)offset, NStream::FromBeginning);
        return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
    }
    catch (NException&)
    {
        // An NException from seeking is only reported to the decoder; any other exception is also
        // kept and fails the load.
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
    catch (...)
    {
        state->failure = std::current_exception();
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
}

FLAC__StreamDecoderTellStatus NFLAC_tell(FLAC__StreamDecoder const*, FLAC__uint64* offset, void* data)
{
    try
    {
        *offset = FLAC__uint64(static_cast<NFLACState*>(data)->stream->GetPosition());
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }
    catch (...)
    {
        // Nothing is kept in failure here: a stream without a position just lacks a feature, and
        // decoding from front to back can go on. NFLAC_length treats a missing size the same way.
        return FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED;
    }
}

FLAC__StreamDecoderLengthStatus NFLAC_length(FLAC__StreamDecoder const*, FLAC__uint64* length, void* data)
{
    try
    {
        *length = FLAC__uint64(static_cast<NFLACState*>(data)->stream->GetSize());
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }
    catch (...)
    {
        return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
    }
}

FLAC__bool NFLAC_eof(FLAC__StreamDecoder const*, void* data)
{
    try
    {
        return static_cast<NFLACState*>(data)->stream->Eof();
    }
    catch (...)
    {
        // With the stream's state unknown, claiming the end makes the decoder stop asking for more
        // bytes.
        return true;
    }
}

// Fixes the format that later frames are checked against. In a FLAC stream this block comes before
// any audio, so the channel list is ready for the first frame. Fields that are zero leave the
// earlier value in place.
void NFLAC_meta(FLAC__StreamDecoder const*, FLAC__StreamMetadata const* metadata, void* data)
{
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    auto* state = static_cast<NFLACState*>(data);
    FLAC__StreamMetadata_StreamInfo const& info = metadata->data.stream_info;
    if (info.total_samples != 0)
        state->totalSamples = info.total_samples;
    if (info.sample_rate != 0)
        state->sampleRate = info.sample_rate;
    if (info.channels != 0)
        state->channelCount = info.channels;
    if (info.bits_per_sample != 0)
        state->bitsPerSample = info.bits_per_sample;
    try
    {
        // The list must match channelCount exactly, because NFLAC_writeoutput compares a frame's
        // channels with its size before indexing it.
        while (state->channels.size() < state->channelCount)
            state->channels.push_back(std::make_unique<NMemoryStream>());
        while (state->channels.size() > state->channelCount)
            state->channels.pop_back();
    }
    catch (...)
    {
        // This callback has no return value to stop the decoder with; the next NFLAC_writeoutput
        // sees the failure and aborts.
        state->failure = std::current_exception();
    }
    // Scaled by the real depth so that 12- and 20-bit streams reach full scale too.
    const unsigned bits = state->bitsPerSample;
    // 16-bit samples move up by 16 and 24-bit ones by 8. At 32 bits the shift is 0, which
    // NFLAC_writeoutput takes as leave to write the decoder's samples without a copy.
    state->shift = bits >= 1 && bits < 32 ? int(32 - bits) : 0;
}

// Appends one decoded frame to the channel streams. Samples arrive as one array per channel,
// right-justified in int32, and leave scaled to the full 32-bit range.
FLAC__StreamDecoderWriteStatus NFLAC_writeoutput(FLAC__StreamDecoder const*, FLAC__Frame const* frame,
                                                 FLAC__int32 const* const buffer[], void* data)
{
    auto* state = static_cast<NFLACState*>(data);
    // A frame that disagrees with the stream information would overrun the channel list.
    if (state->failure || frame->header.channels != state->channels.size() ||
        frame->header.bits_per_sample != state->bitsPerSample)
    {
        state->aborted = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const unsigned blocksize = frame->header.blocksize;
    try
    {
        std::vector<FLAC__int32> scaled;
        for (unsigned c = 0; c < frame->header.channels; ++c)
        {
            NMemoryStream& out = *state->channels[c];
            if (state->shift != 0)
            {
                scaled.resize(blocksize);
                // The shift is done on the unsigned value so that negative samples keep their bit
                // pattern: -1 at 16 bits becomes 0xFFFF0000, which is -65536.
                for (unsigned i = 0; i < blocksize; ++i)
                    scaled[i] = FLAC__int32(FLAC__uint32(buffer[c][i]) << state->shift);
                out.Write(scaled.data(), (long long)blocksize * 4);
            }
            else
                out.Write(buffer[c], (long long)blocksize * 4);
        }
    }
    catch (...)
    {
        state->failure = std::current_exception();
        state->aborted = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // Tested after the whole block is stored, so the count may pass the limit by part of a block.
    if (state->channels[0]->GetSize() / 4 >= state->maxFrames)
    {
        state->aborted = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Reporting damage does not stop the decoder, which looks for the next good frame and may call
// this again. LoadFLAC decides later whether the damage matters.
void NFLAC_error(FLAC__StreamDecoder const*, FLAC__StreamDecoderErrorStatus status, void* data)
{
    auto* state = static_cast<NFLACState*>(data);
    if (state->damaged)
        return;
    state->damaged = true;
    state->damage = status;
    // Damage can be reported before the stream information has created any channel.
    state->framesBeforeDamage = state->channels.empty() ? 0 : state->channels[0]->GetSize() / 4;
}

struct DecoderDeleter
{
    void operator()(FLAC__StreamDecoder* decoder) const noexcept { FLAC__stream_decoder_delete(decoder); }
};
} // namespace

// Works in three stages: decode everything into state, check it, then convert to float. The checks
// come before the samples are replaced, so a refused file leaves the earlier audio in place.
void NAudioBuffer::LoadFLAC(NStream& stream, int maxFrames)
{
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder)
        ThrowFLAC("Error allocating FLAC decoder.");
    // Has to be set before the decoder is initialized; without it the finish step has no checksum
    // to compare.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    NFLACState state;
    state.stream = &stream;
    state.maxFrames = maxFrames;
    if (FLAC__stream_decoder_init_stream(decoder.get(), NFLAC_read, NFLAC_seek, NFLAC_tell, NFLAC_length, NFLAC_eof,
                                         NFLAC_writeoutput, NFLAC_meta, NFLAC_error,
                                         &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        ThrowFLAC("Error initializing FLAC decoder.");
    const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get()) != 0;
    // The finish step compares the checksum of what was decoded with the
    // stream's own (when it has one): false means the samples are not the file's.
    const bool checksumMatches = FLAC__stream_decoder_finish(decoder.get()) != 0;
    decoder.reset();
    // Comes before the general checks, which would otherwise hide the real cause behind their
    // fixed message.
    if (state.failure)
        std::rethrow_exception(state.failure);

    const unsigned bits = state.bitsPerSample;
    // Sample rates from 11000 up to 9999999 pass, so an 8000 Hz file is refused. The tests on the
    // channels also make channels[0] valid below.
    if (!decoded || !checksumMatches || state.aborted || bits < 8 || bits > 64 || state.sampleRate < 11000 ||
        state.sampleRate >= 10000000 || state.channelCount < 1 || state.channelCount > 8 ||
        state.channels.size() != state.channelCount)
        ThrowFLAC("Could not load FLAC file.");

    const long long frames = state.channels[0]->GetSize() / 4;
    // A file cut off or damaged inside its audio decodes to fewer frames than
    // its stream information announces, or reports damage before the last of
    // them. Damage after every announced frame (trailing bytes) is harmless.
    const long long announced = (long long)state.totalSamples;
    if (announced != 0 && frames != announced)
        ThrowFLAC("Could not load FLAC file.");
    // With 1000 frames announced, damage first seen after 1000 frames passes and after 900 fails.
    // With no announced length nothing shows that the audio was complete, so any damage fails.
    if (state.damaged && (announced == 0 || state.framesBeforeDamage < announced))
        ThrowFLAC("Could not load FLAC file.");

    sourceBits = int(bits);
    if (frames > INT32_MAX)
        ThrowFLAC("Could not load FLAC file.");
    const int channels = int(state.channelCount);
    // When the format and length already match, the existing blocks are kept and overwritten.
    if (channels != channelCount || frames != length || std::fabs(double(state.sampleRate) - sampleRate) >= 1e-10)
    {
        Clear();
        sampleRate = state.sampleRate;
        Allocate(channels, int(frames));
    }
    for (int c = 0; c < channels && frames > 0; ++c)
    {
        NMemoryStream& in = *state.channels[c];
        const long long available = std::min(in.GetSize() / 4, frames);
        unsigned char const* bytes = in.GetData();
        float* out = channelData[c];
        for (long long i = 0; i < available; ++i)
        {
            FLAC__int32 v;
            std::memcpy(&v, bytes + i * 4, 4);
            // The product is formed in double because a float cannot hold all 32 bits. A 16-bit
            // peak of 32767 was stored as 2147418112 and reads as about 0.99997.
            out[i] = float(double(v) * (1.0 / 2147483647.0));
        }
        for (long long i = available; i < frames; ++i)
            out[i] = 0.0f;
        in.Clear();
    }
}

void NAudioBuffer::LoadFLAC(NStringT<60> const& path, int maxFrames)
{
    NFileStream stream(path, NFileStream::ModeRead);
    LoadFLAC(stream, maxFrames);
}
