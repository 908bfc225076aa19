/*
 * Puts a live window on screen so that a test can paint it and ask where its controls landed. The
 * constructor sets up the style package, the style and the content painter before it creates the
 * window, then fills the grid and shows the window. Paint redraws it on request, and RectOf turns
 * a control's placement into the text form that the picture check parses.
 */
#pragma once

// The window the switcher picture tests render: a switcher over ten states with its
// arrows (showing 7) above one without (showing 3), each 120 wide, in a one-column grid,
// in the textured style of the built-in style package.

#include <memory>
#include <string>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NRepeaterButton.h"
#include "gui/widgets/NSwitcher.h"
#include "params/values/NValueNumber.h"
#include "tests/support/NBuiltInStylePackage.h"

namespace widgettest
{
struct SwitcherScene
{
    using States = NValueNumber<int, int, 1, 0>;

    SwitcherScene()
    {
        NInstallBuiltInStylePackage();
        style.Initialize(module);
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Switchers"));
        window->SetStyle(&style);
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Switchers"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        arrows = new NSwitcher(*window, NStringT<60>("arrows"), new States(NTypeStorage<int, int>(7), 0, 9), 1, 1);
        arrows->minimalClientSize.x = 120;
        plain = new NSwitcher(*window, NStringT<60>("plain"), new States(NTypeStorage<int, int>(3), 0, 9), 1, 0);
        plain->minimalClientSize.x = 120;
        grid->Add(*arrows);
        grid->Add(*plain);
        window->Show();
    }
    ~SwitcherScene()
    {
        // The window goes while the style it points to and the module that holds its parent
        // desktop are still alive.
        window->Hide();
        window.reset();
    }
    SwitcherScene(SwitcherScene const&) = delete;
    SwitcherScene& operator=(SwitcherScene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // "name:left,top,right,bottom" in window pixels.
    static std::string RectOf(char const* name, NControl& c)
    {
        // Both ends are inclusive, hence the - 1: a control at x 10 that is 120 wide gives left 10
        // and right 129.
        NVector2DT<int> const o = c.originInWindow;
        return std::string(name) + ":" + std::to_string(o.x) + "," + std::to_string(o.y) + "," +
               std::to_string(o.x + c.size.x - 1) + "," + std::to_string(o.y + c.size.y - 1);
    }

    // Declaration order matters: members are destroyed in reverse, so style and module must stay
    // above window.
    NWindowsModule module;
    NTexturedStyle style;
    std::unique_ptr<NControl> window;
    NSwitcher* arrows = nullptr;
    NSwitcher* plain = nullptr;
};
} // namespace widgettest
