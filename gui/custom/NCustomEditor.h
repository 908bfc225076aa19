#pragma once

#include "gui/core/NControl.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindow.h"

class NXmlItem;

// Least form of the product's editor until the custom GUI defines it: the plug-in's window
// control under the module's root, named after the plug-in, that passes its size changes
// to the host. Main thread.
class NAudioPlugin::NCustomEditor : public NControl, public NAudioPlugin::NPluginWindow
{
public:
    NCustomEditor(NControl& parent_, NStringT<60> const& name_, NAudioPlugin& plugin_, bool)
        : NControl(parent_, name_), NPluginWindow(*this, name_, plugin_)
    {
    }
    // Builds the controls from the item's GUI part, or from the plug-in's
    // own definition when item is null; the least form builds none. The host owns the
    // editor's place and size, so it keeps no window state of its own.
    void Load(NXmlItem*)
    {
        controlType = NControlType::kNobackground;
        SetB(kAutoSaveState, false);
    }
    void AfterChangeSize(NVector2DT<int>, NVector2DT<int> newSize) override
    {
        NPluginWindow::AfterChangeSize(newSize.x, newSize.y);
    }
};
