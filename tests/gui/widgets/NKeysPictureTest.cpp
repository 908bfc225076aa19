// The on-screen keyboard (integer and all-characters filters) and the piano keyboard laid
// out by the window in the base style over the built-in package and rendered on the
// headless backend; each rendering equals its golden picture.
//
// Regenerate the golden pictures after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R KeysPicture
// which rewrites tests/gui/widgets/pictures/keyboard_*.png and piano.png; look at them
// before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NKeyboardScene.h"
#include "tests/gui/widgets/NPianoScene.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, then rectangles "name:l,t,r,b" in window pixels
// that must each show more than one colour.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGB')
bad = []
for a in sys.argv[4:]:
    name, r = a.split(':')
    l, t, r, b = (int(v) for v in r.split(','))
    if r < l or b < t or len(set(im.crop((l, t, r + 1, b + 1)).getdata())) < 2:
        bad.append(name + ' shows nothing')
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";

std::string RectOf(char const* name, NControl& c)
{
    NVector2DT<int> const o = c.originInWindow;
    return std::string(name) + ":" + std::to_string(o.x) + "," + std::to_string(o.y) + "," +
           std::to_string(o.x + c.size.x - 1) + "," + std::to_string(o.y + c.size.y - 1);
}

template <class Scene>
void ExpectGolden(Scene& scene, char const* file, std::vector<std::string> const& rects)
{
    scene.Paint();
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    tooltest::TempFolder folder("zn_keys_picture");
    std::string const picture = folder.path + "/" + file;
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/widgets/pictures/" + file,
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    args.insert(args.end(), rects.begin(), rects.end());
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}
} // namespace

TEST(KeysPicture, TheIntegerKeyboardShowsDigitsAndTheSpecialKeysAsTheGoldenPicture)
{
    guitest::ScriptedWindowManager wm(true);
    widgettest::KeyboardScene scene(&NCharFilter::Integer, 0);
    ExpectGolden(scene, "keyboard_integer.png",
                 {RectOf("7", *scene.Find("7")), RectOf("-", *scene.Find("-")),
                  RectOf("BackSpace", *scene.Find("BackSpace")), RectOf("Delete", *scene.Find("Delete"))});
}

TEST(KeysPicture, TheFullKeyboardWithTabAndEnterShowsAsTheGoldenPicture)
{
    guitest::ScriptedWindowManager wm(true);
    widgettest::KeyboardScene scene(&NCharFilter::All, 1);
    ExpectGolden(scene, "keyboard_all.png",
                 {RectOf("Q", *scene.Find("Q")), RectOf("M", *scene.Find("M")), RectOf("Enter", *scene.Find("Enter")),
                  RectOf("Tab", *scene.Find("Tab"))});
}

TEST(KeysPicture, ThePianoWithItsZoomBarShowsAsTheGoldenPicture)
{
    guitest::ScriptedWindowManager wm(true);
    widgettest::PianoScene scene;
    ExpectGolden(scene, "piano.png", {RectOf("piano", *scene.piano)});
}
