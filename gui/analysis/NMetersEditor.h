#pragma once

#include "audio/NMeters.h"
#include "base/core/NColor.h"

class NControl;

// The container's GUI: a meters panel, a time-graph editor with the position marker and the
// four guide lines, a switch that shows one of them (or the disabled placeholder) and a mode
// control. Made by NBuildMetersGUI; tests are its only callers (no window of the product
// shows a meter container). Main thread.

// One view of an owner with the names of its objects.
struct NMetersViewEntry
{
    NMeters::NView* view = nullptr;
    NStringT<60> meterName;
    NStringT<60> timeGraphName;
    NColor color{255, 255, 255, 0};
};

// Builds the GUI on the parent, sets the container's references and created, lets each view
// create and add its objects, applies a pending deferred item and returns the top control.
NControl* NBuildMetersGUI(NControl& parentControl, NMeters& meters, NMetersViewEntry const* views, int viewCount);
