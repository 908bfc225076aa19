#pragma once

// The flanger driven directly: a module of the registry's "Flanger" kind with
// fixed channels and rate, set up, its parameters written between blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "modules/modulation/flanger/NFlangerPlugin.h"
#include "modules/registry/NModules.h"
#include "plugin/modular/NRackPlugin.h"

namespace znflangertest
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

struct Direct
{
    // A flanger alone, or (voiceMode) inside a rack in per-voice mode, as a rack's
    // voice machinery runs it.
    Direct(int channels, double rate, bool voiceMode = false, bool sinc = false)
    {
        NPluginCreateParams params;
        if (voiceMode)
        {
            NRegisterModules();
            rack.reset(&NRackPluginBasicInterface(params));
            rack->perVoiceMode = true;
            f = static_cast<NFlangerPlugin*>(&NFlangerPluginBasicInterface_Create(params));
            owner.reset(f);
            rack->PrepareSubPlugin(*f, 0);
        }
        else
        {
            f = static_cast<NFlangerPlugin*>(&NFlangerPluginBasicInterface_Create(params));
            owner.reset(f);
            f->InitializePlugin();
        }
        f->sincInterpolation = sinc;
        f->sampleRate = rate;
        f->hostMaxBlockSize = 4096;
        f->channelCount = channels;
        f->channelStride = std::max(channels, 2);
        f->maxChannels = std::max(channels, 2);
        f->sleepOnSilence = false;
        f->Setup();
    }
    ~Direct()
    {
        owner.reset();
        rack.reset();
    }
    // Holds the override at v (no ramp); below -1 releases it.
    void HoldOverride(double v)
    {
        SetValue(f->LFOOverride, v);
        f->LFOOverridePrevious = v;
    }
    // The block path over planar input, in blocks of the given sizes used in turn.
    Planar Render(Planar const& input, std::vector<int> const& blocks = {512})
    {
        size_t const channels = input.size();
        size_t const n = input[0].size();
        Planar in = input;
        Planar out(channels, std::vector<float>(n, 0.0f));
        std::vector<float*> ip(channels), op(channels);
        size_t k = 0;
        for (size_t done = 0; done < n;)
        {
            int const len = int(std::min(size_t(blocks[k++ % blocks.size()]), n - done));
            for (size_t c = 0; c < channels; ++c)
            {
                ip[c] = in[c].data() + done;
                op[c] = out[c].data() + done;
            }
            f->ProcessBasicPlugin(ip.data(), op.data(), len);
            done += size_t(len);
        }
        return out;
    }

    std::unique_ptr<NAudioPlugin> rack;
    std::unique_ptr<NAudioPlugin> owner;
    NFlangerPlugin* f = nullptr;
};

inline Planar Impulse(int channels, int n, int at = 0)
{
    Planar x(size_t(channels), std::vector<float>(size_t(n), 0.0f));
    for (auto& c : x)
        c[size_t(at)] = 1.0f;
    return x;
}
} // namespace znflangertest
