#pragma once

// Sets a drawer's control state for one row's painting and restores it on every way out.
// Main thread; no allocation.

#include "graphics/NDrawer.h"

struct NControlStateScope
{
    NControlStateScope(NDrawer& drawer_, NControlState::Set state) : drawer(drawer_), saved(drawer_.GetControlState())
    {
        drawer.SetControlState(state);
    }
    ~NControlStateScope() { drawer.SetControlState(saved); }
    NControlStateScope(NControlStateScope const&) = delete;
    NControlStateScope& operator=(NControlStateScope const&) = delete;
    NDrawer& drawer;
    NControlState::Set saved;
};
