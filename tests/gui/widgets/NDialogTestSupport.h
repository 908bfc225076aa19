#pragma once

// What the text-entry and message window tests share: a shown window of 400 x 300 under a
// window module in the base style on the headless window system, whose modal bodies
// the tests script; typing and keys sent to a window as the window system sends them.

#include <memory>
#include <string>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"

namespace dialogtest
{
struct Desk
{
    Desk()
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("app"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->minimalClientSize = NVector2DT<int>(400, 300);
        window->Show();
    }
    ~Desk()
    {
        window->Hide();
        window.reset();
    }
    // True when a modal loop ended only because its scripted body left it running.
    bool LeftRunning() const
    {
        for (std::string const& line : wm.system.trace)
            if (line == "modal loop left running")
                return true;
        return false;
    }
    Desk(Desk const&) = delete;
    Desk& operator=(Desk const&) = delete;

    bool installed = (NInstallBuiltInStylePackage(), true);
    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<NControl> window;
};

// Framework key codes.
constexpr int kEnter = 13;
constexpr int kEscape = 27;

inline int Send(NControl& window, int type, int key, int character = 0)
{
    NSystemEventParams e;
    e.control = &window;
    e.type = type;
    e.key = key;
    e.character = character;
    return window.EventDispatcher(e);
}

// A key-down and key-up pair.
inline void Key(NControl& window, int key)
{
    Send(window, NSystemEventParams::kKeyDown, key);
    Send(window, NSystemEventParams::kKeyUp, key);
}

// Each character as a character event.
inline void Type(NControl& window, std::string const& text)
{
    for (char c : text)
        Send(window, NSystemEventParams::kCharacter, 0, int(static_cast<unsigned char>(c)));
}
} // namespace dialogtest
