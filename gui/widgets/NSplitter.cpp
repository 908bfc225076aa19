// The splitter's grid: counts, cells, definitions, window state and the sharing of
// space among columns and rows.

#include "gui/widgets/NSplitter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/core/NException.h"
#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NStyle.h"

namespace
{
NStringAndHashT<24> const kBackground("background");
NStringAndHashT<24> const kColumns("columns");
NStringAndHashT<24> const kRows("rows");
// A definition asks for at most this many cells.
constexpr int64_t kMostCells = 1 << 16;

// "row{0}" or "columns{0}" for the index.
NStringAndHashT<24> StateKey(char const* stem, int index)
{
    char text[32];
    // The longest key, "columns" with a ten-digit index, takes 17 characters and the terminator.
    std::snprintf(text, sizeof text, "%s%d", stem, index);
    return NStringAndHashT<24>(NStringT<60>(text));
}

// Larger sizes than any screen would overflow the pixel sums of painting and layout.
constexpr double kLargestSize = 1 << 24;

bool IsUsableSize(double v) noexcept
{
    // The finite test comes first and rejects infinities and not-a-number; both limits themselves
    // are accepted.
    return std::isfinite(v) && v >= 0.0 && v <= kLargestSize;
}
} // namespace

NSplitter::NSplitter(NControl& parent_, NStringT<60> const& id_, char background) : NPanel(parent_, id_, background)
{
    controlType = background != 0 ? NControlType::kPanel : NControlType::kNobackground;
    SetA(kShowsHover, true);
    SetA(kSubControlHelp, true);
    // The cells are placed by the splitter; their positions must not widen it.
    SetA(kPositionedWiden, false);
}

NSplitter::~NSplitter() = default;

int NSplitter::Truncate(double v) noexcept
{
    // The negated comparison also catches not-a-number, for which every ordering test is false.
    // Both limits are handled before the cast, since converting a double outside the int range is
    // undefined. Inside it, 3.9 gives 3 and -3.9 gives -3.
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    return v >= 2147483647.0 ? INT32_MAX : int(v);
}

void NSplitter::SetCount(NVector2DT<int> const& newCount)
{
    NVector2DT<int> const wanted(std::max(newCount.x, 0), std::max(newCount.y, 0));
    // Multiplied in 64 bits, as two large counts would overflow an int. The check runs before any
    // member changes, so the exception leaves the old grid as it was.
    if (int64_t(wanted.x) * wanted.y > kMostCells)
        throw NException(NStringT<60>(), NStringT<60>("Too many splitter cells."), 0);
    std::vector<Cell> grown(size_t(wanted.x) * size_t(wanted.y));
    // Copies the cells both grids share. GetCell still indexes with the old count.x, so count may
    // change only after this loop: going from two to three columns, cell (1, 1) moves from index 3
    // to index 4.
    for (int r = 0; r < std::min(count.y, wanted.y); ++r)
        for (int c = 0; c < std::min(count.x, wanted.x); ++c)
            grown[size_t(r) * size_t(wanted.x) + size_t(c)] = GetCell(c, r);
    cells.swap(grown);
    count = wanted;
    // Surviving rows and columns keep their sizes; new ones start at 0, which SetCell treats as
    // not yet set.
    rows.resize(size_t(wanted.y));
    columns.resize(size_t(wanted.x));
    Initialize();
}

void NSplitter::SetCell(NVector2DT<int> const& cell, NControl* control)
{
    if (cell.x < 0 || cell.y < 0 || cell.x >= count.x || cell.y >= count.y)
        return;
    // Clearing a cell with null leaves the sizes of its column and row alone.
    GetCell(cell.x, cell.y).control = control;
    if (control == nullptr)
        return;
    auto takeRatio = [](RowCol& entry, int ratio) {
        // The first control with a ratio above 0 decides the weight; controls placed later in the
        // same column or row do not change it. A ratio of 0 leaves the entry open for the next
        // control.
        if (!(entry.size.Get() > 1e-10))
        {
            entry.size.Get() = double(ratio);
            entry.size.isSet = true;
        }
    };
    takeRatio(columns[size_t(cell.x)], control->layoutRatio.x);
    takeRatio(rows[size_t(cell.y)], control->layoutRatio.y);
}

void NSplitter::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    if (item.HasAttribute(kBackground))
        controlType = item.GetAttribute().GetInt8() != 0 ? NControlType::kControl : NControlType::kNobackground;
    int columnCount = 1, rowCount = 1;
    if (item.HasAttribute(kColumns))
        columnCount = item.GetAttribute().GetInt32();
    if (item.HasAttribute(kRows))
        rowCount = item.GetAttribute().GetInt32();
    SetCount(NVector2DT<int>(columnCount, rowCount));
    // SetCount turns negative counts into 0, and an empty grid would make the divisions by count.x
    // below fail.
    if (count.x < 1 || count.y < 1)
        return;
    // Children beyond the number of cells get no cell.
    int const children = std::min<int64_t>(GetSubControlCount(), int64_t(count.x) * count.y);
    // Row by row: with three columns, child 4 goes to column 1, row 1.
    for (int k = 0; k < children; ++k)
        SetCell(NVector2DT<int>(k % count.x, k / count.x), GetSubControl(k));
}

void NSplitter::ComputeMinimalSizes()
{
    // Starts again from 1 on each run, so that a minimum can shrink once a control is removed or
    // gets smaller.
    for (RowCol& row : rows)
        row.minimalSize = 1;
    for (RowCol& column : columns)
        column.minimalSize = 1;
    for (int r = 0; r < count.y; ++r)
        for (int c = 0; c < count.x; ++c)
        {
            Cell& cell = GetCell(c, r);
            if (cell.control != nullptr)
            {
                NControl const& k = *cell.control;
                // The layout border counts on both sides: a control 50 wide with a border of 3
                // needs 56, and its column 57.
                cell.minimalWidth = k.minimalSize.x + 2 * k.effectiveLayoutBorder.x;
                cell.minimalHeight = k.minimalSize.y + 2 * k.effectiveLayoutBorder.y;
            }
            else
                cell.minimalWidth = cell.minimalHeight = 1;
            RowCol& column = columns[size_t(c)];
            RowCol& row = rows[size_t(r)];
            column.minimalSize = std::max(column.minimalSize, 1 + cell.minimalWidth);
            row.minimalSize = std::max(row.minimalSize, 1 + cell.minimalHeight);
        }
}

void NSplitter::DistributeSpace(int space, RowColList& entries)
{
    if (space < 1 || entries.empty())
        return;
    double fixed = 0.0, weights = 0.0;
    for (RowCol& e : entries)
    {
        e.size.Get() = std::max(e.size.Get(), double(e.minimalSize));
        e.size.isSet = true;
        if (e.resizable == 0)
        {
            e.size.Get() = e.minimalSize;
            fixed += std::max(e.minimalSize, 1);
        }
        else
            weights += std::max(e.size.Get(), 1.0);
    }
    double const remaining = std::max(double(space) - fixed, 0.0);
    // Each resizable entry adds at least 1, so this holds only when none is resizable; the whole
    // space is then split evenly.
    if (weights < 1.0)
    {
        int undivided = space;
        int const n = int(entries.size());
        for (int i = 0; i < n; ++i)
        {
            // Dividing what is left by the entries left uses up the remainder: 10 pixels for three
            // entries give 3, 3 and 4.
            int const share = undivided / (n - i);
            entries[size_t(i)].size.Get() = share;
            undivided -= share;
        }
    }
    // Sizes that already fill the space, up to the rounding of an earlier share, stay:
    // rescaling them by a factor an ulp off 1 would move them at every layout and could
    // push their sum past the space.
    else if (std::abs(weights - remaining) > 1e-9 * std::max(remaining, 1.0))
    {
        double const factor = remaining / weights;
        for (RowCol& e : entries)
            if (e.resizable != 0)
                e.size.Get() = std::max(std::min(factor * e.size.Get(), remaining), 1.0);
    }
    // Entries below their minimum take from those above it, when those can cover it all.
    double deficit = 0.0, surplus = 0.0;
    for (RowCol const& e : entries)
    {
        // Truncation ignores differences of less than a pixel, so rounding alone starts no
        // transfer.
        double const d = std::trunc(e.size.Get() - e.minimalSize);
        (d < 0.0 ? deficit : surplus) += std::abs(d);
    }
    // When the surplus cannot cover the deficit, the scaled sizes stay, even those below their
    // minimum.
    if (deficit < 1.0 || surplus < deficit)
        return;
    for (RowCol& e : entries)
    {
        double const d = std::trunc(e.size.Get() - e.minimalSize);
        if (d < 0.0)
            e.size.Get() = e.minimalSize;
        else if (e.resizable != 0)
        {
            // Entries give in list order, each at most down to its minimum, until the deficit is
            // used up.
            double const give = std::min(deficit, d);
            e.size.Get() -= give;
            deficit -= give;
        }
    }
}

int NSplitter::DetectResizability()
{
    int bits = 0;
    for (Cell const& cell : cells)
        if (cell.control != nullptr && cell.control->HasA(kVisible))
        {
            // One visible control that stretches is enough to make the whole grid resizable in
            // that direction.
            bits |= cell.control->layoutRatio.x >= 1 ? 1 : 0;
            bits |= cell.control->layoutRatio.y >= 1 ? 2 : 0;
        }
    return bits;
}

void NSplitter::GetMinimalClientAreaSize(int& width, int& height)
{
    ComputeMinimalSizes();
    // There is one bar fewer than columns, and none in an empty grid. Three columns of 57 with
    // bars 10 thick need 171 + 20 = 191. The 64-bit sums are clamped to the int range at the end.
    int64_t w = int64_t(std::max(count.x - 1, 0)) * GetVerticalBarThickness();
    int64_t h = int64_t(std::max(count.y - 1, 0)) * GetHorizontalBarThickness();
    for (RowCol const& column : columns)
        w += column.minimalSize;
    for (RowCol const& row : rows)
        h += row.minimalSize;
    width = int(std::clamp<int64_t>(w, 0, INT32_MAX));
    height = int(std::clamp<int64_t>(h, 0, INT32_MAX));
}

void NSplitter::InitializeControl()
{
    NControl::InitializeControl();
    // DistributeSpace reads the minimal sizes, so they must be up to date first.
    ComputeMinimalSizes();
    int const vBar = GetVerticalBarThickness(), hBar = GetHorizontalBarThickness();
    int const width = clientRect.right - clientRect.left + 1;
    int const height = clientRect.bottom - clientRect.top + 1;
    DistributeSpace(width - std::max(count.x - 1, 0) * vBar, columns);
    DistributeSpace(height - std::max(count.y - 1, 0) * hBar, rows);
    int x = 0;
    for (int c = 0; c < count.x; ++c)
    {
        // x1 is the cell's last pixel: a column of size 80 covers 0 to 79, and after a bar of 10
        // the next starts at 90. The stored size keeps its fraction; painting and hit testing
        // truncate it in the same way, so bars and cells line up.
        int const x1 = x - 1 + Truncate(columns[size_t(c)].size.Get());
        int y = 0;
        for (int r = 0; r < count.y; ++r)
        {
            int const y1 = y - 1 + Truncate(rows[size_t(r)].size.Get());
            if (NControl* const control = GetCell(c, r).control)
                control->LayoutItself(NRectT<int>(x, y, x1, y1));
            y = y1 + 1 + hBar;
        }
        x = x1 + 1 + vBar;
    }
}

void NSplitter::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
}

bool NSplitter::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    for (size_t i = 0; i < rows.size(); ++i)
        item.SetAttribute(StateKey("row", int(i)), NVariant(rows[i].size.Get()));
    for (size_t j = 0; j < columns.size(); ++j)
        item.SetAttribute(StateKey("columns", int(j)), NVariant(columns[j].size.Get()));
    return true;
}

// Only the rows and columns of the present grid are looked up, so the counts must be set before
// the state is loaded. Loaded sizes are starting values: the next layout rescales them to the
// space at hand.
void NSplitter::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    // The file is the user's: a size that is not a finite non-negative number, or one
    // larger than any screen, would poison every later layout, so it is ignored and the
    // size keeps its value.
    auto take = [&item](RowCol& entry, NStringAndHashT<24> const& key) {
        if (!item.HasAttribute(key))
            return;
        // Reads the attribute that HasAttribute has just found, so no other lookup may come
        // between.
        double const v = item.GetAttribute().GetDouble();
        if (IsUsableSize(v))
            entry.size.Get() = v;
        entry.size.isSet = true;
    };
    for (size_t i = 0; i < rows.size(); ++i)
        take(rows[i], StateKey("row", int(i)));
    for (size_t j = 0; j < columns.size(); ++j)
        take(columns[j], StateKey("columns", int(j)));
}

int NSplitter::GetSplitterSize(bool vertical) const
{
    NStyle* const s = GetWindowStyle();
    if (s == nullptr)
        return 6;
    return s->GetMetrics(vertical ? NStyleMetrics::kVSplitterSize : NStyleMetrics::kHSplitterSize);
}

int NSplitter::GetVerticalBarThickness() const
{
    // The margin lies on both sides of the bar: without a style, and with the default margin of 2,
    // this is 6 + 4 = 10.
    return GetSplitterSize(true) + 2 * barMargin;
}

int NSplitter::GetHorizontalBarThickness() const
{
    return GetSplitterSize(false) + 2 * barMargin;
}
