// Presenting a 1000 x 700 back buffer through the X11 backend on a private Xvfb, with
// XPutImage and with MIT-SHM: the whole window (paint pass of one control, the opaque copy,
// the conversion, the request and the server's answer), and the X part alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "bench/NXvfbServer.h"

namespace
{
using benchx11::Server;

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
    explicit Setup(NX11Presentation how)
    {
        static Server server;
        NHeadlessBackend::Get().Reset();
        started = server.ok && NX11Backend::Get().Start(nullptr, how);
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
        manager.system.Show(top);
        top.Invalidate();
        top.Update();
        NX11Backend::Get().Pump();
        view = NWindowSystemCocoa::Find(top)->view;
    }
    ~Setup()
    {
        manager.system.DestroyWindowControl(top);
        NX11Backend::Get().Stop();
    }
    Setup(Setup const&) = delete;
    Setup& operator=(Setup const&) = delete;
    Manager manager;
    NControl top;
    Filled* child = nullptr;
    NHeadlessView* view = nullptr;
    bool started = false;
};

void PresentWhole(benchmark::State& state, NX11Presentation how)
{
    Setup s(how);
    if (!s.started || NX11Backend::Get().UsesShm() != (how == NX11Presentation::kBest))
    {
        state.SkipWithError("no Xvfb with MIT-SHM (install xvfb)");
        return;
    }
    for (auto _ : state)
    {
        s.child->Invalidate();
        s.top.Update();
        benchmark::DoNotOptimize(s.view->surface.Pixel(999, 699));
    }
    state.SetItemsProcessed(state.iterations() * 1000 * 700);
}

void PresentXOnly(benchmark::State& state, NX11Presentation how)
{
    Setup s(how);
    if (!s.started || NX11Backend::Get().UsesShm() != (how == NX11Presentation::kBest))
    {
        state.SkipWithError("no Xvfb with MIT-SHM (install xvfb)");
        return;
    }
    for (auto _ : state)
        NX11Backend::Get().ViewPresented(*s.view, NRectT<int>(0, 0, 999, 699));
    state.SetItemsProcessed(state.iterations() * 1000 * 700);
}

void BM_PresentWholePutImage(benchmark::State& state)
{
    PresentWhole(state, NX11Presentation::kPutImage);
}
void BM_PresentWholeShm(benchmark::State& state)
{
    PresentWhole(state, NX11Presentation::kBest);
}
void BM_ConvertAndPutImage(benchmark::State& state)
{
    PresentXOnly(state, NX11Presentation::kPutImage);
}
void BM_ConvertAndShmPutImage(benchmark::State& state)
{
    PresentXOnly(state, NX11Presentation::kBest);
}
BENCHMARK(BM_PresentWholePutImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWholeShm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertAndPutImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertAndShmPutImage)->Unit(benchmark::kMicrosecond);
} // namespace
