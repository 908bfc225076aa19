#pragma once

// The chorus driven directly (its own pipeline, fixed channels and rate), with the settings
// helpers the chorus tests share.

#include <gtest/gtest.h>

#include <vector>

#include "modules/modulation/chorus/NChorusMBPlugin.h"
#include "modules/modulation/chorus/NChorusPlugin.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"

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
struct Direct : zntest::DirectModule<NChorusPlugin, NChorusPluginBasicInterface_Create>
{
    Direct(int channels, double rate, bool sinc = false, int maxBlock = 2048)
        : DirectModule(channels, rate, maxBlock, [sinc](NChorusPlugin& chorus) { chorus.sincInterpolation = sinc; })
    {
    }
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
