#pragma once

#include "gui/custom/NCustomKnob.h"
#include "plugin/core/NAudioPlugin.h"

// The "presets" command button: the current custom preset's name, and a click that opens
// the preset window. Keeps the plug-in, not owned.
class NAudioPlugin::NCustomPresetName : public NCustomKnob
{
public:
    NCustomPresetName(NControl& parent, NStringT<60> const& name, NAudioPlugin& plugin);

    NAudioPlugin& presetPlugin;
};
