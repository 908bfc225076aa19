// The value-to-pixel coefficients of graphs with ranges against the mapping written out:
// column xOrigin + (v + xOffset) * xScale over the field's width right - left, row
// yOrigin + (v + yOffset) * yScale with the negative height top - bottom, through the
// editor's view window only on the axes that follow the zoom.
#include <gtest/gtest.h>

#include "gui/graphs/framework/NGraphWithRanges.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"

namespace
{
using Graph = NGraphWithRanges<NGraphWithRangesBase>;
using ArrayGraph = NGraphWithRanges<NArrayGraphBase>;

struct Case
{
    char const* name;
    double ranges[4]; // x min, x max, y min, y max
    double view[4];   // view min x, max x, min y, max y
    bool followX, followY;
    NRectT<int> field;
    // Expected first visible values and spans.
    double firstX, spanX, firstY, spanY;
};

TEST(NGraphWithRanges, CoefficientsFollowTheRangesTheFieldAndTheView)
{
    Case const cases[] = {
        {"unzoomed unit ranges", {0, 1, 0, 1}, {0, 1, 0, 1}, true, true, {10, 20, 110, 220}, 0, 1, 0, 1},
        {"X window 0.25..0.5 of 0..100: 25 to 50, xScale w / 25",
         {0, 100, 0, 1},
         {0.25, 0.5, 0, 1},
         true,
         true,
         {10, 20, 110, 220},
         25,
         25,
         0,
         1},
        {"the X switch off ignores the X window",
         {0, 100, 0, 1},
         {0.25, 0.5, 0, 1},
         false,
         true,
         {0, 0, 99, 49},
         0,
         100,
         0,
         1},
        {"Y window of a dB range",
         {1.30103, 4.30103, -24, 24},
         {0, 1, 0.5, 1},
         true,
         true,
         {41, 5, 680, 324},
         1.30103,
         3,
         0,
         24},
        {"the Y switch off ignores the Y window",
         {0, 1, -24, 24},
         {0, 1, 0.5, 1},
         true,
         false,
         {0, 0, 99, 49},
         0,
         1,
         -24,
         48},
        {"both windows", {-1, 1, 10, 20}, {0.5, 0.75, 0.1, 0.3}, true, true, {5, 5, 405, 105}, 0, 0.5, 11, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        grapheditortest::Rig rig(c.field);
        NGraphEditor& editor = rig.editor;
        editor.ViewMinX.Get() = c.view[0];
        editor.ViewMaxX.Get() = c.view[1];
        editor.ViewMinY.Get() = c.view[2];
        editor.ViewMaxY.Get() = c.view[3];
        Graph g;
        g.rangeMinX = c.ranges[0];
        g.rangeMaxX = c.ranges[1];
        g.rangeMinY = c.ranges[2];
        g.rangeMaxY = c.ranges[3];
        g.SetFlag(NGraph::kFollowZoomX, c.followX);
        g.SetFlag(NGraph::kFollowZoomY, c.followY);
        g.Zoomed(editor);

        double const w = c.field.right - c.field.left, h = c.field.top - c.field.bottom;
        EXPECT_DOUBLE_EQ(g.xOffset, -c.firstX);
        EXPECT_DOUBLE_EQ(g.xScale, w / c.spanX);
        EXPECT_DOUBLE_EQ(g.xStep, c.spanX / w);
        EXPECT_EQ(g.xOrigin, double(c.field.left));
        EXPECT_DOUBLE_EQ(g.yOffset, -c.firstY);
        EXPECT_DOUBLE_EQ(g.yScale, h / c.spanY);
        EXPECT_LT(g.yScale, 0.0);
        EXPECT_DOUBLE_EQ(g.yStep, c.spanY / h);
        EXPECT_EQ(g.yOrigin, double(c.field.bottom));
        EXPECT_DOUBLE_EQ(g.xInverseRange, 1.0 / (c.ranges[1] - c.ranges[0]));
        EXPECT_DOUBLE_EQ(g.yInverseRange, 1.0 / (c.ranges[3] - c.ranges[2]));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(g.usedRanges[i], c.ranges[i]);

        // The window's edges land on the field's edges, and pixels map back.
        EXPECT_NEAR(g.ValueToPixelX(c.firstX), c.field.left, 1e-9);
        EXPECT_NEAR(g.ValueToPixelX(c.firstX + c.spanX), c.field.right, 1e-9);
        EXPECT_NEAR(g.ValueToPixelY(c.firstY), c.field.bottom, 1e-9);
        EXPECT_NEAR(g.ValueToPixelY(c.firstY + c.spanY), c.field.top, 1e-9);
        for (double p : {0.0, 17.5, 300.0})
        {
            EXPECT_NEAR(g.ValueToPixelX(g.PixelToValueX(p)), p, 1e-9);
            EXPECT_NEAR(g.ValueToPixelY(g.PixelToValueY(p)), p, 1e-9);
        }
    }
}

// The array base keeps its ranges as a rectangle: x min, y min, x max, y max.
TEST(NGraphWithRanges, ArrayBaseRangesAreARectangle)
{
    ArrayGraph g;
    EXPECT_EQ(g.ranges[0], 0.0);
    EXPECT_EQ(g.ranges[1], 0.0);
    EXPECT_EQ(g.ranges[2], 1.0);
    EXPECT_EQ(g.ranges[3], 1.0);
    g.ranges[0] = -5;
    g.ranges[1] = -60;
    g.ranges[2] = 5;
    g.ranges[3] = 0;
    grapheditortest::Rig rig(NRectT<int>(0, 0, 100, 60));
    g.Actualise(rig.editor);
    EXPECT_EQ(g.usedRanges[0], -5.0);
    EXPECT_EQ(g.usedRanges[1], 5.0);
    EXPECT_EQ(g.usedRanges[2], -60.0);
    EXPECT_EQ(g.usedRanges[3], 0.0);
    EXPECT_DOUBLE_EQ(g.xScale, 10.0);
    EXPECT_DOUBLE_EQ(g.yScale, -1.0);
    EXPECT_DOUBLE_EQ(g.ValueToPixelY(-60.0), 60.0);
    double a, b, c, d;
    g.GetRange(a, b, c, d);
    EXPECT_EQ(a, -5.0);
    EXPECT_EQ(b, 5.0);
    EXPECT_EQ(c, -60.0);
    EXPECT_EQ(d, 0.0);
}

// Graphs start following both zooms; the editor takes a graph's ranges with the take-range
// switch, and the coefficients are made when the graph is added.
TEST(NGraphWithRanges, DefaultsAndAttachment)
{
    Graph g;
    EXPECT_TRUE(g.HasFlag(NGraph::kFollowZoomX));
    EXPECT_TRUE(g.HasFlag(NGraph::kFollowZoomY));
    EXPECT_EQ(g.rangeMinX, 0.0);
    EXPECT_EQ(g.rangeMaxX, 1.0);
    EXPECT_EQ(g.rangeMinY, 0.0);
    EXPECT_EQ(g.rangeMaxY, 1.0);
    g.rangeMinX = 1.30103;
    g.rangeMaxX = 4.30103;
    g.rangeMinY = -24;
    g.rangeMaxY = 24;
    grapheditortest::Rig rig(NRectT<int>(0, 0, 300, 96));
    rig.editor.AddGraph(g, 1);
    EXPECT_EQ(rig.editor.RangeMinX, 1.30103);
    EXPECT_EQ(rig.editor.RangeMaxX, 4.30103);
    EXPECT_EQ(rig.editor.RangeMinY, -24.0);
    EXPECT_EQ(rig.editor.RangeMaxY, 24.0);
    EXPECT_DOUBLE_EQ(g.xScale, 100.0);
    EXPECT_DOUBLE_EQ(g.yScale, -2.0);
    EXPECT_DOUBLE_EQ(g.ValueToPixelY(0.0), 48.0);
}
} // namespace
