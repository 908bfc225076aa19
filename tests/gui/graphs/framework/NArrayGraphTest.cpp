// Array graphs: copying the sources (rings unrolled from the oldest sample), and the calls
// and pixels of a paint against the rules written out: n = min(count, w + 1) samples at
// steps of (w + 1) / n from the field's left edge whatever the X range and zoom, values
// clamped to the Y range, dots where a sample's row is off the base row, a second curve two
// pixels higher, and the colours the factors give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/graphs/framework/NArrayGraphT.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using grapheditortest::BlendOver;
using grapheditortest::Canvas;
using grapheditortest::kBackdrop;
using grapheditortest::kShape;
using grapheditortest::RecordingDrawer;
using grapheditortest::Rig;
using Graph = NArrayGraphFromListWithCopyT<float>;
using List = Graph::List;

List Of(std::vector<float> const& samples)
{
    List l;
    for (float s : samples)
        l.Add(s);
    return l;
}
std::vector<float> Values(List const& l)
{
    return std::vector<float>(l.begin(), l.end());
}
bool Same(NColor a, NColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
NColor WithAlpha(NColor c, int a)
{
    c.a = uint8_t(a);
    return c;
}

// What a meter starts from: line 1 at width 2, fill 0.3, no dots (size 4), one curve, base
// 0, the shape colour at factor 1, both zooms followed, the unit ranges.
TEST(NArrayGraph, Defaults)
{
    Graph g;
    EXPECT_EQ(g.lineAlpha, 1.0f);
    EXPECT_EQ(g.lineWidth, 2);
    EXPECT_EQ(g.fillAlpha, 0.3f);
    EXPECT_EQ(g.dotAlpha, 0.0f);
    EXPECT_EQ(g.dotSize, 4);
    EXPECT_EQ(g.graphFlags, 0);
    EXPECT_EQ(g.fillBase, 0.0);
    EXPECT_EQ(int(g.StdColor), 1);
    EXPECT_EQ(int(g.OwnColor.a), 0);
    EXPECT_EQ(g.AlphaFactor, 1.0f);
    EXPECT_EQ(g.flags, NGraph::kDefaultFlags);
    EXPECT_TRUE(g.HasFlag(NGraph::kFollowZoomX) && g.HasFlag(NGraph::kFollowZoomY));
    EXPECT_EQ(g.values.GetCount(), 0);
    EXPECT_EQ(g.points.GetCount(), 0);
}

TEST(NArrayGraph, PreparePaintingUnrollsTheSources)
{
    struct Case
    {
        char const* name;
        std::vector<float> source;
        int start;
        std::vector<float> expected;
    } const cases[] = {
        {"in order", {1, 2, 3, 4, 5}, 0, {1, 2, 3, 4, 5}},
        {"a ring from 3: a b c d e gives d e a b c", {1, 2, 3, 4, 5}, 3, {4, 5, 1, 2, 3}},
        {"a ring from its last sample", {1, 2, 3}, 2, {3, 1, 2}},
        {"empty: the one sample 0", {}, 0, {0}},
        {"empty with a start", {}, 4, {0}},
        {"a start past the end is taken modulo the count", {1, 2, 3, 4, 5}, 8, {4, 5, 1, 2, 3}},
        {"a negative start likewise", {1, 2, 3, 4, 5}, -2, {4, 5, 1, 2, 3}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Graph g;
        EXPECT_EQ(g.source, &g.ownSource);
        EXPECT_EQ(g.source2, nullptr);
        for (float s : c.source)
            g.ownSource.Add(s);
        g.sourceStart = c.start;
        g.values2.Add(9.0f);
        g.PreparePainting();
        EXPECT_EQ(Values(g.values), c.expected);
        // Without a second source its copy is left alone.
        EXPECT_EQ(Values(g.values2), std::vector<float>{9.0f});

        List second = Of(c.source);
        g.source2 = &second;
        g.source2Start = c.start;
        g.PreparePainting();
        EXPECT_EQ(Values(g.values2), c.expected);
    }
    // A null source counts as empty.
    Graph g;
    g.source = nullptr;
    g.PreparePainting();
    EXPECT_EQ(Values(g.values), std::vector<float>{0.0f});
    // Capacities are powers of two.
    List big = Of(std::vector<float>(1000, 0.5f));
    g.source = &big;
    g.PreparePainting();
    EXPECT_EQ(g.values.GetCount(), 1000);
    EXPECT_EQ(g.values.GetCapacity(), 1024);
}

// The field (10, 10, 109, 59): w = 99, so at most 100 samples; rows 59 - 49 v.
TEST(NArrayGraph, PaintTakesTheSamplesAcrossTheWholeWidth)
{
    float const nan = std::nanf("");
    struct Case
    {
        char const* name;
        std::vector<float> samples;
        int start;
        double view[2]; // X window
        double rangeX[2];
        std::vector<float> painted; // after unrolling, clamping aside
    } const cases[] = {
        {"an empty source: one sample 0 across the width", {}, 0, {0, 1}, {0, 1}, {0}},
        {"a ring from 3 painted d e a b c",
         {0.1f, 0.2f, 0.3f, 0.4f, 0.5f},
         3,
         {0, 1},
         {0, 1},
         {0.4f, 0.5f, 0.1f, 0.2f, 0.3f}},
        {"outside the range: on its edges; NaN on the minimum",
         {-3.0f, 0.5f, 7.0f, nan},
         0,
         {0, 1},
         {0, 1},
         {-3.0f, 0.5f, 7.0f, nan}},
        {"zoomed to 0.25..0.5 of 0..100: the same columns",
         {0.2f, 0.9f, 0.4f},
         0,
         {0.25, 0.5},
         {0, 100},
         {0.2f, 0.9f, 0.4f}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig(NRectT<int>(10, 10, 109, 59));
        rig.editor.ViewMinX.Get() = c.view[0];
        rig.editor.ViewMaxX.Get() = c.view[1];
        Graph g;
        g.ranges[0] = c.rangeX[0];
        g.ranges[2] = c.rangeX[1];
        for (float s : c.samples)
            g.ownSource.Add(s);
        g.sourceStart = c.start;
        g.PreparePainting();
        rig.editor.AddGraph(g, 0);
        double const visible = (c.rangeX[1] - c.rangeX[0]) * (c.view[1] - c.view[0]);
        EXPECT_DOUBLE_EQ(g.xScale, 99.0 / visible);
        RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
        g.Paint(rig.editor, d);
        ASSERT_EQ(d.Of("line").size(), 1u);
        std::vector<NVector2DT<double>> const points = d.Of("line")[0].points;
        size_t const n = c.painted.size();
        ASSERT_EQ(points.size(), n == 1 ? 2u : n);
        double const step = 100.0 / double(n);
        for (size_t i = 0; i < n; ++i)
        {
            double v = c.painted[i];
            v = std::isnan(v) ? 0.0 : v < 0 ? 0.0 : v > 1 ? 1.0 : v;
            EXPECT_DOUBLE_EQ(points[i].x, 10.0 + double(i) * step) << i;
            EXPECT_NEAR(points[i].y, 59.0 - 49.0 * v, 1e-9) << i;
        }
        if (n == 1)
        {
            EXPECT_EQ(points[1].x, 109.0);
            EXPECT_EQ(points[1].y, points[0].y);
        }
        ASSERT_EQ(d.Of("fill").size(), 1u);
        EXPECT_EQ(d.Of("fill")[0].number, 59);
        EXPECT_TRUE(d.Of("dot").empty());
        EXPECT_TRUE(d.clip == NRectT<int>(0, 0, 200, 200));
    }
}

TEST(NArrayGraph, MoreSamplesThanColumnsPaintsTheFirstWPlusOne)
{
    Rig rig(NRectT<int>(10, 10, 109, 59));
    Graph g;
    for (int i = 0; i < 250; ++i)
        g.ownSource.Add(float(i) / 250.0f);
    g.sourceStart = 100; // the oldest 100 are samples 100 .. 199
    g.PreparePainting();
    rig.editor.AddGraph(g, 0);
    RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
    g.Paint(rig.editor, d);
    std::vector<NVector2DT<double>> const points = d.Of("line")[0].points;
    ASSERT_EQ(points.size(), 100u);
    for (size_t i = 0; i < 100; ++i)
    {
        EXPECT_DOUBLE_EQ(points[i].x, 10.0 + double(i));
        EXPECT_NEAR(points[i].y, 59.0 - 49.0 * double(float(100 + i) / 250.0f), 1e-9);
    }
}

// Dots where the row is off the base row (a sample equal to the fill base has none), at the
// curve's points rounded, radius the scaled dot size, in the dot alpha; none collected at
// dot alpha 0. The colours: fill, line and dots each their factor times the colour's alpha.
TEST(NArrayGraph, DotsAndColours)
{
    for (float dotAlpha : {0.0f, 0.5f})
    {
        SCOPED_TRACE(dotAlpha);
        Rig rig(NRectT<int>(10, 10, 109, 59));
        Graph g;
        g.ownSource = Of({0.0f, 0.5f, 0.0f, 1.0f});
        g.dotAlpha = dotAlpha;
        g.dotSize = 3;
        g.lineAlpha = 0.8f;
        g.fillAlpha = 0.3f;
        g.PreparePainting();
        rig.editor.AddGraph(g, 0);
        RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
        d.scale = 2;
        g.Paint(rig.editor, d);
        EXPECT_TRUE(Same(d.Of("fill")[0].second, WithAlpha(kShape, 76)));
        EXPECT_TRUE(Same(d.Of("line")[0].first, WithAlpha(kShape, 204)));
        std::vector<RecordingDrawer::Call> const dots = d.Of("dot");
        if (dotAlpha == 0.0f)
        {
            EXPECT_EQ(g.dots.GetCount(), 0);
            EXPECT_TRUE(dots.empty());
            continue;
        }
        // Samples 1 and 3: columns 10 + 25 and 10 + 75, rows 34.5 (to even: 34) and 10.
        ASSERT_EQ(dots.size(), 2u);
        EXPECT_EQ(dots[0].points[0].x, 35.0);
        EXPECT_EQ(dots[0].points[0].y, 34.0);
        EXPECT_EQ(dots[1].points[0].x, 85.0);
        EXPECT_EQ(dots[1].points[0].y, 10.0);
        for (RecordingDrawer::Call const& dot : dots)
        {
            EXPECT_EQ(dot.number, 6);
            EXPECT_TRUE(Same(dot.first, WithAlpha(kShape, 127)));
            EXPECT_EQ(dot.op, NColorOp::AlphaBlend);
        }
    }
}

// Two curves: the second two pixels higher, the band between them in the fill colour, the
// line along both; missing samples of the second count as 0.
TEST(NArrayGraph, TwoCurvesMakeABand)
{
    Rig rig(NRectT<int>(10, 10, 109, 59));
    Graph g;
    g.ownSource = Of({0.8f, 0.9f, 1.0f, 0.7f});
    List second = Of({0.2f, 0.3f});
    g.source2 = &second;
    g.graphFlags = Graph::kTwoCurves;
    g.PreparePainting();
    rig.editor.AddGraph(g, 0);
    RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
    g.Paint(rig.editor, d);
    ASSERT_EQ(d.Of("interval").size(), 1u);
    EXPECT_TRUE(d.Of("fill").empty());
    RecordingDrawer::Call const band = d.Of("interval")[0];
    EXPECT_TRUE(Same(band.first, WithAlpha(kShape, 76)));
    ASSERT_EQ(band.lower.size(), 4u);
    float const lower[4] = {0.2f, 0.3f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(band.lower[size_t(i)].y, 59.0 - 49.0 * double(lower[i]) - 2.0, 1e-9) << i;
    std::vector<RecordingDrawer::Call> const lines = d.Of("line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].points.size(), 4u);
    EXPECT_EQ(lines[1].points[1].y, band.lower[1].y);
}

// On pixels: the fill of 0.3 is the style colour at 76 over the backdrop; nothing lands
// outside the field; preparing and painting again allocates nothing.
TEST(NArrayGraph, PixelsAndNoAllocationOnRepaint)
{
    Rig rig(NRectT<int>(10, 10, 109, 59));
    Graph g;
    List ring = Of(std::vector<float>(4096, 0.8f));
    g.source = &ring;
    g.sourceStart = 1000;
    g.dotAlpha = 1.0f;
    g.dotSize = 1;
    g.PreparePainting();
    rig.editor.AddGraph(g, 0);
    Canvas canvas(120, 70);
    g.Paint(rig.editor, canvas.drawer);
    NColor const fill = BlendOver(kBackdrop, WithAlpha(kShape, 76));
    for (int x = 12; x <= 107; ++x)
        for (int y = 25; y <= 57; ++y)
            ASSERT_TRUE(Same(canvas.At(x, y), fill)) << x << ", " << y;
    for (int y = 0; y < 70; ++y)
    {
        EXPECT_TRUE(Same(canvas.At(9, y), kBackdrop));
        EXPECT_TRUE(Same(canvas.At(110, y), kBackdrop));
    }
    for (int x = 0; x < 120; ++x)
        EXPECT_TRUE(Same(canvas.At(x, 60), kBackdrop));

    // A sloped ring of 4096 samples in a wide field, with two curves and dots.
    for (int i = 0; i < 4096; ++i)
        ring[i] = float(i % 97) / 97.0f;
    List second = Of(std::vector<float>(4096, 0.1f));
    g.source2 = &second;
    g.graphFlags = Graph::kTwoCurves;
    rig.editor.FieldRect = NRectT<int>(0, 0, 1999, 399);
    g.Zoomed(rig.editor);
    grapheditortest::SilentDrawer silent(NRectT<int>(0, 0, 1999, 399));
    g.PreparePainting();
    g.Paint(rig.editor, silent);
    EXPECT_GT(g.dots.GetCount(), 1000);
    zntest::AllocationScope scope;
    for (int i = 0; i < 3; ++i)
    {
        g.PreparePainting();
        g.Paint(rig.editor, silent);
    }
    EXPECT_EQ(scope.Count(), 0);
}
} // namespace
