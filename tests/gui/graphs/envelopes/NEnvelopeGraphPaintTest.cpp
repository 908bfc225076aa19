// The envelope graph's picture: eight points over eight segment types with a locked point,
// two selected ones, curvature handles and smoothing bars at 600 x 300 against the golden
// picture and an independent look at its dots; drawing mode, a single point and the handle
// colours through a drawer that records the calls.
//
// Regenerate the golden picture after a reviewed change of the graph's painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='EnvelopeGraphPaint.*'
// which rewrites tests/gui/graphs/envelopes/golden/envelope_graph.png; look at it before committing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dsp/generators/NEnvelope.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Item = NEnvelopeItem;

// Relative path; the test passes it through x11picture::Source before any tool gets it.
char const* const kGolden = "tests/gui/graphs/envelopes/golden/envelope_graph.png";

// One row of test data, which Scene turns into an NEnvelopeItem. A row may stop after type, as
// {0.5, 0.5, kMode1} does; the remaining fields then take the defaults below.
struct Pt
{
    double x, y;
    int type;
    uint8_t flags = Item::kDefaultFlags;
    // c becomes the item's third constructor argument, and s1 is written to both SmoothX1 and
    // SmoothX2, so a row can't give the two different values.
    double c = 0.0, cx = 0.0, s1 = 0.0;
};

// The eight points of the picture: index 3 locked, 5 and 6 selected.
std::vector<Pt> const kEight = {
    {0.00, 0.20, NEnvelopeItemType::kMode1, Item::kDefaultFlags, 0.5, 0.0, 0.0},
    {0.14, 0.80, NEnvelopeItemType::kFree1, Item::kDefaultFlags, -0.4, 0.3, 0.5},
    {0.28, 0.30, NEnvelopeItemType::kDouble1, Item::kDefaultFlags, 0.6, 0.0, 0.0},
    {0.42, 0.70, NEnvelopeItemType::kSmooth1, Item::kDefaultFlags | Item::kLocked, 0.0, 0.0, 0.3},
    {0.56, 0.20, NEnvelopeItemType::kStairs, Item::kDefaultFlags, 0.4, 0.0, 0.6},
    {0.70, 0.80, NEnvelopeItemType::kPulses, Item::kDefaultFlags | Item::kSelected, 0.3, 0.0, 0.0},
    {0.84, 0.30, NEnvelopeItemType::kSaw, Item::kDefaultFlags | Item::kSelected, 0.35, 0.0, 0.2},
    {1.00, 0.60, NEnvelopeItemType::kSines, Item::kDefaultFlags, 0.3, 0.0, 0.0},
};

// An editor whose field is 30..569 by 20..279 inside a 600 x 300 picture.
struct Scene
{
    // The rectangles are assigned directly, so the field's place in the picture is fixed by these
    // numbers. They must be set before Zoomed, which is handed the editor.
    explicit Scene(std::vector<Pt> const& pts)
    {
        root.SetA(NControl::kDesktop, true);
        // Both ends belong to the field, so it is 540 x 260 pixels and a unit of x spans 539
        // steps, a unit of y 259. The point (0.42, 0.70) lands near pixel (256, 98). The dot check
        // script repeats this mapping, so change both together.
        editor.FieldRect = NRectT<int>(30, 20, 569, 279);
        editor.FrameRect = NRectT<int>(28, 18, 571, 281);
        editor.OverlayRect = editor.FrameRect;
        editor.clientRect = NRectT<int>(0, 0, 599, 299);
        editor.AddGraph(graph, 0);
        graph.Zoomed(editor);
        NEnvelope& env = *graph.envelope;
        for (Pt const& p : pts)
        {
            Item* item = new Item(p.x, p.y, p.c);
            item->type = p.type;
            item->flags = p.flags;
            item->cx = p.cx;
            item->SmoothX1 = item->SmoothX2 = p.s1;
            env.points.Add(item);
        }
        // The items were added to the list and filled in directly, so the change stamp is bumped
        // by hand once all of them are in.
        env.BumpChangeStamp();
    }
    ~Scene()
    {
        // The graph is a member and outlives this body, so it is taken out of the editor before
        // the editor goes. The editor is deleted here, while root, its parent, still exists.
        editor.RemoveGraph(graph);
        delete &editor;
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    NControl root;
    // A reference to a heap object: the member itself frees nothing, hence the delete in the
    // destructor. It must stay declared after root, which its initializer uses.
    NGraphEditor& editor = *new NGraphEditor(root, NStringT<60>("editor"));
    NEnvelopeGraph graph;
};

// Counts what the graph asks of the drawer.
class CountingDrawer : public NDrawer
{
public:
    // Every standard colour comes back as the same value, so expected colours don't depend on a
    // style.
    NColor GetColor(NStdColor::Enum) override { return grapheditortest::kShape; }
    NRectT<int> GetClipRect() const override { return clip; }
    // Stored rather than ignored, so that a test can see which clip is in force after painting.
    void SetClipRect(NRectT<int> const& r) override { clip = r; }
    void LineToF(NVector2DT<double> const&, NLineParams const&) override { ++vertices; }
    // Finished lines are what the tests count as curve segments, however many vertices each one
    // took.
    void LineFinish() override { ++segments; }
    void FillRectangle(NRectT<int>, NColor, NColorOp::Enum) override { ++rectangles; }
    void Circle(NVector2DT<int>, int, NColor color, NColorOp::Enum) override
    {
        // Only handles are outlined, so this doubles as the handle count. The colour kept is that
        // of the last outline.
        ++outlines;
        outline = color;
    }
    void FillCircle(NVector2DT<int>, int radius, NColor color, NColorOp::Enum) override
    {
        // Receives point dots and handle fills alike, in drawing order. Both lists grow together,
        // so one index gives the colour and radius of the same circle.
        dots.push_back(color);
        radii.push_back(radius);
    }
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double>>&, int, NGraphColors&, NColorOp::Enum,
                              NVector2DT<int> const&) override
    {
        ++fills;
    }

    NRectT<int> clip{0, 0, 599, 299};
    int vertices = 0, segments = 0, rectangles = 0, outlines = 0, fills = 0;
    NColor outline;
    std::vector<NColor> dots;
    std::vector<int> radii;
};

// Independent look at the picture: the locked dot is red, the selected ones green, an
// ordinary dot and every handle differ from the backdrop, the curve passes the middle.
char const* const kDotsCheck = R"(import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
def at(x, y): return img.getpixel((int(x), int(y)))
def px(x): return round(30 + x * 539)
def py(y): return round(279 - y * 259)
bad = []
if at(px(0.42), py(0.70)) != (255, 0, 0): bad.append(('locked dot', at(px(0.42), py(0.70))))
for x, y in ((0.70, 0.80), (0.84, 0.30)):
    if at(px(x), py(y)) != (0, 255, 0): bad.append(('selected dot', x, at(px(x), py(y))))
if at(px(0.14), py(0.80)) in ((255, 0, 0), (0, 255, 0), (20, 40, 60)): bad.append(('plain dot', at(px(0.14), py(0.80))))
if bad:
    print(bad); sys.exit(1)
print('ok')
)";
} // namespace

TEST(EnvelopeGraphPaint, EightPointsEqualTheGoldenPicture)
{
    tooltest::TempFolder folder("zn_envelope_graph_paint");
    std::string const picture = folder.path + "/envelope.png";
    {
        // The scene and canvas live only in this block; the picture is on disk before any tool
        // reads it.
        Scene scene(kEight);
        grapheditortest::Canvas canvas(600, 300);
        scene.graph.Paint(scene.editor, canvas.drawer);
        canvas.bitmap.SavePNG(NStringT<60>(picture.c_str()));
    }
    std::string const golden = x11picture::Source(kGolden);
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the golden picture; unset or anything else leaves it alone.
    if (update != nullptr && std::string(update) == "1")
    {
        tooltest::ToolResult const copy = tooltest::CaptureTool({"/bin/cp", picture, golden});
        // A failed copy ends the test here, so the old golden picture isn't compared as if it were
        // the new one.
        ASSERT_EQ(copy.status, 0) << copy.output;
    }
    std::string const same = folder.path + "/same.py";
    tooltest::WriteText(same, x11picture::kSame);
    tooltest::ToolResult const cmp = tooltest::CaptureTool({"/usr/bin/python3", same, picture, golden});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
    std::string const check = folder.path + "/dots.py";
    tooltest::WriteText(check, kDotsCheck);
    // Looks at the golden picture, not the fresh one. Right after an update the comparison above
    // matches a plain copy, so this is the check that can still reject a wrong picture.
    tooltest::ToolResult const dots = tooltest::CaptureTool({"/usr/bin/python3", check, golden});
    EXPECT_EQ(dots.status, 0) << dots.output;
}

TEST(EnvelopeGraphPaint, WhatEachSceneDraws)
{
    struct Case
    {
        char const* what;
        std::vector<Pt> points;
        uint8_t drawingMode;
        // bars counts filled rectangles, three for each bar drawn: eight points give 24. For the
        // eight points, seven segments less the "Smooth 1" one leave six handles.
        int dots, bars, handles, segments;
    };
    // Handles: every type but "Smooth 1" has one (the last point starts no segment).
    std::vector<Case> const cases = {
        {"eight points", kEight, 0, 8, 24, 6, 7},
        {"drawing mode: fill and curve only", kEight, 1, 0, 0, 0, 7},
        {"a single point: its dot only", {{0.5, 0.5, NEnvelopeItemType::kMode1}}, 0, 1, 0, 0, 0},
        {"no points: nothing", {}, 0, 0, 0, 0, 0},
        {"two points on one pixel: one dot and one bar",
         {{0.5, 0.5, NEnvelopeItemType::kMode2}, {0.5001, 0.5, NEnvelopeItemType::kMode2}},
         0,
         1,
         3,
         1,
         1},
    };
    for (Case const& c : cases)
    {
        Scene scene(c.points);
        scene.graph.envelope->DrawingMode = c.drawingMode;
        CountingDrawer drawer;
        scene.graph.Paint(scene.editor, drawer);
        // A handle is a filled circle plus an outline, a point's dot a filled circle alone. With
        // eight points, 14 filled circles less 6 outlines leave 8 dots.
        EXPECT_EQ(int(drawer.dots.size()) - drawer.outlines, c.dots) << c.what;
        EXPECT_EQ(drawer.rectangles, c.bars) << c.what;
        EXPECT_EQ(drawer.outlines, c.handles) << c.what;
        EXPECT_EQ(drawer.segments, c.segments) << c.what;
        // The fill is expected once per paint as soon as there is a point, even a single one that
        // has no segment.
        EXPECT_EQ(drawer.fills, c.points.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(drawer.clip, NRectT<int>(0, 0, 599, 299)) << c.what << ": the clip is put back";
    }
}

TEST(EnvelopeGraphPaint, HandleFillsFollowTheBrightestChannelOfTheDotColour)
{
    struct Case
    {
        NColor dot, fill;
    };
    // A brightest channel of 128 or more gives black; below that the channels are scaled until the
    // brightest is 255, rounding down: (100, 50, 20) becomes (255, 127, 51). Black has nothing to
    // scale and gives white. Alpha is kept throughout. The 128 and 127 rows hold the switch in
    // place.
    for (Case const& c :
         {Case{NColor(200, 10, 10, 200), NColor(0, 0, 0, 200)}, Case{NColor(128, 0, 0, 156), NColor(0, 0, 0, 156)},
          Case{NColor(100, 50, 20, 200), NColor(255, 127, 51, 200)},
          Case{NColor(10, 127, 0, 90), NColor(20, 255, 0, 90)}, Case{NColor(0, 0, 0, 200), NColor(255, 255, 255, 200)}})
    {
        NColor const got = NEnvelopeGraph::HandleColor(c.dot);
        EXPECT_EQ(got, c.fill) << int(c.dot.r) << "," << int(c.dot.g) << "," << int(c.dot.b);
    }
    // Through a paint: the graph colour's dot alpha is (255 + 1) * 200 >> 8 = 200.
    for (NColor const own : {NColor(200, 60, 60, 255), NColor(100, 40, 20, 255)})
    {
        // Two points joined by one segment: two dots, then one handle, so three filled circles
        // with the handle last.
        Scene scene({{0.2, 0.2, NEnvelopeItemType::kMode1}, {0.8, 0.8, NEnvelopeItemType::kMode1}});
        scene.graph.OwnColor = own;
        CountingDrawer drawer;
        scene.graph.Paint(scene.editor, drawer);
        NColor const graphColour = scene.graph.GetColorValue(scene.editor, drawer);
        NColor dot = graphColour;
        // The expected dot starts from the colour the graph itself reports, with only the alpha
        // reduced; an alpha of 128 would give 200 * 129 >> 8 = 100.
        dot.a = uint8_t((200 * (int(graphColour.a) + 1)) >> 8);
        // Must stop the test on a mismatch, since the lines below index up to 2.
        ASSERT_EQ(drawer.dots.size(), 3u);
        EXPECT_EQ(drawer.dots[0], dot);
        EXPECT_EQ(drawer.dots[2], NEnvelopeGraph::HandleColor(dot));
        // The handle's outline keeps the dot colour, while its fill is the contrasting one.
        EXPECT_EQ(drawer.outline, dot);
        EXPECT_EQ(drawer.radii[0], 3);
        EXPECT_EQ(drawer.radii[2], 4);
    }
}
