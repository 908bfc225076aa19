#pragma once

// The delay module driven directly (its own pipeline, fixed channels and rate) and through the
// test host's engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "hosts/test/NTestHost.h"
#include "modules/delay/NDelayPlugin.h"
#include "tests/support/NModuleChecks.h"

namespace zndelaytest
{
using Planar = std::vector<std::vector<float>>;

template <class P>
void SetValue(P& p, double v)
{
    *p.value.value = v;
    *p.processing = v;
    p.previous = v;
}
inline void SetIndex(NParameterStringList& p, int i)
{
    *p.value.value = i;
}
inline void SetSwitch(NParameterSwitchBase& p, bool on)
{
    *p.state = on;
}

// A Delay of the registry's "Delay" kind with the given channels and rate, set up.
struct Direct
{
    Direct(int channels, double rate, int maxBlock = 1024)
    {
        NPluginCreateParams params;
        d = static_cast<NDelayPlugin*>(&NDelayPluginBasicInterface_Create(params));
        owner.reset(d);
        d->InitializePlugin();
        d->sampleRate = rate;
        d->hostMaxBlockSize = maxBlock;
        d->channelCount = channels;
        d->channelStride = std::max(channels, 2);
        d->maxChannels = std::max(channels, 2);
        d->sleepOnSilence = false;
        d->Setup();
    }
    // Set-up again, after settings changed (reserves the lines for them; empties them).
    void Apply() { d->Setup(); }
    NDelayPlugin::NTapParameters& Tap(int t) { return d->Taps[t]; }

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
    NDelayPlugin* d = nullptr;
    NMIDIState midi;
};

inline Planar Impulse(int channels, int n, int at = 0, std::vector<float> heights = {})
{
    Planar x(size_t(channels), std::vector<float>(size_t(n), 0.0f));
    for (int c = 0; c < channels; ++c)
        x[size_t(c)][size_t(at)] = heights.empty() ? 1.0f : heights[size_t(c)];
    return x;
}

template <int N>
std::string Text(NStringT<N> const& s)
{
    NBuffer const bytes = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

using zntest::ModuleHost;
using zntest::PythonNumbers;
using zntest::SameBits;
using zntest::StereoNoise;
} // namespace zndelaytest
