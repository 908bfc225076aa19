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
#include "bench/gui_windows_fixture.h"

namespace
{
using benchx11::Server;

struct Setup : benchwindows::Window
{
    explicit Setup(NX11Presentation how)
    {
        static Server server;
        NHeadlessBackend::Get().Reset();
        started = server.ok && NX11Backend::Get().Start(nullptr, how);
        Make(true);
        NX11Backend::Get().Pump();
    }
    ~Setup()
    {
        manager.system.DestroyWindowControl(top);
        NX11Backend::Get().Stop();
    }
    Setup(Setup const&) = delete;
    Setup& operator=(Setup const&) = delete;
    bool started = false;
};

// False (and the benchmark skipped) when the server or the asked presentation is missing.
bool Ready(benchmark::State& state, Setup const& s, NX11Presentation how)
{
    if (s.started && NX11Backend::Get().UsesShm() == (how == NX11Presentation::kBest))
        return true;
    state.SkipWithError("no Xvfb with MIT-SHM (install xvfb)");
    return false;
}

void PresentWhole(benchmark::State& state, NX11Presentation how)
{
    Setup s(how);
    if (!Ready(state, s, how))
        return;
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
    if (!Ready(state, s, how))
        return;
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
