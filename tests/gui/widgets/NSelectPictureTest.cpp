// A selector and three check boxes in the textured style, rendered on the headless backend:
// every selector cell shows its text, the selected cell is filled unlike the plain ones,
// the hovered cell is filled fainter than the selected one, every box shows its label,
// and the rendering equals the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R SelectPicture
// which rewrites tests/gui/widgets/pictures/select.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NSelectScene.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, then rectangles "name:l,t,r,b" in window pixels.
char const* const kCheck = R"(import sys
from collections import Counter
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
rects = {}
for a in sys.argv[4:]:
    name, r = a.split(':')
    rects[name] = tuple(int(v) for v in r.split(','))
im = Image.open(ours).convert('RGB')
def crop(name):
    l, t, r, b = rects[name]
    return im.crop((l, t, r + 1, b + 1))
def ground(name):
    return Counter(crop(name).getdata()).most_common(1)[0][0]
def distance(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))
bad = []
for name in ['cell%d' % i for i in range(5)] + ['Off', 'On', 'Grayed']:
    if len(set(crop(name).getdata())) < 3:
        bad.append('%s shows no text' % name)
plain = ground('cell0')
for other in ('cell1', 'cell3'):
    if ground(other) != plain:
        bad.append('%s is filled %s unlike cell0 %s' % (other, ground(other), plain))
selected, hovered = ground('cell2'), ground('cell4')
if distance(selected, plain) < 30:
    bad.append('the selected cell %s is not filled over %s' % (selected, plain))
if not 0 < distance(hovered, plain) < distance(selected, plain):
    bad.append('the hovered cell %s is not fainter than the selected %s' % (hovered, selected))
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";
} // namespace

TEST(SelectPicture, ASelectorAndCheckBoxesShowAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    widgettest::SelectScene scene;
    scene.Paint();

    tooltest::TempFolder folder("zn_select_picture");
    std::string const picture = folder.path + "/select.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/widgets/pictures/select.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    for (std::string const& r : scene.Rects())
        args.push_back(r);
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}
