#pragma once

// The tree control template's presses, wheel and keys. Included by NTreeControl.h; main
// thread. Allocates nothing but queued notifications (and lazily read children).

#include <algorithm>

#include "gui/core/NKeyCodes.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/lists/NTreeControl.h"

template <class T>
int NTreeControlT<T>::RowAt(NVector2DT<int> point) const
{
    if (rowHeight < 1 || point.y < clientRect.top)
        return -1;
    int64_t const r = (int64_t(point.y) - clientRect.top + verticalScrollBar->position) / rowHeight;
    return r < rows.GetCount() ? int(r) : -1;
}

template <class T>
bool NTreeControlT<T>::OnCheckBox(int row, NVector2DT<int> point) const
{
    if (!HasBaseFlag(NListBoxBaseFlags::ItemChecks) || row < 0 || row >= rows.GetCount())
        return false;
    T const& node = *rows[row];
    int const x = ColumnX(GetDepth(node));
    return (node.state & NListItemState::HasCheckBox) != 0 && point.x >= x && point.x <= x + checkBoxSize;
}

template <class T>
bool NTreeControlT<T>::OnCross(int row, NVector2DT<int> point)
{
    if (row < 0 || row >= rows.GetCount())
        return false;
    T& node = *rows[row];
    int const x = ColumnX(GetDepth(node) - 1);
    return point.x >= x && point.x <= x + levelIndent && Traits::HasChildren(node);
}

template <class T>
int NTreeControlT<T>::HandlePress(NSystemEventParams const& event)
{
    NVector2DT<int> const p(event.x - originInWindow.x, event.y - originInWindow.y);
    if (!clientRect.Contains(p.x, p.y))
        return NControl::Event(event);
    if (rows.GetCount() == 0)
        return 1;
    int const r = RowAt(p);
    if (OnCheckBox(r, p))
    {
        ToggleCheck(rows[r]);
        return 1;
    }
    if (OnCross(r, p))
    {
        ToggleOpenItem(rows[r]);
        return 1;
    }
    if (r < 0)
        return 1;
    T* const node = rows[r];
    if (!HasTreeFlag(NTreeControlFlags::autoOpen))
    {
        SetSelectedItem(r, true);
        if (event.type == NSystemEventParams::kLeftDoubleClick)
            ToggleOpenItem(node);
        return 1;
    }
    if (HasTreeFlag(NTreeControlFlags::autoOpenCollapsesOthers) && root != nullptr)
    {
        // Every child of the root closes; the one on the clicked path keeps its subtree,
        // so a lazy node type never deletes the clicked node.
        T* onPath = node;
        while (onPath != nullptr && onPath->parent != root)
            onPath = onPath->parent;
        for (T* child : root->children)
        {
            child->state = decltype(child->state)(child->state & ~NListItemState::Open);
            if constexpr (Traits::kLazy)
                if (child != onPath)
                    ForgetChildren(*child);
        }
    }
    for (T* q = node; q != nullptr; q = q->parent)
        q->state = decltype(q->state)(q->state | NListItemState::Open);
    // The rows are rebuilt below, so the clicked node is followed rather than its old row.
    bool const changed = node != selectedItem;
    selectedItem = node;
    Actualise();
    EnsureVisible(node);
    if (changed)
        RaiseSelect();
    return 1;
}

template <class T>
int NTreeControlT<T>::HandleKeyDown(NSystemEventParams const& event)
{
    using namespace NKeyCode;
    if (selectedItem == nullptr)
        return NControl::Event(event);
    int const idx = GetRow(selectedItem);
    int const n = rows.GetCount();
    int const pageRows = rowHeight > 0 ? verticalScrollBar->pageSize / rowHeight : 0;
    switch (event.key)
    {
    case kHome: SetSelectedItem(0, true); return 1;
    case kEnd: SetSelectedItem(n - 1, true); return 1;
    case kPageUp:
    {
        int const t = std::min(idx - pageRows, n - 1);
        SetSelectedItem(t < 1 ? 0 : t, true);
        return 1;
    }
    case kPageDown:
    {
        int const t = std::min(idx + pageRows, n - 1);
        SetSelectedItem(t < 1 ? 0 : t, true);
        return 1;
    }
    case kReturn: ToggleOpenItem(selectedItem); return 1;
    case kUp:
        if (idx > 0)
            SetSelectedItem(idx - 1, true);
        return 1;
    case kDown: SetSelectedItem(idx < 0 ? 0 : idx + 1, true); return 1;
    case kSpace:
        if (HasBaseFlag(NListBoxBaseFlags::ItemChecks) && (selectedItem->state & NListItemState::HasCheckBox) != 0)
            ToggleCheck(selectedItem);
        else
            ToggleOpenItem(selectedItem);
        return 1;
    default: return NControl::Event(event);
    }
}

template <class T>
int NTreeControlT<T>::Event(NSystemEventParams const& event)
{
    using E = NSystemEventParams;
    if (root == nullptr || event.type > E::kKeyUp)
        return NControl::Event(event);
    switch (event.type)
    {
    case E::kLeftDown:
    case E::kLeftDoubleClick: return HandlePress(event);
    case E::kWheel:
        if ((event.flags & (E::kCommand | E::kOption | E::kShift)) != 0)
            return NControl::Event(event);
        return verticalScrollBar->Event(event);
    case E::kKeyDown: return HandleKeyDown(event);
    case E::kKeyUp:
        switch (event.key)
        {
        case NKeyCode::kHome:
        case NKeyCode::kEnd:
        case NKeyCode::kPageUp:
        case NKeyCode::kPageDown:
        case NKeyCode::kReturn:
        case NKeyCode::kUp:
        case NKeyCode::kDown:
        case NKeyCode::kSpace: return 1;
        default: return NControl::Event(event);
        }
    default: return NControl::Event(event);
    }
}
