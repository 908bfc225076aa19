/*
 * Runs a set's per-channel convolutions on the audio thread and rebuilds such a set off it. The
 * cross-fading base calls GenerateProcessor on a set it is not playing, then plays it through
 * PerformProcessSamples, which during a fade runs twice a block, on the current and the next set.
 * ProcessSamplesPair bypasses the base while both processors are steady, when just their current
 * sets matter.
 */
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
    // The shorter vector bounds the index: for an emptied set this is 0 and every channel is
    // copied.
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

void NConvolutionProcessor<float, 3>::ProcessSamplesPair(NConvolutionProcessor& other, float** in, float** out,
                                                         float** otherOut, int n) noexcept
{
    auto steady = [](NConvolutionProcessor& p) {
        return !p.fading && !p.nextReady.load(std::memory_order_acquire)
               && !p.updateRequested.load(std::memory_order_acquire);
    };
    if (n < 1)
        return;
    // Starting a fade and queuing a build happen in the base's ProcessSamples, so a pending flag
    // on either side must go that way or it would never be served.
    if (!steady(*this) || !steady(other) || channels != other.channels)
    {
        ProcessSamples(in, out, n);
        other.ProcessSamples(in, otherOut, n);
        return;
    }
    Set& mine = *current;
    Set& theirs = *other.current;
    auto available = [](Set const& set) {
        return int(set.convolutions.size() < set.states.size() ? set.convolutions.size() : set.states.size());
    };
    int const a = available(mine);
    int const b = available(theirs);
    for (int c = 0; c < channels; ++c)
    {
        if (c < a && c < b)
            mine.convolutions[size_t(c)]->ProcessSamplesPair(*mine.states[size_t(c)], *theirs.convolutions[size_t(c)],
                                                             *theirs.states[size_t(c)], in[c], out[c], otherOut[c], n);
        else
        {
            if (c < a)
                mine.convolutions[size_t(c)]->ProcessSamples(*mine.states[size_t(c)], in[c], out[c], n);
            else
                std::memmove(out[c], in[c], size_t(n) * sizeof(float));
            if (c < b)
                theirs.convolutions[size_t(c)]->ProcessSamples(*theirs.states[size_t(c)], in[c], otherOut[c], n);
            else
                std::memmove(otherOut[c], in[c], size_t(n) * sizeof(float));
        }
    }
}

void NConvolutionProcessor<float, 3>::GenerateProcessor(Set& set)
{
    // Stage tasks point back to their convolution and read its partitions, so they must be stopped
    // before GenerateIR replaces the response.
    for (auto& channelState : set.states)
        channelState->Clear();
    set.Allocate(channels);
    GenerateIR(set);
    // A set left without a response passes its channels through as it is:
    // pass-through convolutions and states would only hold memory.
    if (set.convolutions.empty())
    {
        set.Clear();
        return;
    }
    // GenerateIR may have changed the number of convolutions; the loop below needs one per
    // channel. States follow the loaded layout, so InitializeState has to come last.
    set.Allocate(channels);
    for (int c = 0; c < channels; ++c)
        set.convolutions[size_t(c)]->InitializeState(*set.states[size_t(c)]);
}
