#pragma once

// A real display mirroring the headless backend's native objects. The backend stays the
// model (frames, visibility, key panel, what each view shows); a display is told after
// each change and makes the screen follow. Null in the backend means headless only.
// Every call has an empty default, so a display takes only what it needs. Main thread.

#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"

class NHeadlessView;
class NHeadlessPanel;
struct NHeadlessCursor;

class NNativeDisplay
{
public:
    virtual ~NNativeDisplay() = default;

    virtual void ViewMade(NHeadlessView&) {}
    virtual void ViewDestroyed(NHeadlessView&) {}
    // The view's control has a new size (device pixels).
    virtual void ViewResized(NHeadlessView&) {}
    // The view's superview (another program's window) was set or cleared.
    virtual void ViewSuperviewChanged(NHeadlessView&) {}
    // A rectangle of the view's surface (device pixels, y downwards, inclusive) now holds
    // what the screen is to show.
    virtual void ViewPresented(NHeadlessView&, NRectT<int> const&) {}
    virtual void ViewCursorChanged(NHeadlessView&) {}
    // The view's control takes dropped files from now on.
    virtual void ViewAcceptsFiles(NHeadlessView&) {}

    // The panel exists with its content view set.
    virtual void PanelMade(NHeadlessPanel&) {}
    virtual void PanelDestroyed(NHeadlessPanel&) {}
    virtual void PanelVisibilityChanged(NHeadlessPanel&) {}
    virtual void PanelFrameChanged(NHeadlessPanel&) {}
    virtual void PanelTitleChanged(NHeadlessPanel&) {}
    virtual void PanelKeyChanged(NHeadlessPanel&) {}

    // The pointer, in system points, after a warp.
    virtual void PointerWarped(NVector2DT<double>) {}
    virtual void CursorHideCountChanged(int) {}
    // The pointer is held by the view (or released: view null).
    virtual void CaptureChanged(NHeadlessView*, bool) {}
    // Where the pointer really is: in system points (the pixel's centre, y upwards) and in
    // the screen's device pixels (y downwards). False when the display cannot tell.
    virtual bool QueryPointer(NVector2DT<double>&, NVector2DT<int>&) { return false; }
    // A native cursor goes; nothing the display made from it may be shown after.
    virtual void CursorDestroyed(NHeadlessCursor const&) {}
};
