// The list box driven as a person drives it: presses, double clicks, drags, the wheel and
// keys injected through the window's control tree, checked by the marks, checks, current
// row and row order they leave and by the notifications in the order they arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/basics/NListBoxInputFixture.h"

namespace
{
using namespace listinput;

// One pointer action: the event type, the row (and whether its check box), modifiers.
struct Act
{
    int type;
    int row;
    int flags = 0;
    bool onCheck = false;
};

std::vector<Act> Click(int row, int flags = 0, bool onCheck = false)
{
    return {{E::kLeftDown, row, flags, onCheck}, {E::kLeftUp, row, flags, onCheck}};
}

std::vector<Act> operator+(std::vector<Act> a, std::vector<Act> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

// The mouse script: each case starts from marks and a current row, plays its actions and
// leaves marks, checks, a current row, the rows' order and the notifications.
TEST_F(ListInput, MouseScriptsFollowTheSelectionCheckAndReorderRules)
{
    constexpr uint16_t kMulti = NListBoxFlags::MultiSelect, kMovable = NListBoxFlags::ItemMovable;
    struct Case
    {
        char const* name;
        uint16_t flags;
        bool checks;
        std::vector<int> marks;
        int current;
        std::vector<Act> acts;
        std::vector<int> wantMarks;
        int wantCurrent;
        std::vector<int> wantChecks;
        std::vector<std::string> wantLog;
        // The original rows now at the wanted marks (empty: the order is not checked).
        std::vector<int> wantValues = {};
    } const cases[] = {
        {"a plain click on a marked row keeps every mark",
         kMulti,
         false,
         {1, 3},
         1,
         Click(3),
         {1, 3},
         3,
         {},
         {"select"}},
        {"a plain click on an unmarked row leaves it the only mark",
         kMulti,
         false,
         {1, 3},
         1,
         Click(5),
         {5},
         5,
         {},
         {"select"}},
        {"Shift after Command extends from the anchor the Command-click moved",
         kMulti,
         false,
         {1},
         1,
         Click(4, kCommand) + Click(6, kShift),
         {4, 5, 6},
         6,
         {},
         {"select", "select"}},
        {"a Command-click on a marked row unmarks it",
         kMulti,
         false,
         {1, 3},
         1,
         Click(3, kCommand),
         {1},
         3,
         {},
         {"select"}},
        {"a click on the current marked row of a fully marked list clears every mark",
         kMulti,
         false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         2,
         Click(2),
         {},
         2,
         {},
         {"select"},
         {}},
        {"a click on a check box toggles only the check", 0, true, {}, 0, Click(2, 0, true), {}, 0, {2}, {"check 2"}},
        {"a double-click on a check box does not toggle it again",
         0,
         true,
         {},
         0,
         Click(2, 0, true) + std::vector<Act>{{E::kLeftDoubleClick, 2, 0, true}, {E::kLeftUp, 2, 0, true}},
         {},
         2,
         {2},
         {"check 2", "select"}},
        {"a click beside the check box selects the row", 0, true, {}, 0, Click(2), {}, 2, {}, {"select"}},
        {"dragging the marked rows 2 and 5 up by three stops the block at the top",
         kMulti | kMovable,
         false,
         {2, 5},
         2,
         std::vector<Act>{{E::kLeftDown, 5}, {E::kMouseMove, 2}, {E::kLeftUp, 2}},
         {0, 2},
         2,
         {},
         {"select", "moving 5,2", "move 5,2", "select"},
         {2, 5}},
        {"a Command-press unmarks row 0 and drags rows 2 and 5 down by nine",
         kMulti | kMovable,
         false,
         {0, 2, 5},
         1,
         std::vector<Act>{{E::kLeftDown, 0, kCommand}, {E::kMouseMove, 9}, {E::kLeftUp, 9}},
         {8, 9},
         9,
         {},
         {"select", "moving 0,9", "move 0,9", "select"},
         {2, 5}},
        {"one OnItemMoving per step, OnItemMove then OnSelect at the end",
         kMulti | kMovable,
         false,
         {2, 5},
         2,
         std::vector<Act>{{E::kLeftDown, 5},
                          {E::kMouseMove, 4},
                          {E::kMouseMove, 4},
                          {E::kMouseMove, 3},
                          {E::kMouseMove, 2},
                          {E::kLeftUp, 2}},
         {0, 2},
         2,
         {},
         {"select", "moving 5,4", "moving 5,3", "moving 5,2", "move 5,2", "select"},
         {2, 5}},
        {"a single-selection drag moves the current row",
         kMovable,
         false,
         {},
         0,
         std::vector<Act>{{E::kLeftDown, 1}, {E::kMouseMove, 4}, {E::kLeftUp, 4}},
         {},
         4,
         {},
         {"select", "moving 1,4", "move 1,4", "select"},
         {}},
        {"moves after a double-click press reorder nothing",
         kMovable,
         false,
         {},
         0,
         Click(1) + std::vector<Act>{{E::kLeftDoubleClick, 1}, {E::kMouseMove, 4}, {E::kLeftUp, 4}},
         {},
         1,
         {},
         {"select"}},
        {"moves without a press do nothing",
         kMovable,
         false,
         {},
         0,
         std::vector<Act>{{E::kMouseMove, 4}},
         {},
         0,
         {},
         {}},
        {"the pointer selects with SelectOnMove",
         NListBoxFlags::SelectOnMove,
         false,
         {},
         0,
         std::vector<Act>{{E::kMouseMove, 3}, {E::kMouseMove, 3}, {E::kMouseMove, 6}},
         {},
         6,
         {},
         {"select", "select"}},
        {"SkipDisabled ignores a press on the disabled row 7",
         NListBoxFlags::SkipDisabled,
         false,
         {},
         0,
         Click(7),
         {},
         0,
         {},
         {}},
        {"without SkipDisabled the disabled row 7 is chosen", 0, false, {}, 0, Click(7), {}, 7, {}, {"select"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(10, c.flags, c.checks);
        static_cast<Row*>(list->GetItem(2))->SetHasCheckBox(1);
        static_cast<Row*>(list->GetItem(7))->SetEnabled(0);
        Start(c.marks, c.current);
        for (Act const& a : c.acts)
            SendAt(a.type, At(a.row, a.onCheck), a.flags);
        EXPECT_EQ(Marked(), c.wantMarks);
        EXPECT_EQ(list->GetSelected(), c.wantCurrent);
        EXPECT_EQ(Checked(), c.wantChecks);
        EXPECT_EQ(log.seen, c.wantLog);
        if (!c.wantValues.empty())
        {
            EXPECT_EQ(Values(c.wantMarks), c.wantValues);
        }
        log.Clear();
        delete list;
        log.seen.clear();
    }
}

// The wheel scrolls a long list, and does nothing with SelectOnMove or a modifier held.
TEST_F(ListInput, TheWheelScrollsUnlessTheListSelectsOnMove)
{
    struct Case
    {
        uint16_t flags;
        int modifiers;
        bool scrolls;
    } const cases[] = {{0, 0, true}, {NListBoxFlags::SelectOnMove, 0, false}, {0, kShift, false}};
    for (Case const& c : cases)
    {
        Make(40, c.flags, false, 100);
        NVector2DT<int> const p = At(2);
        int const top = list->GetItemRect(0).top;
        Send(E::kMouseMove, p.x, p.y);
        NEventProcessor::Global.ExecuteEvents();
        log.seen.clear();
        int const current = list->GetSelected();
        NSystemEventParams e;
        e.control = window;
        e.type = E::kWheel;
        e.x = p.x;
        e.y = p.y;
        e.flags = uint8_t(c.modifiers);
        e.wheel = -120;
        window->EventDispatcher(e);
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(list->GetItemRect(0).top < top, c.scrolls) << c.flags << " " << c.modifiers;
        EXPECT_EQ(list->GetSelected(), current);
        EXPECT_TRUE(log.seen.empty());
        log.Clear();
        delete list;
    }
}

// A drag ends with its events on a window activation change and on a refused drop; an
// accepted drop abandons it silently.
TEST_F(ListInput, AReorderEndsOnDeactivationOrARefusedDropAndIsAbandonedOnAnAcceptedOne)
{
    struct Case
    {
        char const* name;
        int end; // 0 activation change, 1 refused drop, 2 accepted drop
        std::vector<std::string> wantLog;
    } const cases[] = {
        {"activation change", 0, {"select", "moving 1,3", "move 1,3", "select"}},
        {"refused drop", 1, {"select", "moving 1,3", "move 1,3", "select"}},
        {"accepted drop", 2, {"select", "moving 1,3"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(10, NListBoxFlags::ItemMovable, false);
        Start({}, 0);
        SendAt(E::kLeftDown, At(1));
        SendAt(E::kMouseMove, At(3));
        if (c.end == 0)
        {
            NSystemEventParams e;
            e.type = E::kActivationChanged;
            list->Event(e);
        }
        else
            list->AfterDragDrop(*window, NStringT<60>("rows"), NVector2DT<int>(0, 0), char(c.end == 2));
        NEventProcessor::Global.ExecuteEvents();
        // Later moves no longer reorder: the press is over.
        SendAt(E::kMouseMove, At(5));
        SendAt(E::kLeftUp, At(5));
        EXPECT_EQ(log.seen, c.wantLog);
        EXPECT_EQ(Values({0, 1, 2, 3}), (std::vector<int>{0, 2, 3, 1}));
        log.Clear();
        delete list;
        log.seen.clear();
    }
}

// A list with DragSource hands its drag format to the window manager when the pointer
// moves over a row with the button down.
TEST_F(ListInput, ADragSourceStartsADragWithItsFormat)
{
    Make(10, NListBoxFlags::DragSource, false);
    list->dragFormat = NStringT<60>("presetrows");
    SendAt(E::kMouseMove, At(3));
    EXPECT_EQ(wm.dragSource, nullptr) << "no press, no drag";
    SendAt(E::kLeftDown, At(1));
    SendAt(E::kMouseMove, At(3));
    EXPECT_EQ(wm.dragSource, list);
    EXPECT_EQ(Narrow(wm.dragText), "presetrows");
    wm.dragSource = nullptr;
}

// The row's and the list's click hooks come before the selection rules.
TEST_F(ListInput, AClickHookThatTakesTheClickLeavesTheSelection)
{
    Make(10, 0, false);
    Start({}, 0);
    list->takesLClick = true;
    SendAt(E::kLeftDown, At(4));
    EXPECT_EQ(list->lClicks, std::vector<int>{4});
    EXPECT_EQ(list->GetSelected(), 0);
    list->takesLClick = false;
    SendAt(E::kLeftDown, At(4));
    EXPECT_EQ(list->GetSelected(), 4);
    EXPECT_EQ(log.seen, std::vector<std::string>{"select"});
}

// The pointer over a row's check box shows "link", or "no" on a disabled row; elsewhere
// the control's default, which the window system is then told.
TEST_F(ListInput, TheCursorOverACheckBoxSaysWhetherTheRowTakesAClick)
{
    struct Case
    {
        char const* name;
        bool checks;
        int row;
        bool onCheck;
        int want; // -2: the control's default
    } const cases[] = {
        {"enabled row's box", true, 2, true, NStdCursor::kLink},
        {"disabled row's box", true, 3, true, NStdCursor::kNo},
        {"beside the box", true, 2, false, -2},
        {"a list without check boxes", false, 2, true, -2},
    };
    // The window system is told the cursor of an active window with a style; this one
    // gives the check box its default size.
    struct CheckStyle : widgettest::FontStyle
    {
        int GetMetrics(NStyleMetrics::Enum m) override
        {
            return m == NStyleMetrics::kListBoxItemCheckBoxSize    ? 8
                   : m == NStyleMetrics::kDefaultListBoxItemHeight ? 14
                                                                   : 0;
        }
    } style;
    window->style = &style;
    window->SetA(NControl::kActive, true);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(10, 0, c.checks);
        static_cast<Row*>(list->GetItem(3))->SetEnabled(0);
        NVector2DT<int> const p = At(c.row, c.onCheck);
        NVector2DT<int> const local(p.x - list->originInWindow.x, p.y - list->originInWindow.y);
        int const fallback = list->NControl::GetCursor(local, nullptr);
        EXPECT_EQ(list->GetCursor(local, nullptr), c.want == -2 ? fallback : c.want);
        wm.system.trace.clear();
        SendAt(E::kMouseMove, p);
        if (c.want >= 0)
        {
            EXPECT_TRUE(Traced("cursor " + std::to_string(c.want) + " w"));
        }
        log.Clear();
        delete list;
    }
    window->style = nullptr;
}
