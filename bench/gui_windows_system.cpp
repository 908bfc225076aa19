// Presenting a 1000 x 700 back buffer on the headless window system: the whole window
// (paint pass of one control plus the opaque copy to the screen), a 100 x 100 marked area,
// and a screenshot (two forced repaints and the copy).
#include <benchmark/benchmark.h>

#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "bench/gui_windows_fixture.h"

namespace
{
struct Setup : benchwindows::Window
{
    Setup()
    {
        NHeadlessBackend::Get().Reset();
        Make(false);
    }
};

void BM_PresentWhole(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
    {
        s.child->Invalidate();
        s.top.Update();
        benchmark::DoNotOptimize(s.view->surface.Pixel(999, 699));
    }
    state.SetItemsProcessed(state.iterations() * 1000 * 700);
}
BENCHMARK(BM_PresentWhole)->Unit(benchmark::kMicrosecond);

void BM_PresentMarked100(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
    {
        s.child->Invalidate(NRectT<int>(450, 300, 549, 399));
        s.top.Update();
        benchmark::DoNotOptimize(s.view->surface.Pixel(500, 350));
    }
}
BENCHMARK(BM_PresentMarked100)->Unit(benchmark::kMicrosecond);

void BM_Screenshot(benchmark::State& state)
{
    Setup s;
    NBitmap shot;
    for (auto _ : state)
    {
        s.manager.system.GetScreenshot(s.top, shot);
        benchmark::DoNotOptimize(shot.Pixel(0, 0));
    }
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMicrosecond);
} // namespace
