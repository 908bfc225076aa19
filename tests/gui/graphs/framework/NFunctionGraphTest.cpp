// The function-graph painter: the colours it builds, the curve's rows against numpy's
// evaluation of the mapping, the fill's alpha on painted pixels, the calls of curve,
// interval and bar mode against the formulas written out, the ranges each graph type
// brings, and a picture of the kinds of graphs.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='NFunctionGraph*Golden*'
// which rewrites tests/gui/graphs/framework/pictures/function_graphs.png; look at it before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "dsp/eq/EqShapeGraph.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "graphics/NGraphColors.h"
#include "gui/graphs/framework/NArrayGraphT.h"
#include "gui/graphs/framework/NFunctionGraphT.h"
#include "gui/graphs/modules/NSaturatorGraph.h"
#include "gui/graphs/modules/NVisualizerShapeGraph.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using grapheditortest::BlendOver;
using grapheditortest::Canvas;
using grapheditortest::kBackdrop;
using grapheditortest::kShape;
using grapheditortest::RecordingDrawer;
using grapheditortest::Rig;

constexpr double kPi = 3.14159265358979323846;

double Sine(double x)
{
    return 0.5 + 0.4 * std::sin(2.0 * kPi * x);
}

// A graph type answering a function of x, with its own ranges.
struct FunctionType
{
    void Snapshot()
    {
        ++snapshots;
        if (snapshotThrows)
            throw NException(NStringT<60>("test"), NStringT<60>("Could not acquire lock."), 0);
    }
    double GetValue(double x) const
    {
        if (valueThrows)
            throw NException(NStringT<60>("test"), NStringT<60>("Complex division by zero."), 0);
        return function(x);
    }
    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) const
    {
        minX = ranges[0];
        maxX = ranges[1];
        minY = ranges[2];
        maxY = ranges[3];
    }

    double (*function)(double) = &Sine;
    double ranges[4] = {0.0, 1.0, 0.0, 1.0};
    int snapshots = 0;
    bool snapshotThrows = false;
    bool valueThrows = false;
};
using FunctionGraph = NFunctionGraphT<FunctionType>;

// Collects what reaches the fatal-exception hook.
std::vector<std::string> gReports;
void Collect(NStringT<60> const& message)
{
    gReports.push_back(ToStdAscii(message));
}
struct ReportWatch
{
    ReportWatch()
    {
        gReports.clear();
        NFatalExceptionObserver.store(&Collect);
    }
    ~ReportWatch() { NFatalExceptionObserver.store(nullptr); }
};

bool Same(NColor a, NColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
std::string Text(NColor c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}
NColor WithAlpha(NColor c, int a)
{
    c.a = uint8_t(a);
    return c;
}

// Stop i and i + 1 mixed with weight w out of 255, written out from the stops' table.
NColor RampMix(int i, int w, int alpha)
{
    static int const stops[9][3] = {{80, 0, 0},    {255, 0, 0},  {255, 118, 0},  {255, 230, 0}, {23, 184, 47},
                                    {2, 220, 248}, {29, 2, 152}, {143, 47, 230}, {180, 10, 238}};
    auto mix = [&](int k) { return uint8_t((stops[i + 1][k] * w + stops[i][k] * (255 - w)) >> 8); };
    if (w == 0)
        return NColor(uint8_t(stops[i][0]), uint8_t(stops[i][1]), uint8_t(stops[i][2]), uint8_t(alpha));
    return NColor(mix(0), mix(1), mix(2), uint8_t((alpha * w + alpha * (255 - w)) >> 8));
}

// A graph on an editor whose field is given, mapped.
struct Scene
{
    explicit Scene(NRectT<int> field) : rig(field) { rig.editor.AddGraph(graph, 0); }
    Rig rig;
    FunctionGraph graph;
};

// The colours, one table: the constant source, the nine-stop ramp and its SetAlpha, and what
// a fill of 0.4 and the line over an opaque style colour paint.
TEST(NFunctionGraph, ColoursOneTable)
{
    NGraphColorsConstant constant(kShape, kShape);
    constant.SetAlpha(0.5f);
    NGraphColorsValueToColorT<9> ramp(NFunctionGraphStops, NColor(1, 2, 3, 200));
    NColor const at0 = ramp.GetColor(0.0f), atHalf = ramp.GetColor(0.5f), at89 = ramp.GetColor(8.0f / 9.0f),
                 at1 = ramp.GetColor(1.0f);
    NGraphColorsValueToColorT<9> halved(NFunctionGraphStops, NColor(1, 2, 3, 200));
    halved.SetAlpha(0.5f);

    // Painted: a flat value 0.75 on 0..1 in a 101 x 41 field, the fill's default 0.4. The
    // line lies on row 40 - 0.75 * 40 = 10, the fill below it.
    Scene scene(NRectT<int>(0, 0, 100, 40));
    scene.graph.function = [](double) { return 0.75; };
    Canvas canvas(101, 41);
    scene.graph.Paint(scene.rig.editor, canvas.drawer);
    NColor const filled = canvas.At(50, 30);
    NColor const lineMost = canvas.At(50, 10);
    RecordingDrawer recorder(NRectT<int>(0, 0, 100, 40));
    scene.graph.Paint(scene.rig.editor, recorder);
    ASSERT_EQ(recorder.Of("fill").size(), 1u);
    ASSERT_EQ(recorder.Of("line").size(), 1u);

    struct Row
    {
        char const* name;
        NColor got, expected;
    } const rows[] = {
        {"constant SetAlpha(0.5) on 255 gives 127", constant.GetColor(0.0f), WithAlpha(kShape, 127)},
        {"constant SetAlpha scales the base too", constant.GetColorBase(0.0f), WithAlpha(kShape, 127)},
        {"ramp at 0", at0, NColor(80, 0, 0, 255)},
        {"ramp at 0.5: stops 4 and 5 with 128", atHalf, NColor(12, 201, 147, 254)},
        {"ramp at 8/9", at89, NColor(180, 10, 238, 255)},
        {"ramp at 1", at1, NColor(180, 10, 238, 255)},
        {"ramp SetAlpha(0.5): every stop 127 (first)", halved.stops[0], NColor(80, 0, 0, 127)},
        {"ramp SetAlpha(0.5): every stop 127 (last)", halved.stops[8], NColor(180, 10, 238, 127)},
        {"ramp SetAlpha(0.5) leaves the base colour", halved.GetColorBase(0.3f), NColor(1, 2, 3, 200)},
        {"fill 0.4 of an opaque style colour: alpha 102", recorder.Of("fill")[0].second, WithAlpha(kShape, 102)},
        {"the line keeps 255", recorder.Of("line")[0].first, kShape},
        {"fill pixel: the style colour at 102 over the backdrop", filled, BlendOver(kBackdrop, WithAlpha(kShape, 102))},
        {"line pixel: the style colour itself", lineMost, kShape},
    };
    for (Row const& r : rows)
        EXPECT_TRUE(Same(r.got, r.expected)) << r.name << ": " << Text(r.got) << " instead of " << Text(r.expected);
    for (NColor const& s : halved.stops)
        EXPECT_EQ(int(s.a), 127);
    EXPECT_TRUE(ramp.IsConstant());
}

// y = 0.5 + 0.4 sin(2 pi x) with fill 0.3 in a 640 x 320 field: in every column the line's
// row is numpy's y = bottom - (v - vmin)(bottom - top) / (vmax - vmin) within one pixel, and
// between the line and the base the fill is the style colour at trunc(0.3 * 255) = 76.
TEST(NFunctionGraph, SineCurveRowsEqualNumpyAndTheFillAlphaIs76)
{
    NRectT<int> const field(41, 5, 41 + 639, 5 + 319);
    Scene scene(field);
    scene.graph.fillAlpha = 0.3f;
    Canvas canvas(686, 342);
    scene.graph.Paint(scene.rig.editor, canvas.drawer);

    char const* const script = R"(import sys
import numpy as np
left, top, right, bottom, vmin, vmax, xs, xe = [float(a) for a in sys.argv[1:]]
p = np.arange(int(left), int(right) + 1, dtype=np.float64)
x = (p - left) * (xe - xs) / (right - left) + xs
v = 0.5 + 0.4 * np.sin(2 * np.pi * x)
y = bottom - (v - vmin) * (bottom - top) / (vmax - vmin)
print(' '.join('%.6f' % r for r in y))
)";
    tooltest::ToolResult const numpy =
        tooltest::RunPython(script, {std::to_string(field.left), std::to_string(field.top), std::to_string(field.right),
                                     std::to_string(field.bottom), "0", "1", "0", "1"});
    ASSERT_EQ(numpy.status, 0) << numpy.output;
    std::istringstream in(numpy.output);
    std::vector<double> expected;
    for (double r; in >> r;)
        expected.push_back(r);
    ASSERT_EQ(expected.size(), 640u);

    NColor const fill = BlendOver(kBackdrop, WithAlpha(kShape, 76));
    int checkedRows = 0, checkedFill = 0;
    for (int x = field.left; x <= field.right; ++x)
    {
        // The line's row: the centroid of the pixels it covers most (its red stands out of
        // both the backdrop and the fill), else the most covered one.
        double sum = 0, weight = 0;
        int most = -1, mostRed = 0;
        for (int y = field.top; y <= field.bottom; ++y)
        {
            int const red = canvas.At(x, y).r;
            if (red > mostRed)
                mostRed = red, most = y;
            if (red >= 150)
                sum += y * double(red - fill.r), weight += red - fill.r;
        }
        ASSERT_GE(most, 0) << "no line in column " << x;
        double const row = weight > 0 ? sum / weight : most;
        double const want = expected[size_t(x - field.left)];
        EXPECT_NEAR(row, want, 1.0) << "column " << x;
        ++checkedRows;
        // The fill between the line and the base row (the bottom, value 0).
        for (int y = int(want) + 3; y < field.bottom - 1; y += 7)
        {
            EXPECT_TRUE(Same(canvas.At(x, y), fill))
                << "column " << x << " row " << y << ": " << Text(canvas.At(x, y)) << " instead of " << Text(fill);
            ++checkedFill;
        }
        // Above the curve: the backdrop.
        if (want > field.top + 4)
        {
            EXPECT_TRUE(Same(canvas.At(x, field.top + 1), kBackdrop)) << "column " << x;
        }
    }
    EXPECT_EQ(checkedRows, 640);
    EXPECT_GT(checkedFill, 5000);
    // Outside the field nothing is drawn.
    for (int y = 0; y < 342; ++y)
    {
        EXPECT_TRUE(Same(canvas.At(field.left - 1, y), kBackdrop));
        EXPECT_TRUE(Same(canvas.At(field.right + 1, y), kBackdrop));
    }
}

// Curve mode's calls: one point per visible column at the value of its pixel, values clamped
// to the full Y range (not the view window), the base row rounded half to even, the line
// width scaled from 2 on, the clip set to field and drawer clip together and restored.
TEST(NFunctionGraph, CurveModeCallsFollowTheFormulas)
{
    struct Case
    {
        char const* name;
        double (*function)(double);
        double ranges[4];
        double view[4];
        NRectT<int> drawerClip;
        double baseline;
        int lineWidth, scale;
        int firstColumn, lastColumn, baseRow, drawnWidth;
    } const cases[] = {
        {"unzoomed, the whole field",
         [](double x) { return x; },
         {0, 1, 0, 1},
         {0, 1, 0, 1},
         {0, 0, 500, 500},
         0.0,
         2,
         1,
         10,
         110,
         60,
         2},
        {"a drawer clip narrower than the field",
         [](double x) { return x; },
         {0, 1, 0, 1},
         {0, 1, 0, 1},
         {30, 0, 50, 500},
         0.0,
         2,
         2,
         30,
         50,
         60,
         4},
        {"values beyond the range lie on its edges",
         [](double x) { return 10.0 * x - 5.0; },
         {0, 1, 0, 1},
         {0, 1, 0, 1},
         {0, 0, 500, 500},
         0.0,
         1,
         3,
         10,
         110,
         60,
         1},
        // Row of 0.25 at scale 50 from 60: 47.5, half to even gives 48.
        {"a baseline half a row off rounds to even",
         [](double x) { return x; },
         {0, 1, 0, 1},
         {0, 1, 0, 1},
         {0, 0, 500, 500},
         0.25,
         2,
         1,
         10,
         110,
         48,
         2},
        {"zoomed: visible columns, clamped to the full range",
         [](double x) { return 2.0 * x - 0.5; },
         {0, 1, 0, 1},
         {0.25, 0.5, 0.4, 0.6},
         {0, 0, 500, 500},
         0.5,
         2,
         1,
         10,
         110,
         35,
         2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene(NRectT<int>(10, 10, 110, 60));
        scene.rig.editor.ViewMinX.Get() = c.view[0];
        scene.rig.editor.ViewMaxX.Get() = c.view[1];
        scene.rig.editor.ViewMinY.Get() = c.view[2];
        scene.rig.editor.ViewMaxY.Get() = c.view[3];
        FunctionGraph& g = scene.graph;
        g.function = c.function;
        for (int i = 0; i < 4; ++i)
            g.ranges[i] = c.ranges[i];
        g.baseline = c.baseline;
        g.lineWidth = c.lineWidth;
        g.Zoomed(scene.rig.editor);
        RecordingDrawer d(c.drawerClip);
        d.scale = c.scale;
        g.Paint(scene.rig.editor, d);

        ASSERT_EQ(d.calls.size(), 2u);
        RecordingDrawer::Call const& fill = d.calls[0];
        RecordingDrawer::Call const& line = d.calls[1];
        EXPECT_EQ(fill.what, "fill");
        EXPECT_EQ(line.what, "line");
        EXPECT_EQ(fill.number, c.baseRow);
        EXPECT_EQ(line.width, c.drawnWidth);
        EXPECT_EQ(line.op, NColorOp::AlphaBlend);
        EXPECT_EQ(fill.op, NColorOp::AlphaBlend);
        ASSERT_EQ(int(line.points.size()), c.lastColumn - c.firstColumn + 1);
        EXPECT_EQ(line.points.size(), fill.points.size());
        // The mapping written out.
        double const xs = c.ranges[0] + (c.ranges[1] - c.ranges[0]) * c.view[0];
        double const xe = c.ranges[0] + (c.ranges[1] - c.ranges[0]) * c.view[1];
        double const ys = c.ranges[2] + (c.ranges[3] - c.ranges[2]) * c.view[2];
        double const ye = c.ranges[2] + (c.ranges[3] - c.ranges[2]) * c.view[3];
        for (size_t i = 0; i < line.points.size(); ++i)
        {
            double const px = c.firstColumn + double(i);
            EXPECT_EQ(line.points[i].x, px);
            double const x = (px - 10.0) * (xe - xs) / 100.0 + xs;
            double v = c.function(x);
            v = v < c.ranges[2] ? c.ranges[2] : v > c.ranges[3] ? c.ranges[3] : v;
            EXPECT_NEAR(line.points[i].y, 60.0 + (v - ys) * (10.0 - 60.0) / (ye - ys), 1e-9) << i;
        }
        // The clip was the intersection and is back.
        ASSERT_FALSE(d.clips.empty());
        NRectT<int> const want = NRectT<int>(10, 10, 110, 60).Intersect(c.drawerClip);
        EXPECT_TRUE(d.clips.front() == want);
        EXPECT_TRUE(d.clip == c.drawerClip);
    }
}

// The switches: no line at line alpha 0, no fill at fill alpha 0, the colour through the
// drawer with adjust colour, the interval fill between max(v, 0) and min(v, 0) in the base
// colour, and the ramp as the fill source with the gradient.
TEST(NFunctionGraph, SwitchesChooseWhatIsDrawn)
{
    auto paint = [](auto setUp, RecordingDrawer& d) {
        Scene scene(NRectT<int>(0, 0, 100, 40));
        scene.graph.ranges[2] = -1.0;
        scene.graph.function = [](double x) { return std::sin(2.0 * kPi * x); };
        setUp(scene.graph);
        scene.graph.Zoomed(scene.rig.editor);
        scene.graph.Paint(scene.rig.editor, d);
    };
    {
        RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
        paint([](FunctionGraph& g) { g.lineAlpha = 0.0f; }, d);
        EXPECT_EQ(d.Of("line").size(), 0u);
        EXPECT_EQ(d.Of("fill").size(), 1u);
    }
    {
        RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
        paint([](FunctionGraph& g) { g.fillAlpha = 0.0f; }, d);
        EXPECT_EQ(d.Of("fill").size(), 0u);
        EXPECT_EQ(d.Of("line").size(), 1u);
    }
    {
        RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
        paint(
            [](FunctionGraph& g) {
                g.adjustColor = true;
                g.lineAlpha = 0.5f;
            },
            d);
        ASSERT_EQ(d.Of("line").size(), 1u);
        EXPECT_TRUE(Same(d.Of("line")[0].first, NColor(kShape.b, kShape.g, kShape.r, 127)));
    }
    {
        RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
        paint([](FunctionGraph& g) { g.intervalFill = true; }, d);
        ASSERT_EQ(d.Of("interval").size(), 1u);
        ASSERT_EQ(d.Of("fill").size(), 0u);
        RecordingDrawer::Call const band = d.Of("interval")[0];
        EXPECT_TRUE(Same(band.first, WithAlpha(kShape, 102)));
        ASSERT_EQ(band.points.size(), 101u);
        ASSERT_EQ(band.lower.size(), 101u);
        double const zeroRow = 20.0;
        for (size_t i = 0; i < 101; ++i)
        {
            double const v = std::sin(2.0 * kPi * double(i) / 100.0);
            EXPECT_NEAR(band.points[i].y, 40.0 - (std::max(v, 0.0) + 1.0) * 20.0, 1e-9);
            EXPECT_NEAR(band.lower[i].y, 40.0 - (std::min(v, 0.0) + 1.0) * 20.0, 1e-9);
            EXPECT_LE(band.points[i].y, zeroRow + 1e-9);
            EXPECT_GE(band.lower[i].y, zeroRow - 1e-9);
        }
        // The line runs along the first curve.
        ASSERT_EQ(d.Of("line").size(), 1u);
        EXPECT_EQ(d.Of("line")[0].points[25].y, band.points[25].y);
    }
    {
        // The ramp, its stops at 0.5 * 1 and then at the fill alpha 0.4: 255 * 0.5 = 127,
        // 127 * 0.4 = 50; the base colour (what the software drawer fills with) untouched.
        RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
        paint(
            [](FunctionGraph& g) {
                g.gradient = true;
                g.gradientAlpha = 0.5f;
            },
            d);
        ASSERT_EQ(d.Of("fill").size(), 1u);
        RecordingDrawer::Call const fill = d.Of("fill")[0];
        EXPECT_TRUE(fill.constant);
        EXPECT_TRUE(Same(fill.first, RampMix(4, 128, 50))) << Text(fill.first);
        EXPECT_TRUE(Same(fill.second, kShape));
    }
}

// Bar mode: bar i samples (i + 0.5) / n and spans from the previous right edge + 2 (the
// first from the pixel of 0) to the truncated pixel of (i + 1) / n, from its truncated row to
// the base row, in C over C at ((a + 1) * 100) >> 8, or in the ramp's colour of i / n.
TEST(NFunctionGraph, BarsFollowTheFormulas)
{
    for (bool gradient : {false, true})
    {
        SCOPED_TRACE(gradient ? "gradient" : "plain");
        Scene scene(NRectT<int>(0, 0, 99, 49));
        FunctionGraph& g = scene.graph;
        g.function = [](double x) { return x; };
        g.barCount = 4;
        g.gradient = gradient;
        g.gradientAlpha = 0.5f;
        g.Zoomed(scene.rig.editor);
        RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
        g.Paint(scene.rig.editor, d);
        std::vector<RecordingDrawer::Call> const bars = d.Of("bar");
        ASSERT_EQ(bars.size(), 4u);
        EXPECT_EQ(d.calls.size(), 4u) << "nothing else in bar mode";
        int const lefts[4] = {0, 26, 51, 76}, rights[4] = {24, 49, 74, 99};
        // Rows of 0.125, 0.375, 0.625, 0.875: 49 - 49 v truncated.
        int const tops[4] = {42, 30, 18, 6};
        // Ramp at 0, 0.25, 0.5, 0.75: stops 0 (w 0), 2 (w 64), 4 (w 128), 6 (w 191); stops at
        // alpha 127, then 0.5 of that: 63, and the second ((63 + 1) * 100) >> 8 = 25.
        int const stop[4] = {0, 2, 4, 6}, weight[4] = {0, 64, 128, 191};
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(bars[i].rect.left, lefts[i]);
            EXPECT_EQ(bars[i].rect.right, rights[i]);
            EXPECT_EQ(bars[i].rect.top, tops[i]);
            EXPECT_EQ(bars[i].rect.bottom, 49);
            EXPECT_EQ(bars[i].orientation, 2);
            EXPECT_EQ(bars[i].op, NColorOp::AlphaBlend);
            if (!gradient)
            {
                EXPECT_TRUE(Same(bars[i].first, kShape));
                EXPECT_TRUE(Same(bars[i].second, WithAlpha(kShape, 100)));
            }
            else
            {
                NColor const want = RampMix(stop[i], weight[i], 127);
                EXPECT_TRUE(Same(bars[i].first, WithAlpha(want, 63))) << Text(bars[i].first);
                EXPECT_TRUE(Same(bars[i].second, WithAlpha(want, 25))) << Text(bars[i].second);
            }
        }
    }
}

// Bars narrower than their 2-pixel gap used to be handed over with left > right, which the
// drawer turns into a bar drawn backwards across the gap: they are left out, and every bar
// drawn starts at least 2 pixels right of the one before.
TEST(NFunctionGraph, BarsNarrowerThanTheGapAreLeftOut)
{
    Scene scene(NRectT<int>(0, 0, 99, 49));
    FunctionGraph& g = scene.graph;
    g.function = [](double) { return 0.5; };
    g.barCount = 80;
    g.Zoomed(scene.rig.editor);
    RecordingDrawer d(NRectT<int>(0, 0, 200, 200));
    g.Paint(scene.rig.editor, d);
    std::vector<RecordingDrawer::Call> const bars = d.Of("bar");
    ASSERT_FALSE(bars.empty());
    EXPECT_LT(bars.size(), 80u);
    for (size_t i = 0; i < bars.size(); ++i)
    {
        EXPECT_LE(bars[i].rect.left, bars[i].rect.right);
        if (i > 0)
        {
            EXPECT_GE(bars[i].rect.left, bars[i - 1].rect.right + 2);
        }
    }
}

// Failures: a snapshot that raises is reported and the curve is drawn from the last one; a
// value that raises is reported and nothing is drawn, the clip put back; NaN values lie on
// the range's minimum; a range or view without extent paints nothing; an empty clip draws
// nothing but still takes the snapshot.
TEST(NFunctionGraph, FailuresAndDegenerateMappings)
{
    ReportWatch watch;
    {
        Scene scene(NRectT<int>(0, 0, 50, 20));
        scene.graph.snapshotThrows = true;
        RecordingDrawer d(NRectT<int>(0, 0, 100, 100));
        scene.graph.Paint(scene.rig.editor, d);
        ASSERT_EQ(gReports.size(), 1u);
        EXPECT_EQ(gReports[0], "Could not acquire lock.");
        EXPECT_EQ(d.Of("line").size(), 1u);
    }
    {
        gReports.clear();
        Scene scene(NRectT<int>(0, 0, 50, 20));
        scene.graph.valueThrows = true;
        RecordingDrawer d(NRectT<int>(0, 0, 100, 100));
        scene.graph.Paint(scene.rig.editor, d);
        ASSERT_EQ(gReports.size(), 1u);
        EXPECT_EQ(gReports[0], "Complex division by zero.");
        EXPECT_TRUE(d.calls.empty());
        EXPECT_TRUE(d.clip == NRectT<int>(0, 0, 100, 100));
    }
    {
        Scene scene(NRectT<int>(0, 0, 50, 20));
        scene.graph.function = [](double) { return std::nan(""); };
        RecordingDrawer d(NRectT<int>(0, 0, 100, 100));
        scene.graph.Paint(scene.rig.editor, d);
        std::vector<RecordingDrawer::Call> const lines = d.Of("line");
        ASSERT_EQ(lines.size(), 1u);
        for (NVector2DT<double> const& p : lines[0].points)
            EXPECT_EQ(p.y, 20.0);
    }
    struct Degenerate
    {
        char const* name;
        double ranges[4];
        double viewMaxX;
        NRectT<int> field;
    } const cases[] = {
        {"empty Y range", {0, 1, 0.5, 0.5}, 1.0, {0, 0, 50, 20}},
        {"empty X range", {0.5, 0.5, 0, 1}, 1.0, {0, 0, 50, 20}},
        {"empty view window", {0, 1, 0, 1}, 0.0, {0, 0, 50, 20}},
        {"a field one column wide", {0, 1, 0, 1}, 1.0, {5, 0, 5, 20}},
    };
    for (Degenerate const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene(c.field);
        for (int i = 0; i < 4; ++i)
            scene.graph.ranges[i] = c.ranges[i];
        scene.rig.editor.ViewMaxX.Get() = c.viewMaxX;
        scene.graph.Zoomed(scene.rig.editor);
        RecordingDrawer d(NRectT<int>(0, 0, 100, 100));
        scene.graph.Paint(scene.rig.editor, d);
        EXPECT_TRUE(d.calls.empty());
        Canvas canvas(60, 30);
        scene.graph.Paint(scene.rig.editor, canvas.drawer);
    }
    {
        Scene scene(NRectT<int>(0, 0, 50, 20));
        RecordingDrawer d(NRectT<int>(60, 0, 100, 100));
        scene.graph.Paint(scene.rig.editor, d);
        EXPECT_TRUE(d.calls.empty());
        EXPECT_TRUE(d.clips.empty());
        EXPECT_EQ(scene.graph.snapshots, 1);
    }
}

// Each graph type brings its ranges: the equaliser curve log10 20 .. log10 20000 over the
// display range -24 .. 24 dB (its band list's), the filter visualiser its own override,
// the saturator the unit square.
TEST(NFunctionGraph, RangesOfTheGraphTypes)
{
    Rig rig(NRectT<int>(0, 0, 300, 96));
    double r[4];
    NFunctionGraphT<EqShapeGraph> bare;
    bare.GetRange(r[0], r[1], r[2], r[3]);
    EXPECT_EQ(r[0], MINEQFREQUENCYLOG);
    EXPECT_EQ(r[1], MAXEQFREQUENCYLOG);
    EXPECT_EQ(r[2], -24.0);
    EXPECT_EQ(r[3], 24.0);
    NEqualizerProcessor<0> eq;
    NFunctionGraphT<EqShapeGraph> curve;
    curve.owner = &eq;
    rig.editor.AddGraph(curve, 0);
    EXPECT_EQ(curve.usedRanges[0], eq.bands.minX);
    EXPECT_EQ(curve.usedRanges[1], eq.bands.maxX);
    EXPECT_EQ(curve.usedRanges[2], -24.0);
    EXPECT_EQ(curve.usedRanges[3], 24.0);
    EXPECT_DOUBLE_EQ(curve.ValueToPixelX(MAXEQFREQUENCYLOG), 300.0);
    EXPECT_DOUBLE_EQ(curve.ValueToPixelY(0.0), 48.0);
    EXPECT_EQ(curve.fillAlpha, 0.4f);
    EXPECT_EQ(curve.lineWidth, 2);

    NVisualizerShapeGraph visualizer;
    rig.editor.AddGraph(visualizer, 0);
    EXPECT_DOUBLE_EQ(visualizer.usedRanges[0], NVisualizerShapeGraphType::kMinX);
    EXPECT_DOUBLE_EQ(visualizer.usedRanges[1], NVisualizerShapeGraphType::kMinX + NVisualizerShapeGraphType::kSpanX);
    EXPECT_DOUBLE_EQ(visualizer.usedRanges[2], -60.0);
    EXPECT_DOUBLE_EQ(visualizer.usedRanges[3], 20.0);

    NSaturatorGraph saturator;
    rig.editor.AddGraph(saturator, 0);
    EXPECT_EQ(saturator.usedRanges[0], 0.0);
    EXPECT_EQ(saturator.usedRanges[1], 1.0);
    EXPECT_EQ(saturator.usedRanges[2], 0.0);
    EXPECT_EQ(saturator.usedRanges[3], 1.0);
}

// Painting again at the same size allocates nothing, in curve, interval and bar mode.
TEST(NFunctionGraph, RepaintAllocatesNothing)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        Scene scene(NRectT<int>(0, 0, 999, 399));
        scene.graph.intervalFill = mode == 1;
        scene.graph.barCount = mode == 2 ? 64 : 0;
        scene.graph.gradient = mode == 2;
        grapheditortest::SilentDrawer drawer(NRectT<int>(0, 0, 1999, 999));
        scene.graph.Paint(scene.rig.editor, drawer);
        int const calls = drawer.calls;
        EXPECT_GT(calls, 0);
        zntest::AllocationScope scope;
        for (int i = 0; i < 3; ++i)
            scene.graph.Paint(scene.rig.editor, drawer);
        EXPECT_EQ(scope.Count(), 0);
        EXPECT_EQ(drawer.calls, 4 * calls);
    }
}

// The kinds of graphs in one picture: a curve, an interval fill, a gradient curve, plain
// and gradient bars, and a two-curve array graph with dots fed from a ring.
TEST(NFunctionGraph, GoldenPictureOfTheGraphKinds)
{
    int const panelW = 320, panelH = 160;
    Canvas canvas(2 * panelW, 3 * panelH);
    auto fieldOf = [&](int column, int row) {
        return NRectT<int>(column * panelW + 10, row * panelH + 10, column * panelW + panelW - 11,
                           row * panelH + panelH - 11);
    };
    Rig rig(fieldOf(0, 0));
    NGraphEditor& editor = rig.editor;
    auto paint = [&](NGraph& graph, NRectT<int> field) {
        editor.FieldRect = field;
        graph.Zoomed(editor);
        canvas.drawer.FillRectangle(field, NColor(10, 10, 10, 255), NColorOp::AlphaBlend);
        graph.Paint(editor, canvas.drawer);
    };

    FunctionGraph curve;
    curve.fillAlpha = 0.3f;
    paint(curve, fieldOf(0, 0));

    FunctionGraph interval;
    interval.ranges[2] = -1.0;
    interval.function = [](double x) { return 0.8 * std::sin(4.0 * kPi * x) * (1.0 - x); };
    interval.intervalFill = true;
    interval.OwnColor = NColor(60, 200, 255, 255);
    paint(interval, fieldOf(1, 0));

    FunctionGraph gradient;
    gradient.gradient = true;
    gradient.AlphaFactor = 0.6f;
    gradient.function = [](double x) { return 0.2 + 0.6 * x * x; };
    paint(gradient, fieldOf(0, 1));

    FunctionGraph bars;
    bars.barCount = 12;
    bars.function = [](double x) { return 0.5 + 0.45 * std::sin(2.0 * kPi * x); };
    paint(bars, fieldOf(1, 1));

    FunctionGraph rainbow;
    rainbow.barCount = 9;
    rainbow.gradient = true;
    rainbow.function = [](double x) { return 0.15 + 0.8 * x; };
    paint(rainbow, fieldOf(0, 2));

    NArrayGraphFromListWithCopyT<float> levels;
    NArrayGraphFromListWithCopyT<float>::List ring, lower;
    for (int i = 0; i < 40; ++i)
    {
        // A ring whose oldest sample is at 13: unrolled it rises from left to right.
        int const age = (i - 13 + 40) % 40;
        ring.Add(float(0.3 + 0.6 * age / 39.0));
        lower.Add(float(0.1 + 0.3 * age / 39.0));
    }
    levels.source = &ring;
    levels.sourceStart = 13;
    levels.source2 = &lower;
    levels.source2Start = 13;
    levels.graphFlags = NArrayGraphFromListWithCopyT<float>::kTwoCurves;
    levels.dotAlpha = 1.0f;
    levels.dotSize = 2;
    levels.OwnColor = NColor(120, 255, 120, 255);
    levels.PreparePainting();
    paint(levels, fieldOf(1, 2));

    tooltest::TempFolder folder("zn_function_graphs");
    std::string const picture = folder.File("function_graphs.png");
    canvas.bitmap.SavePNG(NStringT<60>(const_cast<char*>(picture.c_str())));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::string const head = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGBA')
)";
    tooltest::ToolResult const check =
        tooltest::RunPython(head + tooltest::kPythonGoldenTail,
                            {picture, zntest::SourceDir() + "/tests/gui/graphs/framework/pictures/function_graphs.png",
                             update != nullptr && std::string(update) == "1" ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << check.output;
}
} // namespace
