#pragma once

// The four block processors of an analysis stage. Frames hold natural logarithms of the bin
// magnitudes when the state averages logarithmically, linear magnitudes otherwise; the
// constants below are the same in both modes.
//
// Initialize runs on the main thread and allocates. Process and Get run under the state's lock
// (the frame's thread or a reader) and allocate nothing. A frame or an output list of another
// length than the bins the processor was initialised for is used up to the shorter of the two;
// output values beyond the processor's bins read as empty.

#include "base/core/NListT.h"
#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"

// ln(1e-10): what an average reads before its first frame.
inline constexpr float kSpectralAnalyzerEmptyAverage = -23.02585f;
// Where a peak hold starts.
inline constexpr float kSpectralAnalyzerEmptyPeak = -400.0f;
// ln(1e-4), -80 dB: an average since reset ignores frames whose loudest bin lies below it.
inline constexpr float kSpectralAnalyzerAverageGate = -9.2103405f;

// Type 0: the mean of the last `blocks` frames, kept as a running sum over a ring of frames.
class NSpectralAnalyzerT<float, 1024>::BlockProcessorAverage final : public BlockProcessor
{
public:
    void Initialize(int blocks, int fftSize, double frameRate) override;
    void Reset(char logAveraging) override;
    void Process(FloatList& frame) override;
    void Get(FloatList& out) override;

    FloatList sum;
    NList<FloatList, 0> history;
    int32_t filled = 0;
    int32_t ring = 0;
};

// Type 1: the mean of every frame since the last reset that reached the gate.
class NSpectralAnalyzerT<float, 1024>::BlockProcessorAverageInfinite final : public BlockProcessor
{
public:
    void Initialize(int blocks, int fftSize, double frameRate) override;
    void Reset(char logAveraging) override;
    void Process(FloatList& frame) override;
    void Get(FloatList& out) override;

    FloatList sum;
    int32_t frames = 0;
};

// Type 2: a peak hold that falls by 1.0 per second of frames.
class NSpectralAnalyzerT<float, 1024>::BlockProcessorMaximum final : public BlockProcessor
{
public:
    void Initialize(int blocks, int fftSize, double frameRate) override;
    void Reset(char logAveraging) override;
    void Process(FloatList& frame) override;
    void Get(FloatList& out) override;

    FloatList held;
    float fallStep = 0.0f;
};

// Type 3: a peak hold that never falls until reset.
class NSpectralAnalyzerT<float, 1024>::BlockProcessorMaximumInfinite final : public BlockProcessor
{
public:
    void Initialize(int blocks, int fftSize, double frameRate) override;
    void Reset(char logAveraging) override;
    void Process(FloatList& frame) override;
    void Get(FloatList& out) override;

    FloatList held;
};
