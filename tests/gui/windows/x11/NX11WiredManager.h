#pragma once

// The window manager of the X11 tests: the window system over the X11 backend, started
// against the program's private Xvfb, with the headless state and main queue cleared on
// both ends. High-DPI support as asked (restored after); a test's step runs on every
// heartbeat, so a modal loop can be driven from inside.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

namespace x11test
{
class WiredManager : public NWindowManager
{
public:
    explicit WiredManager(bool hdpi = true) : previous(NWindowManager::Get()), savedHDPI(NWindowSwitches::EnableHDPI)
    {
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
        NWindowSwitches::EnableHDPI = hdpi ? 1 : 0;
        started = NX11Backend::Get().Start(nullptr);
        NWindowManager::Register(this);
        system.Initialize(*this);
    }
    ~WiredManager() override
    {
        NX11Backend::Get().Stop();
        NWindowManager::Register(previous);
        NWindowSwitches::EnableHDPI = savedHDPI;
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
    }
    WiredManager(WiredManager const&) = delete;
    WiredManager& operator=(WiredManager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    void OnTimer() override
    {
        if (step)
            step();
    }

    NWindowSystemCocoa system;
    std::function<void()> step;
    bool started = false;

private:
    NWindowManager* previous;
    uint8_t savedHDPI;
};

// The started backend's connection to the server.
inline Display* Server()
{
    return NX11Backend::Get().GetDisplay()->Get();
}

// The X window that shows a top-level control; None before it has one.
inline Window XWindowOf(NControl& top)
{
    NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(top);
    return d != nullptr && d->view != nullptr ? NX11Backend::Get().WindowOf(*d->view) : None;
}

inline bool Mapped(Window w)
{
    XWindowAttributes a{};
    return w != None && XGetWindowAttributes(Server(), w, &a) != 0 && a.map_state == IsViewable;
}

// A point of a window's control in root coordinates.
inline NVector2DT<int> OnScreen(NControl& top, NVector2DT<int> p)
{
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(Server(), XWindowOf(top), DefaultRootWindow(Server()), p.x, p.y, &x, &y, &child);
    return NVector2DT<int>(x, y);
}
// The X11 backend started over a fresh headless backend, with a gallery's manager (anything
// holding a window system `system`) on it; stopped and reset afterwards.
template <class Manager>
class WiredGallery
{
public:
    WiredGallery()
    {
        Reset();
        started = NX11Backend::Get().Start(nullptr);
        if (started)
            manager = std::make_unique<Manager>();
    }
    ~WiredGallery()
    {
        manager.reset();
        NX11Backend::Get().Stop();
        Reset();
    }
    WiredGallery(WiredGallery const&) = delete;
    WiredGallery& operator=(WiredGallery const&) = delete;

    // Pumps and dispatches as the run loop does until done() holds; false after five seconds.
    bool RunUntil(std::function<bool()> const& done)
    {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;)
        {
            XSync(Server(), False);
            NX11Backend::Get().Pump();
            manager->system.PumpEvents();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static Window XWindowOf(NControl& top) { return x11test::XWindowOf(top); }
    static bool Mapped(NControl& top) { return x11test::Mapped(XWindowOf(top)); }

    bool started = false;
    std::unique_ptr<Manager> manager;

private:
    static void Reset()
    {
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
    }
};

} // namespace x11test
