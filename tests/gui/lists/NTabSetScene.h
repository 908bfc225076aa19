#pragma once

// The window the tab set picture tests render: three fitted tabs "Alpha", "Beta" and
// "Gamma" in the textured style, the middle one selected and the last one switched off (its
// switch not shown).

#include <memory>
#include <string>
#include <vector>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/lists/NTabSet.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/support/NBuiltInStylePackage.h"

namespace liststest
{
struct TabSetScene
{
    TabSetScene()
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        style = std::make_unique<NTexturedStyle>();
        style->Initialize(*module);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Tabs"));
        window->SetStyle(style.get());
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Tabs"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        tabs = new NTabSet(*window, NStringT<60>("tabs"), 1);
        for (char const* text : {"Alpha", "Beta", "Gamma"})
            tabs->AddButton(NContent(text, NSet<char>()), nullptr);
        tabs->buttons[2]->enableFlag = off.get();
        tabs->SetFlag(NTabSet::kEnableSwitches, false);
        tabs->minimalClientSize = NVector2DT<int>(240, 24);
        grid->Add(*tabs);
        tabs->SetSelected(NTypeStorage<int, int>(1), 0);
        window->Show();
    }
    ~TabSetScene()
    {
        if (window != nullptr)
            window->Hide();
        window.reset();
    }
    TabSetScene(TabSetScene&&) = default;
    TabSetScene& operator=(TabSetScene&&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // "l,t,r,b" of each tab in window pixels.
    std::vector<std::string> TabRects()
    {
        std::vector<std::string> out;
        for (int p = 0; p < 3; ++p)
        {
            NRectT<int> const r = tabs->GetButtonRect(p);
            NVector2DT<int> const o = tabs->originInWindow;
            out.push_back(std::to_string(o.x + r.left) + "," + std::to_string(o.y + r.top) + "," +
                          std::to_string(o.x + r.right) + "," + std::to_string(o.y + r.bottom));
        }
        return out;
    }

    // Heap-held so a moved scene keeps the tab's byte where the tab points.
    std::unique_ptr<char> off = std::make_unique<char>(0);
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NTexturedStyle> style;
    std::unique_ptr<NControl> window;
    NTabSet* tabs = nullptr;
};
} // namespace liststest
