// The interval graph: a paint of six bands with bars, one selected, on a 1000 x 400 field
// through the software drawer, and one step of a limit drag that pushes the other four.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NGraphIntervals.h"
#include "params/values/NValueNumber.h"

namespace
{
using Number = NValueNumber<double, double, 0, 0>;

// Declaration order matters here: editor is built from root and drawer from bitmap, so each source
// has to come first.
struct Scene
{
    Scene()
    {
        root.SetA(NControl::kDesktop, true);
        // Corners are inclusive, so 0..999 by 0..399 covers the 1000 x 400 bitmap exactly.
        editor.FieldRect = NRectT<int>(0, 0, 999, 399);
        editor.clientRect = NRectT<int>(0, 0, 999, 399);
        // The limits start in ascending order at 0.15, 0.30, 0.45, 0.60 and 0.75; the press in
        // BM_LimitDragStep depends on the last one.
        for (int i = 0; i < 5; ++i)
            graph.limits.push_back(std::make_unique<NGraphIntervals::Limit>(
                new Number(NTypeStorage<double, double>(0.15 + 0.15 * i), 0.0, 1.0), true));
        for (int i = 0; i < 6; ++i)
        {
            auto interval = std::make_unique<NGraphIntervals::Interval>();
            interval->value = new Number(NTypeStorage<double, double>(0.2 + 0.12 * i), 0.0, 1.0);
            interval->ownsValue = true;
            // With i at most 5 both casts stay in byte range: red climbs from 0 to 200, blue falls
            // from 200 to 50.
            interval->color = NColor(uint8_t(40 * i), 120, uint8_t(200 - 30 * i), 255);
            graph.intervals.push_back(std::move(interval));
        }
        graph.centreValue = 0.5;
        graph.ownSelection = 2;
        editor.AddGraph(graph, 0);
        graph.Zoomed(editor);
    }
    ~Scene()
    {
        // The graph is a member and outlives this body, so it is detached while the editor still
        // exists; the editor in turn goes before root, its parent.
        editor.RemoveGraph(graph);
        delete &editor;
    }
    int Send(int type, int x, int y, int flags)
    {
        NSystemEventParams e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        e.control = &editor;
        return graph.Event(editor, e);
    }

    NControl root;
    NGraphEditor& editor = *new NGraphEditor(root, NStringT<60>("editor"));
    NGraphIntervals graph;
    NBitmap bitmap{NVector2DT<int>(1000, 400)};
    NDrawerToNBitmap drawer{&bitmap};
};

void BM_PaintSixBands(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        scene.graph.Paint(scene.editor, scene.drawer);
        benchmark::DoNotOptimize(scene.bitmap.GetPixels());
    }
}
BENCHMARK(BM_PaintSixBands);

// Limit 4 swept across the others and back: each step moves it and restores the order.
void BM_LimitDragStep(benchmark::State& state)
{
    Scene scene;
    // The limit at 0.75 lies near column 0.75 * 999 = 749, so the press at 750 lands on it.
    scene.Send(NSystemEventParams::kLeftDown, 750, 20, NSystemEvent::kLeft);
    int x = 750, step = -7;
    for (auto _ : state)
    {
        x += step;
        // From 750 in steps of 7, x falls to 1, turns, climbs to 995 and turns again. Both ends
        // lie inside the field, and the next step is back within 5..990, so the direction cannot
        // flip twice in a row.
        if (x < 5 || x > 990)
            step = -step;
        scene.Send(NSystemEventParams::kMouseMove, x, 20, NSystemEvent::kLeft);
    }
    scene.Send(NSystemEventParams::kLeftUp, x, 20, 0);
}
BENCHMARK(BM_LimitDragStep);
} // namespace

BENCHMARK_MAIN();
