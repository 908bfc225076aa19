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
#include "tests/support/NDirectModule.h"

namespace znchorustest
{
using zntest::Impulse;
using zntest::Planar;
using zntest::SetValue;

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
        zntest::PrepareDirect(*d, channels, rate, maxBlock);
        d->sincInterpolation = sinc;
        d->Setup();
    }
    // Set-up again after settings changed (re-derives the voices; empties the lines).
    void Apply() { d->Setup(); }

    // Through the module's whole pipeline, in blocks of the given sizes used in turn.
    Planar Render(Planar const& input, std::vector<int> const& blocks = {512})
    {
        return zntest::RenderBlocks(input, blocks, 2,
                                    [this](float** in, float** out, int n) { d->Full_Process(in, out, n, midi); });
    }

    std::unique_ptr<NAudioPlugin> owner;
    NChorusPlugin* d = nullptr;
    NMIDIState midi;
};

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
