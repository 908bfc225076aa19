#pragma once

// The flanger's per-sample steps, shared by the block instances and the voice
// path. Audio thread; nothing allocates.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/generators/NOscillator.h"
#include "modules/modulation/flanger/NFlangerPlugin.h"

// Channels the voice can serve.
inline int NFlangerChannels(NFlangerPlugin const& module, NFlangerPlugin::NVoice const& v) noexcept
{
    int c = std::min(int(module.channelCount), int(NAudioPlugin::kMaxProcessChannels));
    c = std::min(c, int(v.lines.size()));
    c = std::min(c, int(v.feedLines.size()));
    return std::min(c, int(v.dryLines.size()));
}

// Wet and dry gain of a Depth value.
inline double NFlangerWet(double depth) noexcept
{
    return NValueDryWetAbs::WetGain(depth);
}
inline double NFlangerDry(double depth) noexcept
{
    return NValueDryWetAbs::DryGain(depth);
}

// The tremolo gain of a Jet amount at a shape value: a positive Jet lowers
// the wet level where the shape is lowest, a negative one where it is highest.
inline double NFlangerTremolo(double jet, double shape) noexcept
{
    return jet >= 0.0 ? 1.0 + jet * (0.5 * shape - 0.5) : 1.0 + jet * (0.5 * shape + 0.5);
}

// The tremolo's phase on the generator's grid (2^-32 of a cycle, the same
// rounding as the base's read-out), so the tremolo stays locked to the sweep
// and blocks of any size give the same phases.
struct NFlangerGridPhase
{
    static constexpr double kCycle = 4294967296.0;
    NFlangerGridPhase(double phase, double step) noexcept : p(Fixed(phase - std::floor(phase))), d(Fixed(step - std::trunc(step)))
    {
    }
    // The phase one step on.
    double Next() noexcept
    {
        p += d;
        return double(p) * (1.0 / kCycle);
    }
    static uint32_t Fixed(double fraction) noexcept
    {
        double const v = fraction * kCycle;
        if (!(v > 0.0) || v >= kCycle)
            return 0;
        return uint32_t(v);
    }
    uint32_t p;
    uint32_t d;
};

// One section step with its state, held within the loop's limit (NaN gives 0).
inline double NFlangerFilter(NFilter const& f, NFilterState& s, double x) noexcept
{
    double y = f.b0 * x + f.negA1 * s.y1 + f.b1 * s.x1 + f.negA2 * s.y2 + f.b2 * s.x2;
    if (!(y >= -NFlangerPlugin::kFilterLimit))
        y = std::isnan(y) ? 0.0 : -NFlangerPlugin::kFilterLimit;
    if (y > NFlangerPlugin::kFilterLimit)
        y = NFlangerPlugin::kFilterLimit;
    s.y2 = s.y1;
    s.x2 = s.x1;
    s.y1 = y;
    s.x1 = x;
    return y;
}

// The memory one channel of one voice runs on.
struct NFlangerChannel
{
    NFlangerChannel(NFlangerPlugin& module, NFlangerPlugin::NVoice& v, int c, float const* input, float* output)
        : line(v.lines[size_t(c)]), feed(v.feedLines[size_t(c)]), dry(v.dryLines[size_t(c)]),
          lowPassState(v.lowPassStates[size_t(c)]), highPassState(v.highPassStates[size_t(c)]),
          saturationState(v.saturationStates[size_t(c)]), saturation(v.saturation), lowPass(module.LowPass),
          highPass(module.HighPass), in(input), out(output)
    {
    }

    template <bool Sinc>
    float Read(double offset) const noexcept
    {
        if constexpr (Sinc)
            return line.GetSinc(offset);
        else
            return line.Get(offset);
    }
    // x delayed by the feed line's length.
    float Feed(float x) noexcept
    {
        float* ring = feed.buffer.data;
        float const y = ring[feed.position];
        ring[feed.position] = x;
        if (++feed.position >= feed.count)
            feed.position = 0;
        return y;
    }
    // x delayed by the dry line's length.
    float Dry(float x) noexcept
    {
        float* ring = dry.buffer.data;
        float const y = ring[dry.position];
        ring[dry.position] = x;
        if (++dry.position >= dry.count)
            dry.position = 0;
        return y;
    }
    // The loop's input into the swept line, held within its limit (NaN gives 0).
    void Write(float w) noexcept
    {
        if (!(w >= -NFlangerPlugin::kLineLimit))
            w = std::isnan(w) ? 0.0f : -NFlangerPlugin::kLineLimit;
        if (w > NFlangerPlugin::kLineLimit)
            w = NFlangerPlugin::kLineLimit;
        line.buffer.data[line.position] = w;
        line.position = (line.position + 1) & (line.count - 1);
    }
    // Feed line, low-pass and high-pass: the filtered wet input (before saturation).
    double FilteredInput(float x) noexcept
    {
        double const y = double(Feed(x));
        double const a = NFlangerFilter(lowPass, lowPassState, y);
        return NFlangerFilter(highPass, highPassState, a);
    }

    NDelayInterpolated<float>& line;
    NDelay<float>& feed;
    NDelay<float>& dry;
    NFilterState& lowPassState;
    NFilterState& highPassState;
    NSaturationState& saturationState;
    NSaturation& saturation;
    NFilter const& lowPass;
    NFilter const& highPass;
    float const* in;
    float* out;
};

// The running values of one channel through a block.
struct NFlangerRun
{
    double range = 0.0;
    double rangeStep = 0.0;
    double target = 0.0;
    double depth = 0.0;
    double jet = 0.0;
    double jetPhase = 0.0;
    double feedback = 0.0;
    double tremoloPhase = 0.0;
};

// One glide step: returns the range the read uses (before the step).
inline double NFlangerGlide(double& range, double& step, double target) noexcept
{
    double const read = range;
    double const next = range + step;
    if ((step > 0.0 && next >= target) || (step <= 0.0 && next < target))
    {
        step = 0.0;
        range = target;
    }
    else
        range = next;
    return read;
}

template <bool Sinc, bool DryLine, bool Saturate, bool RangeGlide, bool DepthRamp, bool Tremolo>
inline void NFlangerBlockLoop(NFlangerChannel& ch, NFlangerRun& run, NFlangerPlugin::ProcessBlockState const& st,
                              double const* g, double inc, NOscillator const& shape, int n) noexcept
{
    double range = run.range;
    double step = run.rangeStep;
    double const target = run.target;
    double depth = run.depth;
    double jet = run.jet;
    double jetPhase = run.jetPhase;
    double feedback = run.feedback;
    NFlangerGridPhase t(run.tremoloPhase, inc);
    double wet = 0.0;
    double dry = 0.0;
    if constexpr (!DepthRamp)
    {
        wet = NFlangerWet(depth);
        dry = NFlangerDry(depth);
    }
    for (int i = 0; i < n; ++i)
    {
        double readRange = range;
        if constexpr (RangeGlide)
            readRange = NFlangerGlide(range, step, target);
        float const r = ch.Read<Sinc>(g[i] * readRange);
        double gain = 1.0;
        if constexpr (Tremolo)
        {
            gain = NFlangerTremolo(jet, double(shape.Get(t.Next() + jetPhase)));
        }
        float const x = ch.in[i];
        double const b = ch.FilteredInput(x);
        float wetInput = float(b);
        if constexpr (Saturate)
            wetInput = ch.saturation.ProcessSample(ch.saturationState, wetInput);
        ch.Write(wetInput + float(feedback * double(r)));
        float z = x;
        if constexpr (DryLine)
            z = ch.Dry(x);
        if constexpr (DepthRamp)
        {
            wet = NFlangerWet(depth);
            dry = NFlangerDry(depth);
        }
        ch.out[i] = float(wet * double(r) * gain + double(z) * dry);
        if constexpr (DepthRamp)
            depth += st.depthStep;
        if constexpr (Tremolo)
        {
            jet += st.jetStep;
            jetPhase += st.jetPhaseStep;
        }
        feedback += st.feedbackStep;
    }
    run.range = range;
    run.rangeStep = step;
}
