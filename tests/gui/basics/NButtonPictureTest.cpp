// A window of buttons and static controls in the base style, rendered on the headless
// backend: each control shows where the layout put it (text painted on the buttons and
// static texts, the button without background not on the style's button ground, the
// colour box's inset filled with its colour exactly), and the rendering equals the golden
// picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R ButtonPicture
// which rewrites tests/gui/basics/pictures/buttons.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/basics/NButtonScene.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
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
def crop(name, inset=0):
    l, t, r, b = rects[name]
    return im.crop((l + inset, t + inset, r + 1 - inset, b + 1 - inset))
bad = []
for name in ('ok', 'cancel', 'toggle', 'flat', 'static', 'label'):
    colours = len(set(crop(name).getdata()))
    if colours < 3:
        bad.append('%s shows no text (%d colours)' % (name, colours))
box = set(crop('box', 2).getdata())
if box != {(40, 120, 200)}:
    bad.append('colour box inset holds %s' % sorted(box)[:4])
def ground(name):
    return Counter(crop(name).getdata()).most_common(1)[0][0]
if ground('flat') == ground('cancel'):
    bad.append('the button without background shows the button background %s' % (ground('flat'),))
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";

} // namespace

TEST(ButtonPicture, ButtonsAndStaticControlsShowAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    widgettest::ButtonScene scene;
    scene.Paint();

    tooltest::TempFolder folder("zn_button_picture");
    std::string const picture = folder.path + "/buttons.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/basics/pictures/buttons.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    for (std::string const& r : scene.Rects())
        args.push_back(r);
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}
