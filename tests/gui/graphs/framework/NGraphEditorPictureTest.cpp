// The graph editor as a window shows it: default labels and grid, a graph with a boxed text
// and a zoom rectangle being dragged, painted headless and compared with the golden
// picture, whose grid columns and colours are also checked in numpy; then the same editor
// on the X11 backend under the program's private Xvfb, zoomed by an xdotool Alt + left
// drag, shows the view and the picture of the same gesture injected headless.
//
// Regenerate the golden picture after a reviewed change of the editor's painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='GraphEditorPicture.*'
// which rewrites tests/gui/graphs/framework/pictures/editor_zoom_drag.png; look at it before committing.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "base/events/NEventProcessor.h"
#include "graphics/NLineParams.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NZoomer.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/gui/graphs/NGraphXvfbSupport.h"
#include "tests/support/NToolTestSupport.h"

namespace grapheditorpicturetest
{
using E = NSystemEventParams;

char const* const kGolden = "tests/gui/graphs/framework/pictures/editor_zoom_drag.png";

// A falling line in the graph colour and a boxed text at a fixed place.
struct Ramp : NGraph
{
    void Paint(NGraphEditor& editor, NDrawer& drawer) override
    {
        NLineParams line;
        line.color = GetColorValue(editor, drawer);
        line.width = 1;
        // y = 0.9 - 0.8 x across the visible part only.
        double const x0 = editor.ViewMinX.Get(), x1 = editor.ViewMaxX.Get();
        drawer.Line(NVector2DT<int>(int(editor.FractionToPixelX(x0)), int(editor.FractionToPixelY(0.9 - 0.8 * x0))),
                    NVector2DT<int>(int(editor.FractionToPixelX(x1)), int(editor.FractionToPixelY(0.9 - 0.8 * x1))),
                    line);
        NStringT<60> text("Ramp 0.9 to 0.1");
        editor.PaintCursorTextImmediately(drawer, text, NColor{0, 0, 0, 0},
                                          NVector2DT<int>(editor.FieldRect.left + 8, editor.FieldRect.top + 4));
    }
};

// The editor fills a 320 x 160 window.
struct EditorScene
{
    EditorScene()
    {
        // The built-in style: its graph alphas, fonts and zoomer images.
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("GraphEditorPicture"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Graph editor"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(NVector2DT<int>(320, 160));
        editor = new NGraphEditor(*window, NStringT<60>("Editor"));
        window->SetClientLayout(editor);
        editor->AddGraph(ramp, 0);
        // The window module's plain style has no graph alphas: own colours for labels and
        // grid (the minor lines take half the alpha).
        editor->UnitsColor = NColor{200, 200, 200, 255};
        editor->GridColor = NColor{90, 140, 200, 200};
        window->Show();
    }
    ~EditorScene()
    {
        if (window != nullptr)
            window->Hide();
        window.reset();
    }
    EditorScene(EditorScene&&) = default;
    EditorScene(EditorScene const&) = delete;
    EditorScene& operator=(EditorScene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // A window point of field fractions.
    NVector2DT<int> At(double fx, double fy) const
    {
        return NVector2DT<int>(int(std::lround(editor->FractionToPixelX(fx))) + editor->originInWindow.x,
                               int(std::lround(editor->FractionToPixelY(fy))) + editor->originInWindow.y);
    }
    int Send(int type, NVector2DT<int> at, int flags)
    {
        NSystemEventParams e;
        e.control = window.get();
        e.type = type;
        e.x = at.x;
        e.y = at.y;
        e.flags = uint8_t(flags);
        return window->EventDispatcher(e);
    }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NGraphEditor* editor = nullptr;
    Ramp ramp;
};

// The drag of the checks: Alt + left from (0.2, 0.3) to (0.6, 0.5) of the field.
constexpr double kFrom[2] = {0.2, 0.3};
constexpr double kTo[2] = {0.6, 0.5};

void StartDrag(EditorScene& s)
{
    s.Send(E::kLeftDown, s.At(kFrom[0], kFrom[1]), E::kOption | E::kLeft);
    s.Send(E::kMouseMove, s.At(kTo[0], kTo[1]), E::kOption | E::kLeft);
}

std::string Save(EditorScene& s, std::string const& path)
{
    NWindowSystemCocoa::Find(*s.window)->view->surface.SavePNG(NStringT<60>(path.c_str()));
    return path;
}

// Independent look at the picture: the default grid's columns (x = left + i w / 32 for a
// field of w pixels, major every fourth) carry the grid colours, the zoom rectangle's
// outline is opaque blue-ish, and the margins hold the labels.
char const* const kNumpyCheck = R"(import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
left, top, right, bottom = [int(v) for v in sys.argv[2:6]]
sel = [int(v) for v in sys.argv[6:10]]
w = right - left + 1
total = 4 * (w // 60) * 2
cols = [left + (i * w) // total for i in range(1, total)]
# A row of the field that no horizontal line crosses: its pixel beside the left edge has
# the field's most common colour.
flat = img[top:bottom + 1, left + 1:right].reshape(-1, 3)
vals, counts = np.unique(flat, axis=0, return_counts=True)
ground = vals[counts.argmax()]
row = next(y for y in range(top + 2, bottom) if (img[y, left + 3] == ground).all() and (img[y, left + 2] == ground).all())
bg = img[row, left + 3]
bad = []
for i, x in enumerate(cols, start=1):
    if (img[row, x] == bg).all():
        bad.append(x)
if bad:
    print('grid columns without a line', bad); sys.exit(1)
majors = [img[row, x] for i, x in enumerate(cols, start=1) if i % 4 == 0]
minors = [img[row, x] for i, x in enumerate(cols, start=1) if i % 4 != 0]
# The editor's own grid colour (90, 140, 200) at alpha 200 for major lines and 100 for
# minor ones, blended over the ground.
grid = np.array([90, 140, 200])
for got, alpha in ((majors, 200), (minors, 100)):
    want = bg + (grid - bg) * alpha / 255.0
    worst = np.abs(np.array(got) - want).max()
    if worst > 2:
        print('grid colour off by', worst, 'at alpha', alpha, 'want', want, 'got', got[0]); sys.exit(1)
dm = np.abs(np.mean(majors, axis=0) - bg).sum()
dn = np.abs(np.mean(minors, axis=0) - bg).sum()
if not dm > dn:
    print('major lines not stronger than minor ones', dm, dn); sys.exit(1)
l, t, r, b = sel
edge = img[t, l + 1:r]
if not (edge == edge[0]).all():
    print('selection outline not uniform'); sys.exit(1)
inside = img[(t + b) // 2, (l + r) // 2]
if (edge[0] == inside).all():
    print('selection outline equals its fill'); sys.exit(1)
labels = img[bottom + 2:, left:right + 1]
if (labels == labels[0, 0]).all():
    print('no X labels below the field'); sys.exit(1)
print('ok')
)";
} // namespace grapheditorpicturetest

using namespace grapheditorpicturetest;

TEST(GraphEditorPicture, ADraggedZoomRectangleEqualsTheGoldenAndItsGridChecksOut)
{
    tooltest::TempFolder folder("zn_graph_editor_picture");
    std::string const picture = folder.path + "/drag.png";
    NRectT<int> field, selection;
    {
        guitest::ScriptedWindowManager wm(true);
        EditorScene scene;
        scene.Paint();
        StartDrag(scene);
        EXPECT_TRUE(scene.editor->HasOption(NGraphEditor::kZoomRectActive));
        scene.Paint();
        Save(scene, picture);
        field = scene.editor->FieldRect;
        NVector2DT<int> const o = scene.editor->originInWindow;
        field = NRectT<int>(field.left + o.x, field.top + o.y, field.right + o.x, field.bottom + o.y);
        NVector2DT<int> const a = scene.At(kFrom[0], kFrom[1]), b = scene.At(kTo[0], kTo[1]);
        selection = NRectT<int>(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    std::string const golden = x11picture::Source(kGolden);
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        tooltest::ToolResult const copy = tooltest::CaptureTool({"/bin/cp", picture, golden});
        ASSERT_EQ(copy.status, 0) << copy.output;
    }
    std::string const same = folder.path + "/same.py";
    tooltest::WriteText(same, x11picture::kSame);
    tooltest::ToolResult const cmp = tooltest::CaptureTool({"/usr/bin/python3", same, picture, golden});
    EXPECT_EQ(cmp.status, 0) << cmp.output;

    std::string const check = folder.path + "/check.py";
    tooltest::WriteText(check, kNumpyCheck);
    tooltest::ToolResult const np = tooltest::CaptureTool(
        {"/usr/bin/python3", check, golden, std::to_string(field.left), std::to_string(field.top),
         std::to_string(field.right), std::to_string(field.bottom), std::to_string(selection.left),
         std::to_string(selection.top), std::to_string(selection.right), std::to_string(selection.bottom)});
    EXPECT_EQ(np.status, 0) << np.output;
}

TEST(GraphEditorXvfb, AnXdotoolAltDragZoomsAsTheInjectedGestureAndShowsTheSamePicture)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "import"}));
    tooltest::TempFolder folder("zn_graph_editor_x11");
    std::string const headless = folder.path + "/zoomed.png";
    double want[4] = {};
    {
        guitest::ScriptedWindowManager wm(true);
        EditorScene scene;
        scene.Paint();
        StartDrag(scene);
        scene.Send(E::kLeftUp, scene.At(kTo[0], kTo[1]), E::kOption);
        NGraphEditor& ed = *scene.editor;
        want[0] = ed.ViewMinX.Get();
        want[1] = ed.ViewMaxX.Get();
        want[2] = ed.ViewMinY.Get();
        want[3] = ed.ViewMaxY.Get();
        EXPECT_NEAR(want[0], 0.2, 0.01);
        EXPECT_NEAR(want[1], 0.6, 0.01);
        EXPECT_NEAR(want[2], 0.3, 0.01);
        EXPECT_NEAR(want[3], 0.5, 0.01);
        scene.Paint();
        Save(scene, headless);
    }

    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    EditorScene scene;
    ASSERT_TRUE(x11picture::PumpUntil(s, [&] { return x11picture::Mapped(x11picture::XWindowOf(*scene.window)); }));
    scene.Paint();
    ASSERT_TRUE(x11picture::PumpUntil(s, [] { return true; }));
    NVector2DT<int> const from = x11test::OnScreen(*scene.window, scene.At(kFrom[0], kFrom[1]));
    NVector2DT<int> const to = x11test::OnScreen(*scene.window, scene.At(kTo[0], kTo[1]));
    tooltest::ToolResult const drag = graphxvfb::AltDrag(from, to);
    ASSERT_EQ(drag.status, 0) << drag.output;
    NGraphEditor& ed = *scene.editor;
    EXPECT_TRUE(x11picture::PumpUntil(s, [&] {
        return ed.ViewMaxX.Get() < 0.99 && !ed.HasOption(NGraphEditor::kZoomRectActive);
    })) << "the drag never zoomed";
    EXPECT_DOUBLE_EQ(ed.ViewMinX.Get(), want[0]);
    EXPECT_DOUBLE_EQ(ed.ViewMaxX.Get(), want[1]);
    EXPECT_DOUBLE_EQ(ed.ViewMinY.Get(), want[2]);
    EXPECT_DOUBLE_EQ(ed.ViewMaxY.Get(), want[3]);

    scene.Paint();
    graphxvfb::ExpectCaptureEquals(s, *scene.window, folder.path, headless, "graph_editor_x11_capture.png");
}
