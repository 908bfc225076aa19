/*
 * Selects and runs the block function that shapes a buffer with one saturation curve.
 * NGetSaturationProcessSamplesFn maps the flags and the mode to a template instance, which is then
 * called with the settings, the running state and the two buffers. Plain instances honour
 * threshold and fold and leave only their last input behind, while anti-aliased ones carry a
 * divided-difference history from block to block. The two kinds meet in the state's curveTag,
 * which tells an anti-aliased block whether that history is its own.
 */
#include <cstring>

#include "dsp/kernels/NVectorize.h"
#include "dsp/saturation/NSaturation.h"
#include "dsp/saturation/NSaturationAntialiased.h"
#include "dsp/saturation/NSaturationCurves.h"

// The block functions. Every flag combination is its own instance, so no kernel tests a flag
// per sample. Audio thread: no allocation, no locks.

namespace
{
template <bool Threshold, bool Fold, class Processor>
void NSaturationProcessSamplesT(NSaturation const& saturation, NSaturationState& state, float const* in, float* out,
                                int n)
{
    if (n < 1)
        return;
    float last = in[n - 1]; // read before an in-place block overwrites it
    NSaturationFields const& fields = saturation;
    // The even term is chosen once per block from its amount, so the selector needs no flag for
    // it. At 1e-8 or below, the instance without the term runs.
    if (static_cast<double>(saturation.even) > 1e-8)
    {
        NSaturationProcessSamples_Core<Threshold, Fold, true, Processor> core{fields};
        NVectorize1to1<float, 16>(core, out, in, n);
    }
    else
    {
        NSaturationProcessSamples_Core<Threshold, Fold, false, Processor> core{fields};
        NVectorize1to1<float, 16>(core, out, in, n);
    }
    // The anti-aliased history did not follow this block: a later anti-aliased block re-seeds.
    state.lastRawInput = last;
    // Curve tags run from 1 to 7, so 0 matches none of them and forces the re-seed from
    // lastRawInput.
    state.curveTag = 0;
}

template <class Curve>
void NSaturationProcessSamplesAAT(NSaturation const& saturation, NSaturationState& state, float const* in, float* out,
                                  int n)
{
    if (n < 1)
        return;
    // A copy by value: the compiler need not reload the gains after each write through out.
    NSaturationFields const fields = saturation;
    NSaturationAAHistory<Curve> history(state);
    for (int i = 0; i < n; ++i)
    {
        float x = in[i];
        out[i] = NSaturationAAOut(fields, x, static_cast<float>(history.Step(x)));
    }
    // The history lived in locals during the loop; without this the next block would take its
    // first difference against an outdated sample.
    history.StoreTo(state);
}

template <class Processor>
NSaturationProcessSamplesFn Wrapper(bool threshold, bool fold)
{
    if (threshold)
        return fold ? &NSaturationProcessSamplesT<true, true, Processor> : &NSaturationProcessSamplesT<true, false, Processor>;
    return fold ? &NSaturationProcessSamplesT<false, true, Processor> : &NSaturationProcessSamplesT<false, false, Processor>;
}
} // namespace

// Modes 1 and 7 share a curve, as do 6 and 8. An unlisted mode gives null, which must be checked
// before the call. With antialiased set, threshold and fold play no part in the choice.
NSaturationProcessSamplesFn NGetSaturationProcessSamplesFn(char antialiased, char threshold, char fold, int mode)
{
    bool t = threshold != 0, f = fold != 0;
    if (antialiased)
    {
        switch (mode)
        {
        case 0: return &NSaturationProcessSamplesAAT<NSaturationAASoft1>;
        case 1:
        case 7: return &NSaturationProcessSamplesAAT<NSaturationAASoft2>;
        case 2: return &NSaturationProcessSamplesAAT<NSaturationAASoft3>;
        case 3: return &NSaturationProcessSamplesAAT<NSaturationAASoft4>;
        case 4: return &NSaturationProcessSamplesAAT<NSaturationAAClip1>;
        case 5: return &NSaturationProcessSamplesAAT<NSaturationAAClip2>;
        case 6:
        case 8: return &NSaturationProcessSamplesAAT<NSaturationAAClip3>;
        default: return nullptr;
        }
    }
    switch (mode)
    {
    case 0: return Wrapper<NSaturationProcessSamplesSoft1_Processor>(t, f);
    case 1:
    case 7: return Wrapper<NSaturationProcessSamplesSoft2_Processor>(t, f);
    case 2: return Wrapper<NSaturationProcessSamplesSoft3_Processor>(t, f);
    case 3: return Wrapper<NSaturationProcessSamplesSoft4_Processor>(t, f);
    case 4: return Wrapper<NSaturationProcessSamplesClip1_Processor>(t, f);
    case 5: return Wrapper<NSaturationProcessSamplesClip2_Processor>(t, f);
    case 6:
    case 8: return Wrapper<NSaturationProcessSamplesClip3_Processor>(t, f);
    default: return nullptr;
    }
}

// Pass-through with the signature of the kernels; the state stays as it was. memmove allows
// buffers that partly overlap.
void NSaturationProcessSamplesDisabled(NSaturation const&, NSaturationState&, float const* in, float* out, int n)
{
    if (n >= 1 && in != out)
        std::memmove(out, in, static_cast<size_t>(n) * sizeof(float));
}
