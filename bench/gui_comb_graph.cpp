// The comb's tap graph: one paint of its four taps (markers, guide lines, both bars, one tap
// selected, so the ring mask is drawn) through the software drawer into a 1000 x 400 bitmap,
// in the editor the comb's builder makes over a comb module; and the marker hit test of a
// pointer move.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/modules/NCombTapGraph.h"
#include "modules/building_blocks/comb/NCombPlugin.h"
#include "testhost/NTestHost.h"

namespace
{
constexpr int kColumns = 1000;
constexpr int kRows = 400;

// Shape colour and the style's point alphas; standard sizes at scale 1.
class Drawer : public NDrawerToNBitmap
{
public:
    using NDrawerToNBitmap::NDrawerToNBitmap;
    NColor GetColor(NStdColor::Enum) override { return NColor(230, 200, 60, 255); }
    int GetMetrics(NStyleMetrics::Enum m) override
    {
        return m == NStyleMetrics::kPointGraphAlpha ? 230 : m == NStyleMetrics::kPointGraphAxisAlpha ? 25 : 0;
    }
};

struct Scene
{
    Scene() : plugin(NTestHostCreatePlugin("Comb")), host(plugin), bitmap(NVector2DT<int>(kColumns, kRows))
    {
        root.SetA(NControl::kDesktop, true);
        comb = static_cast<NCombPlugin*>(plugin);
        editor = &MakeCombTapGraphEditor(root, *comb);
        editor->clientRect = NRectT<int>(0, 0, kColumns, kRows);
        editor->FieldRect = NRectT<int>(10, 10, kColumns - 11, kRows - 11);
        editor->graph.Zoomed(*editor);
        double const xs[4] = {1.5, 2.4, 3.1, 3.9}, ys[4] = {0.2, 0.8, 0.5, 0.35}, pans[4] = {-1.0, 0.0, 0.6, 0.3};
        for (int t = 0; t < 4; ++t)
        {
            NCombPlugin::NCombPoint& p = comb->pointList.points[t];
            p.SetActive(true);
            p.SetX(xs[t]);
            p.SetY(ys[t]);
            p.SetWidth(pans[t] * 0.5 + 0.5);
            p.SetHeight(0.25 * t);
        }
        comb->pointList.points[1].selected = true;
    }
    ~Scene() { delete editor; }

    NAudioPlugin* plugin;
    NTestHost host;
    NCombPlugin* comb = nullptr;
    NControl root;
    NCombTapGraphEditor* editor = nullptr;
    NBitmap bitmap;
};

void BM_CombTapGraphPaint(benchmark::State& state)
{
    Scene s;
    Drawer drawer(&s.bitmap);
    for (auto _ : state)
    {
        s.editor->graph.Paint(*s.editor, drawer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CombTapGraphPaint)->Unit(benchmark::kMicrosecond);

// A move over empty space with nothing dragged: the graph's share of a hover.
void BM_CombTapGraphHover(benchmark::State& state)
{
    Scene s;
    NSystemEventParams e;
    e.control = s.editor;
    e.type = NSystemEventParams::kMouseMove;
    int i = 0;
    for (auto _ : state)
    {
        e.x = 20 + (i++ % 900);
        e.y = 200;
        benchmark::DoNotOptimize(s.editor->graph.Event(*s.editor, e));
        benchmark::DoNotOptimize(s.editor->graph.PointAtPos(*s.editor, e.x, e.y));
    }
}
BENCHMARK(BM_CombTapGraphHover);
} // namespace
