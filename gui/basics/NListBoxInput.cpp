// The list box's pointer and key handling: presses and item clicks with the selection
// rules, the key table, drag reordering and the drag source. Main thread; nothing here
// allocates but the notifications queued on the global event processor.
#include <algorithm>

#include "base/events/NEventProcessor.h"
#include "gui/basics/NListBox.h"
#include "gui/core/NKeyCodes.h"

namespace
{
using E = NSystemEventParams;

using namespace NKeyCode;
constexpr int kKeyA = 65;

bool Marked(NListBox const& list, int index)
{
    return (list.GetItemState(index) & NListItemState::Selected) != 0;
}

// Clears every mark directly on the rows, without notifications.
void ClearMarks(NListBox& list)
{
    for (int i = 0, n = list.GetCount(); i < n; ++i)
        list.GetItem(i)->SetSelected(0);
}
} // namespace

void NListBox::OnItemClick(NSystemEventParams const& event, int index)
{
    NListBoxItem* const item = GetItem(index);
    if (item == nullptr || event.type == E::kLeftUp)
        return;
    bool taken = false;
    if (event.type == E::kLeftDown)
        taken = item->ProcessLClick(*this) || ProcessLClick(index);
    else if (event.type == E::kRightDown)
        taken = item->ProcessRClick(*this) || ProcessRClick(index);
    else if (event.type == E::kLeftDoubleClick)
        taken = item->ProcessLDblClick(*this) || ProcessLDblClick(index);
    if (taken)
    {
        Invalidate();
        return;
    }
    if (!HasFlag(NListBoxFlags::MultiSelect))
    {
        // A list showing no current row (a menu before the pointer reaches a row) shows
        // the chosen one even when it is the current row already.
        if (selectedIndex < 0 && index == current.Get())
        {
            selectedIndex = index;
            anchor = index;
            EnsureVisible(index);
            Invalidate();
            OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, index));
            return;
        }
        SetSelected(NTypeStorage<int, int>(index), 1);
        return;
    }
    int const n = GetCount();
    int const i = std::min(index, n - 1);
    int const previous = current.Get();
    if ((event.flags & E::kShift) != 0)
    {
        ClearMarks(*this);
        Invalidate();
        for (int j = std::min(anchor, i), last = std::max(anchor, i); j <= last; ++j)
            SetSelected(j, 1, 0);
        Invalidate(GetItemRect(i));
        Invalidate(GetItemRect(previous));
        // The anchor stays and nothing scrolls.
        current.Get() = i;
        selectedIndex = i;
        OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, i));
        return;
    }
    if ((event.flags & E::kCommand) != 0)
        SetSelected(i, Marked(*this, i) ? 0 : 1, 0);
    else if (i != previous)
    {
        // A press on a marked row of a child list may start dragging the whole block.
        bool const keep = Marked(*this, i) && HasB(kMovableByDragging) && !HasB(kHostedInSystemParent);
        if (!keep)
            ClearMarks(*this);
        SetSelected(i, 1, 0);
    }
    else if (!Marked(*this, i))
    {
        ClearMarks(*this);
        SetSelected(i, 1, 0);
    }
    else if (IsSelectedAll())
        ClearMarks(*this);
    Invalidate();
    Invalidate(GetItemRect(i));
    SetSelected(NTypeStorage<int, int>(i), 0);
    OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, i));
}

int NListBox::HandlePress(NSystemEventParams const& event, NVector2DT<int> point)
{
    pressWasDoubleClick = event.type == E::kLeftDoubleClick ? 1 : 0;
    moveStart = -1;
    moveCurrent = -1;
    if (!RowArea().Contains(point.x, point.y))
        return 1;
    pressed = 1;
    int const i = GetItemAtPos(point);
    if (i < 0)
        return 1;
    NListItemState::Set const state = GetItemState(i);
    if (event.type == E::kLeftDown && HasListFlag(kItemChecks) && (state & NListItemState::HasCheckBox) != 0 &&
        GetCheckBoxRect(GetItemRect(i)).Contains(point.x, point.y))
    {
        ToggleCheck(i, 1);
        return 1;
    }
    if (HasFlag(NListBoxFlags::SkipDisabled) && (state & NListItemState::Enabled) == 0)
        return 1;
    OnItemClick(event, i);
    return 1;
}

void NListBox::ReorderStep(int target)
{
    int const c = current.Get();
    int const n = GetCount();
    if (target < 0 || target >= n || target == c)
        return;
    if (moveStart < 0)
        moveStart = c;
    if (!HasFlag(NListBoxFlags::MultiSelect))
        itemProvider->Move(c, target);
    else if (int const d = target - c; d < 0)
    {
        // From the top: each marked row stops right below the one moved before it.
        for (int j = 0, next = 0; j < n; ++j)
        {
            if (!Marked(*this, j))
                continue;
            int const to = std::max(j + d, next);
            itemProvider->Move(j, std::clamp(to, 0, n - 1));
            next = to + 1;
        }
    }
    else
    {
        for (int j = n - 1, limit = n - 1; j >= 0; --j)
        {
            if (!Marked(*this, j))
                continue;
            int const to = std::min(j + d, limit);
            itemProvider->Move(j, std::clamp(to, 0, n - 1));
            limit = to - 1;
        }
    }
    current.Get() = target;
    selectedIndex = target;
    anchor = target;
    moveCurrent = target;
    EnsureVisible(target);
    Invalidate();
    OnItemMoving.ExecuteImmediately(NOnItemParams<NVector2DT<int>>(this, NVector2DT<int>(moveStart, moveCurrent)));
}

void NListBox::FinishReorder()
{
    if (moveStart < 0)
        return;
    OnItemMove.Execute(NEventProcessor::Global,
                       NOnItemParams<NVector2DT<int>>(this, NVector2DT<int>(moveStart, moveCurrent)));
    moveStart = -1;
    OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, current.Get()));
}

void NListBox::AfterDragDrop(NControl&, NStringT<60> const&, NVector2DT<int>, char dropped)
{
    pressed = 0;
    if (dropped != 0)
        moveStart = -1;
    else
        FinishReorder();
}

int NListBox::HandleKeyDown(NSystemEventParams const& event)
{
    int const n = GetCount();
    int const c = std::max(columns, 1);
    int const cur = current.Get();
    int target = -1;
    switch (event.key)
    {
    case kHome: target = 0; break;
    case kEnd: target = n - 1; break;
    case kPageUp:
    case kPageDown:
    {
        // Rows per page: the scroll bar's page is the visible part of the rows' height.
        int const rows = rowHeight > 0 ? verticalScrollBar->pageSize / rowHeight : 0;
        target = event.key == kPageUp ? cur - rows * c : cur + rows * c;
        break;
    }
    case kLeft:
    case kRight:
        if (c < 2)
            return 1;
        target = event.key == kLeft ? cur - 1 : cur + 1;
        break;
    case kUp: target = cur - c; break;
    case kDown: target = cur + c; break;
    case kReturn:
        if (HasFlag(NListBoxFlags::MultiSelect))
        {
            SetSelected(cur, Marked(*this, cur) ? 0 : 1, 1);
            return 1;
        }
        if (HasListFlag(kItemChecks) && (GetItemState(cur) & NListItemState::HasCheckBox) != 0)
        {
            ToggleCheck(cur, 1);
            return 1;
        }
        if (OnEnter.Execute(NEventProcessor::Global, NOnNotifyParams(this, cur)))
            return 1;
        return NControl::Event(event);
    case kEscape:
        if (!HasFlag(NListBoxFlags::MultiSelect))
            return NControl::Event(event);
        SelectAll(0, 0);
        return 1;
    case kKeyA:
        if ((event.flags & E::kCommand) == 0 || !HasFlag(NListBoxFlags::MultiSelect))
            return NControl::Event(event);
        SelectAll(1, 1);
        return 1;
    case kDelete: return OnDeleteKey() ? 1 : NControl::Event(event);
    default: return NControl::Event(event);
    }
    // With no current row shown (a menu before the pointer reaches a row) a moving key
    // shows the first row, or the last for the keys that move back.
    if (selectedIndex < 0 && event.key != kHome && event.key != kEnd)
        target = event.key == kUp || event.key == kLeft || event.key == kPageUp ? n - 1 : 0;
    OnItemClick(event, std::clamp(target, 0, n - 1));
    return 1;
}

int NListBox::HandleKeyUp(NSystemEventParams const& event)
{
    switch (event.key)
    {
    case kHome:
    case kEnd:
    case kPageUp:
    case kPageDown:
    case kLeft:
    case kRight:
    case kUp:
    case kDown:
    case kDelete: return 1;
    case kReturn:
        if (HasFlag(NListBoxFlags::MultiSelect) ||
            (HasListFlag(kItemChecks) && (GetItemState(current.Get()) & NListItemState::HasCheckBox) != 0) ||
            OnEnter.AnyHandler([](auto const&) { return true; }))
            return 1;
        return NControl::Event(event);
    case kEscape: return HasFlag(NListBoxFlags::MultiSelect) ? 1 : NControl::Event(event);
    default: return NControl::Event(event);
    }
}

int NListBox::Event(NSystemEventParams const& event)
{
    if (itemProvider == nullptr || GetCount() == 0)
        return NControl::Event(event);
    NVector2DT<int> const p(event.x - originInWindow.x, event.y - originInWindow.y);
    switch (event.type)
    {
    case E::kLeftDown:
    case E::kLeftDoubleClick: return HandlePress(event, p);
    case E::kRightDown:
    case E::kRightUp:
    {
        int const i = GetItemAtPos(p);
        if (i >= 0)
            OnItemClick(event, i);
        return 1;
    }
    case E::kLeftUp:
    {
        pressed = 0;
        pressWasDoubleClick = 0;
        FinishReorder();
        if (!RowArea().Contains(p.x, p.y))
            return NControl::Event(event);
        int const i = GetItemAtPos(p);
        if (i >= 0 && i == current.Get())
            OnItemClick(event, i);
        return 1;
    }
    case E::kMouseMove:
    {
        if (HasFlag(NListBoxFlags::SelectOnMove))
            return HandlePress(event, p);
        if (pressed == 0)
            return 1;
        int const i = GetItemAtPos(p);
        if (HasFlag(NListBoxFlags::DragSource) && i >= 0)
            StartDragDrop(dragFormat);
        if (pressWasDoubleClick == 0 && HasFlag(NListBoxFlags::ItemMovable))
            ReorderStep(i);
        return 1;
    }
    case E::kWheel:
    {
        if ((event.flags & (E::kCommand | E::kOption | E::kShift)) != 0)
            return NControl::Event(event);
        if (HasFlag(NListBoxFlags::SelectOnMove))
            return 1;
        // The bar moves by max(1, page / 16) per notch; its OnChange repaints the rows.
        return verticalScrollBar->Event(event);
    }
    case E::kKeyDown: return HandleKeyDown(event);
    case E::kKeyUp: return HandleKeyUp(event);
    case E::kActivationChanged:
        pressed = 0;
        FinishReorder();
        return NControl::Event(event);
    default: return NControl::Event(event);
    }
}
