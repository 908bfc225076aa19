// The grid layout: filling cells and spans, measuring and sharing columns, vertical fill,
// hidden rows, and grid documents that ask for absurd sizes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "gui/core/NGridLayout.h"
#include "tests/gui/core/NLayoutTestSupport.h"
#include "tests/support/NStringTestUtil.h"

using namespace layouttest;

namespace
{
// A zero horizontal ratio keeps the box at its own width and gives its column no part in sharing
// spare room: a box 10 wide stays 10 in a rectangle of 50, where one with the default ratio grows
// to 50. The vertical ratio is left alone.
Box& Fixed(Window& w, NLayoutGrid& grid, char const* name, int width, int height)
{
    Box& b = w.Add(name, width, height);
    b.layoutRatio.x = 0;
    grid.Add(b);
    return b;
}

// Five boxes over two columns need three rows, 2 + 2 + 1; nobody asks for a row, adding a box
// opens it.
TEST(GridFilling, RowsOpenWhenTheLastIsFull)
{
    Window w;
    auto* const grid = new NLayoutGrid(w.window, 2, 0);
    std::vector<Box*> boxes;
    for (int i = 0; i < 5; ++i)
        boxes.push_back(&Fixed(w, *grid, "b", 10, 10));
    ASSERT_EQ(grid->GetRowCount(), 3);
    // GetCell takes the row first, then the column, both counted from 0.
    EXPECT_EQ(grid->GetCell(0, 1), boxes[1]);
    EXPECT_EQ(grid->GetCell(2, 0), boxes[4]);
    // A row is opened with all its cells, so the place after the fifth box can be asked for and
    // holds null.
    EXPECT_EQ(grid->GetCell(2, 1), nullptr);
}

// Follows the fill cursor over three columns: the wide box covers columns 0 and 1 of the first
// row, the next box gets column 2, and the row is then full.
TEST(GridFilling, AnHSpanSendsTheNextControlPastTheCoveredCells)
{
    Window w;
    auto* const grid = new NLayoutGrid(w.window, 3, 0);
    Box& wide = Fixed(w, *grid, "wide", 10, 10);
    // The span keys are loaded after the box was added, since it is the box's own cell the span
    // starts from; loading them moves the cursor from column 1 to column 2.
    NXmlItem span = Element({{"hspan", NVariant(int32_t(2))}, {"vspan", NVariant(int32_t(3))}});
    grid->LoadControlDefinition(wide, span);
    Box& next = Fixed(w, *grid, "next", 10, 10);
    EXPECT_EQ(grid->GetCell(0, 2), &next);
    EXPECT_EQ(NLayoutGrid::GetHSpan(wide), 2);
    EXPECT_EQ(NLayoutGrid::GetVSpan(wide), 3);
    // The cursor stands at row 1, column 0; leaving that cell empty puts the third box in column
    // 1. The vertical span of 3 is stored, but it has not kept this cell free.
    grid->OmitOneField();
    Box& third = Fixed(w, *grid, "third", 10, 10);
    EXPECT_EQ(grid->GetCell(1, 1), &third);
}

TEST(GridFilling, AColumnCountFromTheDocumentEmptiesTheCells)
{
    Window w;
    auto* const grid = new NLayoutGrid(w.window, 1, 0);
    NXmlItem definition = Element({{"columns", NVariant(int32_t(4))}, {"layoutspace", NVariant(int32_t(2))}});
    // Loaded before any box is added. The count goes from one column to four, and the grid then
    // holds one whole empty row, which is why there are four cells and the first box starts at
    // column 0.
    grid->LoadDefinition(definition);
    EXPECT_EQ(grid->columns, 4);
    EXPECT_EQ(grid->layoutSpace, 2);
    EXPECT_EQ(grid->cells.GetCount(), 4);
    Box& a = Fixed(w, *grid, "a", 10, 10);
    Box& b = Fixed(w, *grid, "b", 10, 10);
    EXPECT_EQ(grid->GetCell(0, 0), &a);
    EXPECT_EQ(grid->GetCell(0, 1), &b);
}

TEST(GridFilling, ALeavingControlEmptiesItsCell)
{
    Window w;
    auto* const grid = new NLayoutGrid(w.window, 2, 0);
    Box& a = Fixed(w, *grid, "a", 10, 10);
    Fixed(w, *grid, "b", 10, 10);
    // The box takes itself out of the grid when it is destroyed: its cell becomes null instead of
    // keeping a dangling pointer, and the other box stays where it was.
    delete &a;
    EXPECT_EQ(grid->GetCell(0, 0), nullptr);
    EXPECT_EQ(grid->controls.GetCount(), 1);
    // A control put into a taken cell pushes the old one out of the grid.
    grid->currentRow = grid->currentColumn = 0;
    Box& c = Fixed(w, *grid, "c", 10, 10);
    // Adding the last box moved the cursor on, so it is set back by hand to aim at the same cell
    // again.
    grid->currentRow = 0;
    grid->currentColumn = 0;
    Box& d = Fixed(w, *grid, "d", 10, 10);
    EXPECT_EQ(grid->GetCell(0, 0), &d);
    // The box pushed out is still alive as a child of the window; it has only lost the layout that
    // places it.
    EXPECT_EQ(c.placingLayout, nullptr);
}

// One grid with the sizes it must measure and the places it must give. Rectangles have inclusive
// edges, so 0 to 199 is 200 wide.
struct GridCase
{
    // Becomes the test's name, so it has to be unique and made of letters and digits.
    char const* name;
    // Handed to the window's style, the row gap as layoutSpace and the column gap as gridSpace.
    int rowGap, columnGap;
    // Must make the grid as the window's first layout, because the test takes layouts[0]. The
    // boxes it returns are compared with the placed list by index, so both need the same order and
    // number.
    std::function<std::vector<Box*>(Window&)> build;
    NRectT<int> rect;
    std::vector<int> measured; // border height, client width, client height, top margin
    // The rectangle the grid leaves for the layout after it.
    char const* handedOn;
    std::vector<char const*> placed;
};

class Grids : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(Grids, MeasureThenPlace)
{
    GridCase const& k = GetParam();
    Window w;
    // The gaps are set before the grid is built, so it never sees other ones.
    w.style.layoutSpace = k.rowGap;
    w.style.gridSpace = k.columnGap;
    std::vector<Box*> const boxes = k.build(w);
    NLayout& grid = *w.window.layouts[0];
    Sizes const s = MinSize(grid, w.window);
    EXPECT_EQ(std::vector<int>({s.borderH, s.clientW, s.clientH, s.top}), k.measured);
    EXPECT_EQ(Text(grid.ExecuteLayout(w.window, k.rect)), k.handedOn);
    // Stops here on a mismatch, because the loop below indexes the placed list by box.
    ASSERT_EQ(boxes.size(), k.placed.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(Placed(*boxes[i]), k.placed[i]) << "box " << i;
}

INSTANTIATE_TEST_SUITE_P(Layouts, Grids,
                         ::testing::Values(
                             // Measured: widths 40 and 60 made proportional to equal ratios, 60 + 8 + 60.
                             // Placed: (200 - 8) shared by 100 and 100.
                             GridCase{"RatioColumnsShareTheWidth",
                                      0,
                                      8,
                                      [](Window& w) {
                                          auto* const grid = new NLayoutGrid(w.window, 2, 0);
                                          // Both boxes keep the default ratio, so the widths 40
                                          // and 60 do not show in the result: each column gets 192
                                          // / 2 = 96, and the second starts at 96 + 8 = 104.
                                          Box& a = w.Add("a", 40, 10);
                                          Box& b = w.Add("b", 60, 10);
                                          grid->Add(a);
                                          grid->Add(b);
                                          return std::vector<Box*>{&a, &b};
                                      },
                                      NRectT<int>(0, 0, 199, 99),
                                      {10, 128, 0, 0},
                                      "0,10,199,99",
                                      {"0,0 96x10", "104,0 96x10"}},
                             // A span needing 100 over fixed columns 30 and 20: measured in proportion (60, 40),
                             // placed evenly (55, 45). The plastic row below shows the second column's width:
                             // 400 / 40 = 10 rows when measured, 400 / 45 = 9 when placed.
                             GridCase{"ASpanWidensTheColumnsItCovers",
                                      0,
                                      0,
                                      [](Window& w) {
                                          auto* const grid = new NLayoutGrid(w.window, 2, 0);
                                          Box& a = Fixed(w, *grid, "a", 30, 10);
                                          Box& b = Fixed(w, *grid, "b", 20, 10);
                                          Box& c = Fixed(w, *grid, "c", 100, 10);
                                          // The two columns give 50 of the 100 needed. In
                                          // proportion that is 100 * 30 / 50 = 60 and 40; evenly,
                                          // the missing 50 adds 25 to each, 55 and 45. Setting the
                                          // span also moves the cursor to the third row.
                                          grid->SetHSpan(c, 2, 1);
                                          // Leaves the first column of the third row empty, so
                                          // that the plastic box lands in the second one and its
                                          // height gives that column's width away.
                                          grid->OmitOneField();
                                          Box& d = w.Add("d", 1, 1);
                                          d.SetA(NControl::kPlastic, true);
                                          // A plastic box trades width for height at a constant
                                          // area, rounded up: 400 / 45 is 8.9 and gives 9. The
                                          // grid therefore measures 10 + 10 + 10 = 30 but hands on
                                          // from 10 + 10 + 9 = 29.
                                          d.area = 400;
                                          grid->Add(d);
                                          return std::vector<Box*>{&a, &b, &c, &d};
                                      },
                                      NRectT<int>(0, 0, 199, 99),
                                      {30, 100, 0, 0},
                                      "0,29,199,99",
                                      {"0,0 30x10", "55,0 20x10", "0,10 100x10", "55,20 45x9"}},
                             // The columns a span covers count as used when measuring, as when placing: the
                             // gap between them is measured too (58, not 50), so the span's cell fits.
                             GridCase{"ASpanOverOtherwiseEmptyColumnsMeasuresTheirGap",
                                      0,
                                      8,
                                      [](Window& w) {
                                          auto* const grid = new NLayoutGrid(w.window, 2, 0);
                                          Box& c = Fixed(w, *grid, "c", 50, 10);
                                          grid->SetHSpan(c, 2, 1);
                                          return std::vector<Box*>{&c};
                                      },
                                      NRectT<int>(0, 0, 57, 99),
                                      {10, 58, 0, 0},
                                      "0,10,57,99",
                                      {"0,0 50x10"}},
                             GridCase{"AHiddenRowTakesNoRoomAndNoGap",
                                      5,
                                      0,
                                      [](Window& w) {
                                          auto* const grid = new NLayoutGrid(w.window, 1, 0);
                                          Box& a = Fixed(w, *grid, "a", 10, 10);
                                          // Hidden once it is in its cell, and not returned, as it
                                          // gets no place to compare. The two shown rows take 10 +
                                          // 5 each, 30 in all, and the last box starts at 15; a
                                          // counted hidden row would push it to 30.
                                          Fixed(w, *grid, "hidden", 10, 10).SetA(NControl::kVisible, false);
                                          Box& c = Fixed(w, *grid, "c", 10, 10);
                                          return std::vector<Box*>{&a, &c};
                                      },
                                      NRectT<int>(0, 0, 49, 99),
                                      {30, 10, 0, 5},
                                      "0,30,49,99",
                                      {"0,0 10x10", "0,15 10x10"}},
                             GridCase{"WithoutVerticalFillRowsKeepTheirHeight",
                                      0,
                                      0,
                                      [](Window& w) {
                                          auto* const grid = new NLayoutGrid(w.window, 1, 0);
                                          Box& a = w.Add("a", 10, 10);
                                          Box& b = w.Add("b", 10, 10);
                                          // Without vertical fill this ratio has no effect: both
                                          // rows stay 10 high and the other 380 go to the next
                                          // layout.
                                          b.layoutRatio.y = 300;
                                          grid->Add(a);
                                          grid->Add(b);
                                          return std::vector<Box*>{&a, &b};
                                      },
                                      NRectT<int>(0, 0, 49, 399),
                                      {20, 10, 0, 0},
                                      "0,20,49,399",
                                      {"0,0 50x10", "0,10 50x10"}},
                             GridCase{"VerticalFillSharesTheSpareHeight",
                                      0,
                                      0,
                                      [](Window& w) {
                                          auto* const grid = new NLayoutGrid(w.window, 1, 0);
                                          NXmlItem fill = Element({{"verticalfill", NVariant(int8_t(1))}});
                                          grid->LoadDefinition(fill);
                                          Box& a = w.Add("a", 10, 10);
                                          Box& b = w.Add("b", 10, 10);
                                          // The whole height is shared 100 : 300, not just what
                                          // the measured rows leave over: 400 gives 100 and 300,
                                          // where sharing the spare 380 would give 105 and 295.
                                          // Nothing remains, so the rectangle handed on has its
                                          // top at 400, one below its bottom at 399.
                                          b.layoutRatio.y = 300;
                                          grid->Add(a);
                                          grid->Add(b);
                                          return std::vector<Box*>{&a, &b};
                                      },
                                      NRectT<int>(0, 0, 49, 399),
                                      {20, 10, 0, 0},
                                      "0,400,49,399",
                                      {"0,0 50x100", "0,100 50x300"}}),
                         [](auto const& p) { return std::string(p.param.name); });

// The answer is a bit mask, 1 for wide and 2 for high. It follows the current ratios and the fill
// flag at each call, so changing them between calls is enough.
TEST(GridResizability, ComesFromRatioColumnsAndWithVerticalFillFromRows)
{
    Window w;
    auto* const grid = new NLayoutGrid(w.window, 1, 0);
    Box& a = w.Add("a", 10, 10);
    a.resizability = 3;
    grid->Add(a);
    EXPECT_EQ(grid->DetectResizability(), 1);
    grid->verticalFill = true;
    EXPECT_EQ(grid->DetectResizability(), 3);
    // The box itself still answers 3; with both ratios at zero the grid has no column or row that
    // could pass this on.
    a.layoutRatio = NVector2DT<int>(0, 0);
    EXPECT_EQ(grid->DetectResizability(), 0);
}

// Grid documents are read from layout files: absurd column counts fail clearly, and an
// absurd span is cut to what its 16 bits hold instead of running the cursor for ever.
TEST(GridDocuments, AbsurdSizesFailClearlyOrAreCut)
{
    Window w;
    auto* const grid = new NLayoutGrid(w.window, 3, 0);
    for (int32_t columns : {-1, 1000000000})
    {
        NXmlItem bad = Element({{"columns", NVariant(columns)}});
        try
        {
            grid->LoadDefinition(bad);
            // Reached only when the load did not throw, which is the failure here.
            ADD_FAILURE() << columns;
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Narrow(e.message), "Invalid number of grid columns.");
        }
    }
    // A constructor that throws must not leave its layout in the window's list, which would then
    // point to an object that never came to be.
    int const layouts = w.window.layouts.GetCount();
    EXPECT_THROW(NLayoutGrid(w.window, -2, 0), NException);
    EXPECT_EQ(w.window.layouts.GetCount(), layouts);
    Box& a = Fixed(w, *grid, "a", 10, 10);
    // Both values are limited, not truncated: keeping just the low 16 bits would turn them into
    // -27648 and -4464.
    NXmlItem huge = Element({{"hspan", NVariant(int32_t(2000000000))}, {"vspan", NVariant(int32_t(-70000))}});
    grid->LoadControlDefinition(a, huge);
    EXPECT_EQ(NLayoutGrid::GetHSpan(a), 32767);
    EXPECT_EQ(NLayoutGrid::GetVSpan(a), -32768);
    // Over three columns the cut span needs 32767 / 3 rounded up, 10923 rows, which the bound of
    // 10924 allows.
    EXPECT_LE(grid->GetRowCount(), 32767 / 3 + 2);
    Sizes const s = MinSize(*grid, w.window);
    // The thousands of empty rows and the span beyond the last column add nothing: the grid still
    // measures 10 wide and takes 10 in height.
    EXPECT_EQ(s.clientW, 10);
    EXPECT_EQ(Text(grid->ExecuteLayout(w.window, NRectT<int>(0, 0, 99, 99))), "0,10,99,99");
}

// Each span of 32767 in one column opens 32767 rows; the grid refuses to grow past a
// million cells instead of spending memory and time on them.
TEST(GridDocuments, AGridThatWouldHoldMoreThanAMillionCellsIsRefused)
{
    Window w;
    auto* const grid = new NLayoutGrid(w.window, 1, 0);
    NXmlItem huge = Element({{"hspan", NVariant(int32_t(32767))}});
    std::string message;
    // 32 spans cover 1,048,544 cells, just below 1 << 20 = 1,048,576, so the 33rd has to be
    // refused at the latest and 40 rounds are enough. The caught message also ends the loop.
    for (int i = 0; i < 40 && message.empty(); ++i)
    {
        // Outside the try block: the refusal is expected from loading the span, and an exception
        // from adding the box would fail the test.
        Box& b = Fixed(w, *grid, "b", 10, 10);
        try
        {
            grid->LoadControlDefinition(b, huge);
        }
        catch (NException const& e)
        {
            message = Narrow(e.message);
        }
    }
    EXPECT_EQ(message, "The grid layout has too many cells.");
    EXPECT_LE(grid->cells.GetCount(), 1 << 20);
    NXmlItem wide = Element({{"columns", NVariant(int32_t(32767))}});
    EXPECT_THROW(grid->LoadDefinition(wide), NException);
    // The refused load leaves the old column count in place.
    EXPECT_EQ(grid->columns, 1);
}
} // namespace
