/*
 * Both channels share one loop because panning mixes each voice's left and right reads. Per chunk,
 * both LFO rows are rendered and, without feedback, both inputs are written to the rings as
 * blocks. Each sample then passes the dry path, the voice reads, panning, voice tremolo, the Haas
 * lines and the output tremolo before it is fed back. Ring and Haas positions live in locals
 * meanwhile, so a step that uses the voice's own positions needs them handed over first.
 */
#pragma once

// The kernel's per-sample path for a stereo pair: both channels per sample, the voices panned
// and Haas-delayed, where feedback or the voice tremolo makes a sample depend on the one before.
// Included by the kernel header only.

#include "modules/modulation/chorus/NChorusKernelRun.h"

namespace NChorusDetail
{
// Needs two channels in the voice, the inputs and the outputs: indices 0 and 1 are used without a
// check.
template <int B1, int B2, int B3, int B4, int B5, int B6>
void NChorusKernelRun<B1, B2, B3, B4, B5, B6>::Stereo(int offset, float** inputs, float** outputs, int count)
{
    double const offsetL = baseOffset;
    double const offsetR = baseOffset + q;
    uint32_t phaseCopy[kMaxVoices] = {};
    for (int i = 0; i < N; ++i)
        phaseCopy[i] = NPhaseGridFixed(voice.Phase[i]);
    Ramps r = StartRamps();
    // Both gains are full in the middle: dw = 0.5 gives wet 0.5 and dry 1, dw = 1 gives 1 and 1,
    // dw = 1.5 gives wet 1 and dry 0.5. Without B3 these values hold for the whole call.
    double wet = std::min(r.dw, 1.0), dry = std::min(2.0 - r.dw, 1.0);
    float const* inL = inputs[0] + offset;
    float const* inR = inputs[1] + offset;
    float* outL = outputs[0] + offset;
    float* outR = outputs[1] + offset;
    Line& lineL = voice.Lines[0];
    Line& lineR = voice.Lines[1];
    // The loop's state in locals (written back at the end): the rings, the voices' settings and
    // their Haas lines.
    float* const ringL = lineL.buffer.data;
    float* const ringR = lineR.buffer.data;
    int writeL = lineL.position;
    int writeR = lineR.position;
    double range[kMaxVoices], base[kMaxVoices], gLL[kMaxVoices], gRL[kMaxVoices], gLR[kMaxVoices], gRR[kMaxVoices],
        level[kMaxVoices];
    float* haasBuffer[kMaxVoices][2];
    int haasPosition[kMaxVoices][2], haasCount[kMaxVoices][2];
    for (int i = 0; i < N; ++i)
    {
        range[i] = voice.Range[i];
        base[i] = voice.NegativeDelay[i] + readBase;
        gLL[i] = voice.GainLL[i];
        gRL[i] = voice.GainRL[i];
        gLR[i] = voice.GainLR[i];
        gRR[i] = voice.GainRR[i];
        // Valid for the whole call only while wet is constant; with B3 the sample loop recomputes
        // it.
        level[i] = depth[i] * wet;
        for (int side = 0; side < 2; ++side)
        {
            NDelay<float>& h = voice.Haas[i][side];
            haasBuffer[i][side] = h.buffer.data;
            haasPosition[i][side] = h.position;
            haasCount[i][side] = h.count;
        }
    }
    // One voice's read of a ring at the LFO value m, the write position given.
    auto readAt = [&](Line const& line, float const* ring, int write, int i, float m) -> double {
        double const pos = range[i] * (double(m) - 1.0) + base[i];
        int const whole = int(pos);
        double const f = pos - double(whole);
        // Uses the write position passed in, since the line's own one is stale or already at the
        // chunk's end. L is one full turn of the ring and drops out under the mask: with L = 8,
        // write 3 and whole -5, idx 6 is slot 6.
        int const idx = write + L + whole;
        return double(Interpolate(line, ring, idx, f));
    };
    // A panned voice sample into its Haas line; gives the line's oldest.
    auto haas = [&](int i, int side, double x) -> double {
        float* const b = haasBuffer[i][side];
        int& hp = haasPosition[i][side];
        // Reading before writing makes the delay equal to the count: with a count of 3, a sample
        // comes out three calls later. The wrap is a compare, so the count need not be a power of
        // two.
        double const oldest = double(b[hp]);
        b[hp] = float(x);
        hp = hp + 1 == haasCount[i][side] ? 0 : hp + 1;
        return oldest;
    };
    for (int from = 0; from < count; from += chunk)
    {
        int const n = std::min(chunk, count - from);
        Generate(0, from, n);
        Generate(1, from, n);
        float const* lfoL[kMaxVoices];
        float const* lfoR[kMaxVoices];
        for (int i = 0; i < N; ++i)
        {
            lfoL[i] = voice.LFO[i].data();
            // Each voice's LFO buffer holds one row of kChunk values per channel, the right one
            // second, even when the chunk is shorter.
            lfoR[i] = voice.LFO[i].data() + kChunk;
        }
        if constexpr (B6 == 0)
        {
            // EnterBlock starts at the line's own position and moves it on. The locals stay at the
            // chunk's start and follow sample by sample.
            lineL.position = writeL;
            lineR.position = writeR;
            EnterBlock(0, inL + from, n, r.sat, state.SaturationStep);
            EnterBlock(1, inR + from, n, r.sat, state.SaturationStep);
        }
        for (int t = 0; t < n; ++t)
        {
            if constexpr (B3 != 0)
            {
                wet = std::min(r.dw, 1.0);
                dry = std::min(2.0 - r.dw, 1.0);
                for (int i = 0; i < N; ++i)
                    level[i] = depth[i] * wet;
            }
            float xL, xR;
            if constexpr (B6 != 0)
            {
                // Enter advances the write position by reference, so the voice reads below already
                // find this sample in the ring. With feedback, the dry path also gets the returned
                // and limited sample.
                xL = Enter(0, inL[from + t], r.sat, ringL, writeL);
                xR = Enter(1, inR[from + t], r.sat, ringR, writeR);
            }
            else
            {
                xL = Finite(inL[from + t]);
                xR = Finite(inR[from + t]);
                writeL = (writeL + 1) & mask;
                writeR = (writeR + 1) & mask;
            }
            double const dL = DryOf(0, xL, dry);
            double const dR = DryOf(1, xR, dry);
            double accL = 0.0, accR = 0.0;
            for (int i = 0; i < N; ++i)
            {
                double const vL = readAt(lineL, ringL, writeL, i, lfoL[i][t]);
                double const vR = readAt(lineR, ringR, writeR, i, lfoR[i][t]);
                double panL = gLL[i] * vL + gRL[i] * vR;
                double panR = gLR[i] * vL + gRR[i] * vR;
                if constexpr (B4 != 0)
                {
                    // Applied ahead of the Haas line, so a delayed sample keeps the tremolo of the
                    // moment it was read.
                    panL *= TremoloFactor(r.vt, double(shape.Get(NPhaseGridCycles(phaseCopy[i]) + offsetL + r.tp)));
                    panR *= TremoloFactor(r.vt, double(shape.Get(NPhaseGridCycles(phaseCopy[i]) + offsetR + r.tp)));
                }
                double const hL = haas(i, 0, panL);
                double const hR = haas(i, 1, panR);
                accL += level[i] * hL;
                accR += level[i] * hR;
                phaseCopy[i] += phaseStep[i];
            }
            double oL = dL + accL;
            double oR = dR + accR;
            if constexpr (B5 != 0)
            {
                // phaseCopy[0] has already stepped in the voice loop, so this phase is one sample
                // on from the one voice 0's tremolo used.
                oL *= TremoloFactor(r.trem, double(shape.Get(NPhaseGridCycles(phaseCopy[0]) + offsetL + r.tp)));
                oR *= TremoloFactor(r.trem, double(shape.Get(NPhaseGridCycles(phaseCopy[0]) + offsetR + r.tp)));
            }
            outL[from + t] = float(oL);
            outR[from + t] = float(oR);
            FeedbackWrite(0, oL, r.fb);
            FeedbackWrite(1, oR, r.fb);
            Advance(r);
        }
    }
    // Without this the next call would start writing at old slots. When EnterBlock filled the
    // rings, the locals have by now reached the same positions.
    lineL.position = writeL;
    lineR.position = writeR;
    for (int i = 0; i < N; ++i)
        for (int side = 0; side < 2; ++side)
            voice.Haas[i][side].position = haasPosition[i][side];
}
} // namespace NChorusDetail
