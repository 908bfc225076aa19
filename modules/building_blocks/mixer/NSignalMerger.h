#pragma once

#include <cstdint>
#include <vector>

#include "dsp/delay/NDelay.h"
#include "dsp/filters/NPhaseShifter.h"

// The eight ways one signal merges into another. Stored by index in the
// Mixer's "Mode" parameters: append only, never reorder.
struct NSignalMergerMode
{
    enum Enum : int32_t
    {
        Mix = 0,
        FrequencyModulation = 1,
        FrequencyModulationAbs = 2,
        RingModulation = 3,
        FrequencyShift = 4,
        Maximization = 5,
        Convolution = 6,
        Sync = 7,
    };
    static constexpr int Count = 8;
    static char const* const Names[Count];
};

// Merges a modulating signal m into the previous signal p held by a
// destination buffer by one of eight modes, then mixes the result into the
// destination by the signed dry/wet law (0 keeps p, 1 adds, 2 replaces,
// negative subtracts). Keeps its delay lines, filter states and sync counters
// between blocks. Plain processing object: no parameters, no settings.
class NSignalMerger
{
public:
    static constexpr int kChunk = 1024;
    // 200 / 44100: the convolution window at depth 1 in seconds.
    static constexpr double kConvolutionSeconds = 200.0 / 44100.0;

    NSignalMerger() = default;
    virtual ~NSignalMerger() = default;

    // 10 ms in samples, rounded up: 441 at 44100 Hz, 442 at 44100.5 Hz.
    static int GetDefaultMaxVibratoSize(double sampleRate);

    // Stores the settings and starts the mode's state from zero. Allocates
    // only when the channels, rate or vibrato size differ from the last call:
    // the storage of every mode is made at once, so a later change of mode
    // alone never allocates (the audio thread may make it).
    void Initialize(int channels, double rate, NSignalMergerMode::Enum newMode, int maxVibrato, bool sincFlag);
    // Audio thread; no allocation. In modes 1 and 2 src is clamped in place.
    void Process(float** src, float** dst, int n, double dryWet, double dryWetStep, bool dryWetRamp, double depth,
                 double depthStep, bool depthRamp);
    // The dry/wet law from offset on in dst. Audio thread; no allocation.
    void ProcessDryWet(float* const* src, float** dst, int n, int offset, double dryWet, double step, bool ramp);

    bool sinc = false;
    int32_t channelCount = 0;
    double sampleRate = 0.0;
    int32_t maxVibratoSize = 0;
    bool initializedSinc = false;
    NSignalMergerMode::Enum mode = NSignalMergerMode::Mix;

private:
    void Allocate(int channels, double rate, int maxVibrato, bool sincFlag);
    void ResetLines();
    void MergeChunk(int c, float* p, float* m, float* out, int n, double depth, double depthStep, bool depthRamp);

    std::vector<NDelayInterpolated<float>> lines;
    NPhaseShifter phaseShifter;
    std::vector<NPhaseShifter::State> previousStates;
    std::vector<NPhaseShifter::State> modulatorStates;
    std::vector<NDelay<float>> modulatorLines;
    std::vector<NDelay<float>> previousLines;
    std::vector<float> lastPrevious;
    std::vector<float> lastModulator;
    std::vector<double> syncCounter;
    std::vector<double> syncPosition;
    // Chunk scratch: one merged buffer per channel and three for the shifter.
    std::vector<float> scratch;
    int32_t allocatedChannels = -1;
    double allocatedRate = 0.0;
    int32_t allocatedVibrato = -1;
    // -1 until the first allocation, then the sinc flag it was made for (0 or 1).
    char allocatedSinc = -1;
};
