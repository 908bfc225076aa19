// The window manager's heartbeat over 20 open windows: empty, and taking 1000 repaint
// requests (more than the hand-off holds, so most are found by their marks); and fresh
// requests from eight threads at once, each on controls of its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/core/NRenderer.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"

namespace
{
constexpr int kWindows = 20;
constexpr int kControlsPerWindow = 50;

struct Setup
{
    Setup()
    {
        for (int w = 0; w < kWindows; ++w)
        {
            // Windows without a window system: the requests go as far as each window's region.
            auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("w"));
            window->size = NVector2DT<int>(500, 300);
            window->SetA(NControl::kHasSystemWindow, true);
            window->renderer = new NRenderer_ToWindow;
            window->SetA(NControl::kFirstInitialized, true);
            window->hitRect = NRectT<int>(0, 0, 499, 299);
            windows.windows.Add(window.get());
            for (int i = 0; i < kControlsPerWindow; ++i)
            {
                NControl* c = new NControl(*window, NStringT<60>("c"));
                c->position = NVector2DT<int>(5 + 48 * (i % 10), 5 + 58 * (i / 10));
                c->size = NVector2DT<int>(40, 40);
                c->hitRect = NRectT<int>(0, 0, 39, 39);
                c->originInWindow = c->position;
                controls.push_back(c);
            }
            owned.push_back(std::move(window));
        }
    }
    ~Setup()
    {
        for (auto& window : owned)
            windows.NotifyDestroyControl(*window);
    }

    // Neither reads the settings file nor starts its own heartbeat: the benchmark beats it.
    NWindows windows{nullptr};
    NWindowsModule module;
    std::vector<std::unique_ptr<NControl>> owned;
    std::vector<NControl*> controls;
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

void BM_HeartbeatTwentyWindowsNothingQueued(benchmark::State& state)
{
    Setup& s = Shared();
    s.windows.OnTimer();
    for (auto _ : state)
        s.windows.OnTimer();
}
BENCHMARK(BM_HeartbeatTwentyWindowsNothingQueued)->Unit(benchmark::kMicrosecond);

// Requests made outside the timing; the beat takes them all.
void BM_HeartbeatTwentyWindows1000Queued(benchmark::State& state)
{
    Setup& s = Shared();
    s.windows.OnTimer();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (NControl* c : s.controls)
            c->InvalidateThreadSafe();
        state.ResumeTiming();
        s.windows.OnTimer();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(s.controls.size()));
}
BENCHMARK(BM_HeartbeatTwentyWindows1000Queued)->Unit(benchmark::kMicrosecond);

// Each thread plays the heartbeat's taking of the mark on its own 125 controls, so every
// request is fresh: the hand-off's tried lock is contended and, once full, left alone.
void BM_InvalidateThreadSafeEightThreads(benchmark::State& state)
{
    Setup& s = Shared();
    int const per = int(s.controls.size()) / state.threads();
    std::vector<NControl*> const mine(s.controls.begin() + state.thread_index() * per,
                                      s.controls.begin() + (state.thread_index() + 1) * per);
    for (auto _ : state)
        for (NControl* c : mine)
        {
            c->threadSafeMarks.fetch_and(uint8_t(~NControl::kMarkQueued));
            c->InvalidateThreadSafe();
        }
    state.SetItemsProcessed(state.iterations() * per);
    if (state.thread_index() == 0)
        s.windows.OnTimer();
}
BENCHMARK(BM_InvalidateThreadSafeEightThreads)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
