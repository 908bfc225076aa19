#pragma once

// The window the list box picture tests render: eight text rows in the window module's
// base style with check boxes, row 2 current, row 4 checked and row 6 disabled; the rows
// do not all fit, so the scroll bar is live.

#include <memory>
#include <string>

#include "gui/basics/NListBoxContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/styles/NWindowsModule.h"

namespace liststest
{
template <class R>
struct ListBoxSceneT
{
    explicit ListBoxSceneT(int rows = 8)
    {
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("List"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("List"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        list = new NListBoxT<NList<R, 0>>(*window, NStringT<60>("list"));
        char const* const names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"};
        for (int i = 0; i < rows; ++i)
        {
            // Copied: the text outlives the temporary it is made from.
            std::string text = rows <= 8 ? names[i] : std::to_string(i);
            list->GetList().Add(new R(NStringT<60>(text.data())));
        }
        list->SetBaseFlag(NListBoxBaseFlags::ItemChecks, true);
        if (rows > 6)
        {
            list->SetItemCheck(4, 1, 0);
            list->GetItem(6)->SetEnabled(0);
        }
        list->minimalClientSize = NVector2DT<int>(160, 100);
        grid->Add(*list);
        list->SetSelected(NTypeStorage<int, int>(2), 0);
        window->Show();
    }
    ~ListBoxSceneT()
    {
        if (window != nullptr)
            window->Hide();
        window.reset();
    }
    ListBoxSceneT(ListBoxSceneT&&) = default;
    ListBoxSceneT& operator=(ListBoxSceneT&&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // A row's rectangle in window pixels.
    NRectT<int> InWindow(NRectT<int> r) const
    {
        NVector2DT<int> const o = list->originInWindow;
        return NRectT<int>(o.x + r.left, o.y + r.top, o.x + r.right, o.y + r.bottom);
    }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NListBoxT<NList<R, 0>>* list = nullptr;
};
using ListBoxScene = ListBoxSceneT<NListBoxStringItem>;
} // namespace liststest
