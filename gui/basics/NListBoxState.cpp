// The list box's saved state: the current row and the checked or marked rows by their
// IDs. Main thread; allocates the state's elements.
#include "base/xml/NXmlItem.h"
#include "gui/basics/NListBox.h"

namespace
{
using Key = NStringAndHashT<24>;

// Only the first row is asked, and its answer stands for the whole list. The count is tested first
// so that an empty list counts as unnamed and GetItem(0) is not reached on it.
bool NamesRows(NListBox& list)
{
    return list.GetCount() > 0 && list.GetItem(0)->CanGenerateID();
}

// The comparison covers just the length of name, so without the length test a longer child name
// such as "items" would match "item".
bool IsNamed(NXmlItem const& child, NStringT<60> const& name)
{
    return child.name.GetLength() == name.GetLength() &&
           NStringT<60>::CompareStrings(child.name, 0, name, 0, name.GetLength()) == 0;
}
} // namespace

bool NListBox::SaveState(NXmlItem& item)
{
    bool wrote = NControl::SaveState(item);
    if (!NamesRows(*this))
        return wrote;
    static Key const kSelected("selected");
    // The current row goes on the item itself as "selected". Marked rows use the same key on their
    // own sub-items, so LoadState tells the two apart by where the attribute sits.
    if (NListBoxItem const* const cur = GetItem(current.Get()))
    {
        NStringT<60> const rowID = cur->GetItemID();
        if (rowID.GetLength() > 0)
        {
            item.SetAttribute(kSelected, NVariant(rowID));
            wrote = true;
        }
    }
    bool const multi = HasFlag(NListBoxFlags::MultiSelect), checks = HasListFlag(kItemChecks);
    if (!multi && !checks)
        return wrote;
    for (int i = 0, n = GetCount(); i < n; ++i)
    {
        NListBoxItem const& row = *GetItem(i);
        NStringT<60> const rowID = row.GetItemID();
        // A feature that is switched off reads as 0 or false, so a check or mark left on a row
        // from earlier is not saved.
        int const check = checks ? row.GetCheck() : 0;
        bool const marked = multi && row.IsSelected();
        // A row with nothing to record gets no sub-item, which LoadState reads as unchecked and
        // unmarked. With check 2 and no mark, the sub-item carries "check" = 2 and no "selected".
        if (rowID.GetLength() == 0 || (check == 0 && !marked))
            continue;
        NXmlItem* const child = item.GetSubItem(NStringT<60>("item"), NStringT<60>("id"), NVariant(rowID));
        if (check != 0)
            child->SetAttribute(Key("check"), NVariant(int32_t(check)));
        if (marked)
            child->SetAttribute(kSelected, NVariant(int32_t(1)));
        wrote = true;
    }
    return wrote;
}

void NListBox::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    // Rows without IDs were never saved: their checks and marks stay as they are instead
    // of being wiped with nothing to restore them.
    if (itemProvider == nullptr || !NamesRows(*this))
        return;
    // Rows at zero were not saved, so every row has to start from zero here. This runs before the
    // feature test below, and so also for a single-selection list without checks.
    for (int i = 0, n = GetCount(); i < n; ++i)
    {
        GetItem(i)->SetCheck(0);
        GetItem(i)->SetSelected(0);
    }
    static Key const kSelected("selected"), kId("id"), kCheck("check");
    // GetAttribute takes no key and returns what the HasAttribute call before it found, so each
    // pair must stay together with no other lookup in between.
    if (item.HasAttribute(kSelected))
    {
        // A negative index means that no row has the saved ID now; the selection is then left
        // alone.
        int const index = GetItemByID(item.GetAttribute().GetString());
        if (index >= 0)
            SetSelected(NTypeStorage<int, int>(index), 1);
    }
    bool const multi = HasFlag(NListBoxFlags::MultiSelect), checks = HasListFlag(kItemChecks);
    if (!multi && !checks)
        return;
    // This must come after the current row is selected and before the sub-items are read. In a
    // multi-selection list it also takes off a mark which that selection may have left, so the
    // marks come from the sub-items alone.
    for (int i = 0, n = GetCount(); i < n; ++i)
    {
        if (checks)
            SetItemCheck(i, 0, 1);
        if (multi)
            SetSelected(i, 0, 1);
    }
    NStringT<60> const itemName("item");
    for (NXmlItem* child = item.children.first; child != nullptr; child = child->next)
    {
        if (!IsNamed(*child, itemName))
            continue;
        NStringT<60> const rowID = child->HasAttribute(kId) ? child->GetAttribute().GetString() : NStringT<60>();
        int const index = GetItemByID(rowID);
        if (index < 0)
            continue;
        // A saved check is dropped when the row has no check box now. A sub-item saved only for
        // its mark has no "check" and gives 0.
        if (checks && GetItem(index)->HasCheckBox())
            SetItemCheck(index, child->HasAttribute(kCheck) ? child->GetAttribute().GetInt32() : 0, 1);
        // Any non-zero value marks the row; a sub-item saved only for its check has no "selected"
        // and leaves it unmarked.
        if (multi)
            SetSelected(index, char(child->HasAttribute(kSelected) ? child->GetAttribute().GetInt32() != 0 : 0), 1);
    }
}

void NListBox::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    bool const multi = HasFlag(NListBoxFlags::MultiSelect);
    item.SetAttribute(HelpInfoControlName, NStringT<60>(multi ? "Multi-selection listbox" : "Listbox"));
    AddHelpInfoLine(item, "<control>Left mouse button</control> selects an item. If you click on a check-box, the "
                          "item will be checked/unchecked.");
    if (HasFlag(NListBoxFlags::ItemMovable))
        AddHelpInfoLine(item, "<control>Left mouse button drag</control> changes the order of items by moving the "
                              "selected item(s).");
    AddHelpInfoLine(item, "<control>Mouse-wheel</control> scrolls the view.");
    AddHelpInfoLine(item, "<control>Arrow keys</control>, <control>Page Up</control> and <control> Page "
                          "Down</control> move the selection.");
    AddHelpInfoLine(item, "<control>Space</control> checks or unchecks the selected item(s).");
    AddHelpInfoLine(item, "<control>Home</control> key selects the first item, <control>End</control> selects the "
                          "last one.");
    if (multi)
    {
        AddHelpInfoLine(item, "<control>Click with Ctrl</control> inverts the items selection state.");
        AddHelpInfoLine(item, "<control>Click with Shift</control> selects all items from the clicked one to the "
                              "selected one.");
    }
}
