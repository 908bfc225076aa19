// A switcher with its arrows and one without, laid out by the window in the textured style
// of the built-in package and rendered on the headless backend: each shows its value's
// text, the arrow buttons sit at the right end of the client area (the up arrow outermost)
// and show their triangles, and the rendering equals the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R SwitcherPicture
// which rewrites tests/gui/widgets/pictures/switchers.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NSwitcherScene.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// The switcher's client area lies inside its frame: 6 from the right edge and 2 from the
// top and bottom, the package's value borderx and bordery.
constexpr int kFrameX = 6;
constexpr int kFrameY = 2;

// Arguments: picture, golden, update, frame x, frame y, then rectangles "name:l,t,r,b" in
// window pixels.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
frame_x, frame_y = int(sys.argv[4]), int(sys.argv[5])
rects = {}
for a in sys.argv[6:]:
    name, r = a.split(':')
    rects[name] = tuple(int(v) for v in r.split(','))
im = Image.open(ours).convert('RGB')
def colours(l, t, r, b):
    if r < l or b < t:
        return 0
    return len(set(im.crop((l, t, r + 1, b + 1)).getdata()))
bad = []
for name in ('up', 'down'):
    if colours(*rects[name]) < 2:
        bad.append('%s arrow shows nothing' % name)
if rects['up'][0] <= rects['down'][2]:
    bad.append('the up arrow is not right of the down arrow')
if rects['up'][2] != rects['arrows'][2] - frame_x:
    bad.append('the up arrow does not end at the right end of the client area')
for name in ('up', 'down'):
    if rects[name][1] != rects['arrows'][1] + frame_y or rects[name][3] != rects['arrows'][3] - frame_y:
        bad.append('the %s arrow does not fill the client area\'s height' % name)
l, t, r, b = rects['arrows']
if colours(l, t, rects['down'][0] - 1, b) < 3:
    bad.append('the switcher with arrows shows no text')
if colours(*rects['plain']) < 3:
    bad.append('the switcher without arrows shows no text')
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";
} // namespace

TEST(SwitcherPicture, SwitchersWithAndWithoutArrowsShowAsTheGoldenPicture)
{
    guitest::ScriptedWindowManager wm(true);
    widgettest::SwitcherScene scene;
    scene.Paint();

    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    tooltest::TempFolder folder("zn_switcher_picture");
    std::string const picture = folder.path + "/switchers.png";
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    using S = widgettest::SwitcherScene;
    std::vector<std::string> const args{picture,
                                        zntest::SourceDir() + "/tests/gui/widgets/pictures/switchers.png",
                                        update != nullptr && std::string(update) == "1" ? "1" : "0",
                                        std::to_string(kFrameX),
                                        std::to_string(kFrameY),
                                        S::RectOf("arrows", *scene.arrows),
                                        S::RectOf("plain", *scene.plain),
                                        S::RectOf("up", *scene.arrows->upButton),
                                        S::RectOf("down", *scene.arrows->downButton)};
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output << " " << args[5] << " " << args[6] << " " << args[7] << " " << args[8];
}
