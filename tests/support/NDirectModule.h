#pragma once

// A module driven directly, outside any host: planar buffers, values written
// without a ramp, and the block loop over its own pipeline.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "params/parameters/NParameterBool.h"
#include "plugin/core/NAudioPlugin.h"
#include "tests/support/NTestData.h"

namespace zntest
{
using Planar = std::vector<std::vector<float>>;

// Edited, processing and previous value at once (no ramp).
template <class P>
void SetValue(P& p, double v)
{
    *p.value.value = v;
    *p.processing = v;
    p.previous = v;
}
// The same, then the module's any-change request, as between blocks of a host.
template <class P>
void SetValue(NAudioPlugin& plugin, P& p, double v)
{
    SetValue(p, v);
    plugin.SetParametersChanged();
}
inline void SetSwitch(NParameterSwitchBase& p, bool on)
{
    *p.state = on;
}
// An entry of a list parameter by its index.
template <class P>
void SetIndex(P& p, int i)
{
    *p.value.value = i;
}

// Channels, rate and largest block of a module driven directly; never asleep
// on silence. Its Setup follows.
inline void PrepareDirect(NAudioPlugin& m, int channels, double rate, int maxBlock)
{
    m.sampleRate = rate;
    m.hostMaxBlockSize = maxBlock;
    m.channelCount = channels;
    m.channelStride = std::max(channels, 2);
    m.maxChannels = std::max(channels, 2);
    m.sleepOnSilence = false;
}

// Planar input through process(inputs, outputs, frames), in blocks of the
// given sizes used in turn; the pointer arrays hold at least `pointers`
// entries (unused ones null).
template <class Process>
Planar RenderBlocks(Planar const& input, std::vector<int> const& blocks, size_t pointers, Process&& process)
{
    size_t const channels = input.size();
    size_t const n = input[0].size();
    Planar in = input;
    Planar out(channels, std::vector<float>(n, 0.0f));
    std::vector<float*> ip(std::max(channels, pointers)), op(std::max(channels, pointers));
    size_t k = 0;
    for (size_t done = 0; done < n;)
    {
        int const len = int(std::min(size_t(blocks[k++ % blocks.size()]), n - done));
        for (size_t c = 0; c < channels; ++c)
        {
            ip[c] = in[c].data() + done;
            op[c] = out[c].data() + done;
        }
        process(ip.data(), op.data(), len);
        done += size_t(len);
    }
    return out;
}

// A module of one kind made by its factory, with the given channels, rate and
// largest block, set up; `made` runs on the new object before its
// initialisation (switches such as per-voice mode or sinc reads).
template <class Module, NAudioPlugin& (*Create)(NPluginCreateParams&)>
struct DirectModule
{
    DirectModule(int channels, double rate, int maxBlock = 1024, std::function<void(Module&)> const& made = {})
    {
        NPluginCreateParams params;
        d = static_cast<Module*>(&Create(params));
        owner.reset(d);
        if (made)
            made(*d);
        d->InitializePlugin();
        PrepareDirect(*d, channels, rate, maxBlock);
        d->Setup();
    }
    // Set-up again after settings changed (what it reserves follows them; lines empty).
    void Apply() { d->Setup(); }

    // Through the module's whole pipeline, in blocks of the given sizes used in turn.
    Planar Render(Planar const& input, std::vector<int> const& blocks = {512})
    {
        return RenderBlocks(input, blocks, 2,
                            [this](float** in, float** out, int n) { d->Full_Process(in, out, n, midi); });
    }

    std::unique_ptr<NAudioPlugin> owner;
    Module* d = nullptr;
    NMIDIState midi;
};

// A unit impulse (or one of the given heights per channel) at frame `at`.
inline Planar Impulse(int channels, int n, int at = 0, std::vector<float> heights = {})
{
    Planar x(size_t(channels), std::vector<float>(size_t(n), 0.0f));
    for (int c = 0; c < channels; ++c)
        x[size_t(c)][size_t(at)] = heights.empty() ? 1.0f : heights[size_t(c)];
    return x;
}

// Noise on every channel, each from its own seed, scaled.
inline Planar PlanarNoise(int channels, int n, uint64_t seed, float scale = 1.0f)
{
    Planar x;
    for (int c = 0; c < channels; ++c)
    {
        x.push_back(Noise(n, seed + uint64_t(c)));
        if (scale != 1.0f)
            for (float& v : x.back())
                v *= scale;
    }
    return x;
}
} // namespace zntest
