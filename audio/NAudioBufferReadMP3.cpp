// MP3 through libmad's synchronous decoder, the whole input in memory at once.
#include <mad.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "audio/NAudioFileReading.h"
#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"

namespace
{
// Carries both sides of the decode: the input bytes for mp3input, and the samples and format that
// mp3output collects. The bytes belong to the NMemoryStream in LoadMP3.
struct mp3buffer
{
    unsigned char const* data = nullptr;
    unsigned long count = 0;
    bool handedOver = false;
    unsigned int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples[2];
    // Nothing may unwind through the C decoder; a failure is kept and raised afterwards.
    std::exception_ptr failure;
};

// The decoder asks for input again when it has used up the buffer. Everything was given on the
// first call, so the second one ends the run.
mad_flow mp3input(void* state, mad_stream* stream)
{
    auto* input = static_cast<mp3buffer*>(state);
    if (input->handedOver)
        return MAD_FLOW_STOP;
    input->handedOver = true;
    mad_stream_buffer(stream, input->data, input->count);
    return MAD_FLOW_CONTINUE;
}

// Appends one synthesized frame to the lists. Rate and channel count are overwritten each time, so
// the last frame decides the buffer's format.
mad_flow mp3output(void* state, mad_header const* header, mad_pcm* pcm)
{
    auto* output = static_cast<mp3buffer*>(state);
    output->sampleRate = header->samplerate;
    output->channels = pcm->channels;
    try
    {
        const int channels = std::min<int>(pcm->channels, 2);
        for (int c = 0; c < channels; ++c)
        {
            std::vector<float>& list = output->samples[c];
            mad_fixed_t const* in = pcm->samples[c];
            const size_t start = list.size();
            list.resize(start + pcm->length);
            for (unsigned i = 0; i < pcm->length; ++i)
            {
                // libmad's fixed-point samples have 28 fraction bits, so 0x10000000 is 1.0.
                // Decoded peaks can pass full scale: 0x18000000 gives 1.5 and is clamped to 1.
                const float v = float(double(in[i]) * 0x1p-28);
                list[start + i] = std::clamp(v, -1.0f, 1.0f);
            }
        }
    }
    catch (...)
    {
        output->failure = std::current_exception();
        return MAD_FLOW_BREAK;
    }
    return MAD_FLOW_CONTINUE;
}

// Carrying on makes the decoder skip what it cannot decode, such as tags between frames, instead
// of giving up the whole file.
mad_flow mp3error(void*, mad_stream*, mad_frame*)
{
    return MAD_FLOW_CONTINUE;
}
} // namespace

void NAudioBuffer::LoadMP3(NStream& stream)
{
    Clear();
    NMemoryStream input;
    stream.CopyTo(input, INT64_MAX);
    // Zero guard bytes let the decoder finish the last frame.
    static constexpr unsigned char kGuard[MAD_BUFFER_GUARD] = {};
    input.Write(kGuard, MAD_BUFFER_GUARD);

    mp3buffer state;
    // Taken only after the guard bytes are written, since growing the stream may move its memory.
    // The input must not be written to again before the decoder finishes.
    state.data = input.GetData();
    state.count = static_cast<unsigned long>(input.GetSize());
    mad_decoder decoder;
    mad_decoder_init(&decoder, &state, mp3input, nullptr, nullptr, mp3output, mp3error, nullptr);
    mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
    mad_decoder_finish(&decoder);
    if (state.failure)
        std::rethrow_exception(state.failure);

    const size_t frames = state.samples[0].size();
    if (frames > size_t(INT32_MAX))
        NAudioFileReading::ThrowInvalid(nullptr);
    const int channels = std::clamp(state.channels, 1, 2);
    // Input without a single decodable frame is no error; the buffer just stays cleared.
    if (frames == 0)
        return;
    if (channels != channelCount || int(frames) != length || double(state.sampleRate) != sampleRate)
    {
        Clear();
        sampleRate = state.sampleRate;
        Allocate(channels, int(frames));
    }
    for (int c = 0; c < channels; ++c)
    {
        // Channel counts may change between frames: a shorter list is padded with silence.
        std::vector<float> const& list = state.samples[c];
        const size_t n = std::min(list.size(), frames);
        if (n > 0)
            std::memcpy(channelData[c], list.data(), n * sizeof(float));
        std::fill(channelData[c] + n, channelData[c] + frames, 0.0f);
    }
}

void NAudioBuffer::LoadMP3(NStringT<60> const& path)
{
    NFileStream stream(path, NFileStream::ModeRead);
    LoadMP3(stream);
}
