#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/strings/NString.h"
#include "system/resource_libraries/NLargeResourceLibrary.h"

class NStream;

// The simulator's bank of impulse responses, one per rotor angle (K equally
// spaced), convolved directly (overlap-add into a ring) with the response of
// the current phase, interpolated between neighbours and weighted by per-
// response level factors that "Dynamics" scales.
class NMultiConvolution
{
public:
    // One microphone's running state.
    struct State
    {
        int32_t ringPosition = 0;
        std::vector<float> ring; // capacity reserved off the audio thread (Reserve)
        double phase = 0.0;      // rotations
        double increment = 0.0;  // rotations per sample
        int32_t lengthLimit = 2147483647;

        // Set-up thread: ring released, position, phase and increment 0, no limit.
        void Reset();
    };

    // Bank items the embedded library must never exceed.
    static constexpr int kMaxCount = 4096;
    static constexpr int kMaxLength = 65536;
    static constexpr int64_t kMaxSamples = 1 << 24;

    // Set-up thread; allocates. Loads name + the rounded rate, else (on any
    // NException) name + "44100" resampled to the rate; then name + "Gain",
    // else factors of 1.0. A failure of the fallback passes on.
    void Load(NLargeResourceLibrary::NResourceMapper& mapper, NStringT<60> const& name, double rate);
    // Set-up thread; allocates. Reads a bank stream; a bank whose counts do not
    // agree with each other or the bytes present raises "Invalid file contents.".
    void Load(NStream& stream, double rate, char resample);
    // Set-up thread; allocates. Reads the level factors, normalised so the
    // middle of their range is 1; a list shorter than the bank is padded with 1.
    void LoadGains(NStream& stream);
    // Set-up thread; allocates: gives the state room for a whole response, so
    // processing never allocates.
    void Reserve(State& state) const;
    // Audio thread; no allocation once Reserve ran. One channel; in and out may
    // be the same buffer.
    void ProcessSamples(State& state, float const* in, float* out, int n) noexcept;
    // The same with the phase of every sample given (rotations); the state's
    // phase becomes the last one plus its increment. Blocks cut anywhere then
    // give the same positions.
    void ProcessSamplesAtPhases(State& state, float const* in, float* out, int n, double const* phases) noexcept;

private:
    template <class Position>
    void Run(State& state, float const* in, float* out, int n, Position position) noexcept;

public:
    // Read-only once loaded, so banks of the same item and rate share it.
    std::shared_ptr<std::vector<float> const> responses;
    int32_t count = 0;
    int32_t length = 1024;
    std::vector<float> factors;
    double sampleRate = 44100.0;
    int32_t interpolation = 2;
    double dynamics = 1.0;
};
