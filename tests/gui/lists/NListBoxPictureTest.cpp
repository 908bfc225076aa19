// Eight text rows with check boxes in the base style on the headless backend: every
// visible row shows its text where its rectangle lies, the rows below the client area
// are not drawn, and the rendering equals the golden picture; repainting and scrolling
// again allocate nothing.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R ListBoxPicture
// which rewrites tests/gui/lists/pictures/listbox.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/lists/NListBoxScene.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, then "l,t,r,b" of each visible row.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
rows = [tuple(int(v) for v in a.split(',')) for a in sys.argv[4:]]
im = Image.open(ours).convert('RGB')
bad = []
for i, (l, t, r, b) in enumerate(rows):
    if len(set(im.crop((l + 1, t + 1, r, b)).getdata())) < 3:
        bad.append('row %d shows no text' % i)
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";
} // namespace

TEST(ListBoxPicture, EightRowsShowAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::ListBoxScene scene;
    scene.Paint();
    NListBox& list = *scene.list;
    ASSERT_GT(list.rowHeight, 0);

    tooltest::TempFolder folder("zn_listbox_picture");
    std::string const picture = folder.path + "/listbox.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/lists/pictures/listbox.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    for (int i = 0; i < list.GetCount(); ++i)
    {
        NRectT<int> const r = list.GetItemRect(i);
        if (r.bottom > list.clientRect.bottom)
            break;
        NRectT<int> const w = scene.InWindow(r);
        args.push_back(std::to_string(w.left) + "," + std::to_string(w.top) + "," + std::to_string(w.right) + "," +
                       std::to_string(w.bottom));
    }
    ASSERT_GE(args.size(), 5u) << "at least two whole rows are visible";
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(ListBoxPicture, RepeatedPaintAndScrollingAllocateNothing)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::ListBoxScene scene;
    NListBox& list = *scene.list;
    scene.Paint();
    list.Actualise();
    scene.Paint();
    // The window renderer's drawer for the list, as a repaint gets it.
    NListMeasuringDrawer measuring(list);
    NDrawer& drawer = measuring.Get();
    list.Paint(drawer);
    zntest::AllocationScope scope;
    for (int i = 0; i < 3; ++i)
    {
        list.Paint(drawer);
        list.EnsureVisible(7);
        list.EnsureVisible(0);
    }
    EXPECT_EQ(scope.Count(), 0);
}
