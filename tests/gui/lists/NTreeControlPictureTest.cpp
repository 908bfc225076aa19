// The document's tree in the built-in package's textured style on the headless backend:
// every expand mark sits where the default geometry puts it (margin 2, columns of 14, the
// line 5 into its column, the mark centred on the line at the row's middle) and shows as
// the textured style paints it, and the rendering equals the golden picture; repainting,
// scrolling, keys and presses again allocate nothing.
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
// Arguments: picture, golden, update, then "x,y,open" of each mark's centre. The tree hands
// the style the rectangle (x - 4, y - 4, x + 5, y + 5) of its 9-pixel cross (right = left
// + 9); the textured style centres a disc of radius 10 / 2 - 2 = 3 on ((x0 + x1) / 2,
// (y0 + y1) / 2) = (x, y), its rim in the shape colour. An open node's disc is filled with
// the contrast colour (white on a dark shape colour, black on a bright one, by the
// brightness (R * 19595 + G * 38469 + B * 7471) >> 16 against 128); a closed node's is
// filled with the shape colour and carries a plus in the contrast colour whose bars run
// from x0 + 3 = x - 1 to x1 - 3 = x + 2 (and y - 1 to y + 2), the package's
// parentcrossoffset being 3. Nothing of the mark reaches 4 pixels from the centre off the
// connector lines through it.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
marks = [tuple(int(v) for v in a.split(',')) for a in sys.argv[4:]]
im = Image.open(ours).convert('RGB')
at = lambda x, y: im.getpixel((x, y))
def contrast(c):
    v = 255 if (c[0] * 19595 + c[1] * 38469 + c[2] * 7471) >> 16 < 128 else 0
    return (v, v, v)
bad = []
for (x, y, is_open) in marks:
    ink = at(x - 3, y)
    fill = contrast(ink)
    if at(x + 3, y) != ink or at(x, y - 3) != ink or at(x, y + 3) != ink:
        bad.append('mark at %d,%d has no rim of radius 3' % (x, y))
        continue
    if is_open:
        inside = [(dx, dy) for dx in range(-2, 3) for dy in range(-2, 3) if abs(dx) + abs(dy) <= 2]
        if any(at(x + dx, y + dy) != fill for (dx, dy) in inside):
            bad.append('open mark at %d,%d is not filled with the contrast colour' % (x, y))
    else:
        bars = [(d, 0) for d in range(-1, 3)] + [(0, d) for d in range(-1, 3)]
        if any(at(x + dx, y + dy) != fill for (dx, dy) in bars):
            bad.append('closed mark at %d,%d has no plus from -1 to +2' % (x, y))
        if any(at(x + dx, y + dy) != ink for (dx, dy) in ((-2, 0), (0, -2), (-1, -1), (1, 1), (-1, 1), (1, -1))):
            bad.append('closed mark at %d,%d is not a solid disc around the plus' % (x, y))
    outside = [(dx, dy) for dx in range(-4, 5) for dy in range(-4, 5)
               if max(abs(dx), abs(dy)) == 4 and dx != 0 and dy != 0] + [(-4, 0)]
    if any(at(x + dx, y + dy) in (ink, fill) for (dx, dy) in outside):
        bad.append('mark at %d,%d is larger or elsewhere' % (x, y))
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";

// Rows of the document's tree that have children, their indentation columns and whether
// they are open (B is closed).
struct Cross
{
    char const* text;
    int depth;
    bool open;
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
    for (Cross const c : {Cross{"Root", 1, true}, Cross{"A", 2, true}, Cross{"A1", 3, true}, Cross{"B", 2, false}})
    {
        int const row = scene.RowOf(c.text);
        ASSERT_GE(row, 0) << c.text;
        // The defaults, written out: margin 2, column 14, line offset 5.
        int const x = t.originInWindow.x + t.clientRect.left + 2 + (c.depth - 1) * 14 + 5;
        int const top = t.originInWindow.y + t.clientRect.top + row * t.rowHeight;
        int const y = (top + top + t.rowHeight - 1) / 2;
        args.push_back(std::to_string(x) + "," + std::to_string(y) + "," + (c.open ? "1" : "0"));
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
