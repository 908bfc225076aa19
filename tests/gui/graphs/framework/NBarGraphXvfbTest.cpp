// The harmonics bar graph in a real X11 window under the program's private Xvfb: an xdotool
// left drag from bar 2 to bar 9, stopping over bars 4 and 6, sets the bars its moves cross
// to the values the same drag injected headless gives, and leaves the bars between alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NBarGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;

// Starting value of the bars. It is exact in float and differs from the stop heights, so plain
// equality tells an untouched bar from a set one.
constexpr float kStart = 0.125f;

// 16 bars in a plain graph editor filling a 330 x 200 window.
struct BarScene
{
    BarScene()
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        for (float& v : values)
            v = kStart;
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("BarGraphScene"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Bars"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(NVector2DT<int>(330, 200));
        editor = new NGraphEditor(*window, NStringT<60>("Editor"));
        window->SetClientLayout(editor);
        editor->MakePlain();
        // The graph works on this scene's own array and count, so a drag shows up directly in
        // values. This is also why the scene can't be copied.
        graph.values = values;
        graph.count = &count;
        graph.barFlags = 3;
        editor->AddGraph(graph, 0);
        window->Show();
    }
    // Queued events run while the window still exists. The window then goes before the module
    // whose desktop it was made on, and a second run handles what the teardown queued.
    ~BarScene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    BarScene(BarScene const&) = delete;
    BarScene& operator=(BarScene const&) = delete;

    // The window point over the middle of a bar, at a fraction of the field's height.
    NVector2DT<int> At(int bar, double height) const
    {
        // The half puts x in the middle of the bar, away from rounding at its edges: in a field
        // 320 wide, bar 2 lies int(2.5 * 320 / 16) = 50 pixels from the left. Rows grow downwards,
        // so the height is taken off the bottom.
        NRectT<int> const& f = editor->FieldRect;
        int const x = f.left + int((bar + 0.5) * (f.right - f.left) / count);
        int const y = f.bottom - int(height * (f.bottom - f.top));
        return NVector2DT<int>(x, y) + editor->originInWindow;
    }
    void Send(int type, NVector2DT<int> at, int flags)
    {
        NSystemEventParams e;
        e.control = window.get();
        e.type = type;
        e.x = at.x;
        e.y = at.y;
        e.flags = uint8_t(flags);
        window->EventDispatcher(e);
    }
    std::vector<float> Values() const { return std::vector<float>(values, values + count); }

    float values[16];
    int32_t count = 16;
    // Declared before module and window, so it is destroyed after both.
    NHarmonicsBarGraph graph;
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NGraphEditor* editor = nullptr;
};

struct Stop
{
    int bar;
    double height;
};
Stop const kStops[] = {{2, 0.2}, {4, 0.5}, {6, 0.35}, {9, 0.8}};

TEST(BarGraphXvfb, AnXdotoolDragSetsTheBarsItsMovesCrossAsTheInjectedDrag)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    std::vector<float> want;
    {
        // The block ends the headless scene before the X11 run starts; only the copied values
        // outlive it.
        guitest::ScriptedWindowManager wm(true);
        BarScene scene;
        scene.window->Invalidate();
        scene.window->Update();
        scene.Send(E::kLeftDown, scene.At(kStops[0].bar, kStops[0].height), E::kLeft);
        // The first move repeats the press position, as the xdotool command below does.
        for (Stop const& s : kStops)
            scene.Send(E::kMouseMove, scene.At(s.bar, s.height), E::kLeft);
        scene.Send(E::kLeftUp, scene.At(kStops[3].bar, kStops[3].height), 0);
        want = scene.Values();
    }
    // The stops are set, the bars between them kept.
    for (int i = 0; i < 16; ++i)
    {
        // These bar numbers repeat kStops and must change with it.
        bool const stop = i == 2 || i == 4 || i == 6 || i == 9;
        if (stop)
        {
            EXPECT_NE(want[size_t(i)], kStart) << i;
        }
        else
        {
            EXPECT_EQ(want[size_t(i)], kStart) << i;
        }
    }
    // The tolerance covers the row cut to a whole pixel: in a field 150 rows high, one row is
    // worth about 0.0067.
    EXPECT_NEAR(want[9], 0.8f, 0.01f);

    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    BarScene scene;
    // The window must be mapped before its screen position is taken and the pointer is sent there.
    ASSERT_TRUE(x11picture::PumpUntil(s, [&] { return x11picture::Mapped(x11picture::XWindowOf(*scene.window)); }));
    scene.window->Invalidate();
    scene.window->Update();
    ASSERT_TRUE(x11picture::PumpUntil(s, [] { return true; }));
    std::vector<std::string> command{"xdotool"};
    // Turns a stop into absolute screen coordinates and appends it to one xdotool command line,
    // with a 0.05 second pause to keep the moves apart.
    auto moveTo = [&](Stop const& stop) {
        NVector2DT<int> const p = x11test::OnScreen(*scene.window, scene.At(stop.bar, stop.height));
        for (std::string const& part : {std::string("mousemove"), std::to_string(p.x), std::to_string(p.y),
                                        std::string("sleep"), std::string("0.05")})
            command.push_back(part);
    };
    moveTo(kStops[0]);
    command.insert(command.end(), {"mousedown", "1", "sleep", "0.05"});
    for (Stop const& stop : kStops)
        moveTo(stop);
    command.insert(command.end(), {"mouseup", "1"});
    tooltest::ToolResult const drag = tooltest::RunOnXvfb(command);
    ASSERT_EQ(drag.status, 0) << drag.output;
    // xdotool has ended here, but its events may still wait to be read. Both conditions are
    // needed: leftDown is also 0 before the press, and bar 9 changes before the release.
    EXPECT_TRUE(x11picture::PumpUntil(s, [&] {
        return scene.graph.pointers[0].leftDown == 0 && scene.values[9] != kStart;
    })) << "the drag never reached the graph";
    // Exact equality can hold because both scenes have the same size and stops, so the drags hit
    // the same field pixels wherever the window stands on the screen.
    EXPECT_EQ(scene.Values(), want);
}
} // namespace
