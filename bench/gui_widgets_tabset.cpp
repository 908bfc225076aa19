// Tab set: the rectangles of 20 fitted tabs (each walks the shared-out free width), a
// selection change with its page switch and arrow update, and a hover move over the row,
// fitted and scrolling (where each tab's place sums its predecessors and their containers).
#include <benchmark/benchmark.h>

#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/lists/NTabSet.h"

namespace
{
struct Scene
{
    explicit Scene(int fitAll)
    {
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, NStringT<60>("w"));
        tabs = new NTabSet(*window, NStringT<60>("tabs"), fitAll);
        for (int i = 0; i < 20; ++i)
        {
            pages[i] = new NControl(*window, NStringT<60>("page"));
            tabs->AddButton(NContent("tab", NSet<char>()), pages[i]);
            tabs->buttons.back()->extent = 30 + i;
        }
        tabs->clientRect = NRectT<int>(0, 0, 799, 23);
        tabs->hitRect = tabs->clientRect;
        tabs->size = NVector2DT<int>(800, 24);
    }
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        delete window;
    }
    NControl desktop;
    NControl* window = nullptr;
    NTabSet* tabs = nullptr;
    NControl* pages[20] = {};
};

void BM_TabSetFittedRects(benchmark::State& state)
{
    Scene scene(1);
    for (auto _ : state)
        for (int p = 0; p < 20; ++p)
            benchmark::DoNotOptimize(scene.tabs->GetButtonRect(p));
}
BENCHMARK(BM_TabSetFittedRects);

// Scrolling mode: the selection moves on, the row scrolls to it and the arrows update.
void BM_TabSetSelect(benchmark::State& state)
{
    Scene scene(0);
    int next = 0;
    for (auto _ : state)
    {
        next = (next + 7) % 20;
        scene.tabs->SetSelected(NTypeStorage<int, int>(next), 0);
    }
}
BENCHMARK(BM_TabSetSelect);

void HoverMove(benchmark::State& state, int fitAll)
{
    Scene scene(fitAll);
    NSystemEventParams e;
    e.type = NSystemEventParams::kMouseMove;
    e.y = 5;
    int x = 0;
    for (auto _ : state)
    {
        x = (x + 37) % 800;
        e.x = x;
        benchmark::DoNotOptimize(scene.tabs->Event(e));
    }
}
void BM_TabSetHoverMove(benchmark::State& state)
{
    HoverMove(state, 1);
}
BENCHMARK(BM_TabSetHoverMove);

void BM_TabSetScrollingHoverMove(benchmark::State& state)
{
    HoverMove(state, 0);
}
BENCHMARK(BM_TabSetScrollingHoverMove);
} // namespace
