// The list box driven as a person drives it: presses, double clicks, drags, the wheel and
// keys injected through the window's control tree, checked by the marks, checks, current
// row and row order they leave and by the notifications in the order they arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/events/NEventTarget.h"
#include "gui/lists/NListBox.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using E = NSystemEventParams;
using widgettest::Place;

// Modifier keys held during an action. The helpers below pass them on as the flags of the event
// they send.
constexpr int kCommand = E::kCommand, kShift = E::kShift;

// A row that remembers the index it was created at, so a test can still tell which row is which
// after a reorder. Its content is empty because these tests look at state and notifications, not
// at painting.
struct Row : NListBoxItemWithFeaturesAndCheckStorage
{
    explicit Row(int v) : value(v) {}
    NContent GetContent(NListBox&, NListItemState::Set) override { return NContent(); }
    int value;
};
using Rows = NList<Row, 0>;

// A list box whose Delete key and click hooks can be switched on.
class HookedList : public NListBox
{
public:
    using NListBox::NListBox;
    bool OnDeleteKey() override
    {
        ++deletes;
        return takesDelete;
    }
    // Records the clicked row, then answers with takesLClick. Returning true claims the click, and
    // the list then leaves its selection alone; false lets the selection rules run.
    bool ProcessLClick(int index) override
    {
        lClicks.push_back(index);
        return takesLClick;
    }
    int deletes = 0;
    bool takesDelete = false;
    bool takesLClick = false;
    std::vector<int> lClicks;
};

// Every notification of the list in the order it ran.
struct Log : NEventTarget
{
    ~Log() override { Clear(); }
    void Select(NOnNotifyParams&) { seen.push_back("select"); }
    void Enter(NOnNotifyParams&) { seen.push_back("enter"); }
    // The cast holds because Make fills the list with Row objects only. The text carries the row's
    // value rather than its position, so it names the original row.
    void Check(NOnItemParams<NListBoxItem*>& p)
    {
        seen.push_back("check " + std::to_string(static_cast<Row*>(p.item)->value));
    }
    // x is the row the drag was pressed on and y the row it has reached: pressing row 5 and moving
    // over 4, 3 and 2 logs "moving 5,4", "moving 5,3" and "moving 5,2", with x unchanged.
    void Moving(NOnItemParams<NVector2DT<int>>& p)
    {
        seen.push_back("moving " + std::to_string(p.item.x) + "," + std::to_string(p.item.y));
    }
    void Move(NOnItemParams<NVector2DT<int>>& p)
    {
        seen.push_back("move " + std::to_string(p.item.x) + "," + std::to_string(p.item.y));
    }
    std::vector<std::string> seen;
};

// A list of `count` rows valued 0 .. count-1 at (10, 5) of the 300 x 200 window.
class ListInput : public widgettest::WindowFixture
{
protected:
    // Builds a new list on each call and points the fixture at it, so a test that loops over cases
    // deletes the old one before calling again. At 14 pixels a row, ten rows need 140 and fit the
    // default height of 190, while 40 rows need 560 and overflow the 100 used by the wheel test.
    HookedList& Make(int count, uint16_t flags, bool checks, int height = 190)
    {
        list = new HookedList(*window, NStringT<60>("list"));
        rows = new Rows;
        for (int i = 0; i < count; ++i)
            rows->Add(new Row(i));
        list->SetProvider(new NListBoxItemProvider_FromList<Rows>(rows, true), true);
        // The requested flags are added to those the list starts with, so its defaults stay in
        // force.
        list->flags = uint16_t(list->flags | flags);
        list->SetListFlag(NListBox::kItemChecks, checks);
        list->itemHeight = 14;
        Place(*list, 10, 5, 150, height);
        window->ActualiseControlChain();
        list->Actualise();
        list->SetFocus();
        // The handlers are attached after the set-up calls, so a notification raised directly by
        // those calls does not reach the log.
        list->OnSelect.Add(&log, &Log::Select);
        list->OnEnter.Add(&log, &Log::Enter);
        list->OnItemCheck.Add(&log, &Log::Check);
        list->OnItemMoving.Add(&log, &Log::Moving);
        list->OnItemMove.Add(&log, &Log::Move);
        return *list;
    }
    // The middle of a row, or of its check box, in window coordinates.
    NVector2DT<int> At(int row, bool checkBox = false) const
    {
        // The row rectangle is relative to the list, so originInWindow is added to reach the
        // window coordinates that Send takes. For a row spanning 0 to 149 the plain x is 149 / 2 +
        // 20 = 94, well to the right of a check box at the left edge.
        NRectT<int> const r = list->GetItemRect(row);
        int const x = checkBox ? r.left + list->checkBoxMargin + list->checkBoxSize / 2 : (r.left + r.right) / 2 + 20;
        return NVector2DT<int>(list->originInWindow.x + x, list->originInWindow.y + (r.top + r.bottom) / 2);
    }
    // Sends one pointer event and runs the event processor at once, so notifications waiting there
    // arrive before the next action and the log keeps the order of the actions.
    void SendAt(int type, NVector2DT<int> p, int flags = 0)
    {
        Send(type, p.x, p.y, flags);
        NEventProcessor::Global.ExecuteEvents();
    }
    void Key(int key, int flags = 0)
    {
        Send(E::kKeyDown, 0, 0, flags, key);
        Send(E::kKeyUp, 0, 0, flags, key);
        NEventProcessor::Global.ExecuteEvents();
    }
    // Collects positions in ascending order, so expected marks must be listed in ascending order
    // too. The marks are separate from the current row, which GetSelected reports.
    std::vector<int> Marked() const
    {
        std::vector<int> out;
        for (int i = 0; i < list->GetCount(); ++i)
            if ((list->GetItemState(i) & NListItemState::Selected) != 0)
                out.push_back(i);
        return out;
    }
    // Any bit of CheckMask counts as checked, so the different check states are not told apart.
    std::vector<int> Checked() const
    {
        std::vector<int> out;
        for (int i = 0; i < list->GetCount(); ++i)
            if ((list->GetItemState(i) & NListItemState::CheckMask) != 0)
                out.push_back(i);
        return out;
    }
    // Translates current positions into the original row numbers, in the order asked for. After
    // row 1 is dragged to position 3, positions 0 to 3 give 0, 2, 3, 1.
    std::vector<int> Values(std::vector<int> const& at) const
    {
        std::vector<int> out;
        for (int i : at)
            out.push_back(static_cast<Row*>(list->GetItem(i))->value);
        return out;
    }
    // Sets the state a case begins with. The current row is set first and all marks are cleared
    // after it, so only the listed rows end up marked. Events still waiting are then run before
    // the log is emptied, otherwise they would show up among the notifications of the case.
    void Start(std::vector<int> const& marks, int current)
    {
        list->SetSelected(NTypeStorage<int, int>(current), 0);
        list->SelectAll(0, 0);
        for (int i : marks)
            list->SetSelected(i, 1, 0);
        NEventProcessor::Global.ExecuteEvents();
        log.seen.clear();
    }

    // The list of the latest Make call. Tests that loop delete it at the end of each round, so it
    // is valid only until then.
    HookedList* list = nullptr;
    Rows* rows = nullptr;
    Log log;
};

// One pointer action: the event type, the row (and whether its check box), modifiers.
struct Act
{
    int type;
    // A position, not a Row value: it is looked up when the action is played, so after a reorder
    // it means whichever row lies there at that moment.
    int row;
    int flags = 0;
    bool onCheck = false;
};

std::vector<Act> Click(int row, int flags = 0, bool onCheck = false)
{
    return {{E::kLeftDown, row, flags, onCheck}, {E::kLeftUp, row, flags, onCheck}};
}

// Joins two scripts into one, so Click(4, kCommand) + Click(6, kShift) plays as four events: press
// and release on row 4, then press and release on row 6.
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
    // Marks and current rows are positions in the list, while the checks in wantLog name row
    // values. The state wanted is the one after the last action.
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
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(10, c.flags, c.checks);
        // The check box cases act on row 2, so that row is given its box. Each round has a new
        // list, so this is repeated per case.
        static_cast<Row*>(list->GetItem(2))->SetHasCheckBox(1);
        Start(c.marks, c.current);
        // At is called anew for each action because an earlier one may have changed the layout.
        for (Act const& a : c.acts)
            SendAt(a.type, At(a.row, a.onCheck), a.flags);
        EXPECT_EQ(Marked(), c.wantMarks);
        // The current row need not be marked: a Command-click on marked row 3 leaves only row 1
        // marked, yet row 3 becomes current.
        EXPECT_EQ(list->GetSelected(), c.wantCurrent);
        EXPECT_EQ(Checked(), c.wantChecks);
        // Compares count as well as order, so a repeated notification fails too. Two moves over
        // row 4 in the stepwise drag must give a single "moving 5,4".
        EXPECT_EQ(log.seen, c.wantLog);
        if (!c.wantValues.empty())
        {
            // Dragging by three rows takes row 5 to position 2, while row 2 can only rise to
            // position 0. The wanted marks {0, 2} must therefore hold the values {2, 5}, which
            // shows that the marks travelled with their rows.
            EXPECT_EQ(Values(c.wantMarks), c.wantValues);
        }
        // Clear is inherited from NEventTarget and runs while the list still exists. It knows
        // nothing of seen, which is emptied separately.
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
        // The pointer is put over the list before the wheel turns. With SelectOnMove this move
        // itself may select row 2 and log it, so the log is emptied and the current row read only
        // afterwards.
        Send(E::kMouseMove, p.x, p.y);
        NEventProcessor::Global.ExecuteEvents();
        log.seen.clear();
        int const current = list->GetSelected();
        // The event is filled in by hand because SendAt has no parameter for the wheel amount.
        NSystemEventParams e;
        e.control = window;
        e.type = E::kWheel;
        e.x = p.x;
        e.y = p.y;
        e.flags = uint8_t(c.modifiers);
        e.wheel = -120;
        window->EventDispatcher(e);
        NEventProcessor::Global.ExecuteEvents();
        // Scrolling towards the end moves row 0 upwards, so its top becomes smaller than before.
        // Comparing with c.scrolls also makes the test fail when a list scrolls that should stay
        // still.
        EXPECT_EQ(list->GetItemRect(0).top < top, c.scrolls) << c.flags << " " << c.modifiers;
        // Even the list that scrolls must keep its current row and notify nobody.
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
        // Row 0 is current, so the press on row 1 changes the selection and accounts for the first
        // "select" in each wanted log.
        Start({}, 0);
        SendAt(E::kLeftDown, At(1));
        SendAt(E::kMouseMove, At(3));
        if (c.end == 0)
        {
            // This event goes straight to the list, without a position and without passing through
            // the window.
            NSystemEventParams e;
            e.type = E::kActivationChanged;
            list->Event(e);
        }
        else
            list->AfterDragDrop(*window, NStringT<60>("rows"), NVector2DT<int>(0, 0), char(c.end == 2));
        // Neither way of ending the drag goes through SendAt, so the event processor has to be run
        // here.
        NEventProcessor::Global.ExecuteEvents();
        // Later moves no longer reorder: the press is over.
        SendAt(E::kMouseMove, At(5));
        SendAt(E::kLeftUp, At(5));
        // If the drag were still alive, the move to row 5 would add another "moving" entry, and
        // the release a closing "move".
        EXPECT_EQ(log.seen, c.wantLog);
        // The order is the same for all three endings, the accepted drop included: rows are
        // already rearranged while the pointer moves, and the ending decides only whether "move"
        // and the last "select" follow.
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
    // A move without a press comes first, to show that hovering alone starts no drag.
    SendAt(E::kMouseMove, At(3));
    EXPECT_EQ(wm.dragSource, nullptr) << "no press, no drag";
    SendAt(E::kLeftDown, At(1));
    SendAt(E::kMouseMove, At(3));
    EXPECT_EQ(wm.dragSource, list);
    EXPECT_EQ(Narrow(wm.dragText), "presetrows");
    // Reset by hand so that the window manager no longer points at the list when the fixture is
    // taken down.
    wm.dragSource = nullptr;
}

// The row's and the list's click hooks come before the selection rules.
TEST_F(ListInput, AClickHookThatTakesTheClickLeavesTheSelection)
{
    Make(10, 0, false);
    Start({}, 0);
    list->takesLClick = true;
    // The press alone is enough to reach the hook; no release is sent in this test.
    SendAt(E::kLeftDown, At(4));
    EXPECT_EQ(list->lClicks, std::vector<int>{4});
    EXPECT_EQ(list->GetSelected(), 0);
    list->takesLClick = false;
    SendAt(E::kLeftDown, At(4));
    EXPECT_EQ(list->GetSelected(), 4);
    // One entry for two presses: the one the hook took raised no notification, and the second,
    // which it let through, raised a single "select".
    EXPECT_EQ(log.seen, std::vector<std::string>{"select"});
}
