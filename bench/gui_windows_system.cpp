// Presenting a 1000 x 700 back buffer on the headless window system: the whole window
// (paint pass of one control plus the opaque copy to the screen), a 100 x 100 marked area,
// and a screenshot (two forced repaints and the copy).
#include <benchmark/benchmark.h>

#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"

namespace
{
class Manager : public NWindowManager
{
public:
    Manager() { NWindowManager::Register(this); }
    ~Manager() override { NWindowManager::Register(nullptr); }
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    NWindowSystemCocoa system;
};

class Filled : public NControl
{
public:
    Filled(NControl& parent_) : NControl(parent_, NStringT<60>("fill")) {}
    void Paint(NDrawer& d) override
    {
        d.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), NColor(30, 90, 200, 180), NColorOp::Copy);
    }
};

struct Setup
{
    Setup()
    {
        NHeadlessBackend::Get().Reset();
        manager.system.Initialize(manager);
        top.size = NVector2DT<int>(1000, 700);
        top.hitRect = NRectT<int>(0, 0, 999, 699);
        child = new Filled(top);
        child->size = top.size;
        child->hitRect = top.hitRect;
        manager.system.CreateWindowControl(top, NStringT<60>(), 0, NVector2DT<int>(), top.size, 0);
        top.FirstInitialize();
        top.hitRect = NRectT<int>(0, 0, 999, 699);
        child->hitRect = top.hitRect;
        top.Invalidate();
        top.Update();
        view = NWindowSystemCocoa::Find(top)->view;
    }
    Manager manager;
    NControl top;
    Filled* child = nullptr;
    NHeadlessView* view = nullptr;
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
