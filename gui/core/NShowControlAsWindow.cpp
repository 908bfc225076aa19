/*
 * Moves a control out of its parent into a window of its own and later back into the slot it came
 * from. Show records the parent, layout, index, grid cell, types and visibility before it changes
 * the control; Hide reads the same fields to undo the move, so they must stay untouched in
 * between. A non-null control field marks the shown state.
 */
#include "gui/core/NShowControlAsWindow.h"

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"

namespace
{
// Compares pointers from the front; -1 tells Hide that there is no place to restore.
int IndexIn(NLayout const& layout, NControl const* c)
{
    for (int i = 0; i < layout.controls.GetCount(); ++i)
        if (layout.controls[i] == c)
            return i;
    return -1;
}

// Only addresses are compared and the layout is not dereferenced, so a pointer to a layout that
// has since been deleted can be passed.
bool OwnsLayout(NControl& parent, NLayout const* layout)
{
    for (NLayout* l : parent.layouts)
        if (l == layout)
            return true;
    return false;
}
} // namespace

void NShowControlAsWindow::Show(NControl& shown, NControl& owner, NStringT<60> const& caption)
{
    // The fields below hold the state of one control, so the earlier one has to go back before
    // they are overwritten.
    if (control != nullptr)
        Hide();
    control = &shown;
    firstParent = shown.GetParent();
    captionType = shown.captionType;
    controlType = shown.controlType;
    layout = shown.placingLayout;
    layoutIndex = layout != nullptr ? IndexIn(*layout, &shown) : -1;
    gridCell = -1;
    // The cast gives null for a null layout as well as for other layout kinds, so both leave
    // gridCell at -1.
    if (auto const* const grid = dynamic_cast<NLayoutGrid const*>(layout))
        for (int i = 0; i < grid->cells.GetCount(); ++i)
            if (grid->cells[i] == &shown)
                gridCell = i;
    wasVisible = shown.HasA(NControl::kVisible);
    wasClientLayoutChild = firstParent != nullptr && firstParent->clientLayoutChild == &shown;
    // The fields are filled before the try, so after an NException in these steps control is still
    // set and Hide can run.
    try
    {
        if (wasClientLayoutChild)
            firstParent->SetClientLayout(nullptr);
        shown.SetParent(nullptr);
        shown.SetA(NControl::kVisible, true);
        NStringT<60> const title = caption.GetLength() > 0 ? caption : shown.captionText;
        NControl* const ownerWindow = owner.IsDesktop() ? nullptr : owner.GetTopLevel();
        shown.MakeWindow(ownerWindow, title, 1, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
        if (firstParent != nullptr)
            firstParent->GetTopLevel()->LetMouseLeave();
        shown.LetMouseLeave();
        if (hasWindowRect)
        {
            shown.position = NVector2DT<int>(windowRect.left, windowRect.top);
            shown.AcceptResize(
                NVector2DT<int>(windowRect.right - windowRect.left + 1, windowRect.bottom - windowRect.top + 1));
            shown.UpdateSystemWindowPositionAndSize();
        }
        shown.ReInitialize();
        shown.SetA(NControl::kHelpRoot, true);
        // A window of its own gets a full section in the documentation.
        shown.SetA(NControl::kDocumentAsSection, true);
        shown.SetB(NControl::kSaveSubControlState, false);
        shown.Show();
        if (firstParent != nullptr)
            firstParent->GetTopLevel()->ReInitialize();
    }
    catch (NException const&)
    {
    }
}

void NShowControlAsWindow::Hide()
{
    if (control == nullptr)
        return;
    NControl& shown = *control;
    try
    {
        // Read before the window is destroyed. The right and bottom edges are inclusive: x 100
        // with width 400 gives right 499, and Show gets 499 - 100 + 1 = 400 back.
        windowRect = NRectT<int>(shown.position.x, shown.position.y, shown.position.x + shown.size.x - 1,
                                 shown.position.y + shown.size.y - 1);
        hasWindowRect = true;
        shown.Hide();
        shown.DestroySystemWindow();
        shown.LetMouseLeave();
        shown.SetParent(firstParent);
        shown.captionType = captionType;
        shown.controlType = controlType;
        shown.ReInitialize();
        // The layout may have gone with a re-layout of the parent meanwhile.
        if (firstParent != nullptr && layout != nullptr && OwnsLayout(*firstParent, layout))
        {
            layout->RegisterControl(shown);
            int const last = layout->controls.GetCount() - 1;
            // Moves the new last entry to its old index. With index 1 and last 3, entry 3 is
            // deleted and inserted at 1, shifting the former entries 1 and 2 up. An index of -1 or
            // one not below last leaves the control at the end.
            if (layoutIndex >= 0 && layoutIndex < last)
            {
                layout->controls.Delete(last);
                layout->controls.Insert(layoutIndex, &shown);
            }
            // A cell that was filled meanwhile, or that a smaller grid no longer has, is left
            // alone.
            if (auto* const grid = dynamic_cast<NLayoutGrid*>(layout); grid != nullptr && gridCell >= 0 &&
                                                                       gridCell < grid->cells.GetCount() &&
                                                                       grid->cells[gridCell] == nullptr)
                grid->cells[gridCell] = &shown;
        }
        else if (firstParent != nullptr && wasClientLayoutChild)
            firstParent->SetClientLayout(&shown);
        shown.SetA(NControl::kVisible, wasVisible);
        // Comes after parent, layout place and visibility are restored, so the window is
        // initialized again with the control in it.
        if (NControl* const window = shown.GetTopLevel())
        {
            window->SetA(NControl::kMinimalSizeDetected, false);
            window->ReInitialize();
        }
    }
    catch (NException const&)
    {
    }
    // Outside the try, so the shown state ends after an NException too. The window rectangle stays
    // for the next Show.
    control = nullptr;
}
