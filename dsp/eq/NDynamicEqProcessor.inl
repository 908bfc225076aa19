// Block processing of the dynamic equaliser, a template over the caller's state object
// (State& S::GetState(int channel)). Included by NDynamicEqProcessor.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/core/NLockerT.h"
#include "dsp/filters/NFilterKernels.h"

template <class S>
void NDynamicEqProcessor::ProcessSamples(S& s, float* const* in, float* const* sideChain, float* const* out, int n,
                                         int channels)
{
    if (n < 1 || channels < 1)
        return;
    // The audio thread only tries the lock: while a redesign holds it, the block passes
    // through unchanged rather than waiting.
    if (synchronizer && !synchronizer->Enter(false, 0, false))
    {
        for (int c = 0; c < channels; ++c)
            if (in[c] != out[c])
                std::memmove(out[c], in[c], size_t(n) * sizeof(float));
        return;
    }
    // Scratch lives on the stack, so the block is cut into sub-blocks.
    const int step = std::max(1, std::min(kSubBlock, kStackFloats / channels));
    float* inPtr[64];
    float* scPtr[64];
    float* outPtr[64];
    const int ch = std::min(channels, 64);
    for (int offset = 0; offset < n; offset += step)
    {
        const int m = std::min(step, n - offset);
        for (int c = 0; c < ch; ++c)
        {
            inPtr[c] = in[c] + offset;
            outPtr[c] = out[c] + offset;
            scPtr[c] = sideChain ? sideChain[c] + offset : inPtr[c];
        }
        ProcessChunk(s, inPtr, scPtr, outPtr, m, ch);
    }
    displayValid = true;
    if (synchronizer)
        synchronizer->Exit(0);
}

template <class S>
void NDynamicEqProcessor::ProcessChunk(S& s, float* const* inArg, float* const* sideChain, float* const* out, int n,
                                       int channels)
{
    alignas(32) float inputCopy[kStackFloats];
    alignas(32) float levels[kStackFloats];
    alignas(32) float gainBuffer[kSubBlock];
    alignas(32) float scratch[kSubBlock];
    alignas(32) float detectorScratch[kSubBlock];
    float* in[64];
    for (int c = 0; c < channels; ++c)
        in[c] = inArg[c];
    // In place with measurement on the input: keep the unprocessed input aside.
    if (inputMeasurement && in[0] == out[0])
        for (int c = 0; c < channels; ++c)
        {
            std::memcpy(inputCopy + c * n, in[c], size_t(n) * sizeof(float));
            in[c] = inputCopy + c * n;
        }
    for (int c = 0; c < channels; ++c)
    {
        State& st = s.GetState(c);
        float const* x = in[c];
        if (highPassOn && highPassCount > 0)
        {
            NFilterMultiProcessSamples(highPassSections, st.highPass, highPassCount, x, out[c], n, 0);
            x = out[c];
        }
        if (lowPassOn && lowPassCount > 0)
            NFilterMultiProcessSamples(lowPassSections, st.lowPass, lowPassCount, x, out[c], n, 0);
        else if (x != out[c])
            std::memmove(out[c], x, size_t(n) * sizeof(float));
    }
    const int count = filtersInUse;
    if (count == 0)
        return;
    for (int c = 0; c < channels; ++c)
    {
        State& st = s.GetState(c);
        st.levels = levels + c * n;
        // Reserved in InitializeState: resizing within the capacity never allocates.
        if (int(st.banks.size()) != count)
            st.banks.resize(size_t(std::min<size_t>(size_t(count), st.banks.capacity())));
    }
    for (int b = 0; b < count; ++b)
    {
        Filter& f = *filters[size_t(b)];
        auto acts = [&](int c) { return (c & 1) ? f.right : f.left; };
        bool ready = true;
        for (int c = 0; c < channels; ++c)
        {
            State& st = s.GetState(c);
            ready &= b < int(st.banks.size()) && (!f.dynamic || b < int(st.dynamics.size()));
        }
        if (!ready)
            continue; // the states were not prepared for this design
        if (f.autoListen || !f.dynamic)
        {
            for (int c = 0; c < channels; ++c)
                if (acts(c))
                    f.banks[0].ProcessSamples(s.GetState(c).banks[size_t(b)], out[c], out[c], n, saturation);
            continue;
        }
        // Detection.
        float* const* source = f.sideChain ? sideChain : (f.inputMeasurement ? in : out);
        for (int c = 0; c < channels; ++c)
        {
            State& st = s.GetState(c);
            float const* d = PreProcessChannelForMeasurement(f, *st.dynamics[size_t(b)], source[c], n, detectorScratch);
            float* L = st.levels;
            if (f.mode == NDynamicBandEqMode::kEntireSpectrum)
                for (int k = 0; k < n; ++k)
                    L[k] = d[k] * d[k];
            else
            {
                f.detectorBank.ProcessSamples(st.dynamics[size_t(b)]->detectorBank, d, L, n, 0.0);
                for (int k = 0; k < n; ++k)
                    L[k] *= L[k];
            }
        }
        float peak = 0.0f, extreme = 0.0f;
        float* G = gainBuffer;
        const float staticGain = float(f.gain);
        const bool independent = channels > 1 && std::fabs(f.link) < 1e-10;
        const bool partial = channels > 1 && !independent && (f.linkGridOn || std::fabs(f.link - 1.0) >= 1e-10);
        if (independent || partial)
        {
            const double L = f.link;
            const float own = float(2.0 * ((1.0 - L) + L / channels));
            const float other = float(2.0 * L / channels);
            for (int c = 0; c < channels; ++c)
            {
                if (channels == 2 && !acts(c))
                    continue;
                float const* lc = s.GetState(c).levels;
                if (independent)
                    for (int k = 0; k < n; ++k)
                        G[k] = 2.0f * lc[k];
                else
                {
                    auto grid = [&](int r, int col) {
                        if (!f.linkGridOn || r >= f.linkGridSize || col >= f.linkGridSize)
                            return 1.0f;
                        const float v = f.linkGrid[size_t(r * f.linkGridSize + col)];
                        return v * v;
                    };
                    const float wo = own * grid(c, c);
                    for (int k = 0; k < n; ++k)
                        G[k] = wo * lc[k];
                    for (int o = 0; o < channels; ++o)
                    {
                        if (o == c)
                            continue;
                        const float wx = other * grid(c, o);
                        float const* lo = s.GetState(o).levels;
                        for (int k = 0; k < n; ++k)
                            G[k] += wx * lo[k];
                    }
                }
                PostProcessChannelLevels(s, G, n, c, b, peak, extreme);
                if (size_t(b * channelCount + c) < filterGains.size() && c < channelCount)
                    filterGains[size_t(b * channelCount + c)] = double(staticGain + extreme);
                for (int k = 0; k < n; ++k)
                    G[k] += staticGain;
                NFilterBank::State* states[1] = {&s.GetState(c).banks[size_t(b)]};
                float* io[1] = {out[c]};
                f.Bank(c).ProcessSamplesDynamic(states, io, n, 1, G, scratch, saturation);
            }
            continue;
        }
        // One detector for all channels.
        std::memcpy(G, s.GetState(0).levels, size_t(n) * sizeof(float));
        for (int c = 1; c < channels; ++c)
        {
            float const* lc = s.GetState(c).levels;
            for (int k = 0; k < n; ++k)
                G[k] += lc[k];
        }
        if (channels != 2)
        {
            const float scale = 2.0f / float(channels);
            for (int k = 0; k < n; ++k)
                G[k] *= scale;
        }
        PostProcessChannelLevels(s, G, n, 0, b, peak, extreme);
        for (int c = 0; c < channels && c < channelCount; ++c)
            if (size_t(b * channelCount + c) < filterGains.size())
                filterGains[size_t(b * channelCount + c)] = double(staticGain + extreme);
        for (int k = 0; k < n; ++k)
            G[k] += staticGain;
        NFilterBank::State* states[64];
        float* io[64];
        int used = 0;
        for (int c = 0; c < channels; ++c)
        {
            if (channels == 2 && !acts(c))
                continue;
            states[used] = &s.GetState(c).banks[size_t(b)];
            io[used++] = out[c];
        }
        if (used > 0)
            f.banks[0].ProcessSamplesDynamic(states, io, n, used, G, scratch, saturation);
    }
}

template <class S>
void NDynamicEqProcessor::PostProcessChannelLevels(S& s, float* G, int n, int channel, int filterIndex, float& peak,
                                                   float& extreme)
{
    Filter& f = *filters[size_t(filterIndex)];
    NDynamicsProcessorState& d = *s.GetState(channel).dynamics[size_t(filterIndex)];
    if (f.detectorDelay >= 1 && d.delay.count == f.detectorDelay)
        d.delay.ProcessSamples(G, n);
    alignas(32) float transientLevels[kSubBlock];
    if (f.transientOn)
        d.transient.ProcessSamples(G, transientLevels, n, 1);
    detectors[size_t(filterIndex)]->ProcessFollower(d.follower, G, n);
    if (f.levelGainOn)
        for (int k = 0; k < n; ++k)
            G[k] *= f.levelGain;
    if (f.transientOn)
    {
        const float a = f.transientAmount;
        for (int k = 0; k < n; ++k)
            G[k] = G[k] * (1.0f - a) + transientLevels[k] * a;
    }
    peak = 0.0f;
    if (filterIndex == watched[1].filterIndex)
    {
        for (int k = 0; k < n; ++k)
            peak = std::max(peak, G[k]);
        watched[1].peakLevel.store(peak, std::memory_order_relaxed);
    }
    const float t = f.threshold;
    switch (f.shape)
    {
    case NDynamicBandEqShape::kLogarithmic:
    {
        const float inv = -1.0f / t;
        for (int k = 0; k < n; ++k)
            G[k] = std::min(std::max((std::log(G[k] + 1e-15f) - t) * inv, 0.0f), 1.0f);
        break;
    }
    case NDynamicBandEqShape::kSquared:
        for (int k = 0; k < n; ++k)
            G[k] = std::sqrt(std::max(G[k], 0.0f));
        [[fallthrough]];
    default:
        if (t > 1e-5f)
            for (int k = 0; k < n; ++k)
                G[k] = std::max(G[k] - t, 0.0f);
        break;
    }
    if (f.curveOn)
        f.curve.GetByIndices(G, G, n);
    const float factor = float(f.depth);
    const float limit = float(f.rawDepth);
    float e = 0.0f;
    if (factor >= 0.0f)
        for (int k = 0; k < n; ++k)
        {
            G[k] = std::min(G[k] * factor, limit);
            e = std::max(e, G[k]);
        }
    else
        for (int k = 0; k < n; ++k)
        {
            G[k] = std::max(G[k] * factor, limit);
            e = std::min(e, G[k]);
        }
    // A non-finite level (from a non-finite input) must not reach the filter design.
    for (int k = 0; k < n; ++k)
        if (!(std::fabs(G[k]) <= 1000.0f))
            G[k] = 0.0f;
    extreme = e;
    for (WatchedBand& w : watched)
        if (filterIndex == w.filterIndex)
            w.gainChange.store(e, std::memory_order_relaxed);
}
