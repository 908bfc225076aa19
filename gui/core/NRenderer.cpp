/*
 * Gathers the rectangles that need repainting and paints controls through the window system's
 * drawer. InvalidateControl merges a rectangle into the control's pending one and, moved to window
 * coordinates, into the window's. PaintControl wraps the window's drawer in a style drawer on the
 * stack, while GetControlDrawer allocates one that ReleaseControlDrawer must delete.
 */
#include "gui/core/NRenderer.h"

#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlRects.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace
{
using NControlRects::Contains;
using NControlRects::Intersection;
using NControlRects::IsValid;
using NControlRects::Union;
// Merges r into a pending rectangle: an invalid r leaves a valid one as it is.
void Merge(NRectT<int>& pending, NRectT<int> const& r) noexcept
{
    // An invalid pending rectangle is replaced outright, so its edges cannot widen a union.
    if (IsValid(pending))
    {
        if (IsValid(r))
            pending = Union(pending, r);
    }
    else
        pending = r;
}

uint8_t ShadowAlpha(NControl& control, NStyle* style)
{
    return style != nullptr && control.HasA(NControl::kTextShadow) ? style->GetTextShadowAlpha(control) : 0;
}
} // namespace

bool NRenderer_ToWindow::InvalidateControl(NControl& control, NRectT<int> const& r)
{
    if (control.pendingRepaintSet != 0 && Contains(control.pendingRepaint, r))
        return false;
    Merge(control.pendingRepaint, r);
    control.pendingRepaintSet = 1;
    if (propagateToWindow != 0)
    {
        NControl& window = *control.GetTopLevel();
        // From control to window coordinates: a left edge of 5 in a control at 100 becomes 105.
        NRectT<int> const moved(r.left + control.originInWindow.x, r.top + control.originInWindow.y,
                                r.right + control.originInWindow.x, r.bottom + control.originInWindow.y);
        // Cut to hitRect, so parts outside it cannot enlarge the window's pending rectangle.
        NRectT<int> const clipped = Intersection(moved, window.hitRect);
        // The result is still true, because the control's own rectangle has been merged.
        if (window.pendingRepaintSet != 0 && Contains(window.pendingRepaint, clipped))
            return true;
        Merge(window.pendingRepaint, clipped);
        window.pendingRepaintSet = 1;
    }
    return true;
}

void NRenderer_ToWindow::PaintControl(NControl& control, NRectT<int> const& r)
{
    if (control.controlType == NControlType::kEmpty)
        return;
    NControl& window = *control.GetTopLevel();
    NWindowSystem* const system = NWindowManager::System();
    NDrawer* const target = system != nullptr ? system->GetDrawer(window) : nullptr;
    if (target == nullptr)
        return;
    NStyle* const style = control.GetWindowStyle();
    NDrawerUsingStyle<NDrawer> drawer(&control, style, target, control.originInWindow, control.GetEffectiveSize());
    drawer.textShadowAlpha = ShadowAlpha(control, style);
    drawer.controlState = control.GetControlState();
    target->SetClipRect(NRectT<int>(r.left + control.originInWindow.x, r.top + control.originInWindow.y,
                                    r.right + control.originInWindow.x, r.bottom + control.originInWindow.y));
    // A background result of 0, or a collapsed control, leaves the contents unpainted.
    if (control.PaintBackground(drawer) != 0 && !control.IsCollapsed())
        control.Paint(drawer);
}

NDrawer* NRenderer_ToWindow::GetControlDrawer(NControl& control)
{
    NStyle* const style = control.GetWindowStyle();
    // Carries the style and state but no target, with its origin at 0, 0; the caller holds it
    // until ReleaseControlDrawer.
    auto* const drawer = new NDrawerUsingStyle<NDrawer>(&control, style, nullptr, NVector2DT<int>(0, 0));
    drawer->textShadowAlpha = ShadowAlpha(control, style);
    drawer->controlState = control.GetControlState();
    return drawer;
}

void NRenderer_ToWindow::ReleaseControlDrawer(NControl&, NDrawer& drawer)
{
    delete &drawer;
}
