#pragma once

#include <cstdint>

#include "base/core/NListT.h"
#include "dsp/delay/NDelay.h"
#include "dsp/filters/NFilter.h"
#include "dsp/spectral/NRMS.h"

// Keeps a processor's output as loud as its input: both sides are measured as K-weighted
// mean squares over a sliding window, averaged over channels, and the output is scaled by
// the square root of their ratio (within -40..+40 dB), ramped linearly across each block.
// For two seconds after Initialize it only attenuates.
class NAutoGainControl
{
public:
    NAutoGainControl();

    // Set-up (exclusive lock, allocates): restarts the measurement for c channels at rate r.
    // window, kWeighting and delay are read here.
    void Initialize(int channels, double sampleRate);
    // Audio thread; never allocates. Measures the input block; the audio is not changed.
    // Non-finite samples are measured as silence.
    void ProcessIn(float** x, int n, int channels);
    // Audio thread; never allocates. Measures the output block and scales it in place.
    void ProcessOut(float** x, int n, int channels);

    NRMS inputMeter;
    NRMS outputMeter;
    NFilter kWeightingSections[2];
    int32_t kWeightingCount = 2;
    NListT<NFilterState, NItemType::Value, 1, 0> inputStates;  // two per channel
    NListT<NFilterState, NItemType::Value, 1, 0> outputStates; // two per channel
    NListT<NDelay<float>, NItemType::Object, 1, 0> delays;
    int32_t settlingCount = 0;
    double sampleRate = 0.0;
    int32_t channelCount = 0;
    double gain = 0.0;
    int32_t delay = 0;    // samples: the owner's latency, matched on the input side
    double window = 0.4;  // seconds
    bool kWeighting = true;

private:
    static constexpr int kChunk = 1024;
    // Mean over channels of the squared (weighted, delayed) block into power; m <= kChunk.
    void Loudness(float** x, int offset, int m, int channels, bool input, float* power, float* work);
};
