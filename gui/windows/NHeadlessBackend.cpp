#include "gui/windows/NHeadlessBackend.h"

#include <algorithm>

#include "gui/windows/NNativeDisplay.h"
#include "gui/windows/NWindowSystemCocoa.h"

NHeadlessScreen NHeadlessScreen::Make(NPointFrame frame, double backingScale, double topBar)
{
    NHeadlessScreen s;
    s.frame = frame;
    s.visibleFrame = NPointFrame{frame.x, frame.y, frame.width, frame.height - topBar};
    s.backingScale = backingScale;
    return s;
}

void NHeadlessPanel::MakeKey()
{
    if (key)
        return;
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
    double const scaleBefore = contentView != nullptr ? contentView->Scale() : 0.0;
    frame = f;
    if (NNativeDisplay* const d = NHeadlessBackend::Get().display; d != nullptr && changed)
        d->PanelFrameChanged(*this);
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
}

NHeadlessScreen const* NHeadlessBackend::MainScreen() const
{
    if (mainScreen < 0 || mainScreen >= int(screens.size()))
        return nullptr;
    return &screens[size_t(mainScreen)];
}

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
        if (views.size() != count || views[i] != v)
            i = 0;
        else
            ++i;
    }
}

void NHeadlessView::SetNeedsDisplayInRect(NPointFrame const& r)
{
    if (r.width <= 0 || r.height <= 0)
        return;
    if (!needsDisplay)
    {
        dirty = r;
        needsDisplay = true;
        return;
    }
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
        if (NHeadlessScreen const* s = NHeadlessBackend::Get().ScreenOf(window->frame); s != nullptr && s->answersScale)
            return s->backingScale;
    }
    return windowSystem != nullptr ? windowSystem->GetSystemScale() : 1.0;
}
