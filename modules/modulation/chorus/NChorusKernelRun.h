#pragma once

// One block of one kernel instance: what every path of the sample loop reads (voice count,
// channels, the lines' geometry, the voices' depths and phase steps), and the steps they share
// (LFO rendering, the line input, the dry path and the feedback write). The paths themselves
// are the members Chunked, Generic and Stereo, each in a header of its own. Included by the
// kernel headers only.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/kernels/NArray.h"
#include "modules/modulation/chorus/NChorusKernelSteps.h"
#include "modules/modulation/chorus/NChorusPlugin.h"

namespace NChorusDetail
{
template <int B1, int B2, int B3, int B4, int B5, int B6>
struct NChorusKernelRun
{
    using State = NChorusPlugin::ProcessBlockState;
    using Voice = NChorusPlugin::NVoice;
    using Line = NChorusPlugin::NChorusLine;
    static constexpr int kChunk = NChorusPlugin::kChunk;
    static constexpr int kMaxVoices = NChorusPlugin::kMaxVoices;

    // The voice must have at least one channel.
    NChorusKernelRun(NChorusPlugin& owner, Voice& running, State const& block, double phaseStart,
                     double phaseIncrement) noexcept
        : plugin(owner),
          voice(running),
          state(block),
          tremoloPhase(phaseStart),
          tremoloPhaseStep(phaseIncrement),
          N(std::clamp(running.VoiceCount, 1, kMaxVoices)),
          channels(std::min(running.Channels, owner.GetChannelCount())),
          q(running.ChannelPhaseStep),
          baseOffset(q >= 0.0 ? 0.0 : -8.0 * q),
          shape(*owner.ShapeInUse),
          L(running.Lines[0].count),
          mask(L - 1),
          readBase(running.Lines[0].readBase),
          chunk(std::clamp(running.ChunkLength, 1, kChunk))
    {
        for (int i = 0; i < kMaxVoices; ++i)
        {
            depth[i] = voice.Depth[i];
            phaseStep[i] = NPhaseGridStep(voice.Increment[i]);
        }
    }

    // The paths: without feedback and voice tremolo, voice by voice over chunks; otherwise
    // sample by sample, for any channel count or for a stereo pair.
    void Chunked(int offset, float** inputs, float** outputs, int count);
    void Generic(int offset, float** inputs, float** outputs, int count);
    void Stereo(int offset, float** inputs, float** outputs, int count);

    // Renders n values of every voice's LFO for channel c, from sample `from` of the call.
    void Generate(int c, int from, int n)
    {
        double const channelOffset = baseOffset + double(c) * q;
        for (int i = 0; i < N; ++i)
        {
            float* lfo = voice.LFO[i].data() + size_t(c) * size_t(kChunk);
            // Summed in the read-out's fixed point, so the wrap is the same for every block split.
            uint32_t const p = NPhaseGridFixed(voice.Phase[i]) + NPhaseGridStep(voice.Increment[i]) * uint32_t(from) +
                               NPhaseGridFixed(channelOffset + voice.PhaseOffset[i]);
            double const phase = NPhaseGridCycles(p);
            plugin.ModulationGeneratorProcess<float>(voice, c, phase, voice.Increment[i], lfo, n, &voice.CrossFades[i],
                                                     nullptr);
            NArray_Limit_Float(lfo, lfo, n, -1.0f, 1.0f);
        }
    }

    // A line's value at ring index idx plus the fraction f: windowed sinc or cubic.
    float Interpolate(Line const& line, float const* ring, int idx, double f) const noexcept
    {
        if constexpr (B1 != 0)
            return line.GetSincValue(idx & mask, f);
        else
            return Cubic(ring, mask, idx, float(f));
    }

    // Feedback return, limiter, filters and saturation of one input sample; writes the ring at
    // write (and moves it on) and gives the sample the dry path takes.
    float Enter(int c, float in, double saturation, float* ring, int& write)
    {
        float x = Finite(in);
        if constexpr (B6 != 0)
        {
            x += Peek(voice.FeedbackLines[size_t(c)]);
            NChorusPlugin::LimiterState& ls = voice.LimiterStates[size_t(c)];
            double const xd = double(x);
            ls.power = std::max(ls.power * plugin.LimiterDecay,
                                plugin.LimiterPreviousWeight * ls.power + plugin.LimiterX2Weight * xd * xd);
            double const a = std::sqrt(ls.power);
            ls.amplitude = a + (ls.amplitude - a) * (a > ls.amplitude ? plugin.LimiterAttack : plugin.LimiterRelease);
            double const gain = ls.amplitude >= kLimit ? kLimit / ls.amplitude : 1.0;
            x = float(gain * xd);
        }
        double y = double(x);
        if (plugin.LowPassOn)
            y = Biquad(plugin.LowPass, voice.LowPassStates[size_t(c)], y);
        if (plugin.HighPassOn)
            y = Biquad(plugin.HighPass, voice.HighPassStates[size_t(c)], y);
        float yf = float(y);
        if constexpr (B2 != 0)
        {
            voice.Saturation.mix = float(saturation);
            yf = voice.Saturation.ProcessSample(voice.SaturationStates[size_t(c)], yf);
        }
        ring[write] = yf;
        write = (write + 1) & mask;
        return x;
    }

    // Without feedback the line's input does not depend on the output: a chunk's input is
    // filtered, saturated and written before its voices read (the lines are long enough that
    // no sample a voice reads is overwritten ahead of it).
    void EnterBlock(int c, float const* in, int n, double saturation, double saturationStep)
    {
        float* e = voice.Entry.data() + size_t(c) * size_t(kChunk);
        FiniteCopy(in, e, n);
        if (plugin.LowPassOn || plugin.HighPassOn)
        {
            NFilterState& lowState = voice.LowPassStates[size_t(c)];
            NFilterState& highState = voice.HighPassStates[size_t(c)];
            for (int t = 0; t < n; ++t)
            {
                double y = double(e[t]);
                if (plugin.LowPassOn)
                    y = Biquad(plugin.LowPass, lowState, y);
                if (plugin.HighPassOn)
                    y = Biquad(plugin.HighPass, highState, y);
                e[t] = float(y);
            }
        }
        if constexpr (B2 != 0)
            voice.Saturation.ProcessSamples(voice.SaturationStates[size_t(c)], e, e, n, saturation, saturationStep);
        // Into the ring in at most two straight runs (the length is a power of two).
        Line& line = voice.Lines[size_t(c)];
        float* ring = line.buffer.data;
        int w = line.position & mask;
        for (int t = 0; t < n;)
        {
            int const run = std::min(n - t, L - w);
            std::copy(e + t, e + t + run, ring + w);
            t += run;
            w = (w + run) & mask;
        }
        line.position = w;
    }

    // The dry sample at its gain: through the dry latency line where the sinc reads delay the
    // wet path.
    double DryOf(int c, float x, double dry)
    {
        if constexpr (B1 != 0)
            return dry * double(Exchange(voice.DryLines[size_t(c)], x));
        else
            return dry * double(x);
    }

    void FeedbackWrite(int c, double out, double feedback)
    {
        if constexpr (B6 != 0)
        {
            float v = float(out * feedback);
            // A non-finite sample feeds silence back, not a full-scale one.
            v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
            Exchange(voice.FeedbackLines[size_t(c)], v);
        }
    }

    // The per-sample ramps of the sample paths: dry/wet, output and voice tremolo, feedback,
    // saturation and the tremolo phase.
    struct Ramps
    {
        double dw, trem, vt, fb, sat, tp;
    };
    Ramps StartRamps() const noexcept
    {
        return {state.DryWet, state.Tremolo, state.VoiceTremolo, state.Feedback, state.Saturation, tremoloPhase};
    }
    // One sample on; a ramp no switch reads stays where it is (the phase always moves).
    void Advance(Ramps& r) const noexcept
    {
        if constexpr (B3 != 0)
            r.dw += state.DryWetStep;
        if constexpr (B5 != 0)
            r.trem += state.TremoloStep;
        if constexpr (B4 != 0)
            r.vt += state.VoiceTremoloStep;
        if constexpr (B6 != 0)
            r.fb += state.FeedbackStep;
        if constexpr (B2 != 0)
            r.sat += state.SaturationStep;
        r.tp += tremoloPhaseStep;
    }

    NChorusPlugin& plugin;
    Voice& voice;
    State const& state;
    double const tremoloPhase;
    double const tremoloPhaseStep;
    int const N;
    int const channels;
    double const q;
    double const baseOffset;
    NOscillator const& shape;
    int const L;
    int const mask;
    double const readBase;
    int const chunk;
    // The tremolo reads' phases run in the shape read-out's fixed point, so a block ends where
    // the next one starts.
    uint32_t phaseStep[kMaxVoices] = {};
    double depth[kMaxVoices];
};
} // namespace NChorusDetail
