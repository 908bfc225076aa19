/*
 * Builds a ready, shown window in its constructor and takes it down in its destructor, so a test
 * only has to hold the object and call Paint before reading pixels. The window is created on the
 * module's desktop, which makes the module the part that must live longest.
 */
#pragma once

// The window the menu bar picture tests render: a bar "File", "Edit", "Help" in the window
// module's base style, each item with a drop-down of the rows "Open", "Save" and "Close".

#include <memory>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMenuBar.h"
#include "gui/styles/NWindowsModule.h"

namespace liststest
{
struct MenuBarPictureScene
{
    MenuBarPictureScene()
    {
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Bar"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Bar"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        bar = new NMenuBar(*window, NStringT<60>("bar"));
        for (char const* title : {"File", "Edit", "Help"})
        {
            auto* const menu = new NMenu(*bar, NStringT<60>(title));
            // Every row gets the ID 1, so rows can be told apart by text or position but not by
            // ID.
            for (char const* row : {"Open", "Save", "Close"})
                menu->GetList().Add(new NMenuItem(NStringT<60>(row), NStringT<60>(), NStdIcon::Enum(-1), 1));
            // The first 1 hands the menu to its item, which deletes it; the second enables the
            // item.
            bar->AddItem(NContent(title, NSet<char>()), menu, 1, 1);
        }
        bar->minimalClientSize = NVector2DT<int>(220, 22);
        grid->Add(*bar);
        window->Show();
    }
    ~MenuBarPictureScene()
    {
        // A moved-from scene has a null window and skips the hiding.
        if (window != nullptr)
            window->Hide();
        window.reset();
    }
    // Moving copies the raw bar pointer, so the source's bar still points at the bar the new scene
    // now holds.
    MenuBarPictureScene(MenuBarPictureScene&&) = default;
    MenuBarPictureScene& operator=(MenuBarPictureScene&&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }

    // Declared before window so that it is destroyed after it.
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NMenuBar* bar = nullptr;
};
} // namespace liststest
