// Edit fields in the base style, rendered on the headless backend: each field shows
// text, the selected characters of the focused field are inverted (their ground is not
// the field's), the wrapped field shows more than one line of text, and the rendering
// equals the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R EditPicture
// which rewrites tests/gui/widgets/pictures/edits.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NEditScene.h"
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
bad = []
for name in ('single', 'multi', 'password'):
    if len(set(crop(name).getdata())) < 3:
        bad.append('%s shows no text' % name)
if ground('selection') == ground('single'):
    bad.append('the selection is not inverted: %s' % (ground('selection'),))
m, g = crop('multi'), ground('multi')
px = m.load()
rows = [y for y in range(m.size[1]) if any(px[x, y] != g for x in range(m.size[0]))]
bands = sum(1 for i, y in enumerate(rows) if i == 0 or rows[i - 1] != y - 1)
if bands < 2:
    bad.append('the wrapped field shows %d line(s)' % bands)
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";
} // namespace

TEST(EditPicture, FocusedWrappedAndPasswordFieldsShowAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    widgettest::EditScene scene;
    scene.Paint();

    tooltest::TempFolder folder("zn_edit_picture");
    std::string const picture = folder.path + "/edits.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/widgets/pictures/edits.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    for (std::string const& r : scene.Rects())
        args.push_back(r);
    EXPECT_GT(scene.multi->lines.GetCount(), 1) << "the text wraps";
    EXPECT_EQ(scene.single->GetTopLevel()->focusedControl, scene.single);
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}
