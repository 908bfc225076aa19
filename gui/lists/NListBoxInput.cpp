// The list box's pointer and key handling: presses and item clicks with the selection
// rules, the key table, drag reordering and the drag source. Main thread; nothing here
// allocates but the notifications queued on the global event processor.
#include <algorithm>

#include "base/events/NEventProcessor.h"
#include "gui/lists/NListBox.h"

namespace
{
using E = NSystemEventParams;

constexpr int kHome = 1, kEnd = 4, kPageUp = 11, kPageDown = 12, kReturn = 13, kEscape = 27, kLeft = 28, kRight = 29,
              kUp = 30, kDown = 31, kKeyA = 65, kDelete = 127;

bool Inside(NRectT<int> const& r, NVector2DT<int> p)
{
    // All four edges belong to the rectangle, so the empty (0, 0, -1, -1) contains no point.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

int RowHeight(NListBox const& list)
{
    // May be 0 while no height is known yet, so code that divides by it has to guard against that.
    return list.rowHeight > 0 ? list.rowHeight : list.itemHeight;
}

// The check box inside a row's rectangle: the margin in from the left, centred on the row.
NRectT<int> CheckBoxRect(NListBox const& list, int index)
{
    // For an invalid index this still ends in a box-sized rectangle, so callers test the index
    // themselves.
    NRectT<int> const r = list.GetItemRect(index);
    int const size = list.checkBoxSize, h = RowHeight(list);
    int const left = r.left + list.checkBoxMargin;
    // A row at 40 with height 20 and a box of 12 gives 40 - 6 + 10 = 44, the place where
    // PaintItemContent draws it. The two have to agree, or clicks would miss the visible box.
    int const top = r.top - size / 2 + h / 2;
    return NRectT<int>(left, top, left + size - 1, top + size - 1);
}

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
    // Hover menus skip the hooks and selection rules below and choose on the release instead.
    if (IsHoverMenu())
    {
        MenuItemClick(event, index);
        return;
    }
    NListBoxItem* const item = GetItem(index);
    // The selection was already made on the press, so a left release has nothing more to do here.
    if (item == nullptr || event.type == E::kLeftUp)
        return;
    bool taken = false;
    // The row is asked first and the list only if the row declines. Key presses from HandleKeyDown
    // and moves from HandlePress match none of these types, so they go straight to the selection
    // rules.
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
        SetSelected(NTypeStorage<int, int>(index), 1);
        return;
    }
    int const n = GetCount();
    // The count is read after the hooks have run, so if one of them shortened the list, an index
    // past the end becomes the last row.
    int const i = std::min(index, n - 1);
    int const previous = current.Get();
    if ((event.flags & E::kShift) != 0)
    {
        ClearMarks(*this);
        Invalidate();
        // The range runs in either direction and replaces the old marks: with the anchor at 7,
        // Shift-clicking row 3 marks 3 to 7, and Shift-clicking row 9 next marks 7 to 9.
        for (int j = std::min(anchor, i), last = std::max(anchor, i); j <= last; ++j)
            SetSelected(j, 1, 0);
        Invalidate(GetItemRect(i));
        Invalidate(GetItemRect(previous));
        // The anchor stays and nothing scrolls.
        current.Get() = i;
        // PaintItemContent highlights by selectedIndex, so it has to follow current here, where
        // SetSelected for a single row is not called.
        selectedIndex = i;
        OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, i));
        return;
    }
    // Command flips the mark of this one row and leaves the other marks alone.
    if ((event.flags & E::kCommand) != 0)
        SetSelected(i, Marked(*this, i) ? 0 : 1, 0);
    else if (i != previous)
    {
        // A press on a marked row of a child list may start dragging the whole block.
        bool const keep = Marked(*this, i) && HasB(kMovableByDragging) && !HasB(kHostedInSystemParent);
        // Unless the block is kept for dragging, the pressed row ends up as the only marked one.
        if (!keep)
            ClearMarks(*this);
        SetSelected(i, 1, 0);
    }
    else if (!Marked(*this, i))
    {
        // The current row can be unmarked, for instance after a Command-click; a plain click then
        // makes it the sole marked row.
        ClearMarks(*this);
        SetSelected(i, 1, 0);
    }
    else if (IsSelectedAll())
        ClearMarks(*this);
    Invalidate();
    Invalidate(GetItemRect(i));
    // Silent, because the OnSelect queued right after it is the one notification for the whole
    // click.
    SetSelected(NTypeStorage<int, int>(i), 0);
    OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, i));
}

int NListBox::HandlePress(NSystemEventParams const& event, NVector2DT<int> point)
{
    // The mouse-move branch of Event reads this, so that holding the second press of a
    // double-click does not start a reorder.
    pressWasDoubleClick = event.type == E::kLeftDoubleClick ? 1 : 0;
    moveStart = -1;
    moveCurrent = -1;
    // The press is consumed but pressed stays as it was, so a press that begins outside the rows
    // starts no drag.
    if (!Inside(RowArea(), point))
        return 1;
    pressed = 1;
    int const i = GetItemAtPos(point);
    if (i < 0)
        return 1;
    NListItemState::Set const state = GetItemState(i);
    // Only a single left press toggles the check. A double-click, or a move in a list that selects
    // on move, passes on to the row even when it is over the box.
    if (event.type == E::kLeftDown && HasListFlag(kItemChecks) && (state & NListItemState::HasCheckBox) != 0 &&
        Inside(CheckBoxRect(*this, i), point))
    {
        ToggleCheck(i, 1);
        return 1;
    }
    // Tested after the check box, so a press on a disabled row's box still reaches ToggleCheck,
    // while the row itself cannot be selected.
    if (HasFlag(NListBoxFlags::SkipDisabled) && (state & NListItemState::Enabled) == 0)
        return 1;
    OnItemClick(event, i);
    return 1;
}

void NListBox::ReorderStep(int target)
{
    int const c = current.Get();
    int const n = GetCount();
    // Called on each mouse move with the row under the pointer, so no row (-1) and the row already
    // reached both do nothing.
    if (target < 0 || target >= n || target == c)
        return;
    // Set once per drag: going from row 2 over 3 to 5 reports (2, 3) and then (2, 5).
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
            // With rows 1 and 4 marked and current going from 4 to 2, d is -2: row 1 stops at 0
            // and row 4 lands at 2. Moving up from the top down leaves the rows still to be
            // visited at their indices; the other order would shift them.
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
            // The mirror case, walked from the bottom: with 6 rows, 1 and 4 marked and current
            // going from 1 to 3, row 4 stops at 5 and row 1 lands at 3. limit keeps marked rows
            // that reach the end from landing on each other.
            int const to = std::min(j + d, limit);
            itemProvider->Move(j, std::clamp(to, 0, n - 1));
            limit = to - 1;
        }
    }
    // All indices are updated before OnItemMoving runs, since its handlers are called at once and
    // may read them.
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
    // Releases, activation changes and refused drops all come here, mostly with no reorder in
    // progress.
    if (moveStart < 0)
        return;
    OnItemMove.Execute(NEventProcessor::Global,
                       NOnItemParams<NVector2DT<int>>(this, NVector2DT<int>(moveStart, moveCurrent)));
    // Marks the reorder as over, so a later release or activation change does not raise the events
    // a second time. moveCurrent keeps its value, which has no meaning while moveStart is -1.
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

int NListBox::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    if (HasListFlag(kItemChecks))
    {
        int const i = GetItemAtPos(point);
        NListItemState::Set const state = GetItemState(i);
        if (i >= 0 && (state & NListItemState::HasCheckBox) != 0 && Inside(CheckBoxRect(*this, i), point))
            return (state & NListItemState::Enabled) != 0 ? NStdCursor::kLink : NStdCursor::kNo;
    }
    return NControl::GetCursor(point, cursor);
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
        // Rows per page: the page is the visible part of the rows' total height.
        NRectT<int> const area = RowArea();
        int const h = RowHeight(*this);
        int const total = (n + c - 1) / c * h;
        // The page is no taller than the rows themselves. 50 rows of 20 pixels in an area of 110
        // give 110 / 20 = 5 rows, so Page Down goes from row 12 to 17.
        int const page = std::max(std::min(total, area.bottom - area.top + 1), 1);
        int const rows = h > 0 ? page / h : 0;
        target = event.key == kPageUp ? cur - rows * c : cur + rows * c;
        break;
    }
    case kLeft:
    case kRight:
        // With one column there is nothing beside the row; the key is consumed without effect.
        if (c < 2)
            return 1;
        target = event.key == kLeft ? cur - 1 : cur + 1;
        break;
    case kUp: target = cur - c; break;
    case kDown: target = cur + c; break;
    case kReturn:
        // Return has one meaning at a time: it flips the mark in a multiple selection, else the
        // row's check box, else it raises OnEnter. The base control gets the key only when OnEnter
        // reports nothing.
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
    // Event comes here only with at least one row, which keeps the clamp bounds in order. Up from
    // row 0 gives -1 and stays at 0. Going through OnItemClick gives the arrow keys the same Shift
    // and Command rules as clicks.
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
        // Repeats the conditions of the Return press, so that its release is consumed in the same
        // cases. AnyHandler just asks whether OnEnter has a handler; it does not raise the event
        // again.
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
    if (IsHoverMenu())
        return MenuEvent(event);
    // An empty list leaves all events to the base control, so the branches below can count on a
    // provider and at least one row.
    if (itemProvider == nullptr || GetCount() == 0)
        return NControl::Event(event);
    // Events carry window coordinates, while the row functions expect the control's own.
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
        // Comes before the area test so that releasing the button outside the rows still ends a
        // reorder.
        FinishReorder();
        if (!Inside(RowArea(), p))
            return NControl::Event(event);
        int const i = GetItemAtPos(p);
        // This class's OnItemClick returns at once for a left release outside hover menus; the
        // call matters to lists that override it.
        if (i >= 0 && i == current.Get())
            OnItemClick(event, i);
        return 1;
    }
    case E::kMouseMove:
    {
        // Each move is handled like a press on the row below the pointer, whether or not a button
        // is down.
        if (SelectsOnMove())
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
        if (SelectsOnMove())
            return 1;
        // One notch moves the view by a sixteenth of the page, towards the top for a
        // positive delta.
        int const c = std::max(columns, 1);
        int const h = std::max(RowHeight(*this), 1);
        NRectT<int> const area = RowArea();
        int const total = (GetCount() + c - 1) / c * h;
        int const page = std::max(std::min(total, area.bottom - area.top + 1), 1);
        int const step = std::max(1, page / 16);
        // A wheel delta of 120 is one notch: 240 gives 2, and a smaller one such as 40 or -40
        // still counts as a full notch up or down.
        int const notches = event.wheel / 120 != 0 ? event.wheel / 120 : (event.wheel > 0 ? 1 : -1);
        // With a page of 320 pixels the step is 20, so two notches up take the offset from 100 to
        // 60. When all rows fit, the upper bound is 0 and the view stays put.
        int const next = std::clamp(scrollOffset - notches * step, 0, std::max(total - page, 0));
        if (next != scrollOffset)
        {
            scrollOffset = next;
            Invalidate();
        }
        return 1;
    }
    case E::kKeyDown: return HandleKeyDown(event);
    case E::kKeyUp: return HandleKeyUp(event);
    case E::kActivationChanged:
        // The release may never arrive once the window changes activation, so the press and a
        // running reorder are ended here before the base control sees the event.
        pressed = 0;
        FinishReorder();
        return NControl::Event(event);
    default: return NControl::Event(event);
    }
}

// ---- the hover menus' own rules ----
// Menus that follow the pointer through kSelectOnHover alone highlight through
// selectedIndex (cleared to -1 without moving the current row), hear OnSelect at once and
// choose on the release.

void NListBox::MenuItemClick(NSystemEventParams const& event, int index)
{
    NListBoxItem* const item = GetItem(index);
    if (item == nullptr)
        return;
    // The press merely highlights; the release raises OnItemClicked, which is queued and so does
    // not run inside this call.
    if (event.type == NSystemEventParams::kLeftDown)
        SetSelectedIndex(index);
    else if (event.type == NSystemEventParams::kLeftUp)
        OnItemClicked.Execute(NEventProcessor::Global, NOnItemParams<NListBoxItem*>(this, item));
    else if (event.type == NSystemEventParams::kLeftDoubleClick)
        OnItemDoubleClick.Execute(NEventProcessor::Global, NOnItemParams<NListBoxItem*>(this, item));
    else if (event.type == NSystemEventParams::kRightUp)
        item->ProcessRClick(*this);
}

int NListBox::MenuEvent(NSystemEventParams const& event)
{
    NVector2DT<int> const p(event.x - originInWindow.x, event.y - originInWindow.y);
    switch (event.type)
    {
    case E::kKeyDown:
    {
        int const n = GetCount();
        if (event.key != kUp && event.key != kDown)
            break;
        if (n == 0)
            return 1;
        // Without a highlight Down starts at the first row and Up at the last. At either end the
        // highlight stops and does not wrap round.
        int next = selectedIndex;
        if (event.key == kDown)
            next = selectedIndex < 0 ? 0 : std::min(selectedIndex + 1, n - 1);
        else
            next = selectedIndex < 0 ? n - 1 : std::max(selectedIndex - 1, 0);
        SetSelectedIndex(next);
        return 1;
    }
    case E::kKeyUp:
        if (event.key == kUp || event.key == kDown)
            return 1;
        break;
    case E::kMouseMove:
        if (HasListFlag(kSelectOnHover))
        {
            int const i = GetItemAtPos(p);
            // Leaving the rows keeps the last highlight. Moves within one row raise nothing, as
            // SetSelectedIndex ignores an unchanged index.
            if (i >= 0)
                SetSelectedIndex(i);
            return 1;
        }
        break;
    case E::kLeftDown:
    case E::kLeftUp:
    case E::kLeftDoubleClick:
    case E::kRightUp:
    {
        int const i = GetItemAtPos(p);
        // A click beside the rows goes to the base control.
        if (i < 0)
            break;
        OnItemClick(event, i);
        return 1;
    }
    case E::kWheel:
        if (std::max(columns, 1) == 1)
        {
            int const h = std::max(rowHeight > 0 ? rowHeight : itemHeight, 1);
            NRectT<int> const area = RowArea();
            int const total = GetCount() * h - (area.bottom - area.top + 1);
            // One notch scrolls a menu by one row. Multiplying before dividing keeps partial
            // notches: with 20-pixel rows a delta of 60 moves 10 pixels. If the rows fit, total is
            // zero or negative and the offset is held at 0.
            scrollOffset = std::clamp(scrollOffset - event.wheel * h / 120, 0, std::max(total, 0));
            Invalidate();
            return 1;
        }
        break;
    default: break;
    }
    return NControl::Event(event);
}
