// Three fitted tabs in the textured style on the headless backend, the middle one selected
// and the last switched off: every tab shows its text where its rectangle lies, the
// switched-off tab's text is fainter, and the rendering equals the golden picture. The tabs
// are painted from the package's tab images, the selected one from its selected-tab image.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R TabSetPicture
// which rewrites tests/gui/lists/pictures/tabset.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/lists/NTabSetScene.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, then the three tab rectangles "l,t,r,b".
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
tabs = [tuple(int(v) for v in a.split(',')) for a in sys.argv[4:7]]
im = Image.open(ours).convert('RGB')
def crop(r, inset):
    l, t, rr, b = r
    return im.crop((l + inset, t + inset, rr + 1 - inset, b + 1 - inset))
def darkest(r):
    return min(sum(p) for p in crop(r, 3).getdata())
bad = []
for i in range(3):
    if len(set(crop(tabs[i], 1).getdata())) < 3:
        bad.append('tab %d shows no text' % i)
if darkest(tabs[2]) <= darkest(tabs[0]):
    bad.append('the switched-off tab is not fainter (%d against %d)' % (darkest(tabs[2]), darkest(tabs[0])))
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";
} // namespace

TEST(TabSetPicture, FittedTabsShowAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    liststest::TabSetScene scene;
    scene.Paint();

    tooltest::TempFolder folder("zn_tabset_picture");
    std::string const picture = folder.path + "/tabset.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/lists/pictures/tabset.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    for (std::string const& r : scene.TabRects())
        args.push_back(r);
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}
