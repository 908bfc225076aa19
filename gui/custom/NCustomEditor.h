#pragma once

#include "gui/core/NControl.h"
#include "plugin/core/NAudioPlugin.h"

class NXmlItem;

// Least form of the product's editor until the custom GUI defines it: a
// control under the module's root that knows its plug-in. Main thread.
class NAudioPlugin::NCustomEditor : public NControl
{
public:
    NCustomEditor(NControl& parent_, NStringT<60> const& name_, NAudioPlugin& plugin_, bool)
        : parent(&parent_), name(name_), plugin(&plugin_)
    {
    }
    // Builds the controls from the item's GUI part, or from the plug-in's
    // own definition when item is null; the least form builds none.
    void Load(NXmlItem*) {}

    NControl* parent;
    NStringT<60> name;
    NAudioPlugin* plugin;
};
