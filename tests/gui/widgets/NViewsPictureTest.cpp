// A scroller with both bars beside a 2 x 2 splitter, laid out by the window in the base
// style over the built-in package and rendered on the headless backend: the scroller
// shows its container moved by the bars' positions and clipped to its client area, both
// bars show, the splitter's cells show their colours between the bars, and the rendering
// equals the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R ViewsPicture
// which rewrites tests/gui/widgets/pictures/views.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NViewsScene.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Arguments: picture, golden, update, then "name:l,t,r,b" rectangles in window pixels.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
rects = {}
for a in sys.argv[4:]:
    name, r = a.split(':')
    rects[name] = tuple(int(v) for v in r.split(','))
im = Image.open(ours).convert('RGB')
px = im.load()
boxes = {(200, 60, 60), (60, 160, 60), (60, 90, 200), (220, 180, 40)}
def colours(l, t, r, b):
    return set(im.crop((l, t, r + 1, b + 1)).getdata())
bad = []
l, t, r, b = rects['client']
# Box a (red) is scrolled by (40, 30): its last 80 x 70 pixels fill the client's corner.
if px[l + 5, t + 5] != (200, 60, 60):
    bad.append('the client corner shows %s, not box a' % (px[l + 5, t + 5],))
if px[l + 78, t + 68] != (200, 60, 60) or px[l + 81, t + 5] == (200, 60, 60):
    bad.append('box a does not end 80 x 70 into the client area')
# The corner between the bars shows the scroller's own fill; each bar shows its fill there.
sl, st, sr, sb = rects['scroller']
corner = px[sr - 1, sb - 1]
for name in ('vbar', 'hbar'):
    seen = colours(*rects[name])
    if not seen or corner in seen:
        bad.append('the %s does not show' % name)
    if seen & boxes:
        bad.append('the container paints over the %s' % name)
outside = colours(sr + 1, st, min(sr + 3, im.size[0] - 1), sb)
if outside & boxes:
    bad.append('the container paints outside the scroller')
for name, colour in (('p', (220, 180, 40)), ('q', (60, 90, 200)), ('r', (60, 160, 60)), ('s', (200, 60, 60))):
    cl, ct, cr, cb = rects[name]
    if px[(cl + cr) // 2, (ct + cb) // 2] != colour:
        bad.append('cell %s shows %s' % (name, px[(cl + cr) // 2, (ct + cb) // 2]))
pl, pt, pr, pb = rects['p']
ql = rects['q'][0]
if ql - pr - 1 != 10:
    bad.append('the column bar is %d wide' % (ql - pr - 1))
gap = colours(pr + 1, pt, ql - 1, pb)
if gap & boxes:
    bad.append('the column bar shows a cell colour')
if len(gap) < 2:
    bad.append('the column bar paints no line')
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

std::string ClientOf(NControl& c)
{
    NVector2DT<int> const o = c.originInWindow;
    NRectT<int> const r = c.clientRect;
    return "client:" + std::to_string(o.x + r.left) + "," + std::to_string(o.y + r.top) + "," +
           std::to_string(o.x + r.right) + "," + std::to_string(o.y + r.bottom);
}
} // namespace

TEST(ViewsPicture, AScrollerWithBothBarsAndASplitterShowAsTheGoldenPicture)
{
    guitest::ScriptedWindowManager wm(true);
    viewstest::PictureScene scene;
    scene.Paint();

    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NScroller& s = *scene.scroller;
    EXPECT_EQ(s.container->offset, NVector2DT<int>(-40, -30));
    tooltest::TempFolder folder("zn_views_picture");
    std::string const picture = folder.path + "/views.png";
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    NSplitter& sp = *scene.splitter;
    std::vector<std::string> const args{picture,
                                        zntest::SourceDir() + "/tests/gui/widgets/pictures/views.png",
                                        update != nullptr && std::string(update) == "1" ? "1" : "0",
                                        RectOf("scroller", s),
                                        ClientOf(s),
                                        RectOf("vbar", *s.vScrollBar),
                                        RectOf("hbar", *s.hScrollBar),
                                        RectOf("p", *sp.GetCell(0, 0).control),
                                        RectOf("q", *sp.GetCell(1, 0).control),
                                        RectOf("r", *sp.GetCell(0, 1).control),
                                        RectOf("s", *sp.GetCell(1, 1).control)};
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail, args);
    std::string all;
    for (size_t i = 3; i < args.size(); ++i)
        all += args[i] + " ";
    EXPECT_EQ(check.status, 0) << check.output << " " << all;
}
