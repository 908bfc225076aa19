// A menu bar "File", "Edit", "Help" in the base style on the headless backend, clicked on
// "File" so that its drop-down is open. The picture puts the window and the drop-down's
// window where the screen has them: the drop-down's top-left corner touches the bottom-left
// corner of "File", every item shows its text, and the whole equals the golden picture.
// The window module's base style paints no item ground (its body is empty until the
// textured look paints one) and has no item borders, so the highlighted "File" looks like
// the others and the three titles abut.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R MenuBarPicture
// which rewrites tests/gui/menus/pictures/menubar.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "graphics/NBitmap.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMenuBar.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/menus/NMenuBarPictureScene.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;

// Arguments: window picture, its screen x and y, drop-down picture, its x and y, the
// item "File" as screen "l,t,r,b", then the other two items in window pixels, the
// composed picture, the golden picture and the update switch.
char const* const kCheck = R"(import sys
from PIL import Image
win, wx, wy, drop, dx, dy = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], int(sys.argv[5]), int(sys.argv[6])
item = [int(v) for v in sys.argv[7].split(',')]
others = [[int(v) for v in a.split(',')] for a in sys.argv[8:10]]
ours, golden, update = sys.argv[10], sys.argv[11], sys.argv[12] == '1'
w = Image.open(win).convert('RGB')
d = Image.open(drop).convert('RGB')
bad = []
if (dx, dy) != (item[0], item[3] + 1):
    bad.append('the drop-down opens at %d,%d, not below the item at %d,%d' % (dx, dy, item[0], item[3] + 1))
def colours(im, r):
    return len(set(im.crop((r[0], r[1], r[2] + 1, r[3] + 1)).getdata()))
local = [item[0] - wx, item[1] - wy, item[2] - wx, item[3] - wy]
for name, r in [('File', local), ('Edit', others[0]), ('Help', others[1])]:
    if colours(w, r) < 3:
        bad.append('%s shows no text' % name)
if colours(d, [0, 0, d.size[0] - 1, d.size[1] - 1]) < 3:
    bad.append('the drop-down shows no rows')
left, top = min(wx, dx), min(wy, dy)
right, bottom = max(wx + w.size[0], dx + d.size[0]), max(wy + w.size[1], dy + d.size[1])
im = Image.new('RGB', (right - left, bottom - top), (40, 40, 40))
im.paste(w, (wx - left, wy - top))
im.paste(d, (dx - left, dy - top))
im.save(ours)
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";

std::string Join(NRectT<int> const& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
} // namespace

TEST(MenuBarPicture, AnOpenDropDownHangsBelowItsItemAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::MenuBarPictureScene scene;
    NControl* const window = scene.window.get();
    NMenuBar* const bar = scene.bar;
    scene.Paint();

    // The bar's window alone, before anything opens: the picture the X11 test compares.
    tooltest::TempFolder folder("zn_menubar_picture");
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::string const updating = update != nullptr && std::string(update) == "1" ? "1" : "0";
    ASSERT_NE(NWindowSystemCocoa::Find(*window), nullptr);
    NWindowSystemCocoa::Find(*window)->view->surface.SavePNG(NStringT<60>((folder.path + "/alone.png").c_str()));
    tooltest::ToolResult const alone = tooltest::RunPython(
        std::string("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                    "golden, update = sys.argv[2], sys.argv[3] == '1'\n") +
            tooltest::kPythonGoldenTail,
        {folder.path + "/alone.png", zntest::SourceDir() + "/tests/gui/menus/pictures/menubar_window.png", updating});
    EXPECT_EQ(alone.status, 0) << alone.output;

    NRectT<int> const file = bar->GetItemRect(0);
    E click;
    click.control = window;
    click.x = bar->originInWindow.x + (file.left + file.right) / 2;
    click.y = bar->originInWindow.y + (file.top + file.bottom) / 2;
    click.type = E::kLeftDown;
    window->EventDispatcher(click);
    click.type = E::kLeftUp;
    window->EventDispatcher(click);
    NEventProcessor::Global.ExecuteEvents();
    NMenu* const drop = bar->GetItem(0)->menu;
    ASSERT_TRUE(drop->IsWindowVisible()) << "the drop-down stays open";
    ASSERT_EQ(bar->GetSelected(), 0);

    NBitmap shot;
    ASSERT_TRUE(wm.system.Real()->GetScreenshot(*window, shot));
    shot.SavePNG(NStringT<60>((folder.path + "/window.png").c_str()));
    ASSERT_TRUE(wm.system.Real()->GetScreenshot(*drop, shot));
    shot.SavePNG(NStringT<60>((folder.path + "/drop.png").c_str()));

    NVector2DT<int> const at = window->position;
    NVector2DT<int> const o = bar->originInWindow;
    NRectT<int> const screenFile(at.x + o.x + file.left, at.y + o.y, at.x + o.x + file.right,
                                 at.y + o.y + bar->GetEffectiveSize().y - 1);
    auto local = [&](int i) {
        NRectT<int> r = bar->GetItemRect(i);
        return NRectT<int>(o.x + r.left, o.y + r.top, o.x + r.right, o.y + r.bottom);
    };
    std::vector<std::string> args{folder.path + "/window.png",
                                  std::to_string(at.x),
                                  std::to_string(at.y),
                                  folder.path + "/drop.png",
                                  std::to_string(drop->position.x),
                                  std::to_string(drop->position.y),
                                  Join(screenFile),
                                  Join(local(1)),
                                  Join(local(2)),
                                  folder.path + "/menubar.png",
                                  zntest::SourceDir() + "/tests/gui/menus/pictures/menubar.png",
                                  updating};
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
    NEventProcessor::Global.ExecuteEvents();
}
