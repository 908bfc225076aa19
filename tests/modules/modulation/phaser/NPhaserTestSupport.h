#pragma once

// The phaser driven directly: its own pipeline, fixed channels and rate.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "modules/modulation/phaser/NPhaserPlugin.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"

namespace znphasertest
{
using Planar = std::vector<std::vector<float>>;

template <class P>
void SetValue(P& p, double v)
{
    *p.value.value = v;
    *p.processing = v;
    p.previous = v;
}

// A phaser of the registry's "Phaser" kind, set up for the given channels and rate.
struct Direct
{
    Direct(int channels, double rate, bool voiceMode = false, int maxBlock = 1024)
    {
        NPluginCreateParams params;
        d = static_cast<NPhaserPlugin*>(&NPhaserPluginBasicInterface_Create(params));
        owner.reset(d);
        d->perVoiceMode = voiceMode;
        d->InitializePlugin();
        d->sampleRate = rate;
        d->hostMaxBlockSize = maxBlock;
        d->channelCount = channels;
        d->channelStride = std::max(channels, 2);
        d->maxChannels = std::max(channels, 2);
        d->sleepOnSilence = false;
        d->Setup();
    }

    // The LFO held at x through the override, from the first block on.
    void Override(double x)
    {
        SetValue(d->LFOOverride, x);
        d->LFOOverridePrevious = x;
    }
    // Settings with no feedback, no saturation and the given stages and mix.
    void Plain(int stages, double wet)
    {
        *d->Mode.value.value = stages;
        SetValue(d->Feedback, 0.0);
        SetValue(d->DryWet, wet);
        d->AnyChangeNotify();
    }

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
    NPhaserPlugin* d = nullptr;
    NMIDIState midi;
};

inline Planar Impulse(int channels, int n)
{
    Planar x(size_t(channels), std::vector<float>(size_t(n), 0.0f));
    for (auto& c : x)
        c[0] = 1.0f;
    return x;
}

inline Planar Noise(int channels, int n, uint64_t seed = 7)
{
    Planar x;
    for (int c = 0; c < channels; ++c)
        x.push_back(zntest::Noise(n, seed + uint64_t(c)));
    return x;
}
} // namespace znphasertest
