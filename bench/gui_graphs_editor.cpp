// Graph editor: one paint of a 1000 x 400 editor in the built-in style into a bitmap, with
// its default labels and grid alone, with four curves of 1000 points each over them (the
// curves stand for graphs), and the full editor: frequency and decibel axes through their
// renderers, four function graphs and an array graph of 4096 samples copied from its ring
// at every paint.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bench/gui_builtin_style_fixture.h"
#include "base/core/NPolygonT.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NLineParams.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/framework/NArrayGraphT.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NFunctionGraphT.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
// A sine of one of four phases as a poly-line through the editor's mapping.
struct Curve : NGraph
{
    void Paint(NGraphEditor& editor, NDrawer& drawer) override
    {
        points.SetCount(1000);
        for (int i = 0; i < 1000; ++i)
        {
            double const u = i / 999.0;
            double const v = 0.5 + 0.4 * std::sin(6.283185307179586 * u + phase);
            points[i] = NVector2DT<double>(editor.FractionToPixelX(u), editor.FractionToPixelY(v));
        }
        NLineParams line;
        line.color = GetColorValue(editor, drawer);
        drawer.PolyLineF(points, line, NVector2DT<int>());
    }
    double phase = 0.0;
    NPolygonT<NVector2DT<double>> points;
};

struct Editor
{
    Editor()
    {
        editor.size = NVector2DT<int>(1000, 400);
        editor.clientRect = NRectT<int>(0, 0, 999, 399);
        editor.hitRect = editor.clientRect;
        editor.ActualiseState();
    }
    bool prepared = benchstyle::PrepareProductStyle();
    benchstyle::Desk desk;
    NGraphEditor editor{desk.app, NStringT<60>("editor")};
};

void Run(benchmark::State& state, int curves)
{
    Editor e;
    Curve graphs[4];
    for (int i = 0; i < curves; ++i)
    {
        graphs[i].phase = i * 0.7;
        e.editor.AddGraph(graphs[i], 0);
    }
    NBitmap picture(e.editor.size);
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(&e.editor, e.editor.GetMainStyle(), &picture);
    for (auto _ : state)
    {
        picture.Fill(NColor(0, 0, 0, 255));
        e.editor.Paint(drawer);
        benchmark::DoNotOptimize(picture.Pixel(20, 20));
    }
    state.counters["curves"] = curves;
}

void BM_GraphEditorPaintAxesAndGrid(benchmark::State& state)
{
    Run(state, 0);
}
BENCHMARK(BM_GraphEditorPaintAxesAndGrid)->Unit(benchmark::kMicrosecond);

void BM_GraphEditorPaintFourCurves(benchmark::State& state)
{
    Run(state, 4);
}
BENCHMARK(BM_GraphEditorPaintFourCurves)->Unit(benchmark::kMicrosecond);
// A sine of a phase over X and Y 0..1.
struct PhasedSine
{
    void Snapshot() {}
    double GetValue(double x) const { return 0.5 + 0.4 * std::sin(6.283185307179586 * x + phase); }
    double phase = 0.0;
};

void BM_GraphEditorPaintFull(benchmark::State& state)
{
    Editor e;
    NAxisRendererFrequencyLn frequencies(20, 20000);
    NAxisRendererVolumedBValues decibels(-60.0, 0.0, 10, NStringT<60>("dB"));
    e.editor.AxisRendererX = &frequencies;
    e.editor.AxisRendererY = &decibels;
    NFunctionGraphT<PhasedSine> sines[4];
    for (int i = 0; i < 4; ++i)
    {
        sines[i].phase = i * 0.7;
        sines[i].fillAlpha = i == 0 ? 0.3f : 0.0f;
        e.editor.AddGraph(sines[i], 0);
    }
    // A ring of 4096 levels whose oldest sample is in the middle.
    NArrayGraphFromListWithCopyT<float> ring;
    for (int i = 0; i < 4096; ++i)
        ring.ownSource.Add(float(0.5 + 0.45 * std::sin(i * 0.01)));
    ring.sourceStart = 2048;
    e.editor.AddGraph(ring, 0);
    e.editor.ActualiseState();
    NBitmap picture(e.editor.size);
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(&e.editor, e.editor.GetMainStyle(), &picture);
    for (auto _ : state)
    {
        picture.Fill(NColor(0, 0, 0, 255));
        ring.PreparePainting();
        e.editor.Paint(drawer);
        benchmark::DoNotOptimize(picture.Pixel(20, 20));
    }
    state.counters["samples"] = 4096;
}
BENCHMARK(BM_GraphEditorPaintFull)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
