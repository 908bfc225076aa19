/*
 * Selects a shaping function once, then runs samples through it. Initialize turns the mode,
 * threshold and flags into scales, levels and function pointers, so the curve is not chosen again
 * for each sample. The processing calls store mix and even in the object, where the selected
 * functions read them, then use the block function or, for ramps, the per-sample function. Those
 * fields are shared by all channels, so one object cannot process on two threads at once; the
 * anti-aliasing history is kept per channel by the caller.
 */
#include "dsp/saturation/NSaturation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/kernels/NArray.h"
#include "dsp/saturation/NSaturationAntialiased.h"
#include "dsp/saturation/NSaturationCurves.h"
#include "dsp/saturation/NSaturationSettings.h"
#include "platform/layers/vdsp/ZnVdspVector.h"

// Indexed by the enum value, so the order must match NSaturationMode. The length comes from Count,
// so a mode added without a string here would leave a null entry.
char const* const NSaturationMode::Names[NSaturationMode::Count] = {
    "Soft 1", "Soft 2", "Soft 3", "Soft 4", "Clip 1", "Clip 2", "Clip 3", "Folder 1", "Folder 2", "Disabled",
};

// ---- curves ----

float NSaturationBase::ProcessSoft1(NSaturationState&, float v) const { return NSaturationProcessSamplesSoft1_Processor::C(*this, v); }
// The plain curves ignore the state argument. It is there so that they share the
// NSaturationSampleFn signature with the anti-aliased ones and can be template arguments in the
// same place.
float NSaturationBase::ProcessSoft2(NSaturationState&, float v) const { return NSaturationProcessSamplesSoft2_Processor::C(*this, v); }
float NSaturationBase::ProcessSoft3(NSaturationState&, float v) const { return NSaturationProcessSamplesSoft3_Processor::C(*this, v); }
float NSaturationBase::ProcessSoft4(NSaturationState&, float v) const { return NSaturationProcessSamplesSoft4_Processor::C(*this, v); }
float NSaturationBase::ProcessClip1(NSaturationState&, float v) const { return NSaturationProcessSamplesClip1_Processor::C(*this, v); }
float NSaturationBase::ProcessClip2(NSaturationState&, float v) const { return NSaturationProcessSamplesClip2_Processor::C(*this, v); }
float NSaturationBase::ProcessClip3(NSaturationState&, float v) const { return NSaturationProcessSamplesClip3_Processor::C(*this, v); }

// The same curves without a state, for evaluating a single point: Initialize uses them to find the
// level at full input.
float NSaturationBase::ProcessSoft1_NoState(float v) const { return NSaturationProcessSamplesSoft1_Processor::C(*this, v); }
float NSaturationBase::ProcessSoft2_NoState(float v) const { return NSaturationProcessSamplesSoft2_Processor::C(*this, v); }
float NSaturationBase::ProcessSoft3_NoState(float v) const { return NSaturationProcessSamplesSoft3_Processor::C(*this, v); }
float NSaturationBase::ProcessSoft4_NoState(float v) const { return NSaturationProcessSamplesSoft4_Processor::C(*this, v); }
float NSaturationBase::ProcessClip1_NoState(float v) const { return NSaturationProcessSamplesClip1_Processor::C(*this, v); }
float NSaturationBase::ProcessClip2_NoState(float v) const { return NSaturationProcessSamplesClip2_Processor::C(*this, v); }
float NSaturationBase::ProcessClip3_NoState(float v) const { return NSaturationProcessSamplesClip3_Processor::C(*this, v); }

namespace
{
template <class Curve>
float StepAA(NSaturationState& state, float x)
{
    // The step works on a local history loaded from the state, so StoreTo has to follow Step or
    // the next sample would start from the old history. The slope stays in double until the
    // return.
    NSaturationAAHistory<Curve> history(state);
    double slope = history.Step(x);
    history.StoreTo(state);
    return static_cast<float>(slope);
}
} // namespace

// Unlike the plain curves, these take the signed sample and leave out outputScale, which
// Initialize folds into outputGain instead.
float NSaturationBase::ProcessSoft1AA(NSaturationState& state, float x) const { return StepAA<NSaturationAASoft1>(state, x); }
float NSaturationBase::ProcessSoft2AA(NSaturationState& state, float x) const { return StepAA<NSaturationAASoft2>(state, x); }
float NSaturationBase::ProcessSoft3AA(NSaturationState& state, float x) const { return StepAA<NSaturationAASoft3>(state, x); }
float NSaturationBase::ProcessSoft4AA(NSaturationState& state, float x) const { return StepAA<NSaturationAASoft4>(state, x); }
float NSaturationBase::ProcessClip1AA(NSaturationState& state, float x) const { return StepAA<NSaturationAAClip1>(state, x); }
float NSaturationBase::ProcessClip2AA(NSaturationState& state, float x) const { return StepAA<NSaturationAAClip2>(state, x); }
float NSaturationBase::ProcessClip3AA(NSaturationState& state, float x) const { return StepAA<NSaturationAAClip3>(state, x); }

// Curve is a template argument, so the call through it is fixed at compile time. The anti-aliased
// branch passes the signed x to the curve and ignores Threshold and Fold; the plain branch shapes
// the magnitude and hands x on separately for the sign and the dry part.
template <bool AntiAliased, bool Threshold, bool Fold, NSaturationSampleFn Curve>
float NSaturationBase::ProcessSampleT(NSaturationState& state, float x) const
{
    if constexpr (AntiAliased)
        return NSaturationAAOut(*this, x, (this->*Curve)(state, x));
    else
    {
        auto curveValue = [&](float v) { return (this->*Curve)(state, v); };
        float out = NSaturationMixOut<true>(*this, x, NSaturationMagnitude<Threshold, Fold>(*this, std::fabs(x), curveValue));
        // Leaving the anti-aliased history behind: a later anti-aliased sample re-seeds from here.
        state.lastRawInput = x;
        state.curveTag = 0;
        return out;
    }
}

void NSaturationBase::ProcessSamplesDisabled(NSaturationState&, float const* in, float* out, int n) const
{
    // Testing n first matters: a negative n would become a huge size_t. memmove allows the two
    // blocks to overlap.
    if (n >= 1 && in != out)
        std::memmove(out, in, static_cast<size_t>(n) * sizeof(float));
}

// ---- configuration ----

namespace
{
struct CurveConstants
{
    // K scales the input of the curve and M its output. K * M is 1 except for Soft 3, where it is
    // 0.5.
    float K, M;
    NSaturationSampleFn plain, antiAliased;
    float (NSaturationBase::*noState)(float) const;
};

// Indexed by mode. Rows 7 and 8 repeat rows 1 and 6, because the folders use the Soft 2 and Clip 3
// curves and differ by the fold flag. Disabled (9) has no row, so the index must be checked first.
CurveConstants const kCurves[9] = {
    {1.5707964f, 0.63661975f, &NSaturationBase::ProcessSoft1, &NSaturationBase::ProcessSoft1AA, &NSaturationBase::ProcessSoft1_NoState},
    {1.1941919f, 0.83738637f, &NSaturationBase::ProcessSoft2, &NSaturationBase::ProcessSoft2AA, &NSaturationBase::ProcessSoft2_NoState},
    {1.0f, 0.5f, &NSaturationBase::ProcessSoft3, &NSaturationBase::ProcessSoft3AA, &NSaturationBase::ProcessSoft3_NoState},
    {1.0f, 1.0f, &NSaturationBase::ProcessSoft4, &NSaturationBase::ProcessSoft4AA, &NSaturationBase::ProcessSoft4_NoState},
    {3.1415927f, 0.31830987f, &NSaturationBase::ProcessClip1, &NSaturationBase::ProcessClip1AA, &NSaturationBase::ProcessClip1_NoState},
    {3.0f, 0.33333334f, &NSaturationBase::ProcessClip2, &NSaturationBase::ProcessClip2AA, &NSaturationBase::ProcessClip2_NoState},
    {6.2831855f, 0.15915494f, &NSaturationBase::ProcessClip3, &NSaturationBase::ProcessClip3AA, &NSaturationBase::ProcessClip3_NoState},
    {1.1941919f, 0.83738637f, &NSaturationBase::ProcessSoft2, &NSaturationBase::ProcessSoft2AA, &NSaturationBase::ProcessSoft2_NoState},
    {6.2831855f, 0.15915494f, &NSaturationBase::ProcessClip3, &NSaturationBase::ProcessClip3AA, &NSaturationBase::ProcessClip3_NoState},
};

template <bool AntiAliased, bool Threshold, bool Fold, NSaturationSampleFn Curve>
void Install(NSaturation& s)
{
    // Has to be constexpr, since it is also the template argument of the direct block loop.
    // processSamples is not set here; Initialize fetches it separately.
    constexpr NSaturationSampleFn sample = &NSaturationBase::ProcessSampleT<AntiAliased, Threshold, Fold, Curve>;
    s.processSample = sample;
    s.processSamplesDirect = &NSaturationBase::ProcessSamplesDirectT<sample>;
    s.curve = Curve;
}

template <NSaturationSampleFn Plain, NSaturationSampleFn AntiAliased>
void InstallCurve(NSaturation& s, bool antiAliased, bool threshold, bool fold)
{
    // Turns run-time flags into template arguments. Anti-aliasing comes first and drops the other
    // two flags, which loses nothing because Initialize allows it only without a threshold and
    // below the folder modes.
    if (antiAliased)
        Install<true, false, false, AntiAliased>(s);
    else if (threshold)
        fold ? Install<false, true, true, Plain>(s) : Install<false, true, false, Plain>(s);
    else
        fold ? Install<false, false, true, Plain>(s) : Install<false, false, false, Plain>(s);
}

void InstallSampleFunctions(NSaturation& s, int mode, bool antiAliased, bool threshold, bool fold)
{
    using B = NSaturationBase;
    // Expects a mode of 0 to 8. Mode 8 reaches the default together with 6, and so would an
    // invalid number, which is why Initialize handles those before calling.
    switch (mode)
    {
    case 0: InstallCurve<&B::ProcessSoft1, &B::ProcessSoft1AA>(s, antiAliased, threshold, fold); break;
    case 1:
    case 7: InstallCurve<&B::ProcessSoft2, &B::ProcessSoft2AA>(s, antiAliased, threshold, fold); break;
    case 2: InstallCurve<&B::ProcessSoft3, &B::ProcessSoft3AA>(s, antiAliased, threshold, fold); break;
    case 3: InstallCurve<&B::ProcessSoft4, &B::ProcessSoft4AA>(s, antiAliased, threshold, fold); break;
    case 4: InstallCurve<&B::ProcessClip1, &B::ProcessClip1AA>(s, antiAliased, threshold, fold); break;
    case 5: InstallCurve<&B::ProcessClip2, &B::ProcessClip2AA>(s, antiAliased, threshold, fold); break;
    default: InstallCurve<&B::ProcessClip3, &B::ProcessClip3AA>(s, antiAliased, threshold, fold); break;
    }
}

// Sets all four function pointers, so no call through them can meet a stale curve or an unset
// pointer.
void InstallDisabled(NSaturation& s)
{
    s.processSample = &NSaturationBase::ProcessSampleDisabled;
    s.curve = &NSaturationBase::ProcessSampleDisabled;
    s.processSamplesDirect = &NSaturationBase::ProcessSamplesDisabled;
    s.processSamples = &NSaturationProcessSamplesDisabled;
    s.peakLevel = s.outputGain = s.clipLevel = 1.0f;
}
} // namespace

NSaturation::NSaturation()
{
    InstallDisabled(*this);
    // Puts the levels back to their unconfigured zeros; the unit levels apply once Initialize has
    // selected a disabled mode.
    peakLevel = outputGain = clipLevel = 0.0f;
}

void NSaturation::Initialize(int newMode, double newThreshold, char newNormalize, char antiAlias)
{
    bool isValid = newMode >= 0 && newMode <= 8;
    // The effective flag, not the requested one: a threshold of 0.5 or a folder mode gives the
    // plain curve even when antiAlias is set. The global setting is read on each call, so a change
    // to it takes hold at the next Initialize.
    bool aa = antiAlias != 0 && NSaturationSettings::Antialiasing.load(std::memory_order_relaxed) != 0 && isValid && newMode < 7 && newThreshold <= 1e-8;
    bool norm = newNormalize != 0;
    float t = static_cast<float>(newThreshold);
    // Compares against the threshold after narrowing to float. 0.3 as a float is about 1.2e-8 away
    // from the double, so comparing with newThreshold itself would exceed 1e-10 and reconfigure on
    // every call.
    if (newMode == mode && aa == antialiased && norm == normalize &&
        std::fabs(static_cast<double>(threshold) - static_cast<double>(t)) < 1e-10)
        return;

    mode = newMode;
    threshold = t;
    antialiased = aa;
    normalize = norm;

    bool hasThreshold = newThreshold > 1e-8;
    inputScale = outputScale = foldScale = 1.0f;
    if (hasThreshold)
    {
        // Stretches the range above the threshold to full scale: 0.5 gives an input scale of 2 and
        // an output scale of 0.5. Close to 1 the quotient would blow up or divide by zero, so d
        // falls back to 1.
        float d = newThreshold >= 0.9999999999 ? 1.0f : static_cast<float>(1.0 / (1.0 - newThreshold));
        // Only the fold scale is capped: a threshold of 0.999999 gives about 1000000 for
        // inputScale but 100000 here.
        foldScale = std::min(d, 100000.0f);
        inputScale = d;
        outputScale = static_cast<float>(1.0 - newThreshold);
    }
    // Must come before the table lookup, which has rows for 0 to 8 only. The new settings are
    // already stored, so repeating the same call returns early.
    if (!isValid)
    {
        InstallDisabled(*this);
        return;
    }

    CurveConstants const& k = kCurves[newMode];
    // Combines with the threshold scales: Clip 2 at threshold 0.5 gets an inputScale of 2 * 3 = 6
    // and an outputScale of 0.5 / 3, about 0.167.
    inputScale *= k.K;
    outputScale *= k.M;
    bool fold = newMode > 6;
    InstallSampleFunctions(*this, newMode, aa, hasThreshold, fold);
    processSamples = NGetSaturationProcessSamplesFn(aa, hasThreshold, fold, newMode);

    float top = hasThreshold ? threshold : 0.0f;
    // The curve reads inputScale and outputScale, so both must be final by now. The argument is
    // the part of a full-scale input that lies above the threshold.
    peakLevel = (this->*k.noState)(1.0f - top);
    clipLevel = 1.0f;
    // With a threshold of 0.5 and a peakLevel of 0.3, normalising gives a gain of 1 / 0.8 = 1.25
    // and a clip level of 1. Otherwise the gain stays 1 and the clip level is 0.8.
    if (norm)
        outputGain = 1.0f / (top + peakLevel);
    else
    {
        outputGain = 1.0f;
        clipLevel = top + peakLevel;
    }
    // Comes last, so that the level calculation above uses the plain curve, which already contains
    // outputScale.
    if (aa)
        outputGain *= outputScale;
}

// ---- processing ----

void NSaturation::ProcessSamples(NSaturationState& state, float const* in, float* out, int n, double mixStart,
                                 double mixStep)
{
    if (n < 1)
        return;
    // A constant mix can use the block function. This overload leaves even as the last call set
    // it.
    if (std::fabs(mixStep) < 1e-10)
    {
        mix = static_cast<float>(mixStart);
        processSamples(*this, state, in, out, n);
        return;
    }
    double m = mixStart;
    // Ramps in double, so that small steps do not get lost to float rounding. The end value is not
    // reached: start 0, step 0.25 and n = 4 use 0, 0.25, 0.5 and 0.75, and the next block starts
    // at 1.
    for (int i = 0; i < n; ++i, m += mixStep)
    {
        mix = static_cast<float>(m);
        out[i] = (this->*processSample)(state, in[i]);
    }
}

void NSaturation::ProcessSamples(NSaturationState& state, float const* in, float* out, int n, double mixStart,
                                 double mixStep, double evenStart, double evenStep)
{
    if (n < 1)
        return;
    // Both values must be constant, since the block function sees one mix and one even for the
    // whole block.
    if (std::fabs(mixStep) < 1e-10 && std::fabs(evenStep) < 1e-10)
    {
        mix = static_cast<float>(mixStart);
        even = static_cast<float>(evenStart);
        processSamples(*this, state, in, out, n);
        return;
    }
    double m = mixStart, e = evenStart;
    for (int i = 0; i < n; ++i, m += mixStep, e += evenStep)
    {
        mix = static_cast<float>(m);
        even = static_cast<float>(e);
        out[i] = (this->*processSample)(state, in[i]);
    }
}

void NSaturation::ProcessChannels(NSaturationState* states, float** in, float** out, int n, int channels,
                                  char perSample, double mixStart, double mixStep, double gain, double gainStep,
                                  double evenStart, double evenStep)
{
    if (n < 1 || channels < 1)
        return;
    if (perSample)
    {
        for (int c = 0; c < channels; ++c)
        {
            // Restarts the ramps for each channel, so that all channels get the same values at the
            // same frame. The gain is applied before the curve and so changes how hard it is
            // driven.
            double m = mixStart, e = evenStart, g = gain;
            for (int i = 0; i < n; ++i, m += mixStep, e += evenStep, g += gainStep)
            {
                mix = static_cast<float>(m);
                even = static_cast<float>(e);
                out[c][i] = (this->*processSample)(states[c], in[c][i] * static_cast<float>(g));
            }
        }
        return;
    }
    // On this path mixStep and evenStep have no effect, but the gain can still ramp below.
    mix = static_cast<float>(mixStart);
    even = static_cast<float>(evenStart);
    for (int c = 0; c < channels; ++c)
    {
        // The gain is a ramp, a constant or close enough to 1 to skip. In the last case the input
        // is copied only when the buffers differ, as memcpy must not get overlapping ranges.
        if (std::fabs(gainStep) >= 1e-10)
            NArray_MultiplyIncreasing_Float(out[c], in[c], n, gain, gainStep);
        else if (std::fabs(gain - 1.0) >= 1e-10)
            zn::vdsp::vsmul(in[c], static_cast<float>(gain), out[c], n);
        else if (in[c] != out[c])
            std::memcpy(out[c], in[c], static_cast<size_t>(n) * sizeof(float));
        // Reads out rather than in, because the scaled input is there now.
        processSamples(*this, states[c], out[c], out[c], n);
    }
}
