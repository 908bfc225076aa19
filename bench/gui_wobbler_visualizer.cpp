// The wobbler's filter visualiser: a paint of one channel's curve over 1000 columns with both
// filters on, at 48 kHz (N = 16384) and 192 kHz (N = 65536): two impulse responses, two
// windowed FFTs and the log-frequency tables, then one value per column. The drawer draws
// nothing, so the figure is the graph's own work; the snapshot alone is measured beside it.
#include <benchmark/benchmark.h>

#include "gui/core/NControl.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/modules/NVisualizerShapeGraph.h"

namespace
{
constexpr int kColumns = 1000;
constexpr int kRows = 300;

class CountingDrawer : public NDrawer
{
public:
    NColor GetColor(NStdColor::Enum) override { return NColor(200, 120, 40, 255); }
    NRectT<int> GetClipRect() const override { return clip; }
    void SetClipRect(NRectT<int> const& r) override { clip = r; }
    void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>&, NLineParams const&, NVector2DT<int> const&) override
    {
        ++calls;
    }
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double>>&, int, NGraphColors&, NColorOp::Enum,
                              NVector2DT<int> const&) override
    {
        ++calls;
    }
    NRectT<int> clip{0, 0, kColumns - 1, kRows - 1};
    int calls = 0;
};

struct Scene
{
    explicit Scene(double rate)
    {
        root.SetA(NControl::kDesktop, true);
        editor = new NGraphEditor(root, NStringT<60>("editor"));
        editor->FieldRect = NRectT<int>(0, 0, kColumns - 1, kRows - 1);
        view.sampleRate = rate;
        // A resonant low-pass and a high-pass in series, as the audio path leaves them.
        int const types[2] = {1, 12}; // LP 12, HP 12
        double const hz[2] = {1200.0, 90.0};
        for (int f = 0; f < 2; ++f)
        {
            view.filters[f].enabled = true;
            view.filters[f].type = types[f];
            view.filters[f].parameters.frequency = hz[f];
            view.filters[f].parameters.sampleRate = rate;
            view.filters[f].parameters.q = 2.0;
        }
        view.Publish();
        graph.view = &view;
        editor->AddGraph(graph, 0);
        graph.Zoomed(*editor);
    }
    ~Scene()
    {
        editor->RemoveGraph(graph);
        delete editor;
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    NControl root;
    NGraphEditor* editor = nullptr;
    NGeneralizedFilterView view;
    NVisualizerShapeGraph graph;
};

void BM_VisualizerPaint(benchmark::State& state)
{
    Scene scene(double(state.range(0)));
    CountingDrawer drawer;
    // The first paint sizes the analysis; the loop measures repaints.
    scene.graph.Paint(*scene.editor, drawer);
    for (auto _ : state)
    {
        scene.graph.Paint(*scene.editor, drawer);
        benchmark::ClobberMemory();
    }
    state.counters["N"] = scene.graph.size;
}
BENCHMARK(BM_VisualizerPaint)->Arg(48000)->Arg(192000)->Unit(benchmark::kMillisecond);

void BM_VisualizerSnapshot(benchmark::State& state)
{
    Scene scene(double(state.range(0)));
    scene.graph.Snapshot();
    for (auto _ : state)
    {
        scene.graph.Snapshot();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VisualizerSnapshot)->Arg(48000)->Arg(192000)->Unit(benchmark::kMillisecond);
} // namespace
