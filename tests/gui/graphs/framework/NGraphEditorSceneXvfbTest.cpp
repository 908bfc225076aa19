// The editor scene on the X11 backend under the program's private Xvfb: import's capture
// equals the headless rendering and the golden picture; an xdotool Alt + left drag zooms
// it to the view the same gesture injected headless gives, its capture then equals the
// headless picture after that gesture, and the frequency labels get finer.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "tests/gui/graphs/framework/NGraphEditorScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/gui/graphs/NGraphXvfbSupport.h"
#include "tests/support/NToolTestSupport.h"

namespace grapheditorscenexvfbtest
{
using namespace grapheditorscene;
using E = NSystemEventParams;

void StartDrag(Scene& s)
{
    s.Send(E::kLeftDown, s.At(kFrom[0], kFrom[1]), E::kOption | E::kLeft);
    s.Send(E::kMouseMove, s.At(kTo[0], kTo[1]), E::kOption | E::kLeft);
}

// The labels that show in the field's columns (the axis's two ends are always in the
// result, far outside once zoomed).
std::vector<Scene::Label> Visible(std::vector<Scene::Label> const& labels, NRectT<int> const& field)
{
    std::vector<Scene::Label> shown;
    for (Scene::Label const& l : labels)
        if (l.rect.right >= field.left && l.rect.left <= field.right)
            shown.push_back(l);
    return shown;
}

std::set<std::string> Texts(std::vector<Scene::Label> const& labels)
{
    std::set<std::string> texts;
    for (Scene::Label const& l : labels)
        texts.insert(l.text);
    return texts;
}

int FinestLevel(std::vector<Scene::Label> const& labels)
{
    int level = -1;
    for (Scene::Label const& l : labels)
        level = std::max(level, l.level);
    return level;
}
} // namespace grapheditorscenexvfbtest

using namespace grapheditorscenexvfbtest;

TEST(GraphEditorSceneXvfb, TheSceneOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden(
        "zn_graph_editor_scene_x11", "tests/gui/graphs/framework/pictures/editor_scene.png", true,
        [] { return Scene(); });
}

TEST(GraphEditorSceneXvfb, AnXdotoolAltDragZoomsAsTheInjectedGestureShowsItsPictureAndFinerLabels)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "import"}));
    NInstallBuiltInStylePackage();
    tooltest::TempFolder folder("zn_graph_editor_scene_zoom");
    std::string const headless = folder.path + "/zoomed.png";
    double want[4] = {};
    std::vector<Scene::Label> before, after;
    {
        guitest::ScriptedWindowManager wm(true);
        Scene scene;
        scene.Paint();
        before = Visible(scene.XLabels(), scene.editor->FieldRect);
        StartDrag(scene);
        scene.Send(E::kLeftUp, scene.At(kTo[0], kTo[1]), E::kOption);
        NGraphEditor& ed = *scene.editor;
        want[0] = ed.ViewMinX.Get();
        want[1] = ed.ViewMaxX.Get();
        want[2] = ed.ViewMinY.Get();
        want[3] = ed.ViewMaxY.Get();
        EXPECT_NEAR(want[0], kFrom[0], 0.01);
        EXPECT_NEAR(want[1], kTo[0], 0.01);
        EXPECT_NEAR(want[2], kFrom[1], 0.01);
        EXPECT_NEAR(want[3], kTo[1], 0.01);
        scene.Paint();
        scene.Save(headless);
        after = Visible(scene.XLabels(), scene.editor->FieldRect);
    }

    // Finer labels: ticks of a finer level than any of the full view, and texts the full
    // view had no room for (X 0.2 .. 0.6 is about 80 Hz to 1.26 kHz).
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_GT(FinestLevel(after), FinestLevel(before));
    std::set<std::string> const had = Texts(before);
    int fresh = 0;
    for (std::string const& t : Texts(after))
        fresh += had.count(t) == 0 ? 1 : 0;
    EXPECT_GT(fresh, 0);
    EXPECT_GE(after.size(), before.size());
    for (char const* outside : {"20", "50", "2k", "20k"})
        EXPECT_EQ(Texts(after).count(outside), 0u) << outside;
    for (char const* inside : {"100", "200", "500", "1k"})
        EXPECT_EQ(Texts(after).count(inside), 1u) << inside;

    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    Scene scene;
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
    std::vector<Scene::Label> const shown = Visible(scene.XLabels(), ed.FieldRect);
    EXPECT_EQ(Texts(shown), Texts(after));

    scene.Paint();
    graphxvfb::ExpectCaptureEquals(s, *scene.window, folder.path, headless, "graph_editor_scene_x11_capture.png");
}
