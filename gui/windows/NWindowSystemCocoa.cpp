/*
 * Gives controls their windows and views by creating and changing panels and views in the headless
 * backend, and tells the attached display, if there is one, about changes the panel and view
 * objects do not report themselves. A descriptor stored in one of the control's tag slots links
 * the two sides, and the methods look it up to reach the panel and view. Initialize has to run
 * first, because it sets the screen rectangle and system scale that the later conversions use.
 * Callers work in device pixels with y downwards and inclusive edges, while the backend keeps
 * points with y upwards, so the placing and measuring methods convert between the two.
 */
#include "gui/windows/NWindowSystemCocoa.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unistd.h>

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NNativeDisplay.h"
#include "gui/windows/opengl/NOpenGLChoice.h"
#include "platform/layers/appkit/ZnRunLoop.h"

namespace
{
// Ties to even, as the native system rounds (the default floating-point mode).
int Rnd(double v)
{
    // In that mode 2.5 becomes 2 and 3.5 becomes 4, so a half pixel does not always round up.
    return int(std::nearbyint(v));
}
double Trunc(double v)
{
    // Cuts towards zero, not downwards: -0.5 gives 0, which matters for screens left of or below
    // the main one.
    return std::trunc(v);
}
uint32_t CallingThread()
{
    return uint32_t(gettid());
}
} // namespace

bool NWindowSystemCocoa::IsPopup(NControl const& control) noexcept
{
    // The control's type alone decides, so the answer follows a type that changes after the window
    // was made.
    return control.controlType == NControlType::kMenu;
}

// Counts the nesting of calls that touch native objects, on every way out.
struct NWindowSystemCocoa::Entry
{
    explicit Entry(NWindowSystemCocoa& s) : system(s)
    {
        ++system.entryDepth;
        // Keeps the thread of the latest entry; unlike the depth, it is not put back when the
        // entry ends.
        system.lastCaller = CallingThread();
    }
    ~Entry() { --system.entryDepth; }
    Entry(Entry const&) = delete;
    Entry& operator=(Entry const&) = delete;
    NWindowSystemCocoa& system;
};

NStringT<60> NWindowSystemCocoa::GetInfo() const
{
    return NStringT<60>("Mac OS X native cocoa window-system");
}

NCocoaWindowDescriptor* NWindowSystemCocoa::Find(NControl& control)
{
    // A slot must match in both tag and kind before its object is cast, since the same slots can
    // hold other values. Null means the control has no system window, and callers have to test for
    // it.
    for (auto& slot : control.tags.slots)
        if (slot.tag == NControl::kWindowDescriptorTag && slot.kind == 2)
            return static_cast<NCocoaWindowDescriptor*>(slot.object);
    return nullptr;
}

NWindowSystemCocoa::~NWindowSystemCocoa()
{
    // Both run-loop hooks were registered with this object as their key, so the same pointer takes
    // them out again.
    zn::appkit::ZnRunLoopRemovePassObserver(this);
    zn::appkit::ZnRunLoopRemoveEventTargeter(this);
}

void NWindowSystemCocoa::Initialize(NWindowManager& manager)
{
    try
    {
        // Hooks and the main thread are recorded before the screens are looked at. When no main
        // screen exists, the exception is swallowed below: the hooks stay, and the screen
        // rectangle and scale keep their earlier values.
        Entry entry(*this);
        windows = &manager;
        // Each run-loop pass that did something ends by showing the marked views.
        zn::appkit::ZnRunLoopSetPassObserver([](void*) { NHeadlessBackend::Get().DisplayAll(); }, this);
        // Events a script makes for a view land where the window server would put them.
        zn::appkit::ZnRunLoopSetEventTargeter(
            [](zn::appkit::ZnNativeEvent& event, void*) { NHeadlessBackend::Get().TargetEvent(event); }, this);
        eventSwitches = 3;
        mainThread = CallingThread();
        NHeadlessBackend const& backend = NHeadlessBackend::Get();
        NHeadlessScreen const* main = backend.MainScreen();
        if (main == nullptr)
            throw NException(NStringT<60>("NWindowSystemCocoa::Initialize"), NStringT<60>("No main screen."), 0);
        NPointFrame const& f = main->frame;
        // Held in points with inclusive edges: a 1440 x 900 screen at the origin gives 0, 0, 1439,
        // 899. Its bottom, 899 here, is the value every y flip in the other methods is taken from.
        screenRect = NRectT<int>(int(f.x), int(f.y), int(f.x + f.width - 1), int(f.y + f.height - 1));
        // With high DPI off, the system scale and the window size step keep the values they
        // already have.
        if (NWindowSwitches::EnableHDPI == 0)
            return;
        systemScale = main->answersScale ? main->backingScale : 1.0;
        if (!backend.hasScreenList)
        {
            // Without a screen list the main screen's scale is rounded to a whole number, so 1.5
            // becomes 2.
            if (main->answersScale)
                systemScale = std::nearbyint(main->backingScale);
        }
        else
        {
            // The largest scale wins: screens of 1 and 2 give 2. One scale serves the whole
            // desktop, so a pixel position means the same point whichever screen it lies on.
            for (NHeadlessScreen const& s : backend.screens)
                systemScale = std::max(systemScale, s.answersScale ? s.backingScale : 1.0);
        }
        // The fraction is dropped here, so a scale of 1.5 gives a step of 1 and a scale of 2 a
        // step of 2.
        manager.windowSizeStep = int(Trunc(systemScale));
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NWindowSystemCocoa::Initialize"));
    }
}

void NWindowSystemCocoa::MakeView(NCocoaWindowDescriptor& d, NControl& control)
{
    // The descriptor holds this raw pointer until DestroyView deletes it. The view is entered in
    // the descriptor and in the backend's list before the display hears of it, so the display can
    // already find it in both.
    auto* view = new NHeadlessView(&d, &control, this);
    d.view = view;
    NVector2DT<int> const size = control.GetEffectiveSize();
    view->frameWidth = size.x;
    view->frameHeight = size.y;
    NHeadlessBackend::Get().views.push_back(view);
    if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
        display->ViewMade(*view);
    // The GPU setting as the view is made chooses its presentation, unless the only OpenGL
    // is a software rasteriser; without a context the view keeps the software back buffer.
    if (NOpenGLChoice::WindowsDrawThroughGL())
        d.layer = NOpenGLLayer::Make(*view);
}

void NWindowSystemCocoa::DestroyView(NCocoaWindowDescriptor& d)
{
    // The pointer is cleared at the end, so a second call, or a descriptor that never had a view,
    // does nothing.
    if (d.view == nullptr)
        return;
    // The context and its surface go before the window they draw into.
    d.layer.reset();
    d.openGLDrawer.Clear();
    // Told while the view is still alive, because the display receives a reference to it.
    if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
        display->ViewDestroyed(*d.view);
    // Must leave the backend's list before the delete, or the next display pass would reach a dead
    // view.
    auto& views = NHeadlessBackend::Get().views;
    views.erase(std::remove(views.begin(), views.end(), d.view), views.end());
    delete d.view;
    d.view = nullptr;
}

void NWindowSystemCocoa::CreateWindowControl(NControl& control, NStringT<60> const& caption, char /*hint*/,
                                             NVector2DT<int> const& position, NVector2DT<int> const& size,
                                             char embedded)
{
    Entry entry(*this);
    auto* d = new NCocoaWindowDescriptor;
    // A tag of -1 marks a free slot. When none is left, the new descriptor is deleted before the
    // throw and the control stays as it was.
    auto* slot = std::find_if(std::begin(control.tags.slots), std::end(control.tags.slots),
                              [](auto const& s) { return s.tag == -1; });
    if (slot == std::end(control.tags.slots))
    {
        delete d;
        throw NException(NStringT<60>("NWindowSystemCocoa::CreateWindowControl"),
                         NStringT<60>("No free tag for the window descriptor."), 0);
    }
    slot->tag = NControl::kWindowDescriptorTag;
    slot->kind = 2;
    slot->object = d;
    // The scale is copied at creation. Later calls size the window by this copy but convert
    // positions with the system scale.
    d->scale = systemScale;
    // The view comes before the panel, which needs it as content view by the time the display is
    // told of the panel.
    MakeView(*d, control);
    // An embedded control gets a view but no panel; SetSystemParent attaches it to its host later.
    if (embedded == 0)
    {
        auto* panel = new NHeadlessPanel;
        double const s = d->scale;
        // The position's y is turned as SetPosition turns it: the frame's origin is its
        // bottom-left corner, y upwards.
        double const height = Trunc(size.y / s);
        // Example with scale 2 on a 900-point-high screen: position y 200 and height 400 in pixels
        // give a height of 200 points and a top row of 899 - 100 = 799. The frame's y is then 799
        // - 200 + 1 = 600, so the panel covers rows 600 to 799.
        double const top = screenRect.bottom - Rnd(position.y / s);
        panel->frame = NPointFrame{double(Rnd(position.x / s)), top - height + 1, Trunc(size.x / s), height};
        panel->control = &control;
        panel->observer = this;
        panel->level = 8;
        // The hint is not asked (macOS ignores it, and dialogs pass 1 as menus do): the
        // control type says what a pop-up is, told again at each showing.
        panel->popup = IsPopup(control);
        panel->title = caption;
        panel->contentView = d->view;
        d->view->window = panel;
        d->window = panel;
        NHeadlessBackend::Get().panels.push_back(panel);
        if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
            display->PanelMade(*panel);
    }
    d->control = &control;
    control.SetA(NControl::kHasSystemWindow, true);
    // A renderer the control already has is kept.
    if (control.renderer == nullptr)
        control.renderer = new NRenderer_ToWindow;
}

void NWindowSystemCocoa::DestroyWindowControl(NControl& control)
{
    Entry entry(*this);
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return;
    // Modal loops of this control end first, while its descriptor, panel and view still exist.
    EndModalLoopsOf(control);
    if (d->window != nullptr)
    {
        // Detached first: a notification from here on finds no control.
        d->window->control = nullptr;
        if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
            display->PanelDestroyed(*d->window);
        // Taken out of the backend's list before the delete, so nobody walking the panels meets a
        // dead one.
        auto& panels = NHeadlessBackend::Get().panels;
        panels.erase(std::remove(panels.begin(), panels.end(), d->window), panels.end());
        delete d->window;
        d->window = nullptr;
    }
    DestroyView(*d);
    // Setting the tag back to -1 frees the slot, so the control can be given a window again.
    for (auto& slot : control.tags.slots)
        if (slot.tag == NControl::kWindowDescriptorTag)
        {
            slot.tag = -1;
            slot.kind = 0;
            slot.value = 0;
        }
    delete d;
}

void NWindowSystemCocoa::SetSystemParent(NControl& control, void* parent, void*)
{
    Entry entry(*this);
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return;
    // A view is made on demand for a real parent only; detaching with null never creates one.
    if (parent != nullptr && d->view == nullptr)
        MakeView(*d, control);
    // Setting the same parent again tells the display nothing.
    if (d->view != nullptr && d->view->superview != parent)
    {
        d->view->superview = parent;
        if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
            display->ViewSuperviewChanged(*d->view);
    }
}

void* NWindowSystemCocoa::GetSystemHandle(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    // Null for an embedded control, which has a view but no panel.
    return d != nullptr ? d->window : nullptr;
}

void* NWindowSystemCocoa::GetSystemViewHandle(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return nullptr;
    // Asking for the handle can create the view, so this getter may change the backend's list and
    // notify the display.
    if (d->view == nullptr)
        MakeView(*d, control);
    return d->view;
}

bool NWindowSystemCocoa::IsVisible(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    // Without a panel the answer is false, so an embedded control is never reported as visible
    // here.
    return d != nullptr && d->window != nullptr && d->window->visible;
}

void NWindowSystemCocoa::SetCaption(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (d != nullptr && d->window != nullptr)
        d->window->SetTitle(control.GetCaptionText());
}

void NWindowSystemCocoa::SetPosition(NControl& control, NVector2DT<int> const& position)
{
    Entry entry(*this);
    NCocoaWindowDescriptor* const d = Find(control);
    if (d != nullptr && d->window != nullptr)
    {
        // The frame's top-left corner; the frame's origin is its bottom-left.
        NPointFrame f = d->window->frame;
        // The panel keeps its size; only the corner is converted, by the same flip as at creation.
        double const top = screenRect.bottom - Rnd(position.y / systemScale);
        f.x = Rnd(position.x / systemScale);
        f.y = top - f.height + 1;
        // Stored before the frame moves, because SetFrame posts the move notification and whoever
        // handles it may read the control's position.
        control.position = position;
        d->window->SetFrame(f);
        return;
    }
    // Without a panel the position is only remembered.
    control.position = position;
}

void NWindowSystemCocoa::SetPositionAndSize(NControl& control, NRectT<int> const& r)
{
    Entry entry(*this);
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return;
    // The corner is converted with the system scale, the extent with the window's own. The edges
    // are inclusive, hence the added 1 in width and height.
    double const x = Rnd(r.left / systemScale);
    double const y = Rnd(r.top / systemScale);
    double const width = Rnd((r.right - r.left + 1) / d->scale);
    double const height = Rnd((r.bottom - r.top + 1) / d->scale);
    if (d->window != nullptr)
    {
        // Example with scale 2 and screen bottom 899: the rectangle 0, 200, 799, 599 gives y 100,
        // width 400 and height 200. The frame's y is 899 - (100 + 199) = 600, the same frame
        // CreateWindowControl makes for it.
        NPointFrame const target{x, screenRect.bottom - (y + height - 1), width, height};
        // An unchanged frame causes no move, display call or repaint, though the control is still
        // handed its size at the end.
        if (!(target == d->window->frame))
        {
            d->window->SetFrame(target);
            if (d->view != nullptr)
            {
                d->view->frameWidth = width;
                d->view->frameHeight = height;
                if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
                    display->ViewResized(*d->view);
                d->view->SetNeedsDisplay();
            }
        }
    }
    else if (d->view != nullptr)
    {
        // An embedded view takes just the size; its place is up to the program that hosts it.
        d->view->frameWidth = width;
        d->view->frameHeight = height;
        if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
            display->ViewResized(*d->view);
    }
    if (d->view != nullptr)
        ViewFrameChanged(*d->view);
}

void NWindowSystemCocoa::ViewFrameChanged(NHeadlessView& view)
{
    // The view's setFrame: the control takes the frame's size in its own pixels.
    if (view.control == nullptr)
        return;
    double const f = NWindowSwitches::EnableHDPI != 0 ? GetDPIFactor(*view.control) : 1.0;
    // Fractions of a point are cut before scaling: 400.6 points at factor 2 give 800 pixels, not
    // 801.
    view.control->AcceptResize(NVector2DT<int>(Rnd(f * Trunc(view.frameWidth)), Rnd(f * Trunc(view.frameHeight))));
}

NRectT<int> NWindowSystemCocoa::GetPositionAndSize(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (d != nullptr && d->window != nullptr)
    {
        NPointFrame const& f = d->window->frame;
        double const S = systemScale;
        double const c = d->scale;
        // Reverses SetPositionAndSize: the frame 0, 600, 400, 200 at scale 2 gives top 2 * (899 -
        // 799) = 200, right 799 and bottom 599. An odd pixel position does not survive the trip:
        // top 201 is 100.5 points, rounds to 100 and reads back as 200.
        int const top = Rnd(S * (screenRect.bottom - Trunc(f.y + f.height - 1)));
        int const left = Rnd(S * Trunc(f.x));
        int const right = left + Rnd(c * (Trunc(f.x + f.width - 1) - Trunc(f.x) + 1)) - 1;
        int const bottom = top + Rnd(c * (Trunc(f.y + f.height - 1) - Trunc(f.y) + 1)) - 1;
        return NRectT<int>(left, top, right, bottom);
    }
    // Without a panel there is no known position, so the control's size is reported from the
    // origin.
    NVector2DT<int> const s = control.GetEffectiveSize();
    return NRectT<int>(0, 0, s.x - 1, s.y - 1);
}

void NWindowSystemCocoa::Maximize(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    // A repeated call has to stop here, or the maximised rectangle would overwrite the one to
    // restore.
    if (d == nullptr || d->window == nullptr || d->maximized)
        return;
    d->maximized = true;
    // Read before the window is moved; UnMaximize goes back to it.
    d->restoreRect = GetPositionAndSize(control);
    NControl* const top = control.GetTopLevel();
    NRectT<int> const area = top != nullptr ? GetControlScreenRect(*top) : GetScreenRect(nullptr);
    // The control tree's placement is not in the core yet; the window system places itself.
    SetPositionAndSize(control, area);
}

void NWindowSystemCocoa::UnMaximize(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr || d->window == nullptr)
        return;
    // A minimised panel is brought back first, and its frame is left alone.
    if (d->window->miniaturised)
    {
        d->window->miniaturised = false;
        d->window->MakeKey();
        d->maximized = false;
        return;
    }
    if (!d->maximized)
        return;
    d->maximized = false;
    NRectT<int> const r = d->restoreRect;
    // Inclusive edges make right < left or bottom < top an empty rectangle, which is not applied.
    if (r.right >= r.left && r.bottom >= r.top)
        SetPositionAndSize(control, r);
}

void NWindowSystemCocoa::Minimize(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (d != nullptr && d->window != nullptr)
        d->window->miniaturised = true;
}

bool NWindowSystemCocoa::IsMaximized(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    return d != nullptr && d->maximized;
}

bool NWindowSystemCocoa::IsMinimized(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    return d != nullptr && d->window != nullptr && d->window->miniaturised;
}

void NWindowSystemCocoa::Show(NControl& control)
{
    Entry entry(*this);
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return;
    // A steady clock does not jump when the system time is set, so time spans measured from this
    // value hold.
    d->shownAtMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // The view's own flag makes sure the display is told once, not at each showing.
    if (control.HasB(NControl::kAcceptsFiles) && d->view != nullptr && !d->view->acceptsFiles)
    {
        d->view->acceptsFiles = true;
        if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
            display->ViewAcceptsFiles(*d->view);
    }
    // Sheets are plain modal panels here: there is no sheet to begin.
    if (d->window != nullptr)
    {
        // Refreshed before the panel becomes visible, so that a display told of the showing
        // already sees the right kind of window.
        d->window->popup = IsPopup(control);
        d->window->SetVisible(true);
        d->window->MakeKey();
    }
}

void NWindowSystemCocoa::Hide(NControl& control)
{
    Entry entry(*this);
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return;
    if (d->window != nullptr)
    {
        d->window->SetVisible(false);
        d->window->ResignKey();
    }
    d->scaleFix = true;
}

void NWindowSystemCocoa::Activate(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    // A panel that becomes key says so itself.
    if (d != nullptr && d->window != nullptr && !d->window->key)
    {
        d->window->MakeKey();
        return;
    }
    // Reached when the panel is already key or when there is no panel. No key change will announce
    // the activation then, so the event goes straight to the control.
    NSystemEventParams event;
    event.type = NSystemEventParams::kActivationChanged;
    event.extraPointer = 1;
    control.EventDispatcher(event);
}

NRectT<int> NWindowSystemCocoa::MainWorkArea(double c) const
{
    // The fallback turns the visible frame top-down as every other step does, so the work
    // area starts under the top bar.
    NHeadlessScreen const* main = NHeadlessBackend::Get().MainScreen();
    // With inclusive edges, right and bottom of -1 describe an area of zero width and height.
    if (main == nullptr)
        return NRectT<int>(0, 0, -1, -1);
    NPointFrame const& v = main->visibleFrame;
    double const S = systemScale;
    // The first row of the work area counted from the top. A visible frame 1440 x 875 at the
    // origin of a 900-point-high screen gives 899 + 1 - 875 = 25; at scale 1 the result is 0, 25,
    // 1439, 899.
    double const t = screenRect.bottom + 1 - (v.y + v.height);
    int const left = Rnd(S * Trunc(v.x));
    int const top = Rnd(S * Trunc(t));
    // The corner uses the system scale and the extent the caller's, as in GetPositionAndSize, so
    // the result can be passed on to SetPositionAndSize.
    int const right = left + Rnd(c * (Trunc(v.x + v.width - 1) - Trunc(v.x) + 1)) - 1;
    int const bottom = top + Rnd(c * (Trunc(v.height - 1 + Trunc(t)) - Trunc(t) + 1)) - 1;
    return NRectT<int>(left, top, right, bottom);
}

NRectT<int> NWindowSystemCocoa::GetControlScreenRect(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return GetScreenRect(nullptr);
    NHeadlessPanel const* window = d->window != nullptr ? d->window : (d->view != nullptr ? d->view->window : nullptr);
    NHeadlessScreen const* screen = window != nullptr ? NHeadlessBackend::Get().ScreenOf(window->frame) : nullptr;
    // A panel lying outside every screen gets the main screen's work area.
    if (screen == nullptr)
        return MainWorkArea(d->scale);
    NPointFrame const& v = screen->visibleFrame;
    double const S = systemScale;
    // The flip is taken from the main screen's bottom even for another screen, since all frames
    // share one coordinate system.
    double const t = screenRect.bottom + 1 - (v.y + v.height);
    int const left = Rnd(S * Trunc(v.x));
    int const top = Rnd(S * Trunc(t));
    int const right = left + Rnd(d->scale * (Trunc(v.x + v.width - 1) - Trunc(v.x) + 1)) - 1;
    int const bottom = top + Rnd(d->scale * (Trunc(v.height - 1 + Trunc(t)) - Trunc(t) + 1)) - 1;
    return NRectT<int>(left, top, right, bottom);
}

NRectT<int> NWindowSystemCocoa::GetScreenRect(NVector2DT<int> const* point)
{
    NHeadlessBackend const& backend = NHeadlessBackend::Get();
    double const s = systemScale;
    auto area = [&](NPointFrame const& v) {
        double const t = screenRect.bottom + 1 - (v.y + v.height);
        // The far edges from the extent, as GetControlScreenRect has them: scaling the
        // last point instead would leave the last pixel column and row outside.
        int const left = Rnd(s * Trunc(v.x));
        int const top = Rnd(s * Trunc(t));
        // At scale 2 a width of 1440 points ends at 2 * 1440 - 1 = 2879, whereas scaling the last
        // point, 1439, would give 2878.
        return NRectT<int>(left, top, left + Rnd(s * (Trunc(v.x + v.width - 1) - Trunc(v.x) + 1)) - 1,
                           top + Rnd(s * (Trunc(v.height - 1 + Trunc(t)) - Trunc(t) + 1)) - 1);
    };
    if (point != nullptr && backend.hasScreenList)
    {
        // The first screen whose work area holds the point is used. A point under a menu bar or
        // dock lies in no work area, so it falls through to the main screen below.
        for (NHeadlessScreen const& screen : backend.screens)
        {
            NRectT<int> const r = area(screen.visibleFrame);
            if (r.left <= point->x && point->x <= r.right && r.top <= point->y && point->y <= r.bottom)
                return r;
        }
    }
    NHeadlessScreen const* main = backend.MainScreen();
    return main != nullptr ? area(main->visibleFrame) : NRectT<int>(0, 0, -1, -1);
}
