#pragma once

// The tree control template's layout, painting, cursor, help and layout attributes.
// Included by NTreeControl.h; main thread. Painting allocates nothing.

#include <algorithm>

#include "base/xml/NXmlItem.h"
#include "gui/basics/NControlStateScope.h"
#include "gui/core/NContentPainter.h"
#include "gui/lists/NTreeControl.h"

template <class T>
void NTreeControlT<T>::LoadDefinition(NXmlItem& item)
{
    NListBoxBase::LoadDefinition(item);
    static NStringAndHashT<24> const kShowRoot("showroot");
    if (item.HasAttribute(kShowRoot))
        SetTreeFlag(NTreeControlFlags::showRoot, item.GetAttribute().GetInt8() != 0);
}

template <class T>
void NTreeControlT<T>::GetMinimalClientAreaSize(int& width, int& height)
{
    ActualiseItemHeight();
    width = 0;
    height = minVisibleRows * rowHeight;
}

template <class T>
void NTreeControlT<T>::InitializeControl()
{
    NControl::InitializeControl();
    ActualiseState();
}

template <class T>
void NTreeControlT<T>::Actualise()
{
    ActualiseState();
    Invalidate();
}

template <class T>
NContent NTreeControlT<T>::GetItemContent(T& node, NListItemState::Set state)
{
    return Traits::Content(*this, node, state);
}

template <class T>
void NTreeControlT<T>::Paint(NDrawer& drawer)
{
    if (root == nullptr)
        return;
    NRectT<int> const entry = drawer.GetClipRect();
    NRectT<int> const area = clientRect.Intersect(entry);
    if (!area.IsEmpty())
        drawer.SetClipRect(area);
    int const n = rows.GetCount();
    int const first = rowHeight > 0 ? verticalScrollBar->position / rowHeight : 0;
    for (int i = std::max(first, 0); i < n; ++i)
    {
        NRectT<int> const r = GetRowRect(i);
        if (r.top > clientRect.bottom)
            break;
        NRectT<int> const visible = r.Intersect(area);
        if (visible.IsEmpty())
            continue;
        drawer.SetClipRect(visible);
        PaintItem(drawer, NRectT<int>(r.left + 2, r.top, r.right - 2, r.bottom), clientRect, i);
    }
    drawer.SetClipRect(entry);
}

template <class T>
void NTreeControlT<T>::PaintItem(NDrawer& drawer, NRectT<int> row, NRectT<int> const&, int index)
{
    if (index < 0 || index >= rows.GetCount())
        return;
    T& node = *rows[index];
    int const d = GetDepth(node);
    bool const enabled = (node.state & NListItemState::Enabled) != 0;
    NControlState::Set controlState = GetControlState();
    if (!enabled)
        controlState = NControlState::Set(controlState & ~NControlState::Enabled);
    NControlStateScope scope(drawer, controlState);
    bool const selected = &node == selectedItem;
    auto itemState = NListItemState::Set(node.state & 0xFF);
    if (selected && enabled)
        itemState = NListItemState::Set(itemState | NListItemState::Selected);
    NStyle* const windowStyle = GetWindowStyle();
    if (windowStyle != nullptr)
        windowStyle->PaintControlItem(*this, drawer, row, itemState, selected ? 1 : 0);

    int contentLeft = ColumnX(d);
    NRectT<int> box(0, 0, -1, -1);
    if (HasBaseFlag(NListBoxBaseFlags::ItemChecks) && (node.state & NListItemState::HasCheckBox) != 0)
    {
        int const top = row.top + rowHeight / 2 - checkBoxSize / 2;
        box = NRectT<int>(ColumnX(d), top, ColumnX(d) + checkBoxSize - 1, top + checkBoxSize - 1);
        contentLeft = box.right + checkBoxMargin;
    }
    if (drawLines != 0 && windowStyle != nullptr)
    {
        int lx = ColumnX(d - 1) + lineOffset;
        int const mid = (row.top + row.bottom) / 2;
        windowStyle->PaintTreeControlLine(*this, drawer, lx, row.top, lx,
                                          node.nextSibling != nullptr ? row.bottom : mid);
        windowStyle->PaintTreeControlLine(*this, drawer, lx, mid, ColumnX(d) - lineGap, mid);
        if (Traits::HasChildren(node))
        {
            NRectT<int> const cross(lx - crossSize / 2, mid - crossSize / 2, lx - crossSize / 2 + crossSize,
                                    mid - crossSize / 2 + crossSize);
            windowStyle->PaintTreeControlParentCross(*this, drawer, cross, lx, mid,
                                                     (itemState & NListItemState::Open) != 0 ? 1 : 0);
        }
        bool const rootShown = HasTreeFlag(NTreeControlFlags::showRoot);
        for (T* p = node.parent; p != nullptr; p = p->parent)
        {
            if (p == root && !rootShown)
                break;
            lx -= levelIndent;
            if (p->nextSibling != nullptr)
                windowStyle->PaintTreeControlLine(*this, drawer, lx, row.top, lx, row.bottom);
            if (p == root)
                break;
        }
    }
    NContent const content = GetItemContent(node, itemState);
    NSet<char> const alignment{char(NAlignment::kLeftCenter)};
    NContentPainter::Paint(content, drawer, NRectT<int>(contentLeft, row.top, row.right, row.bottom), &alignment, 255);
    if (!box.IsEmpty() && windowStyle != nullptr)
        windowStyle->PaintControlCheck(*this, drawer, itemState, box);
}

template <class T>
int NTreeControlT<T>::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    if (root != nullptr && rows.GetCount() > 0 && rowHeight >= 1)
    {
        int const r = RowAt(point);
        if (r >= 0 && (OnCheckBox(r, point) || OnCross(r, point)))
            return NStdCursor::kLink;
    }
    return NControl::GetCursor(point, cursor);
}

template <class T>
void NTreeControlT<T>::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlName, NStringT<60>("Tree-control"));
    AddHelpInfoLine(item, "<control>Left mouse button</control> selects an item. If you click on a check-box, the "
                          "item will be checked/unchecked.");
    AddHelpInfoLine(item, "<control>Mouse-wheel</control>, <control>Up</control> and <control>Down</control> arrow "
                          "keys, <control>Page Up</control> and <control> Page Down</control> move the selection.");
    AddHelpInfoLine(item, "<control>Enter</control> opens/closes the selected item.");
    AddHelpInfoLine(item, "<control>Space</control> checks or unchecks the selected item.");
    AddHelpInfoLine(item, "<control>Home</control> key selects the topmost item, <control>End</control> selects the "
                          "last one.");
}
