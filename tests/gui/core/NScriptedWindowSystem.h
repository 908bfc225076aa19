#pragma once

// A window system for tests: windows are back-buffer bitmaps painted through the
// software drawer, screens are configurable rectangles, and every capture, cursor,
// visibility and invalidation call is written into a trace. Registered through a window
// manager that the test owns.
//
// Headless, it writes the same trace and hands every call on to the Linux window system
// over the headless backend: the test's settings (visibility, placement, the pointer,
// the buttons) are given to the backend before a call reads them, and what the window
// system changed comes back into them afterwards. Modal bodies then run on the modal
// loop's first heartbeat, on the virtual clock. Settings that describe the system
// rather than a result (capabilities, whether the system moves windows, the active
// window) stay the script's.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "platform/layers/appkit/ZnRunLoop.h"

namespace guitest
{
// Set by the scenarios that run on both window systems, read by the window managers they
// make.
inline bool runHeadless = false;

class ScriptedWindowSystem : public NWindowSystem
{
public:
    struct Window
    {
        NBitmap backBuffer;
        NDrawerToNBitmap drawer;
        bool visible = false;
        bool maximized = false;
        NRectT<int> placement{0, 0, -1, -1};
        // Headless: the placement the window system has.
        NRectT<int> given{0, 0, -1, -1};
    };

    explicit ScriptedWindowSystem(bool headless_ = false)
    {
        if (headless_)
            real = std::make_unique<NWindowSystemCocoa>();
    }
    bool IsHeadless() const noexcept { return real != nullptr; }
    NWindowSystemCocoa* Real() noexcept { return real.get(); }

    unsigned GetCapabilities() const override { return capabilities; }
    NRectT<int> GetControlScreenRect(NControl& c) override { return real ? real->GetControlScreenRect(c) : screen; }
    NRectT<int> GetScreenRect(NVector2DT<int> const* p) override { return real ? real->GetScreenRect(p) : screen; }
    void CreateWindowControl(NControl& c, NStringT<60> const& caption, char hint, NVector2DT<int> const& p,
                             NVector2DT<int> const& s, char viewOnly) override
    {
        Window& w = windows[&c];
        w.placement = NRectT<int>(p.x, p.y, p.x + s.x - 1, p.y + s.y - 1);
        if (!real)
            return;
        real->CreateWindowControl(c, caption, hint, p, s, viewOnly);
        Pull(c);
    }
    void DestroyWindowControl(NControl& c) override
    {
        windows.erase(&c);
        Log("destroy", c);
        if (real)
            real->DestroyWindowControl(c);
    }
    bool IsVisible(NControl& c) override
    {
        auto const i = windows.find(&c);
        if (!real)
            return i != windows.end() && i->second.visible;
        Push(c);
        return real->IsVisible(c);
    }
    NRectT<int> GetPositionAndSize(NControl& c) override
    {
        if (!real)
            return Get(c).placement;
        Push(c);
        return real->GetPositionAndSize(c);
    }
    void SetPosition(NControl& c, NVector2DT<int> const& p) override
    {
        NRectT<int>& r = Get(c).placement;
        r = NRectT<int>(p.x, p.y, p.x + r.right - r.left, p.y + r.bottom - r.top);
        Log("position " + std::to_string(p.x) + "," + std::to_string(p.y), c);
        if (!real)
            return;
        real->SetPosition(c, p);
        Pull(c);
    }
    void SetPositionAndSize(NControl& c, NRectT<int> const& r) override
    {
        Get(c).placement = r;
        if (!real)
            return;
        real->SetPositionAndSize(c, r);
        Pull(c);
    }
    bool StartWindowMoving(NControl&) override { return systemMoves; }
    bool IsMaximized(NControl& c) override
    {
        if (!real)
            return Get(c).maximized;
        Push(c);
        return real->IsMaximized(c);
    }
    void Show(NControl& c) override
    {
        Get(c).visible = true;
        Log("show", c);
        if (!real)
            return;
        real->Show(c);
        Pull(c);
    }
    void Hide(NControl& c) override
    {
        Get(c).visible = false;
        Log("hide", c);
        if (!real)
            return;
        real->Hide(c);
        Pull(c);
    }
    void Activate(NControl& c) override
    {
        Log("activate", c);
        if (real)
            real->Activate(c);
    }
    NControl* GetActiveWindow() override { return activeWindow; }
    void EndModal(NControl& c, NModalValue::Enum v) override
    {
        Log("endmodal " + std::to_string(int(v)), c);
        if (!real)
            return;
        real->EndModal(c, v);
        Pull(c);
    }
    // The nested loop: runs the scripted body, which may end it with a result. Headless,
    // the window system's loop runs and the body runs on its first heartbeat; a loop the
    // body leaves running ends as cancelled after 1000 more beats.
    void DoModal(NControl& c) override
    {
        Log("domodal", c);
        if (!real)
        {
            if (modalBody)
                modalBody(c);
            return;
        }
        ModalRun* const outer = modalRun;
        ModalRun run{&c, modalBody};
        modalRun = &run;
        real->DoModal(c);
        modalRun = outer;
        Pull(c);
    }
    // Headless: the heartbeat of a modal loop.
    void Beat()
    {
        if (modalRun == nullptr || modalRun->control == nullptr)
            return;
        ModalRun& run = *modalRun;
        if (run.body)
        {
            auto body = std::move(run.body);
            run.body = nullptr;
            body(*run.control);
        }
        else if (++run.idleBeats > 1000 && run.control->modalResult == NModalValue::kNone)
        {
            trace.push_back("modal loop left running");
            real->EndModal(*run.control, NModalValue::kCancel);
        }
    }
    std::function<void(NControl&)> modalBody;
    int FlushMessages(NControl& c) override { return real ? real->FlushMessages(c) : 0; }
    void EndNWindows() override
    {
        trace.push_back("endwindows");
        if (real)
            real->EndNWindows();
    }
    void Invalidate(NControl& c, NRectT<int> r) override
    {
        invalidated.push_back(r);
        Log("invalidate", c);
        if (real)
            real->Invalidate(c, r);
    }
    void Update(NControl& c) override
    {
        Log("update", c);
        if (real)
            real->Update(c);
    }
    // Repainted first, as the window systems do; the back buffer's pixels, opaque.
    bool GetScreenshot(NControl& c, NBitmap& bitmap) override
    {
        Log("screenshot", c);
        if (real)
            return real->GetScreenshot(c, bitmap);
        auto const i = windows.find(&c);
        if (i == windows.end())
            return false;
        // A window made without a back buffer gets one of its size to paint into.
        if (i->second.backBuffer.IsEmpty())
        {
            i->second.backBuffer.Create(c.GetEffectiveSize());
            i->second.backBuffer.Fill(NColor(0, 0, 0, 255));
            i->second.drawer.target = &i->second.backBuffer;
        }
        if (i->second.backBuffer.IsEmpty())
            return false;
        c.Invalidate(c.hitRect);
        c.Update();
        bitmap.Clear();
        bitmap.Duplicate(i->second.backBuffer);
        bitmap.SetAlpha(255);
        return true;
    }
    NDrawer* GetDrawer(NControl& c) override
    {
        if (real)
            return real->GetDrawer(c);
        auto const i = windows.find(&c);
        return i != windows.end() ? &i->second.drawer : nullptr;
    }
    void SetMouseCapture(NControl& c, char on) override
    {
        Log(on != 0 ? "capture" : "release", c);
        if (real)
            real->SetMouseCapture(c, on);
    }
    void SetMouseCursor(NControl& c, NCursor& cursor, NStdCursor::Enum id) override
    {
        Log("cursor " + std::to_string(int(id)), c);
        if (real)
            real->SetMouseCursor(c, cursor, id);
    }
    void SetDefaultMouseCursor(NControl& c) override { Log("default cursor", c); }
    NVector2DT<int> GetMouseCursorPos() override
    {
        if (!real)
            return screenMouse;
        // Screen pixels top-down into system points: the main screen's bottom turns y.
        NRectT<int> const& main = real->GetMainScreenRect();
        NHeadlessBackend::Get().pointer = NVector2DT<double>(screenMouse.x, main.bottom - screenMouse.y);
        return real->GetMouseCursorPos();
    }
    NVector2DT<int> GetWindowMouseCursorPos(NControl& c) override
    {
        if (!real)
            return windowMouse;
        PlacePointer(c, windowMouse);
        return real->GetWindowMouseCursorPos(c);
    }
    bool SetWindowMouseCursorPos(NControl& c, NVector2DT<int> p) override
    {
        if (!pointerMoves)
            return false;
        if (real)
        {
            // The window system holds the pointer where its lock began.
            PlacePointer(c, windowMouse);
            bool const moved = real->SetWindowMouseCursorPos(c, p);
            windowMouse = real->GetWindowMouseCursorPos(c);
            Log("pointer " + std::to_string(p.x) + "," + std::to_string(p.y), c);
            return moved;
        }
        windowMouse = p;
        Log("pointer " + std::to_string(p.x) + "," + std::to_string(p.y), c);
        return true;
    }
    void ProcessMouseEnterLeave(NControl& c, char on) override { Log(on != 0 ? "enter" : "leave", c); }
    int GetButtons() override
    {
        if (!real)
            return buttons;
        // Event flags into what a Linux pointer and keyboard hold.
        NHeadlessBackend& b = NHeadlessBackend::Get();
        b.pressedButtons = ((buttons & 1) != 0 ? 1 : 0) | ((buttons & 4) != 0 ? 2 : 0) | ((buttons & 2) != 0 ? 4 : 0);
        b.modifiers = ((buttons & 16) != 0 ? NHeadlessBackend::kCtrl : 0) |
                      ((buttons & 32) != 0 ? NHeadlessBackend::kAlt : 0) |
                      ((buttons & 64) != 0 ? NHeadlessBackend::kShift : 0);
        return real->GetButtons();
    }

    // Makes the control a window with a back buffer of its size and a renderer, as
    // creating a system window does; partial repaint unless asked otherwise.
    // The window keeps its place and size: it is neither centred nor measured when it is
    // first initialised, unless the test asks for that.
    void MakeWindow(NControl& c, NVector2DT<int> size, bool fullRepaint = false)
    {
        c.size = size;
        c.SetB(NControl::kMoveToScreenCenter, false);
        c.SetA(NControl::kAutoDetectMinimalSizeX, false);
        c.SetA(NControl::kAutoDetectMinimalSizeY, false);
        CreateWindowControl(c, NStringT<60>(), 0, NVector2DT<int>(), size, 0);
        Window& w = windows[&c];
        w.backBuffer.Create(size);
        w.backBuffer.Fill(NColor(0, 0, 0, 255));
        w.drawer.target = &w.backBuffer;
        if (NCocoaWindowDescriptor* const d = real ? NWindowSystemCocoa::Find(c) : nullptr)
        {
            // The window's one buffer: its view's surface.
            NBitmap& pixels = d->Pixels();
            pixels.Create(size);
            pixels.Fill(NColor(0, 0, 0, 255));
            d->softwareDrawer.target = &pixels;
        }
        c.SetA(NControl::kHasSystemWindow, true);
        delete c.renderer;
        c.renderer = new NRenderer_ToWindow;
        c.SetA(NControl::kFullRepaint, fullRepaint);
    }
    Window& Get(NControl& c) { return windows[&c]; }
    // The image the window paints into.
    NBitmap& BackBuffer(NControl& c)
    {
        if (NCocoaWindowDescriptor* const d = real ? NWindowSystemCocoa::Find(c) : nullptr)
            return d->Pixels();
        return windows[&c].backBuffer;
    }
    void Log(std::string const& what, NControl& c) { trace.push_back(what + " " + Narrow(c.id)); }

    unsigned capabilities = kTracksEnterLeave | kResizesLive;
    NRectT<int> screen{0, 0, 1919, 1079};
    bool systemMoves = false;
    bool pointerMoves = true;
    NVector2DT<int> screenMouse;
    NVector2DT<int> windowMouse;
    int buttons = 0;
    NControl* activeWindow = nullptr;
    std::map<NControl*, Window> windows;
    std::vector<std::string> trace;
    std::vector<NRectT<int>> invalidated;

private:
    struct ModalRun
    {
        NControl* control;
        std::function<void(NControl&)> body;
        int idleBeats = 0;
    };

    // The test's settings of a window into the window system.
    void Push(NControl& c)
    {
        auto const i = windows.find(&c);
        NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(c);
        if (i == windows.end() || d == nullptr)
            return;
        Window& w = i->second;
        if (d->window != nullptr)
            d->window->visible = w.visible;
        d->maximized = w.maximized;
        if (!(w.placement == w.given) && w.placement.right >= w.placement.left)
        {
            real->SetPositionAndSize(c, w.placement);
            w.given = w.placement;
        }
    }
    // What the window system changed, back into the test's settings.
    void Pull(NControl& c)
    {
        auto const i = windows.find(&c);
        NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(c);
        if (i == windows.end() || d == nullptr)
            return;
        Window& w = i->second;
        w.visible = real->IsVisible(c);
        w.maximized = d->maximized;
        w.placement = w.given = real->GetPositionAndSize(c);
    }
    // The pointer over a window pixel, in system points, on that pixel's centre rule.
    void PlacePointer(NControl& c, NVector2DT<int> p)
    {
        NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(c);
        if (d == nullptr)
            return;
        double const s = d->scale > 0 ? d->scale : 1.0;
        int const h = c.GetEffectiveSize().y;
        NVector2DT<double> origin(c.position.x, c.position.y);
        if (d->window != nullptr)
            origin = NVector2DT<double>(d->window->frame.x, d->window->frame.y);
        NHeadlessBackend::Get().pointer = NVector2DT<double>(origin.x + p.x / s, origin.y + (h - 1 - p.y) / s);
    }

    std::unique_ptr<NWindowSystemCocoa> real;
    ModalRun* modalRun = nullptr;

    static std::string Narrow(NStringT<60> const& s)
    {
        std::string out;
        for (int i = 0; i < s.GetLength(); ++i)
            out += char(s.GetCharacter(i).value);
        return out;
    }
};

// A window manager over the scripted window system, registered while it lives.
// Headless, the backend has one 1920 x 1080 screen without a top bar (the script's screen)
// and the run loop a virtual clock.
class ScriptedWindowManager : public NWindowManager
{
public:
    explicit ScriptedWindowManager(bool headless = runHeadless) : system(headless), previous(NWindowManager::Get())
    {
        NWindowManager::Register(this);
        if (!headless)
            return;
        NHeadlessBackend& b = NHeadlessBackend::Get();
        b.Reset();
        b.screens = {NHeadlessScreen::Make(NPointFrame{0, 0, 1920, 1080}, 1.0, 0.0)};
        zn::appkit::ZnRunLoopUseVirtualClock(true, 0);
        system.Real()->Initialize(*this);
    }
    ~ScriptedWindowManager() override
    {
        NWindowManager::Register(previous);
        if (!system.IsHeadless())
            return;
        zn::appkit::ZnRunLoopUseVirtualClock(false);
        zn::appkit::ZnMainEventQueue().Clear();
        NHeadlessBackend::Get().Reset();
    }
    ScriptedWindowManager(ScriptedWindowManager const&) = delete;
    ScriptedWindowManager& operator=(ScriptedWindowManager const&) = delete;

    NWindowSystem* GetWindowSystem() override { return &system; }
    void OnTimer() override { system.Beat(); }

    ScriptedWindowSystem system;

private:
    NWindowManager* previous;
};
} // namespace guitest
