#include "dsp/convolution/NConvolutionProcessor.h"

#include <cstring>

NConvolutionProcessor<float, 3>::~NConvolutionProcessor()
{
    // Before this class goes: the build task calls GenerateIR.
    StopBuild();
}

void NConvolutionProcessor<float, 3>::PerformProcessSamples(Set& set, float** in, float** out, int n,
                                                            int channelCount) noexcept
{
    int const available = int(set.convolutions.size() < set.states.size() ? set.convolutions.size()
                                                                           : set.states.size());
    for (int c = 0; c < channelCount; ++c)
    {
        if (c < available)
            set.convolutions[size_t(c)]->ProcessSamples(*set.states[size_t(c)], in[c], out[c], n);
        else if (in[c] != out[c])
            std::memmove(out[c], in[c], size_t(n) * sizeof(float));
    }
}

void NConvolutionProcessor<float, 3>::GenerateProcessor(Set& set)
{
    for (auto& channelState : set.states)
        channelState->Clear();
    set.Allocate(channels);
    GenerateIR(set);
    set.Allocate(channels);
    for (int c = 0; c < channels; ++c)
        set.convolutions[size_t(c)]->InitializeState(*set.states[size_t(c)]);
}
