// Repaint requests and the paint pass: pending rectangles per control, the window's
// region for the window system, and the walk that hands each shown control its drawer.
#include <exception>

#include "base/core/NException.h"
#include "base/events/NEvent.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlRects.h"
#include "gui/core/NOpenGLWindowDrawer.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace
{
using NControlRects::Intersection;
using NControlRects::IsValid;
using NControlRects::Union;
NWindowSystem* System() noexcept
{
    return NWindowManager::System();
}

// Right and bottom lie before left and top, so IsValid rejects it; with inclusive edges, four
// zeros would be one pixel.
NRectT<int> const kEmpty(0, 0, -1, -1);

// Holds the painting lock for a scope. AcquireRepaintRectangle takes it again on each level of its
// recursion, so the lock has to admit the thread that already holds it.
struct PaintLock
{
    PaintLock() { NControl::NPaintingInfo::Lock.Enter(true, 0, false); }
    ~PaintLock() { NControl::NPaintingInfo::Lock.Exit(0); }
    PaintLock(PaintLock const&) = delete;
    PaintLock& operator=(PaintLock const&) = delete;
};
} // namespace

NVector2DT<int> NControl::GetCorner() const
{
    if (HasA(kOverlayControl))
        return position;
    // Layouts place their controls in the parent's own coordinates, so the client corner
    // is not added for them either (the flag marks both).
    if (HasA(kClientLayoutChild))
        return HasA(kClientLayoutWithoutOffset) ? position : position + offset;
    NVector2DT<int> const client =
        parent != nullptr ? NVector2DT<int>(parent->clientRect.left, parent->clientRect.top) : NVector2DT<int>();
    // Position (10, 10), offset (0, -20) and a parent client corner of (4, 24) give (14, 14).
    return position + offset + client;
}

// Inclusive, in the parent's coordinates: corner 10 and width 20 span 10 to 29. A size of zero
// gives an invalid rectangle, which intersects nothing.
NRectT<int> NControl::GetRect() const
{
    NVector2DT<int> const c = GetCorner();
    NVector2DT<int> const s = GetEffectiveSize();
    return NRectT<int>(c.x, c.y, c.x + s.x - 1, c.y + s.y - 1);
}

// Takes a rectangle in the control's own coordinates and records it twice: for the control with
// the renderer, and in window pixels in the region that PerformInvalidate later hands over.
// Requests made before the window is initialized and has its system window are dropped.
void NControl::Invalidate(NRectT<int> const& r)
{
    NControl& window = *topLevel;
    if (!window.HasA(kFirstInitialized) || !window.HasA(kHasSystemWindow) || !IsVisible())
        return;
    // Only the mark is needed here, as PerformInvalidate then takes the whole window.
    if (window.HasA(kFullRepaint))
    {
        PaintLock lock;
        window.systemInvalidSet = 1;
        return;
    }
    NRectT<int> const clipped = Intersection(r, hitRect);
    // Nothing of the control is asked for: the window system must not get an empty
    // region, nor may it replace an empty stored one.
    if (!IsValid(clipped))
        return;
    InvalidateControl(clipped);
    // The window system's rectangle has exclusive right and bottom edges.
    NRectT<int> const system(clipped.left + originInWindow.x, clipped.top + originInWindow.y,
                             clipped.right + originInWindow.x + 1, clipped.bottom + originInWindow.y + 1);
    PaintLock lock;
    // Strict comparisons, because these edges are exclusive: 0 to 9 at origin 100 became 100 to
    // 110.
    bool const newValid = system.right > system.left && system.bottom > system.top;
    bool const storedValid = window.systemInvalid.right > window.systemInvalid.left &&
                             window.systemInvalid.bottom > window.systemInvalid.top;
    if (window.systemInvalidSet != 0 && storedValid)
    {
        if (newValid)
            window.systemInvalid = Union(window.systemInvalid, system);
    }
    else
        window.systemInvalid = system;
    window.systemInvalidSet = 1;
}

void NControl::Invalidate()
{
    Invalidate(hitRect);
}

// Tells only the renderer; the window system is not asked for a paint. Under full repaint there is
// nothing to record, since PaintDispatch draws the whole hit rectangle.
void NControl::InvalidateControl(NRectT<int> const& r)
{
    NControl& window = *topLevel;
    if (!IsValid(r) || window.HasA(kFullRepaint) || window.renderer == nullptr)
        return;
    PaintLock lock;
    window.renderer->InvalidateControl(*this, r);
}

void NControl::InvalidateControl()
{
    NVector2DT<int> const s = GetEffectiveSize();
    InvalidateControl(NRectT<int>(0, 0, s.x - 1, s.y - 1));
}

// Touches only the mark and the manager, not the repaint rectangles. The mark is set first, and
// also when there is no manager.
void NControl::InvalidateThreadSafe()
{
    threadSafeMarks.fetch_or(kMarkKnown);
    if (NWindowManager* const m = NWindowManager::Get())
        m->InvalidateThreadSafe(*this);
}

// Works on the members of the control it is called on, so it must be called on the window, where
// Invalidate collects the region.
void NControl::PerformInvalidate()
{
    NWindowSystem* const system = System();
    PaintLock lock;
    if (systemInvalidSet == 0)
        return;
    // Cleared before the system is called, so a request raised from then on counts as a new one.
    systemInvalidSet = 0;
    NRectT<int> r = systemInvalid;
    if (HasA(kFullRepaint))
    {
        NVector2DT<int> const s = GetEffectiveSize();
        r = NRectT<int>(0, 0, s.x - 1, s.y - 1);
    }
    else
        systemInvalid = kEmpty;
    if (system != nullptr)
        system->Invalidate(*this, r);
}

void NControl::Update()
{
    NControl& window = *topLevel;
    if (!window.HasA(kFirstInitialized) || !window.HasA(kHasSystemWindow))
        return;
    // Hands over the collected region first, so that the update covers the requests made so far.
    window.PerformInvalidate();
    if (NWindowSystem* const system = System())
        system->Update(window);
}

void NControl::PerformPaintDispatch()
{
    // An NException ends the pass silently; other exceptions are reported.
    try
    {
        // Moves the pending rectangles of the tree to the current ones that PaintDispatch reads,
        // so this has to come first. The root has no parent area to add, hence null.
        if (!topLevel->HasA(kFullRepaint))
            AcquireRepaintRectangle(nullptr);
        PaintDispatch();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NEventReportHandlerException("NControl::PerformPaintDispatch");
    }
}

void NControl::InitializeOpenGL(NOpenGLWindowDrawer& drawer)
{
    // Created before the old renderer is deleted, so a failed allocation leaves the old one in
    // place.
    auto* const fresh = new NRenderer_ToWindow;
    fresh->propagateToWindow = 1;
    delete renderer;
    renderer = fresh;
    drawer.SetControl(*this);
    drawer.ReleaseTextures();
    drawer.ReadTextureLimits();
    // The frame buffer is not known to keep the last frame.
    SetA(kFullRepaint, true);
    if (drawer.DrawsThroughFrameBuffer())
        drawer.BindDefaultFrameBuffer();
}

// Turns pending requests into the current repaint area, for this control and its visible
// descendants. The argument is the area the parent repaints, in this control's coordinates; null
// adds nothing.
void NControl::AcquireRepaintRectangle(NRectT<int> const* r)
{
    if (topLevel->HasA(kFullRepaint))
        return;
    PaintLock lock;
    currentRepaintSet = pendingRepaintSet;
    currentRepaint = pendingRepaint;
    if (r != nullptr)
    {
        currentRepaintSet = 1;
        if (IsValid(currentRepaint))
        {
            if (IsValid(*r))
                currentRepaint = Union(currentRepaint, *r);
        }
        else
            currentRepaint = *r;
    }
    for (NControl* child : subControls)
    {
        // A hidden child loses its own request, and its descendants are not visited.
        if (!child->IsVisible())
        {
            child->pendingRepaintSet = 0;
            child->pendingRepaint = kEmpty;
            continue;
        }
        NRectT<int> const rect = child->GetRect();
        NRectT<int> const part = Intersection(rect, currentRepaint);
        if (currentRepaintSet != 0 && IsValid(currentRepaint) && IsValid(part))
        {
            // From parent to child coordinates: a child at 10 with a shared part of 15 to 29 gets
            // 5 to 19. It must redraw that part because the parent paints over it.
            NRectT<int> const local(part.left - rect.left, part.top - rect.top, part.right - rect.left,
                                    part.bottom - rect.top);
            child->AcquireRepaintRectangle(&local);
        }
        else
            child->AcquireRepaintRectangle(nullptr);
    }
    pendingRepaintSet = 0;
    pendingRepaint = kEmpty;
}

// Paints a control before its children, so they appear on top. A hidden control ends the walk for
// its whole subtree.
void NControl::PaintDispatch()
{
    if (!IsVisible())
        return;
    if (NStyle* const s = GetWindowStyle())
        s->PreparePainting(*this);
    // Saved here and put back before the children are visited, so a change made while painting
    // this control does not last.
    SetA(kSavedColorInversion, HasA(kColorInversion));
    if (NRenderer_ToWindow* const r = topLevel->renderer)
    {
        if (topLevel->HasA(kFullRepaint))
        {
            if (IsValid(hitRect))
                r->PaintControl(*this, hitRect);
        }
        else if (currentRepaintSet != 0)
        {
            // The current area may reach beyond the control, as unions are not clipped to it.
            NRectT<int> const part = Intersection(currentRepaint, hitRect);
            if (IsValid(part))
                r->PaintControl(*this, part);
        }
    }
    SetA(kColorInversion, HasA(kSavedColorInversion));
    for (NControl* child : subControls)
        child->PaintDispatch();
}
