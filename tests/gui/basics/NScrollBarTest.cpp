// The scroll bar: thumb geometry, range setting, scrolling into view, wheel, keys, the
// mouse on arrows, track and thumb through the window's event path, cursors, and the
// window state.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/xml/NXmlItem.h"
#include "gui/basics/NScrollBar.h"
#include "tests/gui/widgets/NBarsTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using barstest::E;
using barstest::Place;

// The pixel numbers in the tables below are worked out for arrows of 16 pixels, so another default
// size would invalidate them.
constexpr int kArrow = NScrollBar::kDefaultArrowSize;

// Each test makes a bar at a fixed place in the fixture's window, drives it directly or with mouse
// events at points along its axis, and reads its fields and the number of change events. All bars
// of a test report to the same counter, so tests that make several bars reset it before the step
// they measure. Loops delete their bar before the next one takes the same place.
class ScrollBarTest : public barstest::BarWindow
{
protected:
    // A bar of the orientation along a 200-pixel length, 16 across, at (50, 40).
    NScrollBar& MakeBar(NOrientation::Enum orientation, int minimum, int maximum, int position, int page,
                        int length = 200)
    {
        auto* bar = new NScrollBar(*window, NStringT<60>("bar"), orientation, minimum, maximum, position, page);
        if (orientation == NOrientation::Horizontal)
            Place(*bar, 50, 40, length, 16);
        else
            Place(*bar, 50, 40, 16, length);
        window->ActualiseControlChain();
        // Connected last, so nothing that happens during construction and layout is counted.
        bar->OnChange.Add(&changes, &barstest::Changes::On);
        return *bar;
    }
    // A window point at distance along the bar's axis.
    NVector2DT<int> At(NScrollBar const& bar, int along) const
    {
        // The fixed coordinate is the middle of the bar's 16 pixels: 40 + 8 or 50 + 8. These
        // numbers have to follow the placement in MakeBar.
        return bar.controlType == NControlType::kHscrollbar ? NVector2DT<int>(50 + along, 48)
                                                            : NVector2DT<int>(58, 40 + along);
    }
    void Press(NScrollBar const& bar, int along)
    {
        NVector2DT<int> const p = At(bar, along);
        Mouse(E::kLeftDown, p.x, p.y, 1);
    }
    // The button is reported as held in every move, also after a release, so a test can show that
    // the bar's own drag state decides whether the thumb follows.
    void Move(NScrollBar const& bar, int along)
    {
        NVector2DT<int> const p = At(bar, along);
        Mouse(E::kMouseMove, p.x, p.y, 1);
    }
    void Release(NScrollBar const& bar, int along)
    {
        NVector2DT<int> const p = At(bar, along);
        Mouse(E::kLeftUp, p.x, p.y, 0);
    }

    barstest::Changes changes;
};
} // namespace

TEST_F(ScrollBarTest, ConstructionClampsThePositionAndSetsTheBarsLook)
{
    // The last valid position is maximum - page + 1: 99 - 10 + 1 = 90 limits the requested 95, and
    // 5 - 10 + 1 = -4 gives the result of the oversized page.
    struct Case
    {
        NOrientation::Enum orientation;
        int minimum, maximum, position, page;
        NControlType::Enum type;
        int ratioX, ratioY;
        int expected;
    } const cases[] = {
        {NOrientation::Horizontal, 0, 99, 95, 10, NControlType::kHscrollbar, 100, 0, 90},
        {NOrientation::Vertical, 0, 99, -5, 10, NControlType::kVscrollbar, 0, 100, 0},
        // Every value other than horizontal is vertical.
        {NOrientation::Enum(7), 10, 20, 12, 3, NControlType::kVscrollbar, 0, 100, 12},
        // A page larger than the range ends below the minimum, and is not repaired here.
        {NOrientation::Vertical, 0, 5, 3, 10, NControlType::kVscrollbar, 0, 100, -4},
    };
    for (Case const& c : cases)
    {
        NScrollBar bar(*window, NStringT<60>("b"), c.orientation, c.minimum, c.maximum, c.position, c.page);
        EXPECT_EQ(bar.position, c.expected) << c.position;
        EXPECT_EQ(bar.pageSize, c.page);
        EXPECT_EQ(bar.controlType, c.type);
        EXPECT_EQ(bar.layoutRatio.x, c.ratioX);
        EXPECT_EQ(bar.layoutRatio.y, c.ratioY);
        EXPECT_FALSE(bar.HasA(NControl::kTabStop));
        EXPECT_TRUE(bar.HasA(NControl::kShowsHover));
        EXPECT_TRUE(bar.HasA(NControl::kUseParentHelp));
        EXPECT_EQ(bar.layoutPlacement, 0);
        EXPECT_EQ(bar.dragOffset, -1);
        EXPECT_FALSE(bar.HasBarFlag(NScrollBar::kHideWhenUnneeded));
    }
}

// Minimum 0, maximum 99, page 10, length 200, arrows 16, minimal thumb 20.
TEST_F(ScrollBarTest, TheThumbLiesWhereThePositionSaysAlongEitherAxis)
{
    // With arrows of 16 on 200 pixels the track is 16..183, 168 long. A page of 10 out of 100
    // would give about 17 pixels, so the minimum of 20 applies and leaves 148 to travel. Position
    // 45 is half of the 90 possible steps: 16 + 74 = 90, and the thumb ends at 109.
    struct Case
    {
        int minimum, maximum, position, page, length, minimalThumb;
        int start, end;
    } const cases[] = {
        {0, 99, 0, 10, 200, 20, 16, 35},
        {0, 99, 45, 10, 200, 20, 90, 109},
        {0, 99, 90, 10, 200, 20, 164, 183},
        // A thumb longer than the minimum is the page's share of the track: 167 x 0.5.
        {0, 99, 50, 50, 200, 20, 100, 183},
        // A range with no units shows the thumb over the whole track.
        {10, 5, 10, 1, 200, 20, 16, 183},
        // The same shares on another range: 1000..1099 is 0..99 moved.
        {1000, 1099, 1045, 10, 200, 20, 90, 109},
    };
    for (NOrientation::Enum const o : {NOrientation::Horizontal, NOrientation::Vertical})
        for (Case const& c : cases)
        {
            NScrollBar& bar = MakeBar(o, c.minimum, c.maximum, c.position, c.page, c.length);
            // The thumb is calculated explicitly because nothing paints the bar here, and the
            // fields read below hold the result of this call.
            bar.CalculateLocatorPosition(kArrow, c.minimalThumb);
            EXPECT_EQ(bar.thumbStart, c.start) << c.position << " orientation " << o;
            EXPECT_EQ(bar.thumbEnd, c.end) << c.position << " orientation " << o;
            delete &bar;
        }
}

TEST_F(ScrollBarTest, SetAllMakesTheRangeConsistentAndDisablesOrHidesAnUnneededBar)
{
    // The page is limited to 1..number of units: 0..5 has 6 units, so a page of 10 becomes 6,
    // everything fits and the bar is unneeded. The position is then clamped with the corrected
    // page, as in 95 to 90.
    struct Case
    {
        char const* name;
        int minimum, maximum, position, page;
        char notify;
        bool hide;
        int expectedPage, expectedPosition;
        bool needed;
        int changes;
    } const cases[] = {
        {"unneeded disables", 0, 5, 3, 10, 0, false, 6, 0, false, 0},
        {"unneeded hides", 0, 5, 3, 10, 0, true, 6, 0, false, 0},
        {"past the end", 0, 99, 95, 10, 1, false, 10, 90, true, 1},
        {"needed shows", 0, 99, 95, 10, 1, true, 10, 90, true, 1},
        {"page below 1", 0, 99, 50, 0, 0, false, 1, 50, true, 0},
        {"before the start", 10, 99, 3, 10, 1, false, 10, 10, true, 1},
    };
    for (Case const& c : cases)
    {
        // The bar starts out needed, with a range and position that differ from every case, so
        // each expected value has to come from SetAll.
        NScrollBar& bar = MakeBar(NOrientation::Vertical, 0, 1000, 500, 10);
        bar.SetBarFlag(NScrollBar::kHideWhenUnneeded, c.hide);
        changes.count = 0;
        bar.SetAll(c.minimum, c.maximum, c.position, c.page, c.notify);
        EXPECT_EQ(bar.pageSize, c.expectedPage) << c.name;
        EXPECT_EQ(bar.position, c.expectedPosition) << c.name;
        EXPECT_EQ(changes.count, c.changes) << c.name;
        // The flag chooses which property reflects the need: visibility with it, the enabled state
        // without it. The other property has to stay on in both modes.
        if (c.hide)
        {
            EXPECT_EQ(bar.HasA(NControl::kVisible), c.needed) << c.name;
            EXPECT_TRUE(bar.HasA(NControl::kEnabled)) << c.name;
        }
        else
        {
            EXPECT_EQ(bar.HasA(NControl::kEnabled), c.needed) << c.name;
            EXPECT_TRUE(bar.HasA(NControl::kVisible)) << c.name;
        }
        delete &bar;
    }
    // Asked to notify, it notifies also when nothing changed.
    NScrollBar& same = MakeBar(NOrientation::Vertical, 0, 99, 20, 10);
    changes.count = 0;
    same.SetAll(0, 99, 20, 10, 1);
    EXPECT_EQ(changes.count, 1);
}

TEST_F(ScrollBarTest, PositioningOperationsMoveAsLittleAsNeededAndTellOnlyChanges)
{
    // All cases run on 0..99 with a page of 20, so the last position is 80. When the span lies
    // behind the page, its end minus the page is the new position: 55 - 20 = 35. When the span is
    // longer than the page, its start wins, as with 40..70.
    struct Case
    {
        char const* name;
        int start;
        // A plain function pointer is enough because the lambdas capture nothing; those for
        // SetPosition also check its result, 1 for a move and 0 for none.
        void (*operation)(NScrollBar&);
        int expected;
    } const cases[] = {
        {"ensure visible after", 0, [](NScrollBar& b) { b.EnsureVisible(50, 55, 1); }, 35},
        {"ensure visible before", 10, [](NScrollBar& b) { b.EnsureVisible(5, 8, 1); }, 5},
        {"ensure visible inside", 10, [](NScrollBar& b) { b.EnsureVisible(12, 30, 1); }, 10},
        {"longer than the page", 0, [](NScrollBar& b) { b.EnsureVisible(40, 70, 1); }, 40},
        {"ensure visible clamps", 50, [](NScrollBar& b) { b.EnsureVisible(95, 99, 1); }, 79},
        {"page up", 50, [](NScrollBar& b) { b.PageUp(1); }, 30},
        {"page down", 50, [](NScrollBar& b) { b.PageDown(1); }, 70},
        {"page down clamps", 70, [](NScrollBar& b) { b.PageDown(1); }, 80},
        {"home", 50, [](NScrollBar& b) { b.ScrollHome(1); }, 0},
        {"end", 50, [](NScrollBar& b) { b.ScrollEnd(1); }, 80},
        {"set position", 50, [](NScrollBar& b) { EXPECT_EQ(b.SetPosition(60, 1), 1); }, 60},
        {"set position unchanged", 50, [](NScrollBar& b) { EXPECT_EQ(b.SetPosition(50, 1), 0); }, 50},
    };
    for (Case const& c : cases)
    {
        NScrollBar& bar = MakeBar(NOrientation::Vertical, 0, 99, c.start, 20);
        changes.count = 0;
        c.operation(bar);
        EXPECT_EQ(bar.position, c.expected) << c.name;
        // One operation sends at most one event, and none when the position stays.
        EXPECT_EQ(changes.count, c.expected != c.start ? 1 : 0) << c.name;
        delete &bar;
    }
    // The full size shows everything: the bar goes away after telling its change.
    for (bool const hide : {false, true})
    {
        // Minimum, maximum, page and position all start away from the values expected after
        // SetFullSize, so none of the checks can pass by accident.
        NScrollBar& full = MakeBar(NOrientation::Vertical, 10, 990, 400, 20);
        full.SetBarFlag(NScrollBar::kHideWhenUnneeded, hide);
        changes.count = 0;
        full.SetFullSize(1);
        EXPECT_EQ(full.minimum, 0);
        EXPECT_EQ(full.maximum, 100);
        EXPECT_EQ(full.pageSize, 100);
        EXPECT_EQ(full.position, 0);
        EXPECT_EQ(changes.count, 1);
        EXPECT_EQ(full.HasA(NControl::kVisible), !hide);
        EXPECT_EQ(full.HasA(NControl::kEnabled), hide);
        delete &full;
    }
    // Without notify the moves still happen: the span brings the position to 55 - 20 = 35 and the
    // page down adds 20.
    NScrollBar& quiet = MakeBar(NOrientation::Vertical, 0, 99, 0, 20);
    changes.count = 0;
    quiet.EnsureVisible(50, 55, 0);
    quiet.PageDown(0);
    EXPECT_EQ(quiet.position, 55);
    EXPECT_EQ(changes.count, 0) << "without notify";
}

TEST_F(ScrollBarTest, TheWheelMovesBySixteenthsOfThePageUpForAPositiveStep)
{
    // One notch is a wheel value of 120 and moves a sixteenth of the page, but at least 1: page
    // 160 gives 10, page 8 gives 1. Values below one notch count as a full one, larger ones in
    // proportion: 180 is 1.5 notches, so 500 becomes 485.
    struct Case
    {
        char const* name;
        NOrientation::Enum orientation;
        int page, wheel, expected;
    } const cases[] = {
        {"page 160, one notch up", NOrientation::Vertical, 160, 120, 490},
        {"page 160, one notch down", NOrientation::Vertical, 160, -120, 510},
        {"page 8 moves 1", NOrientation::Vertical, 8, 120, 499},
        {"a small delta is one step", NOrientation::Vertical, 160, 30, 490},
        {"a small negative delta", NOrientation::Vertical, 160, -1, 510},
        {"one and a half notches", NOrientation::Vertical, 160, 180, 485},
        // 0.5 x 5 = 2.5 rounds to even.
        {"ties to even", NOrientation::Vertical, 80, 300, 488},
        {"horizontal adds", NOrientation::Horizontal, 160, 120, 510},
    };
    for (Case const& c : cases)
    {
        NScrollBar& bar = MakeBar(c.orientation, 0, 1000, 500, c.page);
        changes.count = 0;
        // 100 pixels along is the middle of the bar, so the event finds it through the window's
        // normal mouse path.
        NVector2DT<int> const p = At(bar, 100);
        EXPECT_EQ(Mouse(E::kWheel, p.x, p.y, 0, c.wheel), 1) << c.name;
        EXPECT_EQ(bar.position, c.expected) << c.name;
        EXPECT_EQ(changes.count, 1) << c.name;
        delete &bar;
    }
    // At the end nothing moves and nothing is told.
    NScrollBar& end = MakeBar(NOrientation::Vertical, 0, 99, 0, 10);
    changes.count = 0;
    NVector2DT<int> const p = At(end, 100);
    Mouse(E::kWheel, p.x, p.y, 0, 120);
    EXPECT_EQ(end.position, 0);
    EXPECT_EQ(changes.count, 0);
}

TEST_F(ScrollBarTest, KeysStepPageAndJumpInEitherOrientation)
{
    constexpr int kHome = 1, kEnd = 4, kPageUp = 11, kPageDown = 12, kLeft = 28, kRight = 29, kUp = 30, kDown = 31;
    struct Case
    {
        // With 0..99 and a page of 32 the last position is 99 - 32 + 1 = 68. End goes there
        // directly, and page down would reach 82 but is clamped to the same value.
        NOrientation::Enum orientation;
        int key, expected;
    } const cases[] = {
        // Step 2 (page 32 / 16).
        {NOrientation::Horizontal, kLeft, 52}, {NOrientation::Horizontal, kRight, 48},
        {NOrientation::Horizontal, kUp, 48},   {NOrientation::Horizontal, kDown, 52},
        {NOrientation::Vertical, kLeft, 52},   {NOrientation::Vertical, kUp, 48},
        {NOrientation::Vertical, kHome, 0},    {NOrientation::Vertical, kEnd, 68},
        {NOrientation::Vertical, kPageUp, 18}, {NOrientation::Vertical, kPageDown, 68},
    };
    for (Case const& c : cases)
    {
        NScrollBar& bar = MakeBar(c.orientation, 0, 99, 50, 32);
        changes.count = 0;
        EXPECT_EQ(Key(bar, E::kKeyDown, c.key), 1) << c.key;
        EXPECT_EQ(bar.position, c.expected) << c.key << " orientation " << c.orientation;
        EXPECT_EQ(changes.count, 1) << c.key;
        // The release is reported as handled too, although only the press moves the bar.
        EXPECT_EQ(Key(bar, E::kKeyUp, c.key), 1) << c.key;
        EXPECT_EQ(bar.position, c.expected) << "key up does not move";
        delete &bar;
    }
}

TEST_F(ScrollBarTest, ArrowsAndTrackStepAndPageOnAPress)
{
    // Page 10 on 0..99 at 45: the thumb is 90..109 with a minimal thumb of 20.
    struct Case
    {
        // The step is a sixteenth of the page but at least 1, so with a page of 10 an arrow moves
        // by 1. The track moves by the whole page: 45 becomes 35 or 55.
        char const* name;
        int along, expected;
    } const cases[] = {
        {"first arrow", 5, 44},
        {"second arrow", 195, 46},
        {"track before the thumb", 60, 35},
        {"track after the thumb", 150, 55},
        {"the thumb itself", 100, 45},
    };
    for (Case const& c : cases)
    {
        NScrollBar& bar = MakeBar(NOrientation::Vertical, 0, 99, 45, 10);
        // The press is compared with the stored thumb pixels, so they have to be calculated before
        // the first mouse event.
        bar.CalculateLocatorPosition(kArrow, 20);
        // The distances in the table fit only a thumb at 90, so the test stops here if the
        // geometry differs.
        ASSERT_EQ(bar.thumbStart, 90);
        changes.count = 0;
        Press(bar, c.along);
        EXPECT_EQ(bar.position, c.expected) << c.name;
        EXPECT_EQ(changes.count, c.expected != 45 ? 1 : 0) << c.name;
        // Moves and releases without a drag change nothing.
        Release(bar, c.along);
        // The thumb case did start a drag; the release before this move has to have ended it.
        Move(bar, c.along + 3);
        EXPECT_EQ(bar.position, c.expected) << c.name;
        EXPECT_EQ(bar.dragging, 0) << c.name;
        delete &bar;
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbFollowsThePointerAndEndsOnRelease)
{
    // 100..199 with page 10 along 200 pixels: the track between the arrows is 168.
    NScrollBar& bar = MakeBar(NOrientation::Horizontal, 100, 199, 145, 10);
    bar.CalculateLocatorPosition(kArrow, 20);
    // The range is 0..99 moved by 100, so the thumb again covers 90..109 and the press lands at
    // 95. The 5 pixels from its start are kept as the drag offset and taken off every later
    // pointer position.
    int const grab = bar.thumbStart + 5;
    Press(bar, grab);
    EXPECT_EQ(bar.dragging, 1);
    EXPECT_EQ(bar.dragOffset, 5);
    // The pointer to the start of the track: the first unit.
    Move(bar, 5);
    EXPECT_EQ(bar.position, 100);
    // 84 pixels into the track: 100 + 100 x 84 / 168.
    Move(bar, 5 + kArrow + 84);
    EXPECT_EQ(bar.position, 150);
    // Past the end: clamped to the last full page.
    Move(bar, 199);
    EXPECT_EQ(bar.position, 190);
    // Each of the three moves changed the position once; the press added no event.
    EXPECT_EQ(changes.count, 3);
    Release(bar, 199);
    EXPECT_EQ(bar.dragging, 0);
    EXPECT_EQ(bar.dragOffset, -1);
    Move(bar, 5);
    EXPECT_EQ(bar.position, 190) << "no drag after the release";
}

// Regression: a bar exactly two arrows long divided by a zero track length on a drag.
TEST_F(ScrollBarTest, ABarNoLongerThanItsArrowsHasNoThumbDrag)
{
    // These events go straight to the bar's handler, so they are built by hand in window
    // coordinates: x 58 is the middle of the bar, y 40 its first pixel.
    auto MoveEvent = [](int y) {
        NSystemEventParams e;
        e.type = E::kMouseMove;
        e.x = 58;
        e.y = y;
        e.flags = 1;
        return e;
    };
    // Two arrows take 32 pixels, so the track has length zero at 32 and would be negative at 20
    // and 1.
    for (int const length : {32, 20, 1})
    {
        NScrollBar& bar = MakeBar(NOrientation::Vertical, 0, 99, 40, 10, length);
        // A drag that began while the bar was longer, before its window shrank it.
        bar.dragging = 1;
        bar.dragOffset = 0;
        bar.DefaultProcessScrollBarMouseEvent(kArrow, MoveEvent(40));
        // The last pixel of the bar; at length 1 it is the same as the first.
        bar.DefaultProcessScrollBarMouseEvent(kArrow, MoveEvent(40 + length - 1));
        EXPECT_EQ(bar.position, 40) << length;
        EXPECT_EQ(changes.count, 0) << length;
        delete &bar;
    }
    // A press between the arrows of such a bar starts no drag.
    NScrollBar& bar = MakeBar(NOrientation::Vertical, 0, 99, 40, 10, 32);
    // The thumb is set by hand to cover the whole bar, so the press at 16 lies inside it and only
    // the missing track can prevent the drag.
    bar.thumbStart = 0;
    bar.thumbEnd = 31;
    Press(bar, 16);
    EXPECT_EQ(bar.dragging, 0);
    Move(bar, 0);
    EXPECT_EQ(bar.position, 40);
    Release(bar, 0);
}

TEST_F(ScrollBarTest, TheCursorShowsArrowsThumbAndTrack)
{
    NScrollBar& bar = MakeBar(NOrientation::Horizontal, 0, 99, 45, 10);
    // The cursor depends on the stored thumb, which is 90..109 for this position; the table probes
    // both sides of each edge.
    bar.CalculateLocatorPosition(kArrow, 20);
    struct Case
    {
        int along;
        NStdCursor::Enum cursor;
    } const cases[] = {
        {0, NStdCursor::kLink},   {15, NStdCursor::kLink},  {16, NStdCursor::kArrow},  {89, NStdCursor::kArrow},
        {90, NStdCursor::kMove},  {109, NStdCursor::kMove}, {110, NStdCursor::kArrow}, {184, NStdCursor::kArrow},
        {185, NStdCursor::kLink}, {199, NStdCursor::kLink},
    };
    // GetCursor takes points relative to the bar, unlike the mouse helpers, which use window
    // points.
    for (Case const& c : cases)
        EXPECT_EQ(bar.GetCursor(NVector2DT<int>(c.along, 8), nullptr), c.cursor) << c.along;
    // The press grabs the thumb and keeps the drag open, so even a point on the first arrow has to
    // give the move cursor.
    Press(bar, 100);
    EXPECT_EQ(bar.GetCursor(NVector2DT<int>(0, 8), nullptr), NStdCursor::kMove) << "while dragging";
    Release(bar, 100);
}

TEST_F(ScrollBarTest, WindowStateKeepsTheRangeAndLoadingLimitsIt)
{
    NScrollBar& bar = MakeBar(NOrientation::Vertical, 0, 99, 45, 10);
    NXmlItem item;
    ASSERT_TRUE(bar.SaveState(item));
    for (char const* key : {"mmin", "mmax", "pos", "pagesize"})
        EXPECT_TRUE(item.HasAttribute(NStringAndHashT<24>(key))) << key;

    // The second bar starts with another range, position and page, so the values checked below can
    // only come from the saved item.
    NScrollBar& other = MakeBar(NOrientation::Vertical, 0, 9, 0, 1);
    changes.count = 0;
    other.LoadState(item);
    EXPECT_EQ(other.minimum, 0);
    EXPECT_EQ(other.maximum, 99);
    EXPECT_EQ(other.position, 45);
    EXPECT_EQ(other.pageSize, 10);
    EXPECT_EQ(changes.count, 0) << "loading state tells nothing";

    // Without "pagesize" the current page stays but is limited to the loaded range.
    NXmlItem narrow;
    // The range 0..4 has 5 units, so the page of 10 kept from the first load is cut to 5.
    // Everything then fits: the only position is 4 - 5 + 1 = 0, and the bar is disabled.
    narrow.SetAttribute(NStringAndHashT<24>("mmin"), NVariant(int32_t(0)));
    narrow.SetAttribute(NStringAndHashT<24>("mmax"), NVariant(int32_t(4)));
    other.LoadState(narrow);
    EXPECT_EQ(other.pageSize, 5);
    EXPECT_EQ(other.position, 0);
    EXPECT_FALSE(other.HasA(NControl::kEnabled));
}

TEST_F(ScrollBarTest, TheDefinitionSetsOrientationAndRangeUnclamped)
{
    struct Case
    {
        char const* name;
        int vertical; // -1: absent
        NControlType::Enum type;
    } const cases[] = {
        {"absent", -1, NControlType::kVscrollbar},
        {"true", 1, NControlType::kVscrollbar},
        {"false", 0, NControlType::kHscrollbar},
    };
    for (Case const& c : cases)
    {
        // The bar is built horizontal, so the case without the attribute shows that loading turns
        // it vertical by default.
        NScrollBar bar(*window, NStringT<60>("b"), NOrientation::Horizontal, 0, 100, 0, 10);
        NXmlItem item;
        if (c.vertical >= 0)
            item.SetAttribute(NStringAndHashT<24>("vertical"), NVariant(int8_t(c.vertical)));
        item.SetAttribute(NStringAndHashT<24>("mmin"), NVariant(int32_t(5)));
        item.SetAttribute(NStringAndHashT<24>("mmax"), NVariant(int32_t(50)));
        // A page of 100 is more than 5..50 holds, and position 70 lies outside it. Loading a
        // window state would limit both, while a definition keeps them. The position attribute
        // also has a different name here than in the saved state.
        item.SetAttribute(NStringAndHashT<24>("pagesize"), NVariant(int32_t(100)));
        item.SetAttribute(NStringAndHashT<24>("position"), NVariant(int32_t(70)));
        bar.LoadDefinition(item);
        EXPECT_EQ(bar.controlType, c.type) << c.name;
        EXPECT_EQ(bar.minimum, 5);
        EXPECT_EQ(bar.maximum, 50);
        EXPECT_EQ(bar.pageSize, 100);
        EXPECT_EQ(bar.position, 70) << "stored as read";
    }
}

TEST_F(ScrollBarTest, ThumbDragsAndWheelStepsAllocateNothingAfterTheFirst)
{
    NScrollBar& bar = MakeBar(NOrientation::Vertical, 0, 9999, 0, 40);
    bar.CalculateLocatorPosition(kArrow, 20);
    NVector2DT<int> const p = At(bar, 100);
    // The first of each kind may set up what the event path keeps.
    Press(bar, bar.thumbStart + 1);
    Move(bar, 50);
    Release(bar, 50);
    Mouse(E::kWheel, p.x, p.y, 0, 120);
    // The warm-up moved the position, so the thumb is calculated again; otherwise the first
    // measured press could miss it.
    bar.CalculateLocatorPosition(kArrow, 20);
    // The scripted window system's own trace of captures grows; that is not the bar's.
    wm.system.trace.reserve(wm.system.trace.size() + 10000);
    // The count is copied out of the scope and compared after it, so the checks themselves add no
    // allocations to it.
    int64_t allocations = 0;
    {
        zntest::AllocationScope scope;
        for (int i = 0; i < 20; ++i)
        {
            Press(bar, bar.thumbStart + 1);
            // Moves every 7 pixels from 20 to 174 make 23 drag steps in each round.
            for (int along = 20; along < 180; along += 7)
                Move(bar, along);
            Release(bar, 180);
            // Rounds alternate between one notch up and two notches down, so both directions are
            // measured.
            Mouse(E::kWheel, p.x, p.y, 0, i % 2 == 0 ? 120 : -240);
            // The next round presses just inside the thumb, which needs its pixels for the new
            // position.
            bar.CalculateLocatorPosition(kArrow, 20);
        }
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    // Zero allocations would prove nothing if the events had missed the bar, so a good number of
    // real changes is required as well.
    EXPECT_GT(changes.count, 40);
}

// A damaged window-state file with the extremes of 32 bits: nothing overflows, the page
// stays within 1..range + 1 and every operation keeps the position clamped.
TEST_F(ScrollBarTest, ExtremeStateValuesKeepTheBarConsistent)
{
    // The cases cover the full 32-bit range with the largest and the smallest page, a minimum
    // above the maximum, and a range of one unit with position and page far outside it.
    struct Case
    {
        int32_t minimum, maximum, position, page;
    } const cases[] = {
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MAX, INT32_MIN, 1},
        {INT32_MAX, INT32_MIN, 0, INT32_MIN},
        {0, 0, INT32_MIN, INT32_MAX},
    };
    for (auto const& c : cases)
    {
        NScrollBar& bar = MakeBar(NOrientation::Vertical, 0, 99, 0, 10);
        NXmlItem item;
        item.SetAttribute(NStringAndHashT<24>("mmin"), NVariant(c.minimum));
        item.SetAttribute(NStringAndHashT<24>("mmax"), NVariant(c.maximum));
        item.SetAttribute(NStringAndHashT<24>("pos"), NVariant(c.position));
        item.SetAttribute(NStringAndHashT<24>("pagesize"), NVariant(c.page));
        // The values arrive through the loading path, which has to limit them before any later
        // operation calculates with them.
        bar.LoadState(item);
        EXPECT_GE(bar.pageSize, 1);
        bar.CalculateLocatorPosition(kArrow, 20);
        EXPECT_LE(bar.thumbStart, bar.thumbEnd);
        bar.PageDown(1);
        bar.ScrollEnd(1);
        NVector2DT<int> const p = At(bar, 100);
        // This is 1000 notches downwards in one event, added to a position that may already be
        // near the upper limit of 32 bits.
        Mouse(E::kWheel, p.x, p.y, 0, -120000);
        Press(bar, bar.thumbStart + 1);
        Move(bar, 199);
        Release(bar, 199);
        // With the minimum above the maximum no position can satisfy both bounds, so that case
        // only has to get through the operations.
        if (bar.minimum <= bar.maximum)
        {
            EXPECT_GE(bar.position, bar.minimum);
            // The sum is formed in 64 bits because the last visible unit may not fit 32 bits when
            // the position or the page is extreme.
            EXPECT_LE(int64_t(bar.position) + bar.pageSize - 1, int64_t(bar.maximum));
        }
        delete &bar;
    }
}
