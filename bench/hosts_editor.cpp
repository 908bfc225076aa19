// The editor through the VST3 face on the library's window layer: opening and closing the
// product's editor headless (ms per cycle), and the idle cost of an open editor at FPS 40
// embedded in a host window under a private Xvfb, driven only by the host's run loop (its
// descriptor handlers and its 30 ms timer): our CPU time over 10 s, as % of one core.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/resource.h>

#include <chrono>

#include "bench/NXvfbServer.h"
#include "base/core/NBaseGlobals.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/custom/NCustomEditorStart.h"
#include "gui/styles/NWindows.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/x11/NX11Backend.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "library/NLibraryWindowLayer.h"
#include "library/NStartLibrary.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHostVST3Objects.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Times a plug-in editor opened through the VST3 adapter, first as whole open and close cycles and
// then as an open window left idle. Both benchmarks start the library with a chosen display mode,
// create an adapter and a view, give the view a run-loop frame and attach it to a parent. The idle
// benchmark then acts as the host's event loop and reads the CPU clock around it. That clock adds
// user and system time for the whole process, so work on any of its threads counts and time asleep
// doesn't.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The globals flag and the display mode are set before NStartLibrary, so the start already sees
// both.
void Start(NLibraryWindowLayer::DisplayUse use)
{
    NGlobalsInitialized.store(1);
    NLibraryWindowLayer::Get().SetDisplayUse(use);
    NStartLibrary();
    NRegisterCustomEditorStart();
}

void BM_ProductEditorOpenCloseVST3Headless(benchmark::State& state)
{
    Start(NLibraryWindowLayer::DisplayUse::kHeadless);
    NRegisterModules();
    NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
    NAudioPlugin* plugin = &NAudioPlugin::CreatePlugin(params);
    vst3test::HostApp app{"Bench"};
    vst3test::RunLoopFrame frame;
    auto* adapter = new NAudioPluginVST3Adapter(*plugin);
    if (adapter->initialize(&app) != kResultOk)
    {
        state.SkipWithError("the adapter did not initialise");
        return;
    }
    // No X window is created for the headless run; the id is only passed on as the parent handle.
    void* const parent = reinterpret_cast<void*>(uintptr_t(0x4242));
    for (auto _ : state)
    {
        IPlugView* view = adapter->createView("editor");
        // The frame goes in before attaching because a VST3 view on Linux reaches the host's run
        // loop through it.
        view->setFrame(&frame);
        if (view->attached(parent, kPlatformTypeX11EmbedWindowID) != kResultOk)
        {
            state.SkipWithError("the editor did not open");
            view->release();
            break;
        }
        // Makes sure a window really exists, so that a cycle that opened nothing isn't reported as
        // a fast one.
        if (plugin->editor == nullptr || !NLibraryWindowLayer::Get().HasSystemWindow(*plugin->editor))
        {
            state.SkipWithError("the editor has no window");
            view->release();
            break;
        }
        // Runs one timer round while the editor is open, so the cycle includes that work.
        frame.Fire();
        view->removed();
        view->release();
        plugin->DestroyPluginWindow();
    }
    adapter->terminate();
    adapter->release();
    NLibraryWindowLayer::Get().Shutdown();
}
BENCHMARK(BM_ProductEditorOpenCloseVST3Headless)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class Filled : public NControl
{
public:
    explicit Filled(NControl& parent_) : NControl(parent_, NStringT<60>("editor")) {}
    // Coordinates are inclusive, so a 400 x 300 control fills 0 to 399 by 0 to 299. One flat fill
    // keeps painting a small part of the idle figure.
    void Paint(NDrawer& d) override
    {
        d.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), NColor(30, 90, 200, 255), NColorOp::Copy);
    }
};

class EditorPlugin : public NAudioPlugin
{
public:
    NControl* CreatePluginWindowObject(NControl& root, NStringT<60> const&) override
    {
        auto* e = new Filled(root);
        e->size = NVector2DT<int>(400, 300);
        e->hitRect = NRectT<int>(0, 0, 399, 299);
        return e;
    }
};

void BM_IdleEditorVST3At40FpsXvfb(benchmark::State& state)
{
    static benchx11::Server server;
    if (!server.ok)
    {
        state.SkipWithError("no Xvfb (install xvfb)");
        return;
    }
    Start(NLibraryWindowLayer::DisplayUse::kAuto);
    // FPS is shared by the whole process, so it is saved here and put back at the end. The new
    // value is in place before the editor opens.
    int32_t const savedFps = NWindows::FPS;
    NWindows::FPS = 40;
    Display* host = XOpenDisplay(nullptr);
    Window const parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(host, parent);
    // Waits until the server has created the window, so its id is valid for other connections too.
    XSync(host, False);
    auto* plugin = new EditorPlugin;
    vst3test::HostApp app{"Bench"};
    vst3test::RunLoopFrame frame;
    auto* adapter = new NAudioPluginVST3Adapter(*plugin);
    adapter->initialize(&app);
    IPlugView* view = adapter->createView("editor");
    view->setFrame(&frame);
    // There is no early return: after SkipWithError the loop below runs no pass, and control goes
    // on to the teardown.
    if (view->attached(reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID) != kResultOk ||
        !NLibraryWindowLayer::Get().UsesDisplay())
        state.SkipWithError("the editor did not open on the display");
    double percent = 0.0;
    long wakes = 0;
    for (auto _ : state)
    {
        // The host's loop: poll its descriptors until its next timer is due, then fire it.
        auto const start = std::chrono::steady_clock::now();
        auto const end = start + std::chrono::seconds(10);
        // Due at once, so the first poll doesn't wait and the first pass fires the timer.
        auto nextTimer = start;
        double const before = CpuSeconds();
        while (std::chrono::steady_clock::now() < end)
        {
            pollfd fds[8];
            // The count also bounds the array: at most eight descriptors are polled.
            nfds_t n = 0;
            for (auto const& h : frame.handlers)
                if (n < 8)
                    fds[n++] = pollfd{h.fd, POLLIN, 0};
            // Rounded up, so the host sleeps until its timer instead of spinning the last
            // fraction of a millisecond.
            auto const wait =
                std::chrono::ceil<std::chrono::milliseconds>(nextTimer - std::chrono::steady_clock::now());
            ::poll(fds, n, wait.count() > 0 ? int(wait.count()) : 0);
            ++wakes;

            frame.FireReady();
            if (std::chrono::steady_clock::now() >= nextTimer)
            {
                frame.Fire();
                // Advances from the due time, not from now, so a late wake doesn't shift the
                // schedule. With a 30 ms period, a timer due at 30 and served at 32 is next due at
                // 60.
                nextTimer += std::chrono::milliseconds(NLibraryWindowLayer::Get().GetHeartbeatMs());
            }
        }
        // Measured, not taken as 10 s, because the last poll may run past the end: 0.05 s of CPU
        // over 10.02 s gives about 0.5 percent.
        double const wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        percent = 100.0 * (CpuSeconds() - before) / wall;
    }
    state.counters["cpu_percent_of_a_core"] = percent;
    state.counters["host_wakes_per_second"] = double(wakes) / 10.0;
    // The view and adapter go before the host's window, because destroying an X window also
    // destroys the windows inside it.
    view->removed();
    view->release();
    adapter->terminate();
    adapter->release();
    NLibraryWindowLayer::Get().Shutdown();
    XDestroyWindow(host, parent);
    XCloseDisplay(host);
    NWindows::FPS = savedFps;
}
// A single pass already lasts ten seconds, and the wake rate divides by exactly that.
BENCHMARK(BM_IdleEditorVST3At40FpsXvfb)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
