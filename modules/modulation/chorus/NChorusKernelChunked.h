/*
 * Turns one block of input into the wet and dry mix, chunk by chunk. For a channel, or a stereo
 * pair, the LFO values and the delay lines are filled for the chunk first, then N delayed reads
 * per channel are summed and the dry signal is added. The reads depend on that order, because they
 * use both the LFO values and the samples just entered. The voice's Work and Pan buffers are
 * scratch space that the next chunk overwrites.
 */
#pragma once

// The kernel's chunk path, for instances without feedback and voice tremolo: a voice's reads
// over a chunk depend on nothing the chunk outputs, so each voice runs over the whole chunk,
// then the chunk is mixed. The sums keep the per-sample order of operations. Mono channels run
// one by one, a stereo pair together (panned and Haas-delayed). Included by the kernel header
// only.

#include "modules/modulation/chorus/NChorusKernelRun.h"

namespace NChorusDetail
{
// One voice's reads of channel c's line over n samples; w0 the write position before them.
template <int B1, int B2, int B3, int B4, int B5, int B6>
inline void ReadVoiceChunk(NChorusKernelRun<B1, B2, B3, B4, B5, B6> const& run, int c, int i, int w0, int n, double* v)
{
    auto const& voice = run.voice;
    float const* lfo = voice.LFO[i].data() + size_t(c) * size_t(NChorusPlugin::kChunk);
    NChorusPlugin::NChorusLine const& line = voice.Lines[size_t(c)];
    float const* ring = line.buffer.data;
    int const mask = run.mask;
    int const L = run.L;
    double const readBase = run.readBase;
    double const r = voice.Range[i];
    double const negative = voice.NegativeDelay[i];
    int t = 0;
#if defined(__AVX2__)
    // The vector path covers cubic reads only and returns how many samples it did; the scalar loop
    // finishes the rest from t, or does all of them.
    if constexpr (B1 == 0)
        t = CubicReads4(ring, mask, w0 + 1 + L, lfo, r, negative, readBase, v, n);
#endif
    for (; t < n; ++t)
    {
        // An LFO value of 1 leaves just the two offsets, and 0 lies r samples lower. With r = 100,
        // an LFO value of 0.25 and offsets summing to 200.5, pos is 125.5: whole 125, f 0.5.
        double const pos = r * (double(lfo[t]) - 1.0) + negative + readBase;
        int const whole = int(pos);
        double const f = pos - double(whole);
        // The chunk is already in the ring, so adding t keeps a read relative to its own sample,
        // not to the chunk's end.
        int const idx = w0 + t + 1 + L + whole;
        v[t] = double(run.Interpolate(line, ring, idx, f));
    }
}

template <int B1, int B2, int B3, int B4, int B5, int B6>
void NChorusKernelRun<B1, B2, B3, B4, B5, B6>::Chunked(int offset, float** inputs, float** outputs, int count)
{
    // Work is cut into six parts of kChunk doubles and Pan into two of kChunk floats, so both must
    // be at least that long and chunk must not exceed kChunk.
    double* const wetGain = voice.Work.data();
    double* const dryGain = wetGain + kChunk;
    double* const sumA = dryGain + kChunk;
    double* const sumB = sumA + kChunk;
    double* const readA = sumB + kChunk;
    double* const readB = readA + kChunk;
    float* const panA = voice.Pan.data();
    float* const panB = panA + kChunk;
    bool const stereo = channels == 2;
    uint32_t const stepOfFirst = phaseStep[0];

    for (int c = 0; c < channels; c += stereo ? 2 : 1)
    {
        uint32_t first = NPhaseGridFixed(voice.Phase[0]);
        // Local copies, so that a later channel's pass starts its ramps from the same block-start
        // values.
        double dw = state.DryWet, trem = state.Tremolo, sat = state.Saturation, tp = tremoloPhase;
        for (int from = 0; from < count; from += chunk)
        {
            int const n = std::min(chunk, count - from);
            int const last = stereo ? 1 : c;
            int w0[2] = {};
            for (int k = c; k <= last; ++k)
            {
                Generate(k, from, n);
                // Taken before EnterBlock, since ReadVoiceChunk counts from the write position
                // ahead of the chunk.
                w0[k - c] = voice.Lines[size_t(k)].position;
                EnterBlock(k, inputs[k] + offset + from, n, sat, state.SaturationStep);
            }
            if constexpr (B3 != 0)
            {
                for (int t = 0; t < n; ++t)
                {
                    // Both gains are 1 at dw = 1. At 0.5 wet is 0.5 and dry 1; at 1.5 wet is 1 and
                    // dry 0.5.
                    wetGain[t] = std::min(dw, 1.0);
                    dryGain[t] = std::min(2.0 - dw, 1.0);
                    dw += state.DryWetStep;
                }
            }
            else
            {
                std::fill(wetGain, wetGain + n, std::min(dw, 1.0));
                std::fill(dryGain, dryGain + n, std::min(2.0 - dw, 1.0));
            }
            std::fill(sumA, sumA + n, 0.0);
            std::fill(sumB, sumB + n, 0.0);
            for (int i = 0; i < N; ++i)
            {
                double const di = depth[i];
                ReadVoiceChunk(*this, c, i, w0[0], n, readA);
                if (!stereo)
                {
                    for (int t = 0; t < n; ++t)
                        sumA[t] += di * wetGain[t] * readA[t];
                    continue;
                }
                ReadVoiceChunk(*this, c + 1, i, w0[1], n, readB);
                double const ll = voice.GainLL[i], rl = voice.GainRL[i], lr = voice.GainLR[i], rr = voice.GainRR[i];
                Pan(panA, panB, readA, readB, ll, rl, lr, rr, n);
                // The Haas lines belong to one voice and side and work in place on the panned
                // samples, so they must run between Pan and AddLevelled.
                ExchangeBlock(voice.Haas[i][0], panA, n);
                ExchangeBlock(voice.Haas[i][1], panB, n);
                AddLevelled(sumA, sumB, panA, panB, wetGain, di, n);
            }
            for (int k = c; k <= last; ++k)
            {
                double const* sum = k == c ? sumA : sumB;
                double const channelOffset = baseOffset + double(k) * q;
                float const* in = inputs[k] + offset + from;
                float* out = outputs[k] + offset + from;
                if constexpr (B1 == 0 && B5 == 0)
                {
                    DryPlusSum(in, dryGain, sum, out, n);
                    continue;
                }
                // Both channels of a pair restart from channel 0's phase; only channelOffset sets
                // their tremolos apart.
                uint32_t p = first;
                double tr = trem, tphase = tp;
                for (int t = 0; t < n; ++t)
                {
                    double o = DryOf(k, Finite(in[t]), dryGain[t]) + sum[t];
                    if constexpr (B5 != 0)
                    {
                        // The phase steps before it is read, and the 32-bit sum wraps at a full
                        // cycle: from 0 with a step of 2^30 the reads fall at 0.25, 0.5, 0.75 and
                        // 0.
                        p += stepOfFirst;
                        o *= TremoloFactor(tr, double(shape.Get(NPhaseGridCycles(p) + channelOffset + tphase)));
                        tr += state.TremoloStep;
                    }
                    out[t] = float(o);
                    tphase += tremoloPhaseStep;
                }
            }
            // Modulo 2^32 this equals n single steps, so the next chunk continues exactly.
            first += stepOfFirst * uint32_t(n);
            // Added one by one, not as n times the step, to round just as the per-sample ramps do;
            // otherwise values could shift at chunk borders. dw has already moved on in its own
            // loop.
            for (int t = 0; t < n; ++t)
            {
                if constexpr (B5 != 0)
                    trem += state.TremoloStep;
                if constexpr (B2 != 0)
                    sat += state.SaturationStep;
                tp += tremoloPhaseStep;
            }
        }
    }
}
} // namespace NChorusDetail
