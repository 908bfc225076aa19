// The horizontal slider driven by a person through the window's control tree: where a
// press lands on the style's travel, the fine drag with the pointer held, the wheel,
// the keys, the interval form and the help it gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "gui/core/NWindowManager.h"
#include "gui/widgets/NTapTempoClock.h"
#include "gui/widgets/NTracker.h"
#include "tests/gui/widgets/NValueWidgetRig.h"

using namespace widgettest;

namespace
{
// A 120 x 20 tracker at (20, 30) of the window: control x is window x - 20.
class TrackerTest : public ::testing::Test
{
protected:
    // The switches are global and change what presses and drags do, so each test begins from the
    // same setting: tablet mode off, and a plain right click resets.
    TrackerTest()
    {
        NWindowSwitches::EnableTabletMode = 0;
        NWindowSwitches::ForceEnableTabletMode = 0;
        NWindowSwitches::RightClickDefault = 1;
    }
    ~TrackerTest() override
    {
        NWindowSwitches::EnableTabletMode = 0;
        NWindowSwitches::ForceEnableTabletMode = 0;
        NWindowSwitches::RightClickDefault = 0;
    }
    // Without maxValue this is the plain slider; with it, the interval form, whose second handle
    // the right button and Option work on.
    NTracker& Make(NValue* value, NValue* maxValue = nullptr)
    {
        tracker = new NTracker(*rig.window, "t", value, 1, maxValue, 1);
        Place(*tracker, 20, 30, 120, 20);
        // The counter lives as long as the fixture and goes on across the trackers a test makes in
        // turn, so tests compare it with a count taken just before the action.
        tracker->OnChange.Add(&changes, &ChangeCount::On);
        return *tracker;
    }
    // Window x of a control x; y in the middle of the tracker.
    static int X(int controlX) { return controlX + 20; }
    // The tracker spans window y 30 to 49, so this is control y 10.
    static constexpr int kY = 40;

    Rig rig;
    ChangeCount changes;
    NTracker* tracker = nullptr;
};

std::string Text(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}
} // namespace

TEST_F(TrackerTest, ConstructionGivesTypeHoverLayoutAndUnitMetrics)
{
    NTracker& t = Make(new StepLog());
    EXPECT_EQ(t.controlType, NControlType::kTracker);
    EXPECT_TRUE(t.HasA(NControl::kShowsHover));
    EXPECT_EQ(t.layoutRatio.y, 0);
    EXPECT_EQ(t.dragState, 0);
    EXPECT_EQ(t.unitAlphaMetric, int(NStyleMetrics::kUnitAlphaTracker));
    EXPECT_EQ(t.unitColorizeMetric, int(NStyleMetrics::kUnitColorizeTracker));
    EXPECT_EQ(t.DetectResizability(), 1);
    EXPECT_TRUE(t.HasHelpInfo());
}

TEST_F(TrackerTest, ALeftPressPutsTheHandleUnderThePointerClampedToTheTravel)
{
    // The travel runs from control x 10 to 110, so the ratio is (x - 10) / 100, cut to 0 to 1. For
    // x 35 that is 25 / 100 = 0.25, while x 119 gives 1.09 and ends at 1.0.
    struct Case
    {
        int controlX;
        double ratio;
    } const cases[] = {
        {0, 0.0},                                                 // the style's ratio is -0.1 here
        {10, 0.0}, {35, 0.25}, {60, 0.5}, {110, 1.0}, {119, 1.0}, // the style's ratio is 1.09 here
    };
    for (Case const& c : cases)
    {
        // The argument is the default on a scale where 500 is the ratio 0.5, so the value starts
        // at 0.3. No case expects 0.3, so a press that failed to move the handle would show.
        auto* v = new StepLog(300.0);
        NTracker& t = Make(v);
        int const before = changes.count;
        EXPECT_EQ(rig.Mouse(E::kLeftDown, X(c.controlX), kY), 1);
        EXPECT_NEAR(v->GetRatio(), c.ratio, 1e-12) << c.controlX;
        EXPECT_EQ(changes.count, before + 1) << "a position drag fires at once";
        EXPECT_EQ(t.dragState, NTracker::kPositionDrag);
        // The handle follows the pointer while the button is held.
        rig.Mouse(E::kMouseMove, X(85), kY);
        EXPECT_NEAR(v->GetRatio(), 0.75, 1e-12);
        rig.Mouse(E::kLeftUp, X(85), kY);
        EXPECT_EQ(t.dragState, 0);
        delete tracker;
    }
}

TEST_F(TrackerTest, ARightPressWithoutAMaximumResetsOrOpensTheDefaultMenu)
{
    // RightClickDefault 1 makes the plain press reset and the Command press open the menu; 0 swaps
    // them.
    struct Case
    {
        int rightClickDefault;
        int flags;
        bool resets;
    } const cases[] = {
        {1, 0, true},
        {1, kCommand, false},
        {0, kCommand, true},
        {0, 0, false},
    };
    for (Case const& c : cases)
    {
        NWindowSwitches::RightClickDefault = uint8_t(c.rightClickDefault);
        auto* v = new StepLog(500.0);
        // Moves the value off its default of 0.5, so that a reset can be told from a press that
        // did nothing.
        v->SetRatio(0.8);
        Make(v);
        rig.system.trace.clear();
        // The tracker acts on the press itself, unlike the switcher, which waits for the release;
        // the checks therefore come before the button goes up.
        EXPECT_EQ(rig.Mouse(E::kRightDown, X(60), kY, c.flags), 1);
        if (c.resets)
        {
            EXPECT_NEAR(v->GetRatio(), 0.5, 1e-12) << c.rightClickDefault << " " << c.flags;
            EXPECT_EQ(rig.CountTraced("domodal"), 0);
        }
        else
        {
            EXPECT_NEAR(v->GetRatio(), 0.8, 1e-12) << c.rightClickDefault << " " << c.flags;
            EXPECT_EQ(rig.CountTraced("domodal"), 1) << "the default menu runs modally";
        }
        rig.Mouse(E::kRightUp, X(60), kY, c.flags);
        delete tracker;
    }
}

TEST_F(TrackerTest, ACommandDragHoldsThePointerAndStepsFourPerPixelScaledByTheDPIFactor)
{
    // The step is pixels up times 4 divided by the DPI factor: 3 pixels up at factor 2.0 give 3 *
    // 4 / 2 = 6. Moving down gives negative steps.
    struct Case
    {
        double dpi;
        int up;
        std::vector<int> amounts;
    } const cases[] = {
        {1.0, 1, {4}}, {1.0, 3, {12}}, {1.0, -2, {-8}}, {2.0, 1, {2}}, {2.0, 3, {6}}, {2.0, -1, {-2}},
    };
    for (Case const& c : cases)
    {
        rig.system.dpi = c.dpi;
        auto* v = new StepLog();
        NTracker& t = Make(v);
        rig.Mouse(E::kLeftDown, X(60), kY, kCommand);
        EXPECT_EQ(t.dragState, NTracker::kFineDrag);
        EXPECT_TRUE(v->amounts.empty()) << "a Command press does not move the handle";
        rig.system.trace.clear();
        int const before = changes.count;
        // Window y grows downwards, so subtracting moves the pointer up, which raises the value.
        rig.Mouse(E::kMouseMove, X(60), kY - c.up, kCommand);
        EXPECT_EQ(v->amounts, c.amounts) << c.dpi << " " << c.up;
        EXPECT_EQ(changes.count, before + 1);
        // The trace holds window coordinates: control x 60 appears as 80, with y 40.
        EXPECT_TRUE(rig.Traced("pointer " + std::to_string(X(60)) + "," + std::to_string(kY) + " w"))
            << "the pointer goes back to the press point";
        // The press point is kept in control coordinates, so window y 40 becomes 10. It must not
        // move during the drag, because each step is measured from it after the pointer has been
        // put back.
        EXPECT_EQ(t.pressPoint, NVector2DT<int>(60, kY - 30));
        // A move onto the press point itself steps nothing and warps nothing.
        rig.system.trace.clear();
        rig.Mouse(E::kMouseMove, X(60), kY, kCommand);
        EXPECT_EQ(v->amounts.size(), 1u);
        EXPECT_EQ(rig.CountTraced("pointer"), 0);
        rig.Mouse(E::kLeftUp, X(60), kY);
        EXPECT_EQ(t.dragState, 0);
        delete tracker;
    }
}

// The pointer is not put back in this mode, so the press point has to follow it; otherwise each
// move would count the earlier distance again.
TEST_F(TrackerTest, InTabletModeTheFineDragMovesThePressPointWithThePointer)
{
    // Any one of the two switches or a tablet event is enough, and each case turns on just one of
    // them.
    struct Case
    {
        char const* what;
        int enable;
        int force;
        int tablet;
    } const cases[] = {
        {"tablet mode", 1, 0, 0},
        {"forced tablet mode", 0, 1, 0},
        {"a tablet event", 0, 0, 1},
    };
    for (Case const& c : cases)
    {
        NWindowSwitches::EnableTabletMode = uint8_t(c.enable);
        NWindowSwitches::ForceEnableTabletMode = uint8_t(c.force);
        auto* v = new StepLog();
        NTracker& t = Make(v);
        // The middle button starts a fine drag without a modifier key.
        rig.Mouse(E::kMiddleDown, X(60), kY);
        rig.system.trace.clear();
        // Moves 2 right and 2 up. The recorded step is 8, that is 2 * 4, so the sideways part adds
        // nothing.
        rig.Mouse(E::kMouseMove, X(62), kY - 2, 0, c.tablet);
        EXPECT_EQ(rig.CountTraced("pointer"), 0) << c.what;
        EXPECT_EQ(t.pressPoint, NVector2DT<int>(62, kY - 32)) << c.what;
        // The next step counts from where the pointer is now.
        rig.Mouse(E::kMouseMove, X(62), kY - 3, 0, c.tablet);
        // The second move goes up 1 more pixel and gives 4. Had the press point stayed at the
        // first position, it would have counted 3 pixels and given 12.
        EXPECT_EQ(v->amounts, (std::vector<int>{8, 4})) << c.what;
        rig.Mouse(E::kMiddleUp, X(62), kY - 3);
        // Tests one bit, since dragState is a set of flags here and only the end of the fine drag
        // matters.
        EXPECT_EQ(t.dragState & NTracker::kFineDrag, 0);
        delete tracker;
        NWindowSwitches::EnableTabletMode = 0;
        NWindowSwitches::ForceEnableTabletMode = 0;
    }
}

TEST_F(TrackerTest, EscapeDuringAPositionDragRestoresTheRatioAtThePressAndFires)
{
    // Both keys cancel the drag in the same way.
    for (int key : {27, 8})
    {
        auto* v = new StepLog(200.0);
        NTracker& t = Make(v);
        t.SetFocus();
        // This press already moves the value from 0.2 to 0.5. The key must bring back 0.2, the
        // ratio from before the press, and not the 0.5 under the pointer at that moment.
        rig.Mouse(E::kLeftDown, X(60), kY);
        rig.Mouse(E::kMouseMove, X(100), kY);
        EXPECT_NEAR(v->GetRatio(), 0.9, 1e-12);
        int const before = changes.count;
        EXPECT_EQ(rig.Key(E::kKeyDown, key), 1);
        EXPECT_NEAR(v->GetRatio(), 0.2, 1e-12) << key;
        EXPECT_EQ(changes.count, before + 1) << key;
        EXPECT_EQ(t.dragState, NTracker::kPositionDrag) << "the drag goes on";
        // The release must not place the handle again: the pointer is at the spot for 0.9, and the
        // ratio is still expected to be 0.2 below.
        rig.Mouse(E::kLeftUp, X(100), kY);
        // Without a drag the key is not the tracker's.
        int const idle = changes.count;
        rig.Key(E::kKeyDown, key);
        EXPECT_NEAR(v->GetRatio(), 0.2, 1e-12);
        EXPECT_EQ(changes.count, idle);
        delete tracker;
    }
}

TEST_F(TrackerTest, TheWheelStepsFourPerNotchAndLeavesModifiedWheelsAlone)
{
    // A notch of 120 makes 4 steps. Only whole notches count, so 250 gives 2 * 4 = 8, but a
    // smaller turn such as 30 still counts as one notch. With Shift, Command or Option nothing is
    // stepped and no change fires.
    struct Case
    {
        int delta;
        int flags;
        std::vector<int> amounts;
    } const cases[] = {
        {360, 0, {12}}, {30, 0, {4}},      {-30, 0, {-4}},      {120, 0, {4}},      {-240, 0, {-8}},
        {250, 0, {8}},  {120, kShift, {}}, {120, kCommand, {}}, {120, kOption, {}},
    };
    for (Case const& c : cases)
    {
        auto* v = new StepLog();
        Make(v);
        int const before = changes.count;
        rig.Wheel(c.delta, c.flags, X(60), kY);
        EXPECT_EQ(v->amounts, c.amounts) << c.delta << " " << c.flags;
        EXPECT_EQ(changes.count, before + (c.amounts.empty() ? 0 : 1)) << c.delta << " " << c.flags;
        delete tracker;
    }
}

TEST_F(TrackerTest, KeysStepGoToTheEndsAndOptionTakesTheMaximumOfAnInterval)
{
    // Each case starts with the value at 0.3 and the maximum at 0.8. Keys 29 and 30 step up and 28
    // and 31 step down, by 0.0025, or by a tenth of that with Command. Option turns the key on the
    // maximum, so key 31 with both gives 0.8 - 0.00025 = 0.79975.
    struct Case
    {
        int key;
        int flags;
        double value;
        double maximum;
    } const cases[] = {
        {1, 0, 0.0, 0.8},
        // End: the value passes the maximum and the range rule swaps the two.
        {4, 0, 0.8, 1.0},
        // Option + Home: the maximum goes to 0 and the range rule puts it above the value.
        {1, kOption, 0.0, 0.3},
        {4, kOption, 0.3, 1.0},
        {29, 0, 0.3025, 0.8},
        {30, kCommand, 0.30025, 0.8},
        {28, 0, 0.2975, 0.8},
        {31, kCommand | kOption, 0.3, 0.79975},
    };
    for (Case const& c : cases)
    {
        auto* v = new StepLog();
        auto* m = new StepLog();
        v->SetRatio(0.3);
        m->SetRatio(0.8);
        NTracker& t = Make(v, m);
        t.SetFocus();
        EXPECT_EQ(rig.Key(E::kKeyDown, c.key, c.flags), 1);
        EXPECT_EQ(rig.Key(E::kKeyUp, c.key, c.flags), 1);
        EXPECT_NEAR(v->GetRatio(), c.value, 1e-9) << c.key << " " << c.flags;
        EXPECT_NEAR(m->GetRatio(), c.maximum, 1e-9) << c.key << " " << c.flags;
        delete tracker;
    }
}

// With a maximum present the right button drags it instead of resetting, even though the fixture
// has set RightClickDefault to 1. The travel is the same as for the value: x 85 gives 0.75 and x
// 100 gives 0.9.
TEST_F(TrackerTest, TheRightButtonDragsTheMaximumOfAnInterval)
{
    auto* v = new StepLog();
    auto* m = new StepLog();
    v->SetRatio(0.2);
    m->SetRatio(0.4);
    NTracker& t = Make(v, m);
    rig.Mouse(E::kRightDown, X(85), kY);
    EXPECT_NEAR(m->GetRatio(), 0.75, 1e-12);
    rig.Mouse(E::kMouseMove, X(100), kY);
    EXPECT_NEAR(m->GetRatio(), 0.9, 1e-12);
    EXPECT_NEAR(v->GetRatio(), 0.2, 1e-12);
    rig.Mouse(E::kRightUp, X(100), kY);
    EXPECT_EQ(t.dragState, 0);
}

TEST_F(TrackerTest, CursorsFollowTheDragAndTheHandleLinksToTextEntry)
{
    // The handle of the value 500 spans control x 56 to 64.
    NTracker& t = Make(new StepLog());
    NCursor* custom = nullptr;
    // Lies outside the handle both at its first place and after the plain press below has moved it
    // to x 96 to 104, so the cursor seen here comes from the drag alone.
    NVector2DT<int> const away(20, 10);
    // A Command press leaves the value alone, so the handle is still around x 60 for the second
    // check.
    rig.Mouse(E::kLeftDown, X(100), kY, kCommand);
    EXPECT_EQ(t.GetCursor(away, &custom), int(NStdCursor::kHollow));
    EXPECT_EQ(t.GetCursor(NVector2DT<int>(60, 10), &custom), int(NStdCursor::kLink)) << "text click comes first";
    rig.Mouse(E::kLeftUp, X(100), kY);
    rig.Mouse(E::kLeftDown, X(100), kY);
    EXPECT_EQ(t.GetCursor(away, &custom), int(NStdCursor::kArrow));
    rig.Mouse(E::kLeftUp, X(100), kY);
    EXPECT_EQ(t.dragState, 0);
    // Sets the held keys the system reports, without sending any event.
    rig.system.buttons = kShift;
    EXPECT_EQ(t.GetCursor(away, &custom), int(NStdCursor::kLink)) << "Shift held links anywhere";
    rig.system.buttons = 0;
    // Only standard cursors were returned, so the custom one was never filled in.
    EXPECT_EQ(custom, nullptr);
}

TEST_F(TrackerTest, HelpNamesTheFormAndListsItsUsage)
{
    struct Case
    {
        bool interval;
        char const* name;
        size_t lines;
    } const cases[] = {{false, "Tracker", 7}, {true, "Interval tracker", 8}};
    for (Case const& c : cases)
    {
        NTracker& t = Make(new StepLog(), c.interval ? new StepLog() : nullptr);
        NXmlItem item;
        t.GetHelpInfo(item);
        EXPECT_EQ(Text(item.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), c.name);
        // rfind with position 0 matches only at the start, so this checks that the text begins
        // with "Slider is".
        EXPECT_EQ(Text(item.GetAttribute(NControl::HelpInfoControlAttribute, NStringT<60>())).rfind("Slider is", 0),
                  0u);
        size_t lines = 0;
        for (NXmlItem* i = item.children.first; i != nullptr; i = i->next)
            lines += Text(i->name) == "controlitem" ? 1 : 0;
        // Text click is on by default: the text-entry lines are listed.
        EXPECT_EQ(lines, c.lines) << c.name;
        delete tracker;
    }
}

namespace
{
// Time in milliseconds for the tap clock, set by hand between a press and its release.
int64_t tapNow = 0;
int64_t TapClock() noexcept
{
    return tapNow;
}

// Records the periods tap tempo hands it.
class TimeLog : public StepLog
{
public:
    // Keeps the period and leaves the ratio untouched, so the test can also check that a tap does
    // not move the handle.
    bool SetTime(double periodSeconds) override
    {
        periods.push_back(periodSeconds);
        return false;
    }
    std::vector<double> periods;
};
} // namespace

TEST_F(TrackerTest, OptionPressThenReleaseTapsThePeriodIntoTheValueOrTheMaximum)
{
    // The clock is a static pointer shared by the whole process, so the old one is kept and put
    // back at the end.
    auto const clockWas = NTapTempoClock::now;
    NTapTempoClock::now = &TapClock;
    // The last tap time is shared too; clearing it keeps an earlier tap from being measured
    // against the first one here.
    NControlValue::TempoTapLast = 0;
    // The left button taps into the value and the right button into the maximum, matching the
    // handle each of them drags.
    struct Case
    {
        int down;
        int up;
        bool toMaximum;
    } const cases[] = {{E::kLeftDown, E::kLeftUp, false}, {E::kRightDown, E::kRightUp, true}};
    for (Case const& c : cases)
    {
        auto* v = new TimeLog();
        auto* m = new TimeLog();
        NTracker& t = Make(v, m);
        tapNow = 10000;
        rig.Mouse(c.down, X(100), kY, kOption);
        EXPECT_EQ(t.dragState, 0) << "a tap is no drag";
        // Press and release are the two taps: 10500 - 10000 = 500 ms, which arrives in SetTime as
        // 0.5 seconds.
        tapNow = 10500;
        rig.Mouse(c.up, X(100), kY, kOption);
        std::vector<double> const& tapped = c.toMaximum ? m->periods : v->periods;
        ASSERT_EQ(tapped.size(), 1u) << c.toMaximum;
        EXPECT_DOUBLE_EQ(tapped[0], 0.5);
        EXPECT_TRUE((c.toMaximum ? v->periods : m->periods).empty());
        EXPECT_NEAR(v->GetRatio(), 0.5, 1e-12) << "the handle stays";
        delete tracker;
    }
    // A release without a tap press does nothing.
    auto* v = new TimeLog();
    Make(v);
    // This press has no Option and so begins an ordinary drag; Option on the release alone must
    // not count as a tap.
    rig.Mouse(E::kLeftDown, X(100), kY);
    rig.Mouse(E::kLeftUp, X(100), kY, kOption);
    EXPECT_TRUE(v->periods.empty());
    NTapTempoClock::now = clockWas;
}
