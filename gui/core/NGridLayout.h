#pragma once

// A table of columns and rows at the top of the rectangle: controls fill each row from
// left to right, may span columns and rows, share spare width (and with "verticalfill"
// spare height) by their layout ratios; what lies below the last row goes on. Main
// thread; no locks.

#include <cstdint>
#include <vector>

#include "base/core/NListT.h"
#include "gui/core/NLayout.h"

class NLayoutGrid : public NLayout
{
public:
    struct Row
    {
        int32_t height = 0;
        // Only plastic controls (or none) decide the row's height.
        uint8_t allPlastic = 0;
        int32_t ratio = 0;
    };

    // The second number is not used.
    NLayoutGrid(NControl& owner, int columns, int);

    void AddRow();
    void Add(NControl& control) override;
    // With advance the cursor skips the further cells the span covers.
    void SetHSpan(NControl& control, int span, char advance) override;
    // Leaves the current cell empty.
    void OmitOneField();
    void UnregisterControl(NControl& control) override;
    // The base keys, then "columns" (empties every cell) and "verticalfill".
    void LoadDefinition(NXmlItem& item) override;
    // "hspan" (the cursor skips the covered cells) and "vspan".
    void LoadControlDefinition(NControl& control, NXmlItem& item) override;
    NRectT<int> ExecuteLayout(NControl& owner, NRectT<int> rect) override;
    void GetSizeOrMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left, int& top,
                          int& right, int& bottom, SizeComputer& sizes) override;
    int DetectResizability() override;

    static int GetHSpan(NControl const& c) noexcept { return int16_t(uint32_t(c.layoutItemData) & 0xFFFF); }
    static int GetVSpan(NControl const& c) noexcept { return int16_t(uint32_t(c.layoutItemData) >> 16); }
    static void SetVSpan(NControl& c, int span) noexcept;

    NControl* GetCell(int row, int column) const { return cells[row * columns + column]; }
    int GetRowCount() const noexcept { return rows.GetCount(); }

    int32_t columns;
    int32_t currentRow = 0;
    int32_t currentColumn = 0;
    NStaticList<Row, 4> rows;
    NPointerList<NControl, 64> cells;
    bool verticalFill = false;

private:
    struct Column
    {
        int64_t width = 0;
        int64_t ratio = 0;
        bool used = false;
    };
    // The cursor moves steps cells on, adding the rows it passes through.
    void MoveOn(int steps);
    int SpanAt(int column, NControl const& c) const;
    int VSpanAt(int row, NControl const& c) const;
    int GetColumnGap() const;
    // Rows of plastic controls only take the height their columns' widths give them.
    void FitPlasticRows(NStyle* style, std::vector<Column> const& cols);
};
