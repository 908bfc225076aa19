#pragma once

// The flanger's per-sample steps, shared by the block instances and the voice
// path. Audio thread; nothing allocates.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dsp/generators/NOscillator.h"
#include "modules/modulation/flanger/NFlangerPlugin.h"

// Channels the voice can serve.
inline int NFlangerChannels(NFlangerPlugin const& module, NFlangerPlugin::NVoice const& v) noexcept
{
    int c = std::min(int(module.GetChannelCount()), int(NAudioPlugin::kMaxProcessChannels));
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
    NFlangerGridPhase(double phase, double step) noexcept
        : p(Fixed(phase - std::floor(phase))), d(Fixed(step - std::trunc(step)))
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

// One section's coefficients and state held in locals for a block.
struct NFlangerSection
{
    NFlangerSection(NFilter const& f, NFilterState& state) noexcept
        : b0(f.b0),
          a1(f.negA1),
          b1(f.b1),
          a2(f.negA2),
          b2(f.b2),
          y1(state.y1),
          x1(state.x1),
          y2(state.y2),
          x2(state.x2),
          saved(state)
    {
    }
    // One step, held within the loop's limit (a NaN or infinity gives 0). The last output
    // enters the sum last, so the recursion waits for one multiply and one add.
    double Step(double x) noexcept
    {
        double y = ((b0 * x + b1 * x1) + (b2 * x2 + a2 * y2)) + a1 * y1;
        if (!(std::fabs(y) <= NFlangerPlugin::kFilterLimit))
            y = std::fabs(y) <= std::numeric_limits<double>::max() ? std::copysign(NFlangerPlugin::kFilterLimit, y)
                                                                   : 0.0;
        y2 = y1;
        x2 = x1;
        y1 = y;
        x1 = x;
        return y;
    }
    void Save() const noexcept
    {
        saved.y1 = y1;
        saved.x1 = x1;
        saved.y2 = y2;
        saved.x2 = x2;
    }
    double b0, a1, b1, a2, b2;
    double y1, x1, y2, x2;
    NFilterState& saved;
};

// A plain ring (feed or dry line) held in locals for a block.
struct NFlangerRing
{
    explicit NFlangerRing(NDelay<float>& line) noexcept
        : data(line.buffer.data), position(line.position), count(line.count), saved(line)
    {
    }
    // x in, the sample count steps ago out.
    float Exchange(float x) noexcept
    {
        float const y = data[position];
        data[position] = x;
        if (++position >= count)
            position = 0;
        return y;
    }
    void Save() const noexcept { saved.position = position; }
    float* data;
    int position;
    int count;
    NDelay<float>& saved;
};

// The memory one channel of one voice runs on, held in locals for a block;
// Save writes the positions and states back.
struct NFlangerChannel
{
    NFlangerChannel(NFlangerPlugin& module, NFlangerPlugin::NVoice& v, int c, float const* input, float* output)
        : lowPass(module.LowPass, v.lowPassStates[size_t(c)]),
          highPass(module.HighPass, v.highPassStates[size_t(c)]),
          feed(v.feedLines[size_t(c)]),
          dry(v.dryLines[size_t(c)]),
          line(v.lines[size_t(c)]),
          ring(line.buffer.data),
          position(line.position),
          mask(line.count - 1),
          origin(line.latencyBase),
          saturationState(v.saturationStates[size_t(c)]),
          saturation(v.saturation),
          in(input),
          out(output)
    {
    }

    template <bool Sinc>
    float Read(double offset) const noexcept
    {
        if constexpr (Sinc)
        {
            // NDelayInterpolated<float>::GetSinc at the local write position.
            double const p = origin + offset;
            double const whole = std::trunc(p);
            return line.GetSincValue(position + int(whole), p - whole);
        }
        else
            return Cubic(offset);
    }
    // The line's own Catmull-Rom read (NDelayInterpolated<float>::Get), inline
    // for the per-sample loop: the same operations, so the same bits.
    float Cubic(double offset) const noexcept
    {
        double const p = origin + offset;
        double const whole = std::trunc(p);
        float const f = float(p - whole);
        int const b = position + int(whole) + mask + 1;
        float const* x = ring;
        float const ym1 = x[(b - 1) & mask], y0 = x[b & mask], y1 = x[(b + 1) & mask], y2 = x[(b + 2) & mask];
        float const u = std::fma(y0 - y1, 3.0f, y2 - ym1);
        float const v = std::fma(u, f, y0 * -5.0f - y2);
        float const w = std::fma(v, 0.5f, 2.0f * y1 + ym1);
        float const z = std::fma(w, f, (y1 - ym1) * 0.5f);
        return std::fma(z, f, y0);
    }
    // The loop's input into the swept line, held within its limit (NaN gives 0).
    void Write(float w) noexcept
    {
        if (!(w >= -NFlangerPlugin::kLineLimit))
            w = std::isnan(w) ? 0.0f : -NFlangerPlugin::kLineLimit;
        if (w > NFlangerPlugin::kLineLimit)
            w = NFlangerPlugin::kLineLimit;
        ring[position] = w;
        position = (position + 1) & mask;
    }
    // Feed line, low-pass and high-pass: the filtered wet input (before saturation).
    double FilteredInput(float x) noexcept { return highPass.Step(lowPass.Step(double(feed.Exchange(x)))); }
    float Dry(float x) noexcept { return dry.Exchange(x); }
    void Save() noexcept
    {
        lowPass.Save();
        highPass.Save();
        feed.Save();
        dry.Save();
        line.position = position;
    }

    NFlangerSection lowPass;
    NFlangerSection highPass;
    NFlangerRing feed;
    NFlangerRing dry;
    NDelayInterpolated<float>& line;
    float* ring;
    int position;
    int mask;
    double origin;
    NSaturationState& saturationState;
    NSaturation& saturation;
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
    ch.Save();
    run.range = range;
    run.rangeStep = step;
}
