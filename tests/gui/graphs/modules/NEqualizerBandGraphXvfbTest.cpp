// The equaliser band graph in a real X11 window under the program's private Xvfb: a band
// drag done by xdotool leaves the band values that the same drag injected headless leaves.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "base/locks/NLock.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/modules/NEqualizerBandGraphType.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;

// An editor filling a 420 x 260 window with a static equaliser's band graph: band 0 at
// 1 kHz and 0 dB, the others off.
struct Scene
{
    // The band values are set before the graph is built on eq, and the style package and content
    // painter are installed before the window module and the window exist. Show() comes last, once
    // the editor is laid out and holds the graph.
    Scene()
    {
        eq.Create(nullptr, 6, 0);
        eq.synchronizer = &lock;
        for (int i = 0; i < 6; ++i)
            eq.bands[i].Enabled = i == 0;
        // X is the base-10 logarithm of the frequency in hertz, so 3.0 is 1 kHz.
        eq.bands[0].X = 3.0;
        eq.bands[0].Y = 0.0;
        eq.bands[0].type = 0;
        graph = std::make_unique<NEqualizerBandGraphType>(eq);
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("EqualizerBandScene"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Equaliser bands"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1),
                           0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(NVector2DT<int>(420, 260));
        // A plain pointer that the scene never deletes; it must not be used once the window has
        // been reset.
        editor = new NGraphEditor(*window, NStringT<60>("Editor"));
        window->SetClientLayout(editor);
        editor->AddGraph(*graph, 1);
        window->Show();
    }
    // The graph is taken out of the editor while the window still stands, then the window goes,
    // then the module it was created on is closed. Events are run first and again last, when
    // graph, eq and lock are still alive, because members are destroyed only after this body.
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (editor != nullptr)
            editor->RemoveGraph(*graph);
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    // The graph is built on this object's eq, and eq holds the address of this object's lock, so a
    // copied scene would refer back into its source.
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // The window point of band 0.
    NVector2DT<int> Band() const
    {
        // The casts truncate, so the point lies less than a pixel from the exact position on each
        // axis, little beside a marker radius of 8. Adding originInWindow turns editor coordinates
        // into window coordinates.
        return NVector2DT<int>(int(graph->ValueToPixelX(eq.bands[0].X)), int(graph->ValueToPixelY(eq.bands[0].Y))) +
               editor->originInWindow;
    }
    // Takes window coordinates, as Band() returns them, and hands the event to the window's
    // dispatcher, not to the editor directly.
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

    // Declaration order matters: lock and eq come before the graph that uses them and so outlive
    // it.
    NLock lock;
    NEqualizerProcessor<0> eq;
    std::unique_ptr<NEqualizerBandGraphType> graph;
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NGraphEditor* editor = nullptr;
};

// Both offsets count from the press point, so the second move adds only (50, -40). Pixel y grows
// downwards, hence negative y for a higher gain.
NVector2DT<int> const kStep1(40, -30), kStep2(90, -70);
} // namespace

TEST(EqualizerBandGraphXvfb, AnXdotoolBandDragLeavesTheInjectedBandValues)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    double x = 0.0, y = 0.0, width = 0.0;
    {
        // The inner block ends the headless scene, and then its window manager, before the X11
        // half begins; only the three numbers survive it.
        guitest::ScriptedWindowManager wm(true);
        Scene scene;
        scene.Paint();
        NVector2DT<int> const p = scene.Band();
        scene.Send(E::kLeftDown, p, E::kLeft);
        scene.Send(E::kMouseMove, p + kStep1, E::kLeft);
        scene.Send(E::kMouseMove, p + kStep2, E::kLeft);
        scene.Send(E::kLeftUp, p + kStep2, 0);
        x = scene.eq.bands[0].X;
        y = scene.eq.bands[0].Y;
        width = scene.eq.bands[0].width;
        // The band moved with the pointer: up raises the gain, right the frequency.
        EXPECT_GT(x, 3.1);
        EXPECT_GT(y, 5.0);
        EXPECT_EQ(scene.eq.listenedBand, -1);
    }

    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    // Declared after the X11 session, so the window is torn down before the session ends.
    Scene scene;
    ASSERT_TRUE(x11picture::PumpUntil(s, [&] { return x11picture::Mapped(x11picture::XWindowOf(*scene.window)); }));
    scene.Paint();
    ASSERT_TRUE(x11picture::PumpUntil(s, [] { return true; }));
    // xdotool moves the pointer in screen coordinates. The shift from window to screen is a pure
    // translation, so the same steps apply unchanged.
    NVector2DT<int> const p = x11test::OnScreen(*scene.window, scene.Band());
    NVector2DT<int> const a = p + kStep1, b = p + kStep2;
    tooltest::ToolResult const drag = tooltest::RunOnXvfb({"xdotool",
                                                           "mousemove",
                                                           std::to_string(p.x),
                                                           std::to_string(p.y),
                                                           "sleep",
                                                           "0.05",
                                                           "mousedown",
                                                           "1",
                                                           "sleep",
                                                           "0.05",
                                                           "mousemove",
                                                           std::to_string(a.x),
                                                           std::to_string(a.y),
                                                           "sleep",
                                                           "0.05",
                                                           "mousemove",
                                                           std::to_string(b.x),
                                                           std::to_string(b.y),
                                                           "sleep",
                                                           "0.05",
                                                           "mouseup",
                                                           "1"});
    ASSERT_EQ(drag.status, 0) << drag.output;
    // Both conditions are needed: before the press no point is held but X is still 3.0, and during
    // the drag X may already have passed 3.1 with the button down.
    EXPECT_TRUE(x11picture::PumpUntil(s, [&] {
        return scene.graph->contacts[0].point < 0 && scene.eq.bands[0].X > 3.1;
    })) << "the drag never reached the graph";
    // Intermediate pointer positions only split the same sum of steps.
    EXPECT_NEAR(scene.eq.bands[0].X, x, 1e-12);
    EXPECT_NEAR(scene.eq.bands[0].Y, y, 1e-12);
    // Compared exactly, since the drag is expected to leave the width alone, while X and Y are
    // sums whose rounding depends on how the moves were split.
    EXPECT_EQ(scene.eq.bands[0].width, width);
}
