// The limiter's meter panel for real under the program's private Xvfb: the container's GUI
// as the builder makes it in an X11 window of the product's window manager, fed the sox
// burst in-process through the test host's engine; after the shown block and the
// heartbeat, import's capture equals the committed golden of the panel at that block (the
// headless picture of the end-to-end test).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "base/events/NEventProcessor.h"
#include "gui/styles/NWindows.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/analysis/NMetersEndToEndSupport.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using namespace meterse2e;

// The X11 backend started against the private Xvfb with the product's own window manager
// over it: its heartbeat, beaten on every pass, hands the repaint requests to the window
// system.
struct Wired
{
    Wired() : savedHDPI(NWindowSwitches::EnableHDPI)
    {
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
        NWindowSwitches::EnableHDPI = 1;
        started = NX11Backend::Get().Start(nullptr);
        if (started)
            manager.Initialize(nullptr);
    }
    ~Wired()
    {
        NX11Backend::Get().Stop();
        NWindowSwitches::EnableHDPI = savedHDPI;
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
    }
    Wired(Wired const&) = delete;
    Wired& operator=(Wired const&) = delete;

    void Pass()
    {
        XSync(x11picture::Server(), False);
        NX11Backend::Get().Pump();
        system.PumpEvents();
        NEventProcessor::Global.ExecuteEvents();
        manager.OnTimer();
        NHeadlessBackend::Get().DisplayAll();
    }
    bool PumpUntil(std::function<bool()> const& done, int seconds = 10)
    {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    uint8_t savedHDPI;
    bool started = false;
    NWindowSystemCocoa system;
    NWindows manager{&system};
};

// A few heartbeats, then import's capture of the window.
std::string Capture(Wired& s, NControl& window, std::string const& path)
{
    for (int k = 0; k < 3; ++k)
    {
        s.Pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(x11picture::XWindowOf(window)));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + path});
    EXPECT_EQ(shot.status, 0) << shot.output;
    return path;
}
} // namespace

TEST(MetersXvfb, TheLimiterPanelFedInProcessEqualsItsGoldenAtTheShownBlock)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    MetersOn on;
    tooltest::TempFolder folder("zn_meters_x11");
    std::string const burst = Burst(folder, 2, -6.0);
    std::string const golden = zntest::SourceDir() + "/tests/gui/analysis/pictures/meters_e2e_limiter_panel.png";
    std::string const same = folder.File("same.py");
    tooltest::WriteText(same, x11picture::kSame);

    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    MetersWindow w(300, 240);
    LimiterFed l(w, burst);
    ASSERT_TRUE(s.PumpUntil([&] { return x11picture::Mapped(x11picture::XWindowOf(*w.window)); }));
    EXPECT_LT(l.p.GainReductionView.source->GetMaxValue(), 0.6) << "the burst was limited";

    w.Paint(0);
    std::string const capture = Capture(s, *w.window, folder.File("meters_x11_limiter_panel.png"));
    tooltest::ToolResult const cmp = tooltest::CaptureTool({"/usr/bin/python3", same, capture, golden});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
    if (char const* keep = std::getenv("ZN_KEEP_PICTURES"))
        tooltest::CaptureTool({"/bin/cp", capture, std::string(keep) + "/meters_x11_limiter_panel.png"});
    if (cmp.status != 0)
        tooltest::CaptureTool({"/bin/cp", capture, zntest::BuildPath("meters_x11_limiter_panel.png")});
    w.Close();
}
