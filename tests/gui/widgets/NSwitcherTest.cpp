// The switcher driven through the window's control tree: its arrow buttons and their
// repeat timing on an injected clock, the value list on a click, the wheel and the keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "gui/core/NLayout.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMenu.h"
#include "gui/widgets/NRepeaterButton.h"
#include "gui/widgets/NSwitcher.h"
#include "system/timers/NTimer.h"
#include "tests/gui/widgets/NValueWidgetRig.h"

using namespace widgettest;

namespace
{
using States = NValueNumber<int, int, 1, 0>;

// Narrows each character to a char, so it suits only plain ASCII texts such as ids and help names.
std::string Text(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}

// Time in milliseconds. It is shared by all tests in this file and moves only when a test assigns
// it, so a test about timing sets its own start.
int64_t clockNow = 0;
int64_t Clock()
{
    return clockNow;
}

// Records the value each time OnChange runs, with the injected clock's time.
struct ChangeLog : NEventTarget
{
    ~ChangeLog() override { Clear(); }
    void On(NOnNotifyParams&) { times.push_back(clockNow); }
    std::vector<int64_t> times;
};

// A 100 x 20 switcher at (10, 10) of the window over the states 0..max.
class SwitcherTest : public ::testing::Test
{
protected:
    SwitcherTest() { NTimer::SetClock(&Clock); }
    // The switcher is deleted here in the body, while log and rig still exist. A test that deletes
    // its switcher itself must set the pointer to null, which makes this delete do nothing. The
    // clock and the right-click switch are global and go back to their defaults for the next test.
    ~SwitcherTest() override
    {
        delete switcher;
        NTimer::SetClock(nullptr);
        NWindowSwitches::RightClickDefault = 0;
    }
    NSwitcher& Make(int start, int max, char arrows)
    {
        // The start state is also the default: a reset brings the value back to it, as the
        // right-release test relies on.
        value = new States(NTypeStorage<int, int>(start), 0, max);
        switcher = new NSwitcher(*rig.window, "s", value, 1, arrows);
        Place(*switcher, 10, 10, 100, 20);
        if (switcher->upButton != nullptr)
        {
            // Where the two right-side layouts put them: the up button outermost.
            Place(*switcher->upButton, 84, 2, 14, 16);
            // The rectangles are relative to the switcher: the down button covers x 68 to 81 and
            // the up button 84 to 97, which is 94 to 107 in the window.
            Place(*switcher->downButton, 68, 2, 14, 16);
        }
        switcher->OnChange.Add(&log, &ChangeLog::On);
        return *switcher;
    }

    Rig rig;
    ChangeLog log;
    States* value = nullptr;
    NSwitcher* switcher = nullptr;
};
} // namespace

TEST_F(SwitcherTest, ArrowsGiveTwoRepeaterButtonsInRightSideLayoutsUpOutermost)
{
    NSwitcher& s = Make(1, 3, 1);
    EXPECT_EQ(s.controlType, NControlType::kSwitcher);
    EXPECT_TRUE(s.HasA(NControl::kTabStop));
    EXPECT_EQ(s.layoutRatio.y, 0);
    EXPECT_EQ(s.unitAlphaMetric, int(NStyleMetrics::kUnitAlphaSwitcher));
    EXPECT_EQ(s.unitColorizeMetric, int(NStyleMetrics::kUnitColorizeSwitcher));
    ASSERT_NE(s.upButton, nullptr);
    ASSERT_NE(s.downButton, nullptr);
    EXPECT_EQ(s.GetSubControlCount(), 2);
    EXPECT_EQ(Text(s.upButton->id), "Right");
    EXPECT_EQ(Text(s.downButton->id), "Left");
    for (NRepeaterButton* b : {s.upButton, s.downButton})
    {
        EXPECT_EQ(b->controlType, NControlType::kNobackground);
        EXPECT_TRUE(b->HasA(NControl::kUseParentHelp));
        EXPECT_EQ(b->initialDelay, 500);
        EXPECT_EQ(b->minimumInterval, 40);
    }
    ASSERT_EQ(s.layouts.GetCount(), 2);
    EXPECT_EQ(s.upButton->placingLayout, s.layouts[0]) << "the first layout takes the right end";
    EXPECT_EQ(s.downButton->placingLayout, s.layouts[1]);
}

TEST_F(SwitcherTest, WithoutArrowsThereAreNoButtonsAndALeftClickStillOpensTheValueList)
{
    NSwitcher& s = Make(1, 3, 0);
    EXPECT_EQ(s.upButton, nullptr);
    EXPECT_EQ(s.downButton, nullptr);
    EXPECT_EQ(s.GetSubControlCount(), 0);
    EXPECT_EQ(s.layouts.GetCount(), 0);
    // Window (40, 20) is (30, 10) inside the switcher, which is well within its area.
    EXPECT_EQ(rig.Mouse(E::kLeftDown, 40, 20), 1);
    EXPECT_EQ(s.valueSetMenu, nullptr) << "the press only";
    EXPECT_EQ(rig.Mouse(E::kLeftUp, 40, 20), 1);
    ASSERT_NE(s.valueSetMenu, nullptr) << "the value list opens on the release";
    EXPECT_TRUE(s.valueSetMenu->HasA(NControl::kModal));
    // Both ends of the range count: 0 to 3 gives four entries.
    EXPECT_EQ(s.valueSetMenu->GetList().GetCount(), 4) << "one entry per state";
}

TEST_F(SwitcherTest, HoldingRightStepsAfter500MsThenFasterDownToEvery40Ms)
{
    Make(0, 1000, 1);
    clockNow = 0;
    // Press on the up button, at window (10 + 84 + 5, 10 + 2 + 5).
    rig.Mouse(E::kLeftDown, 99, 17);
    // Runs the queued events before the clock moves, so that the step made by the press is logged
    // at time 0.
    NEventProcessor::Global.ExecuteEvents();
    // Pumping timers and events at every millisecond makes the logged times exact; a coarser step
    // would blur the 500 and 40 checked below.
    for (clockNow = 1; clockNow <= 8000; ++clockNow)
    {
        NTimer::Pump();
        NEventProcessor::Global.ExecuteEvents();
    }
    rig.Mouse(E::kLeftUp, 99, 17);
    NEventProcessor::Global.ExecuteEvents();
    ASSERT_GE(log.times.size(), 10u);
    EXPECT_EQ(log.times[0], 0) << "one step on the press";
    EXPECT_EQ(log.times[1], 500) << "the first repeat after the initial delay";
    // Gaps start with the one between the first and second repeat, since times[1] - times[0] is
    // the initial delay and not part of the speeding up.
    std::vector<int64_t> gaps;
    for (size_t i = 2; i < log.times.size(); ++i)
        gaps.push_back(log.times[i] - log.times[i - 1]);
    for (size_t i = 1; i < gaps.size(); ++i)
        EXPECT_LE(gaps[i], gaps[i - 1]) << "never slower again, at repeat " << i;
    EXPECT_LT(gaps.front(), 500);
    EXPECT_EQ(gaps.back(), 40) << "the shortest interval";
    // The value started at 0 and each change is one step, so the two counts agree. The maximum of
    // 1000 is out of reach: at 40 ms or more per repeat, 8 seconds give fewer than 200 steps.
    EXPECT_EQ(*value->value, int(log.times.size()));
    // Released: nothing more.
    size_t const held = log.times.size();
    // Events are run only once after this loop, which is enough because just the number of changes
    // matters here, not their times.
    for (clockNow = 8001; clockNow <= 8500; ++clockNow)
        NTimer::Pump();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(log.times.size(), held);
}

TEST_F(SwitcherTest, TheWheelStepsOneStatePerNotch)
{
    // Each case starts at 5 of 0 to 8, and a notch is 120. So -240 gives 5 - 2 = 3, and a part of
    // a notch such as 30 still steps once. -720 would give -1 and stops at 0. However many states
    // a wheel event crosses, it fires one change; with Shift or Command it does nothing.
    struct Case
    {
        int delta;
        int flags;
        int after;
        size_t changes;
    } const cases[] = {
        {-240, 0, 3, 1},     {120, 0, 6, 1},        {360, 0, 8, 1},  {30, 0, 6, 1},  {-30, 0, 4, 1},
        {120, kShift, 5, 0}, {120, kCommand, 5, 0}, {-720, 0, 0, 1}, {360, 0, 8, 1},
    };
    for (Case const& c : cases)
    {
        Make(5, 8, 0);
        log.times.clear();
        rig.Wheel(c.delta, c.flags, 40, 20);
        EXPECT_EQ(*value->value, c.after) << c.delta << " " << c.flags;
        EXPECT_EQ(log.times.size(), c.changes) << c.delta << " " << c.flags;
        delete switcher;
        // Keeps the fixture's destructor from deleting the same switcher again after the last
        // case.
        switcher = nullptr;
    }
}

TEST_F(SwitcherTest, UpAndDownKeysStepAndTheLastStateFiresNothing)
{
    // Key 30 steps up and key 31 steps down. At either end of 0 to 3 the value stays and no change
    // fires, yet the key still counts as handled.
    struct Case
    {
        int start;
        int key;
        int after;
        size_t changes;
    } const cases[] = {{1, 30, 2, 1}, {3, 30, 3, 0}, {1, 31, 0, 1}, {0, 31, 0, 0}};
    for (Case const& c : cases)
    {
        NSwitcher& s = Make(c.start, 3, 1);
        // The switcher needs the focus for the key events to reach it.
        s.SetFocus();
        log.times.clear();
        EXPECT_EQ(rig.Key(E::kKeyDown, c.key), 1);
        EXPECT_EQ(rig.Key(E::kKeyUp, c.key), 1);
        EXPECT_EQ(*value->value, c.after) << c.start << " " << c.key;
        EXPECT_EQ(log.times.size(), c.changes) << c.start << " " << c.key;
        delete switcher;
        switcher = nullptr;
    }
}

TEST_F(SwitcherTest, ARightReleaseResetsOrOpensTheDefaultMenu)
{
    // With RightClickDefault 0 a plain right click opens the menu and Command resets; with 1 the
    // two swap roles.
    struct Case
    {
        int rightClickDefault;
        int flags;
        bool resets;
    } const cases[] = {{0, 0, false}, {0, kCommand, true}, {1, 0, true}, {1, kCommand, false}};
    for (Case const& c : cases)
    {
        NWindowSwitches::RightClickDefault = uint8_t(c.rightClickDefault);
        Make(1, 3, 0);
        *value->value = 3;
        // Drops earlier trace entries so that the "domodal" count covers this click alone.
        rig.system.trace.clear();
        rig.Mouse(E::kRightDown, 40, 20, c.flags);
        EXPECT_EQ(*value->value, 3) << "nothing on the press";
        rig.Mouse(E::kRightUp, 40, 20, c.flags);
        EXPECT_EQ(*value->value, c.resets ? 1 : 3) << c.rightClickDefault << " " << c.flags;
        EXPECT_EQ(rig.CountTraced("domodal"), c.resets ? 0 : 1) << c.rightClickDefault << " " << c.flags;
        delete switcher;
        switcher = nullptr;
    }
}

TEST_F(SwitcherTest, CursorAndHelp)
{
    NSwitcher& s = Make(1, 3, 1);
    NCursor* custom = nullptr;
    EXPECT_EQ(s.GetCursor(NVector2DT<int>(5, 5), &custom), int(NStdCursor::kLink));
    NXmlItem item;
    s.GetHelpInfo(item);
    EXPECT_EQ(Text(item.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "Switcher");
    // Counts only the "controlitem" children, so other kinds of help entries do not affect the
    // result.
    size_t lines = 0;
    for (NXmlItem* i = item.children.first; i != nullptr; i = i->next)
        lines += Text(i->name) == "controlitem" ? 1 : 0;
    EXPECT_EQ(lines, 3u);
    EXPECT_TRUE(s.HasHelpInfo());
}
