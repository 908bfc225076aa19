// The splitter's bars: painting, hit testing, dragging and the cursor over them.

#include <algorithm>

#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NSplitter.h"

namespace
{
using E = NSystemEventParams;
}

void NSplitter::Paint(NDrawer& drawer)
{
    NStyle* const s = GetWindowStyle();
    if (s == nullptr)
        return;
    int const vSize = GetSplitterSize(true), hSize = GetSplitterSize(false);
    int x = clientRect.left;
    for (int c = 0; c + 1 < count.x; ++c)
    {
        // Steps along as InitializeControl does. A column of 80 with margin 2 and a bar of 6 puts
        // the bar at 82 to 87 and the next column at 90. The last column has no bar after it.
        int const end = x + Truncate(columns[size_t(c)].size.Get());
        s->PaintSplitter(*this, drawer,
                         NRectT<int>(end + barMargin, clientRect.top, end + barMargin + vSize - 1, clientRect.bottom),
                         NOrientation::Vertical, char(c == draggedColumn));
        x = end + vSize + 2 * barMargin;
    }
    int y = clientRect.top;
    for (int r = 0; r + 1 < count.y; ++r)
    {
        int const end = y + Truncate(rows[size_t(r)].size.Get());
        s->PaintSplitter(*this, drawer,
                         NRectT<int>(clientRect.left, end + barMargin, clientRect.right, end + barMargin + hSize - 1),
                         NOrientation::Horizontal, char(r == draggedRow));
        y = end + hSize + 2 * barMargin;
    }
}

void NSplitter::GetSplitterIndices(int x, int y, int& column, int& row, char storeOffset)
{
    // Set first, so that a point outside the client area reports no bar. Where two bars cross,
    // both indices are set, and a drag moves both.
    column = row = -1;
    if (x < clientRect.left || x > clientRect.right || y < clientRect.top || y > clientRect.bottom)
        return;
    // The bar after entry i of the list whose start lies under p, -1 for none.
    auto find = [](RowColList const& entries, int start, int thickness, int p, int& dragOffset, bool store) {
        int64_t at = start;
        for (size_t i = 0; i + 1 < entries.size(); ++i)
        {
            // Summed in 64 bits, since truncated sizes can reach the int limits.
            int64_t const end = at + Truncate(entries[i].size.Get());
            int64_t const next = end + thickness;
            // The margins belong to the target, which makes a thin bar easier to grab: in the
            // example of Paint, 80 to 89 all hit.
            if (end <= p && p < next)
            {
                if (store)
                    dragOffset = int(p - end);
                return int(i);
            }
            at = next;
        }
        return -1;
    };
    column = find(columns, clientRect.left, GetVerticalBarThickness(), x, columnDragOffset, storeOffset != 0);
    row = find(rows, clientRect.top, GetHorizontalBarThickness(), y, rowDragOffset, storeOffset != 0);
}

void NSplitter::DragBar(RowColList& entries, int index, int p, int thickness)
{
    // A bar needs an entry on each side, so the last index is refused too.
    if (index < 0 || size_t(index) + 1 >= entries.size())
        return;
    // Taking off the entries and bars before this one turns the position into the new size of
    // entry index.
    for (int i = 0; i < index; ++i)
        p -= Truncate(entries[size_t(i)].size.Get()) + thickness;
    RowCol& first = entries[size_t(index)];
    RowCol& second = entries[size_t(index) + 1];
    int const total = Truncate(first.size.Get() + second.size.Get());
    // Only the two neighbours change, and their total stays the same. With 80 and 120, minimums 30
    // and 50, and p = 170, the first stops at 150 and the second at 50. If the total cannot hold
    // both minimums, the first keeps its own.
    int const moved = std::max(first.minimalSize, std::min(total - second.minimalSize, p));
    first.size.Get() = moved;
    second.size.Get() = total - moved;
    first.size.isSet = second.size.isSet = true;
}

int NSplitter::Event(NSystemEventParams const& event)
{
    int const x = event.x - originInWindow.x;
    int const y = event.y - originInWindow.y;
    switch (event.type)
    {
    case E::kLeftDown:
    {
        int column = -1, row = -1;
        GetSplitterIndices(x, y, column, row, 1);
        if (column >= 0 || row >= 0)
        {
            draggedColumn = column;
            draggedRow = row;
            Invalidate();
        }
        return 1;
    }
    case E::kLeftUp:
        draggedColumn = draggedRow = -1;
        Invalidate();
        return 1;
    case E::kMouseMove:
        if (!HasA(kLeftPressed))
            return 1;
        if (draggedColumn >= 0)
            DragBar(columns, draggedColumn, x - columnDragOffset - clientRect.left, GetVerticalBarThickness());
        if (draggedRow >= 0)
            DragBar(rows, draggedRow, y - rowDragOffset - clientRect.top, GetHorizontalBarThickness());
        if (draggedColumn >= 0 || draggedRow >= 0)
            Relayout();
        return 1;
    default: return NControl::Event(event);
    }
}

int NSplitter::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    // During a drag the dragged bar decides, so the cursor stays the same when the pointer leaves
    // the bar. Otherwise the bars are searched without storing offsets.
    int column = draggedColumn, row = draggedRow;
    if (column < 0 && row < 0)
        GetSplitterIndices(point.x, point.y, column, row, 0);
    if (column >= 0 && row >= 0)
        return NStdCursor::kSize;
    if (column >= 0)
        return NStdCursor::kArrowlr;
    if (row >= 0)
        return NStdCursor::kArrowud;
    return NControl::GetCursor(point, cursor);
}

void NSplitter::Relayout()
{
    Initialize();
}
