#pragma once

// The application window that the picture tests under Xvfb open their dialogs from: the
// same window the headless desk makes, 400 x 300 at (40, 40), with no saved state.

#include <memory>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/styles/NWindowsModule.h"

namespace apptest
{
inline std::unique_ptr<NControl> MakeAppWindow(NWindowsModule& module)
{
    NRegisterContentPainter();
    auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
    window->SetB(NControl::kAutoSaveState, false);
    window->MakeWindow(nullptr, NStringT<60>("app"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
    window->SetB(NControl::kMoveToScreenCenter, false);
    window->minimalClientSize = NVector2DT<int>(400, 300);
    window->Show();
    return window;
}
} // namespace apptest
