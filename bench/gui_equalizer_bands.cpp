// The equaliser band graph: a paint of six bands, all selected, on a 1000 x 400 field through
// the software drawer, and the hit test a mouse move costs (the move event and the cursor
// query) over the same bands.
#include <benchmark/benchmark.h>

#include "base/locks/NLock.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/modules/NEqualizerBandGraphType.h"

namespace
{
// The product style's point-graph alphas.
class Drawer : public NDrawerToNBitmap
{
public:
    using NDrawerToNBitmap::NDrawerToNBitmap;
    int GetMetrics(NStyleMetrics::Enum metric) override
    {
        return metric == NStyleMetrics::kPointGraphAlpha ? 230 : metric == NStyleMetrics::kPointGraphAxisAlpha ? 25 : 0;
    }
};

struct Scene
{
    Scene() : graph((Create(), eq))
    {
        root.SetA(NControl::kDesktop, true);
        editor.FieldRect = NRectT<int>(0, 0, 999, 399);
        editor.clientRect = NRectT<int>(0, 0, 999, 399);
        editor.AddGraph(graph, 0);
        graph.Zoomed(editor);
    }
    void Create()
    {
        eq.Create(nullptr, 6, 0);
        eq.synchronizer = &lock;
        for (int i = 0; i < 6; ++i)
        {
            auto& b = eq.bands[i];
            b.Enabled = true;
            b.selected = true;
            b.type = 0;
            b.X = 1.6 + 0.5 * i;
            b.Y = -18.0 + 7.0 * i;
            b.width = 0.15 * i;
        }
    }
    ~Scene()
    {
        editor.RemoveGraph(graph);
        delete &editor;
    }

    NLock lock;
    NEqualizerProcessor<0> eq;
    NControl root;
    NGraphEditor& editor = *new NGraphEditor(root, NStringT<60>("editor"));
    NEqualizerBandGraphType graph;
    NBitmap bitmap{NVector2DT<int>(1000, 400)};
    Drawer drawer{&bitmap};
};

void BM_PaintSixSelectedBands(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        scene.graph.Paint(scene.editor, scene.drawer);
        benchmark::DoNotOptimize(scene.bitmap.GetPixels());
    }
}
BENCHMARK(BM_PaintSixSelectedBands);

// The pointer sweeps the field; each position is one idle move and one cursor query.
void BM_MouseMoveHitTestSixSelected(benchmark::State& state)
{
    Scene scene;
    NSystemEventParams e;
    e.type = NSystemEventParams::kMouseMove;
    e.control = &scene.editor;
    int k = 0;
    for (auto _ : state)
    {
        e.x = (k * 7) % 1000;
        e.y = (k * 3) % 400;
        ++k;
        benchmark::DoNotOptimize(scene.graph.Event(scene.editor, e));
        benchmark::DoNotOptimize(scene.graph.GetCursor(scene.editor, NVector2DT<int>(e.x, e.y), nullptr));
    }
}
BENCHMARK(BM_MouseMoveHitTestSixSelected);
} // namespace

BENCHMARK_MAIN();
