#include "gui/custom/NCustomPresetName.h"

NAudioPlugin::NCustomPresetName::NCustomPresetName(NControl& parent_, NStringT<60> const& name_, NAudioPlugin& plugin_)
    : NCustomKnob(parent_, name_, nullptr, 1), presetPlugin(plugin_)
{
}
