// The software painting path: back buffers, invalidation, redisplay, drawers, scales and
// screenshots.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/core/NPaintCounts.h"
#include "gui/windows/NNativeDisplay.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/opengl/NOpenGLChoice.h"
#include "platform/layers/appkit/ZnEventTrace.h"

namespace
{
int Trunc(double v)
{
    return int(std::trunc(v));
}

// The view's surface is the window's one pixel buffer: the drawer paints into it and the
// screen shows it, so presenting a rectangle makes its pixels opaque (the screen ignores
// alpha) and tells a real display which rows to show. No allocation.
void Present(NHeadlessView& view, NRectT<int> r)
{
    NBitmap& to = view.surface;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, to.GetWidth() - 1);
    r.bottom = std::min(r.bottom, to.GetHeight() - 1);
    if (r.right < r.left || r.bottom < r.top)
        return;
    ++NGetPaintCounts().presentations;
    zn::appkit::ZnTraceEvent("present %d %d %d %d", r.left, r.top, r.right, r.bottom);
    for (int y = r.top; y <= r.bottom; ++y)
    {
        NColor* d = &to.Pixel(r.left, y);
        for (int x = r.left; x <= r.right; ++x, ++d)
            d->a = 255;
    }
    if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
        display->ViewPresented(view, r);
}

} // namespace

void NWindowSystemCocoa::DrawRect(NHeadlessView& view, NPointFrame const& r)
{
    // A layer-backed view (the GPU path) draws through its layer: the marked part while the
    // layer's surface keeps the last frame, else the whole window.
    if (view.descriptor != nullptr && view.descriptor->layer != nullptr && view.descriptor->view == &view)
    {
        // The marked points as control pixels, rounded outwards with a pixel to spare.
        double const s = view.descriptor->scale > 0 ? view.descriptor->scale : 1.0;
        double const heightPoints = view.control != nullptr ? view.control->GetEffectiveSize().y / s : view.frameHeight;
        NRectT<int> const part(int(std::floor(r.x * s)) - 1, int(std::floor((heightPoints - (r.y + r.height)) * s)) - 1,
                               int(std::ceil((r.x + r.width) * s)), int(std::ceil((heightPoints - r.y) * s)));
        view.descriptor->layer->Draw(part);
        return;
    }
    if (view.control == nullptr)
        return;
    int const H = view.control->GetEffectiveSize().y;
    NRectT<int> const dirty(Trunc(r.x), Trunc(H + 1 - (r.y + r.height)), Trunc(r.x + r.width - 1), Trunc(H - r.y));
    PaintWindow(*view.control, dirty, &view);
}

void NWindowSystemCocoa::PaintWindow(NControl& control, NRectT<int> dirty, NHeadlessView* context)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return;
    if (context == nullptr)
    {
        PaintOpenGL(*d, control, dirty);
        return;
    }
    NVector2DT<int> const size = control.GetEffectiveSize();
    int const w = size.x;
    int const h = size.y;
    bool whole = false;
    try
    {
        NBitmap& pixels = context->surface;
        if (pixels.GetSize() != size || d->softwareDrawer.target != &pixels)
        {
            pixels.Create(size);
            d->softwareDrawer.target = &pixels;
            control.InvalidateControl();
            whole = true;
        }
    }
    catch (std::bad_alloc const&)
    {
        // A size no buffer can hold (a window dragged far beyond any screen): nothing is
        // painted until the window has a size again.
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NWindowSystemCocoa::PaintWindow"));
        return;
    }
    // The dirty rectangle's rows lie one below the window's (its turned form): a window that
    // repaints whole paints all of it, whatever was asked.
    CountRepaint(whole || control.HasA(NControl::kFullRepaint)
                     ? NRectT<int>(0, 0, w - 1, h - 1)
                     : NRectT<int>(std::max(dirty.left, 0), std::max(dirty.top - 1, 0), std::min(dirty.right, w - 1),
                                   std::min(dirty.bottom - 1, h - 1)));
    control.PerformPaintDispatch();
    // The back buffer now holds a whole frame and keeps it: from here on a change repaints
    // only what it marked. A menu's window, small and short-lived, paints whole each time:
    // its rounded corners blend over the last frame, and only whole frames blend them alike.
    if (d->window == nullptr || !d->window->popup)
        control.SetA(NControl::kFullRepaint, false);
    if (whole)
    {
        // The whole image, not the dirty rectangle's turned form, which would leave out
        // the bottom row.
        Present(*context, NRectT<int>(0, 0, w - 1, h - 1));
        return;
    }
    // The clip in the context's points (y upwards over an image of h / scale points),
    // turned into the image's pixel rows.
    double const s = d->scale > 0 ? d->scale : 1.0;
    double const cx = dirty.left;
    double const cy = h - dirty.bottom;
    double const cw = dirty.right - dirty.left + 1;
    double const ch = dirty.bottom - dirty.top + 1;
    double const heightPoints = h / s;
    NRectT<int> const pixels(int(std::floor(cx * s)), int(std::floor((heightPoints - (cy + ch)) * s)),
                             int(std::ceil((cx + cw) * s)) - 1, int(std::ceil((heightPoints - cy) * s)) - 1);
    Present(*context, pixels);
}

void NWindowSystemCocoa::CountRepaint(NRectT<int> dirty)
{
    NPaintCounts& counts = NGetPaintCounts();
    ++counts.repaints;
    counts.lastRepaint = dirty;
    zn::appkit::ZnTraceEvent("repaint %d %d %d %d", dirty.left, dirty.top, dirty.right, dirty.bottom);
}

double NWindowSystemCocoa::OpenGLPaintScale(NCocoaWindowDescriptor& d, double systemScale, double viewScale, bool gpu,
                                            int resizeFix)
{
    bool const same = systemScale == viewScale;
    if (gpu)
    {
        if (same)
        {
            d.scaleFix = false;
            return 1.0;
        }
        return d.scaleFix && resizeFix != 0 && resizeFix != 2 && viewScale > 0 ? systemScale / viewScale : 1.0;
    }
    if (same)
    {
        d.scaleFix = true;
        return resizeFix != 0 && systemScale > 0 ? 1.0 / systemScale : 1.0;
    }
    d.scaleFix = false;
    return 1.0;
}

NVector2DT<int> NWindowSystemCocoa::OpenGLSurfaceSize(NControl& control)
{
    NVector2DT<int> const size = control.GetEffectiveSize();
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return size;
    double const viewScale = d->view != nullptr ? d->view->Scale() : systemScale;
    double const r = OpenGLPaintScale(*d, systemScale, viewScale, NOpenGLChoice::WindowsDrawThroughGL(), ResizeFixActive);
    auto const device = [r](int v) {
        return int(std::clamp(std::nearbyint(r * v), 0.0, double(std::numeric_limits<int>::max())));
    };
    return NVector2DT<int>(device(size.x), device(size.y));
}

void NWindowSystemCocoa::PaintOpenGL(NCocoaWindowDescriptor& d, NControl& control, NRectT<int> dirty)
{
    // A surface that keeps its last frame repaints what is marked and no more.
    control.SetA(NControl::kFullRepaint, !d.openGLDrawer.surfaceKeepsFrame);
    NVector2DT<int> const whole = control.GetEffectiveSize();
    dirty = NRectT<int>(std::max(dirty.left, 0), std::max(dirty.top, 0), std::min(dirty.right, whole.x - 1),
                        std::min(dirty.bottom, whole.y - 1));
    control.InvalidateControl(dirty);
    if (!d.openGLPrepared)
    {
        d.openGLPrepared = true;
        control.InitializeOpenGL(d.openGLDrawer);
    }
    double const viewScale = d.view != nullptr ? d.view->Scale() : systemScale;
    double const r = OpenGLPaintScale(d, systemScale, viewScale, NOpenGLChoice::WindowsDrawThroughGL(), ResizeFixActive);
    NVector2DT<int> const size = control.GetEffectiveSize();
    // What this frame paints: the whole window, or everything marked in it (which holds the
    // dirty rectangle and what controls marked without telling the window system).
    d.openGLDrawer.paintedRect = control.HasA(NControl::kFullRepaint) || control.pendingRepaintSet == 0
                                     ? NRectT<int>(0, 0, size.x - 1, size.y - 1)
                                     : control.pendingRepaint;
    CountRepaint(d.openGLDrawer.paintedRect);
    d.openGLDrawer.StartPainting(size, NVector2DT<double>(r, r));
    control.PerformPaintDispatch();
    d.openGLDrawer.FinishPainting();
}

void NWindowSystemCocoa::Invalidate(NControl& control, NRectT<int> r)
{
    zn::appkit::ZnTraceEvent("invalidate %d %d %d %d", r.left, r.top, r.right, r.bottom);
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr || d->view == nullptr)
        return;
    NControl* const top = control.GetTopLevel();
    if (top != nullptr && top->HasA(NControl::kFullRepaint))
    {
        d->view->SetNeedsDisplay();
        return;
    }
    // In the window's own scale, which presentation uses too, rounded outwards: the
    // system scale truncated marks the wrong points at 1.5, or when the window lies on a
    // screen of another scale.
    double const s = d->scale;
    if (!(s > 0))
        return;
    int const H = d->control->GetEffectiveSize().y;
    double const x0 = std::floor(r.left / s);
    double const x1 = std::ceil((r.right + 1) / s);
    double const y0 = std::floor((H - r.bottom - 1) / s);
    double const y1 = std::ceil((H - r.top) / s);
    d->view->SetNeedsDisplayInRect(NPointFrame{x0, y0, x1 - x0, y1 - y0});
}

void NWindowSystemCocoa::Update(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (d != nullptr && d->view != nullptr)
        d->view->DisplayIfNeeded();
}

NDrawer* NWindowSystemCocoa::GetDrawer(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return nullptr;
    if (d->layer != nullptr && d->layer->GetContext() != nullptr)
    {
        d->openGLDrawer.SetClipRect(NRectT<int>(0, 0, d->openGLDrawer.GetWidth() - 1, d->openGLDrawer.GetHeight() - 1));
        return &d->openGLDrawer;
    }
    NBitmap& pixels = d->Pixels();
    d->softwareDrawer.target = &pixels;
    NVector2DT<int> const s = pixels.GetSize();
    d->softwareDrawer.SetClipRect(NRectT<int>(0, 0, s.x - 1, s.y - 1));
    return &d->softwareDrawer;
}

double NWindowSystemCocoa::GetDPIFactor(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    return NWindowSwitches::EnableHDPI != 0 && d != nullptr ? d->scale : systemScale;
}

double NWindowSystemCocoa::GetDPIFactorOfCurrentScreen()
{
    NHeadlessScreen const* main = NHeadlessBackend::Get().MainScreen();
    return main != nullptr && main->answersScale ? main->backingScale : 1.0;
}

void NWindowSystemCocoa::ViewDidChangeBackingProperties(NHeadlessView& view)
{
    if (view.windowSystem != nullptr && view.control != nullptr)
        view.windowSystem->UpdateDPIFactor(*view.control);
}

void NWindowSystemCocoa::UpdateDPIFactor(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (NWindowSwitches::EnableHDPI == 0 || d == nullptr || d->view == nullptr)
        return;
    double const old = d->scale;
    double const now = d->view->Scale();
    if (std::fabs(now - old) < 1e-10)
        return;
    d->scale = now;
    d->dpiChanging = true;
    try
    {
        control.DPIChanged(old, now);
    }
    catch (...)
    {
        d->dpiChanging = false;
        throw;
    }
    d->dpiChanging = false;
}

void NWindowSystemCocoa::PrepareChangeStyle(NControl& control)
{
    // Cursors made from the old style must not stay in use.
    NCocoaWindowDescriptor* const d = Find(control);
    if (d != nullptr && d->view != nullptr)
    {
        d->view->SetCursor(nullptr, NHeadlessBackend::kArrow);
    }
}

bool NWindowSystemCocoa::GetScreenshot(NControl& control, NBitmap& bitmap)
{
    for (int i = 0; i < 2; ++i)
    {
        control.Invalidate(control.hitRect);
        control.Update();
    }
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return false;
    if (d->layer != nullptr)
    {
        if (d->view == nullptr)
            return false;
        // The frame's own pixels, read back by the layer: no crop, no file, nothing lossy.
        if (d->view->surface.GetWidth() < 1 || d->view->surface.GetHeight() < 1)
            return false;
        bitmap.Duplicate(d->view->surface);
        bitmap.SetAlpha(255);
        return true;
    }
    bitmap.Duplicate(d->Pixels());
    bitmap.SetAlpha(255);
    NVector2DT<int> const size = control.GetEffectiveSize();
    zn::appkit::ZnTraceEvent("screenshot window %dx%d", size.x, size.y);
    return true;
}
