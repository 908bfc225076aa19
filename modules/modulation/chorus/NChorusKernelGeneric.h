/*
 * Each channel runs through the whole call before the next one starts, so its ramps and tremolo
 * phases are taken afresh from the block's values. A chunk's LFO values are rendered first. Each
 * sample then enters the ring, is read back by the voices, joins the dry path and is stored for
 * the feedback. The ring, filter, limiter and feedback state stays in the voice and carries on
 * across chunks and calls.
 */
#pragma once

// The kernel's per-sample path for any channel count: each channel on its own, sample by sample
// where feedback or the voice tremolo makes a sample depend on the one before. Included by the
// kernel header only.

#include "modules/modulation/chorus/NChorusKernelRun.h"

namespace NChorusDetail
{
// B1 selects sinc over cubic reads, B2 saturation, B3 a moving dry/wet, B4 voice tremolo, B5
// output tremolo and B6 feedback with its limiter.
template <int B1, int B2, int B3, int B4, int B5, int B6>
void NChorusKernelRun<B1, B2, B3, B4, B5, B6>::Generic(int offset, float** inputs, float** outputs, int count)
{
    // One voice's read of a channel's line at the LFO value m.
    auto read = [&](Line const& line, int i, float m) -> float {
        // m lies in -1..1, so the swing only goes back in time: with Range 100, m = 1 adds 0, m =
        // 0 adds -100 and m = -1 adds -200.
        double const pos = voice.Range[i] * (double(m) - 1.0) + voice.NegativeDelay[i] + readBase;
        int const whole = int(pos);
        double const f = pos - double(whole);
        int const idx = line.position + L + whole;
        return Interpolate(line, line.buffer.data, idx, f);
    };

    uint32_t phaseCopy[kMaxVoices] = {};
    for (int c = 0; c < channels; ++c)
    {
        double const channelOffset = baseOffset + double(c) * q;
        for (int i = 0; i < N; ++i)
            phaseCopy[i] = NPhaseGridFixed(voice.Phase[i]);
        Ramps r = StartRamps();
        double wet = std::min(r.dw, 1.0), dry = std::min(2.0 - r.dw, 1.0);
        float const* in = inputs[c] + offset;
        float* out = outputs[c] + offset;
        Line const& line = voice.Lines[size_t(c)];
        for (int from = 0; from < count; from += chunk)
        {
            int const n = std::min(chunk, count - from);
            Generate(c, from, n);
            Line& own = voice.Lines[size_t(c)];
            // Taken before EnterBlock, which moves the position to the chunk's end. The loop
            // rewinds from here: with L = 8, start 6 and n = 4, the reads see 7, 0, 1, 2.
            int const chunkStart = own.position;
            if constexpr (B6 == 0)
                EnterBlock(c, in + from, n, r.sat, state.SaturationStep);
            for (int t = 0; t < n; ++t)
            {
                if constexpr (B3 != 0)
                {
                    wet = std::min(r.dw, 1.0);
                    dry = std::min(2.0 - r.dw, 1.0);
                }
                float x;
                if constexpr (B6 != 0)
                {
                    x = Enter(c, in[from + t], r.sat, own.buffer.data, own.position);
                }
                else
                {
                    x = Finite(in[from + t]);
                    own.position = (chunkStart + t + 1) & mask;
                }
                double const d = DryOf(c, x, dry);
                double acc = 0.0;
                for (int i = 0; i < N; ++i)
                {
                    float const m = voice.LFO[i][size_t(c) * size_t(kChunk) + size_t(t)];
                    double v = double(read(line, i, m));
                    if constexpr (B4 != 0)
                        v *= TremoloFactor(r.vt, double(shape.Get(NPhaseGridCycles(phaseCopy[i]) + channelOffset + r.tp)));
                    acc += depth[i] * wet * v;
                    // Steps even without voice tremolo, because the output tremolo reads
                    // phaseCopy[0].
                    phaseCopy[i] += phaseStep[i];
                }
                double o = d + acc;
                if constexpr (B5 != 0)
                    o *= TremoloFactor(r.trem, double(shape.Get(NPhaseGridCycles(phaseCopy[0]) + channelOffset + r.tp)));
                out[from + t] = float(o);
                // Must follow Enter, which peeks at the slot this overwrites.
                FeedbackWrite(c, o, r.fb);
                Advance(r);
            }
        }
    }
}
} // namespace NChorusDetail
