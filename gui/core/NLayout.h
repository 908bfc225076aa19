#pragma once

// Least form of a layout of a control: it places the controls handed to it. The layouts
// (side, client, corner, switch, occupy-border, grid) derive from it and fill it.
// Main thread.

#include "base/core/NListT.h"

class NControl;
class NXmlItem;

class NLayout
{
public:
    NLayout() = default;
    // Appends the new layout to the owner's layouts, which own it from then on.
    explicit NLayout(NControl& owner);
    // A copy places no controls: they belong to the source's tree.
    NLayout(NLayout const&) {}
    NLayout& operator=(NLayout const&) = delete;
    // Unregisters the placed controls, which may outlive the layout in their parent.
    virtual ~NLayout();

    // The layout's own attributes of a definition element; none here.
    virtual void LoadDefinition(NXmlItem&) {}
    // The per-control layout attributes of the control's element; none here.
    virtual void LoadControlDefinition(NControl&, NXmlItem&) {}
    // Takes the control in: marks it layout-managed, records this layout in it and
    // resets its layout item data.
    virtual void Add(NControl& control);
    // The control leaves the layout (it is destroyed or re-parented): it is unregistered.
    virtual void Delete(NControl& control);

    // The placed controls, not owned.
    NListT<NControl, NItemType::Borrowed, 0, 0> controls;
};
