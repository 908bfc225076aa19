// The envelope graph: a paint at 10, 1000 and 100000 points on a 1000 x 400 field through
// the software drawer, and a mouse move over it (the hover hit tests and the repaint request).
#include <benchmark/benchmark.h>

#include <cmath>

#include "dsp/generators/NEnvelope.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
struct Scene
{
    explicit Scene(int count)
    {
        root.SetA(NControl::kDesktop, true);
        editor.FieldRect = NRectT<int>(10, 10, 989, 389);
        editor.FrameRect = NRectT<int>(8, 8, 991, 391);
        editor.OverlayRect = editor.FrameRect;
        editor.clientRect = NRectT<int>(0, 0, 999, 399);
        editor.AddGraph(graph, 0);
        graph.Zoomed(editor);
        NEnvelope& env = *graph.envelope;
        for (int i = 0; i < count; ++i)
        {
            double const x = count > 1 ? double(i) / (count - 1) : 0.0;
            auto* p = new NEnvelopeItem(x, 0.5 + 0.4 * std::sin(x * 40.0), 0.2);
            p->type = NEnvelopeItemType::Enum(i % 13);
            // Smoothing on a few points: the computer's corner smoothing grows with their square.
            if (i % 1000 == 0)
                p->SmoothX1 = p->SmoothX2 = 0.3;
            env.points.Add(p);
        }
        // A stamp of 0 makes the computer rebuild on every use.
        do
            env.BumpChangeStamp();
        while (env.changeStamp == 0);
        // The one rebuild after the change, outside the timing.
        graph.computer.Initialize(env, 1, 0);
    }
    ~Scene()
    {
        editor.RemoveGraph(graph);
        delete &editor;
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    NControl root;
    NGraphEditor& editor = *new NGraphEditor(root, NStringT<60>("editor"));
    NEnvelopeGraph graph;
    NBitmap bitmap{NVector2DT<int>(1000, 400)};
    NDrawerToNBitmap drawer{&bitmap};
};

void BM_EnvelopePaint(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state)
    {
        scene.graph.Paint(scene.editor, scene.drawer);
        benchmark::DoNotOptimize(scene.bitmap.GetPixels());
    }
}
BENCHMARK(BM_EnvelopePaint)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A hover move over empty space: every point, handle, width and the line are tested.
void BM_EnvelopeMouseMoveHitTest(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    NSystemEventParams e;
    e.type = NSystemEventParams::kMouseMove;
    e.x = 500;
    e.y = 20;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.graph.Event(scene.editor, e));
        benchmark::DoNotOptimize(scene.graph.GetCursor(scene.editor, NVector2DT<int>(e.x, e.y), nullptr));
    }
}
BENCHMARK(BM_EnvelopeMouseMoveHitTest)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The rebuild of the curve after a change, with smoothing widths on every point.
void BM_EnvelopeRebuildAfterChange(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    NEnvelope& env = *scene.graph.envelope;
    for (int i = 0; i < env.GetCount(); ++i)
        env.Point(i).SmoothX1 = env.Point(i).SmoothX2 = 0.3;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.graph.computer.Initialize(env, 1, 1));
}
BENCHMARK(BM_EnvelopeRebuildAfterChange)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
