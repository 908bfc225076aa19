#pragma once

// The window the on-screen keyboard tests render and click: a keyboard for a character
// filter as the window's client, in the base style over the built-in style package.

#include <memory>
#include <string>

#include "base/strings/NCharFilter.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NKeyboardControl.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

namespace widgettest
{
struct KeyboardScene
{
    KeyboardScene(NCharFilter::Interface* filter, char tabAndEnter)
    {
        NInstallBuiltInStylePackage();
        style.Initialize(module);
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Keyboard"));
        window->SetStyle(&style);
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Keyboard"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        keyboard = new NKeyboardControl(*window, NStringT<60>("Keyboard"), filter, tabAndEnter);
        window->SetClientLayout(keyboard);
        window->Show();
    }
    ~KeyboardScene()
    {
        window->Hide();
        window.reset();
    }
    KeyboardScene(KeyboardScene const&) = delete;
    KeyboardScene& operator=(KeyboardScene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // The control of the ID anywhere below the keyboard; null for none.
    static NControl* Find(NControl& in, char const* id)
    {
        for (int i = 0; i < in.GetSubControlCount(); ++i)
        {
            NControl* const c = in.GetSubControl(i);
            if (Narrow(c->id) == id)
                return c;
            if (NControl* const deeper = Find(*c, id))
                return deeper;
        }
        return nullptr;
    }
    NControl* Find(char const* id) { return Find(*keyboard, id); }

    NWindowsModule module;
    NTexturedStyle style;
    std::unique_ptr<NControl> window;
    NKeyboardControl* keyboard = nullptr;
};
} // namespace widgettest
