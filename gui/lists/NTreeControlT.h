#pragma once

// The tree control template's rows, expansion, selection and scrolling. Included by
// NTreeControl.h; main thread.

#include <algorithm>
#include <climits>

#include "base/events/NEventProcessor.h"
#include "gui/core/NKeyCodes.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/lists/NTreeControl.h"

template <class T>
NTreeControlT<T>::NTreeControlT(NControl& parent_, NStringT<60> const& id_) : NListBoxBase(parent_, id_)
{
    if (NStyle* const s = GetWindowStyle())
        itemHeight = s->GetMetrics(NStyleMetrics::kDefaultTreeItemHeight);
    else
        itemHeight = kStandardRowHeight;
    controlType = NControlType::kControl;
    // Row texts keep their case whatever the style's upper-case setting.
    SetA(kUpperCaseText, false);
    verticalScrollBar->OnChange.Add(this, &NTreeControlT<T>::OnScrollBarMove);
}

template <class T>
NTreeControlT<T>::~NTreeControlT()
{
    if (HasTreeFlag(NTreeControlFlags::ownsRoot))
        delete root;
    root = nullptr;
    selectedItem = nullptr;
    pendingVisible = nullptr;
}

template <class T>
void NTreeControlT<T>::CreateRoot()
{
    SetRoot(new T());
}

template <class T>
void NTreeControlT<T>::SetRoot(T* newRoot)
{
    if (newRoot == root)
        return;
    T* const old = root;
    // Nothing may point into the old tree once it is gone.
    selectedItem = nullptr;
    pendingVisible = nullptr;
    rows.Clear(0, 0);
    root = newRoot;
    if (HasTreeFlag(NTreeControlFlags::ownsRoot))
        delete old;
    NControl* const top = GetTopLevel();
    if (top != nullptr && top->HasA(kFirstInitialized))
    {
        Actualise();
        InvalidateControl();
    }
}

template <class T>
bool NTreeControlT<T>::IsBelow(T const* node, T const& ancestor) noexcept
{
    for (T const* p = node != nullptr ? node->parent : nullptr; p != nullptr; p = p->parent)
        if (p == &ancestor)
            return true;
    return false;
}

template <class T>
void NTreeControlT<T>::ForgetChildren(T& node)
{
    if (IsBelow(selectedItem, node))
        selectedItem = &node;
    if (IsBelow(pendingVisible, node))
        pendingVisible = nullptr;
    // The rows may hold the children; they are rebuilt from the tree that remains.
    rows.Clear(0, 0);
    Traits::ForgetChildren(node);
}

template <class T>
void NTreeControlT<T>::AddRows(T& node, bool& found)
{
    if (&node == selectedItem)
        found = true;
    rows.Add(&node);
    if ((node.state & NListItemState::Open) == 0)
        return;
    Traits::EnsureChildren(node);
    for (T* child : node.children)
        AddRows(*child, found);
}

template <class T>
void NTreeControlT<T>::ActualiseState()
{
    ActualiseItemHeight();
    rows.Clear(0, 0);
    bool found = false;
    bool kept = true;
    if (root != nullptr)
    {
        if (HasTreeFlag(NTreeControlFlags::showRoot))
            AddRows(*root, found);
        else
        {
            // Every child of a hidden root is a top-level row.
            Traits::EnsureChildren(*root);
            for (T* child : root->children)
                AddRows(*child, found);
        }
    }
    if (!found)
        selectedItem = nullptr;
    if (selectedItem == nullptr && rows.GetCount() > 0)
    {
        selectedItem = rows[0];
        kept = false;
    }
    if (pendingVisible != nullptr)
    {
        T* const pending = pendingVisible;
        pendingVisible = nullptr;
        EnsureVisible(pending);
    }
    int const h = rowHeight;
    int64_t const total = int64_t(rows.GetCount()) * h;
    int const clientHeight = clientRect.bottom - clientRect.top + 1;
    verticalScrollBar->SetAll(0, int(std::min<int64_t>(total, INT_MAX)) - 1, verticalScrollBar->position, clientHeight,
                              0);
    NControl* const top = GetTopLevel();
    bool const initialized = top != nullptr && top->HasA(kFirstInitialized);
    if (!(kept && initialized))
        EnsureVisible(selectedItem);
}

template <class T>
void NTreeControlT<T>::ActualiseItemHeight()
{
    rowHeight = CalculateItemHeight();
    if (NStyle* const s = GetWindowStyle())
    {
        rowHeight = std::max(rowHeight, s->ConvertStandardY(s->GetMetrics(NStyleMetrics::kDefaultTreeItemHeight)));
        checkBoxSize = s->ConvertStandardX(s->GetMetrics(NStyleMetrics::kTreeItemCheckBoxSize));
    }
    else
    {
        rowHeight = std::max(rowHeight, int(kStandardRowHeight));
        checkBoxSize = kStandardCheckBoxSize;
    }
}

template <class T>
void NTreeControlT<T>::_ExpandTree(T* node, bool open)
{
    if (node == nullptr)
        node = root;
    if (node == nullptr)
        return;
    Traits::EnsureChildren(*node);
    if (!Traits::HasChildren(*node))
        return;
    bool forgot = false;
    for (T* child : node->children)
    {
        if (open)
        {
            child->state = decltype(child->state)(child->state | NListItemState::Open);
            _ExpandTree(child, true);
        }
        else
        {
            child->state = decltype(child->state)(child->state & ~NListItemState::Open);
            if constexpr (Traits::kLazy)
            {
                ForgetChildren(*child);
                forgot = true;
            }
        }
    }
    // Forgotten nodes left the rows empty: rebuild them from what remains.
    if (forgot)
        ActualiseState();
}

template <class T>
void NTreeControlT<T>::ExpandTree(T* node, bool open, bool actualise)
{
    _ExpandTree(node, open);
    if (node == nullptr)
        return;
    for (T* p = node->parent; p != nullptr; p = p->parent)
        p->state = decltype(p->state)(open ? p->state | NListItemState::Open : p->state & ~NListItemState::Open);
    if (actualise)
        Actualise();
}

template <class T>
void NTreeControlT<T>::RaiseSelect()
{
    OnSelect.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

template <class T>
void NTreeControlT<T>::ToggleOpenItem(T* node)
{
    if (node == nullptr || !Traits::HasChildren(*node))
        return;
    if ((node->state & NListItemState::Open) != 0)
    {
        if (IsBelow(selectedItem, *node))
            selectedItem = node;
        node->state = decltype(node->state)(node->state & ~NListItemState::Open);
        if constexpr (Traits::kLazy)
            ForgetChildren(*node);
    }
    else
    {
        node->state = decltype(node->state)(node->state | NListItemState::Open);
        Traits::EnsureChildren(*node);
        if (node->children.GetCount() > 0)
        {
            EnsureVisible(node->children[node->children.GetCount() - 1]);
            EnsureVisible(node);
        }
    }
    Actualise();
    OnItemOpen.Execute(NEventProcessor::Global, NOnItemParams<T*>(this, node));
    RaiseSelect();
}

template <class T>
void NTreeControlT<T>::ToggleCheck(T* node)
{
    if (node == nullptr || (node->state & NListItemState::Enabled) == 0)
        return;
    int const check = node->state & NListItemState::CheckMask;
    node->state = decltype(node->state)((node->state & ~NListItemState::CheckMask) | (check == 0 ? 1 : 0));
    Invalidate(GetRowRect(GetRow(node)));
    OnItemCheck.Execute(NEventProcessor::Global, NOnItemParams<T*>(this, node));
}

template <class T>
void NTreeControlT<T>::SetSelectedItem(int row, bool notify)
{
    if (row < 0 || row >= rows.GetCount())
        return;
    T* const node = rows[row];
    if (node == selectedItem)
        return;
    selectedItem = node;
    EnsureVisible(node);
    Invalidate();
    if (notify)
        RaiseSelect();
}

template <class T>
void NTreeControlT<T>::EnsureVisible(T* node)
{
    if (node == nullptr)
        return;
    int const r = rows.GetCount() > 0 ? GetRow(node) : -1;
    if (rows.GetCount() > 0 && rowHeight < 1)
    {
        pendingVisible = node;
        return;
    }
    if (r >= 0)
    {
        verticalScrollBar->EnsureVisible(r * rowHeight, r * rowHeight + rowHeight - 1, 1);
        Invalidate();
        return;
    }
    for (T* p = node->parent; p != nullptr; p = p->parent)
        p->state = decltype(p->state)(p->state | NListItemState::Open);
    Actualise();
}

template <class T>
void NTreeControlT<T>::EnsureVisible(int row)
{
    int const n = rows.GetCount();
    if (n == 0)
        return;
    row = std::clamp(row, 0, n - 1);
    if (rowHeight < 1)
    {
        pendingVisible = rows[row];
        return;
    }
    verticalScrollBar->EnsureVisible(row * rowHeight, row * rowHeight + rowHeight - 1, 1);
    Invalidate();
}

template <class T>
void NTreeControlT<T>::OnScrollBarMove(NOnNotifyParams&)
{
    Invalidate();
}

template <class T>
int NTreeControlT<T>::GetRow(T const* node) const
{
    if (node == nullptr)
        return -1;
    for (int i = 0, n = rows.GetCount(); i < n; ++i)
        if (rows[i] == node)
            return i;
    return -1;
}

template <class T>
int NTreeControlT<T>::GetDepth(T const& node) const
{
    return HasTreeFlag(NTreeControlFlags::showRoot) ? node.level + 1 : node.level;
}

template <class T>
NRectT<int> NTreeControlT<T>::GetRowRect(int row) const
{
    if (row < 0 || row >= rows.GetCount())
        return NRectT<int>(0, 0, -1, -1);
    int const top = clientRect.top + row * rowHeight - verticalScrollBar->position;
    return NRectT<int>(clientRect.left, top, clientRect.right, top + rowHeight - 1);
}

#include "gui/lists/NTreeControlPaint.h"
#include "gui/lists/NTreeControlInput.h"
