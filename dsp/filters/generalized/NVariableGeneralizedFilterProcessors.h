/*
 * Holds the loop that filters a block, compiled separately for each combination of family,
 * interval, channel layout and varying controls so these choices are settled at compile time.
 * ProcessInterpolatedT and ProcessT only forward to Run, and MakeRow collects their addresses for
 * the table that ProcessSamples indexes. Run splits the block at recompute samples, redesigns the
 * filter there and processes the samples between in one call per channel. The counter in the first
 * State carries the phase across blocks, so block boundaries do not move the updates.
 */
#pragma once

// Bodies of the block processors; included only by the translation units that instantiate
// one interval class each, so a parallel build compiles them side by side.

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/filters/generalized/NVariableGeneralizedFilter.h"

namespace NGeneralizedProcessorDetail
{

using Driver = NVariableGeneralizedFilter<float, float>;

// Fixed intervals above 1 must be powers of two for the mask to work: with 8, counts 16 and 24
// recompute and 19 does not. The run-time form divides, so its interval must not be 0.
template <int Interval>
inline bool IsRecompute(uint32_t counter, uint32_t interval) noexcept
{
    if constexpr (Interval == 1)
        return true;
    else if constexpr (Interval > 1)
        return (counter & uint32_t(Interval - 1)) == 0;
    else
        return counter % interval == 0;
}

// Both families share this loop; Interpolated selects where varying controls come from.
template <bool Interpolated, int Interval, int Channels, int VF, int VR, int VG, int VC>
inline void Run(Driver::ProcessingParams& p) noexcept
{
    // ProcessSamples has already filled the fields of constant controls; only the varying ones are
    // overwritten below.
    NGeneralizedFilter<float>::Parameters& prm = p.parameters;
    prm.sampleRate = p.sampleRate;
    const int n = p.sampleCount;
    if (n < 1)
        return;
    NGeneralizedFilter<float>::FilterBase* f = p.filter->object;
    Driver::State* st = p.states;
    const int channels = Channels > 0 ? Channels : p.channelCount;
    const uint32_t interval = Interval > 0 ? uint32_t(Interval) : uint32_t(p.updateInterval);
    uint32_t counter = st[0].counter;
    float* const* in = p.inputs;
    float* const* out = p.outputs;

    // Only the frequency moving, redesigned every sample: the filter runs the block itself.
    if constexpr (!Interpolated && Interval == 1 && VF != 0 && VR == 0 && VG == 0 && VC == 0 && Channels > 0)
    {
        // Pointers are needed because the driver's State adds a counter to its base: stepping a
        // base pointer through st would miss the second channel.
        NGeneralizedFilter<float>::State* states[Channels];
        for (int c = 0; c < Channels; ++c)
            states[c] = &st[c];
        f->ProcessFrequencyPerSample(prm, p.frequencyModulation, states, in, out, Channels, n);
        return;
    }

    // The glides advance in these copies; p keeps the values from the start of the block.
    double fMin = p.frequencyMin, fMax = p.frequencyMax;
    double rMin = p.resonanceMin, rMax = p.resonanceMax;
    double gMin = p.gainMin, gMax = p.gainMax;
    double cMin = p.characterMin, cMax = p.characterMax;
    const double qMin = p.qMin, qMax = p.qMax;

    // The block runs from one recompute sample to the next; the samples between keep the
    // coefficients, so each channel processes the run in one call.
    for (int i = 0; i < n;)
    {
        // A block may start between updates: at count 5 with interval 8, the first 3 samples use
        // the coefficients left by the previous block.
        if (IsRecompute<Interval>(counter, interval))
        {
            if constexpr (Interpolated)
            {
                // Frequency is interpolated in log10: from 2 to 4, a modulation of 0.5 gives 3, or
                // 1000 Hz.
                if constexpr (VF != 0)
                    prm.frequency = Driver::FrequencyHz(std::fma(fMax - fMin, double(p.frequencyModulation[i]), fMin));
                if constexpr (VR != 0)
                    prm.q = Driver::QOfResonance(std::fma(rMax - rMin, double(p.resonanceModulation[i]), rMin), qMin,
                                                 qMax);
                if constexpr (VG != 0)
                    prm.gain = std::fma(gMax - gMin, double(p.gainModulation[i]), gMin);
                if constexpr (VC != 0)
                    prm.character = std::fma(cMax - cMin, double(p.characterModulation[i]), cMin);
            }
            else
            {
                if constexpr (VF != 0)
                    prm.frequency = double(p.frequencyModulation[i]);
                if constexpr (VR != 0)
                    prm.q = double(p.resonanceModulation[i]);
                if constexpr (VG != 0)
                    prm.gain = double(p.gainModulation[i]);
                if constexpr (VC != 0)
                    prm.character = double(p.characterModulation[i]);
            }
            // One design serves all channels, so Initialize runs once and each channel's State is
            // then set up against it.
            f->Initialize(prm);
            if constexpr (Channels == 1)
                f->InitializeState(st[0]);
            else if constexpr (Channels == 2)
            {
                f->InitializeState(st[0]);
                f->InitializeState(st[1]);
            }
            else
                for (int c = 0; c < channels; ++c)
                    f->InitializeState(st[c]);
        }
        int run = 1;
        // Count 13 with interval 8 is 5 into its period, leaving 3 samples. The wrap at 2^32 is a
        // multiple of the interval and needs no special case.
        if constexpr (Interval > 1)
            run = std::min(n - i, Interval - int(counter & uint32_t(Interval - 1)));
        else if constexpr (Interval < 0)
        {
            // Up to the next multiple of the interval, and never past the count's wrap, where
            // the phase restarts.
            uint32_t left = interval - counter % interval;
            // With interval 3, count 4294967295 is a multiple, leaving 3 samples, but the wrap to
            // 0 is 1 sample away and wins. Count 0 is excluded because its distance would come out
            // as 0 and the loop would not advance.
            if (counter != 0 && 0u - counter < left)
                left = 0u - counter;
            run = left < uint32_t(n - i) ? int(left) : n - i;
        }
        if constexpr (Interval != 1)
            counter += uint32_t(run);
        if constexpr (Channels == 1)
            f->ProcessClippedRun(st[0], in[0] + i, out[0] + i, run);
        else if constexpr (Channels == 2)
        {
            f->ProcessClippedRun(st[0], in[0] + i, out[0] + i, run);
            f->ProcessClippedRun(st[1], in[1] + i, out[1] + i, run);
        }
        else
            for (int c = 0; c < channels; ++c)
                f->ProcessClippedRun(st[c], in[c] + i, out[c] + i, run);
        // Advancing after the run gives the recompute sample the values at its own position. One
        // multiplication by run would round differently, and results would then depend on the run
        // lengths.
        if constexpr (Interpolated)
        {
            // Steps are summed one by one, as sample by sample.
            for (int k = 0; k < run; ++k)
            {
                if constexpr (VF != 0)
                {
                    fMin += p.frequencyMinStep;
                    fMax += p.frequencyMaxStep;
                }
                if constexpr (VR != 0)
                {
                    rMin += p.resonanceMinStep;
                    rMax += p.resonanceMaxStep;
                }
                if constexpr (VG != 0)
                {
                    gMin += p.gainMinStep;
                    gMax += p.gainMaxStep;
                }
                if constexpr (VC != 0)
                {
                    cMin += p.characterMinStep;
                    cMax += p.characterMaxStep;
                }
            }
        }
        i += run;
    }
    // The next block continues from this phase; at interval 1 every sample recomputes, so no count
    // is kept.
    if constexpr (Interval != 1)
        st[0].counter = counter;
}

template <int Interval, int Channels, int Set>
constexpr Driver::Processor Pick(int family) noexcept
{
    // Set 10 unpacks to F 1, R 0, G 1, C 0, the same bit order as in ProcessSamples.
    constexpr int F = (Set >> 3) & 1, R = (Set >> 2) & 1, G = (Set >> 1) & 1, C = Set & 1;
    return family == 0 ? &Driver::template ProcessInterpolatedT<Interval, Channels, F, R, G, C>
                       : &Driver::template ProcessT<Interval, Channels, F, R, G, C>;
}

template <int Interval, int Channels, int... Sets>
constexpr void FillChannel(Driver::ProcessorRow& row, int channelClass, std::integer_sequence<int, Sets...>) noexcept
{
    for (int family = 0; family < 2; ++family)
        ((row.processors[family][channelClass][Sets] = Pick<Interval, Channels, Sets>(family)), ...);
}

template <int Interval>
Driver::ProcessorRow MakeRow() noexcept
{
    // The channel class given here must match channelClass in ProcessSamples; -1 leaves the
    // channel count to run time.
    Driver::ProcessorRow row{};
    FillChannel<Interval, 1>(row, 0, std::make_integer_sequence<int, 16>());
    FillChannel<Interval, 2>(row, 1, std::make_integer_sequence<int, 16>());
    FillChannel<Interval, -1>(row, 2, std::make_integer_sequence<int, 16>());
    return row;
}

} // namespace NGeneralizedProcessorDetail

template <int Interval, int Channels, int VF, int VR, int VG, int VC>
void NVariableGeneralizedFilter<float, float>::ProcessInterpolatedT(ProcessingParams& p) noexcept
{
    NGeneralizedProcessorDetail::Run<true, Interval, Channels, VF, VR, VG, VC>(p);
}

// Expects the arrays of varying controls to hold Hz, q, dB and character already, as PrepareArrays
// leaves them.
template <int Interval, int Channels, int VF, int VR, int VG, int VC>
void NVariableGeneralizedFilter<float, float>::ProcessT(ProcessingParams& p) noexcept
{
    NGeneralizedProcessorDetail::Run<false, Interval, Channels, VF, VR, VG, VC>(p);
}

// Defines the row function of one interval class; its 96 processors are instantiated here.
#define ZN_GENERALIZED_PROCESSOR_ROW(function, interval)                                                   \
    NVariableGeneralizedFilter<float, float>::ProcessorRow const& function()                                \
    {                                                                                                        \
        static const NVariableGeneralizedFilter<float, float>::ProcessorRow row =                           \
            NGeneralizedProcessorDetail::MakeRow<interval>();                                               \
        return row;                                                                                          \
    }
