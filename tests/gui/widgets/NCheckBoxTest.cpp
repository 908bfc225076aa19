// The check box and its radio group: clamping of the initial state, clicks by mouse and
// key, the group rule, the reset and the default menu, window state, images, and a group
// that goes before its members.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NCheckBox.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;
using Key = NStringAndHashT<24>;
using Storage = NTypeStorage<char, char>;

constexpr int kEnter = 13, kDown = 31, kEscape = 27;

// A key press and release into a modal window.
void KeyTo(NControl& window, int key)
{
    // Press and release reuse one event, so only the type changes between them. It goes straight
    // to the window's dispatcher, with no mouse position involved.
    E e;
    e.control = &window;
    e.type = E::kKeyDown;
    e.key = key;
    window.EventDispatcher(e);
    e.type = E::kKeyUp;
    window.EventDispatcher(e);
}

struct Changes : NEventTarget
{
    ~Changes() override { Clear(); }
    // Keeps the ids in the order the events ran, so a test can check which boxes reported a change
    // and in what order, not only how many.
    void On(NOnNotifyParams& p) { seen.push_back(Narrow(p.GetControl()->id)); }
    std::vector<std::string> seen;
};

// A 300 x 200 window of the window module, with check boxes placed in rows of 20 pixels.
class CheckBoxTest : public ::testing::Test
{
protected:
    CheckBoxTest()
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("w"));
        wm.system.MakeWindow(*window, NVector2DT<int>(300, 200));
        wm.system.Get(*window).visible = true;
        window->hitRect = NRectT<int>(0, 0, 299, 199);
        window->clickRect = window->hitRect;
    }
    ~CheckBoxTest() override
    {
        // Queued events run while the window and the change log still exist, since the members are
        // destroyed only after this body.
        NEventProcessor::Global.ExecuteEvents();
        // The switch is global to the process. Left at 1 by a reset test, it would change what a
        // right click does in the tests that follow.
        NWindowSwitches::RightClickDefault = 0;
    }

    // A box at (10, 10 + 20 row), 100 x 16, its client area the whole box.
    NCheckBox& Box(char const* id, Storage state, int row = 0)
    {
        // The text serves as both the id and the label. The storage decides whether the box keeps
        // its own state or works on a variable of the test, which must then outlive the box.
        auto* box = new NCheckBox(*window, NStringT<60>(id), NContent(NStringT<60>(id), NSet<char>()), state);
        box->SetA(NControl::kVisible, true);
        box->originInWindow = NVector2DT<int>(10, 10 + 20 * row);
        box->size = NVector2DT<int>(100, 16);
        box->hitRect = NRectT<int>(0, 0, 99, 15);
        box->clickRect = box->hitRect;
        // hitRect decides whether the box gets the mouse and clientRect whether a press takes
        // effect. They are equal here, and a test may narrow the client area to tell them apart.
        box->clientRect = box->hitRect;
        box->OnChange.Add(&changes, &Changes::On);
        return *box;
    }
    // Events enter at the window and carry a window position, so the box is found by the same hit
    // test as in use and is not addressed directly.
    int Send(int type, NVector2DT<int> at, uint8_t flags = 0, int key = 0)
    {
        E e;
        e.control = window.get();
        e.type = type;
        e.SetPosition(at);
        e.flags = flags;
        e.key = key;
        return window->EventDispatcher(e);
    }
    // A left press and release at the box's point (x, y) in it.
    // A right press and release at the window point; the release's result.
    int RightClick(NVector2DT<int> at, uint8_t flags = 0)
    {
        Send(E::kRightDown, at, flags);
        return Send(E::kRightUp, at, flags);
    }
    int PressAt(NCheckBox& box, int x = 5, int y = 5)
    {
        // Turns a point inside the box into a window position: (5, 5) in a box of row 1 becomes
        // (15, 35).
        NVector2DT<int> const at(box.originInWindow.x + x, box.originInWindow.y + y);
        // The press does the work and its result is what callers check. The release follows so
        // that no button stays down for the next click.
        int const result = Send(E::kLeftDown, at);
        Send(E::kLeftUp, at);
        return result;
    }
    static std::vector<int> States(std::vector<NCheckBox*> const& boxes)
    {
        std::vector<int> out;
        for (NCheckBox* b : boxes)
            out.push_back(b->state.Get());
        return out;
    }

    // Members are destroyed from the bottom up: the change log first, then the window, then the
    // module with its desktop, and the window system last. A new member must fit into that order.
    guitest::ScriptedWindowManager wm;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    Changes changes;
};
} // namespace

TEST_F(CheckBoxTest, TheInitialStateIsClampedAndWrittenBackToTheOutsideChar)
{
    // Values below 0 become 1, not 0, and values above 2 become 2. So -128 counts as checked and
    // 127 as grayed, and only 0 itself means off.
    struct Case
    {
        int given;
        int state;
    } const cases[] = {{-1, 1}, {-128, 1}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}, {127, 2}};
    for (Case const& c : cases)
    {
        // Declared before the box, so the box, which keeps a pointer to it, is destroyed first at
        // the end of each round.
        char outside = char(c.given);
        NCheckBox box(*window, NStringT<60>("b"), NContent(), Storage(&outside));
        EXPECT_EQ(int(outside), c.state) << c.given << ": the outside variable is rewritten";
        EXPECT_EQ(box.state.pointer, &outside) << c.given;
        EXPECT_EQ(box.defaultState, c.state) << c.given;
        NCheckBox inline_(*window, NStringT<60>("i"), NContent(), Storage(char(c.given)));
        EXPECT_EQ(int(inline_.state.Get()), c.state) << c.given;
        EXPECT_FALSE(inline_.state.IsBound());
    }
    NCheckBox box(*window, NStringT<60>("b"), NContent(), Storage());
    EXPECT_EQ(box.state.Get(), 0) << "the layout loader's empty storage starts off";
    EXPECT_EQ(box.controlType, NControlType::kCheckbox);
    EXPECT_EQ(box.layoutRatio.y, 0);
    EXPECT_TRUE(box.HasA(NControl::kShowsHover));
    EXPECT_FALSE(box.HasA(NControlContent::kContentPaint));
    EXPECT_EQ(box.contentAlpha, 180) << "the label is dimmed";
    EXPECT_EQ(box.group, nullptr);
    EXPECT_EQ(box.behaviourFlags, 0);
    EXPECT_EQ(box.GetCursor(NVector2DT<int>(), nullptr), NStdCursor::kLink);
}

TEST_F(CheckBoxTest, ALeftPressTogglesOrCyclesAndRunsOnChangeAtOnce)
{
    // With three states the cycle is 0, 1, 2, 0. With two, any state but 0 goes to 0, so a grayed
    // box needs one click to be off and another to be checked.
    struct Case
    {
        int from;
        bool threeState;
        int to;
    } const cases[] = {
        {0, false, 1}, {1, false, 0}, {2, false, 0}, // grayed without three-state: off
        {0, true, 1},  {1, true, 2},  {2, true, 0},
    };
    for (Case const& c : cases)
    {
        char outside = char(c.from);
        NCheckBox& box = Box("box", Storage(&outside));
        box.SetBehaviour(NCheckBox::kThreeState, c.threeState);
        changes.seen.clear();
        EXPECT_EQ(PressAt(box), 1);
        EXPECT_EQ(int(outside), c.to) << c.from << " three-state " << c.threeState;
        EXPECT_EQ(changes.seen, std::vector<std::string>{"box"}) << "before any heartbeat";
        // Each round places its box in the same row. A box left behind would lie under the next
        // one, and its storage would point at a variable of a finished round.
        delete &box;
    }
}

TEST_F(CheckBoxTest, EnterTogglesAndAPressOutsideTheClientAreaIsConsumedWithoutEffect)
{
    NCheckBox& box = Box("box", Storage(char(0)));
    box.clientRect = NRectT<int>(0, 0, 15, 15);
    // The point (50, 5) is inside hitRect, so the box receives the press, but beyond the 16-pixel
    // client area. It returns 1 all the same, and the state stays 0.
    EXPECT_EQ(PressAt(box, 50, 5), 1);
    EXPECT_EQ(box.state.Get(), 0);
    EXPECT_TRUE(changes.seen.empty());

    E key;
    key.control = &box;
    key.type = E::kKeyDown;
    key.key = kEnter;
    // Sent to the box itself and not through the window, so the test does not depend on which
    // control has the focus.
    EXPECT_EQ(box.Event(key), 1);
    EXPECT_EQ(box.state.Get(), 1);
    key.type = E::kKeyUp;
    EXPECT_EQ(box.Event(key), 1);
    EXPECT_EQ(box.state.Get(), 1) << "the release does nothing";
    EXPECT_EQ(changes.seen.size(), 1u);
    delete &box;
}

TEST_F(CheckBoxTest, InAGroupOfThreeAnyChangeLeavesExactlyThatBoxChecked)
{
    NCheckBoxGroup group;
    NCheckBox& a = Box("a", Storage(char(1)), 0);
    NCheckBox& b = Box("b", Storage(char(0)), 1);
    NCheckBox& c = Box("c", Storage(char(0)), 2);
    for (NCheckBox* box : {&a, &b, &c})
        group.Add(*box);
    // Adding a checked box to a group without a current one makes it the current one.
    EXPECT_EQ(group.current, &a);

    // The click would toggle 1 to 0, but the group rule sets the changed box back to 1. OnChange
    // still runs, which is why "a" is in the log although its state ends as it began.
    PressAt(a);
    EXPECT_EQ(States({&a, &b, &c}), (std::vector<int>{1, 0, 0})) << "clicking the checked one keeps it";
    PressAt(c);
    EXPECT_EQ(States({&a, &b, &c}), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(group.current, &c);
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"a", "c"}));

    b.SetCheck(Storage(char(0)));
    EXPECT_EQ(States({&a, &b, &c}), (std::vector<int>{0, 0, 1})) << "an equal inline value changes nothing";
    // The value given is lost: the group rule turns the 2 into 1 and sets the others to 0. An
    // equal value, as in the call before, never reaches the rule.
    b.SetCheck(Storage(char(2)));
    EXPECT_EQ(States({&a, &b, &c}), (std::vector<int>{0, 1, 0})) << "any change checks the changed box";
    EXPECT_EQ(group.current, &b);
    // SetCheck (0) on an unchecked member still makes it the checked one.
    c.state.Get() = 0;
    // Writing through state.Get() goes past the group rule, so a can hold 2 while b is checked.
    // The 2 is needed: SetCheck(0) must find a different value, or it would count as no change.
    a.state.Get() = 2;
    a.SetCheck(Storage(char(0)));
    EXPECT_EQ(States({&a, &b, &c}), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(changes.seen.size(), 2u) << "SetCheck runs no OnChange";
}

TEST_F(CheckBoxTest, AddingACheckedBoxToAGroupWithACurrentOneSetsItOff)
{
    NCheckBoxGroup group;
    NCheckBox& off = Box("off", Storage(char(0)), 0);
    group.Add(off);
    EXPECT_EQ(group.current, nullptr) << "an off box does not become current";
    // Grayed counts as checked for this purpose, so state 2 makes the box current and is not
    // reduced to 1.
    NCheckBox& first = Box("first", Storage(char(2)), 1);
    group.Add(first);
    EXPECT_EQ(group.current, &first);
    EXPECT_EQ(first.state.Get(), 2) << "the first checked box keeps its state";
    // The late box is bound to a variable, which shows that switching it off writes through to the
    // outside value.
    char outside = 1;
    NCheckBox& late = Box("late", Storage(&outside), 2);
    group.Add(late);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(group.current, &first);
    EXPECT_EQ(group.members.GetCount(), 3);
    EXPECT_TRUE(changes.seen.empty());
}

TEST_F(CheckBoxTest, SetCheckRebindsReturnsToTheOwnStateAndWritesInlineValues)
{
    NCheckBox& box = Box("box", Storage(char(2)));
    // There are two places for the state from here on: the box's own value, 2, and this variable.
    // SetCheck chooses between them by the kind of storage it gets: a pointer binds, a value is
    // written to whichever is in use, and an empty storage goes back to the own value.
    char outside = 0;
    box.SetCheck(Storage(&outside));
    EXPECT_EQ(box.state.pointer, &outside);
    EXPECT_EQ(box.GetCheck(), NCheckBoxState::kOff);
    box.SetCheck(Storage(char(1)));
    EXPECT_EQ(outside, 1) << "an inline value is written into the bound variable";
    box.SetCheck(Storage());
    EXPECT_FALSE(box.state.IsBound());
    EXPECT_EQ(box.GetCheck(), NCheckBoxState::kGrayed) << "the own state kept its value";
    // Set to 0 so that a binding left in place would show: the press would turn it to 1. Instead
    // the box's own grayed state goes to off.
    outside = 0;
    PressAt(box);
    EXPECT_EQ(outside, 0) << "no longer bound";
}

TEST_F(CheckBoxTest, TheResetPathChoosesByModifiersAndDoesNothingInTheDefaultState)
{
    NCheckBox& box = Box("box", Storage(char(1)));
    // State and default are equal, so there is nothing to reset: Default reports false and no
    // OnChange runs, while the right click still counts as handled.
    box.defaultState = 1;
    // The setting off: Command alone resets; in the default state that reports false.
    EXPECT_FALSE(box.Default(nullptr));
    E e;
    e.type = E::kRightUp;
    e.flags = E::kCommand;
    EXPECT_FALSE(box.Default(&e));
    EXPECT_EQ(RightClick(NVector2DT<int>(15, 15), E::kCommand), 1) << "consumed";
    EXPECT_TRUE(changes.seen.empty());
    EXPECT_EQ(box.state.Get(), 1);

    // With the setting at 0 a reset needs Command, and with 1 it needs no modifier at all. The
    // bits for the mouse buttons are ignored in both, so a button still held does not block a
    // reset.
    struct Case
    {
        uint8_t setting;
        uint8_t flags;
        bool resets;
    } const cases[] = {
        {0, E::kCommand, true}, {0, E::kCommand | E::kLeft | E::kRight, true}, // buttons are no modifiers
        {1, 0, true},           {1, E::kRight, true},
        {1, E::kShift, false},  {1, E::kCommand | E::kShift, false},
    };
    for (Case const& c : cases)
    {
        NWindowSwitches::RightClickDefault = c.setting;
        // Must differ from the default of 1, or each case would report false as in the default
        // state above.
        box.state.Get() = 0;
        changes.seen.clear();
        e.flags = c.flags;
        EXPECT_EQ(box.Default(&e), c.resets) << int(c.setting) << " " << int(c.flags);
        EXPECT_EQ(box.state.Get(), c.resets ? 1 : 0);
        EXPECT_EQ(changes.seen.size(), c.resets ? 1u : 0u);
    }
}

TEST_F(CheckBoxTest, TheResetInAGroupChecksTheResetBox)
{
    NCheckBoxGroup group;
    NCheckBox& a = Box("a", Storage(char(1)), 0);
    NCheckBox& b = Box("b", Storage(char(0)), 1);
    group.Add(a);
    group.Add(b);
    b.defaultState = 1;
    // Without an event there are no modifiers to judge, so the reset goes ahead: b changes from 0
    // to 1 and the group rule switches a off. Only b reports the change; a is switched off without
    // an OnChange.
    EXPECT_TRUE(b.Default(nullptr));
    EXPECT_EQ(States({&a, &b}), (std::vector<int>{0, 1}));
    EXPECT_EQ(changes.seen, std::vector<std::string>{"b"});
}

TEST_F(CheckBoxTest, TheDefaultMenuOffersHelpOnlyWithAHelpMessage)
{
    NCheckBox& box = Box("box", Storage(char(0)));
    box.defaultState = 1;
    struct Case
    {
        char const* help;
        // The first move down lands on the first entry, so 1 chooses "Default value" and 2 chooses
        // "Help".
        int downs;                // moves down before Enter; -1: Escape
        std::vector<int64_t> ids; // 1 "Default value", 2 "Help"
        bool chosen;
        int state;
        std::vector<std::string> shown;
    } const cases[] = {
        {"", 1, {1}, true, 1, {"menu"}},
        {"", -1, {1}, false, 0, {"menu"}},
        {"Turns the feature on.", 1, {1, 2}, true, 1, {"menu"}},
        {"Turns the feature on.", 2, {1, 2}, true, 0, {"menu", "Help"}},
    };
    for (Case const& c : cases)
    {
        box.helpMessage = NStringT<60>(c.help);
        box.state.Get() = 0;
        std::vector<int64_t> ids;
        std::vector<std::string> shown;
        // Called for each modal window while DefaultMenu is still running, so it has to close the
        // window itself by a key. Choosing "Help" brings a second call, this time with the message
        // window.
        wm.system.modalBody = [&](NControl& m) {
            if (auto* const menu = dynamic_cast<NMenu*>(&m))
            {
                shown.push_back("menu");
                for (int i = 0; i < menu->GetCount(); ++i)
                    ids.push_back(static_cast<NMenuItem*>(menu->GetItem(i))->id);
                // For -1 the loop does not run at all and the line below sends Escape.
                for (int k = 0; k < c.downs; ++k)
                    KeyTo(m, kDown);
                KeyTo(m, c.downs < 0 ? kEscape : kEnter);
                return;
            }
            // The help window over the box's window.
            auto* const help = dynamic_cast<NMessageWindow*>(&m);
            ASSERT_NE(help, nullptr);
            shown.push_back(Narrow(help->GetCaptionText()));
            KeyTo(m, kEscape);
        };
        // True means that an entry was chosen, not that the state changed: "Help" returns true and
        // leaves the state at 0.
        EXPECT_EQ(box.DefaultMenu(), c.chosen) << c.help << " " << c.downs;
        EXPECT_EQ(ids, c.ids) << c.help;
        EXPECT_EQ(box.state.Get(), c.state) << c.help << " " << c.downs;
        EXPECT_EQ(shown, c.shown) << c.help << " " << c.downs;
    }
    // A plain right click with the setting off opens the menu.
    box.helpMessage = NStringT<60>();
    box.state.Get() = 0;
    int menus = 0;
    wm.system.modalBody = [&](NControl& m) {
        menus += dynamic_cast<NMenu*>(&m) != nullptr ? 1 : 0;
        KeyTo(m, kEscape);
    };
    EXPECT_EQ(RightClick(NVector2DT<int>(15, 15)), 1);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(box.state.Get(), 0);
    // The function refers to local variables of this test, while the window system lives on in the
    // fixture until after the test body.
    wm.system.modalBody = nullptr;
}

TEST_F(CheckBoxTest, WindowStateKeepsCheckAndAMissingCheckRestoresTheDefault)
{
    NCheckBox& box = Box("box", Storage(char(2)));
    box.defaultState = 1;
    NXmlItem saved;
    EXPECT_TRUE(box.SaveState(saved));
    ASSERT_TRUE(saved.HasAttribute(Key("check")));
    // GetAttribute takes no key and reads the attribute that HasAttribute has just found, so the
    // two calls must stay in this order.
    EXPECT_EQ(saved.GetAttribute().GetInt32(), 2);

    box.state.Get() = 0;
    box.LoadState(saved);
    EXPECT_EQ(box.state.Get(), 2);
    NXmlItem empty;
    // State 2 would remain if a missing attribute were skipped. It falls back to the default, 1,
    // so an empty item is not the same as no call.
    box.LoadState(empty);
    EXPECT_EQ(box.state.Get(), 1) << "no \"check\": the default state";
    box.state.Get() = 0;
    box.SetDefaultState();
    EXPECT_EQ(box.state.Get(), 1);
    EXPECT_TRUE(changes.seen.empty()) << "loading state runs no OnChange";
}

// A state file is untrusted: a stored "check" of 7 used to become state 7, for which the
// style's painter then raised "Invalid checkbox state to get image to." at every paint.
TEST_F(CheckBoxTest, AStoredStateOutOfRangeIsClampedAsAtConstruction)
{
    NCheckBox& box = Box("box", Storage(char(0)));
    // The clamping has to come before the value is narrowed to a char: 256 cut to eight bits would
    // be 0 and 2147483647 would be -1, but both must give 2. The smallest value is written as a
    // subtraction because 2147483648 does not fit an int.
    struct Case
    {
        int32_t stored;
        int state;
    } const cases[] = {{7, 2}, {-1, 1}, {256, 2}, {-2147483647 - 1, 1}, {2147483647, 2}, {0, 0}, {2, 2}};
    for (Case const& c : cases)
    {
        NXmlItem item;
        item.SetAttribute(Key("check"), NVariant(c.stored));
        box.LoadState(item);
        EXPECT_EQ(int(box.state.Get()), c.state) << c.stored;
        // GetImage raises for any state but 0, 1 and 2, so this call confirms that the loaded
        // state can be drawn.
        EXPECT_NO_THROW(box.GetImage(box.state.Get())) << c.stored;

        NXmlItem definition;
        definition.name = NStringT<60>("checkbox");
        // The default follows the same limits, since a later reset copies it into the state.
        definition.SetAttribute(Key("default"), NVariant(c.stored));
        box.LoadDefinition(definition);
        EXPECT_EQ(box.defaultState, c.state) << c.stored;
    }
}

TEST_F(CheckBoxTest, LoadStateAppliesNoGroupRule)
{
    NCheckBoxGroup group;
    NCheckBox& a = Box("a", Storage(char(1)), 0);
    NCheckBox& b = Box("b", Storage(char(0)), 1);
    group.Add(a);
    group.Add(b);
    NXmlItem item;
    item.SetAttribute(Key("check"), NVariant(int32_t(1)));
    // Restoring writes the state alone, so two members can both be checked afterwards. Loading
    // "check" from a definition behaves differently and does switch the others off.
    b.LoadState(item);
    EXPECT_EQ(States({&a, &b}), (std::vector<int>{1, 1}));
}

TEST_F(CheckBoxTest, TheDefinitionReadsItsAttributesAndCheckFollowsTheGroupRule)
{
    NCheckBoxGroup group;
    NCheckBox& a = Box("a", Storage(char(1)), 0);
    NCheckBox& b = Box("b", Storage(char(0)), 1);
    group.Add(a);
    group.Add(b);
    NXmlItem item;
    item.name = NStringT<60>("checkbox");
    item.SetAttribute(Key("threestate"), NVariant(int32_t(1)));
    item.SetAttribute(Key("default"), NVariant(int32_t(2)));
    item.SetAttribute(Key("check"), NVariant(int32_t(1)));
    // Any value other than 0 sets the flag; 5 stands for that.
    item.SetAttribute(Key("radiobutton"), NVariant(int32_t(5)));
    b.LoadDefinition(item);
    EXPECT_TRUE(b.HasBehaviour(NCheckBox::kThreeState));
    EXPECT_TRUE(b.HasBehaviour(NCheckBox::kRadioButton));
    EXPECT_EQ(b.defaultState, 2);
    EXPECT_EQ(States({&a, &b}), (std::vector<int>{0, 1}));
    EXPECT_TRUE(changes.seen.empty());

    NXmlItem none;
    none.name = NStringT<60>("checkbox");
    a.LoadDefinition(none);
    EXPECT_FALSE(a.HasBehaviour(NCheckBox::kThreeState));
    // The 1 comes from construction, where the initial state also becomes the default.
    EXPECT_EQ(a.defaultState, 1) << "absent attributes change nothing";
}

TEST_F(CheckBoxTest, GetImageAnswersTheThreeStatesAndRaisesForOthers)
{
    NCheckBox& box = Box("box", Storage(char(0)));
    box.onImage = NContent(NStringT<60>("on"), NSet<char>());
    // Assigned on purpose without setting its flag, unlike onImage: GetImage goes by the flag and
    // returns an empty content even though an image is there.
    box.grayedImage = NContent(NStringT<60>("grayed"), NSet<char>());
    box.onImageSet = true;
    EXPECT_EQ(Narrow(box.GetImage(1).GetText()), "on");
    EXPECT_EQ(box.GetImage(2).GetData(), nullptr) << "an image whose flag is clear is none";
    EXPECT_EQ(box.GetImage(0).GetData(), nullptr);
    for (int bad : {3, -1, 100})
    {
        // Caught by hand because the message is checked as well. A call that returns normally
        // reaches ADD_FAILURE and the loop goes on with the next value.
        try
        {
            box.GetImage(bad);
            ADD_FAILURE() << bad << " raised nothing";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Narrow(e.message), "Invalid checkbox state to get image to.") << bad;
        }
    }
}

// A group destroyed before its members used to leave them pointing at freed memory; the
// next click ran the group rule through it. Run under ASan.
TEST_F(CheckBoxTest, AGroupDestroyedFirstDetachesItsMembers)
{
    NCheckBox& a = Box("a", Storage(char(1)), 0);
    NCheckBox& b = Box("b", Storage(char(0)), 1);
    // Held by pointer so that the group can be destroyed while both boxes live on.
    auto group = std::make_unique<NCheckBoxGroup>();
    group->Add(a);
    group->Add(b);
    group.reset();
    EXPECT_EQ(a.group, nullptr);
    EXPECT_EQ(b.group, nullptr);
    // With the group still in force, checking b would switch a off. Both end at 1, so the press
    // toggled b alone.
    PressAt(b);
    EXPECT_EQ(States({&a, &b}), (std::vector<int>{1, 1})) << "no group rule any more";
}

// Likewise a member destroyed first: the group forgets it.
TEST_F(CheckBoxTest, AMemberDestroyedFirstLeavesItsGroup)
{
    NCheckBoxGroup group;
    NCheckBox& a = Box("a", Storage(char(1)), 0);
    auto* b = &Box("b", Storage(char(0)), 1);
    group.Add(a);
    group.Add(*b);
    // Makes b the current one before it is deleted, which is the harder case: the group has to
    // drop it both from the members and from current.
    b->SetCheck(Storage(char(1)));
    EXPECT_EQ(group.current, b);
    delete b;
    EXPECT_EQ(group.members.GetCount(), 1);
    // No other member takes its place. The group has no checked box until a click or SetCheck
    // makes one current, as the press on a does below.
    EXPECT_EQ(group.current, nullptr);
    a.state.Get() = 0;
    PressAt(a);
    EXPECT_EQ(a.state.Get(), 1);
    EXPECT_EQ(group.current, &a);
}
