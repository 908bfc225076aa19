// The saturator's transfer-curve graph over a curve source: the curve values, the zoom
// mapping, the painted curve of every Mode against a numpy evaluation of the curve (the
// straight line up to the threshold, the bend above), a Mode change at the next paint, and
// the line indicator at the source's level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gui/graphs/modules/NSaturatorGraph.h"
#include "gui/graphs/modules/NSaturatorGraphEditor.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
struct Source : NSaturationCurveSource
{
    virtual ~Source() = default;
    int GetCurveMode() const override { return mode; }
    double GetCurveThreshold() const override { return threshold; }
    double GetCurveInputLevel() const override { return level; }
    void SetCurveDisplay(Display* d) override { display = d; }
    int mode = 0;
    double threshold = 0.0;
    double level = 0.25;
    Display* display = nullptr;
};

// The canvas drawer that also keeps the lines it is given as end points.
class RecordingLines : public NDrawerUsingStyle<NDrawerToNBitmap>
{
public:
    RecordingLines(NStyleLookup* style_, NBitmap* picture) : NDrawerUsingStyle(nullptr, style_, picture) {}
    void LineF(NVector2DT<double> const& a, NVector2DT<double> const& b, NLineParams const& params) override
    {
        lines.push_back({a, b, params.color});
        NDrawerUsingStyle::LineF(a, b, params);
    }
    struct Line
    {
        NVector2DT<double> a, b;
        NColor c;
    };
    std::vector<Line> lines;
};

// The landed curve of every mode, evaluated in numpy from its formulas: curve constants K and
// M, the threshold's scales, the normalising gain 1 / (t + C(1 - t)), and the straight line
// below t. Each picture's column must carry the line within one pixel of that row, nothing
// above and the fill below. Arguments: width, height, then per picture its file, mode and
// threshold.
char const* const kCurveOracle = R"(import sys
import numpy as np
from PIL import Image
K = [1.5707964, 1.1941919, 1.0, 1.0, 3.1415927, 3.0, 6.2831855, 1.1941919, 6.2831855]
M = [0.63661975, 0.83738637, 0.5, 1.0, 0.31830987, 0.33333334, 0.15915494, 0.83738637, 0.15915494]
def C(mode, v, iS, oS):
    s = iS * v
    if mode == 0: return oS * np.sin(s)
    if mode in (1, 7):
        q = 0.15 * s * s
        return (s - (q * s + q)) * oS
    if mode == 2: return oS - oS * (s - 1.0) ** 2
    if mode == 3: return v / (1.0 + s * s)
    if mode == 4: return oS * np.tanh(s)
    if mode == 5: return oS * (s * (s * s + 27.0) / (9.0 * s * s + 27.0))
    return oS * np.arctan(s)
def curve(mode, t, x):
    if mode == 9: return x
    if t <= 1e-8: t = 0.0
    d = 1.0 / (1.0 - t)
    iS, oS = K[mode] * d, M[mode] * (1.0 - t)
    g = 1.0 / (t + C(mode, 1.0 - t, iS, oS))
    y = np.where(x < t, g * x, g * (t + C(mode, np.maximum(x - t, 0.0), iS, oS)))
    return np.clip(np.where(x < 1.0, y, 1.0), 0.0, 1.0)
w, h = int(sys.argv[1]), int(sys.argv[2])
back = np.array([20, 40, 60])
checked = 0
args = sys.argv[3:]
for k in range(0, len(args), 3):
    name, mode, t = args[k], int(args[k + 1]), float(args[k + 2])
    img = np.asarray(Image.open(name).convert('RGB')).astype(int)
    cols = np.arange(0, w + 1)
    rows = h - curve(mode, t, cols / w) * h
    # The line's ink: red stands out of both the fill (73) and the ground (20).
    red = img[:, :, 0]
    ground = (img == back).all(axis=2)
    for x in range(2, w - 1):
        ink = np.nonzero(red[:, x] >= 100)[0]
        if len(ink) == 0:
            print(name, 'mode', mode, 'column', x, 'no line'); sys.exit(1)
        steep = abs(rows[x + 1] - rows[x - 1]) / 2.0 > 1.0
        if steep:
            # A steep column covers the span to its neighbours: the row lies within it.
            ok = ink.min() - 1.0 <= rows[x] <= ink.max() + 1.0
            row = rows[x]
        else:
            wgt = red[ink, x] - 73.0
            row = float((ink * wgt).sum() / wgt.sum())
            ok = abs(row - rows[x]) <= 1.0
        if not ok:
            print(name, 'mode', mode, 't', t, 'column', x, 'want row', rows[x], 'line', row, ink); sys.exit(1)
        top = int(np.floor(min(rows[x - 1], rows[x], rows[x + 1]))) - 3
        if top > 0 and not ground[:top, x].all():
            print(name, 'mode', mode, 'column', x, 'drawn above row', top); sys.exit(1)
        below = int(np.ceil(max(rows[x - 1], rows[x], rows[x + 1]))) + 3
        if below < h - 1 and ground[below:h - 1, x].any():
            print(name, 'mode', mode, 'column', x, 'no fill below row', below); sys.exit(1)
    if t > 0.05 and mode != 9:
        # A straight line up to t, bent above it.
        xs = np.arange(2, int(t * w) - 1)
        slope = (h - rows[xs]) / (xs / w)
        if np.ptp(slope) > 1e-6 * h:
            print('not straight below t', mode); sys.exit(1)
        x9 = int(0.9 * w)
        if abs((h - rows[x9]) - slope[0] * 0.9) < 2.0:
            print('no bend above t', mode); sys.exit(1)
    checked += 1
print('checked', checked)
)";
} // namespace

TEST(NSaturatorGraphTest, PlotsThePureCurve)
{
    Source source;
    NSaturatorGraph graph;
    EXPECT_EQ(graph.fillAlpha, 0.3f);
    EXPECT_EQ(graph.lineWidth, 2);
    graph.owner = &source;
    EXPECT_EQ(graph.GetIndicatorLevel(), 0.25);

    // With a threshold t the plot is a straight line through 0 up to t (the waveshaper's
    // normalisation sets its slope) and bends above it.
    for (int mode = 0; mode < 9; ++mode)
    {
        SCOPED_TRACE(mode);
        source.mode = mode;
        source.threshold = 0.25;
        graph.Snapshot();
        EXPECT_EQ(graph.GetValue(0.0), 0.0);
        double const slope = graph.GetValue(0.05) / 0.05;
        for (double x : {0.1, 0.15, 0.2})
            EXPECT_NEAR(graph.GetValue(x), std::min(slope * x, 1.0), 1e-6) << x;
        double const above = graph.GetValue(0.9);
        EXPECT_LE(above, 1.0);
        EXPECT_GE(above, 0.0);
        EXPECT_GT(std::fabs(above - std::min(slope * 0.9, 1.0)), 1e-4) << "bends above the threshold";
    }
    // The default threshold bends from 0; a change shows at the next snapshot.
    source.mode = 0;
    source.threshold = 1e-40;
    graph.Snapshot();
    double const soft = graph.GetValue(0.5);
    EXPECT_LT(std::fabs(graph.GetValue(0.01) - 0.01), 0.01);
    source.mode = 4;
    EXPECT_EQ(graph.GetValue(0.5), soft) << "until the next snapshot";
    graph.Snapshot();
    EXPECT_NE(graph.GetValue(0.5), soft);
    // Output values are clamped to 0..1.
    for (double x : {0.0, 0.3, 1.0, 2.0})
    {
        EXPECT_GE(graph.GetValue(x), 0.0);
        EXPECT_LE(graph.GetValue(x), 1.0);
    }
}

TEST(NSaturatorGraphTest, ZoomMapping)
{
    NSaturatorGraphMapping m;
    // Zoomed to input 0.25..0.75, output 0..0.5, client 10..110 x 20..220.
    m.Set(0.25, 0.75, 0.0, 0.5, 10.0, 20.0, 110.0, 220.0);
    EXPECT_DOUBLE_EQ(m.PixelX(0.25), 10.0);
    EXPECT_DOUBLE_EQ(m.PixelX(0.75), 110.0);
    EXPECT_DOUBLE_EQ(m.PixelY(0.0), 220.0);
    EXPECT_DOUBLE_EQ(m.PixelY(0.5), 20.0);
    EXPECT_DOUBLE_EQ(m.ValueX(60.0), 0.5);
}

// Every Mode at the default threshold and at 0.3, painted by one graph whose source changes
// between paints: each paint shows the curve the source names at that moment, and its pixel
// rows equal the numpy evaluation of the landed curve within one pixel.
TEST(NSaturatorGraphTest, PaintedCurveEqualsNumpyForEveryMode)
{
    constexpr int w = 400, h = 200;
    Source source;
    grapheditortest::Rig rig(NRectT<int>(0, 0, w, h));
    NSaturatorGraph graph;
    graph.owner = &source;
    rig.editor.AddGraph(graph, 1);
    tooltest::TempFolder folder("zn_saturator_curves");
    std::vector<std::string> args = {std::to_string(w), std::to_string(h)};
    int painted = 0;
    for (double t : {1e-40, 0.3})
        for (int mode = 0; mode < 10; ++mode)
        {
            grapheditortest::Canvas canvas(w + 1, h + 1);
            source.mode = mode;
            source.threshold = t;
            graph.Paint(rig.editor, canvas.drawer);
            EXPECT_EQ(graph.saturation.mode, mode < 9 ? mode : 9) << "taken at this paint";
            std::string const file = folder.File("curve_" + std::to_string(painted++) + ".png");
            canvas.bitmap.SavePNG(NStringT<60>(file.c_str()));
            grapheditortest::KeepPicture(canvas.bitmap, "saturator_curve_" + std::to_string(painted - 1));
            args.insert(args.end(), {file, std::to_string(mode), t < 1e-8 ? "0" : "0.3"});
        }
    tooltest::ToolResult const check = tooltest::RunPython(kCurveOracle, args);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("checked 20"), std::string::npos) << check.output;
}

// The builder: the curve takes the editor's ranges and comes first, the line indicator on
// top; level axes on both sides; the builder is the source's display until it goes.
TEST(NSaturatorGraphEditorTest, BuildsTheEditorInOrder)
{
    Source source;
    NControl root;
    root.SetA(NControl::kDesktop, true);
    {
        NSaturatorGraphEditor built(root, NStringT<60>("Saturator"), source);
        ASSERT_NE(built.editor, nullptr);
        ASSERT_EQ(built.editor->Graphs.size(), 2u);
        EXPECT_EQ(built.editor->Graphs[0], static_cast<NGraph*>(&built.graph));
        EXPECT_EQ(built.editor->Graphs[1], static_cast<NGraph*>(&built.indicator));
        EXPECT_EQ(built.editor->AxisRendererX, &built.inputAxis);
        EXPECT_EQ(built.editor->AxisRendererY, &built.outputAxis);
        EXPECT_EQ(built.editor->RangeMinX, 0.0);
        EXPECT_EQ(built.editor->RangeMaxX, 1.0);
        EXPECT_EQ(built.editor->RangeMinY, 0.0);
        EXPECT_EQ(built.editor->RangeMaxY, 1.0);
        EXPECT_TRUE(built.graph.HasFlag(NGraph::kFollowZoomX));
        EXPECT_TRUE(built.graph.HasFlag(NGraph::kFollowZoomY));
        EXPECT_EQ(built.graph.owner, &source);
        EXPECT_EQ(source.display, static_cast<NSaturationCurveSource::Display*>(&built));
        built.RepaintIndicator();
    }
    EXPECT_EQ(source.display, nullptr);
}

// The line sits at the source's level as it is at each paint, through the zoom mapping, and
// does not take a drag.
TEST(NSaturatorGraphEditorTest, IndicatorFollowsTheLevelAtEachPaint)
{
    Source source;
    grapheditortest::Rig rig(NRectT<int>(0, 0, 400, 200));
    NSaturatorLevelIndicator indicator;
    indicator.owner = &source;
    rig.editor.AddGraph(indicator, 0);
    grapheditortest::Canvas canvas(401, 201);
    RecordingLines drawer(&canvas.style, &canvas.bitmap);
    for (double level : {0.25, 0.7})
    {
        source.level = level;
        drawer.lines.clear();
        indicator.Paint(rig.editor, drawer);
        ASSERT_EQ(drawer.lines.size(), 1u);
        EXPECT_DOUBLE_EQ(drawer.lines[0].a.x, 400.0 * level);
        EXPECT_DOUBLE_EQ(drawer.lines[0].b.x, 400.0 * level);
        EXPECT_EQ(drawer.lines[0].c.a, 127) << "half the style colour's alpha";
    }
    rig.editor.ViewMinX.Get() = 0.5;
    indicator.Zoomed(rig.editor);
    drawer.lines.clear();
    indicator.Paint(rig.editor, drawer);
    ASSERT_EQ(drawer.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(drawer.lines[0].a.x, (0.7 - 0.5) * 400.0 / 0.5);
    NSystemEventParams press = grapheditortest::PointerEvent(NSystemEventParams::kLeftDown, 320, 100);
    EXPECT_EQ(indicator.Event(rig.editor, press), 0);
}
