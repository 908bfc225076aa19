#pragma once

// Least form of a layout of a control: it places the controls handed to it. The layouts
// (side, client, corner, switch, occupy-border, grid) derive from it and fill it.
// Main thread.

#include "base/core/NListT.h"

class NControl;

class NLayout
{
public:
    NLayout() = default;
    NLayout(NLayout const&) = default;
    NLayout& operator=(NLayout const&) = delete;
    virtual ~NLayout() = default;

    // The control leaves the layout (it is destroyed or re-parented).
    virtual void Delete(NControl& control);

    // The placed controls, not owned.
    NListT<NControl, NItemType::Borrowed, 0, 0> controls;
};
