/*
 * Stands in for the native screens, panels, views and cursors with plain objects in memory. One
 * shared backend holds the screen list, the panels and views, the pointer and the mouse grab;
 * panels and views report changes to an optional display, and panels and observers are linked the
 * same way. Screen coordinates grow upwards from the lower left, while bitmap rows grow downwards.
 * Painting is lazy: views collect a dirty rectangle, and DisplayAll draws those that are marked.
 */
#include "gui/windows/NHeadlessBackend.h"

#include <algorithm>
#include <cmath>

#include "gui/windows/NNativeDisplay.h"
#include "gui/windows/NWindowSystemCocoa.h"

NHeadlessScreen NHeadlessScreen::Make(NPointFrame frame, double backingScale, double topBar)
{
    NHeadlessScreen s;
    s.frame = frame;
    // The origin stays and the height shrinks, because y grows upwards and the bar lies at the
    // top: height 900 with a bar of 24 leaves 0..876.
    s.visibleFrame = NPointFrame{frame.x, frame.y, frame.width, frame.height - topBar};
    s.backingScale = backingScale;
    return s;
}

void NHeadlessPanel::MakeKey()
{
    if (key)
        return;
    // The former key panel resigns before this one is marked, so observers do not see two key
    // panels at once.
    for (NHeadlessPanel* other : NHeadlessBackend::Get().panels)
        if (other != this && other->key)
            other->ResignKey();
    key = true;
    if (NNativeDisplay* const d = NHeadlessBackend::Get().display)
        d->PanelKeyChanged(*this);
    if (observer != nullptr)
        observer->PanelDidBecomeKey(*this);
}

void NHeadlessPanel::ResignKey()
{
    if (!key)
        return;
    key = false;
    if (NNativeDisplay* const d = NHeadlessBackend::Get().display)
        d->PanelKeyChanged(*this);
    if (observer != nullptr)
        observer->PanelDidResignKey(*this);
}

void NHeadlessPanel::SetFrame(NPointFrame const& f)
{
    bool const moved = f.x != frame.x || f.y != frame.y;
    bool const changed = !(f == frame);
    // Read before the frame is replaced, as Scale looks up the screen by the window's frame. A
    // move to a screen of another scale is noticed by comparing the two.
    double const scaleBefore = contentView != nullptr ? contentView->Scale() : 0.0;
    frame = f;
    if (NNativeDisplay* const d = NHeadlessBackend::Get().display; d != nullptr && changed)
        d->PanelFrameChanged(*this);
    // Reported for a new origin; a change of size alone reaches the display but not PanelDidMove.
    if (moved && observer != nullptr)
        observer->PanelDidMove(*this);
    if (contentView != nullptr && observer != nullptr && contentView->Scale() != scaleBefore)
        observer->ViewDidChangeBackingProperties(*contentView);
}

void NHeadlessPanel::SetVisible(bool on)
{
    if (visible == on)
        return;
    visible = on;
    // Showing a hidden panel gives it the highest number so far and so puts it in front. Showing
    // one that is already visible returns above and does not raise it.
    static uint64_t stacking = 0;
    if (on)
        raised = ++stacking;
    if (NNativeDisplay* const d = NHeadlessBackend::Get().display)
        d->PanelVisibilityChanged(*this);
}

void NHeadlessPanel::SetTitle(NStringT<60> const& text)
{
    title = text;
    if (NNativeDisplay* const d = NHeadlessBackend::Get().display)
        d->PanelTitleChanged(*this);
}

NHeadlessCursor::~NHeadlessCursor()
{
    // A view showing it shows its system cursor instead: no view names a cursor that went.
    for (NHeadlessView* view : NHeadlessBackend::Get().views)
        if (view->cursor == this)
            view->SetCursor(nullptr, view->systemCursor);
    if (NNativeDisplay* const d = NHeadlessBackend::Get().display)
        d->CursorDestroyed(*this);
}

NHeadlessBackend& NHeadlessBackend::Get()
{
    static NHeadlessBackend backend;
    return backend;
}

// Restores one screen of 1440 x 900 with the pointer at its centre. Panels, views and the display
// are left as they are.
void NHeadlessBackend::Reset()
{
    screens.assign(1, NHeadlessScreen::Make(NPointFrame{0, 0, 1440, 900}, 1.0));
    mainScreen = 0;
    hasScreenList = true;
    pointer = NVector2DT<double>(720, 450);
    pressedButtons = 0;
    modifiers = 0;
    eventPixelKnown = false;
    eventPixel = NVector2DT<int>();
    eventView = nullptr;
    cursorHideCount = 0;
    pointerAttached = true;
    warpsFail = false;
    warps = 0;
    grabView = nullptr;
}

NHeadlessScreen const* NHeadlessBackend::MainScreen() const
{
    if (mainScreen < 0 || mainScreen >= int(screens.size()))
        return nullptr;
    return &screens[size_t(mainScreen)];
}

// Picks the screen with the largest overlap; on a tie the earlier one in the list stays. Frames
// that merely touch a screen have no area in common, and null is returned when none overlaps.
NHeadlessScreen const* NHeadlessBackend::ScreenOf(NPointFrame const& f) const
{
    NHeadlessScreen const* best = nullptr;
    double bestArea = 0.0;
    for (NHeadlessScreen const& s : screens)
    {
        double const w = std::min(f.x + f.width, s.frame.x + s.frame.width) - std::max(f.x, s.frame.x);
        double const h = std::min(f.y + f.height, s.frame.y + s.frame.height) - std::max(f.y, s.frame.y);
        if (w > 0 && h > 0 && w * h > bestArea)
        {
            bestArea = w * h;
            best = &s;
        }
    }
    return best;
}

void NHeadlessBackend::SetCursorHideCount(int count)
{
    if (count == cursorHideCount)
        return;
    cursorHideCount = count;
    if (display != nullptr)
        display->CursorHideCountChanged(count);
}

void NHeadlessBackend::DisplayAll()
{
    // A view may come or go while another paints (a modal window closing): the list is
    // read again after each view, and walked again from the start when it changed. Views
    // already shown are no longer marked, so a new walk only shows what is still marked.
    size_t i = 0;
    while (i < views.size())
    {
        NHeadlessView* const v = views[i];
        size_t const count = views.size();
        v->DisplayIfNeeded();
        // The size is compared first, so views[i] is read just when i is still inside the list.
        if (views.size() != count || views[i] != v)
            i = 0;
        else
            ++i;
    }
}

NVector2DT<double> NHeadlessBackend::ScreenOrigin(NHeadlessView const& view)
{
    if (view.window != nullptr)
        return NVector2DT<double>(view.window->frame.x, view.window->frame.y);
    return view.screenOrigin;
}

NHeadlessView* NHeadlessBackend::TopmostAt(double x, double y) const
{
    NHeadlessView* found = nullptr;
    uint64_t best = 0;
    for (NHeadlessPanel* p : panels)
    {
        NPointFrame const& f = p->frame;
        // The left and lower edges belong to a panel, the right and upper ones do not, so of two
        // adjoining panels one takes the shared edge.
        if (p->visible && !p->miniaturised && p->contentView != nullptr && p->raised >= best && x >= f.x &&
            x < f.x + f.width && y >= f.y && y < f.y + f.height)
        {
            best = p->raised;
            found = p->contentView;
        }
    }
    return found;
}

// Redirects an event to the view that should get it, as a desktop would: keys to the key panel,
// button events to the view grabbed at the press, the rest to the topmost panel under the pointer.
// With no such view the event keeps its own.
void NHeadlessBackend::TargetEvent(zn::appkit::ZnNativeEvent& event)
{
    using K = zn::appkit::ZnEventKind;
    // The pointer is looked up in the list of live views before it is cast or followed, so a view
    // that has gone is not touched.
    auto const known = [this](void const* v) { return v != nullptr && std::find(views.begin(), views.end(), v) != views.end(); };
    if (!known(event.view))
        return;
    NHeadlessView& from = *static_cast<NHeadlessView*>(event.view);
    NVector2DT<double> const origin = ScreenOrigin(from);
    double const sx = origin.x + event.x;
    double const sy = origin.y + event.y;
    NHeadlessView* to = nullptr;
    switch (event.kind)
    {
    case K::kKeyDown:
    case K::kKeyUp:
        for (NHeadlessPanel* p : panels)
            if (p->key && p->visible && p->contentView != nullptr)
                to = p->contentView;
        break;
    case K::kLeftDown:
    case K::kRightDown:
    case K::kOtherDown:
    case K::kLeftUp:
    case K::kRightUp:
    case K::kOtherUp:
    case K::kLeftDragged:
    case K::kRightDragged:
    case K::kOtherDragged:
    {
        bool const down = event.kind == K::kLeftDown || event.kind == K::kRightDown || event.kind == K::kOtherDown;
        // The grabbed view may have been destroyed since the press.
        if (!known(grabView))
            grabView = nullptr;
        if (grabView == nullptr && down)
        {
            NHeadlessView* const top = TopmostAt(sx, sy);
            // A press outside the panels is grabbed by the view it arrived at, so its drags and
            // release stay there. Further buttons pressed during a grab keep the same view.
            grabView = top != nullptr ? top : &from;
        }
        // Taken before the grab is cleared below, so the last release still reaches the view that
        // was pressed.
        to = grabView;
        // The grab ends with the last button.
        if (!down && event.heldButtons <= 0 && event.kind != K::kLeftDragged && event.kind != K::kRightDragged &&
            event.kind != K::kOtherDragged)
            grabView = nullptr;
        break;
    }
    default: to = TopmostAt(sx, sy); break;
    }
    if (display == nullptr && event.kind != K::kKeyDown && event.kind != K::kKeyUp)
        pointer = NVector2DT<double>(sx, sy);
    if (to == nullptr || to == &from)
        return;
    // Local coordinates are rebased through the screen. An event at (50, 20) in a view at (100,
    // 100) is at (150, 120) on the screen, and at (10, 30) in a view at (140, 90).
    NVector2DT<double> const o = ScreenOrigin(*to);
    event.view = to;
    event.x = sx - o.x;
    event.y = sy - o.y;
}

void NHeadlessBackend::DrawWindowsAbove(NHeadlessView const& view, NBitmap& picture) const
{
    // A view without a window counts as lowest, so panels with a positive stacking number are
    // drawn over it.
    uint64_t const floor = view.window != nullptr ? view.window->raised : 0;
    double const s = view.Scale();
    NVector2DT<double> const o = ScreenOrigin(view);
    double const top = o.y + view.frameHeight;
    // Lowest first, so the topmost ends up in front.
    std::vector<NHeadlessPanel const*> above;
    for (NHeadlessPanel const* p : panels)
        if (p->visible && !p->miniaturised && p->raised > floor && p->contentView != nullptr &&
            p->contentView != &view)
            above.push_back(p);
    std::sort(above.begin(), above.end(), [](auto a, auto b) { return a->raised < b->raised; });
    for (NHeadlessPanel const* p : above)
    {
        NBitmap const& from = p->contentView->surface;
        int const dx = int(std::lround((p->frame.x - o.x) * s));
        // Measured down from the upper edges, as bitmap rows run downwards. With the view's top at
        // 700, the panel's top at 600 and a scale of 2, the panel starts in row 200.
        int const dy = int(std::lround((top - (p->frame.y + p->frame.height)) * s));
        // The loops cover the part common to both bitmaps; a panel that sticks out or lies wholly
        // outside reads and writes no foreign pixel.
        int const x0 = std::max(0, dx), y0 = std::max(0, dy);
        int const x1 = std::min(picture.GetWidth(), dx + from.GetWidth());
        int const y1 = std::min(picture.GetHeight(), dy + from.GetHeight());
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                NColor c = from.Pixel(x - dx, y - dy);
                // Made opaque, so the panel covers what lies below whatever alpha its surface
                // holds.
                c.a = 255;
                picture.Pixel(x, y) = c;
            }
    }
}

void NHeadlessView::SetNeedsDisplayInRect(NPointFrame const& r)
{
    // An empty rectangle would otherwise stretch the dirty area to its position.
    if (r.width <= 0 || r.height <= 0)
        return;
    if (!needsDisplay)
    {
        dirty = r;
        needsDisplay = true;
        return;
    }
    // One bounding box is kept, not a list: 0..10 and 20..30 on both axes become 0..30, including
    // the untouched part between.
    double const x0 = std::min(dirty.x, r.x);
    double const y0 = std::min(dirty.y, r.y);
    double const x1 = std::max(dirty.x + dirty.width, r.x + r.width);
    double const y1 = std::max(dirty.y + dirty.height, r.y + r.height);
    dirty = NPointFrame{x0, y0, x1 - x0, y1 - y0};
}

void NHeadlessView::SetNeedsDisplay()
{
    dirty = NPointFrame{0, 0, frameWidth, frameHeight};
    needsDisplay = frameWidth > 0 && frameHeight > 0;
}

void NHeadlessView::DisplayIfNeeded()
{
    if (!needsDisplay)
        return;
    // Cleared before drawing, so a mark set during the drawing survives for a later pass and a
    // nested call does not draw again.
    needsDisplay = false;
    if (windowSystem != nullptr && control != nullptr)
        windowSystem->DrawRect(*this, dirty);
}

void NHeadlessView::SetCursor(void const* native, int system)
{
    if (cursor == native && systemCursor == system)
        return;
    cursor = native;
    systemCursor = system;
    if (NNativeDisplay* const d = NHeadlessBackend::Get().display)
        d->ViewCursorChanged(*this);
}

double NHeadlessView::Scale() const
{
    if (NWindowSwitches::EnableHDPI != 0 && window != nullptr)
    {
        // The screen's own scale counts if HDPI is on, the view has a window on a screen and that
        // screen answers. Otherwise the window system's scale is used, or 1 without one.
        if (NHeadlessScreen const* s = NHeadlessBackend::Get().ScreenOf(window->frame); s != nullptr && s->answersScale)
            return s->backingScale;
    }
    return windowSystem != nullptr ? windowSystem->GetSystemScale() : 1.0;
}
