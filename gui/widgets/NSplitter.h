#pragma once

// A panel that arranges child controls in a grid of cells separated by draggable bars:
// a vertical bar between neighbouring columns, a horizontal one between rows. Column and
// row sizes start as weights (the layout ratios of the first controls placed) and become
// pixel sizes at the first layout; later layouts share the space in proportion while
// keeping every cell's minimal size. The sizes are kept in the window state. GUI thread
// only.

#include <cstdint>
#include <vector>

#include "base/core/NTypeStorage.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "gui/basics/NControlContent.h"

class NCursor;
class NDrawer;
class NXmlItem;
struct NSystemEventParams;

class NSplitter : public NPanel
{
public:
    struct Cell
    {
        int32_t minimalWidth = 0;
        int32_t minimalHeight = 0;
        // A child of the splitter, not owned; null for an empty cell.
        NControl* control = nullptr;
    };
    // One row or column: its weight or, after layout, its size in pixels.
    struct RowCol
    {
        NTypeStorage<double, double> size{0.0};
        // 1 + the largest minimal cell extent across it; computed before each layout.
        int32_t minimalSize = 1;
        // 0: keeps its minimal size and takes no share of the space.
        uint8_t resizable = 1;
    };
    using RowColList = std::vector<RowCol>;

    // Control type "panel" with background, else "nobackground"; hover and sub-control
    // help on; an empty grid.
    NSplitter(NControl& parent, NStringT<60> const& id, char background);
    ~NSplitter() override;

    // Allocates. count.x columns, count.y rows; new cells are empty, dropped cells lose
    // their controls (which stay children). Lays the window out again when it is
    // initialised.
    void SetCount(NVector2DT<int> const& count);
    // The cell at column cell.x, row cell.y shows control (a child of the splitter); an
    // unset column or row takes the control's layout ratio as its weight. A cell outside
    // the grid is ignored.
    void SetCell(NVector2DT<int> const& cell, NControl* control);
    NVector2DT<int> GetCount() const noexcept { return count; }
    Cell& GetCell(int column, int row) noexcept { return cells[size_t(row) * size_t(count.x) + size_t(column)]; }

    // Allocates. "background", "columns", "rows"; the children fill the cells row by row.
    void LoadDefinition(NXmlItem& item) override;
    void GetMinimalClientAreaSize(int& width, int& height) override;
    int DetectResizability() override;
    // Shares the client area among the columns and rows and places the cells. No
    // allocation.
    void InitializeControl() override;
    void Paint(NDrawer& drawer) override;
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    // Bar drags. No allocation.
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> point, NCursor** cursor) override;
    // Allocates. "row0", "row1" ... and "columns0", "columns1" ... hold the sizes.
    bool SaveState(NXmlItem& item) override;
    // Allocates. Sizes that are not finite or are negative are ignored.
    void LoadState(NXmlItem& item) override;

    // The bars under a point in control coordinates: the index of the column or row
    // before the bar, -1 for none. With storeOffset the drag offsets are recorded.
    void GetSplitterIndices(int x, int y, int& column, int& row, char storeOffset);
    // Every cell's, row's and column's minimal size.
    void ComputeMinimalSizes();
    // Shares space pixels among the entries; nothing when space < 1. No allocation.
    static void DistributeSpace(int space, RowColList& entries);

    // VSplitterSize + 2 x bar margin.
    int GetVerticalBarThickness() const;
    // HSplitterSize + 2 x bar margin.
    int GetHorizontalBarThickness() const;

    // The grid, row by row: count.x x count.y cells.
    std::vector<Cell> cells;
    NVector2DT<int> count;
    RowColList rows;
    RowColList columns;
    int32_t draggedColumn = -1;
    int32_t draggedRow = -1;
    int32_t columnDragOffset = 0;
    int32_t rowDragOffset = 0;
    int32_t barMargin = 2;

private:
    // Toward zero, kept inside the int range (0 for not a number).
    static int Truncate(double v) noexcept;
    int GetSplitterSize(bool vertical) const;
    // Lays the window out again after a change of the grid or of sizes.
    void Relayout();
    // Moves the bar after entry index to the pointer position p (client coordinates).
    static void DragBar(RowColList& entries, int index, int p, int thickness);
};
