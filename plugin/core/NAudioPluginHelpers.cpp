/*
 * Block-level audio helpers for gain, pan, stereo width, dry/wet mixing and copying, plus the
 * fall-back of level meters. Pan, width and mix move linearly from the parameter's previous value
 * to its current one across the block and then store the current one as previous, so successive
 * blocks join without a jump. That makes each call consume the change: a second call for the same
 * parameter in one block sees a steady value. Blocks shorter than one sample return before any
 * parameter state is touched.
 */
#include <cmath>
#include <cstring>

#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NArrayStereo.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueStereo.h"
#include "plugin/core/NAudioPluginBase.h"

namespace
{
// Values closer together than this count as equal, which selects the cheaper steady paths.
constexpr double kEpsilon = 1e-10;

// start + i * step per sample: no running sum, so the loop vectorises and
// the ramp ends where it should however long the block.
void Ramp(float* out, float const* in, int n, double start, double step, bool add) noexcept
{
    // With start 0, step 0.25 and n = 4 the gains are 0, 0.25, 0.5 and 0.75; the target 1.0 falls
    // on the first sample of the next block.
    if (add)
    {
        for (int i = 0; i < n; ++i)
            out[i] += float(double(in[i]) * (start + step * double(i)));
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = float(double(in[i]) * (start + step * double(i)));
}

// Takes the cheapest path that gives the result: a ramp, a constant factor, or for unity gain a
// plain copy, which is left out when both pointers are the same buffer. When adding, a steady gain
// below kEpsilon leaves out as it is.
void GainInto(float* out, float const* in, int n, double start, double step, bool add) noexcept
{
    if (!add)
    {
        if (std::fabs(step) >= kEpsilon)
            Ramp(out, in, n, start, step, false);
        else if (std::fabs(start - 1.0) >= kEpsilon)
        {
            float const g = float(start);
            for (int i = 0; i < n; ++i)
                out[i] = in[i] * g;
        }
        else if (out != in)
            std::memcpy(out, in, sizeof(float) * size_t(n));
        return;
    }
    if (std::fabs(step) >= kEpsilon)
        Ramp(out, in, n, start, step, true);
    else if (start >= kEpsilon)
        NArray_MultiplyAdd_Float(out, in, n, float(start));
}

// The block's pan ramp of a panorama parameter, the previous value consumed.
void PanRamp(NParameterDoubleT<NValuePanorama, double>& pan, double offset, int n, double& start, double& step)
{
    // The offset is added before the clamp. A pan moving from 0.2 to 0.8 with offset 0.5 runs from
    // 0.7 to 1.0, not to 1.3.
    double const cur = NParameterClamp(*pan.processing + offset, -1.0, 1.0);
    double const prev = NParameterClamp(pan.previous + offset, -1.0, 1.0);
    step = 0.0;
    start = cur;
    // Tested on the parameter alone, without the offset, so only a move of the parameter starts a
    // ramp. Otherwise step stays exactly 0.0, which the callers compare against.
    if (std::fabs(*pan.processing - pan.previous) >= kEpsilon && n > 0)
    {
        start = prev;
        step = (cur - prev) / n;
    }
    // Kept without offset or clamp, because both are applied afresh in the next block.
    pan.previous = *pan.processing;
}
} // namespace

void NAudioPluginBase::ProcessGain(NParameterDoubleBase& gain, float** in, float** out, int n, double factor, bool add)
{
    if (n < 1)
        return;
    double start = 0.0;
    double step = 0.0;
    // Asked once, before the channel loop, so that every channel gets the same ramp.
    gain.ProcessGainParameter(n, start, step, factor);
    int const channels = GetProcessChannelCount();
    for (int c = 0; c < channels; ++c)
        GainInto(out[c], in[c], n, start, step, add);
}

void NAudioPluginBase::ProcessGain(NParameterDoubleBase& gain, float** io, int n, double factor)
{
    ProcessGain(gain, io, io, n, factor, 0);
}

void NAudioPluginBase::ProcessGainSingleChannel(NParameterDoubleBase& gain, float* in, float* out, int n,
                                                double factor, bool add)
{
    if (n < 1)
        return;
    double start = 0.0;
    double step = 0.0;
    gain.ProcessGainParameter(n, start, step, factor);
    GainInto(out, in, n, start, step, add);
}

void NAudioPluginBase::ProcessPan(NParameterDoubleT<NValuePanorama, double>& pan, NParameterGainT<NValueGainCO>& law,
                                  float* inL, float* inR, float* outL, float* outR, int n, bool add)
{
    if (n < 1)
        return;
    double start = 0.0;
    double step = 0.0;
    PanRamp(pan, 0.0, n, start, step);
    // Decibels to a linear factor, shifted by 6: a law of 6 dB gives 1.0, and 0 dB gives about
    // 0.501. Results within 1e-5 of one are snapped to exactly 1.
    double const g = std::pow(10.0, (*law.processing - 6.0) / 20.0);
    float const lawFactor = std::fabs(g - 1.0) < 1e-5 ? 1.0f : float(g);
    // A steady centre position passes the signal through unchanged, and the law factor plays no
    // part in it.
    if (step == 0.0 && std::fabs(start) < kEpsilon)
    {
        if (!add)
        {
            if (outL != inL)
                std::memcpy(outL, inL, sizeof(float) * size_t(n));
            if (outR != inR)
                std::memcpy(outR, inR, sizeof(float) * size_t(n));
        }
        else
        {
            // With a factor of 1 this is a plain addition.
            NArray_MultiplyAdd_Float(outL, inL, n, 1.0f);
            NArray_MultiplyAdd_Float(outR, inR, n, 1.0f);
        }
        return;
    }
    if (step == 0.0)
        NArray_PanoramaLaw_Float(outL, outR, inL, inR, n, 1.0f, float(start), lawFactor, add, nullptr);
    else
        NArray_PanoramaLawIncreasing_Float(outL, outR, inL, inR, n, 1.0f, 0.0f, float(start), float(step), lawFactor,
                                           0.0f, add, nullptr);
}

void NAudioPluginBase::ProcessGainPan(NParameterDoubleBase& gain, NParameterDoubleT<NValuePanorama, double>& pan,
                                      float** in, float** out, int n, double factor, double panOffset, bool add)
{
    if (n < 1)
        return;
    if (GetProcessChannelCount() != 2)
    {
        // Pan needs exactly two channels. With another count only the gain is applied, and
        // pan.previous is not consumed.
        ProcessGain(gain, in, out, n, factor, add);
        return;
    }
    double gainStart = 0.0;
    double gainStep = 0.0;
    gain.ProcessGainParameter(n, gainStart, gainStep, factor);
    double panStart = 0.0;
    double panStep = 0.0;
    PanRamp(pan, panOffset, n, panStart, panStep);
    // One moving parameter is enough for the ramped kernel; the steady one then goes in with a
    // step of 0.
    if (gainStep == 0.0 && panStep == 0.0)
        NArray_Panorama_Float(out[0], out[1], in[0], in[1], n, float(gainStart), float(panStart), add, nullptr);
    else
        NArray_PanoramaIncreasing_Float(out[0], out[1], in[0], in[1], n, float(gainStart), float(gainStep),
                                        float(panStart), float(panStep), add, nullptr);
}

void NAudioPluginBase::ProcessWidening(NParameterDoubleT<NValueWidening, double>& width, float** io, int n, bool)
{
    if (n < 1 || GetProcessChannelCount() < 2)
        return;
    double const w = *width.processing;
    double const prev = width.previous;
    bool const ramp = std::fabs(w - prev) >= kEpsilon;
    width.previous = w;
    // A steady width of 0 is neutral: d = 1 gives g = 0.5, a = 1 and b = 0, so each channel would
    // only be written back to itself.
    if (!ramp && std::fabs(w) < kEpsilon)
        return;
    float* l = io[0];
    float* r = io[1];
    if (!ramp)
    {
        // d scales the difference of the channels against their sum, and g keeps a * a + b * b at
        // 1. Width -1 gives d = 0 and a = b = 0.707, the same signal on both sides; width 1 gives
        // d = 2, a = 0.949 and b = -0.316.
        double const d = w + 1.0;
        double const g = 0.5 / std::sqrt(0.5 * d * d + 0.5);
        float const a = float(g * (1.0 + d));
        float const b = float(g * (1.0 - d));
        for (int i = 0; i < n; ++i)
        {
            // Both inputs are read before either is overwritten, since the work is done in place.
            float const x = l[i];
            float const y = r[i];
            l[i] = a * x + b * y;
            r[i] = b * x + a * y;
        }
        return;
    }
    double d = prev + 1.0;
    double const step = (w - prev) / n;
    for (int i = 0; i < n; ++i)
    {
        // The normalisation depends on d, so it is worked out anew for each sample of the ramp.
        double const g = 0.5 / std::sqrt(0.5 * d * d + 0.5);
        float const a = float(g * (1.0 + d));
        float const b = float(g * (1.0 - d));
        float const x = l[i];
        float const y = r[i];
        l[i] = a * x + b * y;
        r[i] = b * x + a * y;
        d += step;
    }
}

void NAudioPluginBase::ProcessDryWet(NParameterDoubleT<NValuePercents, double>& mix, float** dry, float** wet, int n,
                                     bool constantPower)
{
    if (n < 1)
        return;
    double const w = *mix.processing;
    double const prev = mix.previous;
    bool const ramp = std::fabs(w - prev) >= kEpsilon;
    mix.previous = w;
    // A steady, fully wet mix leaves the wet buffer as it is, and that buffer is also where the
    // result goes.
    if (!ramp && w == 1.0)
        return;
    double const start = ramp ? prev : w;
    double const step = ramp ? (w - prev) / n : 0.0;
    int const channels = GetProcessChannelCount();
    for (int c = 0; c < channels; ++c)
    {
        float* y = wet[c];
        float const* x = dry[c];
        // Restarted for each channel, so all of them follow the same ramp.
        double m = start;
        for (int i = 0; i < n; ++i, m += step)
        {
            double wg = m;
            double dg = 1.0 - m;
            if (constantPower)
            {
                // Sine and cosine keep the squares of the two weights summing to 1: halfway both
                // are 0.707, where the linear mix has 0.5 each.
                wg = std::sin(m * (M_PI / 2.0));
                dg = std::cos(m * (M_PI / 2.0));
            }
            y[i] = float(wg) * y[i] + float(dg) * x[i];
        }
    }
}

void NAudioPluginBase::ZeroDestination(float** out, int n)
{
    if (n < 1)
        return;
    int const channels = GetProcessChannelCount();
    for (int c = 0; c < channels; ++c)
        std::memset(out[c], 0, sizeof(float) * size_t(n));
}

void NAudioPluginBase::CopySourceToDestination(float** in, float** out, int n)
{
    CopySourceToDestination(in, out, n, 0);
}

void NAudioPluginBase::CopySourceToDestination(float** in, float** out, int n, int firstChannel)
{
    if (n < 1)
        return;
    int const channels = GetProcessChannelCount();
    // A negative first channel counts as 0, and one at or past the channel count copies nothing.
    // Channels that share one buffer are skipped, as memcpy must not be given overlapping memory.
    for (int c = firstChannel < 0 ? 0 : firstChannel; c < channels; ++c)
        if (in[c] != out[c])
            std::memcpy(out[c], in[c], sizeof(float) * size_t(n));
}

void NAudioPluginBase::AddSourceToDestination(float** in, float** out, int n)
{
    if (n < 1)
        return;
    int const channels = GetProcessChannelCount();
    for (int c = 0; c < channels; ++c)
    {
        float* y = out[c];
        float const* x = in[c];
        for (int i = 0; i < n; ++i)
            y[i] += x[i];
    }
}

namespace
{
// Writes a meter's number into both values and queues its change event;
// with nobody listening, without the event lock the queue takes.
template <class P>
void SetMeter(P& meter, double number)
{
    // Clamped before the comparison, so a level that stays beyond the range does not queue a
    // change in every block.
    double const v = NParameterClamp(number, meter.Minimum(), meter.Maximum());
    if (*meter.value.value == v)
        return;
    *meter.value.value = v;
    *meter.processing = v;
    meter.previous = v;
    if (meter.OnChange.GetHandlerCount() != 0)
        meter.QueueChange();
}
} // namespace

double NAudioPluginBase::MeterDecayOver(int n) noexcept
{
    // Blocks keep their length: the power of the last one serves again.
    double const factor = GetMeterDecayFactor();
    // A negative length counts as 0, which gives a power of 1 and so no decay.
    int const samples = n < 0 ? 0 : n;
    // The power is worked out again only when the block length or the factor differs. A factor of
    // 0.999 over 512 samples gives about 0.6.
    if (samples != meterDecaySamples || !(factor == meterDecayBase))
    {
        meterDecayBase = factor;
        meterDecaySamples = samples;
        meterDecayPower = std::pow(factor, double(samples));
    }
    return meterDecayPower;
}

void NAudioPluginBase::UpdateMeterParameter(NParameterVolumeSqrT<NValueVolumeSqr>& meter, double level, int n)
{
    // The meter rises at once and falls gradually. From 0.5 with a decay power of 0.9 it falls to
    // 0.45, so a level of 0.3 shows 0.45 while a level of 0.8 shows 0.8.
    double const fallen = *meter.value.value * MeterDecayOver(n);
    SetMeter(meter, fallen > level ? fallen : level);
}

void NAudioPluginBase::UpdateMeterParameter(NParameterGainT<NValueGainCO>& meter, double decibels, int n)
{
    // On a decibel scale the fall is a subtraction that grows with the block: a rate of 0.001 over
    // 1000 samples lowers the meter by 1 dB.
    double const fallen = *meter.value.value - GetMeterFallRate() * double(n < 0 ? 0 : n);
    SetMeter(meter, fallen > decibels ? fallen : decibels);
}

void NAudioPluginBase::UpdateMeterGRParameter(NParameterGainT<NValueGainCO>& meter, double gain, int n)
{
    // Works on the linear reduction, 1 - gain, which rises at once and decays towards none. A
    // meter at -6.02 dB holds a reduction of 0.5; a decay power of 0.9 leaves 0.45, which beats
    // the 0.2 of a gain of 0.8, so the meter shows 20 * log10(0.55), about -5.2 dB.
    double const current = std::pow(10.0, *meter.value.value / 20.0);
    double const held = MeterDecayOver(n) * (1.0 - current);
    double const reduction = held > 1.0 - gain ? held : 1.0 - gain;
    // The floor keeps the logarithm finite at full reduction; it corresponds to -200 dB.
    double const rest = 1.0 - reduction > 1e-10 ? 1.0 - reduction : 1e-10;
    SetMeter(meter, 20.0 * std::log10(rest));
}
