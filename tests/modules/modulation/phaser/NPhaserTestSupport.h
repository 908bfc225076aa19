#pragma once

// The phaser driven directly: its own pipeline, fixed channels and rate.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "modules/modulation/phaser/NPhaserPlugin.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"

namespace znphasertest
{
using zntest::Impulse;
using zntest::Planar;
using zntest::SetValue;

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
        zntest::PrepareDirect(*d, channels, rate, maxBlock);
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
        return zntest::RenderBlocks(input, blocks, 2,
                                    [this](float** in, float** out, int n) { d->Full_Process(in, out, n, midi); });
    }

    std::unique_ptr<NAudioPlugin> owner;
    NPhaserPlugin* d = nullptr;
    NMIDIState midi;
};

inline Planar Noise(int channels, int n, uint64_t seed = 7)
{
    return zntest::PlanarNoise(channels, n, seed);
}
} // namespace znphasertest
