#pragma once

// What the graph editors' Xvfb tests share: the Alt + left drag that xdotool performs on the
// server, and the capture of a window compared with its headless rendering.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace graphxvfb
{
// An Alt + left drag between two root positions, with pauses so the server delivers each step.
inline tooltest::ToolResult AltDrag(NVector2DT<int> from, NVector2DT<int> to)
{
    return tooltest::RunOnXvfb({"xdotool",
                                "mousemove",
                                std::to_string(from.x),
                                std::to_string(from.y),
                                "sleep",
                                "0.05",
                                "keydown",
                                "alt",
                                "sleep",
                                "0.05",
                                "mousedown",
                                "1",
                                "sleep",
                                "0.05",
                                "mousemove",
                                std::to_string(to.x),
                                std::to_string(to.y),
                                "sleep",
                                "0.05",
                                "mouseup",
                                "1",
                                "sleep",
                                "0.05",
                                "keyup",
                                "alt"});
}

// Lets the window show its last paint, captures it with `import` into the folder and expects
// it to equal the headless picture; a differing capture is kept in the build folder as keepAs.
template <class Wired>
void ExpectCaptureEquals(Wired& s, NControl& window, std::string const& folder, std::string const& headless,
                         char const* keepAs)
{
    for (int k = 0; k < 3; ++k)
    {
        XSync(x11picture::Server(), False);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        NHeadlessBackend::Get().DisplayAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string const capture = folder + "/capture.png";
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(x11picture::XWindowOf(window)));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + capture});
    ASSERT_EQ(shot.status, 0) << shot.output;
    std::string const same = folder + "/same.py";
    tooltest::WriteText(same, x11picture::kSame);
    tooltest::ToolResult const cmp = tooltest::CaptureTool({"/usr/bin/python3", same, capture, headless});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
    if (cmp.status != 0)
        tooltest::CaptureTool({"/bin/cp", capture, zntest::BuildPath(keepAs)});
}
} // namespace graphxvfb
