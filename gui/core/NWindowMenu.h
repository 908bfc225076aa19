#pragma once

// A small popup window run modally: made under the desktop, shown at the pointer and
// closed when it loses the activation. Main thread.

#include "base/keywords/NControlKeywords.h"
#include "gui/core/NControl.h"

// A control meant to be a window of its own.
class NWindow : public NControl
{
public:
    using NControl::NControl;
};

// What a new window of the control's tree is made under: the desktop of the window module
// of the tree, else the control itself when it is a desktop, else the tree's outermost
// control. Main thread.
NControl& NWindowParentOf(NControl& control);

class NWindowMenu : public NWindow
{
public:
    // Under the desktop of the parent's window module, a window owned by the parent's
    // window (none when the parent is the desktop): no caption, control type "menu", not
    // centred and keeping no state. Raises what the window system raises.
    NWindowMenu(NControl& parent, NStringT<60> const& id);
    // Measures the window, places it at the pointer on the screen that holds it and runs
    // it modally; the modal result.
    NModalValue::Enum ExecuteModal();
};
