// The interval graph on a 1000 x 200 field (ratio r at column 10 + 1000 r, row 210 - 200 r):
// hit tests, the order the limits keep when one is dragged or typed, every drag, the wheel,
// clicks and their events (changes at once, selection and menus on the heartbeat), text
// editing through the text-entry window, cursors and help; then over the rotary module's
// crossover bands: what it shows (a golden picture) and what a drag and a menu do to the
// module's parameters.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='NGraphIntervals*'
// which rewrites tests/gui/graphs/framework/pictures/rotary_bands.png; look at it before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/basics/NButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NGraphIntervals.h"
#include "gui/styles/NWindows.h"
#include "gui/widgets/NEditTextDialog.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/core/NGuiTestStyle.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/modules/rotary/NRotaryTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Number = NValueNumber<double, double, 0, 0>;

constexpr int kLeft = 10, kTop = 10, kRight = 1010, kBottom = 210;
constexpr double kStep = 1e-5;

int Col(double r)
{
    return kLeft + int(std::lround(r * (kRight - kLeft)));
}

int Row(double r)
{
    return kBottom - int(std::lround(r * (kBottom - kTop)));
}

Number* MakeNumber(double v)
{
    return new Number(NTypeStorage<double, double>(v), 0.0, 1.0);
}

struct Counter : NEventTarget
{
    ~Counter() override { Clear(); }
    void OnItem(NOnItemParams<int>& p)
    {
        ++count;
        items.push_back(p.item);
    }
    void OnNotify(NOnNotifyParams&) { ++count; }
    void OnPoint(NOnItemParams<NVector2DT<int>>& p)
    {
        ++count;
        point = p.item;
    }
    int count = 0;
    std::vector<int> items;
    NVector2DT<int> point;
};

// An editor with its field set, under a control of its own, holding one interval graph
// whose values it owns.
struct Rig
{
    Rig() : Rig(*new NControl, true) {}
    // Under the given parent (a window when a text dialog is to open).
    Rig(NControl& parentControl, bool ownsParent)
        : parentOwned(ownsParent ? &parentControl : nullptr),
          editor(*new NGraphEditor(parentControl, NStringT<60>("editor")))
    {
        if (ownsParent)
            parentControl.SetA(NControl::kDesktop, true);
        editor.FieldRect = NRectT<int>(kLeft, kTop, kRight, kBottom);
        editor.clientRect = NRectT<int>(0, 0, kRight + 10, kBottom + 10);
        editor.AddGraph(graph, 0);
        graph.Zoomed(editor);
    }
    ~Rig()
    {
        editor.RemoveGraph(graph);
        delete &editor;
        delete parentOwned;
    }
    Rig(Rig const&) = delete;
    Rig& operator=(Rig const&) = delete;

    // Limits at the ratios and one interval more, each with a value of its own.
    void Fill(std::vector<double> const& limitRatios, double intervalRatio = 0.5)
    {
        for (double r : limitRatios)
            graph.limits.push_back(std::make_unique<NGraphIntervals::Limit>(MakeNumber(r), true));
        for (size_t i = 0; i <= limitRatios.size(); ++i)
        {
            auto interval = std::make_unique<NGraphIntervals::Interval>();
            interval->value = MakeNumber(intervalRatio);
            interval->ownsValue = true;
            graph.intervals.push_back(std::move(interval));
        }
    }
    double L(int i) const { return graph.limits[size_t(i)]->value->GetRatio(); }
    double V(int i) const { return graph.intervals[size_t(i)]->value->GetRatio(); }

    int Send(int type, int x, int y, int flags = 0, int wheel = 0)
    {
        NSystemEventParams e;
        e.contact = contact;
        e.type = type;
        e.x = x + editor.originInWindow.x;
        e.y = y + editor.originInWindow.y;
        e.flags = uint8_t(flags);
        e.wheel = wheel;
        e.control = &editor;
        return graph.Event(editor, e);
    }
    // Press, moves to each point, release.
    void Drag(NVector2DT<int> from, std::vector<NVector2DT<int>> const& path, int flags = 0)
    {
        Send(NSystemEventParams::kLeftDown, from.x, from.y, NSystemEvent::kLeft | flags);
        for (NVector2DT<int> const& p : path)
            Send(NSystemEventParams::kMouseMove, p.x, p.y, NSystemEvent::kLeft | flags);
        NVector2DT<int> const end = path.empty() ? from : path.back();
        Send(NSystemEventParams::kLeftUp, end.x, end.y, flags);
    }

    // An X value of its own for interval i.
    void GiveValueX(int i, double ratio)
    {
        graph.intervals[size_t(i)]->valueX = MakeNumber(ratio);
        graph.intervals[size_t(i)]->ownsValueX = true;
    }

    NControl* parentOwned;
    NGraphEditor& editor;
    NGraphIntervals graph;
    // The pointer every event comes from: 0 the mouse, above 0 a touch contact.
    int contact = 0;
};

// Every column from one to another, a pixel at a time.
std::vector<NVector2DT<int>> Slowly(int fromX, int toX, int y)
{
    std::vector<NVector2DT<int>> path;
    int const step = toX > fromX ? 1 : -1;
    for (int x = fromX + step; x != toX + step; x += step)
        path.emplace_back(x, y);
    return path;
}

// The alpha-blended pixel of a colour over an opaque one, by the drawer's blending rule
// ((255 - a) d + a s) >> 8.
NColor Blend(NColor dst, NColor src, int alpha)
{
    auto channel = [alpha](int d, int s) { return uint8_t(((255 - alpha) * d + alpha * s) >> 8); };
    return NColor(channel(dst.r, src.r), channel(dst.g, src.g), channel(dst.b, src.b), 255);
}

::testing::AssertionResult Near(NColor got, NColor want)
{
    if (std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") instead of (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ")";
}
} // namespace

TEST(NGraphIntervals, StartsEmptySelectableAndFollowingTheZoom)
{
    NGraphIntervals graph;
    EXPECT_EQ(graph.ownSelection, -1);
    EXPECT_EQ(graph.selected, &graph.ownSelection);
    EXPECT_TRUE(graph.selectionChanged);
    EXPECT_EQ(graph.centreValue, 0.0);
    EXPECT_EQ(graph.draggedLimit, -1);
    EXPECT_EQ(graph.draggedValue, -1);
    EXPECT_EQ(graph.draggedValueX, -1);
    EXPECT_EQ(graph.draggedCentre, -1);
    EXPECT_EQ(graph.intervalFlags, 1);
    EXPECT_EQ(graph.StdColor, NStdColor::Enum(1));
    EXPECT_EQ(graph.OwnColor.a, 0);
    EXPECT_EQ(graph.AlphaFactor, 1.0f);
    EXPECT_TRUE(graph.HasFlag(NGraph::kFollowZoomX));
    EXPECT_TRUE(graph.HasFlag(NGraph::kFollowZoomY));
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    graph.GetRanges(x0, x1, y0, y1);
    EXPECT_EQ(x0, 0.0);
    EXPECT_EQ(x1, 1.0);
    EXPECT_EQ(y0, 0.0);
    EXPECT_EQ(y1, 1.0);
    // Nothing to paint, hit or drag.
    EXPECT_EQ(graph.GetIntervalAtPos(*static_cast<NGraphEditor*>(nullptr), NVector2DT<int>(5, 5)), -1);
}

// Limits at 0.3 and 0.6 (columns 310, 610), values at 0.5 (row 110), the X value of the
// middle interval at 0.25 of 310..610 (column 385, strip rows 190..210), centres at row 210.
TEST(NGraphIntervals, HitTestsUseTheFiveStandardPixelTolerance)
{
    Rig rig;
    rig.Fill({0.3, 0.6});
    rig.GiveValueX(1, 0.25);
    struct Case
    {
        char const* name;
        int x, y;
        int limit, interval;
        bool value, valueX, centre;
    };
    Case const cases[] = {
        {"on limit 0", 310, 50, 0, 1, false, false, false},
        {"5 left of limit 0", 305, 50, 0, 0, false, false, false},
        {"5 right of limit 0", 315, 50, 0, 1, false, false, false},
        {"6 left of limit 0", 304, 50, -1, 0, false, false, false},
        {"6 right of limit 0", 316, 50, -1, 1, false, false, false},
        {"right of every limit", 900, 50, -1, 2, false, false, false},
        {"on a value", 200, 110, -1, 0, true, false, false},
        {"4 off a value", 200, 114, -1, 0, true, false, false},
        {"5 off a value", 200, 115, -1, 0, false, false, false},
        {"on the X value", 385, 200, -1, 1, false, true, false},
        {"4 beside the X value", 389, 200, -1, 1, false, true, false},
        {"5 beside the X value", 390, 200, -1, 1, false, false, false},
        {"above the X-value strip", 385, 189, -1, 1, false, false, false},
        {"on the centre handle", 460, 210, -1, 1, false, false, true},
        {"4 above the centre handle", 460, 206, -1, 1, false, false, true},
        {"outer interval at the centre row", 160, 210, -1, 0, false, false, false},
    };
    for (Case const& c : cases)
    {
        NVector2DT<int> const at(c.x, c.y);
        int const i = rig.graph.GetIntervalAtPos(rig.editor, at);
        EXPECT_EQ(rig.graph.GetLimitAtPos(rig.editor, at), c.limit) << c.name;
        EXPECT_EQ(i, c.interval) << c.name;
        EXPECT_EQ(rig.graph.IsIntervalValueAtPos(rig.editor, i, at), c.value) << c.name;
        EXPECT_EQ(rig.graph.IsIntervalValueXAtPos(rig.editor, i, at), c.valueX) << c.name;
        EXPECT_EQ(rig.graph.IsIntervalCenterPointAtPos(rig.editor, i, at), c.centre) << c.name;
    }
    // The outer intervals have no centre handle, wherever it would be.
    EXPECT_FALSE(rig.graph.IsIntervalCenterPointAtPos(rig.editor, 0, NVector2DT<int>(160, 210)));
    EXPECT_FALSE(rig.graph.IsIntervalCenterPointAtPos(rig.editor, 2, NVector2DT<int>(810, 210)));
    // Interval queries out of range answer nothing.
    EXPECT_FALSE(rig.graph.IsIntervalValueAtPos(rig.editor, 3, NVector2DT<int>(200, 110)));
    EXPECT_EQ(rig.graph.GetButtonAtPos(rig.editor, -1, NVector2DT<int>(200, 110)), -1);
    // Without limits every position is interval 0.
    Rig single;
    single.Fill({});
    EXPECT_EQ(single.graph.GetIntervalAtPos(single.editor, NVector2DT<int>(900, 50)), 0);
}

// A touch contact's press takes twice the mouse's tolerance of 5: it drags what lies within
// 10 (limits, values, X values, centre handles), and the next mouse event has 5 again.
TEST(NGraphIntervals, TouchContactsHitWithinTwiceTheTolerance)
{
    struct Case
    {
        char const* name;
        int contact;
        int x, y;
        int limit, value, valueX, centre; // what is dragged, -1 none
    };
    Case const cases[] = {
        {"mouse, 5 right of limit 0", 0, 315, 50, 0, -1, -1, -1},
        {"mouse, 6 right of limit 0", 0, 316, 50, -1, -1, -1, -1},
        {"touch 1, 10 right of limit 0", 1, 320, 50, 0, -1, -1, -1},
        {"touch 1, 10 left of limit 0", 1, 300, 50, 0, -1, -1, -1},
        {"touch 1, 11 right of limit 0", 1, 321, 50, -1, -1, -1, -1},
        {"touch 15, 10 right of limit 0", 15, 320, 50, 0, -1, -1, -1},
        {"mouse, 4 off a value", 0, 200, 114, -1, 0, -1, -1},
        {"mouse, 5 off a value", 0, 200, 115, -1, -1, -1, -1},
        {"touch 1, 9 off a value", 1, 200, 119, -1, 0, -1, -1},
        {"touch 1, 10 off a value", 1, 200, 120, -1, -1, -1, -1},
        {"mouse, 5 beside the X value", 0, 390, 200, -1, -1, -1, -1},
        {"touch 1, 9 beside the X value", 1, 394, 200, -1, -1, 1, -1},
        {"touch 1, 10 beside the X value", 1, 395, 200, -1, -1, -1, -1},
        {"mouse, 5 above the centre handle", 0, 460, 205, -1, -1, -1, -1},
        {"touch 1, 9 above the centre handle", 1, 460, 201, -1, -1, -1, 0},
        {"touch 1, 10 above the centre handle", 1, 460, 200, -1, -1, -1, -1},
    };
    for (Case const& c : cases)
    {
        Rig rig;
        rig.Fill({0.3, 0.6});
        rig.GiveValueX(1, 0.25);
        rig.contact = c.contact;
        rig.Send(NSystemEventParams::kLeftDown, c.x, c.y, NSystemEvent::kLeft);
        EXPECT_EQ(rig.graph.draggedLimit, c.limit) << c.name;
        EXPECT_EQ(rig.graph.draggedValue, c.value) << c.name;
        EXPECT_EQ(rig.graph.draggedValueX, c.valueX) << c.name;
        EXPECT_EQ(rig.graph.draggedCentre, c.centre) << c.name;
        rig.Send(NSystemEventParams::kLeftUp, c.x, c.y);
        rig.contact = 0;
        rig.Send(NSystemEventParams::kMouseMove, 900, 50);
        EXPECT_EQ(rig.graph.GetLimitAtPos(rig.editor, NVector2DT<int>(316, 50)), -1) << c.name << ": the mouse's 5";
    }
}

// A fine centre drag puts the mouse back where it was, never a touch contact: that counts
// each move from where it last stood.
TEST(NGraphIntervals, AFineCentreDragNeverMovesATouchContact)
{
    struct Case
    {
        char const* name;
        int contact;
        bool putBack;
    } const cases[] = {{"mouse", 0, true}, {"touch 1", 1, false}, {"touch 15", 15, false}};
    NVector2DT<int> const centre(Col(0.45), Row(0.0));
    for (Case const& c : cases)
    {
        NEventProcessor::Global.ExecuteEvents();
        dialogtest::Desk desk;
        Rig rig(*desk.window, false);
        rig.Fill({0.3, 0.6});
        rig.contact = c.contact;
        rig.Send(NSystemEventParams::kLeftDown, centre.x, centre.y, NSystemEvent::kLeft);
        ASSERT_EQ(rig.graph.draggedCentre, 0) << c.name;
        desk.wm.system.trace.clear();
        rig.Send(NSystemEventParams::kMouseMove, centre.x + 10, centre.y + 20,
                 NSystemEvent::kLeft | NSystemEvent::kCommand);
        int moves = 0;
        for (std::string const& t : desk.wm.system.trace)
            moves += t.rfind("pointer ", 0) == 0;
        EXPECT_EQ(moves > 0, c.putBack) << c.name;
        if (c.putBack)
            continue;
        EXPECT_EQ(rig.graph.lastMouse, NVector2DT<int>(centre.x + 10, centre.y + 20)) << c.name;
        // 10 further right from there: both limits move on by 10 steps.
        rig.Send(NSystemEventParams::kMouseMove, centre.x + 20, centre.y + 20,
                 NSystemEvent::kLeft | NSystemEvent::kCommand);
        EXPECT_NEAR(rig.L(0), 0.3 + (10 - 20 + 10) * 0.0002, 1e-12) << c.name;
        EXPECT_NEAR(rig.L(1), 0.6 + (10 + 20 + 10) * 0.0002, 1e-12) << c.name;
        rig.Send(NSystemEventParams::kLeftUp, centre.x + 20, centre.y + 20);
    }
}

// The order the limits keep: a drag past neighbours pushes them 1e-5 away, those on the
// left lined up from 0 when there is no room. A slow drag and a jump to the same place end
// alike (a jump left them out of order).
TEST(NGraphIntervals, DraggedLimitsPushTheirNeighboursInOrder)
{
    struct Case
    {
        char const* name;
        std::vector<double> limits;
        int dragged;
        int toX;
        bool slowly;
        std::vector<double> expected;
    };
    Case const cases[] = {
        {"limit 2 left past 1 and 0", {0.3, 0.5, 0.7}, 2, Col(0.2), true, {0.2 - 2 * kStep, 0.2 - kStep, 0.2}},
        {"limit 2 left past 1 and 0 at once", {0.3, 0.5, 0.7}, 2, Col(0.2), false, {0.2 - 2 * kStep, 0.2 - kStep, 0.2}},
        {"limit 2 to the start: pushed right from limit 0",
         {0.3, 0.5, 0.7},
         2,
         Col(0.0),
         true,
         {0.0, kStep, 2 * kStep}},
        {"limit 2 to the start at once", {0.3, 0.5, 0.7}, 2, Col(0.0), false, {0.0, kStep, 2 * kStep}},
        {"limit 2 beyond the start", {0.3, 0.5, 0.7}, 2, Col(0.0) - 30, false, {0.0, kStep, 2 * kStep}},
        {"two limits at one ratio, from the right", {0.3, 0.6}, 1, Col(0.3), false, {0.3 - kStep, 0.3}},
        {"two limits at one ratio, from the left", {0.3, 0.6}, 0, Col(0.6), false, {0.6, 0.6 + kStep}},
        {"limit 0 right past 1 and 2", {0.3, 0.5, 0.7}, 0, Col(0.8), true, {0.8, 0.8 + kStep, 0.8 + 2 * kStep}},
        {"limit 0 to the end: the others stop at 1", {0.3, 0.5, 0.7}, 0, Col(1.0), true, {1.0, 1.0, 1.0}},
        {"limit 0 to the end at once", {0.3, 0.5, 0.7}, 0, Col(1.0), false, {1.0, 1.0, 1.0}},
        {"limit 1 between its neighbours", {0.3, 0.5, 0.7}, 1, Col(0.4), false, {0.3, 0.4, 0.7}},
    };
    for (Case const& c : cases)
    {
        Rig rig;
        rig.Fill(c.limits);
        int const fromX = Col(c.limits[size_t(c.dragged)]);
        rig.Drag(NVector2DT<int>(fromX, 60),
                 c.slowly ? Slowly(fromX, c.toX, 60) : std::vector<NVector2DT<int>>{NVector2DT<int>(c.toX, 60)});
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(rig.L(int(i)), c.expected[i], 1e-12) << c.name << ", limit " << i;
        for (size_t i = 1; i < c.expected.size(); ++i)
            EXPECT_LE(rig.L(int(i - 1)), rig.L(int(i))) << c.name << ": out of order at " << i;
        EXPECT_EQ(rig.graph.draggedLimit, -1) << c.name << ": the release ends the drag";
    }
}

// FixIntervalLimit on its own, limit 2 moved (as the Part's edge cases put it).
TEST(NGraphIntervals, FixIntervalLimitRestoresTheOrderAroundTheMovedLimit)
{
    struct Case
    {
        char const* name;
        std::vector<double> limits;
        int moved;
        std::vector<double> expected;
    };
    Case const cases[] = {
        {"in order: nothing moves", {0.1, 0.2, 0.3}, 2, {0.1, 0.2, 0.3}},
        {"below both", {0.3, 0.5, 0.2}, 2, {0.2 - 2 * kStep, 0.2 - kStep, 0.2}},
        {"already lined up from 0", {0.0, kStep, kStep}, 2, {0.0, kStep, 2 * kStep}},
        {"no room on the left", {0.3, 0.5, 0.5 * kStep}, 2, {0.0, kStep, 2 * kStep}},
        {"equal to the right neighbour", {0.3, 0.3, 0.9}, 0, {0.3, 0.3 + kStep, 0.9}},
        {"one limit", {0.4}, 0, {0.4}},
    };
    for (Case const& c : cases)
    {
        Rig rig;
        rig.Fill(c.limits);
        rig.graph.FixIntervalLimit(c.moved);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(rig.L(int(i)), c.expected[i], 1e-12) << c.name << ", limit " << i;
    }
    Rig rig;
    rig.Fill({0.5});
    rig.graph.FixIntervalLimit(3);
    rig.graph.FixIntervalLimit(-1);
    EXPECT_EQ(rig.L(0), 0.5) << "indices out of range change nothing";
}

// The change events of drags and the wheel run at once (the owner writes its parameters in
// them); selection, menus, buttons and double clicks wait for the heartbeat.
TEST(NGraphIntervals, ChangesRunAtOnceAndClicksOnTheHeartbeat)
{
    NEventProcessor::Global.ExecuteEvents();
    Rig rig;
    rig.Fill({0.3, 0.6});
    Counter limit, value, selection, menu, doubleClick;
    rig.graph.OnLimitChanged.Add(&limit, &Counter::OnItem);
    rig.graph.OnValueChanged.Add(&value, &Counter::OnItem);
    rig.graph.OnSelectionChanged.Add(&selection, &Counter::OnNotify);
    rig.graph.OnRightClick.Add(&menu, &Counter::OnPoint);
    rig.graph.OnValueDoubleClick.Add(&doubleClick, &Counter::OnItem);

    rig.Send(NSystemEventParams::kLeftDown, Col(0.6), 60, NSystemEvent::kLeft);
    rig.Send(NSystemEventParams::kMouseMove, Col(0.5), 60, NSystemEvent::kLeft);
    EXPECT_EQ(limit.items, std::vector<int>{1}) << "the limit's change, before any heartbeat";
    rig.Send(NSystemEventParams::kLeftUp, Col(0.5), 60);

    rig.Send(NSystemEventParams::kLeftDown, 100, Row(0.5), NSystemEvent::kLeft);
    rig.Send(NSystemEventParams::kMouseMove, 100, Row(0.75), NSystemEvent::kLeft);
    EXPECT_EQ(value.items, std::vector<int>{0});
    EXPECT_NEAR(rig.V(0), 0.75, 1e-12);
    rig.Send(NSystemEventParams::kLeftUp, 100, Row(0.75));
    rig.Send(NSystemEventParams::kWheel, 100, 60, 0, 120);
    EXPECT_EQ(value.items, (std::vector<int>{0, 0}));
    EXPECT_EQ(selection.count, 0);

    // A click on nothing but the interval selects it.
    EXPECT_EQ(rig.Send(NSystemEventParams::kLeftDown, 800, 30, NSystemEvent::kLeft), 1);
    EXPECT_EQ(rig.Send(NSystemEventParams::kLeftUp, 800, 30), 1);
    EXPECT_EQ(*rig.graph.selected, 2);
    EXPECT_EQ(rig.Send(NSystemEventParams::kRightDown, 700, 40, NSystemEvent::kRight), 1);
    EXPECT_EQ(rig.Send(NSystemEventParams::kRightUp, 700, 40), 1);
    EXPECT_EQ(rig.Send(NSystemEventParams::kLeftDoubleClick, 100, Row(0.76), NSystemEvent::kLeft), 1);
    EXPECT_EQ(selection.count, 0) << "not before the heartbeat";
    EXPECT_EQ(menu.count, 0);
    EXPECT_EQ(doubleClick.count, 0);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(selection.count, 1);
    EXPECT_EQ(menu.count, 1);
    EXPECT_EQ(menu.point, NVector2DT<int>(700, 40));
    EXPECT_EQ(doubleClick.items, std::vector<int>{0});
    EXPECT_EQ(limit.items, std::vector<int>{1}) << "nothing more was queued";
}

TEST(NGraphIntervals, TheWheelStepsTheValueUnderTheMouse)
{
    struct Case
    {
        char const* name;
        int delta;
        int flags;
        double change;
        int used;
    };
    Case const cases[] = {
        {"a small delta is one step", 30, 0, 0.01, 1},
        {"two notches", 240, 0, 0.02, 1},
        {"one notch down", -120, 0, -0.01, 1},
        {"a notch and a half", 180, 0, 0.015, 1},
        {"with Shift: the editor's", 120, NSystemEvent::kShift, 0.0, 0},
        {"with Ctrl: the editor's", 120, NSystemEvent::kCommand, 0.0, 0},
        {"with Alt: the editor's", 120, NSystemEvent::kOption, 0.0, 0},
    };
    for (Case const& c : cases)
    {
        Rig rig;
        rig.Fill({0.3});
        EXPECT_EQ(rig.Send(NSystemEventParams::kWheel, 500, 60, c.flags, c.delta), c.used) << c.name;
        EXPECT_NEAR(rig.V(1), 0.5 + c.change, 1e-12) << c.name;
        EXPECT_EQ(rig.V(0), 0.5) << c.name;
    }
    // No interval, or one without a value: the wheel is left to the editor.
    Rig none;
    EXPECT_EQ(none.Send(NSystemEventParams::kWheel, 500, 60, 0, 120), 0);
    Rig bare;
    bare.graph.intervals.push_back(std::make_unique<NGraphIntervals::Interval>());
    EXPECT_EQ(bare.Send(NSystemEventParams::kWheel, 500, 60, 0, 120), 0);
}

// With Ctrl a limit moves 0.0002 of the axis per pixel and a value 0.001, from the last
// position rather than to the mouse.
TEST(NGraphIntervals, FineDragsMoveByTheirStepPerPixel)
{
    Rig rig;
    rig.Fill({0.3, 0.6});
    rig.Drag(NVector2DT<int>(Col(0.3), 60), {{Col(0.3) + 30, 60}, {Col(0.3) + 50, 80}}, NSystemEvent::kCommand);
    EXPECT_NEAR(rig.L(0), 0.3 + 50 * 0.0002, 1e-12);
    rig.Drag(NVector2DT<int>(100, Row(0.5)), {{100, Row(0.5) - 40}, {140, Row(0.5) - 60}}, NSystemEvent::kCommand);
    EXPECT_NEAR(rig.V(0), 0.5 + 60 * 0.001, 1e-12);
    // Clamped at the ends.
    rig.Drag(NVector2DT<int>(100, Row(0.56)), {{100, Row(0.56) - 900}}, NSystemEvent::kCommand);
    EXPECT_EQ(rig.V(0), 1.0);
    // Without Ctrl the value follows the mouse row.
    rig.Drag(NVector2DT<int>(100, Row(1.0)), {{100, Row(0.25)}});
    EXPECT_NEAR(rig.V(0), 0.25, 1e-12);
}

// The centre handle of an inner interval: sideways moves both limits, up widens the interval,
// down narrows it; with Ctrl down widens it by 0.0002 per pixel on each side.
TEST(NGraphIntervals, TheCentreHandleMovesAndResizesItsInterval)
{
    Rig rig;
    rig.Fill({0.3, 0.6});
    Counter limit;
    rig.graph.OnLimitChanged.Add(&limit, &Counter::OnItem);
    NVector2DT<int> const centre(Col(0.45), Row(0.0));
    rig.Send(NSystemEventParams::kLeftDown, centre.x, centre.y, NSystemEvent::kLeft);
    EXPECT_EQ(rig.graph.draggedCentre, 0);
    EXPECT_EQ(rig.graph.centreLeft, 150.0);
    EXPECT_EQ(rig.graph.centreRight, 150.0);
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, centre, nullptr), 13);
    rig.Send(NSystemEventParams::kMouseMove, centre.x + 100, centre.y, NSystemEvent::kLeft);
    EXPECT_NEAR(rig.L(0), 0.4, 1e-12);
    EXPECT_NEAR(rig.L(1), 0.7, 1e-12);
    EXPECT_EQ(limit.items, (std::vector<int>{0, 1}));
    rig.Send(NSystemEventParams::kMouseMove, centre.x + 100, centre.y - 50, NSystemEvent::kLeft);
    EXPECT_NEAR(rig.L(0), 0.35, 1e-12);
    EXPECT_NEAR(rig.L(1), 0.75, 1e-12);
    rig.Send(NSystemEventParams::kMouseMove, centre.x + 100, centre.y + 500, NSystemEvent::kLeft);
    EXPECT_NEAR(rig.L(0), 0.55, 1e-12) << "narrowed to nothing, the limits stay apart";
    EXPECT_NEAR(rig.L(1), 0.55 + kStep, 1e-12);
    rig.Send(NSystemEventParams::kLeftUp, centre.x + 100, centre.y + 500);
    EXPECT_EQ(rig.graph.draggedCentre, -1);

    Rig fine;
    fine.Fill({0.3, 0.6});
    fine.Drag(centre, {{centre.x + 10, centre.y + 20}}, NSystemEvent::kCommand);
    EXPECT_NEAR(fine.L(0), 0.3 + 10 * 0.0002 - 20 * 0.0002, 1e-12);
    EXPECT_NEAR(fine.L(1), 0.6 + 10 * 0.0002 + 20 * 0.0002, 1e-12);
}

TEST(NGraphIntervals, TheXValueFollowsTheMouseAlongItsInterval)
{
    Rig rig;
    rig.Fill({0.3, 0.6});
    rig.GiveValueX(1, 0.5);
    Counter x;
    rig.graph.OnValueXChanged.Add(&x, &Counter::OnItem);
    rig.Drag(NVector2DT<int>(460, 200), {{385, 200}});
    EXPECT_NEAR(rig.graph.intervals[1]->valueX->GetRatio(), 0.25, 1e-12);
    rig.Drag(NVector2DT<int>(385, 200), {{900, 150}});
    EXPECT_EQ(rig.graph.intervals[1]->valueX->GetRatio(), 1.0) << "clamped to its interval";
    EXPECT_EQ(x.items, (std::vector<int>{1, 1}));
}

// With bit 1 a click on the selected interval deselects it; each click raises the event.
TEST(NGraphIntervals, ClicksSelectAndDeselect)
{
    struct Case
    {
        char const* name;
        uint8_t flags;
        std::vector<int> selections;
        bool used;
    };
    Case const cases[] = {
        {"selectable", 1, {1, 1, 1}, true},
        {"deselecting", 3, {1, -1, 1}, true},
        {"not selectable", 0, {-1, -1, -1}, false},
    };
    for (Case const& c : cases)
    {
        NEventProcessor::Global.ExecuteEvents();
        Rig rig;
        rig.Fill({0.3, 0.6});
        int32_t mine = -1;
        rig.graph.selected = &mine;
        rig.graph.intervalFlags = c.flags;
        Counter selection;
        rig.graph.OnSelectionChanged.Add(&selection, &Counter::OnNotify);
        for (size_t k = 0; k < c.selections.size(); ++k)
        {
            EXPECT_EQ(rig.Send(NSystemEventParams::kLeftDown, 400, 30, NSystemEvent::kLeft) != 0, c.used) << c.name;
            EXPECT_EQ(rig.Send(NSystemEventParams::kLeftUp, 400, 30) != 0, c.used) << c.name;
            EXPECT_EQ(mine, c.selections[k]) << c.name << ", click " << k;
        }
        EXPECT_EQ(rig.graph.ownSelection, -1) << c.name << ": the owner's variable holds it";
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(selection.count, c.used ? 3 : 0) << c.name;
    }
}

TEST(NGraphIntervals, CursorsNameWhatLiesUnderTheMouse)
{
    Rig rig;
    rig.Fill({0.3, 0.6});
    rig.GiveValueX(1, 0.25);
    struct Case
    {
        char const* name;
        int x, y;
        uint8_t flags;
        int cursor;
    };
    Case const cases[] = {
        {"limit", 310, 50, 1, 12},
        {"X value", 385, 200, 1, 12},
        {"centre handle", 460, 210 - 4, 1, 4},
        {"value", 200, 110, 1, 11},
        {"nothing", 200, 50, 1, 0},
        {"nothing, not selectable", 200, 50, 0, -1},
        {"limit, not selectable", 310, 50, 0, 12},
    };
    for (Case const& c : cases)
    {
        rig.graph.intervalFlags = c.flags;
        EXPECT_EQ(rig.graph.GetCursor(rig.editor, NVector2DT<int>(c.x, c.y), nullptr), c.cursor) << c.name;
    }
    rig.graph.intervalFlags = 1;
    rig.Send(NSystemEventParams::kLeftDown, 200, 110, NSystemEvent::kLeft);
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, NVector2DT<int>(900, 50), nullptr), 11) << "while a value is dragged";
    rig.Send(NSystemEventParams::kLeftUp, 200, 110);
    rig.Send(NSystemEventParams::kLeftDown, 310, 50, NSystemEvent::kLeft);
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, NVector2DT<int>(900, 50), nullptr), 12) << "while a limit is dragged";
    rig.Send(NSystemEventParams::kLeftUp, 310, 50);
}

// While something is dragged its text is the editor's cursor text, at the pointer, in the
// colour that means "none" (the editor's contrast colour); a centre shows both limits.
TEST(NGraphIntervals, TheDraggedValueIsTheCursorText)
{
    struct Case
    {
        char const* name;
        int x, y;
        char const* text;
    };
    Case const cases[] = {
        {"a limit", Col(0.3), 60, "0.3000"},
        {"a value", 100, Row(0.5), "0.5000"},
        {"an X value", 385, 200, "0.2500"},
        {"a centre", Col(0.45), Row(0.0), "0.3000 .. 0.6000"},
    };
    for (Case const& c : cases)
    {
        guitest::TestStyle style;
        Rig rig;
        rig.Fill({0.3, 0.6});
        rig.GiveValueX(1, 0.25);
        rig.editor.CursorText = NStringT<60>("before");
        rig.editor.CursorTextColor = NColor(1, 2, 3, 4);
        rig.editor.CursorTextPos = NVector2DT<int>(1, 1);
        rig.Send(NSystemEventParams::kLeftDown, c.x, c.y, NSystemEvent::kLeft);
        NBitmap bitmap(NVector2DT<int>(kRight + 11, kBottom + 11));
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(&rig.editor, &style, &bitmap);
        rig.graph.Paint(rig.editor, drawer);
        EXPECT_EQ(Narrow(rig.editor.CursorText), c.text) << c.name;
        EXPECT_EQ(rig.editor.CursorTextColor.a, 0) << c.name;
        EXPECT_EQ(rig.editor.CursorTextPos, NVector2DT<int>(2147483647, 2147483647)) << c.name;
        rig.Send(NSystemEventParams::kLeftUp, c.x, c.y);
    }
}

TEST(NGraphIntervals, HelpListsTheGesturesAndTheDeselectionOnlyWhenOn)
{
    for (uint8_t flags : {uint8_t(1), uint8_t(3)})
    {
        NGraphIntervals graph;
        graph.intervalFlags = flags;
        NXmlItem help;
        graph.GetHelpInfo(help);
        std::vector<std::string> lines;
        for (NXmlItem* line = help.children.first; line != nullptr; line = line->next)
        {
            EXPECT_EQ(Narrow(line->name), "controlitem");
            lines.push_back(Narrow(line->value.GetString()));
        }
        std::vector<std::string> expected{
            "<control>Left mouse button</control> can be used to select an interval. Drag the interval limits or "
            "vertical values. Drag the center point of the band to move or resize the entire interval. Hold "
            "<control>Ctrl</control> to get more precision."};
        if (flags == 3)
            expected.push_back("<control>Left mouse button click on a selected interval</control> deselects the "
                               "interval.");
        expected.push_back("<control>Mouse wheel</control> modifies the interval vertical value.");
        expected.push_back("<control>Shift + Click</control> on any value lets you edit the value as text. You can "
                           "use the virtual keyboard or type on your computer keyboard.");
        EXPECT_EQ(lines, expected) << int(flags);
    }
}

// Shift with a press on a value opens "Enter new value" ("ValueByText") on the release and
// applies what is typed; a limit typed past its neighbour is put in order at once, as a
// dragged one is (it used to stay out of order until the next drag).
TEST(NGraphIntervals, ShiftClickEditsAValueAsText)
{
    struct Case
    {
        char const* name;
        int x, y;
        char const* typed;
        int kind;
        std::vector<double> limits;
        double value0;
    };
    Case const cases[] = {
        {"an interval's value", 100, Row(0.5), "0.8", 1, {0.3, 0.6}, 0.8},
        {"a limit within its neighbours", Col(0.3), 60, "0.45", 0, {0.45, 0.6}, 0.5},
        {"a limit typed below its left neighbour", Col(0.6), 60, "0.2", 0, {0.2 - kStep, 0.2}, 0.5},
        {"a limit typed past the end", Col(0.3), 60, "7", 0, {1.0, 1.0}, 0.5},
    };
    for (Case const& c : cases)
    {
        NEventProcessor::Global.ExecuteEvents();
        dialogtest::Desk desk;
        Rig rig(*desk.window, false);
        rig.Fill({0.3, 0.6});
        Counter limit, value;
        rig.graph.OnLimitChanged.Add(&limit, &Counter::OnItem);
        rig.graph.OnValueChanged.Add(&value, &Counter::OnItem);
        rig.Send(NSystemEventParams::kLeftDown, c.x, c.y, NSystemEvent::kLeft | NSystemEvent::kShift);
        EXPECT_EQ(rig.graph.draggedLimit, -1) << c.name << ": no drag with Shift";
        EXPECT_EQ(rig.graph.draggedValue, -1) << c.name;
        EXPECT_EQ(rig.graph.editKind, c.kind) << c.name;
        EXPECT_EQ(rig.graph.textDialog, nullptr) << c.name << ": nothing opens on the press";
        rig.Send(NSystemEventParams::kLeftUp, c.x, c.y, NSystemEvent::kShift);
        ASSERT_NE(rig.graph.textDialog, nullptr) << c.name;
        NEditTextDialog& w = *rig.graph.textDialog;
        EXPECT_EQ(Narrow(w.id), "ValueByText") << c.name;
        EXPECT_EQ(Narrow(w.GetPrompt()), "Enter new value") << c.name;
        EXPECT_EQ(Narrow(w.GetText()), c.kind == 1 ? "0.5000" : (c.x == Col(0.3) ? "0.3000" : "0.6000")) << c.name;
        EXPECT_TRUE(w.IsVisibleButMayBeEmpty()) << c.name;
        EXPECT_EQ(limit.count + value.count, 0) << c.name << ": nothing changes before Ok";
        // The whole text is selected, so typing replaces it.
        dialogtest::Type(w, c.typed);
        w.okButton->Click(NVector2DT<int>(1, 1));
        for (size_t i = 0; i < c.limits.size(); ++i)
            EXPECT_NEAR(rig.L(int(i)), c.limits[i], 1e-12) << c.name << ", limit " << i;
        EXPECT_NEAR(rig.V(0), c.value0, 1e-12) << c.name;
        EXPECT_EQ(c.kind == 0 ? limit.count : value.count, c.kind == 0 && c.limits[0] != 0.45 ? 2 : 1)
            << c.name << ": the edited limit and the one it pushed, at once";
    }
}

// Without Shift at the release nothing opens; without Shift at the press the value is dragged.
TEST(NGraphIntervals, WithoutShiftAPressOnAValueDrags)
{
    dialogtest::Desk desk;
    Rig rig(*desk.window, false);
    rig.Fill({0.3});
    rig.Send(NSystemEventParams::kLeftDown, 100, Row(0.5), NSystemEvent::kLeft | NSystemEvent::kShift);
    rig.Send(NSystemEventParams::kLeftUp, 100, Row(0.5));
    EXPECT_EQ(rig.graph.textDialog, nullptr);
    rig.Send(NSystemEventParams::kLeftDown, 100, Row(0.5), NSystemEvent::kLeft);
    EXPECT_EQ(rig.graph.draggedValue, 0);
    rig.Send(NSystemEventParams::kLeftUp, 100, Row(0.5), NSystemEvent::kShift);
    EXPECT_EQ(rig.graph.textDialog, nullptr);
}

// Painting on a 1020 x 220 canvas: each interval's bar from the centre row at half the
// colour's alpha, the selected interval's column at (a * 100 + 100) >> 8, the limits as lines
// of the shape colour, centre handles only on inner intervals, nothing outside the field.
TEST(NGraphIntervals, PaintsBarsSelectionLimitsAndHandles)
{
    guitest::TestStyle style;
    Rig rig;
    rig.Fill({0.3, 0.6});
    rig.graph.intervals[0]->value->SetRatio(0.75);
    rig.graph.intervals[2]->color = NColor(0, 200, 0, 255);
    rig.graph.ownSelection = 2;
    rig.graph.centreValue = 0.25;
    NBitmap bitmap(NVector2DT<int>(kRight + 11, kBottom + 11));
    NColor const backdrop(20, 20, 20, 255);
    bitmap.Fill(backdrop);
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(&rig.editor, &style, &bitmap);
    rig.graph.Paint(rig.editor, drawer);
    NColor const shape = style.colors[1];
    NColor const green(0, 200, 0, 255);
    auto pixel = [&](int x, int y) { return bitmap.Pixel(x, y); };
    EXPECT_TRUE(Near(pixel(100, Row(0.5)), Blend(backdrop, shape, 128))) << "interval 0's bar";
    EXPECT_TRUE(Near(pixel(100, Row(0.8)), backdrop)) << "above interval 0's bar";
    EXPECT_TRUE(Near(pixel(450, Row(0.4)), Blend(backdrop, shape, 128))) << "interval 1's bar";
    EXPECT_TRUE(Near(pixel(450, Row(0.1)), backdrop)) << "below interval 1's bar";
    NColor const selectedGround = Blend(backdrop, green, (255 * 100 + 100) >> 8);
    EXPECT_TRUE(Near(pixel(800, Row(0.9)), selectedGround)) << "the selected interval";
    EXPECT_TRUE(Near(pixel(800, Row(0.4)), Blend(selectedGround, green, 128))) << "its bar over it";
    EXPECT_TRUE(Near(pixel(Col(0.3), Row(0.9)), shape)) << "limit 0";
    EXPECT_TRUE(Near(pixel(Col(0.6), Row(0.9)), shape)) << "limit 1";
    EXPECT_TRUE(Near(pixel(Col(0.45), Row(0.25)), shape)) << "the inner interval's centre handle";
    EXPECT_TRUE(Near(pixel(Col(0.15), Row(0.25)), Blend(backdrop, shape, 128))) << "no handle on interval 0";
    EXPECT_TRUE(Near(pixel(5, Row(0.5)), backdrop)) << "nothing left of the field";
    EXPECT_TRUE(Near(pixel(800, kBottom + 5), backdrop)) << "nothing below the field";
}

// Buttons of interval 1 (columns 310..610): one cell size for all, laid out in the free area
// 313..607 x 13..207; the main stack centred, bit 2 at its top, bit 3 at its bottom, bit 1 the
// side stack at the right edge, bit 0 the left edge. A click on one raises OnButton with the
// interval and the button on the heartbeat, and the state picks the content shown.
TEST(NGraphIntervals, ButtonsStackInTheirIntervalAndAnswerClicks)
{
    NEventProcessor::Global.ExecuteEvents();
    guitest::TestStyle style;
    Rig rig;
    rig.Fill({0.3, 0.6});
    bool on = false;
    uint8_t const placements[] = {4, 8, 0, 2, 1 | 2 | 4};
    for (uint8_t p : placements)
    {
        auto button = std::make_unique<NGraphIntervals::Button>();
        button->state = &on;
        button->content = NContent("Mute", NSet<char>(char(24)));
        button->contentActive = NContent("Muted!", NSet<char>(char(24)));
        button->placement = p;
        rig.graph.intervals[1]->buttons.push_back(std::move(button));
    }
    NBitmap bitmap(NVector2DT<int>(kRight + 11, kBottom + 11));
    bitmap.Fill(NColor(0, 0, 0, 255));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(&rig.editor, &style, &bitmap);
    int w = 0, h = 0, w2 = 0, h2 = 0;
    NContentPainter::GetSize(rig.graph.intervals[1]->buttons[0]->content, drawer, w, h);
    NContentPainter::GetSize(rig.graph.intervals[1]->buttons[0]->contentActive, drawer, w2, h2);
    w = std::max(w, w2);
    h = std::max(h, h2);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    rig.graph.Paint(rig.editor, drawer);
    if (std::getenv("ZN_KEEP_BUTTONS") != nullptr)
        bitmap.SavePNG(NStringT<60>("/tmp/zn_interval_buttons.png"));

    int const centreX = 313 + (607 - 313 + 1 - w) / 2;
    int const topY = 13, bottomY = 207 - h + 1;
    int const mainTop = topY + h - 1 + 3, mainBottom = bottomY - 3;
    int const middleY = mainTop + (mainBottom - mainTop + 1 - h) / 2;
    NRectT<int> const expected[] = {
        NRectT<int>(centreX, topY, centreX + w - 1, topY + h - 1),
        NRectT<int>(centreX, bottomY, centreX + w - 1, 207),
        NRectT<int>(centreX, middleY, centreX + w - 1, middleY + h - 1),
        NRectT<int>(607 - w + 1, 13 + (207 - 13 + 1 - h) / 2, 607, 13 + (207 - 13 + 1 - h) / 2 + h - 1),
        NRectT<int>(313, 13, 313 + w - 1, 13 + h - 1),
    };
    for (size_t b = 0; b < std::size(expected); ++b)
    {
        NRectT<int> const r = rig.graph.intervals[1]->buttons[b]->rect;
        EXPECT_EQ(r.left, expected[b].left) << b;
        EXPECT_EQ(r.top, expected[b].top) << b;
        EXPECT_EQ(r.right, expected[b].right) << b;
        EXPECT_EQ(r.bottom, expected[b].bottom) << b;
    }
    NVector2DT<int> const inFirst(centreX + 1, topY + 1);
    EXPECT_EQ(rig.graph.GetButtonAtPos(rig.editor, 1, inFirst), 0);
    EXPECT_EQ(rig.graph.GetCursor(rig.editor, inFirst, nullptr), 4);
    Counter pressed, selection;
    rig.graph.OnButton.Add(&pressed, &Counter::OnPoint);
    rig.graph.OnSelectionChanged.Add(&selection, &Counter::OnNotify);
    NVector2DT<int> const inBottom(centreX + 1, bottomY + 1);
    EXPECT_EQ(rig.Send(NSystemEventParams::kLeftDown, inBottom.x, inBottom.y, NSystemEvent::kLeft), 1);
    EXPECT_EQ(rig.Send(NSystemEventParams::kLeftUp, inBottom.x, inBottom.y), 1);
    EXPECT_EQ(pressed.count, 0) << "on the heartbeat";
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(pressed.count, 1);
    EXPECT_EQ(pressed.point, NVector2DT<int>(1, 1)) << "interval 1, button 1";
    EXPECT_EQ(selection.count, 0) << "a button press selects nothing";
    // Painted in the interval's colour (the graph's shape colour here), not the text colour.
    int shapePixels = 0, textPixels = 0;
    NRectT<int> const first = rig.graph.intervals[1]->buttons[0]->rect;
    for (int y = first.top; y <= first.bottom; ++y)
        for (int x = first.left; x <= first.right; ++x)
        {
            NColor const p = bitmap.Pixel(x, y);
            shapePixels += p.b > 100 && p.r < 60 ? 1 : 0;
            textPixels += p.r > 100 ? 1 : 0;
        }
    EXPECT_GT(shapePixels, 10);
    EXPECT_EQ(textPixels, 0);
    EXPECT_EQ(*rig.graph.selected, -1);

    // The active content is wider: the cells follow the widest content either way.
    on = true;
    rig.graph.Paint(rig.editor, drawer);
    EXPECT_EQ(rig.graph.intervals[1]->buttons[0]->rect.right - rig.graph.intervals[1]->buttons[0]->rect.left + 1, w);
}

// ---- over the rotary module's crossover bands ----

namespace
{
// The rotary module with an editor showing its crossover bands.
struct RotaryBands
{
    RotaryBands() : rig(*desk.window, false) { rig.graph.SetSource(&module.module->bandGraph); }
    NRotaryPlugin& Module() { return *module.module; }
    // The log10 frequency of the band limit at a ratio of its 20 Hz .. 20 kHz range.
    static double LogHz(double ratio) { return 1.3010299956639813 + 3.0 * ratio; }

    dialogtest::Desk desk;
    NRotaryRig module;
    Rig rig;
};

class NGraphIntervalsRotary : public NRotaryTest
{
};

// The ratios the host was sent as automation of a parameter, in order.
std::vector<double> Performed(NTestHost& host, std::string const& identifier)
{
    std::vector<double> ratios;
    std::string const key = " perform " + identifier + " ";
    for (std::string const& line : host.log)
    {
        size_t const at = line.find(key);
        if (at != std::string::npos)
            ratios.push_back(std::stod(line.substr(at + key.size())));
    }
    return ratios;
}
} // namespace

// Bands 4 with the default focus and width: limits at log10 Hz 2.424485, 2.849485 and
// 3.274485 of 1.30103 .. 4.30103, four intervals in the window manager's colour list, each
// with its band gain's value.
TEST_F(NGraphIntervalsRotary, TheGraphShowsTheRotarysBands)
{
    RotaryBands f;
    NRotaryPlugin& m = f.Module();
    ASSERT_EQ(f.rig.graph.limits.size(), 1u) << "Bands 2 by default";
    ASSERT_EQ(f.rig.graph.intervals.size(), 2u);
    f.module.Set(m.bandCount, 3.0 / 5.0);
    f.rig.graph.Synchronise();
    ASSERT_EQ(f.rig.graph.limits.size(), 3u);
    ASSERT_EQ(f.rig.graph.intervals.size(), 4u);
    double const expectedLog[3] = {2.424485002168, 2.849485002168, 3.274485002168};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(f.rig.graph.limits[size_t(i)]->value, m.bandLimits[size_t(i)].GetValue()) << i;
        EXPECT_FALSE(f.rig.graph.limits[size_t(i)]->owned);
        EXPECT_NEAR(RotaryBands::LogHz(f.rig.L(i)), expectedLog[i], 1e-9) << i;
    }
    for (int i = 0; i < 4; ++i)
    {
        NGraphIntervals::Interval const& interval = *f.rig.graph.intervals[size_t(i)];
        EXPECT_EQ(interval.value, m.bandGains[size_t(i)].GetValue()) << i;
        EXPECT_FALSE(interval.ownsValue);
        EXPECT_EQ(interval.valueX, nullptr);
        NColor const c = NWindows::GetColorList(i, 255, 96);
        EXPECT_EQ(interval.color.r, c.r) << i;
        EXPECT_EQ(interval.color.g, c.g) << i;
        EXPECT_EQ(interval.color.b, c.b) << i;
        EXPECT_EQ(interval.color.a, 255) << i;
    }
    f.module.Set(m.bandCount, 0.0);
    f.rig.graph.Synchronise();
    EXPECT_EQ(f.rig.graph.limits.size(), 0u) << "Bands 1: one interval and no limit";
    EXPECT_EQ(f.rig.graph.intervals.size(), 1u);
}

// Dragging limit i writes "Band limit" i + 1 and announces it: the host is sent the new value
// as automation at once, and so it is for the limits the drag pushed (those were left
// unannounced, so the crossover kept them where they were).
TEST_F(NGraphIntervalsRotary, ABandLimitDragMovesTheBandLimitParameters)
{
    RotaryBands f;
    NRotaryPlugin& m = f.Module();
    f.module.Set(m.bandCount, 2.0 / 5.0);
    f.rig.graph.Synchronise();
    ASSERT_EQ(f.rig.graph.limits.size(), 2u);
    m.parameterChangeFlags.store(0);
    f.module.host->log.clear();
    double const before1 = *m.bandLimits[1].value.value;
    // Limit 0 to the column nearest 1 kHz.
    int const x = Col((3.0 - 1.3010299956639813) / 3.0);
    f.rig.Drag(NVector2DT<int>(Col(f.rig.L(0)), 60), {{x, 60}});
    double const ratioAtX = double(x - kLeft) / double(kRight - kLeft);
    EXPECT_NEAR(*m.bandLimits[0].value.value, RotaryBands::LogHz(ratioAtX), 1e-9) << "Band limit 1";
    std::vector<double> sent = Performed(*f.module.host, "BandLimit1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0], ratioAtX, 1e-12);
    EXPECT_TRUE(Performed(*f.module.host, "BandLimit2").empty());
    EXPECT_NE(m.parameterChangeFlags.load() & NRotaryPlugin::kParametersChanged, 0u);
    EXPECT_EQ(*m.bandLimits[1].value.value, before1) << "Band limit 2 stayed right of it";
    // Past limit 1 (ratio 0.6578): Band limit 2 is pushed and announced too.
    f.module.host->log.clear();
    f.rig.Drag(NVector2DT<int>(x, 60), {{Col(0.8), 60}});
    EXPECT_NEAR(*m.bandLimits[0].value.value, RotaryBands::LogHz(0.8), 1e-9);
    EXPECT_NEAR(*m.bandLimits[1].value.value, RotaryBands::LogHz(0.8 + kStep), 1e-9);
    sent = Performed(*f.module.host, "BandLimit1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0], 0.8, 1e-12);
    std::vector<double> const pushed = Performed(*f.module.host, "BandLimit2");
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_NEAR(pushed[0], 0.8 + kStep, 1e-12);
}

// A right click on an interval resets its band gain to 0 dB on the heartbeat; the wheel
// raises it and announces it at once.
TEST_F(NGraphIntervalsRotary, TheIntervalMenuResetsItsBandGain)
{
    RotaryBands f;
    NRotaryPlugin& m = f.Module();
    f.module.Set(m.bandCount, 3.0 / 5.0);
    f.module.Set(m.bandGains[2], (6.0 + 24.0) / 48.0);
    ASSERT_NEAR(*m.bandGains[2].value.value, 6.0, 1e-9);
    f.rig.graph.Synchronise();
    int const x = int((Col(f.rig.L(1)) + Col(f.rig.L(2))) / 2);
    f.rig.Send(NSystemEventParams::kRightDown, x, 40, NSystemEvent::kRight);
    f.rig.Send(NSystemEventParams::kRightUp, x, 40);
    EXPECT_NEAR(*m.bandGains[2].value.value, 6.0, 1e-9) << "not before the heartbeat";
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(*m.bandGains[2].value.value, 0.0);
    EXPECT_EQ(*m.bandGains[2].processing, 0.0);
    f.module.host->log.clear();
    f.rig.Send(NSystemEventParams::kWheel, x, 40, 0, 120);
    EXPECT_NEAR(*m.bandGains[2].value.value, 0.48, 1e-9) << "one notch: 0.01 of 48 dB";
    std::vector<double> const sent = Performed(*f.module.host, "BandGain3");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0], 0.51, 1e-12);
    EXPECT_EQ(*m.bandGains[1].value.value, 0.0);
}

// Bands lowered while its last limit is dragged: the graph shows the new bands and the drag
// ends instead of reaching past the lists.
TEST_F(NGraphIntervalsRotary, ADragEndsWhenItsLimitGoesWithTheBands)
{
    RotaryBands f;
    NRotaryPlugin& m = f.Module();
    f.module.Set(m.bandCount, 3.0 / 5.0);
    f.rig.graph.Synchronise();
    ASSERT_EQ(f.rig.graph.limits.size(), 3u);
    int const x = Col(f.rig.L(2));
    f.rig.Send(NSystemEventParams::kLeftDown, x, 60, NSystemEvent::kLeft);
    ASSERT_EQ(f.rig.graph.draggedLimit, 2);
    f.module.Set(m.bandCount, 1.0 / 5.0);
    EXPECT_EQ(f.rig.Send(NSystemEventParams::kMouseMove, x + 40, 60, NSystemEvent::kLeft), 0);
    EXPECT_EQ(f.rig.graph.draggedLimit, -1);
    EXPECT_EQ(f.rig.graph.limits.size(), 1u);
    EXPECT_EQ(f.rig.graph.intervals.size(), 2u);
}

// The module going first leaves the graph empty instead of pointing at it.
TEST_F(NGraphIntervalsRotary, TheGraphForgetsAModuleThatGoes)
{
    dialogtest::Desk desk;
    Rig rig(*desk.window, false);
    {
        NRotaryRig module;
        rig.graph.SetSource(&module.module->bandGraph);
        EXPECT_EQ(module.module->bandGraph.display, static_cast<NIntervalDisplay*>(&rig.graph));
        EXPECT_EQ(rig.graph.intervals.size(), 2u);
    }
    EXPECT_EQ(rig.graph.GetSource(), nullptr);
    EXPECT_TRUE(rig.graph.intervals.empty());
    EXPECT_TRUE(rig.graph.limits.empty());
}

// The crossover graph of Bands 4 with band gains +6, -12, 0 and +18 dB, bars from 0 dB,
// band 2 selected, on a 640 x 240 editor field: the golden picture, and each band's colour
// where its bar and its column lie.
TEST_F(NGraphIntervalsRotary, TheCrossoverGraphLooksAsTheGoldenPicture)
{
    dialogtest::Desk desk;
    NRotaryRig module;
    NRotaryPlugin& m = *module.module;
    module.Set(m.bandCount, 3.0 / 5.0);
    double const gains[4] = {6.0, -12.0, 0.0, 18.0};
    for (int i = 0; i < 4; ++i)
        module.Set(m.bandGains[size_t(i)], (gains[i] + 24.0) / 48.0);
    NGraphEditor* editor = new NGraphEditor(*desk.window, NStringT<60>("crossover"));
    NGraphIntervals graph;
    graph.centreValue = 0.5;
    graph.ownSelection = 1;
    graph.SetSource(&m.bandGraph);
    editor->FieldRect = NRectT<int>(0, 0, 639, 239);
    editor->AddGraph(graph, 0);
    graph.Zoomed(*editor);

    NBitmap bitmap(NVector2DT<int>(640, 240));
    NColor const backdrop(32, 34, 38, 255);
    bitmap.Fill(backdrop);
    NStyle* const style = editor->GetWindowStyle();
    ASSERT_NE(style, nullptr);
    {
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(editor, style, &bitmap);
        graph.Paint(*editor, drawer);
    }
    NColor const shape = [&] {
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(editor, style, &bitmap);
        return drawer.GetColor(NStdColor::Enum(1));
    }();
    // Columns from the Part's numbers: limits at log10 Hz 2.424485, 2.849485, 3.274485.
    double const logs[3] = {2.424485002168, 2.849485002168, 3.274485002168};
    double edges[5] = {0.0, 0, 0, 0, 639.0};
    for (int i = 0; i < 3; ++i)
        edges[i + 1] = (logs[i] - 1.3010299956639813) / 3.0 * 639.0;
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        NColor const colour = NWindows::GetColorList(i, 255, 96);
        int const mid = int(std::lround((edges[i] + edges[i + 1]) / 2));
        NColor const ground = i == 1 ? Blend(backdrop, colour, (255 * 100 + 100) >> 8) : backdrop;
        double const ratio = (gains[i] + 24.0) / 48.0;
        int const barRow = int(std::lround(239.0 * (1.0 - (0.5 + ratio) / 2.0)));
        EXPECT_TRUE(Near(bitmap.Pixel(mid + 3, 4), ground)) << "the column above any bar";
        if (gains[i] != 0.0)
        {
            EXPECT_TRUE(Near(bitmap.Pixel(mid + 3, barRow), Blend(ground, colour, 128))) << "the bar";
        }
        if (i >= 1)
        {
            EXPECT_TRUE(Near(bitmap.Pixel(int(std::lround(edges[i])), 4), shape)) << "the limit line";
        }
        if (i == 1 || i == 2)
        {
            EXPECT_TRUE(Near(bitmap.Pixel(mid, 120), shape)) << "the centre handle";
        }
    }

    tooltest::TempFolder folder("zn_rotary_bands");
    std::string const picture = folder.path + "/rotary_bands.png";
    bitmap.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{picture,
                                  zntest::SourceDir() + "/tests/gui/graphs/framework/pictures/rotary_bands.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    tooltest::ToolResult const check = tooltest::RunPython(
        std::string("import sys\nfrom PIL import Image\nours, golden, update = sys.argv[1], sys.argv[2], "
                    "sys.argv[3] == '1'\nim = Image.open(ours).convert('RGB')\n") +
            tooltest::kPythonGoldenTail,
        args);
    EXPECT_EQ(check.status, 0) << check.output;
    editor->RemoveGraph(graph);
    delete editor;
}
