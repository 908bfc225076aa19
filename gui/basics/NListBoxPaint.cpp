// The list box's painting, minimal size, cursor and first layout. Main thread; painting
// allocates nothing once the rows' contents have been drawn once.
#include <algorithm>

#include "gui/core/NContentPainter.h"
#include "gui/basics/NControlStateScope.h"
#include "gui/core/NStyle.h"
#include "gui/basics/NListBox.h"

void NListBox::InitializeControl()
{
    NControl::InitializeControl();
    moveStart = -1;
    moveCurrent = -1;
    Actualise();
}

void NListBox::GetMinimalClientAreaSize(int& width, int& height)
{
    ActualiseItemHeight();
    width = (checkBoxSize + 2 * checkBoxMargin) * columns;
    height = minVisibleRows * rowHeight;
}

int NListBox::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    if (HasBaseFlag(NListBoxBaseFlags::ItemChecks))
    {
        int const i = GetItemAtPos(point);
        NListBoxItem* const item = GetItem(i);
        if (item != nullptr && item->HasCheckBox())
        {
            NRectT<int> const box = GetCheckBoxRect(GetItemRect(i));
            if (point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom)
                return item->IsEnabled() ? NStdCursor::kLink : NStdCursor::kNo;
        }
    }
    return NControl::GetCursor(point, cursor);
}

void NListBox::Paint(NDrawer& drawer)
{
    if (itemProvider == nullptr)
        return;
    itemProvider->UpdateProvider();
    NRectT<int> const area = RowArea();
    NRectT<int> const entry = drawer.GetClipRect();
    NRectT<int> const clip = area.Intersect(entry);
    int const n = itemProvider->GetCount();
    int const c = std::max(columns, 1);
    int const first = rowHeight > 0 ? int(std::min<int64_t>(int64_t(scrollOffset / rowHeight) * c, n)) : 0;
    for (int i = std::max(first, 0); i < n; ++i)
    {
        NRectT<int> const r = GetItemRect(i);
        if (r.top > area.bottom)
            break;
        NRectT<int> const visible = r.Intersect(clip);
        if (visible.IsEmpty())
            continue;
        drawer.SetClipRect(visible);
        PaintItem(drawer, r, i);
    }
    drawer.SetClipRect(entry);
}

void NListBox::PaintItem(NDrawer& drawer, NRectT<int> r, int index)
{
    NListBoxItem* const item = GetItem(index);
    if (item == nullptr)
        return;
    NListItemState::Set state = item->GetState();
    bool const isCurrent = selectedIndex >= 0 && index == current.Get();
    if (isCurrent && !HasFlag(NListBoxFlags::MultiSelect))
        state |= NListItemState::Selected;
    NControlState::Set controlState = GetControlState();
    if ((state & NListItemState::Enabled) == 0)
        controlState = NControlState::Set(controlState & ~NControlState::Enabled);
    if (item->Paint(*this, drawer, r, controlState, index))
        return;
    NControlStateScope scope(drawer, controlState);
    NColor background(0, 0, 0, 0), frame(0, 0, 0, 0);
    if (item->GetColors(*this, state, r, background, frame))
    {
        if (background.a != 0)
            drawer.FillRectangle(r, background, NColorOp::AlphaBlend);
        if (frame.a != 0)
            drawer.Rectangle(r, frame, NColorOp::AlphaBlend);
    }
    else if (NStyle* const s = GetWindowStyle())
        s->PaintControlItem(*this, drawer, r, state, isCurrent ? 1 : 0);
    NRectT<int> contentRect = r;
    if (HasBaseFlag(NListBoxBaseFlags::ItemChecks) && item->HasCheckBox())
    {
        NRectT<int> const box = GetCheckBoxRect(GetItemRect(index));
        if (NStyle* const s = GetWindowStyle())
            s->PaintControlCheck(*this, drawer, state, box);
        contentRect.left = box.right + checkBoxMargin;
    }
    NContent content = item->GetContent(*this, state);
    PaintItemContent(drawer, content, contentRect, controlState, index);
}

void NListBox::PaintItemContent(NDrawer& drawer, NContent& content, NRectT<int> rect, NControlState::Set state, int)
{
    NControlStateScope scope(drawer, state);
    NSet<char> const alignment{char(NAlignment::kLeftCenter)};
    NContentPainter::Paint(content, drawer, NRectT<int>(rect.left + 2, rect.top, rect.right - 2, rect.bottom),
                           &alignment, 255);
}
