// The splitter: sharing space among columns and rows (weights, minima, fixed entries),
// the layout of cells between bars of the base style, bar drags through the window's
// event path, cursors over bars and their crossing, the window state (also with values
// a user file must not be trusted with) and the definition's filling of cells.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NSystemEventParams.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NViewsScene.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using E = NSystemEventParams;
using V = NVector2DT<int>;
using RowCol = NSplitter::RowCol;

// Builds a loose entry for DistributeSpace. The size goes through Get(), so it lands wherever the
// record's reference points, and isSet is not touched here.
RowCol Entry(double size, int minimal, int resizable = 1)
{
    RowCol e;
    e.size.Get() = size;
    e.minimalSize = minimal;
    e.resizable = uint8_t(resizable);
    return e;
}

// A splitter placed by hand at (10, 10) in a base-style window.
struct SplitterRig : viewstest::StyledWindow
{
    SplitterRig()
    {
        splitter = new NSplitter(*window, NStringT<60>("splitter"), 0);
        window->Show();
    }
    // Needs SetCount first, because SetCell ignores a cell outside the grid. The id joins column
    // and row, so column 1, row 0 is "cell10".
    NControl& Cell(int column, int row, int ratioX, int ratioY, V minimal = V(4, 4))
    {
        std::string const id = "cell" + std::to_string(column) + std::to_string(row);
        NControl& c = viewstest::Filler(*splitter, id.c_str(), minimal.x, minimal.y);
        // The ratio has to be there before SetCell, which turns the first control's ratio into the
        // weight of its column.
        c.layoutRatio = V(ratioX, ratioY);
        splitter->SetCell(V(column, row), &c);
        return c;
    }
    // Measures first and lays out second, since the layout relies on the minimal sizes of the
    // entries.
    void Layout(int w, int h)
    {
        splitter->position = V(10, 10);
        splitter->size = V(w, h);
        window->DetectMinimalSize();
        // Set again so that the cells are laid out at exactly w by h, whatever the measuring did
        // to the size.
        splitter->size = V(w, h);
        splitter->InitializeAllControls();
    }
    // Takes a window point, not a splitter-local one; use At() to convert. The event goes through
    // the window's dispatcher, so the splitter is reached the same way as by real input.
    int Send(int type, V at, uint8_t buttons)
    {
        E e;
        e.control = window.get();
        e.type = type;
        e.SetPosition(at);
        e.flags = buttons;
        // The scripted system reports the same pointer position as the event, so code that asks
        // either of them gets one answer.
        wm.system.windowMouse = at;
        return window->EventDispatcher(e);
    }
    // Window point of a control-local point.
    V At(int x, int y) const { return splitter->originInWindow + V(x, y); }
    // Returns copies of the sizes, so a result taken before a drag can be compared with one taken
    // after it.
    std::vector<double> Columns() const
    {
        std::vector<double> s;
        for (RowCol const& c : splitter->columns)
            s.push_back(c.size.Get());
        return s;
    }

    guitest::ScriptedWindowManager wm{true};
    NSplitter* splitter = nullptr;
};
} // namespace

TEST(Splitter, DistributeSpaceSharesByWeightKeepsMinimaAndSplitsFixedEntriesEvenly)
{
    // A share is space * weight / sum of weights: 291 * 100 / 150 = 194. In the second case 150
    // first splits into 100 and 50; the second entry lacks 30 to its minimum 80 and takes them
    // from the first, giving 70 and 80. In the last case the fixed entry ignores its weight and
    // keeps 30, and the remaining 70 is shared 10 to 30 as 17.5 and 52.5.
    struct Case
    {
        char const* name;
        int space;
        std::vector<RowCol> entries;
        std::vector<double> expected;
    } const cases[] = {
        {"weights 100 and 50 in 291", 291, {Entry(100, 1), Entry(50, 1)}, {194, 97}},
        {"200 and 100 with minima 10 and 80 in 150: 30 moved to the second",
         150,
         {Entry(200, 10), Entry(100, 80)},
         {70, 80}},
        {"three fixed entries in 100", 100, {Entry(5, 5, 0), Entry(5, 5, 0), Entry(5, 5, 0)}, {33, 33, 34}},
        {"weights that already fill the space stay", 150, {Entry(100, 1), Entry(50, 1)}, {100, 50}},
        {"no space leaves the sizes", 0, {Entry(100, 1), Entry(50, 1)}, {100, 50}},
        // The entries above their minimum cannot cover the deficit: it stays.
        {"an uncoverable deficit stays", 100, {Entry(100, 60), Entry(100, 60)}, {50, 50}},
        {"a fixed entry keeps its minimum, the rest shares",
         100,
         {Entry(1, 30, 0), Entry(10, 1), Entry(30, 1)},
         {30, 17.5, 52.5}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The function changes the entries in place, so it works on a copy of the constant table.
        NSplitter::RowColList entries(c.entries.begin(), c.entries.end());
        NSplitter::DistributeSpace(c.space, entries);
        ASSERT_EQ(entries.size(), c.expected.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(entries[i].size.Get(), c.expected[i]) << "entry " << i;
            // Holds for each case, even where the sizes stay as they were.
            EXPECT_TRUE(entries[i].size.isSet);
        }
    }
}

TEST(Splitter, ColumnsTakeTheirFirstControlsRatiosAndLayOutBetweenBars)
{
    SplitterRig rig;
    rig.splitter->SetCount(V(2, 1));
    NControl& left = rig.Cell(0, 0, 100, 100);
    NControl& right = rig.Cell(1, 0, 50, 100);
    EXPECT_EQ(rig.Columns(), (std::vector<double>{100, 50})) << "weights before the first layout";
    // A later control does not change a set weight.
    rig.splitter->SetCell(V(0, 0), &left);
    EXPECT_EQ(rig.Columns(), (std::vector<double>{100, 50}));

    EXPECT_EQ(rig.splitter->GetVerticalBarThickness(), 10) << "the package's VSplitterSize 6 and the margins 2 + 2";
    // One bar of 10 in a width of 301 leaves 291 for the columns, hence 194 and 97 below. The bar
    // covers x 194 to 203, so the second cell starts at 204.
    rig.Layout(301, 120);
    // The right edge is inclusive, so the width needs the + 1.
    ASSERT_EQ(rig.splitter->clientRect.right - rig.splitter->clientRect.left + 1, 301);
    EXPECT_EQ(rig.Columns(), (std::vector<double>{194, 97}));
    // The cells are (0, 0, 193, 119) and (204, 0, 300, 119); each filler, a "control",
    // keeps the package's default layout border 2 free on every side inside its cell.
    EXPECT_EQ(left.position, V(2, 2));
    EXPECT_EQ(left.size, V(194 - 4, 120 - 4));
    EXPECT_EQ(right.position, V(204 + 2, 2));
    EXPECT_EQ(right.size, V(97 - 4, 120 - 4));
    EXPECT_EQ(rig.splitter->DetectResizability(), 3);
}

TEST(Splitter, ADraggedBarStopsAtTheMinimumAndKeepsTheTotal)
{
    SplitterRig rig;
    rig.splitter->SetCount(V(2, 1));
    rig.Cell(0, 0, 100, 100, V(30, 4));
    rig.Cell(1, 0, 100, 100, V(30, 4));
    // 210 less the bar of 10 leaves 200, which equal weights share as 100 and 100. The bar then
    // covers x 100 to 109.
    rig.Layout(210, 80);
    std::vector<double> const before = rig.Columns();
    ASSERT_EQ(before, (std::vector<double>{100, 100}));
    int const minimum = rig.splitter->columns[0].minimalSize;
    // 1 + the filler's 30 of client, the package's control border 3 and default layout
    // border 2 on each side.
    ASSERT_EQ(minimum, 1 + 30 + 2 * 3 + 2 * 2);

    // Press 3 pixels into the bar, then drag to the far left and beyond.
    V const press = rig.At(103, 40);
    rig.Send(E::kMouseMove, press, 0);
    rig.Send(E::kLeftDown, press, NSystemEvent::kLeft);
    // The dragged bar is named by the column on its left; -1 means that no bar of that direction
    // is dragged.
    EXPECT_EQ(rig.splitter->draggedColumn, 0);
    EXPECT_EQ(rig.splitter->draggedRow, -1);
    // The grip offset is kept for the whole drag: with the pointer at 60 the bar starts at 60 - 3
    // = 57, and the second column gets 200 - 57 = 143.
    EXPECT_EQ(rig.splitter->columnDragOffset, 3);
    rig.Send(E::kMouseMove, rig.At(60, 40), NSystemEvent::kLeft);
    EXPECT_EQ(rig.Columns(), (std::vector<double>{57, 143})) << "the bar follows the pointer";
    // The pointer asks for -50 - 3 = -53, so the column stops at its minimum of 41 and the other
    // one takes the remaining 159.
    rig.Send(E::kMouseMove, rig.At(-50, 40), NSystemEvent::kLeft);
    std::vector<double> const after = rig.Columns();
    EXPECT_EQ(after[0], minimum);
    EXPECT_EQ(after[0] + after[1], before[0] + before[1]);
    rig.Send(E::kLeftUp, rig.At(-50, 40), 0);
    EXPECT_EQ(rig.splitter->draggedColumn, -1);
    // The drag re-laid the cells out: the second cell starts after the bar (10) and its
    // filler 2 further in, the package's default layout border of a "control".
    EXPECT_EQ(rig.splitter->GetCell(1, 0).control->position.x, minimum + 10 + 2);
}

TEST(Splitter, RepeatedDragMovesAllocateNothing)
{
    SplitterRig rig;
    rig.splitter->SetCount(V(2, 2));
    // Fills the grid row by row: (0, 0), (1, 0), (0, 1), (1, 1).
    for (int i = 0; i < 4; ++i)
        rig.Cell(i % 2, i / 2, 100, 100);
    rig.Layout(210, 210);
    // At y 20 the press hits the column bar only, well above the row bar at y 100 to 109.
    rig.Send(E::kLeftDown, rig.At(103, 20), NSystemEvent::kLeft);
    // These first moves run before the counting starts, so buffers that are allocated once and
    // then reused are not counted.
    for (int x = 100; x > 80; x -= 5)
        rig.Send(E::kMouseMove, rig.At(x, 20), NSystemEvent::kLeft);
    // The scripted window system's own trace is no part of the splitter.
    rig.wm.system.trace.reserve(rig.wm.system.trace.size() + 1000);
    rig.wm.system.invalidated.reserve(rig.wm.system.invalidated.size() + 1000);
    zntest::AllocationScope scope;
    // The last move, to 45, asks for a width of 42, still above the minimum, so every counted move
    // really lays the cells out anew.
    for (int x = 80; x > 40; x -= 5)
        rig.Send(E::kMouseMove, rig.At(x, 20), NSystemEvent::kLeft);
    EXPECT_EQ(scope.Count(), 0);
}

TEST(Splitter, CursorsOverBarsAndTheirCrossing)
{
    SplitterRig rig;
    rig.splitter->SetCount(V(2, 2));
    for (int i = 0; i < 4; ++i)
        rig.Cell(i % 2, i / 2, 100, 100);
    rig.Layout(210, 210);
    // Both bars cover 100 to 109 in their direction, so 105 is inside a bar and 40 inside a cell.
    struct Case
    {
        char const* name;
        V at;
        int cursor;
    } const cases[] = {
        {"crossing", V(105, 105), NStdCursor::kSize},
        {"column bar", V(105, 40), NStdCursor::kArrowlr},
        {"row bar", V(40, 105), NStdCursor::kArrowud},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rig.splitter->GetCursor(c.at, nullptr), c.cursor);
        // Cleared so that only a cursor set by this move can be found. Each case wants a different
        // cursor from the one before it.
        rig.wm.system.trace.clear();
        rig.Send(E::kMouseMove, rig.At(c.at.x, c.at.y), 0);
        bool seen = false;
        for (std::string const& t : rig.wm.system.trace)
            seen = seen || t == "cursor " + std::to_string(c.cursor) + " Views";
        EXPECT_TRUE(seen) << "the window shows the cursor";
    }
    EXPECT_NE(rig.splitter->GetCursor(V(40, 40), nullptr), NStdCursor::kSize) << "inside a cell";
    // Started at 0, a valid index, so that -1 proves both were written.
    int column = 0, row = 0;
    rig.splitter->GetSplitterIndices(300, 300, column, row, 0);
    EXPECT_EQ(column, -1) << "outside the client area";
    EXPECT_EQ(row, -1);
}

TEST(Splitter, TheWindowStateHoldsEveryRowAndColumnSize)
{
    SplitterRig rig;
    rig.splitter->SetCount(V(2, 1));
    rig.Cell(0, 0, 100, 100);
    rig.Cell(1, 0, 50, 100);
    rig.Layout(301, 50);
    NXmlItem item;
    EXPECT_TRUE(rig.splitter->SaveState(item));
    EXPECT_TRUE(item.HasAttribute(NStringAndHashT<24>("row0")));
    // HasAttribute also selects the attribute that the following GetAttribute() returns, so the
    // two calls must stay in this order. The names differ in form, "row0" but "columns0".
    EXPECT_TRUE(item.HasAttribute(NStringAndHashT<24>("columns0")));
    EXPECT_DOUBLE_EQ(item.GetAttribute().GetDouble(), 194.0);
    EXPECT_TRUE(item.HasAttribute(NStringAndHashT<24>("columns1")));
    EXPECT_DOUBLE_EQ(item.GetAttribute().GetDouble(), 97.0);
    EXPECT_FALSE(item.HasAttribute(NStringAndHashT<24>("row1")));
    EXPECT_FALSE(item.HasAttribute(NStringAndHashT<24>("columns2")));

    // This splitter gets no cells and no layout, so 194 and 97 can only come from the loaded
    // state.
    SplitterRig other;
    other.splitter->SetCount(V(2, 1));
    other.splitter->LoadState(item);
    EXPECT_EQ(other.Columns(), (std::vector<double>{194, 97}));
}

TEST(Splitter, SizesFromTheStateFileThatAreNotFiniteOrNegativeAreIgnored)
{
    double const inf = std::numeric_limits<double>::infinity();
    // The first cell's ratio gives the column 120, so 120 after loading means that the value was
    // refused. 1e300 is finite and refused all the same, while 0 is accepted.
    struct Case
    {
        char const* name;
        NVariant value;
        double expected;
    } const cases[] = {
        {"not a number", NVariant(std::nan("")), 120.0},
        {"infinite", NVariant(inf), 120.0},
        {"minus infinite", NVariant(-inf), 120.0},
        {"negative", NVariant(-5.0), 120.0},
        {"larger than any screen", NVariant(1e300), 120.0},
        {"a size", NVariant(75.0), 75.0},
        {"zero", NVariant(0.0), 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        SplitterRig rig;
        rig.splitter->SetCount(V(2, 1));
        rig.Cell(0, 0, 120, 100);
        rig.Cell(1, 0, 80, 100);
        NXmlItem item;
        // Only the first column has a stored size; the second keeps its weight 80.
        item.SetAttribute(NStringAndHashT<24>("columns0"), c.value);
        rig.splitter->LoadState(item);
        EXPECT_DOUBLE_EQ(rig.splitter->columns[0].size.Get(), c.expected);
        // Every later layout stays in the space.
        rig.Layout(210, 50);
        std::vector<double> const s = rig.Columns();
        EXPECT_TRUE(std::isfinite(s[0]) && std::isfinite(s[1]));
        // 210 less the bar of 10. The sum may fall short by a rounding error but must not exceed
        // the space.
        EXPECT_LE(s[0] + s[1], 200.0);
        // This matters for the loaded 0: the layout has to raise it to the column's minimum.
        EXPECT_GE(s[0], rig.splitter->columns[0].minimalSize);
        // Sizes that fill the space are kept as they are by a layout at the same size.
        rig.Layout(210, 50);
        EXPECT_EQ(rig.Columns(), s);
    }
}

TEST(Splitter, TheDefinitionFillsTheCellsRowByRow)
{
    SplitterRig rig;
    std::vector<NControl*> children;
    // The children must exist before LoadDefinition, which places them in the order they were
    // created.
    for (int i = 0; i < 4; ++i)
    {
        std::string const id = "child" + std::to_string(i);
        children.push_back(&viewstest::Filler(*rig.splitter, id.c_str(), 4, 4));
    }
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("columns"), NVariant(int32_t(3)));
    item.SetAttribute(NStringAndHashT<24>("rows"), NVariant(int32_t(2)));
    item.SetAttribute(NStringAndHashT<24>("background"), NVariant(int8_t(1)));
    rig.splitter->LoadDefinition(item);
    // Four children in a grid of 3 by 2: three fill the first row, the fourth starts the second,
    // and the last two cells stay empty.
    EXPECT_EQ(rig.splitter->GetCount(), V(3, 2));
    EXPECT_EQ(rig.splitter->controlType, NControlType::kControl);
    EXPECT_EQ(rig.splitter->GetCell(0, 0).control, children[0]);
    EXPECT_EQ(rig.splitter->GetCell(1, 0).control, children[1]);
    EXPECT_EQ(rig.splitter->GetCell(2, 0).control, children[2]);
    EXPECT_EQ(rig.splitter->GetCell(0, 1).control, children[3]);
    EXPECT_EQ(rig.splitter->GetCell(1, 1).control, nullptr);
    EXPECT_EQ(rig.splitter->GetCell(2, 1).control, nullptr);
    EXPECT_EQ(rig.splitter->rows.size(), 2u);
    EXPECT_EQ(rig.splitter->columns.size(), 3u);
    EXPECT_DOUBLE_EQ(rig.splitter->columns[0].size.Get(), 100.0) << "from the first child's ratio";
}

TEST(Splitter, CountsAreNeverNegativeAndAGiantGridIsRefused)
{
    SplitterRig rig;
    rig.splitter->SetCount(V(-3, 2));
    EXPECT_EQ(rig.splitter->GetCount(), V(0, 2));
    EXPECT_TRUE(rig.splitter->columns.empty());
    // Started at -1 so that the 0 for a grid without columns is seen to be written.
    int w = -1, h = -1;
    rig.splitter->GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_GE(h, 0);
    // This would be 10,000,000,000 cells, more than a 32-bit int can count. The refusal must come
    // before anything is changed, as the next check shows.
    EXPECT_THROW(rig.splitter->SetCount(V(100000, 100000)), NException);
    EXPECT_EQ(rig.splitter->GetCount(), V(0, 2)) << "the grid is unchanged";
    // A cell outside the grid is ignored.
    rig.splitter->SetCell(V(5, 5), rig.splitter);
}
