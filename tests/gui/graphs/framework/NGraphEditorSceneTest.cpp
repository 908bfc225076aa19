// The editor scene painted headless in the built-in textured style: compared with its golden
// picture, its X labels placed where the logarithmic scale puts them, the ring painted from
// its oldest sample, and the sine's line rows and fill alpha checked in numpy against the
// value-to-pixel mapping and the blend of the style colour.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='GraphEditorScene.*'
// which rewrites tests/gui/graphs/framework/pictures/editor_scene.png; look at it before committing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/graphs/framework/NGraphEditorScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NToolTestSupport.h"

namespace grapheditorscenetest
{
using namespace grapheditorscene;

// Repository path of the golden picture. The test resolves it with x11picture::Source, both for
// comparing and for overwriting it.
char const* const kGolden = "tests/gui/graphs/framework/pictures/editor_scene.png";

// argv: picture, picture without the sine's fill, field l t r b, style colour r g b, the
// fill alpha, then the ring's points as x y pairs. The sine's line must pass through the
// mapped row of every column, the fill must be the style colour at trunc(0.3 * 255) over
// the picture without it, and the ring's line must pass through its points.
char const* const kNumpyCheck = R"(import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(float)
ref = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(float)
noline = np.asarray(Image.open(sys.argv[12]).convert('RGB')).astype(float)
left, top, right, bottom = [int(v) for v in sys.argv[3:7]]
color = np.array([float(v) for v in sys.argv[7:10]])
alpha = int(sys.argv[10])
ring = [float(v) for v in sys.argv[13:]]
xs = np.arange(left, right + 1)
u = (xs - left) / float(right - left)
v = 0.5 + 0.4 * np.sin(2 * np.pi * u)
want = bottom - (v - 0.0) * (bottom - top) / (1.0 - 0.0)
# The line is smoothed: its pixels are those that differ from the picture painted
# without it, and their centre in each column, weighted by the change, is its row.
bad = []
for x, y in zip(xs, want):
    change = np.abs(img[top:bottom + 1, x] - noline[top:bottom + 1, x]).sum(axis=1)
    rows = np.nonzero(change)[0]
    if len(rows) == 0:
        bad.append((int(x), float(y), None)); continue
    centre = top + (rows * change[rows]).sum() / change[rows].sum()
    if abs(centre - y) > 1.0:
        bad.append((int(x), float(y), float(centre)))
if bad:
    print(len(bad), 'columns off the mapped row, first', bad[:3]); sys.exit(1)
# The fill: rows from 4 below the line down to the row above the base (row of value 0),
# each the drawer's blend ((255 - q) d + q c) >> 8 of the style colour at q = alpha over
# the picture without the fill. q one higher must not fit as well: the check tells them
# apart.
def blended(q, under):
    return np.floor(((255 - q) * under + q * color) / 256.0)
worst, count, at, misfit = 0.0, 0, None, 0
for x, y in zip(xs[3:-3], want[3:-3]):
    for r in range(int(np.ceil(y)) + 4, bottom):
        off = np.abs(img[r, x] - blended(alpha, ref[r, x])).max()
        if off > worst:
            worst, at = off, (int(x), r, img[r, x].tolist(), ref[r, x].tolist())
        if (img[r, x] != blended(alpha + 1, ref[r, x])).any():
            misfit += 1
        count += 1
if count < 10000 or worst > 0:
    print('fill off by', worst, 'over', count, 'pixels, worst at', at); sys.exit(1)
if misfit < count // 10:
    print('alpha', alpha + 1, 'fits', count - misfit, 'of', count, 'fill pixels too'); sys.exit(1)
# The ring's points, in the picture without the fill that covers them: in each point's
# column the pixel nearest to the ring's orange (far nearer than the ground at 224) lies
# within a pixel of the point (the
# last point, where the smoothed line fades out, one column inside).
orange = np.array([255.0, 170.0, 0.0])
points = list(zip(ring[0::2], ring[1::2]))
for k, (px, py) in enumerate(points):
    x = min(int(round(px)), right) - (1 if k == len(points) - 1 else 0)
    d = np.abs(ref[top:bottom + 1, x] - orange).max(axis=1)
    r = int(d.argmin()) + top
    if d.min() > 110 or abs(r - py) > 1.0:
        print('ring point', (px, py), 'not painted: nearest', r, d.min()); sys.exit(1)
print('ok')
)";

// The labels' ink: each listed label rectangle holds pixels unlike the margin's ground.
char const* const kInkCheck = R"(import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
vals = [int(v) for v in sys.argv[2:]]
for i in range(0, len(vals), 5):
    l, t, r, b, want = vals[i:i + 5]
    box = img[t:b + 1, l:r + 1]
    ground = box[0, 0]
    ink = np.nonzero(np.abs(box - ground).max(axis=2) > 60)
    if len(ink[1]) == 0:
        print('no ink in', (l, t, r, b)); sys.exit(1)
    centre = l + (ink[1].min() + ink[1].max()) / 2.0
    if abs(centre - want) > 2 and not (l <= want <= r):
        print('label ink centred at', centre, 'want', want); sys.exit(1)
print('ok')
)";

// What the tests still need once the scenes are destroyed. All positions are window pixels, so
// they index the saved pictures directly, and right and bottom are the last column and row inside
// a rectangle, not one past it.
struct Painted
{
    // Paths of three renders of one scene that differ in a single sine setting each. Comparing the
    // full picture with one of the others therefore isolates either the fill or the line.
    std::string picture, withoutFill, withoutLine;
    NRectT<int> field;
    // The editor in window pixels, and the marker line's column.
    NRectT<int> editor;
    int marker = 0;
    // The style's colour for the sine. Only r, g and b go to the numpy check, which gets the fill
    // alpha as its own argument.
    NColor color;
    // Kept as doubles because the points fall between pixels; rounding them here would spoil the
    // exact comparison of x in the test.
    std::vector<NVector2DT<double>> ringPoints;
    // In painting order, oldest sample first, not in the storage order of kRing.
    std::vector<float> ringValues;
    std::vector<Scene::Label> labels;
};

// Paints the three variants one after another, each in its own block so that one scene and its
// window manager are gone before the next is built. Geometry, colours and labels are read from the
// first scene only; they hold for the other pictures because just the sine's alphas change. The
// checks in here are EXPECTs because gtest's ASSERT macros need a function returning void.
Painted PaintScene(std::string const& folder)
{
    Painted p;
    p.picture = folder + "/scene.png";
    p.withoutFill = folder + "/nofill.png";
    p.withoutLine = folder + "/noline.png";
    {
        // Declared before the scene and so destroyed after it: the scene's destructor still hides
        // its window and runs pending events with this window manager in place.
        guitest::ScriptedWindowManager wm(true);
        Scene scene;
        scene.Paint();
        scene.Save(p.picture);
        p.field = scene.FieldInWindow();
        NVector2DT<int> const at = scene.editor->originInWindow;
        // Minus 1 turns a size into the last pixel inside: an editor 640 wide at x = 0 ends at
        // column 639.
        p.editor = NRectT<int>(at.x, at.y, at.x + scene.editor->size.x - 1, at.y + scene.editor->size.y - 1);
        // Only the column matters for a vertical line, so the Y fraction of 0.5 is arbitrary.
        p.marker = scene.At(kMarkerAt, 0.5).x;
        // Nothing is drawn on this bitmap. The drawer needs a target, but serves here only to
        // resolve colours against the editor's style.
        NBitmap bitmap(NVector2DT<int>(8, 8));
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(scene.editor, scene.editor->GetMainStyle(), &bitmap);
        p.color = drawer.GetColor(scene.sine.StdColor);
        // The fill check blends the plain style colour at the fill alpha alone. That holds only if
        // the graph really uses the style colour and the colour is opaque, so both are verified
        // before the numbers are handed on.
        NColor const used = scene.sine.GetColorValue(*scene.editor, drawer);
        EXPECT_EQ(used.r, p.color.r);
        EXPECT_EQ(used.g, p.color.g);
        EXPECT_EQ(used.b, p.color.b);
        EXPECT_EQ(used.a, 255);
        NVector2DT<int> const o = scene.editor->originInWindow;
        // The ring's points are relative to the editor; adding its origin brings them into the
        // window pixels of the picture.
        for (int i = 0; i < scene.ring.points.GetCount(); ++i)
            p.ringPoints.push_back(NVector2DT<double>(scene.ring.points[i].x + o.x, scene.ring.points[i].y + o.y));
        for (int i = 0; i < scene.ring.values.GetCount(); ++i)
            p.ringValues.push_back(scene.ring.values[i]);
        p.labels = scene.XLabels();
        for (Scene::Label& l : p.labels)
        {
            // The position is a place along the X axis, so it takes the X offset only, while the
            // rectangle moves both ways.
            l.position += o.x;
            l.rect = NRectT<int>(l.rect.left + o.x, l.rect.top + o.y, l.rect.right + o.x, l.rect.bottom + o.y);
        }
    }
    {
        guitest::ScriptedWindowManager wm(true);
        // Fill alpha 0 with the line alpha left at its default of 1, so this picture differs from
        // the first in the fill alone. It also serves as the ground under the fill and shows the
        // ring uncovered.
        Scene scene(0.0f);
        scene.Paint();
        scene.Save(p.withoutFill);
    }
    {
        guitest::ScriptedWindowManager wm(true);
        // The 0.3 has to equal the default fill of Scene. With another value the fill would differ
        // too, and the numpy check would take those pixels for the line.
        Scene scene(0.3f, 0.0f);
        scene.Paint();
        scene.Save(p.withoutLine);
    }
    return p;
}
} // namespace grapheditorscenetest

using namespace grapheditorscenetest;

TEST(GraphEditorScene, TheHeadlessSceneEqualsTheGoldenAndItsCurvesFollowTheMapping)
{
    tooltest::TempFolder folder("zn_graph_editor_scene");
    Painted const p = PaintScene(folder.path);
    std::string const golden = x11picture::Source(kGolden);
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    // Only the exact value 1 updates. The new picture is copied before the comparison, which then
    // compares it with its own copy, so in such a run the ring and numpy checks below are what
    // still tests the painting.
    if (update != nullptr && std::string(update) == "1")
    {
        tooltest::ToolResult const copy = tooltest::CaptureTool({"/bin/cp", p.picture, golden});
        ASSERT_EQ(copy.status, 0) << copy.output;
    }
    std::string const same = folder.path + "/same.py";
    tooltest::WriteText(same, x11picture::kSame);
    tooltest::ToolResult const cmp = tooltest::CaptureTool({"/usr/bin/python3", same, p.picture, golden});
    // An EXPECT, so a mismatch with the golden still lets the later checks run and tell what
    // moved.
    EXPECT_EQ(cmp.status, 0) << cmp.output;

    // The ring a b c d e starting at d is painted d e a b c, one point every (w + 1) / 5
    // columns from the field's left edge.
    ASSERT_EQ(p.ringValues.size(), 5u);
    // Fatal, because the loop below indexes both vectors up to 4.
    ASSERT_EQ(p.ringPoints.size(), 5u);
    // Distance from the first to the last column, one less than the number of columns. For a field
    // of 600 columns w is 599 and the ring's points stand 0, 120, 240, 360 and 480 columns from
    // the left edge, so the last one does not reach the right edge.
    double const w = p.field.right - p.field.left;
    double const h = p.field.bottom - p.field.top;
    for (int i = 0; i < 5; ++i)
    {
        // With a start of 3 the indices run 3, 4, 0, 1, 2, giving 0.6, 0.75, 0.15, 0.3, 0.45.
        float const want = kRing[(kRingStart + i) % 5];
        EXPECT_EQ(p.ringValues[size_t(i)], want) << i;
        EXPECT_DOUBLE_EQ(p.ringPoints[size_t(i)].x, p.field.left + i * (w + 1) / 5.0) << i;
        EXPECT_NEAR(p.ringPoints[size_t(i)].y, p.field.bottom - want * h, 1e-4) << i;
    }

    // The script reads its arguments by fixed index, so the order here must match it, with the
    // ring's pairs last. The fill alpha is 0.3 * 255 cut to 76. For a channel of 0 over a ground
    // of 224 the blend gives (179 * 224) >> 8 = 156, while 77 would give 155; that one step is
    // what the script tells apart.
    std::vector<std::string> args = {"/usr/bin/python3",
                                     folder.path + "/check.py",
                                     p.picture,
                                     p.withoutFill,
                                     std::to_string(p.field.left),
                                     std::to_string(p.field.top),
                                     std::to_string(p.field.right),
                                     std::to_string(p.field.bottom),
                                     std::to_string(p.color.r),
                                     std::to_string(p.color.g),
                                     std::to_string(p.color.b),
                                     std::to_string(int(0.3 * 255)),
                                     std::to_string(p.marker),
                                     p.withoutLine};
    // x and y alternate, as the script takes every second value for each. to_string keeps six
    // decimals, so the fractions of a pixel survive.
    for (NVector2DT<double> const& pt : p.ringPoints)
    {
        args.push_back(std::to_string(pt.x));
        args.push_back(std::to_string(pt.y));
    }
    tooltest::WriteText(folder.path + "/check.py", kNumpyCheck);
    tooltest::ToolResult const np = tooltest::CaptureTool(args);
    EXPECT_EQ(np.status, 0) << np.output;
}

TEST(GraphEditorScene, TheFrequencyDecadesStandAtThirdsOfTheFieldAndTheirLabelsAreInked)
{
    tooltest::TempFolder folder("zn_graph_editor_scene_labels");
    Painted const p = PaintScene(folder.path);
    struct Decade
    {
        char const* text;
        double fraction;
    };
    // The axis runs from 20 to 20000, three decades, so a frequency f stands at log10(f / 20) / 3
    // of the field: 200 at 1/3 and 2000, labelled 2k, at 2/3.
    Decade const decades[] = {{"20", 0.0}, {"200", 1.0 / 3.0}, {"2k", 2.0 / 3.0}, {"20k", 1.0}};
    double const w = p.field.right - p.field.left;
    std::vector<std::string> args = {"/usr/bin/python3", folder.path + "/ink.py", p.picture};
    for (Decade const& d : decades)
    {
        Scene::Label const* found = nullptr;
        for (Scene::Label const& l : p.labels)
            if (l.text == d.text)
                found = &l;
        // Fatal, since found is dereferenced right below.
        ASSERT_NE(found, nullptr) << d.text;
        double const want = p.field.left + d.fraction * w;
        EXPECT_NEAR(found->position, want, 1.0) << d.text;
        // XLabels reports -1 for a label whose value is not in the renderer's list, so 0 also
        // proves that the value was found there.
        EXPECT_EQ(found->level, 0) << d.text;
        // Inside the window and below the field: not cut.
        EXPECT_GE(found->rect.left, p.editor.left) << d.text;
        EXPECT_LE(found->rect.right, p.editor.right) << d.text;
        EXPECT_GT(found->rect.top, p.field.bottom) << d.text;
        EXPECT_LE(found->rect.bottom, p.editor.bottom) << d.text;
        // Five numbers per label, matching the script's step of five: the rectangle, then the
        // column where the ink should be centred.
        for (int v : {found->rect.left, found->rect.top, found->rect.right, found->rect.bottom, int(std::lround(want))})
            args.push_back(std::to_string(v));
    }
    tooltest::WriteText(folder.path + "/ink.py", kInkCheck);
    tooltest::ToolResult const ink = tooltest::CaptureTool(args);
    EXPECT_EQ(ink.status, 0) << ink.output;
}

// A label that the field's ends would cut read as another number: zoomed to X 0.2 .. 0.6,
// "80" stands half outside the field and showed as "0". Only whole labels are painted.
TEST(GraphEditorScene, AZoomedAxisPaintsNoLabelCutByTheFieldsEnds)
{
    tooltest::TempFolder folder("zn_graph_editor_scene_cut");
    std::string const picture = folder.path + "/zoomed.png";
    std::vector<std::string> args = {"/usr/bin/python3", folder.path + "/cut.py", picture};
    // Counted so that the test cannot pass without having met both kinds of label.
    int cut = 0, whole = 0;
    {
        guitest::ScriptedWindowManager wm(true);
        Scene scene;
        scene.Paint();
        using E = NSystemEventParams;
        // At maps through the editor's current view. All three points are worked out before the
        // release changes that view, so 0.2 and 0.6 are still fractions of the whole field.
        scene.Send(E::kLeftDown, scene.At(kFrom[0], kFrom[1]), E::kOption | E::kLeft);
        scene.Send(E::kMouseMove, scene.At(kTo[0], kTo[1]), E::kOption | E::kLeft);
        scene.Send(E::kLeftUp, scene.At(kTo[0], kTo[1]), E::kOption);
        // Painted again so that the saved picture shows the zoomed view, the same one XLabels lays
        // its labels out for below.
        scene.Paint();
        scene.Save(picture);
        NRectT<int> const f = scene.editor->FieldRect;
        NVector2DT<int> const o = scene.editor->originInWindow;
        for (Scene::Label const& l : scene.XLabels())
        {
            // Labels wholly beside the field are left out. Rectangles and field are both relative
            // to the editor here; the origin is added only to the arguments.
            if (l.rect.right < f.left || l.rect.left > f.right)
                continue;
            // With a field from 40 to 600, a label at 30..50 is cut and its columns 40..50 must be
            // blank, while one at 40..60 is whole and must show ink. Clamping to the field leaves
            // a whole label's rectangle unchanged.
            bool const isCut = l.rect.left < f.left || l.rect.right > f.right;
            (isCut ? cut : whole) += 1;
            // The part inside the field's columns, in window pixels, and whether ink is wanted.
            for (int v : {std::max(l.rect.left, f.left) + o.x, l.rect.top + o.y, std::min(l.rect.right, f.right) + o.x,
                          l.rect.bottom + o.y, isCut ? 0 : 1})
                args.push_back(std::to_string(v));
        }
    }
    ASSERT_GT(cut, 0) << "the zoom leaves no label at the field's ends";
    ASSERT_GT(whole, 3);
    // Ink is a pixel more than 60 off the ground in some channel. A whole label takes its ground
    // from the pixel left of its box; a cut one takes it from its own corner, as its box should be
    // of one colour and the pixel to the left may lie outside the field's columns.
    tooltest::WriteText(folder.path + "/cut.py", R"(import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
vals = [int(v) for v in sys.argv[2:]]
for i in range(0, len(vals), 5):
    l, t, r, b, want = vals[i:i + 5]
    box = img[t:b + 1, l:r + 1]
    ground = img[t, l - 1] if want else box[0, 0]
    inked = (np.abs(box - ground).max(axis=2) > 60).any()
    if inked != bool(want):
        print('label at', (l, t, r, b), 'inked' if inked else 'blank', 'but wanted', 'ink' if want else 'none')
        sys.exit(1)
print('ok')
)");
    tooltest::ToolResult const r = tooltest::CaptureTool(args);
    EXPECT_EQ(r.status, 0) << r.output;
}
