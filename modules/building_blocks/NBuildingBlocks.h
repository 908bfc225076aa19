#pragma once

#include "params/parameters/NParameter.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterFlags.h"
#include "params/parameters/NParameterSetup.h"
#include "plugin/core/NAudioPlugin.h"

// Registers the factories of the building-block modules with the module
// registry. Main thread; once per process (NRegisterModules calls it).
void NRegisterBuildingBlockModules();

// In per-voice mode a registered continuous parameter gets its modulation
// processor from the manager of the plug-in that holds the graph, where the
// modulation sources live. Main thread, after the parameter's SetD.
inline void NBuildingBlockModulatable(NAudioPlugin& plugin, NParameterDoubleBase& p)
{
    if (!plugin.IsPerVoiceMode())
        return;
    NAudioPlugin* root = plugin.GetTopLevelPlugin();
    p.EnableModulation((root != nullptr ? *root : plugin).GetModulationManager());
}
