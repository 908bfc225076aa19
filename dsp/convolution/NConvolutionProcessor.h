#pragma once

#include "dsp/convolution/NConvolution.h"
#include "dsp/convolution/NProcessorCrossFaded.h"

template <typename T, int S>
class NConvolutionProcessor;

// The cross-faded processor completed for convolution: a set is one
// convolution and one state per channel. GenerateIR loads the responses.
template <>
class NConvolutionProcessor<float, 3> : public NProcessorCrossFaded<NConvolutionProcessorBase<float, 3>>
{
public:
    using Set = NConvolutionProcessorBase<float, 3>;

    NConvolutionProcessor() = default;
    ~NConvolutionProcessor() override;

    // Audio thread: each channel's convolution on its state; channels the set
    // has not (a failed build) pass through.
    void PerformProcessSamples(Set& set, float** in, float** out, int n, int channelCount) noexcept override;
    // Audio thread: ProcessSamples(in, out, n) and other.ProcessSamples(in,
    // otherOut, n), the same bit for bit; while neither fades nor has a set to
    // fade in, each channel's pair shares its forward transforms (see
    // NConvolution::ProcessSamplesPair). in must not alias out or otherOut.
    void ProcessSamplesPair(NConvolutionProcessor& other, float** in, float** out, float** otherOut, int n) noexcept;
    // Pool worker or set-up thread: stops the set's stage tasks (the old
    // current set may still have some running from the fade's last block),
    // sizes it, loads the responses and gives every channel silent history.
    // A set GenerateIR clears (no response) stays empty: it passes through.
    void GenerateProcessor(Set& set) override;
    // Loads one response into each of the set's channel convolutions.
    virtual void GenerateIR(Set& set) = 0;
};
