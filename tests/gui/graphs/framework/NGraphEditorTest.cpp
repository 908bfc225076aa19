// The graph editor: margins and field, the default labels and grid, snapping, the colours
// of graphs, grid and cursor texts, the cursor box placement, the order graphs are painted
// in, renderers that refuse, help, documentation and window state, and the texts of the
// unit and position callbacks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NSynchronizer.h"
#include "base/strings/NLocale.h"
#include "base/strings/NUnitText.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/core/NDocumentationContext.h"
#include "gui/core/NWindowManager.h"
#include "gui/graphs/framework/NAxisRenderer.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/widgets/NZoomer.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/gui/core/NPlainDocumentationContext.h"

namespace
{
using grapheditortest::EditorWindow;
using grapheditortest::Place;
using grapheditortest::Recorder;
using grapheditortest::ShapeStyle;

// A graph that notes when it is painted and what it is asked for.
struct NotingGraph : NGraph
{
    // The log is borrowed: the graph stores the pointer, so the vector has to outlive every paint
    // of this graph. A null log turns the recording off, while the other counters still work.
    explicit NotingGraph(std::vector<std::string>* paintLog = nullptr, std::string graphName = "")
        : log(paintLog), label(std::move(graphName))
    {
    }
    // The label is logged before anything is drawn, so the log's order is the order in which the
    // Paint calls began. The cursor text goes through the editor with a colour of alpha 0, which
    // stands for "take the contrast of the shape colour".
    void Paint(NGraphEditor& editor, NDrawer& drawer) override
    {
        if (log != nullptr)
            log->push_back(label);
        if (!cursorText.empty())
        {
            NStringT<60> text = Text(cursorText);
            editor.PaintCursorText(drawer, text, NColor{0, 0, 0, 0});
        }
    }
    // Fixed values that differ from a view of 0 to 1, so a test can tell whether the editor took
    // its range from this graph.
    void GetRange(double& x0, double& x1, double& y0, double& y1) override
    {
        x0 = 20.0;
        x1 = 200.0;
        y0 = -1.0;
        y1 = 1.0;
    }
    // Without a helpName the item stays untouched, so the graph adds neither attributes nor help
    // lines. With one, the name and description become attributes and the two lines become
    // children, in that order.
    void GetHelpInfo(NXmlItem& item) override
    {
        if (helpName.empty())
            return;
        item.SetAttribute(NControl::HelpInfoControlName, NVariant(Text(helpName)));
        item.SetAttribute(NControl::HelpInfoControlAttribute, NVariant(NStringT<60>("Shows the curve.")));
        NControl::AddHelpInfoLine(item, "one");
        NControl::AddHelpInfoLine(item, "two");
    }
    // The depth is noted during the call, because by the time the editor returns it has brought
    // the context back to its earlier depth.
    void ForwardGenerateDoc(NGraphEditor&, NDocumentationContext& context) override
    {
        ++documented;
        depthSeen = context.depth;
    }
    char SaveState(NXmlItem& item) override
    {
        item.SetAttribute(NStringAndHashT<24>("v"), NVariant(int32_t(state)));
        return 1;
    }
    // The call is counted even if the item has no "v"; state then keeps its value. GetAttribute is
    // called without a name, so it has to follow directly the HasAttribute call that names the
    // attribute.
    void LoadState(NXmlItem& item) override
    {
        ++loads;
        if (item.HasAttribute(NStringAndHashT<24>("v")))
            state = item.GetAttribute().GetInt32();
    }
    void Zoomed(NGraphEditor&) override { ++zooms; }

    std::vector<std::string>* log;
    std::string label;
    std::string cursorText;
    std::string helpName;
    int documented = 0;
    // Starts at -1 so that "not called yet" differs from a call at depth 0.
    int depthSeen = -1;
    int state = 0;
    int loads = 0;
    int zooms = 0;
};

// A renderer with fixed ticks at fractions of the strip, or one that refuses.
struct FixedRenderer final : NAxisRenderer
{
    // Ticks are values of the axis and are mapped linearly from min..max onto the strip, so min
    // and max must differ. Vertical strips count up from the bottom, since pixel rows grow
    // downwards. Example: on a horizontal strip from 41 to 281 with the view 0 to 1, the tick 0.5
    // gets relative 0.5 and position 41 + 0.5 * 240 = 161.
    bool Process(NDrawer&, NRectT<int> const& rect, NOrientation::Enum orientation, Result& result, Params&, double min,
                 double max, NStdFont::Enum) override
    {
        // Counted before the refusal, so a test can see that a refusing renderer was asked at all.
        ++calls;
        if (refuse)
            return false;
        for (double v : ticks)
        {
            auto* item = new Item;
            item->value = v;
            item->relative = (v - min) / (max - min);
            item->position = orientation == NOrientation::Horizontal
                                 ? rect.left + item->relative * (rect.right - rect.left)
                                 : rect.bottom - item->relative * (rect.bottom - rect.top);
            result.items.Add(item);
        }
        return true;
    }
    std::vector<double> ticks{0.0, 0.5, 1.0};
    bool refuse = false;
    int calls = 0;
};

// Shared by the tests that install NoteX, because the callback receives just the editor and the
// value and has nowhere else to record. Each of these tests clears it before painting; values of
// an earlier test would otherwise be counted too.
std::vector<double> xTexts;
NStringT<60> NoteX(NGraphEditor*, double value)
{
    xTexts.push_back(value);
    return NStringT<60>("x");
}

// A literal text: no allocation of its own.
NStringT<60> Fixed(NGraphEditor*, double)
{
    return NStringT<60>("u");
}

// Halving makes it visible in the result that this callback formatted the value: 5.0 becomes "2.5"
// and 3.0 becomes "1.5", which a plain number format would not give.
NStringT<60> Half(NGraphEditor*, double value)
{
    NStringT<60> text;
    text.InitializeFloat(value / 2, 1);
    return text;
}

using Context = guitest::PlainDocumentationContext;

// The expected alpha when a strength k is applied to a colour of alpha a. Adding 1 makes a = 255
// neutral: (k * 256) >> 8 is k again. With k = 100 and a = 200 it is 20100 >> 8 = 78; the
// remainder is cut off, not rounded.
int Alpha(int k, int a)
{
    return (k * (a + 1)) >> 8;
}
} // namespace

// Both cases run on one editor, so their order matters: MakePlain is not undone, and the default
// case has to come first.
TEST_F(EditorWindow, MarginsFieldAndMinimalSize)
{
    NGraphEditor& ed = Make(300, 150);
    struct Case
    {
        char const* name;
        bool plain;
        NRectT<int> spaces;
        NRectT<int> field;
        int minW, minH;
    };
    // Right and bottom are inclusive pixels. In a 300 x 150 editor the last pixel is (299, 149),
    // so the margins 41, 5, 5, 17 leave a field from 41 to 299 - 5 = 294 and from 5 to 149 - 17 =
    // 132. The minimal size is a 60 x 30 field plus the margins: 106 x 52 by default, 60 x 30 when
    // plain.
    Case const cases[] = {
        {"default", false, NRectT<int>(41, 5, 5, 17), NRectT<int>(41, 5, 294, 132), 60 + 41 + 5, 30 + 5 + 17},
        {"plain", true, NRectT<int>(0, 0, 0, 0), NRectT<int>(0, 0, 299, 149), 60, 30},
    };
    for (Case const& c : cases)
    {
        if (c.plain)
            ed.MakePlain();
        // The rectangles are read after ActualiseState, so that they reflect the margins of the
        // current case.
        ed.ActualiseState();
        NRectT<int> const sp = ed.CalculateSpaces();
        EXPECT_EQ(sp, c.spaces) << c.name;
        EXPECT_EQ(ed.FieldRect, c.field) << c.name;
        EXPECT_EQ(ed.FrameRect, NRectT<int>(c.field.left - 2, c.field.top - 2, c.field.right + 2, c.field.bottom + 2))
            << c.name;
        // On the left and at the bottom the overlay follows the frame, 2 pixels outside the field,
        // but at the top and right it runs to the editor's own edge. In the plain case its left is
        // therefore -2.
        EXPECT_EQ(ed.OverlayRect, NRectT<int>(c.field.left - 2, 0, 299, c.field.bottom + 2)) << c.name;
        int w = 0, h = 0;
        ed.GetMinimalClientAreaSize(w, h);
        EXPECT_EQ(w, c.minW) << c.name;
        EXPECT_EQ(h, c.minH) << c.name;
        EXPECT_EQ(ed.ZoomerX->HasA(NControl::kVisible), !c.plain) << c.name;
        EXPECT_EQ(ed.ZoomerY->HasA(NControl::kVisible), !c.plain) << c.name;
    }
    EXPECT_EQ(ed.ViewMinX.Get(), 0.0);
    EXPECT_EQ(ed.ViewMaxY.Get(), 1.0);
    EXPECT_EQ(ed.controlType, NControlType::kDisplay);
    EXPECT_EQ(ed.DetectResizability(), 3);
}

TEST_F(EditorWindow, MinimalSizeTakesTheLargestGraphAndTheSecondAxisWidensTheRight)
{
    struct Big : NGraph
    {
        NVector2DT<int> GetMinClientSize(NGraphEditor&) override { return NVector2DT<int>(200, 10); }
    } big;
    NGraphEditor& ed = Make(300, 150);
    ed.AddGraph(big, 0);
    ed.SetOption(NGraphEditor::kShowUnitsY2, true);
    int w = 0, h = 0;
    ed.GetMinimalClientAreaSize(w, h);
    // The second Y axis raises the right margin from 5 to 41, the same as the left one. The
    // graph's 200 replaces the smaller default width of 60, while its height of 10 loses to the
    // default of 30, which gives 30 + 5 + 17 = 52.
    EXPECT_EQ(w, 41 + 41 + 200);
    EXPECT_EQ(h, 52);
}

// 241 / 60 = 4 cells: labels at both edges and at 3 inner places; 32 grid steps of 7.5
// pixels give 31 lines, every fourth major.
TEST_F(EditorWindow, DefaultLabelsAndGridOfA241PixelField)
{
    // 46 is the left margin of 41 plus the right margin of 5, so the field is exactly 241 pixels
    // wide, counting both edge pixels.
    NGraphEditor& ed = Make(241 + 46, 150);
    ASSERT_EQ(ed.FieldRect.right - ed.FieldRect.left + 1, 241);
    xTexts.clear();
    ed.SetXUnitCallback(&NoteX);
    Recorder rec(style);
    ed.Paint(rec);
    ASSERT_EQ(xTexts.size(), 5u);
    // The callback is asked for the two ends first and then for the inner places from left to
    // right, so the comparison depends on this order and not just on the set of values.
    std::vector<double> const want = {0.0, 1.0, 0.25, 0.5, 0.75};
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(xTexts[i], want[i], 1e-12) << i;

    NRectT<int> const f = ed.FieldRect;
    NColor const s = style.shape;
    NColor const contrast = NGraphEditor::Contrast(s);
    // A vertical grid line is recorded as a fill one pixel wide over the field's full height.
    // Testing all four sides keeps horizontal lines and other fills out of the count.
    std::vector<Recorder::Fill> vertical;
    for (auto const& fill : rec.fills)
        if (fill.r.left == fill.r.right && fill.r.top == f.top && fill.r.bottom == f.bottom)
            vertical.push_back(fill);
    ASSERT_EQ(vertical.size(), 31u);
    for (int i = 1; i <= 31; ++i)
    {
        Recorder::Fill const& v = vertical[size_t(i - 1)];
        EXPECT_EQ(v.r.left, f.left + (i * 241) / 32) << i;
        bool const major = i % 4 == 0;
        EXPECT_EQ(v.c.r, contrast.r) << i;
        EXPECT_EQ(v.c.a, Alpha(major ? style.gridAlpha : style.gridSmallAlpha, s.a)) << i;
    }
    EXPECT_TRUE(ed.GridPositionsX.empty()) << "the default path records nothing to snap to";
    // The axes in the units colour.
    ASSERT_EQ(rec.lines.size(), 2u);
    EXPECT_EQ(rec.lines[0].c.a, Alpha(style.unitsAlpha, s.a));
    EXPECT_EQ(rec.lines[0].c.r, s.r);
}

TEST_F(EditorWindow, SnappingToTheGridOfTheLastPaint)
{
    NGraphEditor& ed = Make(300, 150);
    // With an empty list the value comes back unchanged; it is not pulled to 0 or 1.
    EXPECT_EQ(ed.SnapToGridX(0.37), 0.37) << "no grid yet";
    ed.GridPositionsX = {0.5, 0.25};
    struct Case
    {
        double u, want;
    };
    // The list is unsorted on purpose of the lookup: 0.37 is 0.12 from 0.25 and 0.13 from 0.5, so
    // it goes to 0.25. 0.375 is equally far from both and gives 0.5. The ends 0 and 1 are snap
    // targets too, which is why 0.9 goes to 1.0 and values outside the range land on the nearer
    // end.
    Case const cases[] = {{0.37, 0.25}, {0.375, 0.5}, {-0.2, 0.0}, {1.3, 1.0}, {0.9, 1.0}, {0.25, 0.25}};
    for (Case const& c : cases)
        EXPECT_EQ(ed.SnapToGridX(c.u), c.want) << c.u;
    EXPECT_EQ(ed.GridPositionsX.size(), 4u) << "0 and 1 added once";
    // The Y list is separate and still empty, so filling the X list has no effect here.
    EXPECT_EQ(ed.SnapToGridY(0.37), 0.37);
}

TEST(NGraph, ColourValueFromTheDrawerOrTheOwnColour)
{
    ShapeStyle style;
    style.shape = NColor{40, 60, 80, 200};
    Recorder rec(style);
    struct Case
    {
        char const* name;
        NColor own;
        float factor;
        NColor want;
    };
    // An own colour of alpha 0 means "use the drawer's standard colour". Otherwise the own alpha
    // scales the standard alpha: 200 with 128 gives (200 * 129) >> 8 = 100. A factor of 0 still
    // leaves alpha 1, and a factor of 2 on a full own alpha stays at 200 instead of growing past
    // the standard alpha.
    Case const cases[] = {
        {"standard colour", NColor{255, 255, 255, 0}, 1.0f, NColor{40, 60, 80, 200}},
        {"half alpha", NColor{255, 255, 255, 0}, 0.5f, NColor{40, 60, 80, 100}},
        {"never transparent", NColor{255, 255, 255, 0}, 0.0f, NColor{40, 60, 80, 1}},
        {"own colour", NColor{10, 20, 30, 128}, 1.0f, NColor{10, 20, 30, uint8_t((200 * 129) >> 8)}},
        {"own colour clamped", NColor{10, 20, 30, 255}, 2.0f, NColor{10, 20, 30, uint8_t((200 * 256) >> 8)}},
    };
    grapheditortest::Rig rig;
    for (Case const& c : cases)
    {
        NGraph g;
        g.OwnColor = c.own;
        g.AlphaFactor = c.factor;
        EXPECT_EQ(g.GetColorValue(rig.editor, rec), c.want) << c.name;
    }
    NGraph g;
    EXPECT_EQ(g.flags, 0x73u);
    EXPECT_EQ(g.StdColor, NStdColor::kShape);
}

TEST(NGraphEditorContrast, ChannelsScaleToTheBrightestOfTheHueOrToBlack)
{
    struct Case
    {
        NColor in, want;
    };
    // The brightest channel decides: up to 127 the colour is scaled until that channel reaches
    // 255, from 128 on the result is black. For 40, 60, 80 the scale is 255 / 80, giving 127.5,
    // 191.25 and 255, with fractions cut off. Black has no channel to scale and becomes white.
    // Alpha passes through unchanged.
    Case const cases[] = {
        {NColor{40, 60, 80, 99}, NColor{127, 191, 255, 99}}, {NColor{200, 100, 50, 255}, NColor{0, 0, 0, 255}},
        {NColor{0, 0, 0, 10}, NColor{255, 255, 255, 10}},    {NColor{127, 0, 0, 255}, NColor{255, 0, 0, 255}},
        {NColor{128, 0, 0, 255}, NColor{0, 0, 0, 255}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(NGraphEditor::Contrast(c.in), c.want);
}

// The text colour of alpha 0 is the contrast of "shape"; the box is the grey of the
// contrast of that colour. (The Part's worded example has the two shape cases the other
// way round; its formulas give these.)
TEST_F(EditorWindow, CursorTextColourAndBox)
{
    NGraphEditor& ed = Make(300, 150);
    struct Case
    {
        char const* name;
        NColor shape;
        NColor text;
        uint8_t grey;
    };
    // For the dark shape the text is bright, and the contrast of that bright colour is black, so
    // the grey is 0. For the bright shape the text is black, its contrast is white, and the grey
    // of white comes out as 254 rather than 255.
    Case const cases[] = {
        {"dark shape", NColor{40, 60, 80, 255}, NColor{127, 191, 255, 255}, 0},
        {"bright shape", NColor{200, 100, 50, 255}, NColor{0, 0, 0, 255}, 254},
    };
    for (Case const& c : cases)
    {
        style.shape = c.shape;
        Recorder rec(style);
        // A named variable, because PaintText writes the resolved colour back into its argument.
        NColor colour{0, 0, 0, 0};
        NStringT<60> text("t");
        ed.PaintText(rec, text, colour, NColor{9, 9, 9, 255}, style.font, NRectT<int>(0, 0, 9, 9));
        EXPECT_EQ(colour, c.text) << c.name << ": resolved in place";

        Recorder box(style);
        ed.PaintCursorTextImmediately(box, text, NColor{0, 0, 0, 0}, NVector2DT<int>(100, 50));
        ASSERT_EQ(box.outlines.size(), 1u) << c.name;
        EXPECT_EQ(box.outlines[0].c, (NColor{c.grey, c.grey, c.grey, 255})) << c.name;
        ASSERT_EQ(box.fills.size(), 1u) << c.name;
        // Outline and fill share the grey and differ in alpha: the outline is opaque, the fill has
        // (256 * 100) >> 8 = 100, so the curve under the box still shows through.
        EXPECT_EQ(box.fills[0].c, (NColor{c.grey, c.grey, c.grey, uint8_t((256 * 100) >> 8)})) << c.name;
    }
}

// The empty font measures texts as 0 x 0: the box is 4 x 4.
TEST_F(EditorWindow, CursorTextBoxStaysInTheField)
{
    NGraphEditor& ed = Make(300, 150); // field 41..294 x 5..132
    NotingGraph g;
    g.cursorText = "c";
    ed.AddGraph(g, 0);
    struct Case
    {
        char const* name;
        NVector2DT<int> pointer;
        int left, top;
    };
    // The box normally starts 20 pixels right of and below the pointer. At x = 290 it would reach
    // past 294, so it flips to the other side: 290 - 20 - 4 - 1 = 265. Each axis flips by itself.
    // A pointer left of or above the field is first moved to the field's edge, then the 20 are
    // added.
    Case const cases[] = {
        {"right of and below", NVector2DT<int>(100, 50), 120, 70},
        {"near the right edge", NVector2DT<int>(290, 50), 290 - 20 - 5, 70},
        {"near the bottom", NVector2DT<int>(100, 130), 120, 130 - 20 - 5},
        {"left of the field", NVector2DT<int>(10, 2), 41 + 20, 5 + 20},
    };
    for (Case const& c : cases)
    {
        // Paint reads the pointer from the simulated window system, so it has to be set before
        // each paint; MousePos then holds that position even when it lies outside the field.
        wm.system.windowMouse = c.pointer;
        Recorder rec(style);
        ed.Paint(rec);
        ASSERT_EQ(rec.outlines.size(), 1u) << c.name;
        EXPECT_EQ(rec.outlines[0].r, NRectT<int>(c.left, c.top, c.left + 3, c.top + 3)) << c.name;
        EXPECT_EQ(ed.MousePos, c.pointer) << c.name;
    }
}

TEST_F(EditorWindow, RectInFieldAddsTheScaledOffsetPerSwitch)
{
    NGraphEditor& ed = Make(300, 150); // field 41..294 x 5..132
    struct Case
    {
        char const* name;
        NVector2DT<int> at;
        char ox, oy;
        NRectT<int> want;
    };
    // The size is 10 x 10 with inclusive edges, so a box at 100 ends at 109. A flipped box ends
    // left of the pointer: 290 - 10 - 1 = 279, minus the offset of 20 if its switch is on, gives
    // 259. Flipping also happens with the offset off, as at the bottom: 130 - 10 - 1 = 119.
    Case const cases[] = {
        {"no offset", NVector2DT<int>(100, 50), 0, 0, NRectT<int>(100, 50, 109, 59)},
        {"both offsets", NVector2DT<int>(100, 50), 1, 1, NRectT<int>(120, 70, 129, 79)},
        {"flipped at the right", NVector2DT<int>(290, 50), 1, 0, NRectT<int>(290 - 10 - 1 - 20, 50, 259 + 9, 59)},
        {"flipped at the bottom", NVector2DT<int>(100, 130), 0, 0, NRectT<int>(100, 119, 109, 128)},
        {"kept right of the left edge", NVector2DT<int>(0, 0), 0, 0, NRectT<int>(41, 5, 50, 14)},
    };
    for (Case const& c : cases)
        EXPECT_EQ(ed.GetRectInField(c.at, NVector2DT<int>(10, 10), c.ox, c.oy), c.want) << c.name;
}

TEST_F(EditorWindow, GraphsPaintLastAddedFirstAndOnTopInASecondPass)
{
    NGraphEditor& ed = Make(300, 150);
    std::vector<std::string> log;
    NotingGraph top(&log, "top"), a(&log, "A"), b(&log, "B"), hidden(&log, "hidden");
    top.SetFlag(NGraph::kOnTop, true);
    hidden.SetFlag(NGraph::kVisible, false);
    ed.AddGraph(top, 0);
    ed.AddGraph(a, 0);
    ed.AddGraph(b, 0);
    ed.AddGraph(hidden, 0);
    Recorder rec(style);
    ed.Paint(rec);
    // A was added before B but is painted after it, so it lies over B. The invisible graph leaves
    // no entry because its Paint is not called.
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A", "top"}));
}

TEST_F(EditorWindow, AnEmptyFieldPaintsNothingAndSkipsOnPaint)
{
    // Clear runs in this type's own destructor, while On and count still exist. The editor belongs
    // to the fixture and can outlive this local target.
    struct Counter : NEventTarget
    {
        ~Counter() override { Clear(); }
        void On(NOnNotifyParams&) { ++count; }
        int count = 0;
    } counter;
    // The margins need 41 + 5 = 46 pixels across and 5 + 17 = 22 down, so 30 x 10 leaves no field
    // in either direction.
    NGraphEditor& ed = Make(30, 10); // narrower than its margins
    std::vector<std::string> log;
    NotingGraph g(&log, "g");
    ed.AddGraph(g, 0);
    ed.OnPaint.Add(&counter, &Counter::On);
    Recorder rec(style);
    ed.Paint(rec);
    EXPECT_EQ(counter.count, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(rec.fills.empty());
    EXPECT_TRUE(rec.lines.empty());

    // The same editor gets room again. The totals of 1 afterwards show both that painting resumes
    // and that the first Paint contributed nothing.
    Place(ed, 0, 0, 300, 150);
    ed.ActualiseState();
    ed.Paint(rec);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EditorWindow, ARendererThatRefusesLeavesTheDefaultLabels)
{
    NGraphEditor& ed = Make(241 + 46, 150);
    FixedRenderer renderer;
    renderer.refuse = true;
    ed.AxisRendererX = &renderer;
    xTexts.clear();
    ed.SetXUnitCallback(&NoteX);
    Recorder rec(style);
    ed.Paint(rec);
    // The renderer was asked once, and after its refusal the unit callback was still called for
    // the five default labels of a 241 pixel field.
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_EQ(xTexts.size(), 5u);
}

// With the axes on, the renderer's first and last grid lines are left to the axes; the
// grid positions of the paint are then what snapping snaps to.
TEST_F(EditorWindow, RendererGridLeavesTheEndsToTheAxesAndFeedsSnapping)
{
    NGraphEditor& ed = Make(241 + 46, 150);
    NRectT<int> const f = ed.FieldRect;
    FixedRenderer renderer;
    renderer.ticks = {0.0, 0.5, 1.0};
    // Both renderers are set at once to see which one the editor asks. The calls counter of the
    // other must stay at 0.
    ed.GraphAxisRendererX = &renderer;
    FixedRenderer unused;
    ed.AxisRendererX = &unused;
    xTexts.clear();
    ed.SetXUnitCallback(&NoteX);
    struct Case
    {
        char const* name;
        bool axes;
        std::vector<int> majors;
    };
    // The field spans 240 pixel steps, so the tick 0.5 falls on f.left + 120. With the axes off
    // there is nothing else to mark the ends, and the lines of the ticks 0 and 1 are drawn as
    // well.
    Case const cases[] = {
        {"axes on", true, {f.left + 120}},
        {"axes off", false, {f.left, f.left + 120, f.right}},
    };
    for (Case const& c : cases)
    {
        ed.SetOption(NGraphEditor::kShowAxes, c.axes);
        Recorder rec(style);
        ed.Paint(rec);
        std::vector<int> majors, minors;
        NColor const s = style.shape;
        // Major and minor lines have the same geometry and are told apart by alpha alone, so the
        // style's two grid strengths must give different alphas here.
        for (auto const& fill : rec.fills)
            if (fill.r.left == fill.r.right && fill.r.top == f.top && fill.r.bottom == f.bottom)
                (fill.c.a == Alpha(style.gridAlpha, s.a) ? majors : minors).push_back(fill.r.left);
        EXPECT_EQ(majors, c.majors) << c.name;
        // Four subdivisions between neighbours: 3 minor lines in each of the two gaps.
        EXPECT_EQ(minors.size(), 6u) << c.name;
        // The list holds majors and minors of the latest paint: 1 + 6 = 7 with the axes on, then 3
        // + 6 = 9 with them off. If positions piled up over paints, the second case would find 16.
        EXPECT_EQ(ed.GridPositionsX.size(), c.majors.size() + 6) << c.name;
    }
    EXPECT_EQ(unused.calls, 0) << "a graph's renderer wins over the owner's";
    EXPECT_TRUE(xTexts.empty());
    // The grid now has a line every 0.125. 0.3 is 0.05 from 0.25 and 0.075 from 0.375; 0.45 is
    // 0.05 from 0.5 and 0.075 from 0.375.
    EXPECT_EQ(ed.SnapToGridX(0.3), 0.25);
    EXPECT_EQ(ed.SnapToGridX(0.45), 0.5);
}

TEST_F(EditorWindow, TakeRangeOnlyForTheFirstGraphAndDestroyedGraphsLeave)
{
    NGraphEditor& ed = Make(300, 150);
    {
        // The graph lives in an inner scope so that its destruction happens while the editor is
        // still there; the graph list must then be empty without an explicit removal.
        NotingGraph first;
        ed.AddGraph(first, 1);
        EXPECT_EQ(ed.RangeMinX, 20.0);
        EXPECT_EQ(ed.RangeMaxY, 1.0);
        EXPECT_EQ(ed.RangeMinY, -1.0);
        EXPECT_EQ(first.zooms, 1);
        EXPECT_EQ(first.Painter, nullptr) << "no painter on the GPU";
    }
    EXPECT_TRUE(ed.Graphs.empty());
    // Reset to a value unlike the 20 that GetRange reports, so that a range taken from b would
    // show. Graph a is added with 0 and leaves the range alone; b asks for it but is no longer the
    // first graph.
    ed.RangeMinX = 0.0;
    NotingGraph a, b;
    ed.AddGraph(a, 0);
    ed.AddGraph(b, 1);
    EXPECT_EQ(ed.RangeMinX, 0.0) << "the editor already held a graph";
}

TEST_F(EditorWindow, OverlayPainterWhenNotOnTheGPU)
{
    int const saved = NWindowSwitches::EnableGPU;
    // The switch and the graph's kOwnPainter flag are set before AddGraph, since the painter is
    // expected to exist as soon as that call returns. The switch is global to the process, hence
    // the saved value put back at the end.
    NWindowSwitches::EnableGPU = 0;
    NGraphEditor& ed = Make(300, 150);
    std::vector<std::string> log;
    {
        NotingGraph g(&log, "own");
        g.SetFlag(NGraph::kOwnPainter, true);
        ed.AddGraph(g, 0);
        ASSERT_NE(g.Painter, nullptr);
        EXPECT_EQ(g.Painter->controlType, NControlType::kNobackground);
        EXPECT_TRUE(g.Painter->HasA(NControl::kOverlayControl));
        ed.ActualiseState();
        EXPECT_EQ(g.Painter->position, NVector2DT<int>(ed.OverlayRect.left, ed.OverlayRect.top));
        // The overlay runs from 39 to 299 and from 0 to 134, both ends included, so the size is
        // 300 - 39 = 261 by 132 + 3 = 135.
        EXPECT_EQ(g.Painter->size, NVector2DT<int>(300 - 39, ed.FieldRect.bottom + 3));
        Recorder rec(style);
        ed.Paint(rec);
        EXPECT_TRUE(log.empty()) << "painted by its painter only";
        // With its own painter the graph is left out of the editor's Paint, and this call is what
        // reaches NotingGraph::Paint. Painting in both places would draw the curve twice.
        g.Painter->Paint(rec);
        EXPECT_EQ(log.size(), 1u);
    }
    EXPECT_TRUE(ed.Graphs.empty());
    NWindowSwitches::EnableGPU = saved;
}

TEST_F(EditorWindow, HelpListsTheZoomGesturesOnlyWithTheirZoomers)
{
    NGraphEditor& ed = Make(300, 150);
    struct Case
    {
        char const* name;
        bool x, y;
        int lines;
    };
    Case const cases[] = {{"both hidden", false, false, 0}, {"only X", true, false, 1}, {"both", true, true, 4}};
    for (Case const& c : cases)
    {
        ed.SetOption(NGraphEditor::kShowZoomerX, c.x);
        ed.SetOption(NGraphEditor::kShowZoomerY, c.y);
        // A fresh item for each case, as help lines are appended as children and would add up over
        // the cases.
        NXmlItem item;
        ed.GetHelpInfo(item);
        EXPECT_EQ(Narrow(item.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "Graph editor") << c.name;
        EXPECT_EQ(Narrow(item.GetAttribute(NControl::HelpInfoControlAttribute, NStringT<60>())),
                  "Graph editor will show and edit one or more graphs.")
            << c.name;
        int lines = 0;
        for (NXmlItem* ch = item.children.first; ch != nullptr; ch = ch->next)
            ++lines;
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_FALSE(item.HasAttribute(NControl::HelpInfoInstanceAttribute)) << c.name;
    }
    NotingGraph g;
    g.helpName = "Curve";
    NotingGraph hidden;
    hidden.helpName = "Hidden";
    hidden.SetFlag(NGraph::kVisible, false);
    ed.AddGraph(g, 0);
    ed.AddGraph(hidden, 0);
    ed.SetHelpMessage(NStringT<60>("Own help. "));
    NXmlItem item;
    ed.GetHelpInfo(item);
    // The editor's own message comes first, followed for each visible graph by its name as a
    // header, its description and its lines as list entries. The hidden graph has a helpName too,
    // so its absence is due to the visibility flag.
    EXPECT_EQ(Narrow(item.GetAttribute(NControl::HelpInfoInstanceAttribute, NStringT<60>())),
              "Own help. <header1>Curve</header1>Shows the curve.<li>one</li><li>two</li>");
}

TEST_F(EditorWindow, StateHasOneItemPerGraphAndLoadsOnlyThosePresent)
{
    NGraphEditor& ed = Make(300, 150);
    NotingGraph g[3];
    for (int i = 0; i < 3; ++i)
    {
        g[i].state = 10 + i;
        ed.AddGraph(g[i], 0);
    }
    NXmlItem saved;
    EXPECT_TRUE(ed.SaveState(saved));
    for (char const* name : {"graph0", "graph1", "graph2"})
        EXPECT_TRUE(saved.HasSubItem(NStringT<60>(name))) << name;
    EXPECT_FALSE(saved.HasSubItem(NStringT<60>("graph3")));

    NXmlItem only;
    // The item starts empty, so GetSubItem has to create "graph1" for this to work. The state then
    // holds an entry for the middle graph alone.
    only.GetSubItem(NStringT<60>("graph1"))->SetAttribute(NStringAndHashT<24>("v"), NVariant(int32_t(77)));
    // Cleared so that Zoomed calls made while the graphs were added are not taken for those of the
    // load.
    for (auto& x : g)
        x.zooms = 0;
    ed.LoadState(only);
    EXPECT_EQ(g[0].loads, 0);
    EXPECT_EQ(g[1].loads, 1);
    EXPECT_EQ(g[2].loads, 0);
    EXPECT_EQ(g[0].state, 10);
    EXPECT_EQ(g[1].state, 77);
    EXPECT_GE(g[2].zooms, 1) << "every graph hears the view read back";
}

TEST_F(EditorWindow, DocumentationModeTwoLeavesTheGraphsOutButRaisesTheEvent)
{
    struct Forwarded : NEventTarget
    {
        ~Forwarded() override { Clear(); }
        void On(NOnItemParams<NDocumentationContext*>&) { ++count; }
        int count = 0;
    } forwarded;
    NGraphEditor& ed = Make(300, 150);
    NotingGraph g;
    ed.AddGraph(g, 0);
    ed.OnForwardGenerateDoc.Add(&forwarded, &Forwarded::On);
    int const saved = NWindowSwitches::EnableDocumentation;
    Context context;
    struct Case
    {
        int mode, documented, events;
    };
    // The counts are running totals over the three modes. Mode 2 raises the event (1 to 2) but
    // leaves the graph at 1; mode 1 then reaches both again, giving 2 and 3.
    Case const cases[] = {{0, 1, 1}, {2, 1, 2}, {1, 2, 3}};
    for (Case const& c : cases)
    {
        NWindowSwitches::EnableDocumentation = c.mode;
        ed.ForwardGenerateDoc(context);
        EXPECT_EQ(g.documented, c.documented) << c.mode;
        EXPECT_EQ(forwarded.count, c.events) << c.mode;
        // Whatever depth the editor opens for its content must be closed again on return. The
        // graph itself sees depth 1.
        EXPECT_EQ(context.depth, 0) << c.mode;
    }
    EXPECT_EQ(g.depthSeen, 1);
    NWindowSwitches::EnableDocumentation = saved;
}

TEST_F(EditorWindow, UnitAndPositionTexts)
{
    NGraphEditor& ed = Make(300, 150);
    ed.SetYUnitCallback(&Half);
    // X is the base-10 logarithm of the frequency, so 3.0 stands for 1000 Hz and, further down,
    // 2.0 for 100 Hz. Y goes through the editor's current Y callback, here Half, which turns 5.0
    // into "2.5".
    NStringT<60> const text = NGraphEditor::LogFrequencyWithNotePositionNameCallback(&ed, NVector2DT<double>(3.0, 5.0));
    std::string const want =
        Narrow(NFREQUENCYTOSTRING(1000.0)) + "\n" + Narrow(NFREQUENCYTOSTRINGASNOTEWITHCENTS(1000.0)) + "\n" + "2.5";
    EXPECT_EQ(Narrow(text), want);
    EXPECT_EQ(Narrow(NGraphEditor::VolumeLUUnitNameCallback(&ed, -3.0)), "-3.00 LU");
    EXPECT_EQ(Narrow(NGraphEditor::NumberUnitNameCallback(&ed, 1.5)), "1.50");
    EXPECT_EQ(Narrow(NGraphEditor::GainUnitNameCallback(&ed, 3.0)), "+3.00 dB");
    EXPECT_EQ(Narrow(NGraphEditor::TimeMSUnitNameCallback(&ed, 0.25)), Narrow(Locale.TimeToStringMS(0.25)));
    EXPECT_EQ(Narrow(NGraphEditor::LogFrequencyUnitNameCallback(&ed, 2.0)), Narrow(NFREQUENCYTOSTRING(100.0)));
    // The volume scale is quadratic: the axis value 0.5 is shown as the volume 0.5 * 0.5 = 0.25.
    EXPECT_EQ(Narrow(NGraphEditor::VolumeUnitNameCallback(&ed, 0.5)), Narrow(NVOLUMETOSTRING(0.25)));
    EXPECT_EQ(Narrow(NGraphEditor::DefaultPositionNameCallback(&ed, NVector2DT<double>(0.5, 3.0))),
              Narrow(NGraphEditor::PercentsUnitNameCallback(&ed, 0.5)) + "\n1.5");
    // Null does not leave the editor without a callback; it brings the default back, so painting
    // can call the pointer without a check.
    ed.SetYUnitCallback(nullptr);
    EXPECT_EQ(ed.YUnitCallback, &NGraphEditor::PercentsUnitNameCallback);
    ed.SetPositionCallback(nullptr);
    EXPECT_EQ(ed.PositionCallback, &NGraphEditor::DefaultPositionNameCallback);
}

TEST(NDrawerSelection, OrderedFaintFillThenOpaqueOutline)
{
    ShapeStyle style;
    style.blue = NColor{0, 0, 200, 160};
    Recorder rec(style);
    // The corners are given in reverse, as after a drag up and to the left, and come out ordered.
    // The fill's alpha is (161 * 50) >> 8 = 31, derived from the colour's own 160, while the
    // outline ignores that alpha and uses 255.
    rec.DrawSelection(NRectT<int>(50, 40, 10, 20), NStdColor::kBlue);
    ASSERT_EQ(rec.fills.size(), 1u);
    EXPECT_EQ(rec.fills[0].r, NRectT<int>(10, 20, 50, 40));
    EXPECT_EQ(rec.fills[0].c, (NColor{0, 0, 200, uint8_t((161 * 50) >> 8)}));
    ASSERT_EQ(rec.outlines.size(), 1u);
    EXPECT_EQ(rec.outlines[0].r, NRectT<int>(10, 20, 50, 40));
    EXPECT_EQ(rec.outlines[0].c, (NColor{0, 0, 200, 255}));
}

// The grid lists are emptied, not freed: a second paint of the default path allocates
// nothing.
TEST_F(EditorWindow, ASecondPaintAllocatesNothing)
{
    NGraphEditor& ed = Make(400, 200);
    // Switches on further parts that paint on request, so that the allocation count covers them
    // too. The pointer set below lies in the field, which the cursor lines need.
    ed.SetOption(NGraphEditor::kShowCursorLineX | NGraphEditor::kShowCursorLineY | NGraphEditor::kShowUnitsY2 |
                     NGraphEditor::kShowDiagonal,
                 true);
    NotingGraph g;
    ed.AddGraph(g, 0);
    FixedRenderer refusing;
    // A refusing renderer takes the paint through the renderer call and then on to the default
    // labels, so both are part of the measured path.
    refusing.refuse = true;
    ed.AxisRendererY = &refusing;
    wm.system.windowMouse = NVector2DT<int>(100, 60);
    ed.SetXUnitCallback(&Fixed);
    ed.SetYUnitCallback(&Fixed);
    ed.SetY2UnitCallback(&Fixed);
    // A plain NDrawer and not the Recorder, whose growing vectors would be counted as allocations.
    NDrawer drawer;
    ed.Paint(drawer);
    // Counting starts after the first paint, which may still allocate while the lists grow to
    // their size.
    zntest::AllocationScope scope;
    ed.Paint(drawer);
    EXPECT_EQ(scope.Count(), 0);
}

namespace
{
// Counts entries and exits of the axis lock.
struct CountingLock final : NSynchronizer
{
    // Returning true reports the lock as taken, so the caller is expected to answer with one Exit.
    // Comparing the two counters then shows whether every path, including the one through an
    // exception, releases it.
    bool Enter(bool, int mode, bool) override
    {
        ++entered;
        lastMode = mode;
        return true;
    }
    void Exit(int) override { ++exited; }
    int entered = 0, exited = 0, lastMode = -1;
};

struct ThrowingRenderer final : NAxisRenderer
{
    bool Process(NDrawer&, NRectT<int> const&, NOrientation::Enum, Result&, Params&, double, double,
                 NStdFont::Enum) override
    {
        throw NException(NStringT<60>("test"), NStringT<60>("renderer failed"), 0);
    }
};
} // namespace

// A renderer's NException ends the axis part silently: the lock is released, the diagonals
// of that frame are skipped, and the graphs are still painted.
TEST_F(EditorWindow, AFailingRendererEndsOnlyTheAxisPart)
{
    NGraphEditor& ed = Make(300, 150);
    CountingLock lock;
    ed.AxisLock = &lock;
    ThrowingRenderer thrower;
    std::vector<std::string> log;
    NotingGraph g(&log, "g");
    ed.AddGraph(g, 0);
    ed.SetOption(NGraphEditor::kShowDiagonal | NGraphEditor::kShowAxes, true);
    Recorder ok(style);
    ed.Paint(ok);
    // This first paint with no renderer set is the reference: the same options give three lines,
    // so the missing one later can be put down to the exception.
    EXPECT_EQ(ok.lines.size(), 3u) << "two axes and the diagonal";
    EXPECT_EQ(lock.entered, 1);
    EXPECT_EQ(lock.exited, 1);
    EXPECT_EQ(lock.lastMode, 1) << "exclusive";

    ed.AxisRendererY = &thrower;
    Recorder failing(style);
    ed.Paint(failing);
    EXPECT_EQ(lock.entered, 2);
    EXPECT_EQ(lock.exited, 2);
    EXPECT_EQ(failing.lines.size(), 2u) << "the diagonal is skipped";
    // One entry per paint: the graph was painted in the failing frame as well.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EditorWindow, PointerLinesAndThePositionText)
{
    NGraphEditor& ed = Make(300, 150); // field 41..294 x 5..132
    ed.SetOption(NGraphEditor::kShowCursorLineX | NGraphEditor::kShowCursorLineY | NGraphEditor::kShowPositionText |
                     NGraphEditor::kShowGridX | NGraphEditor::kShowGridY,
                 true);
    // The grid is off so that the fills left to look at are few; the pointer lines are picked out
    // below by colour alone.
    ed.SetOption(NGraphEditor::kShowGridX | NGraphEditor::kShowGridY, false);
    style.shape = NColor{40, 60, 80, 200};
    struct Case
    {
        char const* name;
        NVector2DT<int> pointer;
        bool inside;
    };
    // The field's edge pixels count as inside: (41, 132) is its lower left corner and still gets
    // both lines and the text.
    Case const cases[] = {{"inside", NVector2DT<int>(100, 60), true},
                          {"on the edge", NVector2DT<int>(41, 132), true},
                          {"in the margin", NVector2DT<int>(20, 60), false}};
    for (Case const& c : cases)
    {
        wm.system.windowMouse = c.pointer;
        Recorder rec(style);
        ed.Paint(rec);
        std::vector<Recorder::Fill> pointerLines;
        for (auto const& f : rec.fills)
            if (f.c.a == ((201 * 80) >> 8) && f.c.r == 40)
                pointerLines.push_back(f);
        if (!c.inside)
        {
            EXPECT_TRUE(pointerLines.empty()) << c.name;
            EXPECT_TRUE(rec.outlines.empty()) << c.name << ": no position text outside the field";
            continue;
        }
        // The horizontal line is painted before the vertical one, and each spans the whole field,
        // crossing at the pointer.
        ASSERT_EQ(pointerLines.size(), 2u) << c.name;
        EXPECT_EQ(pointerLines[0].r, NRectT<int>(41, c.pointer.y, 294, c.pointer.y)) << c.name;
        EXPECT_EQ(pointerLines[1].r, NRectT<int>(c.pointer.x, 5, c.pointer.x, 132)) << c.name;
        EXPECT_EQ(rec.outlines.size(), 1u) << c.name << ": the position text box";
    }
}

TEST_F(EditorWindow, TheSecondYAxisRendererPaintsLabelsOnly)
{
    NGraphEditor& ed = Make(300, 150);
    // Both grids go off first and Y comes back on below, so the X list has to stay empty and the Y
    // list can be filled by the Y axis alone.
    ed.SetOption(NGraphEditor::kShowGridX | NGraphEditor::kShowGridY, false);
    ed.SetOption(NGraphEditor::kShowUnitsY2, true);
    FixedRenderer second;
    ed.AxisRendererY2 = &second;
    FixedRenderer y;
    ed.AxisRendererY = &y;
    ed.SetOption(NGraphEditor::kShowGridY, true);
    Recorder rec(style);
    ed.Paint(rec);
    // The second renderer was asked once for its labels. It has the same ticks as the first, so
    // the check is on the number of recorded positions and not on their values.
    EXPECT_EQ(second.calls, 1);
    // Only the Y renderer's middle line and its 6 subdivisions: none from the second axis.
    EXPECT_EQ(ed.GridPositionsY.size(), 1u + 6u);
    EXPECT_TRUE(ed.GridPositionsX.empty());
}
