// Presenting a 1000 x 700 back buffer through the X11 backend on a private Xvfb, with
// XPutImage and with MIT-SHM: the whole window (paint pass of one control, the opaque copy,
// the conversion, the request and the server's answer), and the X part alone.
#include <benchmark/benchmark.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "bench/gui_windows_fixture.h"

namespace
{
// Xvfb on a display number of its own choosing, for the program's life; DISPLAY names it.
class Server
{
public:
    Server()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::dup2(fds[1], 3);
            int const null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                     "+extension", "MIT-SHM", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ok = !number.empty();
    }
    ~Server()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    Server(Server const&) = delete;
    Server& operator=(Server const&) = delete;
    bool ok = false;

private:
    pid_t pid = -1;
};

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
