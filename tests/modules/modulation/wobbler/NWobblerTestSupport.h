#pragma once

// The wobbler driven directly (its own pipeline, fixed channels and rate).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "modules/modulation/wobbler/NWobblerPlugin.h"
#include "tests/modules/dynamics/NDynamicsTestSupport.h"

namespace znwobblertest
{
using Planar = std::vector<std::vector<float>>;

template <class P>
void Set(P& p, double v)
{
    *p.value.value = v;
    *p.processing = v;
    p.previous = v;
}
inline void SetSwitch(NParameterSwitchBase& p, bool on)
{
    *p.state = on;
}

struct Wobbler
{
    Wobbler(int channels, double rate, bool basic = false)
    {
        NPluginCreateParams params;
        w = static_cast<NWobblerPlugin*>(basic ? &NWobblerPluginBasicInterface_Create(params)
                                               : &NWobblerPluginInterface_Create(params));
        owner.reset(w);
        w->InitializePlugin();
        w->sampleRate = rate;
        w->processingSampleRate = rate;
        w->hostMaxBlockSize = 4096;
        w->channelCount = channels;
        w->channelStride = std::max(channels, 2);
        w->maxChannels = std::max(channels, 2);
        w->sleepOnSilence = false;
        w->Setup();
    }
    // The override held at v (-1..1): the control is (v + 1) / 2 on every channel.
    void Override(double v)
    {
        Set(w->LFOOverride, v);
        w->LFOOverridePrevious = v;
    }
    NWobblerPlugin::NFilterParameters& Filter(int f) { return w->Filters[f]; }
    NGeneralizedFilter<float>::Parameters const& Shown(int channel, int f) const
    {
        return w->visualizers[channel].filters[f].parameters;
    }

    Planar Render(Planar const& input, std::vector<int> const& blocks = {512})
    {
        size_t const channels = input.size();
        size_t const n = input[0].size();
        Planar in = input;
        Planar out(channels, std::vector<float>(n, 0.0f));
        std::vector<float*> ip(std::max<size_t>(channels, 2) * 2), op(std::max<size_t>(channels, 2));
        size_t k = 0;
        for (size_t done = 0; done < n;)
        {
            int const len = int(std::min(size_t(blocks[k++ % blocks.size()]), n - done));
            for (size_t c = 0; c < channels; ++c)
            {
                ip[c] = in[c].data() + done;
                op[c] = out[c].data() + done;
            }
            w->Full_Process(ip.data(), op.data(), len, midi);
            done += size_t(len);
        }
        return out;
    }

    std::unique_ptr<NAudioPlugin> owner;
    NWobblerPlugin* w = nullptr;
    NMIDIState midi;
};

inline Planar Noise(int channels, int n, uint64_t seed = 7, float scale = 0.5f)
{
    Planar x;
    for (int c = 0; c < channels; ++c)
    {
        x.push_back(zntest::Noise(n, seed + uint64_t(c)));
        for (float& v : x.back())
            v *= scale;
    }
    return x;
}
} // namespace znwobblertest
