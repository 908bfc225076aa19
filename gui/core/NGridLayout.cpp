/*
 * Keeps controls in a flat, row-by-row list of cells and turns it into column widths and row
 * heights, first for measuring and then for placing. A cursor says where the next control goes;
 * adding, spanning and omitting move it, and rows appear as it reaches them. Both passes treat
 * columns alike: single cells first, then spanning cells, then shares by ratio, and last the rows
 * whose height follows from their columns. The row records are shared between the passes: placing
 * starts from the heights and plastic marks the previous pass left, then works them out again.
 */
#include "gui/core/NGridLayout.h"

#include <algorithm>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NLayoutMath.h"

using namespace NLayoutMath;

namespace
{
// Spans are kept as int16; a column count beyond that could never be spanned.
constexpr int kMostColumns = 32767;
// Far more than any window shows; a document asking for more is refused before it
// costs memory and time.
constexpr int64_t kMostCells = int64_t(1) << 20;

// The count comes in 64 bits, so a product of rows and columns cannot wrap before it is compared.
// Callers check before they grow or replace a list, so a refused request leaves the grid as it
// was.
void CheckCells(int64_t cells)
{
    if (cells > kMostCells)
        throw NException(NStringT<60>(), NStringT<60>("The grid layout has too many cells."), 0);
}

// Zero is allowed and gives a grid without cells. The value is returned so that the constructor
// can run the check inside the base's initializer.
int CheckedColumns(int columns)
{
    if (columns < 0 || columns > kMostColumns)
        throw NException(NStringT<60>(), NStringT<60>("Invalid number of grid columns."), 0);
    return columns;
}

// Clamping keeps a large span large: 65537 cut to 16 bits would read back as 1, here it becomes
// 32767.
int ToSpan(int64_t v) noexcept
{
    return int(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

bool Shown(NControl const* c) noexcept
{
    return c != nullptr && c->HasA(NControl::kVisible);
}
} // namespace

// The count is checked before the base hands the layout to its owner, who would
// otherwise keep a layout that was never made.
NLayoutGrid::NLayoutGrid(NControl& owner, int columns_, int)
    : NLayout((CheckedColumns(columns_), owner)), columns(columns_)
{
    // The grid starts with one row and the cursor in its first cell.
    AddRow();
}

// The row span lives in the upper 16 bits of the control's layout data and the column span in the
// lower 16, which stay untouched here. Spans of 3 rows and 1 column are stored as 0x00030001.
void NLayoutGrid::SetVSpan(NControl& c, int span) noexcept
{
    c.layoutItemData = int32_t((uint32_t(c.layoutItemData) & 0xFFFFu) | uint32_t(uint16_t(ToSpan(span))) << 16);
}

// Appends a row of empty cells, keeping the rule that there are rows times columns cells, and puts
// the cursor at its start. The limit is checked first, so a throw changes nothing.
void NLayoutGrid::AddRow()
{
    CheckCells((int64_t(rows.GetCount()) + 1) * columns);
    rows.Add(Row());
    cells.AddMultiple(columns, nullptr);
    currentRow = rows.GetCount() - 1;
    currentColumn = 0;
}

// Goes cell by cell and adds a row only when a step starts below the last one. With 3 columns and
// the cursor in the last cell of the only row, one step leaves it on row 1, which does not exist
// yet; a second step adds that row and ends in column 1.
void NLayoutGrid::MoveOn(int steps)
{
    // Without columns each step would count as a full row and add another one.
    if (columns == 0)
        return;
    for (int i = 0; i < steps; ++i)
    {
        if (currentRow >= rows.GetCount())
            AddRow();
        if (++currentColumn >= columns)
        {
            currentColumn = 0;
            ++currentRow;
        }
    }
}

// Puts the control into the cursor's cell with spans of 1 and moves one cell on. A wider span is
// set afterwards and then skips the further cells. A control already in the cell is unregistered
// first.
void NLayoutGrid::Add(NControl& control)
{
    if (columns == 0)
    {
        // No cell to hold it: the control is placed by no row.
        RegisterControl(control);
        SetHSpan(control, 1, 0);
        SetVSpan(control, 1);
        return;
    }
    // Loading a smaller column count leaves the cursor where it was, so it may stand right of the
    // last column; it then wraps to the next row.
    if (currentColumn >= columns)
    {
        currentColumn = 0;
        ++currentRow;
    }
    // The cursor may rest just below the last row, and the index needs an existing cell.
    if (currentRow >= rows.GetCount())
        AddRow();
    int const index = currentRow * columns + currentColumn;
    if (cells[index] != nullptr)
        UnregisterControl(*cells[index]);
    // Registering does not touch the layout data, so both spans are set explicitly; a value left
    // by another layout would otherwise be read as spans.
    RegisterControl(control);
    SetHSpan(control, 1, 0);
    SetVSpan(control, 1);
    cells[index] = &control;
    MoveOn(1);
}

// With advance the cursor moves span - 1 cells, because adding the control has already moved it
// past the first: a span of 3 skips 2 more.
void NLayoutGrid::SetHSpan(NControl& control, int span, char advance)
{
    int const n = ToSpan(span);
    control.layoutItemData = int32_t((uint32_t(control.layoutItemData) & 0xFFFF0000u) | uint16_t(n));
    if (n >= 2 && advance != 0)
        MoveOn(n - 1);
}

void NLayoutGrid::OmitOneField()
{
    // The row is made first so that the omitted cell exists; it stays null and both passes skip
    // it.
    if (currentRow >= rows.GetCount())
        AddRow();
    MoveOn(1);
}

// The cell is set to null, not removed, because a cell's index is its position and the later
// controls would otherwise shift.
void NLayoutGrid::UnregisterControl(NControl& control)
{
    NLayout::UnregisterControl(control);
    for (NControl*& cell : cells)
        if (cell == &control)
        {
            cell = nullptr;
            break;
        }
}

void NLayoutGrid::LoadDefinition(NXmlItem& item)
{
    static NStringAndHashT<24> const kColumns("columns"), kVerticalFill("verticalfill");
    NLayout::LoadDefinition(item);
    if (item.HasAttribute(kColumns))
    {
        // Both checks run before anything is changed, so an invalid count throws with the old
        // columns and cells intact.
        int const wanted = CheckedColumns(item.GetAttribute().GetInt32());
        CheckCells(int64_t(rows.GetCount()) * wanted);
        columns = wanted;
        // A cell's index depends on the column count, so the old cells cannot be kept. The rows
        // stay, and the new list gets an empty cell for each of their columns.
        cells.Clear();
        cells.AddMultiple(rows.GetCount() * columns, nullptr);
    }
    // Only the lowest bit counts: 1 and 3 switch it on, 0 and 2 switch it off.
    if (item.HasAttribute(kVerticalFill))
        verticalFill = (item.GetAttribute().GetInt8() & 1) != 0;
}

void NLayoutGrid::LoadControlDefinition(NControl& control, NXmlItem& item)
{
    static NStringAndHashT<24> const kHSpan("hspan"), kVSpan("vspan");
    if (item.HasAttribute(kHSpan))
    {
        // Limited before it is used as a step count, so that a huge number in the document cannot
        // send the cursor on for millions of cells.
        int const span = ToSpan(item.GetAttribute().GetInt32());
        SetHSpan(control, span, 0);
        if (span >= 2)
            MoveOn(span - 1);
    }
    // A row span neither moves the cursor nor reserves the cells below; the definition has to omit
    // those fields itself if nothing else is to land there.
    if (item.HasAttribute(kVSpan))
        SetVSpan(control, item.GetAttribute().GetInt32());
}

// Cuts the span at the grid's right edge: a span of 5 in column 2 of 4 counts as 2. A stored span
// below 1 comes through as it is, so callers that need at least one column raise it.
int NLayoutGrid::SpanAt(int column, NControl const& c) const
{
    return std::min(columns - column, GetHSpan(c));
}

// The same cut at the last row, which keeps the sum of spanned row heights inside the list.
int NLayoutGrid::VSpanAt(int row, NControl const& c) const
{
    return std::min(rows.GetCount() - row, GetVSpan(c));
}

// Works as the gap between rows does, but from the style's grid metric. The layout's own space is
// added to it and may be negative: a standard of 4 with -6 gives 0, not -2.
int NLayoutGrid::GetColumnGap() const
{
    if (controls.GetCount() == 0)
        return 0;
    NStyle* const style = GetStyle();
    int const standard = style != nullptr ? style->GetMetrics(NStyleMetrics::kDefGridLayoutSpace) : 0;
    return std::max(0, Sum(layoutSpace, standard));
}

// Needs the final column widths, since a plastic control's height here follows from its width. It
// therefore runs after the widths are settled in both passes and replaces the provisional row
// height. A marked row without a counted control gets height 0 and so takes no room.
void NLayoutGrid::FitPlasticRows(NStyle* style, std::vector<Column> const& cols)
{
    for (int r = 0; r < rows.GetCount(); ++r)
    {
        if (rows[r].allPlastic == 0)
            continue;
        int height = 0;
        for (int c = 0; c < columns; ++c)
        {
            NControl* const x = GetCell(r, c);
            if (Shown(x) && x->HasA(NControl::kPlastic) && GetVSpan(*x) < 2)
                height = std::max(height, PlasticLength(style, *x, 0, Clamp(cols[size_t(c)].width)));
        }
        rows[r].height = height;
    }
}

// Adds the grid's height to the border, takes it from the client height and raises the client
// width to the grid's. The size computer decides whether minimal or current sizes are measured,
// the steps being the same for both.
void NLayoutGrid::GetSizeOrMinSize(NControl&, int&, int& borderH, int& clientW, int& clientH, int& left, int& top,
                                   int& right, int&, SizeComputer& sizes)
{
    NStyle* const style = GetStyle();
    int const nr = rows.GetCount(), nc = columns;
    int const gv = GetGap(), gh = GetColumnGap();
    // 1. Row heights from the controls that span no further row.
    for (int r = 0; r < nr; ++r)
    {
        Row& row = rows[r];
        row.allPlastic = 1;
        row.height = 0;
        for (int c = 0; c < nc; ++c)
        {
            NControl* const x = GetCell(r, c);
            // A control spanning several rows does not raise the height of its first one, nor does
            // it clear the plastic mark.
            if (!Shown(x) || GetVSpan(*x) > 1)
                continue;
            row.height = std::max(row.height, sizes.GetH(*x));
            if (!x->HasA(NControl::kPlastic))
                row.allPlastic = 0;
        }
    }
    // 2. Columns from their single cells.
    std::vector<Column> cols(static_cast<size_t>(nc));
    int count = 0, largest = 0;
    for (int r = 0; r < nr; ++r)
    {
        if (rows[r].allPlastic != 0)
            continue;
        for (int c = 0; c < nc; ++c)
        {
            NControl* const x = GetCell(r, c);
            if (!Shown(x))
                continue;
            ++count;
            int const s = SpanAt(c, *x);
            largest = std::max(largest, s);
            if (s > 1)
            {
                // Marking the covered columns makes their gaps count even if no single cell uses
                // them; the width itself waits for step 3.
                for (int k = c; k < c + s; ++k)
                    cols[size_t(k)].used = true;
                continue;
            }
            Column& col = cols[size_t(c)];
            bool const plastic = x->HasA(NControl::kPlastic);
            // A plastic control's width is derived from the row's height, which is why step 1 has
            // to come first.
            col.width =
                std::max<int64_t>(col.width, plastic ? PlasticLength(style, *x, 1, rows[r].height) : sizes.GetW(*x));
            if (!plastic)
                col.ratio = std::max<int64_t>(col.ratio, x->layoutRatio.x);
            col.used = true;
        }
    }
    // With no control counted, the caller's values stay as they came in.
    if (count == 0)
        return;
    // 3. Spanning cells, shortest spans first, then column by column. Sorting the cells
    // keeps this linear in the cells even when a document asks for huge spans.
    struct Spanning
    {
        int span, column, row;
    };
    std::vector<Spanning> spanning;
    if (largest >= 2)
        for (int c = 0; c < nc; ++c)
            for (int r = 0; r < nr; ++r)
            {
                NControl* const x = GetCell(r, c);
                if (rows[r].allPlastic == 0 && Shown(x) && SpanAt(c, *x) >= 2)
                    spanning.push_back(Spanning{SpanAt(c, *x), c, r});
            }
    // Narrow spans go first so that wider ones see the widths already demanded and add only what
    // is lacking. The stable sort keeps equal spans in column, then row order, so the result does
    // not vary.
    std::stable_sort(spanning.begin(), spanning.end(),
                     [](Spanning const& a, Spanning const& b) { return a.span < b.span; });
    for (Spanning const& cell : spanning)
    {
        int const s = cell.span, c = cell.column;
        NControl* const x = GetCell(cell.row, c);
        int64_t const need = sizes.GetW(*x);
        int64_t partial = 0;
        bool sharing = false;
        // Stops at the first column with a ratio, so the partial sum then covers the columns up to
        // that one only. The maximum taken below keeps a width from shrinking.
        for (int k = c; k < c + s && !sharing; ++k)
        {
            partial += cols[size_t(k)].width;
            sharing = cols[size_t(k)].ratio != 0;
        }
        if (sharing && need > partial)
        {
            // Only columns with a ratio grow. For a need of 200 over a fixed column of 50 and
            // ratios 1 and 2, the rest is 150 and the two get at least 50 and 100.
            int64_t rest = need, ratios = 0;
            for (int k = c; k < c + s; ++k)
                if (cols[size_t(k)].ratio == 0)
                    rest -= cols[size_t(k)].width;
                else
                    ratios += cols[size_t(k)].ratio;
            for (int k = c; k < c + s; ++k)
                if (cols[size_t(k)].ratio != 0 && ratios != 0)
                    cols[size_t(k)].width =
                        std::max(MulDiv(cols[size_t(k)].ratio, rest, ratios), cols[size_t(k)].width);
        }
        else if (!sharing && need > partial)
        {
            // There are no widths to be in proportion to, so the first column takes the whole need
            // and the control's ratio.
            if (partial == 0)
            {
                cols[size_t(c)].width = need;
                cols[size_t(c)].ratio = std::max<int64_t>(cols[size_t(c)].ratio, x->layoutRatio.x);
                continue;
            }
            // In proportion to the widths the columns already have.
            int64_t excess = need - partial, remaining = partial;
            // Excess and remaining width shrink together, so the last column with a width takes
            // exactly what is left. Widths 30 and 70 with a need of 150 grow by 15 and then 35, to
            // 45 and 105.
            for (int k = c; k < c + s && remaining > 0; ++k)
            {
                int64_t const w = cols[size_t(k)].width;
                int64_t const add = MulDiv(w, excess, remaining);
                cols[size_t(k)].width = w + add;
                remaining -= w;
                excess -= add;
            }
        }
    }
    // 4. Sharing columns become proportional to their ratios.
    int64_t totalRatio = 0;
    for (Column const& col : cols)
        totalRatio += col.ratio;
    if (totalRatio >= 1)
    {
        // Finds the smallest common total at which each sharing column still gets its own width.
        // Ratios 1 and 3 with widths 40 and 60 ask for 160 and 80; 160 wins and the columns become
        // 40 and 120.
        int64_t m = 0;
        for (Column const& col : cols)
            if (col.ratio >= 1)
                m = std::max(m, MulDiv(col.width, totalRatio, col.ratio));
        for (Column& col : cols)
            if (col.ratio >= 1)
                col.width = MulDiv(col.ratio, m, totalRatio);
    }
    // 5. Rows of plastic controls follow their columns' widths.
    FitPlasticRows(style, cols);
    // 6. and 7.
    int64_t width = 0;
    int used = 0;
    for (Column const& col : cols)
    {
        width += col.width;
        used += col.used ? 1 : 0;
    }
    // Gaps lie only between used columns, so three used columns add two gaps.
    if (used > 0)
        width += int64_t(used - 1) * gh;
    int64_t height = 0;
    for (int r = 0; r < nr; ++r)
        if (rows[r].height > 0)
            height += int64_t(rows[r].height) + gv;
    // The gap below the last row stays in, separating the grid from what follows. Rows of 20 and
    // 30 with a gap of 5 give 60, and with no row of any height the gap alone remains.
    height = std::max<int64_t>(0, height - gv) + gv;
    borderH = Clamp(borderH + height);
    clientH = Clamp(clientH - height);
    left = right = 0;
    // When the client height runs short, up to one gap of the shortfall is reported at the top. A
    // client height of 57 less 60 gives -3, so top becomes 3 and the client height 0.
    top = std::max(0, std::min(gv, Clamp(-int64_t(clientH))));
    clientH = std::max(0, clientH);
    clientW = std::max(clientW, Clamp(width));
}

// Works out columns, then rows, then the shares, and places the shown controls of each row that
// has a height. The edges of a rectangle are inclusive, hence the + 1 and - 1 in the lengths.
// Returns what is left below the grid.
NRectT<int> NLayoutGrid::ExecuteLayout(NControl&, NRectT<int> rect)
{
    NStyle* const style = GetStyle();
    int const nr = rows.GetCount(), nc = columns;
    int const gv = GetGap(), gh = GetColumnGap();
    int const L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    // 1. Columns from their single cells, over the rows the last pass left unmarked.
    std::vector<Column> cols(static_cast<size_t>(nc));
    for (int r = 0; r < nr; ++r)
    {
        if (rows[r].allPlastic != 0)
            continue;
        for (int c = 0; c < nc; ++c)
        {
            NControl* const x = GetCell(r, c);
            if (!Shown(x))
                continue;
            int const s = SpanAt(c, *x);
            for (int k = c; k < c + std::max(s, 1); ++k)
                cols[size_t(k)].used = true;
            if (s > 1)
                continue;
            Column& col = cols[size_t(c)];
            // A control with a ratio gives its column no width of its own, since that comes from
            // the spare width in step 5. Others bring their size with the border on both sides.
            if (x->HasA(NControl::kPlastic))
                col.width = std::max<int64_t>(col.width, PlasticLength(style, *x, 1, rows[r].height));
            else if (x->layoutRatio.x != 0)
                col.ratio = std::max<int64_t>(col.ratio, x->layoutRatio.x);
            else
                col.width = std::max<int64_t>(
                    col.width, int64_t(x->IsCollapsed() ? std::max(x->size.x, x->collapsedSize.x) : x->size.x) +
                                   2 * int64_t(x->effectiveLayoutBorder.x));
        }
    }
    // 2. Spanning cells.
    for (int c = 0; c < nc; ++c)
        for (int r = 0; r < nr; ++r)
        {
            NControl* const x = GetCell(r, c);
            if (rows[r].allPlastic != 0 || !Shown(x))
                continue;
            int const s = SpanAt(c, *x);
            if (s < 2)
                continue;
            // A spanning control with a ratio demands no width. It raises the first column's ratio
            // only if it exceeds all the covered ones: 2 over ratios 0 and 1 sets the first to 2.
            if (x->layoutRatio.x >= 1)
            {
                int64_t most = 0;
                for (int k = c; k < c + s; ++k)
                    most = std::max(most, cols[size_t(k)].ratio);
                if (x->layoutRatio.x > most)
                    cols[size_t(c)].ratio = x->layoutRatio.x;
                continue;
            }
            int64_t const need =
                x->HasA(NControl::kPlastic) ? PlasticLength(style, *x, 1, rows[r].height) : x->minimalSize.x;
            int64_t sum = 0, rest = need, ratios = 0;
            for (int k = c; k < c + s; ++k)
            {
                sum += cols[size_t(k)].width;
                if (cols[size_t(k)].ratio != 0)
                    ratios += cols[size_t(k)].ratio;
                else
                    rest -= cols[size_t(k)].width;
            }
            if (need <= sum)
                continue;
            if (ratios != 0)
            {
                for (int k = c; k < c + s; ++k)
                    if (cols[size_t(k)].ratio != 0)
                        cols[size_t(k)].width =
                            std::max(MulDiv(cols[size_t(k)].ratio, rest, ratios), cols[size_t(k)].width);
            }
            else
            {
                // Evenly, the first column taking what the division leaves.
                int64_t const excess = need - sum;
                // An excess of 10 over 3 columns adds 3 to each and the odd 1 to the first, so the
                // span gets exactly its need.
                for (int k = c; k < c + s; ++k)
                    cols[size_t(k)].width += excess / s;
                cols[size_t(c)].width += excess % s;
            }
        }
    // 3. Rows.
    for (int r = 0; r < nr; ++r)
    {
        // The marks and heights of the last pass were needed for the plastic widths above; from
        // here on they are replaced by those of the current sizes.
        Row& row = rows[r];
        row.allPlastic = 1;
        row.height = 0;
        row.ratio = 0;
        for (int c = 0; c < nc; ++c)
        {
            NControl* const x = GetCell(r, c);
            if (!Shown(x) || GetVSpan(*x) > 1)
                continue;
            row.height = std::max(
                row.height, Sum(x->IsCollapsed() ? x->collapsedSize.y : x->size.y, Twice(x->effectiveLayoutBorder.y)));
            row.ratio = std::max(row.ratio, x->layoutRatio.y);
            if (!x->HasA(NControl::kPlastic))
                row.allPlastic = 0;
        }
    }
    // 4. Rows with a ratio share the spare height.
    if (verticalFill)
    {
        int64_t free = int64_t(B) - T + 1, ratios = 0;
        int used = 0;
        for (int r = 0; r < nr; ++r)
        {
            // Only rows without a ratio use up height here, because a row with one gets its height
            // from the share.
            if (rows[r].ratio == 0 && rows[r].height >= 1)
                free -= rows[r].height;
            ratios += rows[r].ratio;
            used += rows[r].ratio != 0 || rows[r].height >= 1 ? 1 : 0;
        }
        free -= int64_t(used - 1) * gv;
        for (int r = 0; r < nr; ++r)
            if (rows[r].ratio != 0 && ratios != 0)
            {
                // Free height and ratios are reduced after each row, so rounding is carried on and
                // the last sharing row takes the remainder: 100 over three equal ratios adds up to
                // 100.
                int64_t const h = MulDiv(rows[r].ratio, free, ratios);
                rows[r].height = Clamp(h);
                free -= h;
                ratios -= rows[r].ratio;
            }
    }
    // 5. Columns with a ratio share the spare width.
    int used = 0;
    int64_t ratios = 0;
    int64_t spare = int64_t(R) - L + 1;
    for (Column const& col : cols)
    {
        used += col.used ? 1 : 0;
        if (col.ratio >= 1)
            ratios += col.ratio;
        else if (col.ratio == 0)
            spare -= col.width;
    }
    spare -= int64_t(std::max(used, 1) - 1) * gh;
    for (Column& col : cols)
        if (col.ratio >= 1 && ratios != 0)
        {
            // A column keeps at least the width its cells and spans demanded, and the later ones
            // share what remains. With 100 spare, equal ratios and a first column needing 70, the
            // two get 70 and 30.
            col.width = std::max(MulDiv(col.ratio, spare, ratios), col.width);
            spare -= col.width;
            ratios -= col.ratio;
        }
    // 6. Rows of plastic controls follow their columns' widths.
    FitPlasticRows(style, cols);
    // 7. Column edges: edge[c + 1] is the right edge of column c plus its gap.
    std::vector<int64_t> edge(static_cast<size_t>(nc) + 1);
    // With L = 10, widths 30 and 20 and a gap of 5, the edges are 10, 45 and 70. Column 0 then
    // reaches from 10 to 45 - 5 - 1 = 39, which is 30 wide. An unused column adds no gap.
    edge[0] = L;
    for (int c = 0; c < nc; ++c)
        edge[size_t(c) + 1] = edge[size_t(c)] + cols[size_t(c)].width + (cols[size_t(c)].used ? gh : 0);
    // 8. Placement; rows of height 0 take no room and no gap.
    int64_t y = T;
    for (int r = 0; r < nr; ++r)
    {
        if (rows[r].height < 1)
            continue;
        for (int c = 0; c < nc; ++c)
        {
            NControl* const x = GetCell(r, c);
            if (!Shown(x))
                continue;
            int const s = std::max(1, SpanAt(c, *x));
            int const v = std::max(1, VSpanAt(r, *x));
            // A row span includes the gaps between its rows: heights 20 and 30 with a gap of 5
            // from y = 0 end at -1 + 5 + 50 = 54.
            int64_t bottom = y - 1 + int64_t(v - 1) * gv;
            for (int k = r; k < r + v; ++k)
                bottom += rows[k].height;
            x->LayoutItself(
                NRectT<int>(Clamp(edge[size_t(c)]), Clamp(y), Clamp(edge[size_t(c + s)] - gh - 1), Clamp(bottom)));
        }
        y += int64_t(rows[r].height) + gv;
    }
    return NRectT<int>(L, Clamp(y), R, B);
}

// Bit 1 stands for width and bit 2 for height. A control's height counts only with vertical fill,
// because row ratios have no effect otherwise.
int NLayoutGrid::DetectResizability()
{
    int bits = 0;
    for (NControl* x : cells)
    {
        if (!Shown(x))
            continue;
        int const own = x->DetectResizability();
        if (x->layoutRatio.x > 0)
            bits |= own & 1;
        if (verticalFill && x->layoutRatio.y >= 1)
            bits |= own & 2;
    }
    return bits;
}
