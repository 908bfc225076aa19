// Axis renderers: one Process of the list renderer over 201 ticks (bipolar percents) and
// 500 ticks (integers with four levels) on a 1000-pixel axis, at the four levels of detail
// (windows of width 1, 0.4, 0.2 and 0.05), with labels measured in the plain style's
// Roboto and without labels, to show what measuring costs.
#include <benchmark/benchmark.h>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/graphs/NAxisRenderers.h"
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
} // namespace
