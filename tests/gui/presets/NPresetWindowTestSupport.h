#pragma once

// The manager's control of the store tests: a shown window in the scripted window system that
// keeps no window state, so that no test writes a state file.

#include "gui/core/NControl.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace presettest
{
// A 300 x 200 window under desktop (made a desktop here), owned by desktop.
inline NControl* MakeShownWindow(NControl& desktop, guitest::ScriptedWindowManager& wm)
{
    desktop.SetA(NControl::kDesktop, true);
    auto* const window = new NControl(desktop, "w");
    window->SetB(NControl::kAutoSaveState, false);
    window->SetB(NControl::kEnableSaveState, false);
    wm.system.MakeWindow(*window, NVector2DT<int>(300, 200));
    wm.system.Get(*window).visible = true;
    widgettest::Place(*window, 0, 0, 300, 200);
    return window;
}
} // namespace presettest
