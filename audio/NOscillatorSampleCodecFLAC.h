#pragma once

#include "dsp/generators/NOscillatorSampleCodec.h"

class NAudioBuffer;
class NOscillator;

// The oscillator's custom-sample codec: FLAC through the audio buffer's writer and reader.
class NOscillatorSampleCodecFLAC final : public NOscillatorSampleCodec
{
public:
    // Longest stream decoded; longer ones fail the load instead of taking unbounded memory.
    static constexpr int kMaxFrames = 1 << 20;

    void Encode(float const* frames, int count, NStream& out) override;
    void Decode(NStream& in, std::vector<float>& frames) override;

    // Main thread, at start-up (and in tests): registers the one process-wide instance.
    static void Install();
};

// Main thread; allocates. The caller's buffer is resampled in place to one period of 8192
// frames and its first channel becomes the oscillator's custom sample. Raises
// "The specified sample is empty." for an empty buffer.
void NOscillatorLoadCustomSample(NOscillator& oscillator, NAudioBuffer& buffer);
