// The started X11 backend under a private Xvfb: the idle cost of an open panel with the
// window manager's heartbeat at FPS 40 (our CPU time over 10 s of the run loop, from
// getrusage, as a percentage of one core), and one X event through the backend's pump
// (its filters, the translation, the queue) into a record dispatched to the control.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

#include "bench/NXvfbServer.h"
#include "bench/gui_windows_fixture.h"
#include "gui/core/NControl.h"
#include "gui/styles/NWindows.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "platform/layers/appkit/ZnRunLoop.h"

namespace
{
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// An open 400 x 300 panel on the started backend, with the window manager's heartbeat.
struct Setup
{
    Setup()
    {
        static benchx11::Server server;
        NHeadlessBackend::Get().Reset();
        started = server.ok && NX11Backend::Get().Start(nullptr);
        windows.Initialize(&system);
        top.size = NVector2DT<int>(400, 300);
        child = new benchwindows::Filled(top, NColor(30, 90, 200, 255));
        child->size = top.size;
        system.CreateWindowControl(top, NStringT<60>("idle"), 0, NVector2DT<int>(50, 50), top.size, 0);
        system.SetPosition(top, NVector2DT<int>(50, 50));
        top.FirstInitialize();
        top.hitRect = child->hitRect = NRectT<int>(0, 0, 399, 299);
        system.Show(top);
        top.Invalidate();
        top.Update();
        for (int i = 0; i < 3 && started; ++i)
        {
            XSync(NX11Backend::Get().GetDisplay()->Get(), False);
            NX11Backend::Get().Pump();
            system.PumpEvents();
        }
    }
    ~Setup()
    {
        windows.StopHeartbeat();
        system.DestroyWindowControl(top);
        NX11Backend::Get().Stop();
    }
    Setup(Setup const&) = delete;
    Setup& operator=(Setup const&) = delete;

    static void Handle(zn::appkit::ZnNativeEvent const& e, void* context)
    {
        static_cast<Setup*>(context)->system.HandleNativeEvent(e);
    }

    NWindowSystemCocoa system;
    NWindows windows{&system};
    NControl top;
    benchwindows::Filled* child = nullptr;
    bool started = false;
};

void BM_IdlePanelAt40Fps(benchmark::State& state)
{
    Setup s;
    if (!s.started)
    {
        state.SkipWithError("no Xvfb (install xvfb)");
        return;
    }
    int32_t const savedFps = NWindows::FPS;
    NWindows::FPS = 40;
    s.windows.StartHeartbeat();
    double percent = 0.0;
    long passes = 0;
    for (auto _ : state)
    {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        double const before = CpuSeconds();
        auto const start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end)
        {
            zn::appkit::ZnRunLoopRunOnce(&Setup::Handle, &s);
            ++passes;
        }
        double const wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        percent = 100.0 * (CpuSeconds() - before) / wall;
    }
    s.windows.StopHeartbeat();
    NWindows::FPS = savedFps;
    state.counters["cpu_percent_of_a_core"] = percent;
    // Two calls a heartbeat: the one that waits for it and the one that runs it.
    state.counters["loop_calls_per_second"] = double(passes) / 10.0;
}
BENCHMARK(BM_IdlePanelAt40Fps)->Iterations(1)->Unit(benchmark::kSecond);

void BM_XEventThroughThePump(benchmark::State& state)
{
    Setup s;
    if (!s.started)
    {
        state.SkipWithError("no Xvfb (install xvfb)");
        return;
    }
    Display* const x = NX11Backend::Get().GetDisplay()->Get();
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = x;
    motion.xmotion.window = NX11Backend::Get().WindowOf(*NWindowSystemCocoa::Find(s.top)->view);
    motion.xmotion.root = DefaultRootWindow(x);
    motion.xmotion.same_screen = True;
    int i = 0;
    for (auto _ : state)
    {
        // Xlib's own queue, as a read would fill it: no round trip to the server.
        motion.xmotion.x = 10 + (i & 63);
        motion.xmotion.y = 20 + (i++ & 31);
        motion.xmotion.x_root = motion.xmotion.x + 50;
        motion.xmotion.y_root = motion.xmotion.y + 50;
        XPutBackEvent(x, &motion);
        NX11Backend::Get().Pump();
        benchmark::DoNotOptimize(s.system.PumpEvents());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_XEventThroughThePump);
} // namespace
