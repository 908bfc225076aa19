#pragma once

#include "plugin/core/NAudioPlugin.h"

// No undo step while values are applied as one change (an A/B slot, random settings, a
// preset): each applied macro control would record one, and its snapshot would copy the
// values not yet applied. The caller stores the step before and after.
class NUndoPause
{
public:
    explicit NUndoPause(NAudioPlugin& plugin_) : plugin(plugin_) { plugin.SuppressUndo(true); }
    ~NUndoPause() { plugin.SuppressUndo(false); }
    NUndoPause(NUndoPause const&) = delete;
    NUndoPause& operator=(NUndoPause const&) = delete;

private:
    NAudioPlugin& plugin;
};
