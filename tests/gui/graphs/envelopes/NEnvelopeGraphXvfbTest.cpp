// The envelope graph in a real X11 window under the program's private Xvfb: a fine drag
// (Ctrl held while moving) and a Ctrl draw done by xdotool leave the point lists that the
// same gestures injected headless leave.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "dsp/generators/NEnvelope.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;

// Coordinates only, as this test compares where the points are and nothing else about them.
struct Pt
{
    double x, y;
};

// An editor filling a 420 x 260 window with the graph on it.
struct Scene
{
    // Builds a real window on the module's desktop, so the style package, the painter and the
    // module come first and the window last of these. The first and last points are fixed in x, as
    // the ends of an envelope the draw passes between. Nothing here deletes the editor, which is
    // laid out as the window's client.
    explicit Scene(std::vector<Pt> const& pts)
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("EnvelopeGraphScene"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Envelope graph"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1),
                           0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(NVector2DT<int>(420, 260));
        editor = new NGraphEditor(*window, NStringT<60>("Editor"));
        window->SetClientLayout(editor);
        editor->AddGraph(graph, 1);
        NEnvelope& env = *graph.envelope;
        for (size_t i = 0; i < pts.size(); ++i)
        {
            auto* item = new NEnvelopeItem(pts[i].x, pts[i].y, 0.0);
            if (i == 0 || i + 1 == pts.size())
                item->flags |= NEnvelopeItem::kFixedX;
            env.points.Add(item);
        }
        env.BumpChangeStamp();
        window->Show();
    }
    // The window is reset by hand because the graph is declared last and would otherwise be
    // destroyed before the window that shows it. Pending events are run while the window still
    // exists, and once more after the module has closed for whatever the teardown queued.
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // The window point of envelope coordinates.
    NVector2DT<int> At(double x, double y) const
    {
        // The graph answers in the editor's coordinates; adding the editor's origin gives window
        // coordinates, which Send and OnScreen expect.
        return NVector2DT<int>(graph.ColumnOf(x), graph.RowOf(y)) + editor->originInWindow;
    }
    // Enters at the window's dispatcher and not at the graph, so an injected event still has to
    // find its way through the window to the editor and the graph.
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
    // Returns copies, so the lists taken from the injected run can still be compared after that
    // scene is gone.
    std::vector<Pt> Points() const
    {
        std::vector<Pt> r;
        for (int i = 0; i < graph.envelope->GetCount(); ++i)
            r.push_back({graph.envelope->Point(i).x, graph.envelope->Point(i).y});
        return r;
    }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NGraphEditor* editor = nullptr;
    NEnvelopeGraph graph;
};

// The point to drag has index 1. The two ends stay in place, and the space to the right of 0.3 is
// free for the draw.
std::vector<Pt> const kStart = {{0.0, 0.5}, {0.3, 0.5}, {1.0, 0.5}};

// Window points of the draw: left to right over a rise.
std::vector<NVector2DT<int>> DrawPath(Scene const& s)
{
    // Nine points, 6 columns apart. The rise is 3 * k * k / 8 rows, rounded: 0, 0, 2, 3, 6, 9, 14,
    // 18, 24. As it bends, a draw that drops points lying on a line still keeps some between its
    // ends.
    std::vector<NVector2DT<int>> path;
    NVector2DT<int> const from = s.At(0.45, 0.3);
    for (int k = 0; k <= 8; ++k)
        path.push_back(NVector2DT<int>(from.x + 6 * k, from.y - int(std::lround(3.0 * k * k / 8.0))));
    return path;
}

// Compares as equal doubles and not within a tolerance: both runs visit the same pixels, so the
// same arithmetic must give the same values.
void ExpectSame(std::vector<Pt> const& got, std::vector<Pt> const& want, char const* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << what << " point " << i;
        EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << what << " point " << i;
    }
}
} // namespace

// The injected run comes first and supplies the expected lists; the second run repeats both
// gestures with xdotool on a fresh scene with the same start points. The draw follows the drag in
// both runs, as it starts from the list the drag has left.
TEST(EnvelopeGraphXvfb, AnXdotoolFineDragAndCtrlDrawLeaveTheInjectedPointLists)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    std::vector<Pt> fine, drawn;
    {
        // Declared before the scene, so it outlives the window that the scene closes in its
        // destructor.
        guitest::ScriptedWindowManager wm(true);
        Scene scene(kStart);
        scene.Paint();
        NVector2DT<int> const p = scene.At(0.3, 0.5);
        // The press comes without Ctrl, which joins only with the move. Pressed with Ctrl, the
        // same button would start a draw instead of taking hold of the point.
        scene.Send(E::kLeftDown, p, E::kLeft);
        scene.Send(E::kMouseMove, NVector2DT<int>(p.x + 100, p.y), E::kLeft | E::kCommand);
        scene.Send(E::kLeftUp, NVector2DT<int>(p.x + 100, p.y), E::kCommand);
        fine = scene.Points();
        // Fine mode: 100 pixels over the visible 0..1 move the point by 0.01.
        ASSERT_EQ(fine.size(), 3u);
        EXPECT_NEAR(fine[1].x, 0.31, 1e-12);
        EXPECT_NEAR(fine[1].y, 0.5, 1e-12);

        std::vector<NVector2DT<int>> const path = DrawPath(scene);
        scene.Send(E::kLeftDown, path[0], E::kLeft | E::kCommand);
        for (size_t k = 1; k < path.size(); ++k)
            scene.Send(E::kMouseMove, path[k], E::kLeft | E::kCommand);
        scene.Send(E::kLeftUp, path.back(), E::kCommand);
        drawn = scene.Points();
        // More than the three starting points and one drawn point, so the comparison below has a
        // real stroke to work on.
        EXPECT_GT(drawn.size(), 4u);
    }

    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Scene scene(kStart);
    // Mapping is done by the X server in its own time. Until the window is mapped the pointer
    // would not be over it and the clicks would go elsewhere.
    ASSERT_TRUE(x11picture::PumpUntil(s, [&] { return x11picture::Mapped(x11picture::XWindowOf(*scene.window)); }));
    scene.Paint();
    ASSERT_TRUE(x11picture::PumpUntil(s, [] { return true; }));
    NVector2DT<int> const p = x11test::OnScreen(*scene.window, scene.At(0.3, 0.5));
    // The button goes down before Ctrl and up before it, the same order as in the injected drag.
    // The pauses keep the key and button changes apart from the moves, so that the move already
    // carries Ctrl when it arrives.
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
                                                           "keydown",
                                                           "ctrl",
                                                           "sleep",
                                                           "0.05",
                                                           "mousemove",
                                                           std::to_string(p.x + 100),
                                                           std::to_string(p.y),
                                                           "sleep",
                                                           "0.05",
                                                           "mouseup",
                                                           "1",
                                                           "sleep",
                                                           "0.05",
                                                           "keyup",
                                                           "ctrl"});
    ASSERT_EQ(drag.status, 0) << drag.output;
    // xdotool may have ended before its events are handled here, so the events are pumped until
    // the result shows. The contact index alone would not do: it is negative before the press as
    // well as after the release. The point having moved past 0.3 tells the two apart.
    EXPECT_TRUE(x11picture::PumpUntil(s, [&] {
        return scene.graph.contacts[0].index < 0 && scene.graph.envelope->Point(1).x > 0.3;
    })) << "the fine drag never reached the graph";
    ExpectSame(scene.Points(), fine, "fine drag");

    std::vector<NVector2DT<int>> const path = DrawPath(scene);
    std::vector<std::string> draw = {"xdotool"};
    // Turns a window point into a screen position and appends the move and a short pause to the
    // command. The pause lets each point of the path arrive as a move of its own, as it does in
    // the injected run.
    auto const move = [&](NVector2DT<int> at) {
        NVector2DT<int> const q = x11test::OnScreen(*scene.window, at);
        for (std::string const& a : {std::string("mousemove"), std::to_string(q.x), std::to_string(q.y),
                                     std::string("sleep"), std::string("0.03")})
            draw.push_back(a);
    };
    move(path[0]);
    // Here Ctrl goes down before the button, the reverse of the drag, because it has to be held at
    // the press for a draw to start.
    for (char const* a : {"keydown", "ctrl", "sleep", "0.05", "mousedown", "1", "sleep", "0.05"})
        draw.push_back(a);
    for (size_t k = 1; k < path.size(); ++k)
        move(path[k]);
    for (char const* a : {"mouseup", "1", "sleep", "0.05", "keyup", "ctrl"})
        draw.push_back(a);
    // The whole stroke is one xdotool command, so the button and Ctrl stay down from the first
    // point to the last.
    tooltest::ToolResult const stroke = tooltest::RunOnXvfb(draw);
    ASSERT_EQ(stroke.status, 0) << stroke.output;
    // The count only tells when to stop waiting; the comparison after it checks the coordinates of
    // the points.
    EXPECT_TRUE(x11picture::PumpUntil(s, [&] { return scene.graph.envelope->GetCount() == int(drawn.size()); }))
        << "the draw left " << scene.graph.envelope->GetCount() << " points";
    ExpectSame(scene.Points(), drawn, "Ctrl draw");
}
