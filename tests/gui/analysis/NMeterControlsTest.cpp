// The level meters: the controls each source and display flag set builds, the bars'
// ranges after an update for the classic meter and the meter from the top, the value texts,
// the value buttons' resets with and without Command, the right-click menu event, the
// editor's menu services, and a painted meter panel against its golden picture with one
// bar's rows checked by numpy.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='MeterControls*'
// which rewrites tests/gui/analysis/pictures/meters_panel.png; look at it before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/analysis/NMetersGUIServices.h"
#include "gui/analysis/NMeterTimeGraphs.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "gui/menus/NMenu.h"
#include "gui/basics/NButton.h"
#include "tests/gui/analysis/NMeterControlsScene.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using meterstest::FakeSource;
using meterstest::MeterWindow;
using Classic = NMeters::NMeterClassic;
using FromTop = NMeters::NMeterFromTop;

// The bit put into the scripted system's buttons to stand for a held Command key.
constexpr int kCommand = 16;

// The window manager is a member, so it exists before SetUp and outlives TearDown. A window
// declared in a test body is gone by the time TearDown runs, and events it left in the queue are
// executed while the manager is still there.
class MeterControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The style package has to be in place before a test builds a MeterWindow, whose
        // constructor starts the windows module with null arguments and so relies on the built-in
        // package.
        NInstallBuiltInStylePackage();
        NRegisterMeterGUI();
    }
    void TearDown() override { NEventProcessor::Global.ExecuteEvents(); }
    guitest::ScriptedWindowManager wm{true};
};

// The text a value shows, printed by the C library: the gain in dB with two decimals below
// 10 dB and one from there, silence below 1e-10.
std::string Decibels(double gain, bool unit)
{
    // This check comes first so that log10 does not see a zero gain. Both words are returned
    // whole: silence gets no " dB" after it even when the unit is asked for.
    if (gain < 1e-10)
        return unit ? "silence" : "-inf";
    double const db = 20.0 * std::log10(gain);
    char text[32];
    // The number of decimals follows the magnitude before rounding, whatever the sign: a gain of
    // 0.5 is -6.02 dB and prints "-6.02", a gain of 0.25 is -12.04 dB and prints "-12.0". A
    // magnitude of 9.996 is still below 10 and prints as "10.00".
    std::snprintf(text, sizeof text, std::fabs(db) >= 10.0 ? "%.1f" : "%.2f", db);
    return std::string(text) + (unit ? " dB" : "");
}

std::string Text(NButton const& button)
{
    return Utf8(button.content.GetText());
}

// Counts the bars whose own visible attribute is set. Hidden bars stay in the meter's list, so
// this can be smaller than bars.GetCount(): a meter with two lanes and two channels has 8 bars, 2
// of them visible.
int VisibleBars(Classic& m)
{
    int n = 0;
    for (NBarMeter* bar : m.bars)
        n += bar->HasA(NControl::kVisible) ? 1 : 0;
    return n;
}

TEST_F(MeterControls, SourceLanesChannelsAndDisplayFlagsBuildTheControls)
{
    // Read from the cases, flag 1 lays the bars horizontally, flag 2 asks for a value button and
    // flag 4 moves it from the meter to each bar. With a single lane flag 4 has no effect, so
    // flags 6 still give the one meter button. Two lanes build 8 bars whatever the channel count,
    // which decides only how many are visible.
    struct Case
    {
        char const* what;
        int lanes, channels;
        uint8_t flags;
        int bars, visible;
        bool meterButton, barButtons, horizontal;
        int across;
    } const cases[] = {
        {"lanes 2, one channel: one of 8 bars", 2, 1, 2, 8, 1, true, false, false, 100},
        {"flags 6: a value button on each bar", 2, 2, 6, 8, 2, false, true, false, 100},
        {"one lane: one bar, per-channel buttons off", 1, 2, 6, 1, 1, true, false, false, 100},
        {"flags 0: no value button", 2, 8, 0, 8, 8, false, false, false, 100},
        {"horizontal bars", 2, 2, 3, 8, 2, true, false, true, 100},
        {"horizontal, a button on each bar", 2, 3, 7, 8, 3, false, true, true, 100},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        MeterWindow w(300, 200);
        // The flags are set before Add, because Add creates the controls and the flags decide
        // which ones.
        w.meters->displayFlags = c.flags;
        FakeSource* source = nullptr;
        Classic& m = w.Add<Classic>("Input Level", source, c.lanes, c.channels);
        ASSERT_NE(m.panel, nullptr);
        EXPECT_EQ(Utf8(m.panel->id), "Input Level");
        ASSERT_EQ(m.bars.GetCount(), c.bars);
        EXPECT_EQ(VisibleBars(m), c.visible);
        EXPECT_EQ(m.valueButton != nullptr, c.meterButton);
        // Before the first Update the button holds a single space, not an empty text. Its minimal
        // width is 40 beside horizontal bars and 100 under vertical ones.
        if (m.valueButton != nullptr)
        {
            EXPECT_EQ(Utf8(m.valueButton->id), "Content");
            EXPECT_EQ(Text(*m.valueButton), " ");
            EXPECT_EQ(m.valueButton->minimalClientSize.y, 16);
            EXPECT_EQ(m.valueButton->minimalClientSize.x, c.horizontal ? 40 : 100);
        }
        for (int i = 0; i < m.bars.GetCount(); ++i)
        {
            NBarMeter& bar = *m.bars[i];
            EXPECT_EQ(Utf8(bar.id), "Channel" + std::to_string(i));
            // A bar's label is its own value button, so it exists exactly in the cases where the
            // meter's button is missing although flag 2 is set.
            EXPECT_EQ(bar.label != nullptr, c.barButtons) << i;
            EXPECT_EQ(bar.orientation, c.horizontal ? 1 : 2) << i;
            // One range is the bar itself and the other the peak marker. Hidden bars have both as
            // well, so showing them later needs no new ranges.
            EXPECT_EQ(bar.ranges.GetCount(), 2) << i;
        }
        // The fixed size lies across the bars' direction: the panel's width for vertical bars, its
        // height for horizontal ones.
        NVector2DT<int> const minimal = m.panel->minimalClientSize;
        EXPECT_EQ(c.horizontal ? minimal.y : minimal.x, c.across);
        // The label with the meter's name.
        NControl* label = nullptr;
        // The name label has no pointer in the meter, so it is looked up by its id among the
        // panel's direct children.
        for (NControl* child : m.panel->subControls)
            if (Utf8(child->id) == "name")
                label = child;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Utf8(dynamic_cast<NControlContent&>(*label).content.GetText()), "Input Level");
        if (c.horizontal)
        {
            EXPECT_EQ(label->minimalClientSize.x, 80);
        }
        // Channel 0's values reach the first bar whatever the lanes.
        source->value = source->channelValue[0] = 0.375;
        source->top = source->channelTop[0] = 0.625;
        m.Update();
        // The end of the bar's range carries the value and the start of the marker's range carries
        // the peak. Both numbers are exact in binary, so nothing is lost on the way.
        EXPECT_DOUBLE_EQ(m.barRanges2[0]->toSource.Get(), 0.375);
        EXPECT_DOUBLE_EQ(m.peakRanges2[0]->fromSource.Get(), 0.625);
    }
}

TEST_F(MeterControls, ChannelCountChangesShowOrHideTheBarsAtTheNextInitializeGUI)
{
    MeterWindow w(300, 200);
    FakeSource* source = nullptr;
    Classic& m = w.Add<Classic>("Level", source, 2, 2);
    EXPECT_EQ(VisibleBars(m), 2);
    // Initialize takes the new channel count but leaves the controls alone: 2 bars stay visible
    // until InitializeGUI runs, which then shows 5. The 8 bars built for two lanes leave room for
    // that without creating controls.
    m.Initialize(5, 48000.0);
    EXPECT_EQ(VisibleBars(m), 2);
    m.InitializeGUI();
    EXPECT_EQ(VisibleBars(m), 5);
    // Availability follows the same rule: setting the field changes nothing on screen until
    // InitializeGUI hides the whole panel.
    m.available = false;
    m.InitializeGUI();
    EXPECT_FALSE(m.panel->HasA(NControl::kVisible));
}

// The bar range and the peak range of a lane after Update, as (from, to) pairs.
struct Lane
{
    double barFrom, barTo, peakFrom, peakTo;
};

// Reads the two-colour ranges, so it fits only a meter whose colour mode was left as it is by
// default. A meter switched to three colours has its values in barRanges3 and peakRanges3. The
// index must be below the number of bars built.
Lane LaneOf(Classic& m, int i)
{
    NBarMeter::Range2Colors& bar = *m.barRanges2[i];
    NBarMeter::Range2Colors& peak = *m.peakRanges2[i];
    return {bar.fromSource.Get(), bar.toSource.Get(), peak.fromSource.Get(), peak.toSource.Get()};
}

TEST_F(MeterControls, UpdateFillsTheBarsAndPlacesThePeakMarkers)
{
    // The classic bar runs from 0 up to the value, the other one from the value up to 1.01, so 0.6
    // gives 0.6 to 1.01. A value as close to 1 as 0.9999999999 is moved to 1.01, which leaves a
    // bar of no length, while 0.99999 is kept. In both kinds the marker is a range 1e-5 long that
    // starts at the peak.
    struct Case
    {
        char const* what;
        bool fromTop;
        int lanes;
        double value, top;
        Lane expected;
    } const cases[] = {
        {"classic: from 0 to the value, a line at the top", false, 2, 0.3, 0.6, {0.0, 0.3, 0.6, 0.6 + 1e-5}},
        {"classic, one lane: the whole source", false, 1, 0.25, 0.5, {0.0, 0.25, 0.5, 0.5 + 1e-5}},
        {"from the top: hangs down to the value", true, 2, 0.6, 0.45, {0.6, 1.01, 0.45, 0.45 + 1e-5}},
        {"from the top, 0.9999999999: an empty bar",
         true,
         2,
         0.9999999999,
         0.9999999999,
         {1.01, 1.01, 1.01, 1.01 + 1e-5}},
        {"from the top, just below the limit stays", true, 1, 0.99999, 0.99, {0.99999, 1.01, 0.99, 0.99 + 1e-5}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        MeterWindow w(300, 200);
        FakeSource* source = nullptr;
        // Both branches give a reference to Classic, since FromTop derives from it, so the checks
        // below work on either kind.
        Classic& m =
            c.fromTop ? w.Add<FromTop>("Gain", source, c.lanes, 2) : w.Add<Classic>("Level", source, c.lanes, 2);
        // The source's conversion runs first: it halves, the values are given doubled.
        source->scale = 0.5;
        // The value goes into the whole source and into channel 0, because a meter with one lane
        // reads the first and a meter with two lanes the second. For the value 0.3 the source
        // holds 0.6, and its scale of 0.5 brings back 0.3.
        source->value = source->channelValue[0] = 2.0 * c.value;
        source->top = source->channelTop[0] = 2.0 * c.top;
        m.Update();
        Lane const got = LaneOf(m, 0);
        EXPECT_DOUBLE_EQ(got.barFrom, c.expected.barFrom);
        EXPECT_DOUBLE_EQ(got.barTo, c.expected.barTo);
        EXPECT_DOUBLE_EQ(got.peakFrom, c.expected.peakFrom);
        EXPECT_DOUBLE_EQ(got.peakTo, c.expected.peakTo);
        EXPECT_TRUE(m.barRanges2[0]->toSource.isSet);
        EXPECT_TRUE(m.peakRanges2[0]->fromSource.isSet);
        NBarMeter::Range2Colors& bar = *m.barRanges2[0];
        // The meter from the top splits its colours at 0.5 and swaps the two colour indices. The
        // comparison is exact, so the threshold in the meter must be the same double as the
        // literal here.
        EXPECT_EQ(bar.threshold, c.fromTop ? 0.5 : 0.8888888888888888);
        EXPECT_EQ(bar.colorIndex1, c.fromTop ? 2 : 1);
        EXPECT_EQ(bar.colorIndex2, c.fromTop ? 1 : 2);
    }
}

TEST_F(MeterControls, ThreeColourRangesTakeBothSplitsAndTheirColourIndices)
{
    struct Case
    {
        char const* what;
        bool fromTop;
        double split1, split2;
        int index1, index2, index3;
    } const cases[] = {
        {"classic", false, 0.5, 0.8888888888888888, 1, 3, 2},
        {"from the top", true, 0.25, 0.5, 2, 4, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        MeterWindow w(300, 200);
        w.meters->displayFlags = 0;
        FakeSource* source = new FakeSource;
        source->meterLanes = 2;
        w.meters->AddSource(*source);
        Classic* m = c.fromTop ? new FromTop(NStringT<60>("Gain")) : new Classic(NStringT<60>("Level"));
        // The meter is put together by hand instead of with MeterWindow::Add, because the colour
        // mode must be chosen before CreateMeter builds the ranges and Add leaves no gap between
        // the two.
        m->twoColorRanges = false;
        m->threeColorRanges = true;
        m->source = source;
        m->container = w.meters.get();
        w.meters->meters.Add(m);
        m->Initialize(2, 48000.0);
        w.row->Add(*m->CreateMeter(*w.window));
        // The three indices are packed into one number as decimal digits, so 1, 3, 2 reads 132.
        // Just after CreateMeter both kinds of meter hold this order; the meter from the top gets
        // its own order, 241, only with Update.
        for (NBarMeter::Range3Colors* r : {m->barRanges3[0], m->peakRanges3[0]})
            EXPECT_EQ(r->colorIndex1 * 100 + r->colorIndex2 * 10 + r->colorIndex3, 132);
        ASSERT_EQ(m->bars[0]->ranges.GetCount(), 2);
        // The bar's range stands first in the list, ahead of the marker's.
        EXPECT_EQ(m->bars[0]->ranges[0], m->barRanges3[0]);
        // Lane 1 is filled instead of lane 0, which shows that the splits and indices reach the
        // other lanes too.
        source->channelValue[1] = 0.7;
        source->channelTop[1] = 0.8;
        m->Update();
        NBarMeter::Range3Colors& bar = *m->barRanges3[1];
        EXPECT_EQ(bar.threshold1, c.split1);
        EXPECT_EQ(bar.threshold2, c.split2);
        EXPECT_EQ(bar.colorIndex1 * 100 + bar.colorIndex2 * 10 + bar.colorIndex3,
                  c.index1 * 100 + c.index2 * 10 + c.index3);
        EXPECT_DOUBLE_EQ(m->peakRanges3[1]->fromSource.Get(), 0.8);
        // Only the classic bar ends at its value. The bar from the top has the value as its start
        // and ends at 1.01.
        EXPECT_DOUBLE_EQ(bar.toSource.Get(), c.fromTop ? 1.01 : 0.7);
    }
}

TEST_F(MeterControls, ValueTextsShowThePeakHoldOrTheMaximumWithOrWithoutTheUnit)
{
    // Every source field holds a different gain, so the expected number tells which one was shown:
    // 0.5 and 0.25 are the whole source's peak hold and maximum, 0.125 and 0.0625 those of channel
    // 1. Flag 8 adds the unit.
    struct Case
    {
        char const* what;
        uint8_t flags;
        bool maximum;
        double expected; // the gain the text shows
    } const cases[] = {
        {"peak hold, number only", 2, false, 0.5},
        {"peak hold in dB", 2 | 8, false, 0.5},
        {"maximum in dB", 2 | 8, true, 0.25},
        {"per channel, number only", 6, false, 0.125},
        {"per channel maximum in dB", 6 | 8, true, 0.0625},
        {"silence, number only", 2, true, 0.0},
        {"silence in dB", 2 | 8, true, 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        MeterWindow w(300, 200);
        w.meters->displayFlags = c.flags;
        FakeSource* source = nullptr;
        Classic& m = w.Add<Classic>("Level", source, 2, 2);
        m.DisplayMaximum = c.maximum;
        source->text = 0.5;
        // Silence is given as 1e-11 and not as zero, so the case shows that gains just under the
        // limit of 1e-10 count as silence too.
        source->maximum = c.expected == 0.0 ? 1e-11 : 0.25;
        source->channelText[1] = 0.125;
        source->channelMax[1] = 0.0625;
        m.Update();
        bool const unit = (c.flags & 8) != 0;
        // Flag 4 decides where the text appears: without it on the meter's one button, with it on
        // each bar's label, of which channel 1's is checked.
        if ((c.flags & 4) == 0)
        {
            ASSERT_NE(m.valueButton, nullptr);
            EXPECT_EQ(Text(*m.valueButton), Decibels(c.expected, unit));
        }
        else
        {
            ASSERT_NE(m.bars[1]->label, nullptr);
            EXPECT_EQ(Text(*m.bars[1]->label), Decibels(c.expected, unit));
        }
    }
}

TEST_F(MeterControls, AValueButtonClickResetsTheContainerAndWithCommandOnlyThisMeter)
{
    struct Case
    {
        char const* what;
        uint8_t flags;
        int buttons;
        bool ownReset, otherReset;
    } const cases[] = {
        {"meter button, plain click: the whole container", 2, 0, true, true},
        {"meter button, Command: this meter", 2, kCommand, true, false},
        {"bar button, plain click: the whole container", 6, 0, true, true},
        {"bar button, Command: this meter", 6, kCommand, true, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        MeterWindow w(300, 200);
        w.meters->displayFlags = c.flags;
        FakeSource* own = nullptr;
        FakeSource* other = nullptr;
        Classic& m = w.Add<Classic>("Level", own, 2, 2);
        // The second meter shares the container with the first. Its source tells a reset of the
        // container from a reset of one meter.
        w.Add<Classic>("Other", other, 2, 2);
        w.Show();
        // The button state is set before the click and cleared only after the queue has run, so a
        // handler that is reached through the queue still finds Command held. Clearing it keeps
        // the next case's window free of a held key.
        wm.system.buttons = c.buttons;
        if (m.valueButton != nullptr)
            m.valueButton->Click(NVector2DT<int>(2, 2));
        else
            m.bars[1]->OnLabelClick.ExecuteImmediately(NOnNotifyParams(m.bars[1], 0));
        NEventProcessor::Global.ExecuteEvents();
        wm.system.buttons = 0;
        // The container resets its sources and then its meters (which reset their sources
        // again): what counts is whether a source was reset.
        EXPECT_EQ(own->resets > 0, c.ownReset) << own->resets;
        // The cases that expect no reset compare with a count of zero, so they also depend on
        // building and showing the window without resetting a source.
        EXPECT_EQ(other->resets > 0, c.otherReset) << other->resets;
    }
}

// Records the control each menu event names, in order of arrival. Clear runs in the destructor's
// body, before the list that On writes to is destroyed.
struct MenuEvents : NEventTarget
{
    ~MenuEvents() override { Clear(); }
    void On(NOnNotifyParams& p) { senders.push_back(p.GetControl()); }
    std::vector<NControl*> senders;
};

TEST_F(MeterControls, ARightClickOnABarOrAValueButtonRaisesTheMenuEventWithThatControl)
{
    for (uint8_t flags : {uint8_t(2), uint8_t(6)})
    {
        SCOPED_TRACE(int(flags));
        MeterWindow w(300, 200);
        w.meters->displayFlags = flags;
        FakeSource* source = nullptr;
        Classic& m = w.Add<Classic>("Level", source, 2, 2);
        // Declared after the window, so it goes first, while the meter whose event it is connected
        // to still exists.
        MenuEvents events;
        m.OnMenu.Add(&events, &MenuEvents::On);
        // With flags 2 the button is the meter's own, with flags 6 there is none and the label of
        // bar 0 takes its place.
        NControl& button = m.valueButton != nullptr ? static_cast<NControl&>(*m.valueButton) : *m.bars[0]->label;
        for (NControl* clicked : {static_cast<NControl*>(m.bars[1]), &button})
            clicked->OnRightClick.ExecuteImmediately(NOnClickParams(clicked, NVector2DT<int>(1, 1)));
        NEventProcessor::Global.ExecuteEvents();
        // Both clicks must have arrived before the list is indexed. The bar is clicked first, so
        // it is the first sender.
        ASSERT_EQ(events.senders.size(), 2u);
        EXPECT_EQ(events.senders[0], m.bars[1]);
        EXPECT_EQ(events.senders[1], &button);
    }
}

// A view whose menu offers what the test lists and records what was chosen.
class MenuView : public NMeters::NView
{
public:
    void CreateObjects(NStringT<60>, NStringT<60>) override {}
    void AddObjects(NMeters&) override {}
    void Clear() override {}
    void SetVisible(char) override {}
    void SetGroups(NStringT<60>) override {}
    void SetGroupName(NStringT<60>) override {}
    void ProcessSamples(int, float*, int) noexcept override {}
    void ProcessSamplesConst(int, float, int) noexcept override {}
    void ProcessChannels(float**, int, int) noexcept override {}
    void SetAvailable(char) override {}
    // Adds one item per listed id and nothing for an empty list. All items share the same text and
    // differ by id alone, so a test can tell them apart only by the id handed back.
    void AddMenuItems(NMenu& m) override
    {
        for (int id : items)
            NMetersGUIServices::Get()->AddMenuItem(m, NStringT<60>("Maximum value"),
                                                   NStringT<60>("Displays maximum value instead of current temporary "
                                                                "maximum"),
                                                   92, id);
    }
    // Each choice is stored together with the control the menu was opened on, so the two lists
    // stay the same length and match by index.
    bool ProcessMenu(NMenu&, int chosen, NControl& control) override
    {
        choices.push_back(chosen);
        controls.push_back(&control);
        return true;
    }
    std::vector<int> items;
    std::vector<int> choices;
    std::vector<NControl*> controls;
};

TEST_F(MeterControls, TheServicesOpenTheViewsMenuAndHandTheChoiceBack)
{
    MeterWindow w(300, 200);
    FakeSource* source = nullptr;
    Classic& m = w.Add<Classic>("Level", source, 2, 2);
    w.Show();
    NMetersGUIServices& services = *NMetersGUIServices::Get();
    // The row is the position in the menu, while the choice handed back is the item's id: row 1 of
    // 1000 and 1001 gives 1001. A row of -1 closes the menu without choosing, and ProcessMenu must
    // then not be called.
    struct Case
    {
        char const* what;
        std::vector<int> items;
        bool opens;
        int row; // -1: dismissed
        std::vector<int> choices;
    } const cases[] = {
        {"no items: no menu", {}, false, -1, {}},
        {"the item chosen", {1000}, true, 0, {1000}},
        {"the second of two", {1000, 1001}, true, 1, {1001}},
        {"dismissed: nothing chosen", {1000}, true, -1, {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        MenuView view;
        view.items = c.items;
        services.ShowMenu(view, *m.bars[0]);
        // The control is remembered even when the view offers no items and no menu opens.
        EXPECT_EQ(view.menuControl, m.bars[0]);
        ASSERT_EQ(view.menu != nullptr, c.opens);
        if (view.menu == nullptr)
            continue;
        // This reference is good only until the events below have run, because the menu is gone by
        // then. After that the test looks at view.menu alone.
        NMenu& menu = *view.menu;
        ASSERT_EQ(menu.GetList().GetCount(), int(c.items.size()));
        NMenuItem& first = *menu.GetList()[0];
        EXPECT_EQ(first.id, c.items[0]);
        if (c.row >= 0)
        {
            menu.SetSelectedIndex(c.row);
            menu.ExecuteSelected();
        }
        else
            menu.CloseMenuWindows(NModalValue::kCancel);
        // The choice is compared after the queue has run, since this is also what takes the menu
        // away.
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(view.choices, c.choices);
        if (!c.choices.empty())
        {
            EXPECT_EQ(view.controls.at(0), m.bars[0]);
        }
        // The menu went with the choice.
        EXPECT_EQ(view.menu, nullptr);
    }
}

TEST_F(MeterControls, ASecondMenuReplacesAnOpenOneAndAViewGoingDeletesIts)
{
    MeterWindow w(300, 200);
    FakeSource* source = nullptr;
    Classic& m = w.Add<Classic>("Level", source, 2, 2);
    w.Show();
    NMetersGUIServices& services = *NMetersGUIServices::Get();
    {
        MenuView view;
        view.items = {1000};
        services.ShowMenu(view, *m.bars[0]);
        // Kept only for the null check. The next ShowMenu replaces this menu, so the pointer must
        // not be followed afterwards.
        NMenu* const first = view.menu;
        ASSERT_NE(first, nullptr);
        services.ShowMenu(view, *m.bars[1]);
        ASSERT_NE(view.menu, nullptr);
        EXPECT_EQ(view.menuControl, m.bars[1]);
        view.menu->SetSelectedIndex(0);
        view.menu->ExecuteSelected();
        NEventProcessor::Global.ExecuteEvents();
        // One choice in the list shows that the replaced menu reported nothing, and the control is
        // the one the second menu was opened on.
        EXPECT_EQ(view.choices, std::vector<int>{1000});
        EXPECT_EQ(view.controls.at(0), m.bars[1]);
        // The open menu goes with the view (ASan sees a leak or a double delete).
        services.ShowMenu(view, *m.bars[0]);
        ASSERT_NE(view.menu, nullptr);
    }
    // The view has gone with its menu open. Running the queue while the window still exists brings
    // out any event that would still reach either of them.
    NEventProcessor::Global.ExecuteEvents();
}

TEST_F(MeterControls, TheServicesMakeTheMeterAndTimeGraphKindsTheViewsName)
{
    NMetersGUIServices& services = *NMetersGUIServices::Get();
    // CreateMeter returns a plain pointer that becomes the caller's, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<NMeters::NMeter> classic(
        services.CreateMeter(NMetersGUIServices::kMeterClassic, NStringT<60>("A")));
    std::unique_ptr<NMeters::NMeter> fromTop(
        services.CreateMeter(NMetersGUIServices::kMeterFromTop, NStringT<60>("B")));
    EXPECT_NE(dynamic_cast<Classic*>(classic.get()), nullptr);
    // A FromTop is also a Classic, so the cast above would succeed for both kinds. Only this check
    // tells that the plain classic meter was made.
    EXPECT_EQ(dynamic_cast<FromTop*>(classic.get()), nullptr);
    EXPECT_NE(dynamic_cast<FromTop*>(fromTop.get()), nullptr);
    EXPECT_EQ(Utf8(fromTop->name), "B");
    std::unique_ptr<NMeters::NTimeGraph> single(
        services.CreateTimeGraph(NMetersGUIServices::kTimeGraphSingle, NStringT<60>("C")));
    std::unique_ptr<NMeters::NTimeGraph> interval(
        services.CreateTimeGraph(NMetersGUIServices::kTimeGraphInterval, NStringT<60>("D")));
    EXPECT_NE(dynamic_cast<NMeters::NTimeGraphSingle*>(single.get()), nullptr);
    EXPECT_NE(dynamic_cast<NMeters::NTimeGraphInterval*>(interval.get()), nullptr);
}

TEST_F(MeterControls, AMeterGoingFirstLeavesItsBarsNothingToPaint)
{
    MeterWindow w(300, 200);
    FakeSource* source = nullptr;
    Classic& m = w.Add<Classic>("Level", source, 2, 2);
    // The bar belongs to the window, so this pointer stays good after the container has gone. The
    // reference m does not and must not be used from then on.
    NBarMeter* const bar = m.bars[0];
    w.Show();
    w.meters.reset();
    // The ranges belong to the meter, so it has to take them out of its bars when it goes.
    // Otherwise the Paint below would read deleted ranges.
    EXPECT_EQ(bar->ranges.GetCount(), 0);
    w.Paint();
}

TEST_F(MeterControls, APanelGoingFirstLeavesTheMeterWithoutControls)
{
    MeterWindow w(300, 200);
    FakeSource* source = nullptr;
    Classic& m = w.Add<Classic>("Level", source, 2, 2);
    // Deleting the panel takes the bars and the value button with it, and the meter's pointers to
    // them must be cleared at the same moment. The Update and InitializeGUI calls at the end then
    // find no controls and have to cope with that.
    delete m.panel;
    EXPECT_EQ(m.panel, nullptr);
    EXPECT_EQ(m.bars.GetCount(), 0);
    EXPECT_EQ(m.valueButton, nullptr);
    m.Update();
    m.InitializeGUI();
}
} // namespace

namespace
{
// The painted panel: a classic meter of two channels at known values with peak markers
// and its value text in dB, beside a gain-reduction meter from the top whose second channel
// shows no reduction.
struct PanelScene
{
    // The flags come before the meters are added, and the sources' values before Update. Show
    // already paints once, but with ranges that hold no values yet; Update moves the values into
    // the ranges, and the last Paint brings them to the surface.
    PanelScene() : w(260, 220)
    {
        w.meters->displayFlags = 2 | 8;
        level = &w.Add<Classic>("Level", levelSource, 2, 2);
        gain = &w.Add<FromTop>("Gain", gainSource, 2, 2);
        // The texts are independent of the bars: 0.9 shows as -0.92 dB and 0.45 as -6.94 dB.
        levelSource->text = 0.9;
        levelSource->channelValue[0] = 0.3;
        levelSource->channelTop[0] = 0.6;
        levelSource->channelValue[1] = 0.7;
        levelSource->channelTop[1] = 0.9;
        gainSource->text = 0.45;
        gainSource->channelValue[0] = 0.6;
        gainSource->channelTop[0] = 0.45;
        gainSource->channelValue[1] = 0.9999999999;
        gainSource->channelTop[1] = 0.9999999999;
        w.Show();
        level->Update();
        gain->Update();
        w.Paint();
    }
    MeterWindow w;
    FakeSource* levelSource = nullptr;
    FakeSource* gainSource = nullptr;
    Classic* level = nullptr;
    // Held as Classic although it is a FromTop, so that both meters can be walked in one loop.
    Classic* gain = nullptr;
};

// Arguments: the picture, the same picture with the bar's ranges off, the bar's client
// rectangle "l,t,r,b" in window pixels, the line size, the value and the top. Prints the
// rows (counted from the bar's bottom) where the two differ, then the rows the bar's
// arithmetic fills: with n = height / s lines, the bar covers the lines up to round(v n)
// (halves to even) and the marker the line at round(t n).
char const* const kBarRows = R"(import sys
import numpy as np
from PIL import Image
ours = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
empty = np.asarray(Image.open(sys.argv[2]).convert('RGB')).astype(int)
l, t, r, b = (int(v) for v in sys.argv[3].split(','))
s, v, top = int(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6])
d = np.abs(ours[t:b + 1, l:r + 1] - empty[t:b + 1, l:r + 1]).max(axis=2)
painted = sorted(b - t - y for y in range(d.shape[0]) if d[y].max() > 0)
n = (b - t) // s
lines = set(range(0, int(np.rint(v * n)) + 1)) | {int(np.rint(top * n))}
expected = sorted(set(k * s - j for k in lines for j in range(s) if 0 <= k * s - j <= b - t))
print(' '.join(map(str, painted)))
print(' '.join(map(str, expected)))
)";

TEST_F(MeterControls, ThePaintedPanelEqualsTheGoldenPicture)
{
    PanelScene scene;
    tooltest::TempFolder folder("zn_meter_panel");
    std::string const picture = folder.File("meters_panel.png");
    scene.w.Surface().SavePNG(NStringT<60>(picture.c_str()));
    tooltest::ToolResult const check =
        tooltest::CheckGoldenPicture(picture, zntest::SourceDir() + "/tests/gui/analysis/pictures/meters_panel.png");
    EXPECT_EQ(check.status, 0) << check.output;
}

// The rectangle of a bar's client area in window pixels, as "l,t,r,b".
std::string InWindow(NBarMeter& bar)
{
    // The client rectangle is moved by the bar's origin in the window. With an origin of 10,20 and
    // a rectangle of 0,0,30,100 the result is "10,20,40,120". The script counts the right and
    // bottom edges as part of the bar.
    NRectT<int> const r = bar.clientRect;
    NVector2DT<int> const o = bar.originInWindow;
    return std::to_string(o.x + r.left) + "," + std::to_string(o.y + r.top) + "," + std::to_string(o.x + r.right) +
           "," + std::to_string(o.y + r.bottom);
}

// The scene's picture, and the picture with the bars' ranges off.
void SavePictures(PanelScene& scene, std::string const& painted, std::string const& empty)
{
    // The painted picture must be saved first. Turning the ranges off, markers included, is not
    // undone, so the scene shows empty bars from then on.
    scene.w.Surface().SavePNG(NStringT<60>(painted.c_str()));
    for (Classic* m : {scene.level, scene.gain})
        for (NBarMeter* bar : m->bars)
            for (NBarMeter::Range* range : bar->ranges)
                range->enabled = false;
    // The surface keeps its old pixels until the window is painted again, so without this both
    // pictures would be equal.
    scene.w.Paint();
    scene.w.Surface().SavePNG(NStringT<60>(empty.c_str()));
}

TEST_F(MeterControls, ABarsPaintedRowsAreTheLinesItsValueAndTopGive)
{
    PanelScene scene;
    tooltest::TempFolder folder("zn_meter_rows");
    std::string const picture = folder.File("panel.png");
    std::string const empty = folder.File("empty.png");
    SavePictures(scene, picture, empty);
    struct Case
    {
        char const* what;
        NBarMeter* bar;
        double value, top;
    } const cases[] = {
        {"level, channel 0", scene.level->bars[0], 0.3, 0.6},
        {"level, channel 1", scene.level->bars[1], 0.7, 0.9},
    };
    // For a bar 100 pixels high with one pixel per line, a value of 0.3 and a top of 0.6 fill the
    // rows 0 to 30 and row 60, counted from the bottom.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The style paints solid bars (one pixel per line).
        tooltest::ToolResult const r = tooltest::RunPython(
            kBarRows, {picture, empty, InWindow(*c.bar), "1", std::to_string(c.value), std::to_string(c.top)});
        ASSERT_EQ(r.status, 0) << r.output;
        // The script prints the painted rows on the first line and the expected rows on the
        // second. The second part keeps its line end, so one is added to the first before they are
        // compared.
        std::string const painted = r.output.substr(0, r.output.find('\n'));
        std::string const expected = r.output.substr(r.output.find('\n') + 1);
        EXPECT_EQ(painted + "\n", expected);
        // A minimum length makes sure the comparison was made on a bar of many rows and not on a
        // few stray ones.
        EXPECT_GT(painted.size(), 40u);
    }
    // The meter from the top given 0.9999999999 paints nothing over its background, its
    // neighbour with 0.6 does.
    struct Region
    {
        NBarMeter* bar;
        bool painted;
    } const regions[] = {{scene.gain->bars[1], false}, {scene.gain->bars[0], true}};
    for (Region const& g : regions)
    {
        // Only the painted rows matter here, so value and top are given as 0 and the script's
        // second line is ignored. When no row differs, the first line is empty and so is the text
        // cut from it.
        tooltest::ToolResult const r = tooltest::RunPython(kBarRows, {picture, empty, InWindow(*g.bar), "1", "0", "0"});
        ASSERT_EQ(r.status, 0) << r.output;
        std::string const painted = r.output.substr(0, r.output.find('\n'));
        EXPECT_EQ(!painted.empty(), g.painted) << painted;
    }
}
} // namespace

namespace
{
// A level view as an owner holds it, its objects made by the editor's services; the meter's
// panel is placed in the window as the container's builder places it.
using LevelView = NMeters::NViewMT<FakeSource, Classic, NMeters::NTimeGraphSingle>;

TEST_F(MeterControls, MaximumValueFromTheViewsMenuSwitchesTheTextAndIsStored)
{
    MeterWindow w(300, 200);
    w.meters->displayFlags = 2 | 8;
    // The view is declared after the window and so goes before it, while the container it was
    // built on still exists.
    LevelView view(*w.meters);
    view.CreateObjects(NStringT<60>("Level"), NStringT<60>("Level"));
    ASSERT_NE(view.meter, nullptr);
    // The lane count must be set before the meter's controls are created, since it decides how
    // many bars there are.
    view.source->meterLanes = 2;
    view.AddObjects(*w.meters);
    auto& meter = dynamic_cast<Classic&>(*view.meter);
    // The panel is created here only if adding the objects has not already done so, which avoids a
    // second panel for the same meter.
    if (meter.panel == nullptr)
        w.row->Add(*meter.CreateMeter(*w.window));
    meter.InitializeGUI();
    w.Show();
    view.source->text = 0.5;
    view.source->maximum = 0.25;
    meter.Update();
    ASSERT_NE(meter.valueButton, nullptr);
    // The first step checks the state before a menu was used. Each of the other two chooses the
    // same item, which works as a switch: the text goes from -6.02 dB to -12.0 dB and back.
    struct Step
    {
        char const* what;
        double shown;
        bool stored;
    } const steps[] = {
        {"peak hold", 0.5, false},
        {"maximum chosen: the maximum shows and is stored", 0.25, true},
        {"chosen again: back to the peak hold", 0.5, false},
    };
    for (int k = 0; k < 3; ++k)
    {
        Step const& s = steps[k];
        SCOPED_TRACE(s.what);
        if (k > 0)
        {
            // A right click on a bar opens the view's menu; its one item is chosen.
            meter.bars[0]->OnRightClick.ExecuteImmediately(NOnClickParams(meter.bars[0], NVector2DT<int>(1, 1)));
            ASSERT_NE(view.menu, nullptr);
            ASSERT_EQ(view.menu->GetList().GetCount(), 1);
            NMenuItem& item = *view.menu->GetList()[0];
            EXPECT_EQ(item.id, 1000);
            view.menu->SetSelectedIndex(0);
            view.menu->ExecuteSelected();
            NEventProcessor::Global.ExecuteEvents();
            EXPECT_EQ(view.menu, nullptr);
            // The choice changes the setting, and Update then writes the button's text from the
            // gain that setting selects.
            meter.Update();
        }
        EXPECT_EQ(Text(*meter.valueButton), Decibels(s.shown, true));
        EXPECT_EQ(meter.DisplayMaximum, s.stored);
        // Each step stores into a new item, so an attribute written in the step before cannot be
        // mistaken for this one's. The setting is written only while it is on; when it is off the
        // attribute is missing and the default "absent" comes back.
        NXmlItem item;
        NXmlStore store(&item, NXmlStore::kStoring);
        meter.Store(store);
        EXPECT_EQ(Utf8(item.GetAttribute(NStringAndHashT<24>("DisplayMaximum"), NStringT<60>("absent"))),
                  s.stored ? "1" : "absent");
    }
}
} // namespace
