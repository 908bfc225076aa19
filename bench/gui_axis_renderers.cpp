// Axis renderers: one Process of the list renderer over 201 ticks (bipolar percents) and
// 500 ticks (integers with four levels) on a 1000-pixel axis, at the four levels of detail
// (windows of width 1, 0.4, 0.2 and 0.05), with labels measured in the plain style's
// Roboto and without labels, to show what measuring costs. Labels keep their sizes between
// calls; the last benchmark measures every candidate once, as each call would without that.
#include <benchmark/benchmark.h>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/styles/NPlainStyle.h"

namespace
{
constexpr double kWidths[4] = {1.0, 0.4, 0.2, 0.05};

void BM_AxisProcess(benchmark::State& state)
{
    int const ticks = int(state.range(0));
    double const width = kWidths[state.range(1)];
    bool const drawLabels = state.range(2) != 0;
    NPlainStyle style;
    NBitmap bitmap(NVector2DT<int>(8, 8));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(nullptr, &style, &bitmap);
    NAxisRendererPercents percents;
    NAxisRendererIntegers integers;
    NAxisRendererList* renderer = nullptr;
    if (ticks == 201)
    {
        percents.Initialize(-100, 100, 20);
        renderer = &percents;
    }
    else
    {
        integers.Initialize(0, ticks - 1, 100);
        renderer = &integers;
    }
    // Centred, so every level finds ticks in the window.
    double const min = width == 1.0 ? 0.0 : 0.5 - width / 2, max = width == 1.0 ? 1.0 : 0.5 + width / 2;
    NRectT<int> const strip(41, 300, 1040, 315);
    NAxisRenderer::Params params;
    params.drawLabels = drawLabels;
    int labels = 0, lines = 0;
    for (auto _ : state)
    {
        NAxisRenderer::Result result;
        benchmark::DoNotOptimize(
            renderer->Process(drawer, strip, NOrientation::Horizontal, result, params, min, max, NStdFont::Enum(3)));
        labels = result.items.GetCount();
        lines = result.lines.GetCount();
    }
    state.counters["labels"] = labels;
    state.counters["lines"] = lines;
    state.counters["candidates"] = renderer->list.GetCount();
}
BENCHMARK(BM_AxisProcess)
    ->ArgNames({"ticks", "window", "labels"})
    ->ArgsProduct({{201, 500}, {0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// What measuring every candidate of the window's levels costs once (the first call, or a
// call after the labels changed).
void BM_AxisMeasureOnly(benchmark::State& state)
{
    NPlainStyle style;
    NBitmap bitmap(NVector2DT<int>(8, 8));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(nullptr, &style, &bitmap);
    NAxisRendererIntegers integers;
    integers.Initialize(0, int(state.range(0)) - 1, 100);
    for (auto* item : integers.list)
        item->Modify().font = NStdFont::Enum(3);
    for (auto _ : state)
        for (auto* item : integers.list)
        {
            int w = 0, h = 0;
            NContentPainter::GetSize(*item, drawer, w, h);
            benchmark::DoNotOptimize(w);
        }
    state.SetItemsProcessed(state.iterations() * integers.list.GetCount());
}
BENCHMARK(BM_AxisMeasureOnly)->ArgName("ticks")->Arg(201)->Arg(500)->Unit(benchmark::kMicrosecond);
} // namespace
