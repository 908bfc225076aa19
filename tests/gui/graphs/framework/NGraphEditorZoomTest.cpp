// The graph editor's gestures: the zoom rectangle, dragging the view, double clicks, the
// wheel (zoom, Shift and Ctrl scrolling, the label strips), arrow keys, cursors and the
// bound zoom state, driven by injected events.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/widgets/NZoomer.h"
#include "plugin/core/NZoomState.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"

namespace
{
using E = NSystemEventParams;
using grapheditortest::EditorWindow;
using grapheditortest::Recorder;

// A field of 250 x 100 pixel steps, so fractions land on whole pixels:
// x = 41 + 250 u, y = 105 - 100 u.
constexpr int kW = 297, kH = 123;
// Maps a fraction of the field to a column: 0 gives 41, 0.2 gives 91 and 1 gives 291. These
// numbers hold for an editor of kW x kH at full size, whatever its view currently shows.
int PX(double u)
{
    // Rounds before the cast, because fractions such as 0.6 have no exact binary form and a bare
    // cast could truncate to the pixel before.
    return int(std::lround(41 + 250 * u));
}
int PY(double u)
{
    // Rows grow downwards while fractions grow upwards, hence the subtraction: 0 is row 105 at the
    // bottom, 1 is row 5 at the top.
    return int(std::lround(105 - 100 * u));
}

struct View
{
    double x0, x1, y0, y1;
};
View ViewOf(NGraphEditor& ed)
{
    return View{ed.ViewMinX.Get(), ed.ViewMaxX.Get(), ed.ViewMinY.Get(), ed.ViewMaxY.Get()};
}

// A macro rather than a function, so that a failure is reported at the line of the calling test.
// The arguments are the X range, then the Y range. The do/while makes it one statement, and v_ is
// read once so that all four checks see the same view.
#define EXPECT_VIEW(ed, a, b, c, d)                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        View const v_ = ViewOf(ed);                                                                                    \
        EXPECT_NEAR(v_.x0, a, 1e-9);                                                                                   \
        EXPECT_NEAR(v_.x1, b, 1e-9);                                                                                   \
        EXPECT_NEAR(v_.y0, c, 1e-9);                                                                                   \
        EXPECT_NEAR(v_.y1, d, 1e-9);                                                                                   \
    } while (0)

struct ZoomCounter : NGraph
{
    void Zoomed(NGraphEditor&) override { ++zooms; }
    int zooms = 0;
};

// NoteX is a free function with no state of its own, so it leaves its values here. The list
// outlives a test: clear it before the paint to be examined.
std::vector<double> xLabels;
NStringT<60> NoteX(NGraphEditor*, double value)
{
    xLabels.push_back(value);
    return NStringT<60>("x");
}

class ZoomTest : public EditorWindow
{
protected:
    // gtest constructs the fixture anew for each test, so each begins with a fresh editor showing
    // 0..1 on both axes. Tests that call Make again get a further editor beside this one.
    NGraphEditor& ed = Make(kW, kH);
    // Press, a single move, release. The flags are the modifiers alone: kLeft is added for the
    // press and the move, and left out of the release because the button is up by then.
    void Drag(double ax, double ay, double bx, double by, int flags)
    {
        Send(ed, E::kLeftDown, PX(ax), PY(ay), flags | E::kLeft);
        Send(ed, E::kMouseMove, PX(bx), PY(by), flags | E::kLeft);
        Send(ed, E::kLeftUp, PX(bx), PY(by), flags);
    }
};
} // namespace

TEST_F(ZoomTest, TheFieldMapsFractionsOntoWholePixels)
{
    // Ties PX and PY to the real layout: 41 + 250 = 291 and 105 - 100 = 5. If the margins change,
    // this fails along with the tests that rely on those pixels, so look here first.
    EXPECT_EQ(ed.FieldRect, NRectT<int>(41, 5, 291, 105));
}

TEST_F(ZoomTest, OptionDragZoomsIntoTheRectangleInEitherDirection)
{
    ZoomCounter graph;
    ed.AddGraph(graph, 0);
    Send(ed, E::kLeftDown, PX(0.2), PY(0.3), E::kOption | E::kLeft);
    EXPECT_TRUE(ed.HasOption(NGraphEditor::kZoomRectActive));
    EXPECT_EQ(ed.GetCursor(NVector2DT<int>(PX(0.2), PY(0.3)), nullptr), NStdCursor::kCross);
    Send(ed, E::kMouseMove, PX(0.6), PY(0.5), E::kOption | E::kLeft);
    // Elements 2 and 3 hold the moving corner as fractions of the field.
    EXPECT_NEAR(ed.ZoomRect[2], 0.6, 1e-12);
    EXPECT_NEAR(ed.ZoomRect[3], 0.5, 1e-12);
    // The rectangle is only drawn during the drag; the view must not change until the release.
    EXPECT_VIEW(ed, 0.0, 1.0, 0.0, 1.0);
    // Drops the calls made so far, so that the count below belongs to the release.
    graph.zooms = 0;
    EXPECT_NE(Send(ed, E::kLeftUp, PX(0.6), PY(0.5), E::kOption), 0);
    EXPECT_FALSE(ed.HasOption(NGraphEditor::kZoomRectActive));
    EXPECT_VIEW(ed, 0.2, 0.6, 0.3, 0.5);
    // At least one call, not exactly one: how many notifications a change of both axes takes is
    // left open.
    EXPECT_GE(graph.zooms, 1);
    // The zoomers hold the same view (the vertical one counts from the top).
    EXPECT_NEAR(ed.ZoomerY->GetViewStart(), 0.5, 1e-12);
    EXPECT_NEAR(ed.ZoomerY->GetViewSize(), 0.2, 1e-12);

    // The default labels follow: the X texts now run from 0.2 to 0.6.
    xLabels.clear();
    ed.SetXUnitCallback(&NoteX);
    Recorder rec(style);
    ed.Paint(rec);
    // ASSERT stops the test here, since indexing a shorter vector below would be undefined
    // behaviour.
    ASSERT_GE(xLabels.size(), 2u);
    EXPECT_NEAR(xLabels[0], 0.2, 1e-9);
    EXPECT_NEAR(xLabels[1], 0.6, 1e-9);

    // Dragged from the far corner back: the same rectangle.
    NGraphEditor& other = Make(kW, kH);
    Send(other, E::kLeftDown, PX(0.6), PY(0.5), E::kOption | E::kLeft);
    Send(other, E::kMouseMove, PX(0.2), PY(0.3), E::kOption | E::kLeft);
    Send(other, E::kLeftUp, PX(0.2), PY(0.3), E::kOption);
    EXPECT_VIEW(other, 0.2, 0.6, 0.3, 0.5);
}

TEST_F(ZoomTest, ADragThatEndsWhereItBeganChangesNothing)
{
    Drag(0.4, 0.4, 0.4, 0.4, E::kOption);
    EXPECT_VIEW(ed, 0.0, 1.0, 0.0, 1.0);
    // The rectangle needs extent on both axes: a width of 0.3 without height must not zoom X on
    // its own either.
    Drag(0.4, 0.4, 0.7, 0.4, E::kOption); // no height
    EXPECT_VIEW(ed, 0.0, 1.0, 0.0, 1.0);
    EXPECT_FALSE(ed.HasOption(NGraphEditor::kZoomRectActive));
}

TEST_F(ZoomTest, OptionCommandDragMovesTheViewAndNothingWhenZoomedOut)
{
    // At full view there is nowhere to move to, yet the gesture still starts, with its flag and
    // cursor.
    Send(ed, E::kLeftDown, PX(0.5), PY(0.5), E::kOption | E::kCommand | E::kLeft);
    EXPECT_TRUE(ed.HasOption(NGraphEditor::kDragActive));
    EXPECT_EQ(ed.GetCursor(NVector2DT<int>(PX(0.5), PY(0.5)), nullptr), NStdCursor::kMove);
    Send(ed, E::kMouseMove, PX(0.3), PY(0.7), E::kOption | E::kCommand | E::kLeft);
    // Released without modifiers: letting go of the keys before the button must still end the
    // drag.
    Send(ed, E::kLeftUp, PX(0.3), PY(0.7), 0);
    EXPECT_FALSE(ed.HasOption(NGraphEditor::kDragActive));
    EXPECT_VIEW(ed, 0.0, 1.0, 0.0, 1.0);

    Drag(0.2, 0.3, 0.6, 0.5, E::kOption); // X 0.2..0.6, Y 0.3..0.5
    // Grab the middle and pull it 50 pixels left and 10 pixels down: the content follows.
    Send(ed, E::kLeftDown, 166, 55, E::kOption | E::kCommand | E::kLeft);
    Send(ed, E::kMouseMove, 116, 65, E::kOption | E::kCommand | E::kLeft);
    // 50 pixels of 250 are 0.08 of a 0.4 window; 10 of 100 are 0.02 of a 0.2 window.
    EXPECT_VIEW(ed, 0.28, 0.68, 0.32, 0.52);
    // Before the move column 166 showed 0.2 + 0.5 * 0.4 = 0.4; now column 116 shows 0.28 + 0.3 *
    // 0.4 = 0.4.
    EXPECT_NEAR(ed.PixelToFractionX(116), ed.ZoomRect[0], 1e-12) << "the anchor stays under the pointer";
    // A repeated position must change nothing. If the offset from the press were added again on
    // each move, X would run on to 0.36..0.76.
    Send(ed, E::kMouseMove, 116, 65, E::kOption | E::kCommand | E::kLeft);
    EXPECT_VIEW(ed, 0.28, 0.68, 0.32, 0.52);
    Send(ed, E::kLeftUp, 116, 65, 0);
}

TEST_F(ZoomTest, TheWheelZoomsOneStepAtThePointerWhateverTheDelta)
{
    for (int delta : {360, 120, 40})
    {
        NGraphEditor& e = Make(kW, kH);
        int const x = PX(0.4), y = PY(0.5);
        EXPECT_NE(Send(e, E::kWheel, x, y, 0, delta), 0) << delta;
        // One step scales the range by 0.8 about the pointer: X becomes 0.08..0.88 around 0.4, and
        // Y 0.1..0.9 around 0.5.
        EXPECT_NEAR(e.ViewMaxX.Get() - e.ViewMinX.Get(), 0.8, 1e-9) << delta;
        EXPECT_NEAR(e.ViewMaxY.Get() - e.ViewMinY.Get(), 0.8, 1e-9) << delta;
        EXPECT_NEAR(e.PixelToFractionX(x), 0.4, 1e-9) << delta;
        EXPECT_NEAR(e.PixelToFractionY(y), 0.5, 1e-9) << delta;
        Send(e, E::kWheel, x, y, 0, -delta);
        EXPECT_VIEW(e, 0.0, 1.0, 0.0, 1.0);
    }
    // With Option the wheel is not the editor's.
    EXPECT_EQ(Send(ed, E::kWheel, PX(0.4), PY(0.5), E::kOption, 120), 0);
    EXPECT_VIEW(ed, 0.0, 1.0, 0.0, 1.0);
}

TEST_F(ZoomTest, ShiftWheelScrollsXAndCommandWheelScrollsYOneStepPerNotch)
{
    // Scrolling needs room on both sides, which the full view lacks, so zoom in twice first: 0.8 *
    // 0.8 = 0.64.
    for (int i = 0; i < 2; ++i)
        Send(ed, E::kWheel, PX(0.5), PY(0.5), 0, 120); // 0.18..0.82 in both
    View const start = ViewOf(ed);
    Send(ed, E::kWheel, PX(0.5), PY(0.5), E::kShift, 120);
    View const one = ViewOf(ed);
    EXPECT_LT(one.x0, start.x0) << "towards the start";
    EXPECT_NEAR(one.x1 - one.x0, start.x1 - start.x0, 1e-9);
    // Compared exactly, because a scroll along X must leave Y untouched.
    EXPECT_EQ(one.y0, start.y0);
    // Unlike zooming, scrolling scales with the delta. With a step s the view goes from start - s
    // to start + 2s, so the check below also relies on 2s fitting into the 0.18 left at the far
    // end.
    Send(ed, E::kWheel, PX(0.5), PY(0.5), E::kShift, -360);
    View const back = ViewOf(ed);
    EXPECT_NEAR(back.x0 - one.x0, 3 * (start.x0 - one.x0), 1e-8) << "360 is three scroll steps";

    Send(ed, E::kWheel, PX(0.5), PY(0.5), E::kCommand, 120);
    View const up = ViewOf(ed);
    EXPECT_GT(up.y1, back.y1) << "the vertical start is the top";
    EXPECT_EQ(up.x0, back.x0);
}

TEST_F(ZoomTest, TheWheelOverTheLabelsZoomsThatAxisEvenWhenLocked)
{
    ed.ZoomerY->SetLocked(NTypeStorage<char, char>(char(1)), 0);
    // Over the field both axes are offered the zoom, and the lock holds back Y alone.
    Send(ed, E::kWheel, PX(0.5), PY(0.5), 0, 120);
    EXPECT_NEAR(ed.ViewMaxX.Get() - ed.ViewMinX.Get(), 0.8, 1e-9);
    EXPECT_NEAR(ed.ViewMaxY.Get() - ed.ViewMinY.Get(), 1.0, 1e-9) << "the locked zoomer keeps its view";
    // Column 10 lies left of the field, which begins at 41. Here the lock does not count: Y
    // becomes 0.05..0.85 around 0.25.
    Send(ed, E::kWheel, 10, PY(0.25), 0, 120); // over the Y labels
    EXPECT_NEAR(ed.ViewMaxX.Get() - ed.ViewMinX.Get(), 0.8, 1e-9);
    EXPECT_NEAR(ed.ViewMaxY.Get() - ed.ViewMinY.Get(), 0.8, 1e-9);
    EXPECT_NEAR(ed.PixelToFractionY(PY(0.25)), 0.25, 1e-9);
    // Row 115 lies below the field's last row, 105. X shrinks a second time, 0.8 * 0.8 = 0.64, and
    // Y stays.
    Send(ed, E::kWheel, PX(0.5), 115, 0, 120); // over the X labels
    EXPECT_NEAR(ed.ViewMaxX.Get() - ed.ViewMinX.Get(), 0.64, 1e-9);
    EXPECT_NEAR(ed.ViewMaxY.Get() - ed.ViewMinY.Get(), 0.8, 1e-9);
}

TEST_F(ZoomTest, OptionDoubleClicksZoomOutAndIn)
{
    EXPECT_NE(Send(ed, E::kRightDoubleClick, PX(0.5), PY(0.5), E::kOption), 0);
    EXPECT_VIEW(ed, 0.1, 0.9, 0.1, 0.9);
    EXPECT_NE(Send(ed, E::kLeftDoubleClick, PX(0.5), PY(0.5), E::kOption), 0);
    EXPECT_VIEW(ed, 0.0, 1.0, 0.0, 1.0);
    // Shift added to Option turns the gesture off; otherwise the view would be 0.1..0.9 again.
    Send(ed, E::kRightDoubleClick, PX(0.5), PY(0.5), E::kOption | E::kShift);
    EXPECT_VIEW(ed, 0.0, 1.0, 0.0, 1.0);
}

TEST_F(ZoomTest, ArrowKeysMoveTheScrollBars)
{
    // Zoomed in first, since at full view the scroll bars have no room to move.
    Send(ed, E::kWheel, PX(0.5), PY(0.5), 0, 120); // 0.1..0.9
    EXPECT_NE(Send(ed, E::kKeyDown, 0, 0, 0, 0, 29), 0);
    EXPECT_GT(ed.ViewMinX.Get(), 0.1);
    double const x = ed.ViewMinX.Get();
    Send(ed, E::kKeyDown, 0, 0, 0, 0, 28);
    EXPECT_NEAR(ed.ViewMinX.Get(), 0.1, 1e-6);
    EXPECT_GT(x, ed.ViewMinX.Get());
    Send(ed, E::kKeyDown, 0, 0, 0, 0, 30); // up: towards the top
    EXPECT_GT(ed.ViewMaxY.Get(), 0.9);
    // The release of a key is used up too, even though no press of this one was sent.
    EXPECT_NE(Send(ed, E::kKeyUp, 0, 0, 0, 0, 31), 0) << "consumed";
}

TEST_F(ZoomTest, WithoutZoomersTheGesturesAreNotTaken)
{
    ed.SetOption(NGraphEditor::kShowZoomerX | NGraphEditor::kShowZoomerY, false);
    // With both zoomers hidden the press must not start a rectangle, so the release below has
    // nothing to apply.
    Send(ed, E::kLeftDown, PX(0.2), PY(0.3), E::kOption | E::kLeft);
    EXPECT_FALSE(ed.HasOption(NGraphEditor::kZoomRectActive));
    Send(ed, E::kLeftUp, PX(0.6), PY(0.5), E::kOption);
    EXPECT_VIEW(ed, 0.0, 1.0, 0.0, 1.0);
}

TEST_F(ZoomTest, CursorsOverTheStripsAndWithModifiers)
{
    EXPECT_EQ(ed.GetCursor(NVector2DT<int>(10, 50), nullptr), NStdCursor::kArrowud);
    EXPECT_EQ(ed.GetCursor(NVector2DT<int>(100, 115), nullptr), NStdCursor::kArrowlr);
    // No event carries the modifiers here, so GetCursor takes them from the window manager's
    // system, where the test sets them.
    wm.system.buttons = E::kOption;
    EXPECT_EQ(ed.GetCursor(NVector2DT<int>(100, 50), nullptr), NStdCursor::kCross);
    wm.system.buttons = E::kOption | E::kCommand;
    EXPECT_EQ(ed.GetCursor(NVector2DT<int>(100, 50), nullptr), NStdCursor::kMove);
    wm.system.buttons = E::kOption | E::kShift;
    EXPECT_NE(ed.GetCursor(NVector2DT<int>(100, 50), nullptr), NStdCursor::kCross);
    wm.system.buttons = 0;
}

TEST_F(ZoomTest, ABoundZoomStateTakesEveryGestureAndGivesItsViewToTheZoomers)
{
    NZoomState zs;
    zs.MinX = 0.25;
    zs.MaxX = 0.75;
    // Locks the vertical axis through the record, as the IsLocked check below confirms.
    zs.LY = 1;
    ed.SetZoomState(zs);
    EXPECT_TRUE(ed.ViewMinX.isSet);
    EXPECT_EQ(ed.ViewMinX.Get(), 0.25);
    EXPECT_NEAR(ed.ZoomerX->GetViewStart(), 0.25, 1e-12);
    EXPECT_NEAR(ed.ZoomerX->GetViewSize(), 0.5, 1e-12);
    EXPECT_TRUE(ed.ZoomerY->IsLocked());
    Send(ed, E::kWheel, PX(0.5), PY(0.5), 0, 120);
    // The range of 0.5 shrinks by one step to 0.5 * 0.8 = 0.4, in zs itself and not just in the
    // editor.
    EXPECT_NEAR(zs.MaxX - zs.MinX, 0.4, 1e-9) << "the zoom is written into the owner's record";
    EXPECT_EQ(zs.MinY, 0.0) << "the vertical zoomer is locked";
    EXPECT_EQ(zs.MaxY, 1.0);
}

// A field without a span would map the pointer to NaN: the wheel and double clicks leave
// the view as it is.
TEST_F(ZoomTest, AFieldWithoutSpanKeepsAFiniteView)
{
    // Height 123 gives rows 5 to 105, a span of 100, so 23 leaves a span of 0.
    for (int h : {10, 23})
    {
        NGraphEditor& e = Make(kW, h); // field height below one, then exactly one row
        Send(e, E::kWheel, 100, 5, 0, 120);
        Send(e, E::kRightDoubleClick, 100, 5, E::kOption);
        Send(e, E::kLeftDown, 100, 5, E::kOption | E::kLeft);
        Send(e, E::kMouseMove, 150, 5, E::kOption | E::kLeft);
        Send(e, E::kLeftUp, 150, 5, E::kOption);
        // EXPECT_NEAR also fails on NaN, as comparisons with NaN are false, so this proves the
        // view finite as well as unchanged.
        EXPECT_VIEW(e, 0.0, 1.0, 0.0, 1.0);
    }
}
