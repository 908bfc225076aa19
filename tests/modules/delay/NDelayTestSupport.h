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
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"

namespace zndelaytest
{
using zntest::Planar;
using zntest::SetSwitch;
using zntest::SetValue;

inline void SetIndex(NParameterStringList& p, int i)
{
    *p.value.value = i;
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
        zntest::PrepareDirect(*d, channels, rate, maxBlock);
        d->Setup();
    }
    // Set-up again, after settings changed (reserves the lines for them; empties them).
    void Apply() { d->Setup(); }
    NDelayPlugin::NTapParameters& Tap(int t) { return d->Taps[t]; }

    // Through the module's whole pipeline, in blocks of the given sizes used in turn.
    Planar Render(Planar const& input, std::vector<int> const& blocks = {512})
    {
        return zntest::RenderBlocks(input, blocks, 2,
                                    [this](float** in, float** out, int n) { d->Full_Process(in, out, n, midi); });
    }

    std::unique_ptr<NAudioPlugin> owner;
    NDelayPlugin* d = nullptr;
    NMIDIState midi;
};

template <int N>
std::string Text(NStringT<N> const& s)
{
    NBuffer const bytes = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

using zntest::Impulse;
using zntest::ModuleHost;
using zntest::PythonNumbers;
using zntest::SameBits;
using zntest::StereoNoise;
} // namespace zndelaytest
