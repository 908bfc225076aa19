/*
 * Makes a pop-up menu window under the desktop found by climbing the parents, then measures,
 * places and runs it modally.
 */
#include "gui/core/NWindowMenu.h"

#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

NControl& NWindowParentOf(NControl& c)
{
    NControl* outer = &c;
    while (outer->GetParent() != nullptr)
        outer = outer->GetParent();
    // The module's desktop wins even when the control is itself a desktop.
    if (outer->windowsModule != nullptr && outer->windowsModule->desktop != nullptr)
        return *outer->windowsModule->desktop;
    return c.IsDesktop() ? c : *outer;
}

NWindowMenu::NWindowMenu(NControl& parent_, NStringT<60> const& id_) : NWindow(NWindowParentOf(parent_), id_)
{
    // The 1 by 1 size is a placeholder until ExecuteModal measures the window.
    MakeWindow(parent_.IsDesktop() ? nullptr : &parent_, NStringT<60>(), 1, NVector2DT<int>(0, 0),
               NVector2DT<int>(1, 1), 0);
    SetB(kCloseModalOnDeactivation, true);
    SetB(kMoveToScreenCenter, false);
    SetB(kAutoSaveState, false);
    captionType = NCaptionType::kNone;
    controlType = NControlType::kMenu;
}

NModalValue::Enum NWindowMenu::ExecuteModal()
{
    // Comes before the placing, so that the menu is positioned with its real size.
    DetectMinimalSize();
    NWindowSystem* const system = NWindowManager::System();
    SetMenuPosition(system != nullptr && HasA(kHasSystemWindow) ? system->GetMouseCursorPos() : NVector2DT<int>());
    return DoModal();
}
