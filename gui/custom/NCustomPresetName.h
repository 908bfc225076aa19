#pragma once

#include "gui/custom/NCustomKnob.h"
#include "plugin/core/NAudioPlugin.h"

// The "presets" command button: the current custom preset's name, and a click that opens
// the preset window (a second click closes it). Keeps the plug-in, not owned. Main thread.
class NAudioPlugin::NCustomPresetName : public NCustomButton
{
public:
    NCustomPresetName(NControl& parent, NStringT<60> const& name, NAudioPlugin& plugin);
    ~NCustomPresetName() override;

    // The button's attributes, the font definition, then "presetid" (default the main ID).
    void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository) override;
    // Option on another ID's control randomises that ID (Command: slightly); else the
    // preset window opens or closes.
    void Click(NVector2DT<int> at) override;
    // The button, then "folder / name" or the name centred on one line.
    char PaintBackground(NDrawer& drawer) override;
    // What PaintBackground writes; empty for a plug-in without custom presets.
    NStringT<60> GetShownText();

    NAudioPlugin& presetPlugin;
    NStringT<60> presetID;
};
