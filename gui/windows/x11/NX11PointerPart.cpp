#include "gui/windows/x11/NX11PointerPart.h"

#include <algorithm>

NX11PointerPart::NX11PointerPart(NX11Backend& backend_, Display* display_)
    : backend(backend_), display(display_), pointer(display_)
{
    made.reserve(8);
    pointer.SetAsynchronous(true);
    // The system cursors are read from the theme now: a first use on the input path would
    // load files and allocate.
    for (int which = NHeadlessBackend::kArrow; which <= NHeadlessBackend::kResizeUpDown; ++which)
        SystemCursor(which);
}

NX11PointerPart::~NX11PointerPart()
{
    // The windows go back to their parents' cursors before ours are freed.
    for (NHeadlessView* view : NHeadlessBackend::Get().views)
        if (Window const w = backend.WindowOf(*view); w != None)
            pointer.SetCursor(w, None);
}

::Cursor NX11PointerPart::SystemCursor(int which)
{
    if (which <= NHeadlessBackend::kNoCursor || which > NHeadlessBackend::kResizeUpDown)
        return None;
    std::unique_ptr<NX11Cursor>& slot = system[which];
    if (slot == nullptr)
        slot = std::make_unique<NX11Cursor>(display, NHeadlessBackend::SystemCursor(which));
    return slot->Get();
}

::Cursor NX11PointerPart::StyleCursor(NHeadlessCursor const& cursor, double scale)
{
    for (Made const& m : made)
        if (m.source == &cursor && m.scale == scale)
            return m.cursor->Get();
    made.push_back(Made{&cursor, scale, std::make_unique<NX11Cursor>(display, cursor, scale)});
    return made.back().cursor->Get();
}

void NX11PointerPart::ViewDestroyed(NHeadlessView& view)
{
    if (Window const w = backend.WindowOf(view); w != None)
        pointer.Forget(w);
}

void NX11PointerPart::ViewCursorChanged(NHeadlessView& view)
{
    Window const w = backend.WindowOf(view);
    if (w == None)
        return;
    ::Cursor shown = None;
    if (view.cursor != nullptr)
        shown = StyleCursor(*static_cast<NHeadlessCursor const*>(view.cursor), view.Scale());
    // A style's cursor the server cannot show falls back to the view's system cursor.
    if (shown == None)
        shown = SystemCursor(view.systemCursor);
    pointer.SetCursor(w, shown);
    backend.FlushSoon();
}

void NX11PointerPart::CursorHideCountChanged(int count)
{
    count = std::max(count, 0);
    while (pointer.GetHideCount() < count)
        pointer.Hide();
    while (pointer.GetHideCount() > count)
        pointer.Unhide();
    backend.FlushSoon();
}

void NX11PointerPart::PointerWarped(NVector2DT<double> p)
{
    pointer.WarpTo(backend.ScreenPixel(p));
    backend.FlushSoon();
}

void NX11PointerPart::CaptureChanged(NHeadlessView* view, bool on)
{
    Window const w = on && view != nullptr ? backend.WindowOf(*view) : None;
    if (w != None)
    {
        // A press from the server, with its buttons still held as of the event being
        // handled: the server holds the pointer for that press's window until the last
        // button comes up, so a grab (a round trip) would change nothing.
        NHeadlessBackend const& b = NHeadlessBackend::Get();
        if (b.eventPixelKnown && b.eventView == view && b.pressedButtons != 0)
            pointer.AdoptPressGrab(w);
        else
            pointer.Capture(w);
    }
    else if (!on)
    {
        pointer.ReleaseCapture();
        backend.FlushSoon();
    }
}

void NX11PointerPart::CursorDestroyed(NHeadlessCursor const& cursor)
{
    // The views that showed it have been given their system cursors already.
    std::erase_if(made, [&](Made const& m) { return m.source == &cursor; });
}
