/*
 * Connects the oscillator's custom samples to the audio buffer's FLAC writer and reader, and
 * registers the codec that does so.
 */
#include "audio/NOscillatorSampleCodecFLAC.h"

#include <algorithm>

#include "audio/NAudioBuffer.h"
#include "base/core/NException.h"
#include "dsp/generators/NOscillator.h"

void NOscillatorSampleCodecFLAC::Encode(float const* frames, int count, NStream& out)
{
    // The copy gives Attach a mutable channel pointer; a negative count yields an empty vector,
    // not a reversed range.
    std::vector<float> copy(frames, frames + std::max(count, 0));
    float* channel = copy.data();
    NAudioBuffer buffer;
    buffer.Attach(&channel, 1, count, 0);
    buffer.SaveFLAC(out);
    buffer.Detach();
}

void NOscillatorSampleCodecFLAC::Decode(NStream& in, std::vector<float>& frames)
{
    NAudioBuffer buffer;
    buffer.LoadFLAC(in, kMaxFrames);
    // Only the first channel is kept, whatever the stream holds.
    frames.assign(buffer.channelData[0], buffer.channelData[0] + buffer.length);
}

void NOscillatorSampleCodecFLAC::Install()
{
    // A function-local static, so the registered pointer outlives this call.
    static NOscillatorSampleCodecFLAC codec;
    NOscillatorSampleCodec::Register(&codec);
}

void NOscillatorLoadCustomSample(NOscillator& oscillator, NAudioBuffer& buffer)
{
    if (buffer.length < 1 || buffer.channelCount < 1)
        throw NException(NStringT<60>(), NStringT<60>("The specified sample is empty."), 0);
    buffer.ResampleToLength(NOscillator::kPoints, 1, 0);
    oscillator.LoadCustomSample(buffer.channelData[0], buffer.length);
}
