#pragma once

// Least form of a layout of a control: it places the controls handed to it. The layouts
// (side, client, corner, switch, occupy-border, grid) derive from it and fill it.
// Main thread.

#include "base/core/NListT.h"
#include "base/core/NRectT.h"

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

    // What sizing asks of every layout of a control, in list order; the layouts define
    // them. The rectangle left for the next layout: all of it here.
    virtual NRectT<int> ExecuteLayout(NControl&, NRectT<int> rect) { return rect; }
    // Adds into the accumulators of a measurement: border width and height, client width
    // and height, left, top, right and bottom margins; nothing here.
    virtual void GetMinSize(NControl&, int& /*borderW*/, int& /*borderH*/, int& /*clientW*/, int& /*clientH*/,
                            int& /*left*/, int& /*top*/, int& /*right*/, int& /*bottom*/)
    {
    }
    // Bits 1 horizontally and 2 vertically resizable; neither here.
    virtual int DetectResizability() { return 0; }

    // The placed controls, not owned.
    NListT<NControl, NItemType::Borrowed, 0, 0> controls;
};
