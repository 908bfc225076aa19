// Thread-safe repaint requests: one heartbeat taking 200 requests into a window, eight
// threads asking for controls already waiting (atomic steps only), and eight threads
// making fresh requests (the tried lock of the hand-off, contended). The heartbeat runs
// first: the fresh requests leave marks only a heartbeat's walk would clear.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/core/NRenderer.h"

namespace
{
struct Setup
{
    Setup()
    {
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("w"));
        // A window without a window system: the requests go as far as the window's region.
        window->size = NVector2DT<int>(1000, 700);
        window->SetA(NControl::kHasSystemWindow, true);
        window->renderer = new NRenderer_ToWindow;
        window->SetA(NControl::kFirstInitialized, true);
        window->hitRect = NRectT<int>(0, 0, 999, 699);
        windows.windows.Add(window.get());
        for (int i = 0; i < 200; ++i)
        {
            NControl* c = new NControl(*window, NStringT<60>("c"));
            c->position = NVector2DT<int>(10 + 48 * (i % 20), 10 + 60 * (i / 20));
            c->size = NVector2DT<int>(40, 40);
            c->hitRect = NRectT<int>(0, 0, 39, 39);
            c->originInWindow = c->position;
            controls.push_back(c);
        }
    }
    ~Setup() { windows.NotifyDestroyControl(*window); }

    // Neither reads the settings file nor starts its own heartbeat: the benchmark beats it.
    NWindows windows{nullptr};
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    std::vector<NControl*> controls;
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

// 200 requests, then the heartbeat that turns them into one region for the window system.
void BM_HeartbeatWith200Requests(benchmark::State& state)
{
    Setup& s = Shared();
    s.windows.OnTimer();
    for (auto _ : state)
    {
        for (NControl* c : s.controls)
            c->InvalidateThreadSafe();
        s.windows.OnTimer();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(s.controls.size()));
}
BENCHMARK(BM_HeartbeatWith200Requests)->Unit(benchmark::kMicrosecond);

void BM_InvalidateThreadSafeAlreadyQueued(benchmark::State& state)
{
    Setup& s = Shared();
    NControl& mine = *s.controls[size_t(state.thread_index())];
    mine.InvalidateThreadSafe();
    for (auto _ : state)
        mine.InvalidateThreadSafe();
}
BENCHMARK(BM_InvalidateThreadSafeAlreadyQueued)->Threads(1)->Threads(8)->UseRealTime();

// The heartbeat's taking of the mark is played by each thread on its own control, so
// every request goes to the hand-off (which fills, leaving the rest to the heartbeat's walk).
void BM_InvalidateThreadSafeFresh(benchmark::State& state)
{
    Setup& s = Shared();
    NControl& mine = *s.controls[size_t(state.thread_index())];
    for (auto _ : state)
    {
        mine.threadSafeMarks.fetch_and(uint8_t(~NControl::kMarkQueued));
        mine.InvalidateThreadSafe();
    }
}
BENCHMARK(BM_InvalidateThreadSafeFresh)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
