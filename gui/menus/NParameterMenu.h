#pragma once

// A parameter's context menu: the plug-in core's entries ("Default value", "Help") shown
// as a popup menu over a control, the chosen entry handed back to the plug-in. Main
// thread.

#include "base/core/NListT.h"
#include "plugin/core/NAudioPlugin.h"

class NControl;
class NMenu;

// The core's entries as menu rows: each entry's tag is its row's ID; a separator is an
// empty disabled row.
void NFillParameterMenu(NMenu& menu, NList<NAudioPlugin::NPluginMenuItem, 0> const& entries);
// Runs the parameter's menu modally at the mouse; true when an entry was chosen and handed
// to the plug-in. A parameter without entries opens nothing.
bool NRunParameterMenu(NControl& control, NAudioPlugin& plugin, int parameterIndex);
