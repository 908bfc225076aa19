#pragma once

// The chorus driven directly (its own pipeline, fixed channels and rate), with the settings
// helpers the chorus tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "modules/modulation/chorus/NChorusMBPlugin.h"
#include "modules/modulation/chorus/NChorusPlugin.h"
#include "tests/modules/building_blocks/NModuleTestSupport.h"

namespace znchorustest
{
using Planar = std::vector<std::vector<float>>;

template <class P>
void SetValue(P& p, double v)
{
    *p.value.value = v;
    *p.processing = v;
    p.previous = v;
}
inline void SetVoices(NChorusPlugin& chorus, int n)
{
    *chorus.Voices.value.value = n;
}
inline void SetSpreadMode(NChorusPlugin& chorus, int mode)
{
    *chorus.SpreadMode.value.value = mode;
}

// A chorus of the registry's "Chorus" kind with the given channels and rate, set up.
struct Direct
{
    Direct(int channels, double rate, bool sinc = false, int maxBlock = 2048)
    {
        NPluginCreateParams params;
        d = static_cast<NChorusPlugin*>(&NChorusPluginBasicInterface_Create(params));
        owner.reset(d);
        d->InitializePlugin();
        d->sampleRate = rate;
        d->hostMaxBlockSize = maxBlock;
        d->channelCount = channels;
        d->channelStride = std::max(channels, 2);
        d->maxChannels = std::max(channels, 2);
        d->sleepOnSilence = false;
        d->sincInterpolation = sinc;
        d->Setup();
    }
    // Set-up again after settings changed (re-derives the voices; empties the lines).
    void Apply() { d->Setup(); }

    // Through the module's whole pipeline, in blocks of the given sizes used in turn.
    Planar Render(Planar const& input, std::vector<int> const& blocks = {512})
    {
        size_t const channels = input.size();
        size_t const n = input[0].size();
        Planar in = input;
        Planar out(channels, std::vector<float>(n, 0.0f));
        std::vector<float*> ip(std::max<size_t>(channels, 2)), op(std::max<size_t>(channels, 2));
        size_t k = 0;
        for (size_t done = 0; done < n;)
        {
            int const len = int(std::min(size_t(blocks[k++ % blocks.size()]), n - done));
            for (size_t c = 0; c < channels; ++c)
            {
                ip[c] = in[c].data() + done;
                op[c] = out[c].data() + done;
            }
            d->Full_Process(ip.data(), op.data(), len, midi);
            done += size_t(len);
        }
        return out;
    }

    std::unique_ptr<NAudioPlugin> owner;
    NChorusPlugin* d = nullptr;
    NMIDIState midi;
};

inline Planar Impulse(int channels, int n, int at = 0)
{
    Planar x(size_t(channels), std::vector<float>(size_t(n), 0.0f));
    for (int c = 0; c < channels; ++c)
        x[size_t(c)][size_t(at)] = 1.0f;
    return x;
}

// The delay-as-a-delay settings: one voice, wet only, the LFO held at `hold`, Delay and Range
// in seconds.
inline void AsDelay(NChorusPlugin& c, double hold, double delay, double range)
{
    SetVoices(c, 1);
    SetValue(c.DryWet, 2.0);
    SetValue(c.LFOOverride, hold);
    c.LFOOverridePrevious = hold;
    SetValue(c.Delay, delay);
    SetValue(c.Range, range);
    SetValue(c.Saturation, 0.0);
}
} // namespace znchorustest
