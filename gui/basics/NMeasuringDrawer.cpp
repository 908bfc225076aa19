/*
 * Picks the drawer to measure with, borrowed or built here: the constructor fills exactly one of
 * borrowed and own, and the destructor hands back only a borrowed one.
 */
#include "gui/basics/NMeasuringDrawer.h"

#include "gui/core/NControl.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NStyle.h"

NMeasuringDrawer::NMeasuringDrawer(NControl& control_) : control(control_)
{
    NControl* const top = control.GetTopLevel();
    if (top != nullptr && top->renderer != nullptr)
        borrowed = top->renderer->GetControlDrawer(control);
    // Also reached when the renderer returned no drawer.
    if (borrowed == nullptr)
    {
        NStyle* style = control.GetWindowStyle();
        if (style == nullptr)
            style = control.GetMainStyle();
        own = std::make_unique<NDrawerUsingStyle<NDrawer>>(&control, style, nullptr, NVector2DT<int>(0, 0));
    }
}

NMeasuringDrawer::~NMeasuringDrawer()
{
    // The renderer is looked up again, so the window must keep it for this object's lifetime.
    if (borrowed != nullptr)
        control.GetTopLevel()->renderer->ReleaseControlDrawer(control, *borrowed);
}
