// The started X11 backend under a private Xvfb: the idle cost of an open panel with the
// window manager's heartbeat at FPS 40 (our CPU time over 10 s of the run loop, from
// getrusage, as a percentage of one core), and one X event through the backend's pump
// (its filters, the translation, the queue) into a record dispatched to the control.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

#include "bench/NXvfbServer.h"
#include "bench/gui_windows_fixture.h"
#include "bench/support/NBenchAllocations.h"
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
    long long const before = gAllocations.load();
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
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_XEventThroughThePump);

// A left press and release and a key down and up ("a") through the pump into the panel:
// the capture, focus and activation they cause included. Heap calls per event.
void BM_XPressAndKeyThroughThePump(benchmark::State& state, bool press)
{
    Setup s;
    if (!s.started)
    {
        state.SkipWithError("no Xvfb (install xvfb)");
        return;
    }
    Display* const x = NX11Backend::Get().GetDisplay()->Get();
    Window const w = NX11Backend::Get().WindowOf(*NWindowSystemCocoa::Find(s.top)->view);
    unsigned const a = XKeysymToKeycode(x, 'a');
    auto const make = [&](int type, unsigned detail, unsigned held, Time t) {
        XEvent e{};
        e.type = type;
        e.xany.display = x;
        e.xany.window = w;
        e.xbutton.root = DefaultRootWindow(x);
        e.xbutton.x = 40;
        e.xbutton.y = 30;
        e.xbutton.x_root = 90;
        e.xbutton.y_root = 80;
        e.xbutton.same_screen = True;
        e.xbutton.state = held;
        e.xbutton.time = t;
        if (type == KeyPress || type == KeyRelease)
            e.xkey.keycode = detail;
        else
            e.xbutton.button = detail;
        return e;
    };
    Time t = 0;
    auto const step = [&] {
        t += 1000; // a second apart: no double clicks
        XEvent second = press ? make(ButtonRelease, Button1, Button1Mask, t) : make(KeyRelease, a, 0, t);
        XEvent first = press ? make(ButtonPress, Button1, 0, t) : make(KeyPress, a, 0, t);
        XPutBackEvent(x, &second);
        XPutBackEvent(x, &first);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        NHeadlessBackend::Get().DisplayAll();
    };
    step();
    long long const before = gAllocations.load();
    for (auto _ : state)
        step();
    state.counters["allocs/event"] = double(gAllocations.load() - before) / double(2 * state.iterations());
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK_CAPTURE(BM_XPressAndKeyThroughThePump, press_release, true);
BENCHMARK_CAPTURE(BM_XPressAndKeyThroughThePump, key_down_up, false);
} // namespace
