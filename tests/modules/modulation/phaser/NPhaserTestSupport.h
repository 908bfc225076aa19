#pragma once

// The phaser driven directly: its own pipeline, fixed channels and rate.

#include <gtest/gtest.h>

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
struct Direct : zntest::DirectModule<NPhaserPlugin, NPhaserPluginBasicInterface_Create>
{
    Direct(int channels, double rate, bool voiceMode = false, int maxBlock = 1024)
        : DirectModule(channels, rate, maxBlock,
                       [voiceMode](NPhaserPlugin& phaser) { phaser.perVoiceMode = voiceMode; })
    {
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
};

inline Planar Noise(int channels, int n, uint64_t seed = 7)
{
    return zntest::PlanarNoise(channels, n, seed);
}
} // namespace znphasertest
