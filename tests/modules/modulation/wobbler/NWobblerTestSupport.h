/*
 * Builds a plug-in and readies it in the constructor, after which a test sets controls, pushes
 * planar audio through it in blocks and inspects its filters. Plug-in and MIDI state carry over
 * between Render calls, so a fresh start needs a new Wobbler.
 */
#pragma once

// The wobbler driven directly (its own pipeline, fixed channels and rate).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "modules/modulation/wobbler/NWobblerPlugin.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"

namespace znwobblertest
{
using zntest::Planar;
using zntest::SetSwitch;
using zntest::SetValue;

struct Wobbler
{
    Wobbler(int channels, double rate, bool basic = false)
    {
        NPluginCreateParams params;
        w = static_cast<NWobblerPlugin*>(basic ? &NWobblerPluginBasicInterface_Create(params)
                                               : &NWobblerPluginInterface_Create(params));
        // Ownership sits here; w is a plain alias, valid as long as this object lives.
        owner.reset(w);
        w->InitializePlugin();
        zntest::PrepareDirect(*w, channels, rate, 4096);
        w->processingSampleRate = rate;
        w->Setup();
    }
    // The override held at v (-1..1): the control is (v + 1) / 2 on every channel.
    void Override(double v)
    {
        SetValue(w->LFOOverride, v);
        // Matching the previous value leaves no step between old and new override for the next
        // block.
        w->LFOOverridePrevious = v;
    }
    NWobblerPlugin::NFilterParameters& Filter(int f) { return w->Filters[f]; }
    // Reads the writer's working record, not a published copy, so use it on the rendering thread.
    NGeneralizedFilter<float>::Parameters const& Shown(int channel, int f) const
    {
        return w->visualizers[channel].filters[f].parameters;
    }

    // Room for the side-chain's pointers after the main ones.
    Planar Render(Planar const& input, std::vector<int> const& blocks = {512})
    {
        // Mono counts as two channels: 1 or 2 inputs give 4 pointer slots, 6 give 12.
        return zntest::RenderBlocks(input, blocks, size_t(std::max(int(input.size()), 2)) * 2,
                                    [this](float** in, float** out, int n) { w->Full_Process(in, out, n, midi); });
    }

    std::unique_ptr<NAudioPlugin> owner;
    NWobblerPlugin* w = nullptr;
    NMIDIState midi;
};

inline Planar Noise(int channels, int n, uint64_t seed = 7, float scale = 0.5f)
{
    return zntest::PlanarNoise(channels, n, seed, scale);
}
} // namespace znwobblertest
