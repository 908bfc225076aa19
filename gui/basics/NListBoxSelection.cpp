// Selection, marks and checks of the list box's rows. Main thread; nothing here
// allocates but the queued notifications.
#include "base/events/NEventProcessor.h"
#include "gui/basics/NListBox.h"

namespace
{
int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

void NListBox::SetSelected(NTypeStorage<int, int> const& index, char notify)
{
    if (itemProvider == nullptr)
        return;
    int const wanted = index.Get();
    if (wanted < 0 || wanted >= GetCount())
        return;
    int const before = current.Get();
    // A bound storage rebinds the list; a value is written where the list points now.
    if (index.IsBound())
        current = index;
    current.Get() = wanted;
    anchor = wanted;
    selectedIndex = wanted;
    if (before == wanted)
        return;
    EnsureVisible(wanted);
    Invalidate();
    if (notify != 0)
        OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, wanted));
}

void NListBox::SetSelected(int index, char mark, char notify)
{
    if (!HasFlag(NListBoxFlags::MultiSelect))
        return;
    NListBoxItem* const item = GetItem(index);
    if (item == nullptr || item->IsSelected() == (mark != 0))
        return;
    item->SetSelected(mark);
    Invalidate(GetItemRect(index));
    if (notify != 0)
        OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, index));
}

void NListBox::SetSelectedOnly(int index, char notify)
{
    if (!HasFlag(NListBoxFlags::MultiSelect))
    {
        SetSelected(NTypeStorage<int, int>(index), notify);
        return;
    }
    if (GetItem(index) == nullptr)
        return;
    SetSelected(NTypeStorage<int, int>(index), 0);
    for (int i = 0, n = GetCount(); i < n; ++i)
        GetItem(i)->SetSelected(0);
    Invalidate();
    SetSelected(index, 1, 0);
    if (notify != 0)
        OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, index));
}

void NListBox::SelectAll(char mark, char notify)
{
    if (!HasFlag(NListBoxFlags::MultiSelect))
        return;
    for (int i = 0, n = GetCount(); i < n; ++i)
        GetItem(i)->SetSelected(mark);
    if (notify != 0)
        OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, current.Get()));
    Invalidate();
}

bool NListBox::IsSelectedAll()
{
    for (int i = 0, n = GetCount(); i < n; ++i)
        if (!GetItem(i)->IsSelected())
            return false;
    return true;
}

NListItemState::Set NListBox::GetItemState(int index) const
{
    NListBoxItem const* const item = GetItem(index);
    return item != nullptr ? item->GetState() : NListItemState::Set(NListItemState::Enabled);
}

void NListBox::SetItemCheck(int index, int check, char notify)
{
    NListBoxItem* const item = GetItem(index);
    if (item == nullptr || (item->GetState() & NListItemState::CheckMask) == check)
        return;
    item->SetCheck(check);
    Invalidate(GetItemRect(index));
    if (notify != 0)
        OnItemCheck.Execute(NEventProcessor::Global, NOnItemParams<NListBoxItem*>(this, item));
}

void NListBox::SetSelectionCheck(char check, char notify)
{
    if (!HasFlag(NListBoxFlags::MultiSelect))
        return;
    for (int i = 0, n = GetCount(); i < n; ++i)
    {
        NListItemState::Set const s = GetItemState(i);
        if ((s & NListItemState::Selected) != 0 && (s & NListItemState::Enabled) != 0)
            SetItemCheck(i, check, notify);
    }
    Invalidate();
}

void NListBox::ToggleCheck(int index, char notify)
{
    NListItemState::Set const s = GetItemState(index);
    char const next = (s & NListItemState::CheckMask) == 0 ? 1 : 0;
    if (HasFlag(NListBoxFlags::MultiSelect) && (s & NListItemState::Selected) != 0)
    {
        SetSelectionCheck(next, notify);
        return;
    }
    if ((s & NListItemState::Enabled) == 0)
        return;
    SetItemCheck(index, next, notify);
}

void NListBox::EnsureVisible(int index)
{
    int const n = GetCount();
    if (n == 0)
        return;
    index = Clamp(index, 0, n - 1);
    if (rowHeight <= 0)
    {
        pendingVisible = index;
        return;
    }
    NScrollBar& bar = *verticalScrollBar;
    int const row = columns >= 2 ? index / columns : index;
    int64_t const top = int64_t(row) * rowHeight, bottom = top + rowHeight - 1;
    int64_t const p = bar.position, page = bar.pageSize;
    // The page shows the pixels p .. p + page - 1: a row that ends on the last of them
    // stays where it is, one that needs scrolling down ends on it.
    if (top < p || bottom > p + page - 1)
    {
        int64_t next = top >= p && rowHeight <= page ? bottom - page + 1 : top;
        if (next < bar.minimum)
            next = bar.minimum;
        else if (next + page - 1 > bar.maximum)
            next = int64_t(bar.maximum) - page + 1;
        if (bar.SetPosition(NScrollBar::ToPosition(next), 0) != 0)
            bar.ExecuteOnChangeImmediately();
    }
    Invalidate();
}

int NListBox::GetItemByID(NStringT<60> const& wanted)
{
    int const n = GetCount();
    if (wanted.GetLength() == 0 || n == 0 || !GetItem(0)->CanGenerateID())
        return -1;
    for (int i = 0; i < n; ++i)
    {
        NStringT<60> const other = GetItem(i)->GetItemID();
        if (other.GetLength() == wanted.GetLength() &&
            NStringT<60>::CompareStringsCS(other, 0, wanted, 0, wanted.GetLength()) == 0)
            return i;
    }
    return -1;
}

void NListBox::OnScrollBarMove(NOnNotifyParams&)
{
    Invalidate();
}
