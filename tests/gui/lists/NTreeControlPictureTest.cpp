// The document's tree in the base style on the headless backend: every cross sits where the
// default geometry puts it (margin 2, columns of 14, the line 5 into its column, a 9-pixel
// cross centred on the line at the row's middle), and the rendering equals the golden
// picture; repainting, scrolling and keys again allocate nothing.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R TreeControlPicture
// which rewrites tests/gui/lists/pictures/treecontrol.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/core/NKeyCodes.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/lists/NListCanvas.h"
#include "tests/gui/lists/NTreeControlScene.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, then "x,y" of each cross's centre. The style draws a
// cross as a 5 x 5 outline around its centre in one opaque colour; the pixels one step
// further out (off the lines through the centre) never carry that colour.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
centres = [tuple(int(v) for v in a.split(',')) for a in sys.argv[4:]]
im = Image.open(ours).convert('RGB')
bad = []
for (x, y) in centres:
    ring = [im.getpixel((x + dx, y + dy)) for dx in range(-2, 3) for dy in range(-2, 3) if max(abs(dx), abs(dy)) == 2]
    ink = ring[0]
    if any(p != ink for p in ring):
        bad.append('cross at %d,%d is not one outline' % (x, y))
        continue
    if im.getpixel((x - 1, y - 1)) == ink:
        bad.append('cross at %d,%d is filled' % (x, y))
    outside = [im.getpixel((x + dx, y + dy)) for dx in range(-3, 4) for dy in range(-3, 4)
               if max(abs(dx), abs(dy)) == 3 and dx != 0 and dy != 0]
    if any(p == ink for p in outside):
        bad.append('cross at %d,%d is larger or elsewhere' % (x, y))
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";

// Rows of the document's tree that have children, and their indentation columns.
struct Cross
{
    char const* text;
    int depth;
};
} // namespace

TEST(TreeControlPicture, TheCrossesSitAtTheDefaultOffsetsAndTheTreeShowsAsTheGolden)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    treetest::TreeScene scene;
    scene.Paint();
    NTreeControl& t = *scene.tree;
    ASSERT_GT(t.rowHeight, 0);
    ASSERT_EQ(t.verticalScrollBar->position, 0);

    tooltest::TempFolder folder("zn_tree_picture");
    std::string const picture = folder.path + "/treecontrol.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/lists/pictures/treecontrol.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    for (Cross const c : {Cross{"Root", 1}, Cross{"A", 2}, Cross{"A1", 3}, Cross{"B", 2}})
    {
        int const row = scene.RowOf(c.text);
        ASSERT_GE(row, 0) << c.text;
        // The defaults, written out: margin 2, column 14, line offset 5.
        int const x = t.originInWindow.x + t.clientRect.left + 2 + (c.depth - 1) * 14 + 5;
        int const top = t.originInWindow.y + t.clientRect.top + row * t.rowHeight;
        int const y = (top + top + t.rowHeight - 1) / 2;
        args.push_back(std::to_string(x) + "," + std::to_string(y));
    }
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}

// The control's own handling of keys and presses (the window's dispatch is not part of
// it), painting, scrolling and rebuilding the rows.
TEST(TreeControlPicture, RepeatedPaintScrollingKeysAndPressesAllocateNothing)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    std::string doc = "<treecontrol checkboxes=\"1\"><item text=\"Root\">";
    for (int i = 0; i < 30; ++i)
        doc += "<item text=\"Node " + std::to_string(i) + "\"><item text=\"Leaf\"/></item>";
    doc += "</item></treecontrol>";
    treetest::TreeScene scene(doc);
    NTreeControl& t = *scene.tree;
    scene.Paint();
    // The software drawer, so that the rows really are drawn.
    liststest::ListCanvas canvas(t);
    canvas.bitmap.Fill(liststest::kBackdrop);
    NDrawer& drawer = canvas.drawer;
    auto event = [&](int type, int key, NVector2DT<int> at) {
        NSystemEventParams e;
        e.control = scene.window.get();
        e.type = type;
        e.key = key;
        e.x = at.x;
        e.y = at.y;
        t.Event(e);
        NEventProcessor::Global.ExecuteEvents();
    };
    NVector2DT<int> const text = scene.At("Node 2", treetest::TreeScene::kText);
    NVector2DT<int> const box = scene.At("Node 1", treetest::TreeScene::kCheckBox);
    auto round = [&] {
        t.Paint(drawer);
        t.EnsureVisible(t.rows.GetCount() - 1);
        t.EnsureVisible(0);
        for (int key : {NKeyCode::kDown, NKeyCode::kUp, NKeyCode::kEnd, NKeyCode::kHome})
        {
            event(NSystemEventParams::kKeyDown, key, NVector2DT<int>());
            event(NSystemEventParams::kKeyUp, key, NVector2DT<int>());
        }
        event(NSystemEventParams::kLeftDown, 0, text);
        event(NSystemEventParams::kLeftDown, 0, box);
        t.ActualiseState();
    };
    round();
    int const selects = scene.log.selects;
    zntest::AllocationScope scope;
    for (int i = 0; i < 3; ++i)
        round();
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_GT(scene.log.selects, selects) << "the handlers ran";
    NBitmap backdrop(NVector2DT<int>(canvas.bitmap.width, canvas.bitmap.height));
    backdrop.Fill(liststest::kBackdrop);
    EXPECT_GT(liststest::DifferingPixels(canvas.bitmap, backdrop), 0) << "the rows were drawn";
}
