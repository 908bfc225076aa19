// The saturator's transfer curve: a paint over 1000 columns (curve with fill and line) of a
// soft and a clipping mode, without and with a threshold, through the software drawer into a
// 1000 x 400 bitmap and with a drawer that draws nothing (the curve's sampling alone); and
// the line indicator's paint.
#include <benchmark/benchmark.h>

#include "dsp/saturation/NSaturation.h"
#include "gui/graphs/modules/NSaturatorGraph.h"
#include "gui/graphs/modules/NSaturatorGraphEditor.h"
#include "base/core/NPolygonT.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "tests/gui/graphs/NGraphPaintRig.h"

namespace
{
constexpr int kColumns = 1000;
constexpr int kRows = 400;

// An editor under a root control of its own, without a window, over a 1000 x 400 field.
struct Rig : grapheditortest::Rig
{
    Rig() : grapheditortest::Rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1)) {}
};

// Draws nothing: what the graph itself costs.
class SilentDrawer : public NDrawer
{
public:
    NColor GetColor(NStdColor::Enum) override { return NColor(200, 120, 40, 255); }
    NRectT<int> GetClipRect() const override { return clip; }
    void SetClipRect(NRectT<int> const& r) override { clip = r; }
    void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>&, NLineParams const&, NVector2DT<int> const&) override {}
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double>>&, int, NGraphColors&, NColorOp::Enum,
                              NVector2DT<int> const&) override
    {
    }
    NRectT<int> clip{0, 0, kColumns - 1, kRows - 1};
};

// The software drawer into a 1000 x 400 bitmap, "shape" as every standard colour.
class Canvas : public NDrawerToNBitmap
{
public:
    Canvas() : NDrawerToNBitmap(&bitmap), bitmap(NVector2DT<int>(kColumns, kRows))
    {
        bitmap.Fill(NColor(20, 40, 60, 255));
    }
    NColor GetColor(NStdColor::Enum) override { return NColor(200, 120, 40, 255); }
    int ConvertStandardX(int v) override { return v; }
    int ConvertStandardY(int v) override { return v; }

    NBitmap bitmap;
};

struct Source : NSaturationCurveSource
{
    virtual ~Source() = default;
    int GetCurveMode() const override { return mode; }
    double GetCurveThreshold() const override { return threshold; }
    double GetCurveInputLevel() const override { return 0.5; }
    int mode = 0;
    double threshold = 1e-40;
};

// Arguments: mode, threshold in hundredths.
template <class Drawer>
void PaintCurve(benchmark::State& state, Drawer& drawer)
{
    Source source;
    source.mode = int(state.range(0));
    source.threshold = state.range(1) > 0 ? double(state.range(1)) / 100.0 : 1e-40;
    Rig rig;
    NSaturatorGraph graph;
    graph.owner = &source;
    rig.editor.AddGraph(graph, 1);
    for (auto _ : state)
    {
        graph.Paint(rig.editor, drawer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kColumns);
}

void BM_SaturatorCurveSoftware(benchmark::State& state)
{
    Canvas canvas;
    PaintCurve(state, canvas);
}
BENCHMARK(BM_SaturatorCurveSoftware)
    ->Args({NSaturationMode::Soft1, 0})
    ->Args({NSaturationMode::Clip2, 0})
    ->Args({NSaturationMode::Clip2, 30})
    ->Args({NSaturationMode::Folder2, 30})
    ->Unit(benchmark::kMicrosecond);

void BM_SaturatorCurveSamplingOnly(benchmark::State& state)
{
    SilentDrawer drawer;
    PaintCurve(state, drawer);
}
BENCHMARK(BM_SaturatorCurveSamplingOnly)
    ->Args({NSaturationMode::Soft1, 0})
    ->Args({NSaturationMode::Clip2, 30})
    ->Unit(benchmark::kMicrosecond);

void BM_SaturatorIndicator(benchmark::State& state)
{
    Source source;
    Canvas canvas;
    Rig rig;
    NSaturatorLevelIndicator indicator;
    indicator.owner = &source;
    rig.editor.AddGraph(indicator, 0);
    for (auto _ : state)
    {
        indicator.Paint(rig.editor, canvas);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SaturatorIndicator)->Unit(benchmark::kMicrosecond);
} // namespace
