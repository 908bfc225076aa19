// The list box's row height, row rectangles, hit test, columns and scroll bar. Main
// thread; nothing here allocates except rows that measure their content.
#include <algorithm>
#include <climits>

#include "gui/basics/NListBox.h"
#include "gui/core/NContentPainter.h"

namespace
{
constexpr int kStandardItemHeight = 14, kStandardCheckBoxSize = 8;
// Added to the widest row when the column count is computed.
constexpr int kColumnGap = 20;

// Gives 0 for a zero divisor, so callers need no check of their own.
int Divide(int a, int b)
{
    return b != 0 ? a / b : 0;
}
} // namespace

// The larger of the defined height and the font's line height, so text is not cut by a small
// definition. For instance, 10 defined against a line of 16 gives 16.
int NListBoxBase::CalculateItemHeight()
{
    NFont& f = GetFontObject();
    int const line = f.processor != nullptr ? f.processor->lineHeight : 0;
    int defined = itemHeight;
    if (!HasBaseFlag(NListBoxBaseFlags::PixelItemHeight))
        if (NStyle* const s = GetWindowStyle())
            defined = s->ConvertStandardY(defined);
    return std::max(defined, line);
}

int NListBoxBase::GetStyleMinimalItemHeight()
{
    NStyle* const s = GetWindowStyle();
    return s != nullptr ? s->ConvertStandardY(s->GetMetrics(NStyleMetrics::kDefaultListBoxItemHeight))
                        : kStandardItemHeight;
}

int NListBoxBase::GetStyleCheckBoxSize()
{
    NStyle* const s = GetWindowStyle();
    return s != nullptr ? s->ConvertStandardX(s->GetMetrics(NStyleMetrics::kListBoxItemCheckBoxSize))
                        : kStandardCheckBoxSize;
}

// Takes the fixed height if one is defined, otherwise the tallest row, and then applies the
// style's minimum. The same height serves every row, which lets the rectangle and hit-test code
// use plain multiplication and division.
void NListBox::ActualiseItemHeight()
{
    // A menu sizes itself from the row height it measured; laying it out keeps that.
    if (controlType == NControlType::kMenu && rowHeight > 0)
    {
        checkBoxSize = GetStyleCheckBoxSize();
        return;
    }
    if (itemHeight > 0)
        rowHeight = CalculateItemHeight();
    else if (itemProvider == nullptr)
        rowHeight = 0;
    else
    {
        itemProvider->UpdateProvider();
        NRectT<int> const area = RowArea();
        // An area less than two pixels wide counts as not laid out, and the rows are then measured
        // without a width limit.
        int const available = area.right - area.left >= 1 ? area.right - area.left + 1 : INT_MAX;
        bool const checks = HasBaseFlag(NListBoxBaseFlags::ItemChecks);
        int const checkWidth = checkBoxSize + 2 * checkBoxMargin;
        int const n = itemProvider->GetCount();
        int const currentRow = current.Get();
        int height = 0;
        // One drawer for the whole pass: the rows' own measuring borrows it.
        NListMeasuringDrawer measuring(*this);
        NDrawer* const before = passDrawer;
        passDrawer = &measuring.Get();
        // Resets passDrawer even if a row throws while measuring. It is declared after measuring
        // and so destroyed first, which means passDrawer never points at a drawer already given
        // back.
        struct Restore
        {
            NDrawer*& slot;
            NDrawer* value;
            ~Restore() { slot = value; }
        } const restore{passDrawer, before};
        for (int i = 0; i < n; ++i)
        {
            NListBoxItem* const item = itemProvider->GetItem(i);
            int const width = checks && item->HasCheckBox() ? available - checkWidth : available;
            height = std::max(height, item->GetItemHeight(*this, width, NListItemState::Set(i == currentRow ? 1 : 0)));
        }
        rowHeight = height;
    }
    // The minimum applies to all the branches above, so a list without a provider gets it too.
    rowHeight = std::max(rowHeight, GetStyleMinimalItemHeight());
    checkBoxSize = GetStyleCheckBoxSize();
}

// Rows fill from left to right, then downwards. With 3 columns of 50 pixels, a row height of 14, a
// scroll offset of 10 and the area at (0, 0), index 7 is row 2, column 1: left 50, top 28 - 10 =
// 18, right 99, bottom 31.
NRectT<int> NListBox::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return NRectT<int>(0, 0, -1, -1);
    NRectT<int> const area = RowArea();
    int const row = columns >= 2 ? index / columns : index;
    int const column = columns >= 2 ? index % columns : 0;
    int const left = area.left + columnPixels * column;
    int const top = area.top + row * rowHeight - scrollOffset;
    return NRectT<int>(left, top, left + columnPixels - 1, top + rowHeight - 1);
}

// The inverse of GetItemRect: with the same numbers the point (60, 30) gives column 1 and y 40,
// hence row 2 and index 2 * 3 + 1 = 7.
int NListBox::GetItemAtPos(NVector2DT<int> const& point) const
{
    int const n = GetCount();
    if (n == 0 || columnPixels <= 0 || rowHeight <= 0)
        return -1;
    NRectT<int> const area = RowArea();
    int const c = std::max(columns, 1);
    // A point beside the columns counts for the nearest one, so pixels left over by the width
    // division still hit the last column.
    int const column = std::clamp((point.x - area.left) / columnPixels, 0, c - 1);
    int64_t const y = int64_t(point.y) - area.top + scrollOffset;
    // A point above the first row is no row (truncation would put it on row 0).
    if (y < 0)
        return -1;
    int64_t const index = column + y / rowHeight * c;
    // Empty cells after the last item, and the space below the rows, give -1.
    return index < n ? int(index) : -1;
}

NRectT<int> NListBox::GetCheckBoxRect(NRectT<int> const& r) const
{
    int const left = r.left + checkBoxMargin;
    // Centred by rowHeight, not by the rectangle's own height: a box of 8 in a row of 14 starts 7
    // - 4 = 3 pixels down.
    int const top = r.top - checkBoxSize / 2 + rowHeight / 2;
    return NRectT<int>(left, top, left + checkBoxSize - 1, top + checkBoxSize - 1);
}

// Needs a provider; Actualise has checked for one before calling. A widest row of 80 plus the gap
// of 20 fits three times into 350 pixels, giving 3 columns.
void NListBox::ComputeColumnCount(int count, int clientWidth)
{
    if (count < 2)
    {
        columns = 1;
        return;
    }
    NListMeasuringDrawer measuring(*this);
    int widest = 0;
    for (int i = 0; i < count; ++i)
    {
        NListBoxItem* const item = itemProvider->GetItem(i);
        int w = 0, h = 0;
        NContentPainter::GetSize(item->GetContent(*this, item->GetState()), measuring.Get(), w, h);
        widest = std::max(widest, w);
    }
    // The bounds are valid because count is at least 2 here.
    columns = std::clamp(Divide(clientWidth, widest + kColumnGap), 1, count);
}

void NListBox::ActualiseScrollBar(int count)
{
    NScrollBar& bar = *verticalScrollBar;
    NRectT<int> const area = RowArea();
    int const c = std::max(columns, 1);
    // Rounds up so that a partly filled last row counts: 10 items in 3 columns need 4 rows.
    int64_t const rows = (int64_t(count) + c - 1) / c;
    int const total = NScrollBar::ToPosition(rows * rowHeight);
    int pos = bar.position;
    // A negative bar position asks for the remembered one; any other position becomes the
    // remembered one.
    if (pos < 0 && rememberedPosition >= 0)
        pos = rememberedPosition;
    else
        rememberedPosition = pos;
    int const page = std::max(std::min(total, area.bottom - area.top + 1), 1);
    // Stops at the last full page: a total of 140 and a page of 50 allow 90 at most. The outer max
    // gives 0 when there are no rows.
    pos = std::max(std::min(pos, total - page), 0);
    // SetAll shows (or enables) the bar exactly when the rows are taller than the page.
    bar.SetAll(0, total - 1, pos, page, 0);
}

// The order matters: the current row is settled first because measuring uses it, then the row
// height and columns, which the scroll bar's range needs, and last the pending scroll.
void NListBox::Actualise()
{
    if (itemProvider == nullptr)
    {
        NScrollBar& bar = *verticalScrollBar;
        bar.SetAll(0, 1, 0, 1, 0);
        if (bar.HasBarFlag(NScrollBar::kHideWhenUnneeded))
            bar.SetVisible(1);
        else
            bar.SetEnabled(1);
        bar.Invalidate();
        bar.SetEnabled(0);
        Invalidate();
        // A pending row stays pending until a provider is there.
        return;
    }
    itemProvider->UpdateProvider();
    int const n = itemProvider->GetCount();
    int row = current.Get();
    if (row < 0)
        row = 0;
    // Searches downwards only; if no enabled row follows, the last row is taken.
    if (HasFlag(NListBoxFlags::SkipDisabled))
        while (row < n && !itemProvider->GetItem(row)->IsEnabled())
            ++row;
    if (row >= n)
        row = n - 1;
    // With no rows at all, n - 1 is -1 and the current row becomes 0.
    if (row < 0)
        row = 0;
    if (current.Get() != row)
        current.Get() = row;
    // A hidden highlight (-1) stays hidden.
    if (selectedIndex >= 0)
        selectedIndex = row;

    ActualiseItemHeight();
    NRectT<int> const area = RowArea();
    int const clientWidth = area.right - area.left + 1;
    if (HasFlag(NListBoxFlags::ComputeColumnCount))
        ComputeColumnCount(n, clientWidth);
    // The division drops the remainder: 100 pixels in 3 columns give 33 each.
    columnPixels = fixedColumnWidth > 0 ? fixedColumnWidth : Divide(clientWidth, std::max(columns, 1));
    ActualiseScrollBar(n);

    if (HasFlag(NListBoxFlags::MultiSelect) && HasFlag(NListBoxFlags::KeepOneMarked) && n > 0)
    {
        bool marked = false;
        for (int i = 0; i < n && !marked; ++i)
            marked = itemProvider->GetItem(i)->IsSelected();
        // Marks the current row without notifying, so that at least one row is marked.
        if (!marked)
            SetSelected(row, 1, 0);
    }
    if (pendingVisible >= 0)
    {
        int const pending = pendingVisible;
        // Cleared before the call, so a request that EnsureVisible defers again is not lost.
        pendingVisible = -1;
        EnsureVisible(pending);
    }
    Invalidate();
}
