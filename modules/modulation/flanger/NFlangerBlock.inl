// The flanger's per-sample chain of a block without voices: included by the
// files that instantiate its 32 feature combinations.
#pragma once

#include <cmath>

#include "modules/modulation/flanger/NFlangerChain.h"
#include "modules/modulation/flanger/NFlangerPlugin.h"

template <bool DryLine, bool Saturate, bool RangeGlide, bool DepthRamp, bool Tremolo>
void NFlangerPlugin::ProcessBlock(ProcessBlockState& state, float** in, float** out, int n)
{
    NVoice& v = globalVoice;
    int const channels = NFlangerChannels(*this, v);
    if (n < 1 || channels < 1)
        return;
    bool const sinc = SincReads();
    double const p = *PhaseDifference.processing;
    // With a negative difference up to eight channels stay at non-negative phases.
    double const base = p < 0.0 ? -8.0 * p : 0.0;
    double const minRange = *MinRange.processing;
    double const inc = v.PhaseStep;
    double const startPhase = v.LFOPhase;
    double endRange = v.rangeNow;
    double endStep = v.rangeStep;
    for (int c = 0; c < channels; ++c)
    {
        double const phase = startPhase + base + c * p;
        ModulationGeneratorProcess<double>(v, c, phase, inc, sweep, n, nullptr, nullptr);
        ShapeToSweep(sweep, n, minRange);
        NFlangerChannel channel(*this, v, c, in[c], out[c]);
        NFlangerRun run;
        run.range = v.rangeNow;
        run.rangeStep = v.rangeStep;
        run.target = v.rangeTarget;
        run.depth = state.depth;
        run.jet = state.jet;
        run.jetPhase = state.jetPhase;
        run.feedback = state.feedback;
        run.tremoloPhase = phase;
        if (sinc)
            NFlangerBlockLoop<true, DryLine, Saturate, RangeGlide, DepthRamp, Tremolo>(channel, run, state, sweep, inc,
                                                                                       *ShapeInUse, n);
        else
            NFlangerBlockLoop<false, DryLine, Saturate, RangeGlide, DepthRamp, Tremolo>(channel, run, state, sweep, inc,
                                                                                        *ShapeInUse, n);
        endRange = run.range;
        endStep = run.rangeStep;
    }
    if constexpr (RangeGlide)
    {
        v.rangeNow = endRange;
        v.rangeStep = endStep;
    }
}

#define ZN_FLANGER_INSTANCE(a, b, c, d, e)                                                                             \
    template void NFlangerPlugin::ProcessBlock<a, b, c, d, e>(ProcessBlockState&, float**, float**, int);
#define ZN_FLANGER_INSTANCES(a, b)                                                                                     \
    ZN_FLANGER_INSTANCE(a, b, false, false, false)                                                                     \
    ZN_FLANGER_INSTANCE(a, b, false, false, true)                                                                      \
    ZN_FLANGER_INSTANCE(a, b, false, true, false)                                                                      \
    ZN_FLANGER_INSTANCE(a, b, false, true, true)                                                                       \
    ZN_FLANGER_INSTANCE(a, b, true, false, false)                                                                      \
    ZN_FLANGER_INSTANCE(a, b, true, false, true)                                                                       \
    ZN_FLANGER_INSTANCE(a, b, true, true, false)                                                                       \
    ZN_FLANGER_INSTANCE(a, b, true, true, true)
