#pragma once

// The backend's pointer: the headless model's cursors, hide count, warps and capture shown
// on the X windows through NX11Pointer. A style's cursor becomes one X cursor per window
// scale, kept until the style's cursor goes or the backend stops; system cursors are made
// once by name. Its filter drops the motion of its warps. Main thread.

#include <memory>
#include <vector>

// Ours before Xlib's: its global names (Drawable, None) must not meet the templates'.
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NNativeDisplay.h"
#include "gui/windows/x11/NX11Backend.h"
#include "gui/windows/x11/NX11Pointer.h"

class NX11PointerPart : public NNativeDisplay, public NX11EventFilter
{
public:
    NX11PointerPart(NX11Backend& backend, Display* display);
    ~NX11PointerPart() override;
    NX11PointerPart(NX11PointerPart const&) = delete;
    NX11PointerPart& operator=(NX11PointerPart const&) = delete;

    NX11Pointer& GetPointer() noexcept { return pointer; }
    // X cursors made from styles' cursors now.
    size_t MadeCursors() const noexcept { return made.size(); }

    // NNativeDisplay
    void ViewDestroyed(NHeadlessView& view) override;
    void ViewCursorChanged(NHeadlessView& view) override;
    void CursorHideCountChanged(int count) override;
    void PointerWarped(NVector2DT<double> p) override;
    void CaptureChanged(NHeadlessView* view, bool on) override;
    void CursorDestroyed(NHeadlessCursor const& cursor) override;

    // NX11EventFilter: takes (drops) the motion the warps made.
    bool Filter(XEvent& event) override { return !pointer.Filter(event); }

    // A window that went away (destroyed by us or by the program that embeds it).
    void Forget(Window window) { pointer.Forget(window); }

private:
    ::Cursor SystemCursor(int which);
    ::Cursor StyleCursor(NHeadlessCursor const& cursor, double scale);

    struct Made
    {
        NHeadlessCursor const* source;
        double scale;
        std::unique_ptr<NX11Cursor> cursor;
    };

    NX11Backend& backend;
    Display* display;
    NX11Pointer pointer;
    std::vector<Made> made;
    std::unique_ptr<NX11Cursor> system[NHeadlessBackend::kResizeUpDown + 1];
};
