// The views picture shown by the started X11 backend under the program's private Xvfb:
// import's capture equals the headless rendering and the golden picture; and xdotool's
// press on the splitter's column bar, moves to the left and release end with the column
// sizes of the same drag injected headless, step by step.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gui/core/NSystemEventParams.h"
#include "tests/gui/widgets/NViewsScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

namespace
{
using V = NVector2DT<int>;
constexpr int kMoves = 6;
constexpr int kStep = 9;

std::vector<double> Columns(NSplitter const& s)
{
    std::vector<double> sizes;
    for (NSplitter::RowCol const& c : s.columns)
        sizes.push_back(c.size.Get());
    return sizes;
}

// Releases the left button on the server when a failed step leaves it held.
struct ReleaseLeft
{
    ~ReleaseLeft() { tooltest::RunOnXvfb({"xdotool", "mouseup", "1"}); }
};

bool RunUntil(x11picture::Wired& s, std::function<bool()> const& done)
{
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;)
    {
        XSync(x11picture::Server(), False);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
} // namespace

TEST(ViewsPictureXvfb, TheServerShowsTheHeadlessRenderingAndTheGolden)
{
    x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden(
        "zn_views_picture_x11", "tests/gui/widgets/pictures/views.png", true, [] { return viewstest::PictureScene(); });
}

TEST(SplitterXvfb, AnXdotoolBarDragEndsAsTheSameDragInjectedHeadless)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    NInstallBuiltInStylePackage();

    // Headless: a press 3 pixels into the column bar, kMoves moves of kStep to the left,
    // the release; the column sizes after every move.
    V press;
    std::vector<std::vector<double>> steps;
    {
        guitest::ScriptedWindowManager wm(true);
        viewstest::PictureScene scene;
        NSplitter& sp = *scene.splitter;
        press = sp.originInWindow + V(sp.clientRect.left + int(sp.columns[0].size.Get()) + 3, sp.clientRect.top + 20);
        auto send = [&](int type, V at, uint8_t buttons) {
            NSystemEventParams e;
            e.control = scene.window.get();
            e.type = type;
            e.SetPosition(at);
            e.flags = buttons;
            wm.system.windowMouse = at;
            scene.window->EventDispatcher(e);
        };
        send(NSystemEventParams::kMouseMove, press, 0);
        send(NSystemEventParams::kLeftDown, press, NSystemEvent::kLeft);
        for (int i = 1; i <= kMoves; ++i)
        {
            send(NSystemEventParams::kMouseMove, press + V(-kStep * i, 0), NSystemEvent::kLeft);
            steps.push_back(Columns(sp));
        }
        send(NSystemEventParams::kLeftUp, press + V(-kStep * kMoves, 0), 0);
        ASSERT_EQ(sp.draggedColumn, -1);
    }
    ASSERT_LT(steps.back()[0], steps.front()[0] + kStep) << "the drag moved the bar";

    ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mousemove", "0", "0"}).status, 0);
    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    viewstest::PictureScene scene;
    NSplitter& sp = *scene.splitter;
    ASSERT_TRUE(RunUntil(s, [&] { return x11picture::Mapped(x11picture::XWindowOf(*scene.window)); }));
    std::string const id = std::to_string(x11picture::XWindowOf(*scene.window));
    ASSERT_EQ(
        tooltest::RunOnXvfb({"xdotool", "mousemove", "--window", id, std::to_string(press.x), std::to_string(press.y)})
            .status,
        0);
    RunUntil(s, [] { return true; });
    ReleaseLeft const release;
    ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mousedown", "1"}).status, 0);
    ASSERT_TRUE(RunUntil(s, [&] { return sp.draggedColumn == 0; })) << "the press reaches the bar";
    for (int i = 0; i < kMoves; ++i)
    {
        ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mousemove_relative", "--", std::to_string(-kStep), "0"}).status, 0);
        std::vector<double> const& expected = steps[size_t(i)];
        EXPECT_TRUE(RunUntil(s, [&] { return Columns(sp) == expected; }))
            << "move " << i << ": " << Columns(sp)[0] << ", " << Columns(sp)[1] << " instead of " << expected[0] << ", "
            << expected[1];
    }
    ASSERT_EQ(tooltest::RunOnXvfb({"xdotool", "mouseup", "1"}).status, 0);
    ASSERT_TRUE(RunUntil(s, [&] { return sp.draggedColumn == -1; }));
    EXPECT_EQ(Columns(sp), steps.back());
}
