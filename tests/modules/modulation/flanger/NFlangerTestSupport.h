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
#include "tests/support/NDirectModule.h"

namespace znflangertest
{
using zntest::Impulse;
using zntest::Planar;
using zntest::SetValue;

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
        zntest::PrepareDirect(*f, channels, rate, 4096);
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
        return zntest::RenderBlocks(input, blocks, 0,
                                    [this](float** in, float** out, int n) { f->ProcessBasicPlugin(in, out, n); });
    }

    std::unique_ptr<NAudioPlugin> rack;
    std::unique_ptr<NAudioPlugin> owner;
    NFlangerPlugin* f = nullptr;
};
} // namespace znflangertest
