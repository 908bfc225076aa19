// The colour editor in the textured style of the built-in package, rendered on the
// headless backend: the field shows value upwards and saturation to the right at the
// colour's hue, the strip every hue at full saturation and value, both as a textbook HSV
// computation gives them (within the rounding of the 8-bit arithmetic), the marker stands
// on the colour's point, and the rendering equals the golden picture. Besides, the
// palette's swatches are laid out without the button face's frame.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R ColorEditorPicture
// which rewrites tests/gui/widgets/pictures/color_editor.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/widgets/NColorButton.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NColorEditorScene.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, field left, field top, hue, saturation, value.
char const* const kCheck = R"(import sys
import numpy as np
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
left, top, hue, sat, val = (int(v) for v in sys.argv[4:9])
im = Image.open(ours).convert('RGB')
px = np.asarray(im).astype(int)

def hsv(h, s, v):
    # h in turns 0..1, s and v 0..1, arrays alike: the textbook hexcone.
    h6 = (h * 6.0) % 6.0
    i = np.floor(h6).astype(int)
    f = h6 - i
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    r = np.choose(i, [v, q, p, p, t, v])
    g = np.choose(i, [t, v, v, q, p, p])
    b = np.choose(i, [p, p, t, v, v, q])
    return np.stack([r, g, b], axis=-1) * 255.0

bad = []
xs, ys = np.meshgrid(np.arange(256), np.arange(256))
# Row r of the field shows value 255 - r, column x saturation x.
want = hsv(np.full(xs.shape, hue / 256.0), xs / 255.0, (255 - ys) / 255.0)
got = px[top:top + 256, left:left + 256]
mx, my = sat, 255 - val
away = (xs - mx) ** 2 + (ys - my) ** 2 > 36
err = np.abs(got - want).max(axis=-1)
worst = err[away].max()
if worst > 3:
    y, x = np.argwhere((err > 3) & away)[0]
    bad.append('field pixel %d,%d is %s, HSV gives %s' % (x, y, got[y, x], want[y, x].round()))
# The marker: a ring of radius 4 around the point differs from the field.
ring = [(mx + 4, my), (mx - 4, my), (mx, my + 4), (mx, my - 4)]
if not any(np.abs(px[top + y, left + x] - want[y, x]).max() > 40 for x, y in ring if 0 <= x < 256 and 0 <= y < 256):
    bad.append('no marker around %d,%d' % (mx, my))
# The strip: row r shows hue (255 - r) / 256 at full saturation and value, over 24 columns.
strip = px[top:top + 256, left + 272:left + 296]
rows = np.arange(256)
swant = hsv((255 - rows) / 256.0, np.ones(256), np.ones(256))
serr = np.abs(strip - swant[:, None, :]).max(axis=-1)
frame = np.zeros(serr.shape, bool)
frame[max(0, 255 - hue - 1):255 - hue + 2, :] = True
if serr[~frame].max() > 3:
    r, c = np.argwhere((serr > 3) & ~frame)[0]
    bad.append('strip pixel %d,%d is %s, HSV gives %s' % (c, r, strip[r, c], swant[r].round()))
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";
} // namespace

TEST(ColorEditorPicture, TheFieldAndStripShowTheHsvPlaneAndTheWindowEqualsTheGoldenPicture)
{
    guitest::ScriptedWindowManager wm(true);
    widgettest::ColorEditorScene scene;
    scene.Paint();

    tooltest::TempFolder folder("zn_color_editor_picture");
    std::string const picture = folder.path + "/color_editor.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/widgets/pictures/color_editor.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    for (std::string const& a : scene.FieldArguments())
        args.push_back(a);
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(ColorEditorLayout, ThePaletteSwatchesCarryNoButtonFrameSoTheEditorIsAsWideAsItsColumnsAndGaps)
{
    guitest::ScriptedWindowManager wm(true);
    widgettest::ColorEditorScene scene;
    std::vector<NColorButton*> swatches;
    for (int i = 0; i < scene.editor->GetSubControlCount(); ++i)
        if (auto* const b = dynamic_cast<NColorButton*>(scene.editor->GetSubControl(i)))
            swatches.push_back(b);
    ASSERT_EQ(swatches.size(), 9u + 80u);
    // A button with its face is framed 8 x 3, the package's button borderx and bordery; a
    // button without background has no painter, so no frame either.
    EXPECT_EQ(scene.style.GetBorderSize(NControlType::kButton, 0), NVector2DT<int>(8, 3));
    EXPECT_EQ(scene.style.GetBorderSize(NControlType::kNobackground, 0), NVector2DT<int>(0, 0));
    for (size_t i = 0; i < swatches.size(); ++i)
    {
        NColorButton const& b = *swatches[i];
        EXPECT_EQ(b.controlType, NControlType::kNobackground) << i;
        EXPECT_EQ(b.effectiveLayoutBorder, NVector2DT<int>(0, 0)) << i;
        // 32 high as the editor asks; the hue swatches 32 wide, the swatch's own minimal
        // client width: the client area is the whole button. The greys share their row.
        EXPECT_EQ(b.size.y, 32) << i;
        if (i >= 9)
        {
            EXPECT_EQ(b.size.x, 32) << i;
        }
    }
    // Neighbouring swatches of a grid row lie 32 + 8 apart: the swatch and the package's
    // DefGridLayoutSpace.
    EXPECT_EQ(swatches[10]->originInWindow.x - swatches[9]->originInWindow.x, 40);
    // The grid sets the editor's minimal width: 20 swatches of 32, the spacer of 20 and the
    // 20 gaps of 8 between the 21 columns, inside the editor panel's borderx of 4 each side:
    // 8 + 640 + 20 + 160 = 828.
    EXPECT_EQ(scene.editor->minimalSize.x, 828);
}
