// Function and array graphs: a paint of a function graph over 1000 columns (curve with fill
// and line, the same with the ramp, bars), per column, through the software drawer into a
// 1000 x 400 bitmap and with a drawer that draws nothing (sampling and points alone); an
// array graph of 4096 samples from a ring, prepared and painted.
#include <benchmark/benchmark.h>

#include <cmath>

#include "gui/graphs/framework/NArrayGraphT.h"
#include "gui/graphs/framework/NFunctionGraphT.h"
#include "tests/gui/graphs/NGraphPaintRig.h"

namespace
{
// The graph tests' rig: an editor under a root control, the software drawer into a bitmap
// in a style of fixed colours, and a drawer that draws nothing (sampling and points alone).
using grapheditortest::Canvas;
using grapheditortest::Rig;
using grapheditortest::SilentDrawer;

constexpr int kColumns = 1000;
constexpr int kRows = 400;

struct SineType
{
    void Snapshot() {}
    double GetValue(double x) const { return 0.5 + 0.4 * std::sin(6.283185307179586 * x); }
};

enum Mode
{
    kCurve,
    kGradient,
    kBars,
};

template <class Drawer>
void PaintFunction(benchmark::State& state, Drawer& drawer, Mode mode)
{
    Rig rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    NFunctionGraphT<SineType> graph;
    graph.fillAlpha = 0.4f;
    graph.gradient = mode == kGradient || mode == kBars;
    graph.barCount = mode == kBars ? 32 : 0;
    rig.editor.AddGraph(graph, 0);
    for (auto _ : state)
    {
        graph.Paint(rig.editor, drawer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kColumns);
}

void BM_FunctionGraphSoftware(benchmark::State& state)
{
    Canvas canvas(kColumns, kRows);
    PaintFunction(state, canvas.drawer, Mode(state.range(0)));
}
BENCHMARK(BM_FunctionGraphSoftware)->Arg(kCurve)->Arg(kGradient)->Arg(kBars)->Unit(benchmark::kMicrosecond);

void BM_FunctionGraphSamplingOnly(benchmark::State& state)
{
    SilentDrawer drawer(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    PaintFunction(state, drawer, Mode(state.range(0)));
}
BENCHMARK(BM_FunctionGraphSamplingOnly)->Arg(kCurve)->Arg(kGradient)->Unit(benchmark::kMicrosecond);

void BM_ArrayGraph4096(benchmark::State& state)
{
    Canvas canvas(kColumns, kRows);
    Rig rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    NArrayGraphFromListWithCopyT<float> graph;
    NArrayGraphFromListWithCopyT<float>::List ring;
    for (int i = 0; i < 4096; ++i)
        ring.Add(float(0.5 + 0.4 * std::sin(i * 0.01)));
    graph.source = &ring;
    graph.sourceStart = 1234;
    graph.dotAlpha = state.range(0) != 0 ? 1.0f : 0.0f;
    graph.dotSize = 1;
    rig.editor.AddGraph(graph, 0);
    for (auto _ : state)
    {
        graph.PreparePainting();
        graph.Paint(rig.editor, canvas.drawer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_ArrayGraph4096)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
