// The value-bound control on the scripted window system: the editing services and the
// change event they end in, ranges, cycling, the value set as popup menu, grid or
// grouped window, the default menu, text entry, tap tempo, window state, definitions
// through the layout loader and a parameter bound to the control.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NLayout.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NControlValue.h"
#include "gui/widgets/NEditTextDialog.h"
#include "gui/widgets/NTapTempoClock.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NValueProbe.h"
#include "tests/support/NFatalReports.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;
using valuetest::ProbeValue;

constexpr int kDown = 31, kReturn = 13, kEscape = 27;

// Counts the events it is connected to. One instance can serve several controls in turn, so tests
// set count back to 0 between cases.
struct Counter : NEventTarget
{
    ~Counter() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// Counts the refreshes of the shown content.
struct CountingControl : NControlValue
{
    using NControlValue::NControlValue;
    // Counts before passing the call on, so a refresh is counted even when it leaves the text as
    // it was.
    void Actualise() override
    {
        ++actualised;
        NControlValue::Actualise();
    }
    int actualised = 0;
};

// Sends key down and key up straight to the target, without going through focus or position. The
// target must survive the key down, since the same object also gets the key up.
void Key(NControl& target, int key)
{
    E e;
    e.type = E::kKeyDown;
    e.key = key;
    e.control = &target;
    target.EventDispatcher(e);
    e.type = E::kKeyUp;
    target.EventDispatcher(e);
}

// An application window of a window module, and menus and windows opened over it.
class ValueTest : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so the scripted window system exists
    // before the module and its desktop, and both exist before the window made here.
    ValueTest()
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
        wm.system.MakeWindow(*window, NVector2DT<int>(400, 300));
    }
    // Queued events run first, while the window is alive. The rest are process-wide settings that
    // tests change; without putting them back, a later test would inherit a replaced clock, dialog
    // answer or click rule.
    ~ValueTest() override
    {
        NEventProcessor::Global.ExecuteEvents();
        NWindowSwitches::RightClickDefault = 0;
        NEditTextDialog::answer = nullptr;
        NTapTempoClock::now = &NTapTempoClock::SteadyMilliseconds;
        NControlValue::TempoTapLast = 0;
    }

    // Replaces the control pointer without deleting the old control, so each test deletes its
    // control before calling this again. The control takes over the probes, which tests therefore
    // never delete. Listeners are added after construction, and actualised is cleared last, so
    // refreshes during set-up are not counted.
    CountingControl& Make(ProbeValue* value, ProbeValue* maxValue = nullptr)
    {
        control = new CountingControl(*window, "value", value, 1, maxValue, 1);
        control->OnChange.Add(&changes, &Counter::On);
        control->OnStateRestored.Add(&restored, &Counter::On);
        control->actualised = 0;
        return *control;
    }
    std::string Shown() const { return Narrow(control->content.GetText()); }

    guitest::ScriptedWindowManager wm;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    CountingControl* control = nullptr;
    Counter changes;
    Counter restored;
};

// Copies each name into the result at once, so the reference a name function returns need only be
// valid until the next call.
std::vector<std::string> Texts(int n, std::string const& (*name)(int))
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(name(i));
    return out;
}
} // namespace

// Every edit goes through a captureless lambda, so the table can hold plain function pointers. The
// rows separate the event from the refresh: setting the same ratio, or stepping at a limit, still
// reports one change but redraws nothing, while zero steps or a missing maximum do neither. Ten
// steps take 0.5 to 0.51, so one step of this probe is 0.001.
TEST_F(ValueTest, EditingServicesClampStepAndAlwaysEndInOneChange)
{
    struct Case
    {
        char const* name;
        double start;
        void (*edit)(NControlValue&);
        double ratio;
        int changes;
        int refreshes;
    } const cases[] = {
        {"ratio above 1", 0.5, [](NControlValue& c) { c.SetRatio(1.7, 0); }, 1.0, 1, 1},
        {"ratio below 0", 0.5, [](NControlValue& c) { c.SetRatio(-0.2, 0); }, 0.0, 1, 1},
        {"same ratio", 1.0, [](NControlValue& c) { c.SetRatio(1.0, 0); }, 1.0, 1, 0},
        {"no steps", 0.5, [](NControlValue& c) { c.Increase(0, 0); }, 0.5, 0, 0},
        {"a step", 0.5, [](NControlValue& c) { c.Increase(10, 0); }, 0.51, 1, 1},
        {"a step at the limit", 1.0, [](NControlValue& c) { c.Increase(10, 0); }, 1.0, 1, 0},
        {"a wheel step at the limit", 0.0, [](NControlValue& c) { c.IncreaseMouseWheel(-4, 0); }, 0.0, 1, 0},
        {"the absent maximum", 0.5, [](NControlValue& c) { c.Increase(10, 1); }, 0.5, 0, 0},
    };
    for (Case const& c : cases)
    {
        auto* value = new ProbeValue(0, c.start);
        Make(value);
        // The counter belongs to the fixture and would otherwise carry over from the case before.
        changes.count = 0;
        NStringT<60> const before = control->content.GetText();
        c.edit(*control);
        EXPECT_NEAR(value->ratio, c.ratio, 1e-9) << c.name;
        EXPECT_EQ(changes.count, c.changes) << c.name;
        EXPECT_EQ(control->actualised, c.refreshes) << c.name;
        if (c.refreshes == 0)
            EXPECT_EQ(Narrow(control->content.GetText()), Narrow(before)) << c.name;
        else
            EXPECT_EQ(Shown(), Narrow(value->GetText())) << c.name;
        delete control;
    }
}

// Four entries sit at ratios 0, 1/3, 2/3 and 1. From index 1, a delta of -401 gives -400, a
// multiple of 4, hence index 0. A delta of -1000 ends on the starting index and still reports one
// change. A control with a maximum, or a value that is not discrete, is left alone and reports
// nothing.
TEST_F(ValueTest, CyclingWrapsAroundTheAvailableValues)
{
    struct Case
    {
        char const* name;
        int start;
        int delta;
        bool withMax;
        bool discrete;
        int index;
        int changes;
    } const cases[] = {
        {"back from the first", 0, -1, false, true, 3, 1},
        {"on from the last", 3, 1, false, true, 0, 1},
        {"far back", 1, -401, false, true, 0, 1},
        {"farther back than the wrap allows", 1, -1000, false, true, 1, 1},
        {"with a maximum value", 0, -1, true, true, 0, 0},
        {"continuous", 0, 1, false, false, 0, 0},
    };
    for (Case const& c : cases)
    {
        // Index 3 becomes 3 / 3.0 = 1.0: the divisor is the count less one, so that the last entry
        // lies at the very end of the range.
        auto* value = new ProbeValue(4, c.start / 3.0);
        // Set explicitly because the count alone does not decide it: the "continuous" case also
        // has four entries.
        value->discrete = c.discrete ? 1 : 0;
        Make(value, c.withMax ? new ProbeValue(4, 1.0) : nullptr);
        changes.count = 0;
        control->CycleValue(c.delta);
        EXPECT_EQ(value->Index(), c.index) << c.name;
        EXPECT_EQ(changes.count, c.changes) << c.name;
        delete control;
    }
}

TEST_F(ValueTest, ARangeKeepsItsValueAtOrBelowItsMaximumUnlessIndependent)
{
    struct Case
    {
        bool independent;
        double low, high;
        int changes;
        char const* text;
    } const cases[] = {
        {false, 0.8, 0.3, 1, "300 .. 800"},
        {true, 0.8, 0.3, 0, "800 .. 300"},
        {false, 0.2, 0.6, 0, "200 .. 600"},
    };
    for (Case const& c : cases)
    {
        // The pair starts in order, 0.2 below 0.6, so nothing needs swapping before the flag is
        // set.
        auto* low = new ProbeValue(0, 0.2);
        auto* high = new ProbeValue(0, 0.6);
        Make(low, high);
        control->SetFlag(NControlValue::kIndependentValues, c.independent);
        // Written straight into the probes, past the editing services, so the control first meets
        // the wrong order in ActualiseContent. There 0.8 and 0.3 are shown as "300 .. 800" with
        // one change, unless the values are independent.
        low->ratio = c.low;
        high->ratio = c.high;
        changes.count = 0;
        control->ActualiseContent();
        EXPECT_EQ(Shown(), c.text) << c.independent;
        EXPECT_EQ(changes.count, c.changes) << c.independent;
        ASSERT_NE(control->content.GetData(), nullptr);
        EXPECT_EQ(control->content.GetFlags().GetValue(), 25) << "centred";
        delete control;
    }
}

TEST_F(ValueTest, WithoutAValueTheContentIsAnEmptyPlainText)
{
    Make(nullptr);
    control->Actualise();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(control->content.GetFlags().GetValue(), 24);
    control->SetRatio(0.5, 0);
    control->Increase(3, 0);
    // Default accepts null instead of event parameters. It returns 0 here, yet it is the call that
    // accounts for the single change; the ratio and step edits before it report none.
    EXPECT_EQ(control->Default(nullptr), 0);
    EXPECT_EQ(changes.count, 1) << "a reset of nothing still reports the change";
    delete control;
}

namespace
{
std::string const& GroupedName(int i)
{
    // Five halls, five plates, then single words.
    static std::vector<std::string> names;
    // Filled once and never changed afterwards, so the references handed out stay valid. Indexes
    // must stay below 40: 0 to 4 are halls, 5 to 9 plates, and "Single0" is at 10.
    if (names.empty())
    {
        char const* const halls[] = {"Hall Large", "Hall Small", "Hall Bright", "Hall Dark", "Hall 2"};
        char const* const plates[] = {"Plate A", "Plate B", "Plate C", "Plate D", "Plate E"};
        names.insert(names.end(), std::begin(halls), std::end(halls));
        names.insert(names.end(), std::begin(plates), std::end(plates));
        for (int k = 0; names.size() < 40; ++k)
            names.push_back("Single" + std::to_string(k));
    }
    return names[size_t(i)];
}

std::string const& PlainName(int i)
{
    // Grows on demand up to the index asked for. Growing may move the strings, so a reference from
    // an earlier call must not be kept across a later one.
    static std::vector<std::string> names;
    while (int(names.size()) <= i)
        names.push_back("Entry" + std::to_string(names.size()));
    return names[size_t(i)];
}

// The rows of a grouped window: each row's label text and its buttons' texts.
struct Row
{
    std::string label;
    std::vector<std::string> buttons;
    // Lets EXPECT_EQ compare whole lists of rows.
    bool operator==(Row const&) const = default;
};

// Clicks the window's button of that modal result; the scripted loop then ends with it.
void End(NControl& window, int result)
{
    for (int i = 0; i < window.GetSubControlCount(); ++i)
        if (auto* b = dynamic_cast<NButton*>(window.GetSubControl(i)); b != nullptr && int(b->modalValue) == result)
        {
            b->Click(NVector2DT<int>(1, 1));
            // Also written here, so that the window ends with this value whatever the click itself
            // stored.
            window.modalResult = b->modalValue;
            return;
        }
    // Records a failure but does not stop the test; the window is then left without a result from
    // here.
    ADD_FAILURE() << "no button ends the window with " << result;
}

// Rebuilds the rows from the outside: for each layout in order it gathers the window's children
// placed by that layout. Children keep their order within the window, which gives the order of the
// buttons.
std::vector<Row> RowsOf(NControl& window)
{
    std::vector<Row> rows;
    for (int l = 0; l < window.layouts.GetCount(); ++l)
    {
        NLayout* const layout = window.layouts[l];
        Row row;
        // Only the first content control that is not a button becomes the label. A separate flag
        // is needed because a label may be an empty text.
        bool labelled = false;
        for (int i = 0; i < window.GetSubControlCount(); ++i)
        {
            NControl* const c = window.GetSubControl(i);
            if (c->placingLayout != layout)
                continue;
            // Buttons are tested first, so that a button can never be taken for the row's label.
            if (auto* b = dynamic_cast<NButton*>(c))
                row.buttons.push_back(Narrow(b->content.GetText()));
            else if (auto* s = dynamic_cast<NControlContent*>(c); s != nullptr && !labelled)
            {
                row.label = Narrow(s->content.GetText());
                labelled = true;
            }
        }
        // Layouts that place neither a label nor a button are dropped, so they do not shift the
        // row indexes the tests use.
        if (labelled || !row.buttons.empty())
            rows.push_back(row);
    }
    return rows;
}
} // namespace

// Grouping needs all three conditions, and each of the last three cases takes one away: the flag,
// the number of items, the runs of five with a common first word. 19 items are too few and 25 are
// enough.
TEST_F(ValueTest, TheValueSetIsAGroupedWindowOnlyForManyItemsInRunsOfFive)
{
    struct Case
    {
        char const* name;
        int count;
        std::string const& (*text)(int);
        bool groupedAllowed;
        bool grouped;
    } const cases[] = {
        {"25 with runs", 25, GroupedName, true, true},
        {"25 with runs, grouping off", 25, GroupedName, false, false},
        {"19 with runs", 19, GroupedName, true, false},
        {"25 without runs", 25, PlainName, true, false},
    };
    for (Case const& c : cases)
    {
        auto* value = new ProbeValue(c.count, 0.0);
        value->texts = Texts(c.count, c.text);
        Make(value);
        control->SetFlag(NControlValue::kGroupedValueSet, c.groupedAllowed);
        std::vector<Row> rows;
        int modal = 0;
        // Called from inside ShowValueSetMenu when a modal window runs, so the rows are read while
        // the window exists. The popup does not run it, which is why modal stays 0 for those
        // cases.
        wm.system.modalBody = [&](NControl& m) {
            ++modal;
            rows = RowsOf(m);
            // A button's result is 100 plus the index of its entry, so 106 picks entry 6, "Plate
            // B".
            End(m, 100 + 6);
        };
        control->ShowValueSetMenu();
        EXPECT_EQ(modal, c.grouped ? 1 : 0) << c.name;
        // The popup stays open after the call and is kept in valueSetMenu; the grouped window is
        // finished by then and leaves the pointer null.
        EXPECT_EQ(control->valueSetMenu != nullptr, !c.grouped) << c.name;
        if (c.grouped)
        {
            EXPECT_EQ(value->Index(), 6) << c.name;
            ASSERT_GE(rows.size(), 3u) << c.name;
            // The group's word leaves the shown text when a capital or a digit follows it.
            EXPECT_EQ(rows[0], (Row{"Hall", {"Large", "Small", "Bright", "Dark", "2"}})) << c.name;
            EXPECT_EQ(rows[1], (Row{"Plate", {"A", "B", "C", "D", "E"}})) << c.name;
            EXPECT_EQ(rows[2].label, "") << "single words share one unlabelled row";
            // The first ten names fill the two groups, so 25 items leave 15 single words.
            EXPECT_EQ(rows[2].buttons.size(), size_t(c.count - 10)) << c.name;
        }
        else
            EXPECT_EQ(control->valueSetMenu->GetCount(), c.count) << c.name;
        delete control;
    }
}

// The text before " # " names the row and the text after it labels the button. Four items are far
// fewer than runs need, so the marker alone brings up the grouped window. Items without a marker
// share a row with no label.
TEST_F(ValueTest, AMarkerPutsEveryItemInTheRowItNames)
{
    auto* value = new ProbeValue(4, 0.0);
    value->texts = {"Strings # Violin", "Strings # Cello", "Brass # Horn", "Solo"};
    Make(value);
    std::vector<Row> rows;
    wm.system.modalBody = [&](NControl& m) {
        rows = RowsOf(m);
        // Result 102 is entry 2, "Brass # Horn": the index counts through all rows and does not
        // restart in each.
        End(m, 100 + 2);
    };
    control->ShowValueSetMenu();
    EXPECT_EQ(rows, (std::vector<Row>{{"Strings", {"Violin", "Cello"}}, {"Brass", {"Horn"}}, {"", {"Solo"}}}));
    EXPECT_EQ(value->Index(), 2);
    EXPECT_EQ(changes.count, 1);
    delete control;
}

TEST_F(ValueTest, APopupOfManyItemsGetsColumnsAndItsChoiceSetsTheValue)
{
    struct Case
    {
        // The expected columns agree with whole division by 32, with at least one: 70 / 32 is 2,
        // 33 / 32 is 1 and 100 / 32 is 3.
        int count;
        int columns;
    } const cases[] = {{70, 2}, {32, 1}, {33, 1}, {100, 3}};
    for (Case const& c : cases)
    {
        auto* value = new ProbeValue(c.count, 0.0);
        value->texts = Texts(c.count, PlainName);
        Make(value);
        control->ShowValueSetMenu();
        ASSERT_NE(control->valueSetMenu, nullptr);
        EXPECT_EQ(control->valueSetMenu->columns, c.columns) << c.count;
        // The first Down shows the first item, each further one moves a row down (by the
        // column count); the menu closes with its choice and the control takes it when
        // the close event runs.
        changes.count = 0;
        // Six presses are one to reach the first item and five moves of one row. With 70 items in
        // 2 columns that ends at index 10, with 100 items in 3 columns at index 15.
        for (int i = 0; i < 6; ++i)
            Key(*control->valueSetMenu, kDown);
        Key(*control->valueSetMenu, kReturn);
        EXPECT_EQ(changes.count, 0) << "the close event is queued";
        // Only here does the control take the choice. Before this call the value is unchanged,
        // although the menu has already been answered.
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(value->Index(), 5 * c.columns) << c.count;
        EXPECT_EQ(changes.count, 1) << c.count;
        delete control;
    }
}

TEST_F(ValueTest, AValueWithAColumnCountOffersAGridOfButtons)
{
    auto* value = new ProbeValue(8, 0.0);
    value->texts = {"a", "b", "", "d", "e", "f", "g", "h"};
    value->columns = 3;
    Make(value);
    // Everything is copied out in the modal body, because the window's children should not be
    // relied on once ShowValueSetMenu has returned.
    struct Seen
    {
        int layouts = 0;
        std::vector<std::string> ids;
        std::vector<int> results;
        std::vector<int> perRow;
    } seen;
    wm.system.modalBody = [&](NControl& m) {
        seen.layouts = m.layouts.GetCount();
        for (int l = 0; l < m.layouts.GetCount(); ++l)
        {
            int n = 0;
            for (int i = 0; i < m.GetSubControlCount(); ++i)
                n += m.GetSubControl(i)->placingLayout == m.layouts[l] ? 1 : 0;
            seen.perRow.push_back(n);
        }
        for (int i = 0; i < m.GetSubControlCount(); ++i)
            if (auto* b = dynamic_cast<NButton*>(m.GetSubControl(i)))
            {
                seen.ids.push_back(Narrow(b->id));
                seen.results.push_back(int(b->modalValue));
                EXPECT_EQ(b->controlType, NControlType::kNobackground);
            }
        // Entry 4 is "e", although its button is the fourth shown. Ids and results keep the
        // entry's own index, so leaving out the empty entry does not shift the choice.
        End(m, 100 + 4);
    };
    control->ShowValueSetMenu();
    // The empty third entry is left out; rows of three buttons.
    EXPECT_EQ(seen.ids, (std::vector<std::string>{"0", "1", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(seen.results, (std::vector<int>{100, 101, 103, 104, 105, 106, 107}));
    // Seven buttons fill rows of three without a gap for the omitted entry, leaving one in the
    // last row. The exact list also shows that the window has no other layouts.
    EXPECT_EQ(seen.perRow, (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(value->Index(), 4);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(control->valueSetMenu, nullptr) << "no popup";
    delete control;
}

TEST_F(ValueTest, ThePopupShowsTheCurrentValueBoldAndRed)
{
    // A ratio of 0.5 over five entries is 0.5 * 4 = 2, the entry "c".
    auto* value = new ProbeValue(5, 0.5);
    value->texts = {"a", "b", "c", "d", "e"};
    Make(value);
    control->ShowValueSetMenu();
    ASSERT_NE(control->valueSetMenu, nullptr);
    for (int i = 0; i < 5; ++i)
    {
        NContentData const* d = static_cast<NMenuItem*>(control->valueSetMenu->GetItem(i))->content.GetData();
        ASSERT_NE(d, nullptr);
        // Both marks must occur together on entry 2. Another entry may have one of them, but not
        // both.
        EXPECT_EQ(d->font == NStdFont::kBold && d->textColor == NStdColor::kRed, i == 2) << i;
    }
    delete control;
}

TEST_F(ValueTest, TheValueSetNeedsItsFlagAndAValue)
{
    auto* value = new ProbeValue(4, 0.0);
    Make(value);
    // The value has four entries to offer, so the cleared flag alone keeps the popup from opening.
    control->SetFlag(NControlValue::kValueSetMenuAllowed, false);
    control->ShowValueSetMenu();
    EXPECT_EQ(control->valueSetMenu, nullptr);
    delete control;
}

// Command reverses whatever RightClickDefault selects: with 0 a plain click opens the menu and
// Command resets, with 1 it is the other way round. Shift does not count as Command.
TEST_F(ValueTest, ARightClickOpensTheDefaultMenuUnlessCommandAsksForTheReset)
{
    struct Case
    {
        char const* name;
        uint8_t rightClickDefault;
        int flags;
        bool menu;
    } const cases[] = {
        {"plain click, menu first", 0, 0, true},        {"Command, menu first", 0, E::kCommand, false},
        {"Shift, menu first", 0, E::kShift, true},      {"plain click, reset first", 1, 0, false},
        {"Command, reset first", 1, E::kCommand, true},
    };
    for (Case const& c : cases)
    {
        NWindowSwitches::RightClickDefault = c.rightClickDefault;
        auto* value = new ProbeValue(0, 0.7);
        value->defaultRatio = 0.25;
        Make(value);
        int menus = 0;
        wm.system.modalBody = [&](NControl& m) {
            if (auto* menu = dynamic_cast<NMenu*>(&m))
            {
                ++menus;
                EXPECT_EQ(menu->GetCount(), 1) << "no help message, no Help";
                // Escape closes the menu without a choice, so the ratio must stay at 0.7 with no
                // change reported. The reset path opens no menu and goes straight to 0.25.
                Key(m, kEscape);
            }
        };
        changes.count = 0;
        E e;
        e.type = E::kRightUp;
        e.flags = uint8_t(c.flags);
        char const result = control->Default(&e);
        EXPECT_EQ(menus, c.menu ? 1 : 0) << c.name;
        // The result is 1 on both paths, so it does not tell a caller whether the value was reset.
        EXPECT_EQ(result, 1) << c.name;
        EXPECT_EQ(value->ratio, c.menu ? 0.7 : 0.25) << c.name;
        EXPECT_EQ(changes.count, c.menu ? 0 : 1) << c.name;
        delete control;
    }
}

TEST_F(ValueTest, TheDefaultMenuResetsOrAsksForHelp)
{
    auto* value = new ProbeValue(0, 0.7);
    value->defaultRatio = 0.25;
    auto* high = new ProbeValue(0, 0.9);
    high->defaultRatio = 0.5;
    Make(value, high);
    // The help text is what adds the second item; without one the menu holds the reset alone.
    control->SetHelpMessage("Sets the gain.");
    std::vector<std::string> shown;
    std::vector<int64_t> ids;
    // The number of Down presses. The first press lands on the first item, so 1 chooses the item
    // with id 1 and 2 the item with id 2.
    int pick = 1;
    // Serves two kinds of window: the menu, and the help window that opens after the second item
    // is chosen. The menu branch returns early so that each call handles one window.
    wm.system.modalBody = [&](NControl& m) {
        if (auto* menu = dynamic_cast<NMenu*>(&m))
        {
            shown.push_back("menu");
            // Cleared for each menu so that the ids of two openings do not add up, while shown
            // keeps the sequence over both calls.
            ids.clear();
            for (int i = 0; i < menu->GetCount(); ++i)
                ids.push_back(static_cast<NMenuItem*>(menu->GetItem(i))->id);
            for (int i = 0; i < pick; ++i)
                Key(m, kDown);
            Key(m, kReturn);
            return;
        }
        if (auto* help = dynamic_cast<NMessageWindow*>(&m))
        {
            shown.push_back(Narrow(help->GetCaptionText()));
            Key(m, kEscape);
        }
    };
    EXPECT_EQ(control->DefaultMenu(), 1);
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(value->ratio, 0.25);
    EXPECT_EQ(high->ratio, 0.5);
    // Both values are reset under a single change event, not one for each.
    EXPECT_EQ(changes.count, 1);

    pick = 2;
    EXPECT_EQ(control->DefaultMenu(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"menu", "menu", "Help"}));
    EXPECT_EQ(changes.count, 1);
    delete control;
}

// An index in "selected" is used before any stored value. The value 250 is a ratio of 0.25, and
// 0.25 * 4 gives index 1. An index out of range, 99 or -3, ends at 0 and not at the nearest entry;
// the probe also starts there. Each load reports a restored state once and never a change, even
// when the index is out of range.
TEST_F(ValueTest, StateSelectsAnEntryOrRestoresTheValuesWithoutAChange)
{
    struct Case
    {
        char const* name;
        char const* xml;
        int index;
    } const cases[] = {
        {"selected wins over Value", "<s selected=\"2\"><Value value=\"1000\"/></s>", 2},
        {"Value", "<s><Value value=\"1000\"/></s>", 4},
        {"the item itself", "<s value=\"250\"/>", 1},
        {"selected past the end", "<s selected=\"99\"/>", 0},
        {"selected below 0", "<s selected=\"-3\"/>", 0},
    };
    for (Case const& c : cases)
    {
        auto* value = new ProbeValue(5, 0.0);
        Make(value);
        NXmlItem item;
        NMemoryStream in;
        in.Write(c.xml, (long long)std::strlen(c.xml));
        // Writing leaves the position at the end of the stream, so without going back the parser
        // would find nothing to read.
        in.Seek(0, NStream::FromBeginning);
        item.LoadXML(in);
        control->LoadState(item);
        EXPECT_EQ(value->Index(), c.index) << c.name;
        EXPECT_EQ(restored.count, 1) << c.name;
        EXPECT_EQ(changes.count, 0) << c.name;
        restored.count = 0;
        delete control;
    }
}

TEST_F(ValueTest, StateRoundTripsTheValueAndTheMaximumValue)
{
    Make(new ProbeValue(0, 0.3), new ProbeValue(0, 0.8));
    NXmlItem saved;
    EXPECT_TRUE(control->SaveState(saved));
    EXPECT_NE(saved.GetExistingSubItem("Value"), nullptr);
    EXPECT_NE(saved.GetExistingSubItem("MaxValue"), nullptr);
    // The saved item stands by itself: the control and both probes are gone before it is loaded
    // again.
    delete control;

    // Both new probes start at 0, so 0.3 and 0.8 can only come from the saved state.
    auto* low = new ProbeValue(0, 0.0);
    auto* high = new ProbeValue(0, 0.0);
    Make(low, high);
    control->LoadState(saved);
    EXPECT_NEAR(low->ratio, 0.3, 1e-9);
    EXPECT_NEAR(high->ratio, 0.8, 1e-9);
    EXPECT_EQ(Shown(), "300 .. 800");
    EXPECT_EQ(restored.count, 1);
    EXPECT_EQ(changes.count, 0);

    control->SetDefaultState();
    EXPECT_EQ(low->defaults, 1);
    EXPECT_EQ(high->defaults, 1);
    // The count runs on from the load above, so 2 means one more event for the defaults, although
    // two values were reset.
    EXPECT_EQ(restored.count, 2);
    EXPECT_EQ(changes.count, 0);
    delete control;
}

// Exceptions from a change handler must not leave SetRatio; if one did, it would end the test. A
// standard exception is reported once under the name ExecuteOnChange, while an NException is
// caught without a fatal report.
TEST_F(ValueTest, AFailingChangeHandlerIsCaughtAndReportedUnderItsName)
{
    struct Thrower : NEventTarget
    {
        ~Thrower() override { Clear(); }
        void Logic(NOnNotifyParams&) { throw std::logic_error("boom"); }
        void Known(NOnNotifyParams&) { throw NException(NStringT<60>("test"), NStringT<60>("known"), 0); }
    };
    struct Case
    {
        char const* name;
        void (Thrower::*handler)(NOnNotifyParams&);
        std::vector<std::string> reports;
    } const cases[] = {
        {"other failure", &Thrower::Logic, {"SYSTEM EXCEPTION! ExecuteOnChange"}},
        {"NException", &Thrower::Known, {}},
    };
    for (Case const& c : cases)
    {
        // Declared before the control is made and destroyed after it is deleted, so the control's
        // event never holds a handler whose object is gone.
        Thrower thrower;
        auto* value = new ProbeValue(0, 0.5);
        Make(value);
        control->OnChange.Add(&thrower, c.handler);
        changes.count = 0;
        // Created anew for each case, so it holds only the messages of the edit below.
        tooltest::FatalReports reports;
        control->SetRatio(0.75, 0);
        EXPECT_EQ(reports.messages, c.reports) << c.name;
        EXPECT_EQ(changes.count, 1) << c.name << ": the other handler still ran";
        // The new ratio stays: a failing handler does not undo the edit.
        EXPECT_EQ(value->ratio, 0.75) << c.name;
        delete control;
    }
}

TEST_F(ValueTest, TextEntryNamesTheValueAndAppliesTheTypedText)
{
    struct Case
    {
        char const* name;
        char max;
        char const* typed;
        NModalValue::Enum ending;
        char const* prompt;
        double low, high;
        int changes;
    } const cases[] = {
        {"value", 0, "400", NModalValue::kOk, "Enter new value", 0.4, 0.9, 1},
        {"maximum", 1, "950", NModalValue::kOk, "Enter new maximum value", 0.2, 0.95, 1},
        {"cancelled", 0, "400", NModalValue::kCancel, "Enter new value", 0.2, 0.9, 0},
    };
    for (Case const& c : cases)
    {
        auto* low = new ProbeValue(0, 0.2);
        auto* high = new ProbeValue(0, 0.9);
        Make(low, high);
        // The answer lambda captures nothing, so it reaches the case and the prompt through
        // statics. current must be set before ShowEditText calls the answer.
        static Case const* current;
        static std::string prompt;
        current = &c;
        NEditTextDialog::answer = [](NEditTextDialog& d, NStringT<60>& text) {
            // On entry the text holds the value being edited, "200" or "900", and is recorded
            // before the typed text replaces it.
            prompt = Narrow(d.GetPrompt()) + " [" + Narrow(text) + "]";
            text = current->typed;
            return current->ending;
        };
        changes.count = 0;
        control->ShowEditText(c.max);
        // The dialog stays with the control after either ending, also when cancelled.
        ASSERT_NE(control->editTextWindow, nullptr) << c.name;
        EXPECT_EQ(prompt, std::string(c.prompt) + " [" + (c.max ? "900" : "200") + "]") << c.name;
        // The typed "400" becomes 0.4, and only the value named by the argument moves. In the
        // cancelled case the same text is dropped and no change is reported.
        EXPECT_NEAR(low->ratio, c.low, 1e-9) << c.name;
        EXPECT_NEAR(high->ratio, c.high, 1e-9) << c.name;
        EXPECT_EQ(changes.count, c.changes) << c.name;
        delete control;
    }
}

TEST_F(ValueTest, TapTempoMeasuresFromPressToRelease)
{
    // Static so that the captureless clock function can read it. The test moves time by assigning
    // to it.
    static int64_t now = 0;
    NTapTempoClock::now = []() noexcept { return now; };
    auto* low = new ProbeValue(0, 0.2);
    auto* high = new ProbeValue(0, 0.9);
    Make(low, high);
    // TempoTapLast is 0 while no press is pending, so the clock is moved away from 0 before the
    // press is timed.
    now = 5000;
    control->ProcessTempoTap(0, 0);
    EXPECT_TRUE(low->times.empty()) << "a release without a press does nothing";
    EXPECT_EQ(changes.count, 0);
    // The first argument tells press from release, the second picks the value, here the maximum.
    control->ProcessTempoTap(1, 1);
    now = 5500;
    control->ProcessTempoTap(0, 1);
    // 5500 - 5000 is 500 milliseconds, passed to the maximum as 0.5 seconds. The release also
    // clears the pending press, so another release would measure nothing.
    EXPECT_EQ(high->times, std::vector<double>({0.5}));
    EXPECT_EQ(NControlValue::TempoTapLast, 0);
    EXPECT_EQ(changes.count, 1);
    delete control;
}

// The control keeps plain pointers to windows that others may destroy. Each must become null when
// its window goes, or deleting the control at the end would reach a window that no longer exists.
TEST_F(ValueTest, AnOwnedWindowDestroyedElsewhereIsForgotten)
{
    Make(new ProbeValue(4, 0.0));
    control->ShowEditText(0);
    control->ShowValueSetMenu();
    ASSERT_NE(control->editTextWindow, nullptr);
    ASSERT_NE(control->valueSetMenu, nullptr);
    // Both stand under the desktop, which may go first.
    delete control->editTextWindow;
    delete control->valueSetMenu;
    EXPECT_EQ(control->editTextWindow, nullptr);
    EXPECT_EQ(control->valueSetMenu, nullptr);
    delete control;
}
