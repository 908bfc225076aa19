#pragma once

// The window manager of the X11 tests: the window system over the X11 backend, started
// against the program's private Xvfb, with the headless state and main queue cleared on
// both ends. High-DPI support as asked (restored after); a test's step runs on every
// heartbeat, so a modal loop can be driven from inside.

#include <functional>

#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"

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
} // namespace x11test
