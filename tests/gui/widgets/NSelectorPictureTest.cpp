// The selector's picture through the base style: the selected cell is a double vertical
// gradient from the selector colour to its partner of the "SelectorGradient" distance and
// back, the hovered cell a faint fill, the other cells untouched. An independent numpy
// check recomputes every colour from the selector colour and the metric.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/widgets/NSelector.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, s as r g b a, the metric, selected, hovered, then per cell left top
// right bottom. Cells are checked at their centre column, inset from the edges.
char const* const kCheck = R"(import sys
import numpy as np
from PIL import Image
a = sys.argv
im = np.asarray(Image.open(a[1]).convert('RGB')).astype(int)
s = [int(x) for x in a[2:6]]
m, selected, hovered = int(a[6]), int(a[7]), int(a[8])
cells = [tuple(int(x) for x in a[9 + 4 * i: 13 + 4 * i]) for i in range((len(a) - 9) // 4)]
def over_white(c, alpha):
    return np.array([(ch * alpha + 255 * (255 - alpha)) / 255.0 for ch in c[:3]])
v = max(s[:3])
b = max(0, v - m) if v >= 128 else min(255, v + m)
partner = [ch * b // v for ch in s[:3]] if v else [b, b, b]
bad = []
def expect(x, y, want, tol, what):
    got = im[y, x]
    if np.max(np.abs(got - want)) > tol:
        bad.append('%s at %d,%d: %s, expected %s' % (what, x, y, list(got), list(np.round(want))))
checked = 0
for i, (l, t, r, btm) in enumerate(cells):
    x = (l + r) // 2
    if i == selected:
        expect(x, t, over_white(s, s[3]), 3, 'gradient top')
        expect(x, (t + btm + 1) // 2, over_white(partner, s[3]), 6, 'gradient middle')
        expect(x, btm, over_white(s, s[3]), 6, 'gradient bottom')
    elif i == hovered:
        for y in range(t + 1, btm):
            expect(x, y, over_white(s, (s[3] * 30 + 30) // 256), 2, 'hover')
    else:
        for y in range(t, btm + 1):
            expect(x, y, np.array([255, 255, 255]), 0, 'untouched')
    checked += 1
if checked != 4 or bad:
    print('checked', checked)
    print('\n'.join(bad[:10]))
    sys.exit(1)
)";
} // namespace

TEST(SelectorPicture, TheSelectedCellIsADoubleGradientAndTheHoveredOneAFaintFill)
{
    // The gradient values take the script through both of its branches. For a selector colour of
    // 200,180,40 the largest channel is 200, at least 128, so a metric of 40 lowers it to 160 and
    // the partner is 160,144,32. For 20,60,100 the largest is 100, so 70 raises it to 170 and the
    // partner is 34,102,170. With 0 the partner equals the colour and the three samples of the
    // selected cell must agree.
    struct Case
    {
        char const* name;
        NColor shape;
        int gradient;
    } const cases[] = {
        {"light colour darkens", NColor(200, 180, 40, 255), 40},
        {"dark colour brightens", NColor(20, 60, 100, 255), 70},
        {"no gradient: a plain fill", NColor(90, 140, 200, 255), 0},
    };
    NRegisterContentPainter();
    for (Case const& c : cases)
    {
        // Each case gets its own style, so no metric carries over. It is declared before the root
        // that points to it and therefore outlives both controls.
        NTexturedStyle style;
        style.colorTable[NStdColor::kShape] = c.shape;
        style.metrics[NStyleMetrics::kValueButtonAlpha] = 200;
        style.metrics[NStyleMetrics::kValueButtonColorize] = 0;
        style.metrics[NStyleMetrics::kSelectorGradient] = c.gradient;
        NControl root;
        root.style = &style;
        NSelector selector(root, NStringT<60>("sel"));
        selector.colorize.a = 0;
        for (int i = 0; i < 4; ++i)
            selector.AddItem(NContent(NStringT<60>(""), NSet<char>(char(24))));
        selector.SetA(NControl::kVisible, true);
        selector.size = NVector2DT<int>(160, 40);
        selector.InitializeControl();
        // The items must be there first, because a selection is clamped to the existing items. The
        // 0 keeps the change silent.
        selector.SetSelected(NTypeStorage<int, int>(1), 0);
        // Hover is set directly, without a mouse event. It has to differ from the selected cell,
        // since the script tests for the selected one first and would then never check the faint
        // fill.
        selector.hoverIndex = 3;

        // The script blends its expected colours over white and allows the two plain cells no
        // deviation from 255, so every pixel must start as opaque white.
        NBitmap picture(NVector2DT<int>(160, 40));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 160; ++x)
                picture.Pixel(x, y) = NColor(255, 255, 255, 255);
        NDrawerToNBitmap drawer(&picture);
        selector.Paint(drawer);

        tooltest::TempFolder folder("zn_selector_picture");
        std::string const path = folder.path + "/selector.png";
        picture.SavePNG(NStringT<60>(path.c_str()));
        // The colour comes from the style rather than from the case, so the script also receives
        // the alpha that the style settled on. It derives the hover alpha from it: 200 would give
        // (200 * 30 + 30) // 256 = 23.
        NColor const s = style.GetSelectorColor(selector);
        std::vector<std::string> args = {path,
                                         std::to_string(s.r),
                                         std::to_string(s.g),
                                         std::to_string(s.b),
                                         std::to_string(s.a),
                                         std::to_string(c.gradient),
                                         "1",
                                         "3"};
        // Eight arguments precede the cells, so the script reads cell i from index 9 + 4 * i. It
        // fails unless it has checked exactly four cells, which keeps an empty item list from
        // passing.
        for (int i = 0; i < selector.GetItemCount(); ++i)
        {
            NRectT<int> const r = selector.GetItem(i).rect;
            // The order must match the script's unpacking, and right and bottom are inclusive: the
            // script samples the bottom row itself.
            for (int v : {r.left, r.top, r.right, r.bottom})
                args.push_back(std::to_string(v));
        }
        tooltest::ToolResult const check = tooltest::RunPython(kCheck, args);
        EXPECT_EQ(check.status, 0) << c.name << "\n" << check.output;
    }
}
