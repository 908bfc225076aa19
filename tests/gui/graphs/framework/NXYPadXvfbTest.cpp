// The XY pad in a real X11 window under the program's private Xvfb: an xdotool left drag
// gives the two values the same drag injected headless gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NXYPad.h"
#include "gui/styles/NWindowsModule.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;
using Number = NValueNumber<double, double, 0, 0>;

// Field points of the drag: from the lower left towards the upper right.
NVector2DT<int> const kFrom(50, 150);
// The press point already matches the starting values: 50 / 200 = 0.25 across and (200 - 150) /
// 200 = 0.25 up, since y grows downwards. The end point stands for 150 / 200 = 0.75 and (200 - 60)
// / 200 = 0.70.
NVector2DT<int> const kTo(150, 60);

// A 200 x 200 pad filling a window of its own, at X 0.25 and Y 0.25.
struct PadScene
{
    PadScene()
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("XYPadScene"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("XY pad"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->minimalClientSize = NVector2DT<int>(200, 200);
        pad = new NXYPad(*window, NStringT<60>("Pad"), NStringT<60>("X"),
                         new Number(NTypeStorage<double, double>(0.25), 0.0, 1.0), NStringT<60>("Y"),
                         new Number(NTypeStorage<double, double>(0.25), 0.0, 1.0), 1, 1, 4);
        pad->minimalClientSize = NVector2DT<int>(200, 200);
        window->SetClientLayout(pad);
        window->Show();
    }
    // Queued events run while the window still exists. The window goes before the module closes
    // because it was built on the module's desktop, and the last run takes whatever the teardown
    // queued.
    ~PadScene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    PadScene(PadScene const&) = delete;
    PadScene& operator=(PadScene const&) = delete;

    // Turns a point of the pad into window coordinates, which both the injected events and the
    // screen conversion start from.
    NVector2DT<int> At(NVector2DT<int> p) const { return p + pad->originInWindow; }
    // Hands the event straight to the window's dispatcher, so this path does not depend on the X
    // server delivering input.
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
    double X() const { return pad->GetValue()->GetRatio(); }
    // The pad keeps its vertical value as the "max" value, so Y is read from there.
    double Y() const { return pad->GetMaxValue()->GetRatio(); }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NXYPad* pad = nullptr;
};

TEST(XYPadXvfb, AnXdotoolDragGivesTheValuesOfTheInjectedDrag)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    // Declared outside the block so the headless results outlive that scene, which is torn down
    // before the X11 one starts.
    double want[2] = {};
    {
        guitest::ScriptedWindowManager wm(true);
        PadScene scene;
        scene.window->Invalidate();
        scene.window->Update();
        scene.Send(E::kLeftDown, scene.At(kFrom), E::kLeft);
        scene.Send(E::kMouseMove, scene.At(kTo), E::kLeft);
        scene.Send(E::kLeftUp, scene.At(kTo), 0);
        want[0] = scene.X();
        want[1] = scene.Y();
    }
    // The field is 200 wide and high: 100 right and 90 up add 0.5 and 0.45.
    EXPECT_NEAR(want[0], 0.75, 1e-12);
    EXPECT_NEAR(want[1], 0.70, 1e-12);

    // Declared before the scene, so it is destroyed after it and outlasts the window.
    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    PadScene scene;
    ASSERT_TRUE(x11picture::PumpUntil(s, [&] { return x11picture::Mapped(x11picture::XWindowOf(*scene.window)); }));
    scene.window->Invalidate();
    scene.window->Update();
    ASSERT_TRUE(x11picture::PumpUntil(s, [] { return true; }));
    // Taken only once the window is mapped, as xdotool needs screen positions.
    NVector2DT<int> const from = x11test::OnScreen(*scene.window, scene.At(kFrom));
    NVector2DT<int> const to = x11test::OnScreen(*scene.window, scene.At(kTo));
    // One xdotool call runs the whole chain; the pauses keep press, move and release apart.
    tooltest::ToolResult const drag = tooltest::RunOnXvfb(
        {"xdotool", "mousemove", std::to_string(from.x), std::to_string(from.y), "sleep", "0.05", "mousedown", "1",
         "sleep", "0.05", "mousemove", std::to_string(to.x), std::to_string(to.y), "sleep", "0.05", "mouseup", "1"});
    ASSERT_EQ(drag.status, 0) << drag.output;
    // Both conditions are needed: the dragging flag is also clear before the press arrives, and X
    // already exceeds 0.25 in the middle of a drag.
    EXPECT_TRUE(x11picture::PumpUntil(s, [&] { return !scene.pad->HasPadFlag(NXYPad::kDragging) && scene.X() > 0.25; }))
        << "the drag never reached the pad";
    EXPECT_DOUBLE_EQ(scene.X(), want[0]);
    EXPECT_DOUBLE_EQ(scene.Y(), want[1]);
}
} // namespace
