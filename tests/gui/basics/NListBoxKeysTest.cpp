// The list box's key table: keys injected through the window's control tree to the
// focused list, in one and three columns with a page of four and a half rows, checked by
// the current row, marks, checks and notifications they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/basics/NListBoxInputFixture.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using namespace listinput;

// Codes passed to Key in the table test and stored in NSystemEventParams::key in the allocation
// test.
constexpr int kHome = 1, kEnd = 4, kPageUp = 11, kPageDown = 12, kReturn = 13, kEscape = 27, kLeft = 28, kRight = 29,
              kUp = 30, kDown = 31, kKeyA = 65, kDelete = 127;
constexpr uint16_t kMulti = NListBoxFlags::MultiSelect;

// Twenty rows; the page shows `pageRows` rows, so a page key moves by its whole part.
class ListKeys : public ListInput
{
protected:
    // The caller owns the list this leaves in `list`: both tests delete it by hand before making
    // the next one.
    void MakeKeyList(uint16_t flags, bool checks, int columns, double pageRows)
    {
        Make(20, flags, checks);
        // The row height is measured on the list as Make first lays it out. The rectangle's bottom
        // is inclusive, hence the + 1: a row from 0 to 19 is 20 high.
        NRectT<int> const r = list->GetItemRect(0);
        int const h = r.bottom - r.top + 1;
        list->columns = columns;
        // The height is cut to whole pixels: rows 20 high give 90 for 4.5 rows and 10 for 0.5.
        Place(*list, 10, 5, 150, int(h * pageRows));
        // Columns and size have both changed by now, so the list is brought up to date before any
        // key reaches it.
        list->Actualise();
    }
};
} // namespace

TEST_F(ListKeys, EveryKeyOfTheTableMovesMarksOrChecksAsItSays)
{
    // The cases fill this aggregate by position, so a new field belongs at the end, with a
    // default; put in the middle it would shift the values of every case.
    struct Case
    {
        char const* name;
        int key;
        int modifiers;
        uint16_t flags;
        bool checks;
        // Rows are numbered across the columns first. From row 7 in three columns, Left and Right
        // reach 6 and 8, while Up and Down move by three, to 4 and 10.
        int columns;
        int current;
        std::vector<int> marks;
        int wantCurrent;
        // Compared as a whole vector, so the order counts too. Without kMulti it stays empty even
        // where the current row moves.
        std::vector<int> wantMarks;
        std::vector<int> wantChecks;
        // The exact sequence of notifications; empty means none may arrive. "select" can also come
        // while the current row stays, as when Return takes row 7 out of {3, 7}, yet Escape clears
        // both marks silently.
        std::vector<std::string> wantLog;
        // Four whole rows make a page: Page Up goes from 7 to 3, and in three columns Page Down
        // goes from 2 to 4 * 3 + 2 = 14. With 0.5 the whole part is 0, so the row stays and
        // nothing is notified. A case that sets a later field must spell this one out.
        double pageRows = 4.5;
        int wantDeletes = 0;
        // No row shown (selectedIndex -1): a menu before the pointer reaches a row.
        bool hidden = false;
    } const cases[] = {
        {"Home", kHome, 0, 0, false, 1, 7, {}, 0, {}, {}, {"select"}},
        {"End", kEnd, 0, 0, false, 1, 7, {}, 19, {}, {}, {"select"}},
        {"Page Up", kPageUp, 0, 0, false, 1, 7, {}, 3, {}, {}, {"select"}},
        {"Page Up near the top", kPageUp, 0, 0, false, 1, 2, {}, 0, {}, {}, {"select"}},
        {"Page Down", kPageDown, 0, 0, false, 1, 7, {}, 11, {}, {}, {"select"}},
        {"Page Down near the end", kPageDown, 0, 0, false, 1, 18, {}, 19, {}, {}, {"select"}},
        {"Page Down with a page below one row", kPageDown, 0, 0, false, 1, 7, {}, 7, {}, {}, {}, 0.5},
        {"Up", kUp, 0, 0, false, 1, 7, {}, 6, {}, {}, {"select"}},
        {"Up on the first row", kUp, 0, 0, false, 1, 0, {}, 0, {}, {}, {}},
        {"Down", kDown, 0, 0, false, 1, 7, {}, 8, {}, {}, {"select"}},
        {"Down on the last row", kDown, 0, 0, false, 1, 19, {}, 19, {}, {}, {}},
        {"Left in one column", kLeft, 0, 0, false, 1, 7, {}, 7, {}, {}, {}},
        {"Right in one column", kRight, 0, 0, false, 1, 7, {}, 7, {}, {}, {}},
        {"Left in three columns", kLeft, 0, 0, false, 3, 7, {}, 6, {}, {}, {"select"}},
        {"Right in three columns", kRight, 0, 0, false, 3, 7, {}, 8, {}, {}, {"select"}},
        {"Up in three columns", kUp, 0, 0, false, 3, 7, {}, 4, {}, {}, {"select"}},
        {"Down in three columns", kDown, 0, 0, false, 3, 7, {}, 10, {}, {}, {"select"}},
        {"Page Down in three columns", kPageDown, 0, 0, false, 3, 2, {}, 14, {}, {}, {"select"}},
        {"Page Up in three columns", kPageUp, 0, 0, false, 3, 14, {}, 2, {}, {}, {"select"}},
        {"Shift Down extends the marks", kDown, E::kShift, kMulti, false, 1, 7, {7}, 8, {7, 8}, {}, {"select"}},
        {"plain Down moves the only mark", kDown, 0, kMulti, false, 1, 7, {7}, 8, {8}, {}, {"select"}},
        {"Return raises OnEnter", kReturn, 0, 0, false, 1, 7, {}, 7, {}, {}, {"enter"}},
        {"Return toggles the mark in multiple selection",
         kReturn,
         0,
         kMulti,
         false,
         1,
         7,
         {3, 7},
         7,
         {3},
         {},
         {"select"}},
        {"Return toggles the check of a row with a check box", kReturn, 0, 0, true, 1, 7, {}, 7, {}, {7}, {"check 7"}},
        {"Escape clears every mark in multiple selection", kEscape, 0, kMulti, false, 1, 7, {3, 7}, 7, {}, {}, {}},
        {"Ctrl+A marks every row",
         kKeyA,
         E::kCommand,
         kMulti,
         false,
         1,
         7,
         {7},
         7,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         {},
         {"select"}},
        {"A alone marks nothing", kKeyA, 0, kMulti, false, 1, 7, {7}, 7, {7}, {}, {}},
        {"Delete asks OnDeleteKey", kDelete, 0, 0, false, 1, 7, {}, 7, {}, {}, {}, 4.5, 1},
        {"Down with no row shown shows the first", kDown, 0, 0, false, 1, 7, {}, 0, {}, {}, {"select"}, 4.5, 0, true},
        {"Up with no row shown shows the last", kUp, 0, 0, false, 1, 7, {}, 19, {}, {}, {"select"}, 4.5, 0, true},
        {"Down on the current row 0 not shown shows it",
         kDown,
         0,
         0,
         false,
         1,
         0,
         {},
         0,
         {},
         {},
         {"select"},
         4.5,
         0,
         true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeKeyList(c.flags, c.checks, c.columns, c.pageRows);
        Start(c.marks, c.current);
        // Written after Start, which is given the current row. Down then lands on 0 rather than 8,
        // and even a start on row 0 raises "select".
        if (c.hidden)
            list->selectedIndex = -1;
        Key(c.key, c.modifiers);
        EXPECT_EQ(list->GetSelected(), c.wantCurrent);
        EXPECT_EQ(Marked(), c.wantMarks);
        EXPECT_EQ(Checked(), c.wantChecks);
        EXPECT_EQ(log.seen, c.wantLog);
        EXPECT_EQ(list->deletes, c.wantDeletes);
        log.Clear();
        delete list;
        // Emptied again after the delete, so nothing recorded while the list goes away counts for
        // the next case.
        log.seen.clear();
    }
}

// Repeated clicks, keys and hovering allocate nothing once the first round has run. The
// events go to the list box itself: the scripted window system writes each cursor call
// of the dispatcher into its trace as text.
TEST_F(ListKeys, RepeatedClicksKeysAndHoverAllocateNothing)
{
    // Runs the queued events at once, so their work falls inside the round that caused it. `list`
    // is read at each call, so the same helper later serves the second list.
    auto to = [&](int type, NVector2DT<int> p, int key = 0) {
        NSystemEventParams e;
        e.control = window;
        e.type = type;
        e.SetPosition(p);
        e.key = key;
        list->Event(e);
        NEventProcessor::Global.ExecuteEvents();
    };
    auto key = [&](int k) {
        to(E::kKeyDown, NVector2DT<int>(0, 0), k);
        to(E::kKeyUp, NVector2DT<int>(0, 0), k);
    };
    // Four and a half rows show: every pointer action stays on rows 0 to 4.
    MakeKeyList(0, true, 1, 4.5);
    HookedList* const plain = list;
    // The log keeps its room: what it records allocates nothing after the first round.
    log.seen.reserve(64);
    // Clearing a vector keeps its capacity, so later rounds refill it without allocating.
    list->lClicks.reserve(64);
    // Home brings the list back to row 0, so the pointer moves find the top rows and the next
    // round's click on row 3 selects anew.
    auto round = [&] {
        log.seen.clear();
        list->lClicks.clear();
        to(E::kLeftDown, At(3));
        to(E::kLeftUp, At(3));
        to(E::kLeftDown, At(2, true));
        to(E::kLeftUp, At(2, true));
        key(kDown);
        key(kUp);
        key(kPageDown);
        key(kHome);
        to(E::kMouseMove, At(1));
        to(E::kMouseMove, At(4));
    };
    // Uncounted rounds, so that allocations made only on first use stay out of the scope below.
    round();
    round();
    int64_t count = 0;
    {
        zntest::AllocationScope scope;
        for (int k = 0; k < 20; ++k)
            round();
        // Read inside the scope and checked after it, because the vector of strings expected below
        // allocates too.
        count = scope.Count();
    }
    EXPECT_EQ(count, 0) << "clicks and keys";
    // Each round clears the log first, so this is the last round alone: the click on row 3, the
    // check of row 2, then Down, Up, Page Down and Home. The pointer moves add nothing without
    // SelectOnMove.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"select", "check 2", "select", "select", "select", "select"}))
        << "the rounds raise notifications";
    log.Clear();
    delete plain;
    log.seen.clear();

    Make(20, NListBoxFlags::SelectOnMove, false);
    log.seen.reserve(64);
    auto hover = [&] {
        log.seen.clear();
        // The second 6 is a move within the same row, and ending on 1 makes the next round's 2 a
        // change again.
        for (int row : {2, 6, 6, 9, 1})
            to(E::kMouseMove, At(row));
    };
    hover();
    hover();
    {
        zntest::AllocationScope scope;
        for (int k = 0; k < 20; ++k)
            hover();
        count = scope.Count();
    }
    EXPECT_EQ(count, 0) << "hover";
}
