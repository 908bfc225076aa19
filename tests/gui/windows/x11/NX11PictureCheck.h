#pragma once

// A window painted headless, then shown by the started X11 backend under the program's
// private Xvfb and captured with import: the capture must equal the headless rendering and
// the golden picture. Shared by the picture tests of the window system and the widgets.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "base/events/NEventProcessor.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "tests/gui/windows/x11/NX11WiredManager.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

namespace x11picture
{
// The window system with the X11 backend started.
using Wired = x11test::WiredManager;

using x11test::Mapped;
using x11test::Server;
using x11test::XWindowOf;

// Runs the server, the backend, the window system and the queued events as the run loop
// does until done() holds; false when the seconds pass first.
inline bool PumpUntil(Wired& s, std::function<bool()> const& done, int seconds = 10)
{
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        XSync(Server(), False);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        NEventProcessor::Global.ExecuteEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline std::string Source(std::string const& relative)
{
    return zntest::SourceDir() + "/" + relative;
}

inline char const* const kSame = R"(import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert('RGB')
for other in sys.argv[2:]:
    ref = Image.open(other).convert('RGB')
    if shot.size != ref.size:
        print('capture', shot.size, other, ref.size)
        sys.exit(1)
    a, b = shot.tobytes(), ref.tobytes()
    bad = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
    if bad:
        print(len(bad), 'pixels differ from', other, 'first at', (bad[0] % shot.size[0], bad[0] // shot.size[0]))
        sys.exit(1)
print('same')
)";
// The scene painted headless, then shown on the server and captured; the capture must
// equal both the headless picture and the golden one.
template <class MakeScene>
void ExpectTheServerShowsTheHeadlessRenderingAndTheGolden(char const* folderName, std::string const& golden,
                                                          bool builtInPackage, MakeScene const& make)
{
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    if (builtInPackage)
        NInstallBuiltInStylePackage();
    tooltest::TempFolder folder(folderName);
    std::string const headless = folder.path + "/headless.png";
    {
        guitest::ScriptedWindowManager wm(true);
        auto scene = make();
        scene.Paint();
        NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(headless.c_str()));
    }

    Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    auto scene = make();
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Mapped(XWindowOf(*scene.window)) && std::chrono::steady_clock::now() < end)
    {
        XSync(Server(), False);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(Mapped(XWindowOf(*scene.window)));
    scene.Paint();
    for (int k = 0; k < 3; ++k)
    {
        XSync(Server(), False);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        NHeadlessBackend::Get().DisplayAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string const capture = folder.path + "/capture.png";
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(XWindowOf(*scene.window)));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + capture});
    ASSERT_EQ(shot.status, 0) << shot.output;
    std::string const script = folder.path + "/same.py";
    tooltest::WriteText(script, kSame);
    tooltest::ToolResult const cmp =
        tooltest::CaptureTool({"/usr/bin/python3", script, capture, headless, Source(golden)});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
}
} // namespace x11picture
