#pragma once

#include <vector>

class NStream;

// How the oscillator keeps its custom sample inside its settings: a lossless stream of one
// channel. The audio layer implements it (FLAC) and registers it at start-up; without a
// registered codec, saving or loading a custom sample raises NException.
class NOscillatorSampleCodec
{
public:
    virtual ~NOscillatorSampleCodec() = default;

    // Main thread; allocates. Writes one channel of count frames (24 bits at 48000 Hz).
    virtual void Encode(float const* frames, int count, NStream& out) = 0;
    // Main thread; allocates. Channel 0 of the stream into frames (any length up to the
    // codec's limit); raises NException for a stream it cannot decode.
    virtual void Decode(NStream& in, std::vector<float>& frames) = 0;

    // Main thread: the process-wide codec; null removes it.
    static void Register(NOscillatorSampleCodec* codec) noexcept;
    // Any thread: the registered codec or null.
    static NOscillatorSampleCodec* Get() noexcept;
};
