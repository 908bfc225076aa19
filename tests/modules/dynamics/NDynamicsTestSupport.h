#pragma once

// Helpers of the dynamics module tests: set a parameter's value directly
// between blocks, and the shared module checks with settings applied to the
// module object before it renders.

#include <functional>
#include <string>

#include "tests/modules/building_blocks/NModuleTestSupport.h"

namespace zntest
{
// Edited, processing and previous value at once (no ramp), and the any-change request.
template <class P>
void SetValue(NAudioPlugin& plugin, P& p, double v)
{
    *p.value.value = v;
    *p.processing = v;
    p.previous = v;
    plugin.SetParametersChanged();
}

using Configure = ModuleConfigure;

// The four checks of every module with settings applied to the module
// object after creation, on louder noise.
inline void ExpectDynamicsInvariants(std::string const& kind, Configure const& configure, double rate = 48000.0,
                                     int frames = 6000)
{
    ModuleCheckOptions o;
    o.configure = configure;
    o.rate = rate;
    o.frames = frames;
    o.inputScale = 2.0f;
    ExpectModuleChecks(kind, o);
}
} // namespace zntest
