#pragma once

#include "params/parameters/NParameter.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterFlags.h"
#include "plugin/core/NAudioPlugin.h"

// Registers the factories of the building-block modules with the module
// registry. Main thread; once per process (NRegisterModules calls it).
void NRegisterBuildingBlockModules();

// Range and default of a continuous parameter, with the edited and
// processing values at the default. Main thread, before registration.
template <class P>
void NBuildingBlockRange(P& p, double minimum, double maximum, double def)
{
    p.value.minimum = minimum;
    p.value.maximum = maximum;
    p.value.OnRangeChanged();
    p.value.defaultValue = def;
    *p.value.value = def;
    *p.processing = def;
    p.previous = def;
}

// Parameters a module reads every block need no any-change notification.
inline void NBuildingBlockReadEveryBlock(NParameter& p)
{
    p.SetFlag(NParameterFlags::NotifyOwner, false);
}

// In per-voice mode a registered continuous parameter gets its modulation
// processor from the manager of the plug-in that holds the graph, where the
// modulation sources live. Main thread, after the parameter's SetD.
inline void NBuildingBlockModulatable(NAudioPlugin& plugin, NParameterDoubleBase& p)
{
    if (!plugin.perVoiceMode)
        return;
    NAudioPlugin* root = plugin.GetTopLevelPlugin();
    p.EnableModulation((root != nullptr ? *root : plugin).GetModulationManager());
}
