// The envelope graph without a window: coordinates, unit override, ownership, hit tests,
// change notification and one table of scripted gestures with the point lists they leave.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "dsp/generators/NEnvelope.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
using E = NSystemEventParams;
using Item = NEnvelopeItem;

// The field maps x 0..1 to columns 50..550 and y 0..1 to rows 220..20.
constexpr int kLeft = 50, kTop = 20, kRight = 550, kBottom = 220;

int Col(double x)
{
    return kLeft + int(std::lround(x * (kRight - kLeft)));
}
// Rows grow downwards while y grows upwards, hence the subtraction from the bottom: 0.5 gives 220
// - 100 = row 120, and 0.7 gives row 80. One row is 0.005 in y, so a gesture that moves up by 20
// rows raises y by 0.1.
int Row(double y)
{
    return kBottom - int(std::lround(y * (kBottom - kTop)));
}

// One point of a start list or an expected list. The order of the fields matters, as the tables
// fill them by position: x, y, type, flags, curvature, then the two smoothing widths. ExpectPoints
// leaves the type uncompared and looks at only one bit of the flags, so those columns of an
// expected list are mostly filler.
struct Pt
{
    double x, y;
    int type = NEnvelopeItemType::kMode2;
    uint8_t flags = Item::kDefaultFlags;
    double c = 0.0, s1 = 0.0, s2 = 0.0;
};

// An editor under a root control of its own, holding the graph.
struct Rig : NEventTarget
{
    // There is no window and so no layout to place anything, and the rectangles are written by
    // hand. They are set before AddGraph and Zoomed, because ColumnOf and RowOf take no editor
    // argument and must answer from what the graph was given earlier. The listener is added last,
    // so nothing raised during the setup is recorded.
    Rig()
    {
        root.SetA(NControl::kDesktop, true);
        editor.FieldRect = NRectT<int>(kLeft, kTop, kRight, kBottom);
        editor.FrameRect = NRectT<int>(kLeft - 2, kTop - 2, kRight + 2, kBottom + 2);
        editor.OverlayRect = editor.FrameRect;
        editor.clientRect = NRectT<int>(0, 0, 600, 300);
        editor.AddGraph(graph, 0);
        graph.Zoomed(editor);
        graph.envelope->OnItem.Add(this, &Rig::OnItem);
    }
    // The graph is a member, while the editor is on the heap and only referred to. The graph is
    // detached first, then the editor is deleted while its parent, the root control, still exists.
    // The members go after this body has run, so neither the graph nor the root is destroyed under
    // a living editor.
    ~Rig()
    {
        editor.RemoveGraph(graph);
        delete &editor;
    }
    Rig(Rig const&) = delete;
    Rig& operator=(Rig const&) = delete;

    // Keeps the item and its sender at the same index of the two lists. An item is a point's
    // index, or -1 when the change is not told point by point, as for a loaded preset or a
    // deferred drag.
    void OnItem(NOnItemParams<int>& p)
    {
        items.push_back(p.item);
        senders.push_back(p.sender);
    }
    // Fills the point list directly, past the envelope's own editing methods, so that any state
    // can be set up, flags and widths included. The points go in as listed, so the lists are
    // written in ascending x. The stamp has to be bumped by hand afterwards. No OnItem event comes
    // of this: tests that count events rely on an empty list after Set.
    void Set(std::vector<Pt> const& pts)
    {
        NEnvelope& env = *graph.envelope;
        env.DeleteAllPoints();
        for (Pt const& p : pts)
        {
            Item* item = new Item(p.x, p.y, p.c);
            item->type = p.type;
            item->flags = p.flags;
            item->SmoothX1 = p.s1;
            item->SmoothX2 = p.s2;
            env.points.Add(item);
        }
        env.BumpChangeStamp();
    }
    // Hands the event straight to the graph, without the dispatch through the root or the editor.
    // The result is the graph's own answer: 1 when it took the event, 0 when it left it. The flags
    // are narrowed to 8 bits, and an omitted contact means contact 0, the mouse.
    int Send(int type, int x, int y, int flags = 0, int contact = 0, int wheel = 0, int key = 0)
    {
        NSystemEventParams e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        e.contact = contact;
        e.wheel = wheel;
        e.key = key;
        return graph.Event(editor, e);
    }

    // The declaration order matters: the editor's initializer uses the root, so the root has to be
    // constructed before it.
    NControl root;
    NGraphEditor& editor = *new NGraphEditor(root, NStringT<60>("editor"));
    NEnvelopeGraph graph;
    std::vector<int> items;
    std::vector<void*> senders;
};

// Compares coordinates, curvature and both widths to within 1e-9, since gestures reach them
// through arithmetic on pixels. Of the flags only the selection is compared; type, cx and the lock
// or fixed bits are not. The count is asserted first because the loop indexes the expected list by
// it. A failed assertion leaves only this helper, and the calling test goes on with its next case.
void ExpectPoints(NEnvelope& env, std::vector<Pt> const& want, std::string const& name)
{
    ASSERT_EQ(env.GetCount(), int(want.size())) << name;
    for (int i = 0; i < env.GetCount(); ++i)
    {
        Item const& p = env.Point(i);
        Pt const& w = want[size_t(i)];
        EXPECT_NEAR(p.x, w.x, 1e-9) << name << " point " << i;
        EXPECT_NEAR(p.y, w.y, 1e-9) << name << " point " << i;
        EXPECT_NEAR(p.c, w.c, 1e-9) << name << " point " << i;
        EXPECT_NEAR(p.SmoothX1, w.s1, 1e-9) << name << " point " << i;
        EXPECT_NEAR(p.SmoothX2, w.s2, 1e-9) << name << " point " << i;
        EXPECT_EQ(p.flags & Item::kSelected, w.flags & Item::kSelected) << name << " point " << i;
    }
}

// kSel is an ordinary point that is selected. kEnds is one whose x is fixed, used for the first
// and last point where a stroke or an erasure passes between them.
constexpr uint8_t kSel = Item::kDefaultFlags | Item::kSelected;
constexpr uint8_t kEnds = Item::kDefaultFlags | Item::kFixedX;
constexpr int kCtrl = E::kCommand, kShift = E::kShift, kL = E::kLeft, kR = E::kRight;

// One scripted event. Flags are the buttons and modifier keys held at that moment, so each step of
// a drag has to repeat the button, and a modifier may join halfway.
struct Ev
{
    int type, x, y, flags = 0, contact = 0, wheel = 0, key = 0;
};

// A start list, the events sent in order and the list they must leave. The default limits, INT_MAX
// and 0, restrict nothing; cases about a limit set them at the end of their row.
struct GestureCase
{
    char const* name;
    std::vector<Pt> start;
    std::vector<Ev> events;
    std::vector<Pt> want;
    int maxPoints = INT_MAX;
    int minPoints = 0;
};
} // namespace

// Checks both directions of the mapping: the corners of the field from values, then the middle
// back from pixels, where (300 - 50) / 500 and (220 - 120) / 200 both give 0.5.
TEST(EnvelopeGraph, CoordinatesFollowTheFieldAndTheVisibleRange)
{
    Rig rig;
    NEnvelopeGraph& g = rig.graph;
    EXPECT_EQ(g.ColumnOf(0.0), kLeft);
    EXPECT_EQ(g.ColumnOf(1.0), kRight);
    EXPECT_EQ(g.RowOf(0.0), kBottom);
    EXPECT_EQ(g.RowOf(1.0), kTop);
    EXPECT_NEAR(g.PosToX(rig.editor, 300, 0), 0.5, 1e-12);
    EXPECT_NEAR(g.PosToY(rig.editor, 120, 0), 0.5, 1e-12);
    // Get() yields a reference, so these lines change the editor's visible range in x alone. The
    // graph's zoom rectangle follows in x and stays at 0..1 in y.
    rig.editor.ViewMinX.Get() = 0.25;
    rig.editor.ViewMaxX.Get() = 0.75;
    NRectT<double> const r = g.GetZoomRect(rig.editor);
    EXPECT_DOUBLE_EQ(r.left, 0.25);
    EXPECT_DOUBLE_EQ(r.right, 0.75);
    EXPECT_DOUBLE_EQ(r.top, 0.0);
    EXPECT_DOUBLE_EQ(r.bottom, 1.0);
    // Without this flag the graph disregards the editor's range, so the right edge returns to 1.0
    // although the view still ends at 0.75.
    g.SetFlag(NGraph::kFollowZoomX, false);
    EXPECT_DOUBLE_EQ(g.GetZoomRect(rig.editor).right, 1.0);
}

// Covers both limits from either side: 3 and 100 install the axes, 2 and 101 do not, and neither
// does 0. The editor is given pointers to the graph's own members, the renderers and the lock, and
// the lock is handed over even when no renderer is.
TEST(EnvelopeGraph, UnitOverrideInstallsIntegerAxesOnlyFrom3To100)
{
    struct Case
    {
        int units;
        bool installed;
    };
    for (Case const c : {Case{2, false}, Case{3, true}, Case{100, true}, Case{101, false}, Case{0, false}})
    {
        Rig rig;
        rig.graph.envelope->OverrideUnitsX = c.units;
        rig.graph.envelope->OverrideUnitsY = c.units;
        // The constructor of the rig already ran Zoomed once, before the units were set, so it has
        // to run again for the override to take effect.
        rig.graph.Zoomed(rig.editor);
        EXPECT_EQ(rig.editor.GraphAxisRendererX != nullptr, c.installed) << c.units;
        EXPECT_EQ(rig.editor.GraphAxisRendererY != nullptr, c.installed) << c.units;
        EXPECT_EQ(rig.editor.AxisLock, &rig.graph.unitsLock);
        if (c.installed)
        {
            EXPECT_EQ(rig.editor.GraphAxisRendererX, &rig.graph.xUnits);
        }
    }
}

// A new graph owns the envelope it starts with. SetEnvelope with 0 swaps in the lent one and
// clears the ownership flag. The inner block destroys the graph first, and the two points are read
// afterwards: had the graph deleted the lent envelope, they would be gone.
TEST(EnvelopeGraph, AnEnvelopeLentWithoutOwnershipOutlivesTheGraph)
{
    NEnvelope lent;
    lent.AddEnvelopePoints(0.25, 0.75);
    {
        NEnvelopeGraph graph;
        EXPECT_NE((graph.graphFlags & NEnvelopeGraph::kOwnsEnvelope), 0);
        graph.SetEnvelope(lent, 0);
        EXPECT_EQ(graph.envelope, &lent);
        EXPECT_EQ((graph.graphFlags & NEnvelopeGraph::kOwnsEnvelope), 0);
        EXPECT_EQ(graph.GetPresetEnvelope(), &lent);
    }
    ASSERT_EQ(lent.GetCount(), 2);
    EXPECT_DOUBLE_EQ(lent.Point(1).y, 0.75);
}

// The tolerance is 6 pixels in each axis for the mouse and 12 for touch, both inclusive, so 6 and
// 12 hit while 7 and 13 miss.
TEST(EnvelopeGraph, HitTestsFindTheLowestIndexWithinTheToleranceAndTouchDoublesIt)
{
    struct Case
    {
        char const* what;
        int dx, dy;
        char coarse;
        int want;
    };
    Rig rig;
    // Two points 4 pixels apart: the lower index wins.
    rig.Set({{0.2, 0.5}, {0.208, 0.5}, {0.8, 0.5}});
    int const px = Col(0.2), py = Row(0.5);
    // The first point is at column 150 and the second at 154. At dx 6 the pointer is at 156,
    // nearer to the second, yet index 0 is wanted: the search stops at the first point in reach,
    // not at the nearest. At dx 10 it is at 160, out of reach of the first and exactly 6 from the
    // second, so 1 is wanted.
    for (Case const c : {Case{"on it", 0, 0, 0, 0}, Case{"6 right", 6, 0, 0, 0}, Case{"7 left", -7, 0, 0, -1},
                         Case{"12 left, touch", -12, 0, 1, 0}, Case{"13 left, touch", -13, 0, 1, -1},
                         Case{"6 up", 0, -6, 0, 0}, Case{"12 above, mouse", 0, -12, 0, -1},
                         Case{"12 above, touch", 0, -12, 1, 0}, Case{"second only", 10, 0, 0, 1}})
        EXPECT_EQ(rig.graph.PointAtPos(rig.editor, c.coarse, px + c.dx, py + c.dy), c.want) << c.what;
}

// Each hit test has its own reach and answers with the index of a point, or of the point at which
// a segment starts, or -1 for nothing. The same position can answer several of them, so it is the
// order in which the graph asks that decides what a press takes hold of.
TEST(EnvelopeGraph, HitTestsOfHandlesWidthsAndLines)
{
    Rig rig;
    // t is the coarse argument, mouse and then touch. An empty list must answer -1 everywhere. A
    // single point starts no segment, so it has neither a curvature handle nor smoothing areas,
    // even with the pointer exactly on it.
    for (int t : {0, 1})
    {
        rig.Set({});
        EXPECT_EQ(rig.graph.PointAtPos(rig.editor, char(t), 300, 120), -1);
        EXPECT_EQ(rig.graph.PointCurvatureAtPos(rig.editor, char(t), 300, 120), -1);
        char side = 0;
        EXPECT_EQ(rig.graph.PointWidthAtPos(rig.editor, char(t), 300, 120, side), -1);
        EXPECT_EQ(rig.graph.LineAtPos(rig.editor, char(t), 300, 120), -1);
        rig.Set({{0.5, 0.5}});
        EXPECT_EQ(rig.graph.PointCurvatureAtPos(rig.editor, char(t), 300, 120), -1);
        EXPECT_EQ(rig.graph.PointWidthAtPos(rig.editor, char(t), 300, 120, side), -1);
    }
    // "Mode 1" handle on the curve at the middle; "Smooth 1" has none; "Free 1" off the curve.
    rig.Set({{0.0, 0.0, NEnvelopeItemType::kMode1},
             {0.4, 0.4, NEnvelopeItemType::kSmooth1},
             {0.6, 0.6, NEnvelopeItemType::kFree1, Item::kDefaultFlags, 0.5},
             {1.0, 0.0}});
    // Pt has no field for cx, so it is set after the list is built. In the sums below it weights
    // x, with 1 - cx = 1.5 for the left point and 1 + cx = 0.5 for the right one; c weights y in
    // the same way, with 0.5 and 1.5.
    rig.graph.envelope->Point(2).cx = -0.5;
    NEnvelope& env = *rig.graph.envelope;
    // The row is asked of the envelope itself, as the handle lies on the curve at the middle of
    // the segment from 0.0 to 0.4, and the curve need not be straight there.
    EXPECT_EQ(rig.graph.PointCurvatureAtPos(rig.editor, 0, Col(0.2), rig.graph.RowOf(env.Get(0.2))), 0);
    EXPECT_EQ(rig.graph.PointCurvatureAtPos(rig.editor, 0, Col(0.5), Row(0.5)), -1);
    // Free 1: x = (0.6 * 1.5 + 1.0 * 0.5) / 2 = 0.7, y = (0.6 * 0.5 + 0 * 1.5) / 2 = 0.15.
    double hx = 0.0, hy = 0.0;
    rig.graph.GetCurvaturePos(2, hx, hy);
    EXPECT_NEAR(hx, 0.7, 1e-12);
    EXPECT_NEAR(hy, 0.15, 1e-12);
    // The handle is at column 400, row 190. It is hit up to 4 pixels away in both axes at once and
    // missed at 5.
    EXPECT_EQ(rig.graph.PointCurvatureAtPos(rig.editor, 0, Col(0.7) + 4, Row(0.15) - 4), 2);
    EXPECT_EQ(rig.graph.PointCurvatureAtPos(rig.editor, 0, Col(0.7) + 5, Row(0.15)), -1);
    // Widths: 8 columns either side of the point, 6 rows; the side is left of the point.
    char side = 0;
    // Point 1 is at column 250, row 140. Both areas return the same index and differ only in side,
    // which is written through the reference: 1 at column 242, 0 at column 253.
    EXPECT_EQ(rig.graph.PointWidthAtPos(rig.editor, 0, Col(0.4) - 8, Row(0.4) + 6, side), 1);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(rig.graph.PointWidthAtPos(rig.editor, 0, Col(0.4) + 3, Row(0.4), side), 1);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(rig.graph.PointWidthAtPos(rig.editor, 0, Col(0.4) - 9, Row(0.4), side), -1);
    // The line: within 2 rows of the curve.
    int const curveRow = rig.graph.RowOf(env.Get(rig.graph.PosToX(rig.editor, Col(0.9), 0)));
    // Column 500 lies between points 2 and 3, and the answer is the left one. Touch doubles the 2
    // rows to 4, so a row that is 4 off still hits.
    EXPECT_EQ(rig.graph.LineAtPos(rig.editor, 0, Col(0.9), curveRow + 2), 2);
    EXPECT_EQ(rig.graph.LineAtPos(rig.editor, 0, Col(0.9), curveRow - 3), -1);
    EXPECT_EQ(rig.graph.LineAtPos(rig.editor, 1, Col(0.9), curveRow - 4), 2);
}

// Follows the precedence: a gesture in progress comes first, then the drawing mode, and only then
// what is under the pointer, from point to smoothing area, handle and line.
TEST(EnvelopeGraph, CursorsByWhatLiesUnderThePointer)
{
    Rig rig;
    rig.Set({{0.2, 0.5},
             {0.5, 0.5, NEnvelopeItemType::kMode2, Item::kDefaultFlags | Item::kFixedX | Item::kFixedY},
             {0.8, 0.2}});
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, {Col(0.2), Row(0.5)}, nullptr), NStdCursor::kMove);
    // Fixed in both axes: no move cursor; its smoothing area still answers.
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, {Col(0.5), Row(0.5)}, nullptr), NStdCursor::kArrowlr);
    // Column 0.35 is the middle of the segment from 0.2 to 0.5, where the curvature handle is. At
    // 0.3 the pointer is on the same flat line but 25 columns from the handle, so only the line
    // answers.
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, {Col(0.35), Row(0.5)}, nullptr), NStdCursor::kLink);
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, {Col(0.3), Row(0.5)}, nullptr), NStdCursor::kArrowud);
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, {Col(0.3), Row(0.9)}, nullptr), NStdCursor::kArrow);
    // The pointer is on a movable point that gave the move cursor above; the drawing mode
    // overrides it.
    rig.graph.envelope->DrawingMode = 1;
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, {Col(0.2), Row(0.5)}, nullptr), NStdCursor::kPen);
    rig.graph.envelope->DrawingMode = 0;
    // An index of 0 or more in the first contact record marks a running gesture. The position {0,
    // 0} is outside the field, so the cursor can only come from that record.
    rig.graph.contacts[0].index = 0;
    rig.graph.contacts[0].kind = NEnvelopeGraph::Curvature;
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, {0, 0}, nullptr), NStdCursor::kLink);
    // Hiding wins over the kind of gesture, which is still Curvature here.
    rig.graph.contacts[0].cursorHidden = 1;
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, {0, 0}, nullptr), NStdCursor::kHollow);
}

// Calls through the preset base class, as a holder that knows only that interface would. The event
// is in the list as soon as the call returns, with no queue to run first. Its item is -1 and its
// sender is the graph, not the envelope.
TEST(EnvelopeGraph, ALoadedPresetAdvancesTheCounterAndRaisesOneEventAtOnce)
{
    struct Case
    {
        int32_t before, after;
    };
    // The counter goes up by one but never ends below zero: 7 becomes 8 and -1 becomes 0, while -5
    // goes to 0 and not to -4.
    for (Case const c : {Case{-1, 0}, Case{-5, 0}, Case{7, 8}})
    {
        Rig rig;
        rig.graph.envelope->changeStamp = c.before;
        NEnvelopePresetBase_Imp& holder = rig.graph;
        holder.PresetEnvelopeLoaded();
        EXPECT_EQ(rig.graph.envelope->changeStamp, c.after) << c.before;
        ASSERT_EQ(rig.items.size(), 1u);
        EXPECT_EQ(rig.items[0], -1);
        EXPECT_EQ(rig.senders[0], static_cast<void*>(&rig.graph));
        EXPECT_EQ(holder.GetPresetEnvelope(), rig.graph.envelope);
        EXPECT_EQ(holder.GetPresetEnvelopeLock(), nullptr);
    }
}

// Uses a contact record of its own, outside the graph's array, so that SetChanged can be seen
// without a drag.
TEST(EnvelopeGraph, ChangesRaiseOneEventPerSelectedPointOrWaitForTheRelease)
{
    Rig rig;
    rig.Set({{0.2, 0.5, 1, kSel}, {0.5, 0.5}, {0.8, 0.5, 1, kSel}});
    NEnvelopeGraph::Contact k;
    k.index = 1;
    k.kind = NEnvelopeGraph::MoveSelection;
    rig.graph.SetChanged(k, 0);
    // The contact's index is 1, yet the events name 0 and 2: moving a selection reports the
    // selected points, whichever point was taken hold of.
    EXPECT_EQ(rig.items, (std::vector<int>{0, 2}));
    rig.items.clear();
    k.kind = NEnvelopeGraph::Line;
    rig.graph.SetChanged(k, 0);
    // A line gesture on segment 1 changes the points at both of its ends, so it reports 1 and 2
    // and ignores the selection.
    EXPECT_EQ(rig.items, (std::vector<int>{1, 2}));
    rig.items.clear();
    // With this flag off no event is raised. The contact only remembers that one is due, but the
    // stamp still advances at once, so code that compares stamps sees the change during the drag.
    rig.graph.graphFlags &= uint8_t(~NEnvelopeGraph::kChangeWhileDragging);
    int32_t const stamp = rig.graph.envelope->changeStamp;
    rig.graph.SetChanged(k, 0);
    EXPECT_TRUE(rig.items.empty());
    EXPECT_EQ(k.changed, 1);
    EXPECT_NE(rig.graph.envelope->changeStamp, stamp);
}

// Fault: a drag whose changes wait for the release lost them when the focus went.
TEST(EnvelopeGraph, FocusLostDuringADeferredDragAnnouncesThePendingChange)
{
    // Both settings run through the same steps. Deferred, the move raises nothing and the loss of
    // focus raises a single -1. Otherwise the move has raised its event already and the loss adds
    // none, so no change is told twice.
    for (bool deferred : {true, false})
    {
        Rig rig;
        rig.Set({{0.2, 0.5}, {0.8, 0.5}});
        if (deferred)
            rig.graph.graphFlags &= uint8_t(~NEnvelopeGraph::kChangeWhileDragging);
        EXPECT_EQ(rig.Send(E::kLeftDown, Col(0.2), Row(0.5), kL), 1);
        EXPECT_EQ(rig.Send(E::kMouseMove, Col(0.3), Row(0.6), kL), 1);
        EXPECT_EQ(rig.items.size(), deferred ? 0u : 1u);
        rig.items.clear();
        // The graph ends its gesture but returns 0, leaving the event unclaimed.
        EXPECT_EQ(rig.Send(E::kFocusLost, 0, 0), 0);
        EXPECT_EQ(rig.items, deferred ? std::vector<int>{-1} : std::vector<int>{}) << deferred;
        // All records have to return to their idle state, not only the one that was dragging. A
        // leftover index would let later moves go on dragging that point.
        for (NEnvelopeGraph::Contact const& k : rig.graph.contacts)
        {
            EXPECT_EQ(k.index, -1);
            EXPECT_EQ(k.kind, NEnvelopeGraph::MovePoint);
            EXPECT_EQ(k.changed, 0);
        }
        // The release after the loss announces nothing more.
        rig.items.clear();
        // The release finds no gesture and returns 0. The point stays at 0.3, as losing the focus
        // ends the drag where it was and does not undo it.
        EXPECT_EQ(rig.Send(E::kLeftUp, Col(0.3), Row(0.6)), 0);
        EXPECT_TRUE(rig.items.empty());
        EXPECT_NEAR(rig.graph.envelope->Point(0).x, 0.3, 1e-9);
    }
}

// Fault: contact numbers outside the 16 records indexed past them.
TEST(EnvelopeGraph, EventsOfContactsOutsideTheRecordsAreIgnored)
{
    // Valid contacts are 0 to 15, so -1 and 16 are the nearest ones outside. The position is
    // exactly on a point and the button is held, so on a valid contact the press would take hold
    // of it and the double click would delete it.
    for (int contact : {-1, 16, 40})
    {
        Rig rig;
        rig.Set({{0.2, 0.5}, {0.8, 0.5}});
        for (int type : {E::kLeftDown, E::kMouseMove, E::kLeftUp, E::kLeftDoubleClick, E::kMiddleDown, E::kWheel})
            EXPECT_EQ(rig.Send(type, Col(0.2), Row(0.5), kL, contact, 120), 0) << contact << " type " << type;
        ExpectPoints(*rig.graph.envelope, {{0.2, 0.5}, {0.8, 0.5}}, "ignored contact");
        EXPECT_TRUE(rig.items.empty());
    }
}

// The second query uses a fresh item, so the children of the first are not counted with it.
TEST(EnvelopeGraph, HelpTellsTheGesturesOnlyWhenInteractive)
{
    Rig rig;
    NXmlItem help;
    rig.graph.GetHelpInfo(help);
    EXPECT_EQ(help.children.count, 6);
    NXmlItem none;
    rig.graph.SetFlag(NGraph::kInteractive, false);
    rig.graph.GetHelpInfo(none);
    EXPECT_EQ(none.children.count, 0);
}

// Releases at 0, 0 show that the position of a release moves nothing. Several cases end without a
// release, so their result has to be in the list by the last press, move or wheel event.
TEST(EnvelopeGraph, ScriptedGesturesLeaveTheseExactPointLists)
{
    // Row 120, the height of most start points. A fine drag moves 0.0001 per pixel in either axis,
    // whatever the size of the field: 100 columns give 0.01 and 50 rows give 0.005. Curvature
    // takes 0.005 per row, or a tenth of that when fine, with the sign turned on a rising segment.
    // The wheel adds 0.05 per 120 and at least 0.05, so 240 gives 0.1 and 30 gives 0.05.
    int const T = Row(0.5);
    // In the thinning case columns 100 to 140 are x 0.1 to 0.18. The points at 0.1 and 0.12 lie on
    // the flat line and 0.16 lies halfway up the rise, so only the bends at 0.14 and 0.18 stay.
    // The selection asks for 0.2 but its last point has 0.1 left, so all three move by 0.1. The
    // smoothing width is a share of half the segment: 0.1 of 0.2 gives 0.5, and the locked sides
    // take it together.
    std::vector<GestureCase> const cases = {
        {"fine drag of 100 pixels moves by 0.01",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kLeftDown, Col(0.2), T, kL},
          {E::kMouseMove, Col(0.2) + 100, T, kL | kCtrl},
          {E::kLeftUp, Col(0.2) + 100, T}},
         {{0.21, 0.5}, {0.8, 0.5}}},
        {"Shift drags finely too",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kLeftDown, Col(0.2), T, kL},
          {E::kMouseMove, Col(0.2), T - 50, kL | kShift},
          {E::kLeftUp, Col(0.2), T - 50}},
         {{0.2, 0.505}, {0.8, 0.5}}},
        {"plain drag follows the pointer",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kLeftDown, Col(0.2), T, kL}, {E::kMouseMove, Col(0.4), Row(0.7), kL}, {E::kLeftUp, Col(0.4), Row(0.7)}},
         {{0.4, 0.7}, {0.8, 0.5}}},
        {"falling Mode 1: 10 pixels up adds 0.05",
         {{0.0, 1.0, NEnvelopeItemType::kMode1}, {1.0, 0.0}},
         {{E::kLeftDown, Col(0.5), Row(0.5), kL}, {E::kMouseMove, Col(0.5), Row(0.5) - 10, kL}, {E::kLeftUp, 0, 0}},
         {{0.0, 1.0, 0, 0, 0.05}, {1.0, 0.0}}},
        {"rising Mode 1: 10 pixels up subtracts 0.05",
         {{0.0, 0.0, NEnvelopeItemType::kMode1}, {1.0, 1.0}},
         {{E::kLeftDown, Col(0.5), Row(0.5), kL}, {E::kMouseMove, Col(0.5), Row(0.5) - 10, kL}, {E::kLeftUp, 0, 0}},
         {{0.0, 0.0, 0, 0, -0.05}, {1.0, 1.0}}},
        {"fine curvature: 10 pixels up adds 0.005",
         {{0.0, 1.0, NEnvelopeItemType::kMode1}, {1.0, 0.0}},
         {{E::kLeftDown, Col(0.5), Row(0.5), kL}, {E::kMouseMove, Col(0.5), Row(0.5) - 10, kL | kCtrl}},
         {{0.0, 1.0, 0, 0, 0.005}, {1.0, 0.0}}},
        {"wheel 240 over a smoothing area adds 0.1",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kWheel, Col(0.2) + 5, T, 0, 0, 240}},
         {{0.2, 0.5, 1, Item::kDefaultFlags, 0.0, 0.1, 0.1}, {0.8, 0.5}}},
        {"wheel 30 adds 0.05",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kWheel, Col(0.2) + 5, T, 0, 0, 30}},
         {{0.2, 0.5, 1, Item::kDefaultFlags, 0.0, 0.05, 0.05}, {0.8, 0.5}}},
        {"wheel with Ctrl is the editor's",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kWheel, Col(0.2) + 5, T, kCtrl, 0, 240}},
         {{0.2, 0.5}, {0.8, 0.5}}},
        {"Ctrl draw left to right thins points on the line",
         {{0.0, 0.5, 1, kEnds}, {1.0, 0.5, 1, kEnds}},
         {{E::kLeftDown, 100, T, kL | kCtrl},
          {E::kMouseMove, 110, T, kL | kCtrl},
          {E::kMouseMove, 120, T, kL | kCtrl},
          {E::kMouseMove, 130, T - 20, kL | kCtrl},
          {E::kMouseMove, 140, T - 40, kL | kCtrl},
          {E::kLeftUp, 140, T - 40}},
         {{0.0, 0.5}, {0.14, 0.5}, {0.18, 0.7}, {1.0, 0.5}}},
        {"middle drag draws as Ctrl does",
         {{0.0, 0.5, 1, kEnds}, {1.0, 0.5, 1, kEnds}},
         {{E::kMiddleDown, 100, T, E::kMiddle}, {E::kMouseMove, 110, T - 20, E::kMiddle}, {E::kMiddleUp, 110, T - 20}},
         {{0.0, 0.5}, {0.1, 0.5}, {0.12, 0.6}, {1.0, 0.5}}},
        {"drawing replaces the points in the band",
         {{0.0, 0.5, 1, kEnds}, {0.1001, 0.2}, {0.1041, 0.3}, {1.0, 0.5, 1, kEnds}},
         {{E::kLeftDown, 100, T, kL | kCtrl}},
         {{0.0, 0.5}, {0.1, 0.5}, {1.0, 0.5}}},
        {"right + Ctrl erases the column and T to its right",
         {{0.0, 0.5, 1, kEnds}, {0.0941, 0.5}, {0.1001, 0.5}, {0.1061, 0.5}, {0.1081, 0.5}, {1.0, 0.5, 1, kEnds}},
         {{E::kRightDown, 100, T, kR | kCtrl}, {E::kRightUp, 100, T, kCtrl}},
         {{0.0, 0.5}, {0.0941, 0.5}, {0.1081, 0.5}, {1.0, 0.5}}},
        {"erasing stops at minPoints",
         {{0.0, 0.5, 1, kEnds}, {0.1001, 0.5}, {0.1021, 0.5}, {1.0, 0.5, 1, kEnds}},
         {{E::kRightDown, 100, T, kR | kCtrl}},
         {{0.0, 0.5}, {0.1001, 0.5}, {1.0, 0.5}},
         INT_MAX,
         3},
        {"touch finds a point 12 pixels away",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kLeftDown, Col(0.2) + 12, T, kL, 1},
          {E::kMouseMove, Col(0.3), Row(0.6), kL, 1},
          {E::kLeftUp, 0, 0, 0, 1}},
         {{0.3, 0.6}, {0.8, 0.5}}},
        {"the mouse does not, and bands instead",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kLeftDown, Col(0.2) + 12, T - 12, kL},
          {E::kMouseMove, Col(0.3), Row(0.6), kL},
          {E::kLeftUp, Col(0.3), Row(0.6)}},
         {{0.2, 0.5}, {0.8, 0.5}}},
        {"double click on empty space adds a point",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kLeftDoubleClick, Col(0.5), Row(0.8), kL}, {E::kLeftUp, Col(0.5), Row(0.8)}},
         {{0.2, 0.5}, {0.5, 0.8}, {0.8, 0.5}}},
        {"double click on the curve keeps its shape",
         {{0.2, 0.2}, {0.8, 0.8}},
         {{E::kLeftDoubleClick, Col(0.3), Row(0.3) + 1, kL}},
         {{0.2, 0.2}, {0.3, 0.3}, {0.8, 0.8}}},
        {"at maxPoints a double click adds nothing",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kLeftDoubleClick, Col(0.5), Row(0.8), kL}, {E::kLeftUp, Col(0.5), Row(0.8)}},
         {{0.2, 0.5}, {0.8, 0.5}},
         2},
        {"double click on a point deletes it",
         {{0.2, 0.5}, {0.5, 0.5}, {0.8, 0.5}},
         {{E::kLeftDoubleClick, Col(0.5), T, kL}},
         {{0.2, 0.5}, {0.8, 0.5}}},
        {"at minPoints the double click zeroes its widths instead",
         {{0.2, 0.5}, {0.5, 0.5, 1, Item::kDefaultFlags, 0.0, 0.4, 0.4}, {0.8, 0.5}},
         {{E::kLeftDoubleClick, Col(0.5), T, kL}},
         {{0.2, 0.5}, {0.5, 0.5}, {0.8, 0.5}},
         INT_MAX,
         3},
        {"a locked point is not deleted: the click goes on to add one beside it",
         {{0.2, 0.5}, {0.5, 0.5, 1, Item::kDefaultFlags | Item::kLocked}, {0.8, 0.5}},
         {{E::kLeftDoubleClick, Col(0.5), T, kL}},
         {{0.2, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.8, 0.5}}},
        {"double click on a handle zeroes the curvature",
         {{0.2, 0.2, NEnvelopeItemType::kStairs, Item::kDefaultFlags, 0.5}, {0.8, 0.8}},
         {{E::kLeftDoubleClick, Col(0.5), Row(0.65), kL}},
         {{0.2, 0.2}, {0.8, 0.8}}},
        {"a selection dragged against MaxX keeps its shape",
         {{0.5, 0.5, 1, kSel}, {0.7, 0.4, 1, kSel}, {0.9, 0.6, 1, kSel}},
         {{E::kLeftDown, Col(0.9), Row(0.6), kL},
          {E::kMouseMove, Col(1.1), Row(0.6), kL},
          {E::kLeftUp, Col(1.1), Row(0.6)}},
         {{0.6, 0.5, 1, kSel}, {0.8, 0.4, 1, kSel}, {1.0, 0.6, 1, kSel}}},
        {"Shift + band adds to the selection",
         {{0.2, 0.5, 1, kSel}, {0.5, 0.5}, {0.8, 0.5}},
         {{E::kLeftDown, Col(0.3), Row(0.7), kL | kShift},
          {E::kMouseMove, Col(0.5), Row(0.3), kL | kShift},
          {E::kLeftUp, Col(0.5), Row(0.3), kShift}},
         {{0.2, 0.5, 1, kSel}, {0.5, 0.5, 1, kSel}, {0.8, 0.5}}},
        {"a band without Shift replaces the selection",
         {{0.2, 0.5, 1, kSel}, {0.5, 0.5}, {0.8, 0.5}},
         {{E::kLeftDown, Col(0.3), Row(0.7), kL},
          {E::kMouseMove, Col(0.5), Row(0.3), kL},
          {E::kLeftUp, Col(0.5), Row(0.3)}},
         {{0.2, 0.5}, {0.5, 0.5, 1, kSel}, {0.8, 0.5}}},
        {"a segment dragged moves both its points",
         {{0.0, 0.2}, {1.0, 0.2}},
         {{E::kLeftDown, Col(0.2), Row(0.2), kL}, {E::kMouseMove, Col(0.2), Row(0.3), kL}, {E::kLeftUp, 0, 0}},
         {{0.0, 0.3}, {1.0, 0.3}}},
        {"the right smoothing width follows the pointer",
         {{0.2, 0.5, 1, Item::kLockSides}, {0.6, 0.5}},
         {{E::kLeftDown, Col(0.2) + 7, T, kL}, {E::kMouseMove, Col(0.3), T, kL}, {E::kLeftUp, 0, 0}},
         {{0.2, 0.5, 1, 0, 0.0, 0.5, 0.5}, {0.6, 0.5}}},
        {"Ctrl+A selects all, Delete deletes them",
         {{0.2, 0.5}, {0.8, 0.5}},
         {{E::kKeyUp, 0, 0, kCtrl, 0, 0, 65}, {E::kKeyUp, 0, 0, 0, 0, 0, 127}},
         {}},
    };
    for (GestureCase const& c : cases)
    {
        // A new rig for each case, since a case without a release would leave its contact record
        // busy for the next one.
        Rig rig;
        rig.Set(c.start);
        // Set writes to the envelope and not through the graph, so the limits bear only on the
        // gestures. With minPoints 3 and four points, erasing removes 0.1021 and then stops, which
        // leaves 0.1001.
        rig.graph.maxPoints = c.maxPoints;
        rig.graph.minPoints = c.minPoints;
        // The answers of the events are not checked here; only the list left at the end counts.
        for (Ev const& e : c.events)
            rig.Send(e.type, e.x, e.y, e.flags, e.contact, e.wheel, e.key);
        ExpectPoints(*rig.graph.envelope, c.want, c.name);
    }
}

// States the rule for thinning over a long curved stroke instead of an exact list: no inner point
// may be one that a straight line between its neighbours would replace.
TEST(EnvelopeGraph, ACtrlDrawLeavesNoPointOnTheLineThroughItsNeighbours)
{
    Rig rig;
    rig.Set({{0.0, 0.5, 1, kEnds}, {1.0, 0.5, 1, kEnds}});
    int const first = 60, last = 540;
    // One and a half waves between rows 40 and 200, which stay inside the field. A step every 3
    // columns gives 161 samples, enough for both long nearly straight runs and tight bends.
    auto const rowAt = [](int x) { return int(std::lround(120 + 80 * std::sin((x - 60) * 0.02))); };
    rig.Send(E::kLeftDown, first, rowAt(first), kL | kCtrl);
    for (int x = first + 3; x <= last; x += 3)
        rig.Send(E::kMouseMove, x, rowAt(x), kL | kCtrl);
    rig.Send(E::kLeftUp, last, rowAt(last));
    NEnvelope& env = *rig.graph.envelope;
    // Without this the loop below could pass with hardly any points to look at.
    ASSERT_GT(env.GetCount(), 10);
    // The first and last points have only one neighbour, so they are left out.
    for (int i = 1; i + 1 < env.GetCount(); ++i)
    {
        Item const& a = env.Point(i - 1);
        Item const& m = env.Point(i);
        Item const& b = env.Point(i + 1);
        double const lineY = a.y + (b.y - a.y) * (m.x - a.x) / (b.x - a.x);
        // The distance from the line is turned into rows by the field height of 200, so the limit
        // is half a row, or 0.0025 in y. The points must also ascend strictly in x, as the stroke
        // does.
        EXPECT_GT(std::fabs(m.y - lineY) * (kBottom - kTop), 0.5) << "point " << i;
        EXPECT_LT(a.x, m.x);
    }
}

// The saving rig is gone before the loading one is made, so the item is the only thing that can
// carry the points across. The values must return unrounded, hence the comparison as equal
// doubles.
TEST(EnvelopeGraph, StateRoundTripsThroughTheEnvelopesStore)
{
    NXmlItem item;
    {
        Rig rig;
        rig.Set({{0.2, 0.3}, {0.9, 0.6, NEnvelopeItemType::kSaw, Item::kDefaultFlags, 0.25}});
        EXPECT_EQ(rig.graph.SaveState(item), 1);
    }
    Rig rig;
    rig.graph.LoadState(item);
    NEnvelope& env = *rig.graph.envelope;
    ASSERT_EQ(env.GetCount(), 2);
    EXPECT_DOUBLE_EQ(env.Point(1).x, 0.9);
    EXPECT_DOUBLE_EQ(env.Point(1).c, 0.25);
    EXPECT_EQ(env.Point(1).type, NEnvelopeItemType::kSaw);
    EXPECT_DOUBLE_EQ(env.Point(0).y, 0.3);
}

// The list receives pointers to the envelope's own points and not copies, so it holds only while
// those points exist.
TEST(EnvelopeGraph, SelectedItemsAreTheSelectionOrElseEveryPoint)
{
    Rig rig;
    rig.Set({{0.2, 0.5}, {0.5, 0.5, 1, kSel}, {0.8, 0.5}});
    NPointerList<Item, 0> items;
    rig.graph.GetSelectedItems(items);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items[0], &rig.graph.envelope->Point(1));
    rig.graph.envelope->ClearSelection();
    // The same list is passed again and must hold 3 items, not 4: the call refills it and does not
    // append.
    rig.graph.GetSelectedItems(items);
    EXPECT_EQ(items.GetCount(), 3);
}
