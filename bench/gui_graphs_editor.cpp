// Graph editor: one paint of a 1000 x 400 editor in the built-in style into a bitmap, with
// its default labels and grid alone, and with four curves of 1000 points each over them
// (the curves stand for graphs; their own painters are measured with their kinds).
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
#include "gui/graphs/NGraph.h"
#include "gui/graphs/NGraphEditor.h"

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
    static bool Prepare()
    {
        // The window module's per-user files go to a private folder, never the real home.
        static char folder[] = "/tmp/zn_bench_graph_editor_XXXXXX";
        if (mkdtemp(folder) != nullptr)
            setenv("TESSARYN_USER_DATA", folder, 1);
        benchstyle::InstallProductResources();
        NRegisterContentPainter();
        return true;
    }
    bool prepared = Prepare();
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
} // namespace

BENCHMARK_MAIN();
