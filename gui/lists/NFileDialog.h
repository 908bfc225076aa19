#pragma once

#include "base/strings/NString.h"

class NControl;
class NFileFilter;

// The file dialog of the framework. Until its window is built here, only the system panel's
// entry exists.
class NFileDialog
{
public:
    // Main thread. Open panel (save 0: one file, no folders) or save panel; the chosen path,
    // "" when cancelled. The control and the filter do not change what may be chosen.
    // Linux has no system panel in our stack: without a display the answer comes from the
    // stand-in queue (zn::appkit::ZnPushPanelAnswer, "" when it is empty); with one, this
    // framework's dialog runs in the same mode.
    static NStringT<60> ShowSystemFileDialog(NControl& control, char save, NStringT<60> const& title,
                                             NFileFilter* filter);

private:
    // The dialog window over a display; cancels until the window exists.
    static NStringT<60> RunOnDisplay(NControl& control, char save, NStringT<60> const& title, NFileFilter* filter);
};
