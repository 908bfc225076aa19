// The vertical-drag value control driven through its window's dispatcher on the scripted
// window system: drag steps at two pixel densities with the remainder carried over, fine
// and coarse drags, the wheel, Escape during and outside a drag, the pointer held at the
// press point, cursors, tap tempo, text entry on a Shift click and the help lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/widgets/NControlValueVerticalDragging.h"
#include "gui/widgets/NEditTextDialog.h"
#include "gui/widgets/NTapTempoClock.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/widgets/NValueProbe.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;
using valuetest::ProbeValue;

// The scripted window system with a pixel density of the test's choice.
struct DensitySystem : guitest::ScriptedWindowSystem
{
    // Reads dpi at call time, so a test may set the density after the control has been made, as
    // the first test does.
    double GetDPIFactor(NControl&) override { return dpi; }
    // Quiet: cursor changes write no trace lines, which would allocate.
    void SetMouseCursor(NControl& c, NCursor& cursor, NStdCursor::Enum id) override
    {
        if (!quiet)
            ScriptedWindowSystem::SetMouseCursor(c, cursor, id);
    }
    void SetDefaultMouseCursor(NControl& c) override
    {
        if (!quiet)
            ScriptedWindowSystem::SetDefaultMouseCursor(c);
    }
    double dpi = 1.0;
    bool quiet = false;
};

// Puts its own window system behind NWindowManager for as long as it lives and hands the
// registration back on destruction, so managers must nest in strict last-in, first-out order.
// Copying is deleted because the registered pointer is this object's address.
struct DensityManager : NWindowManager
{
    // The initializer reads the current manager before the body registers this one; read
    // afterwards, it would save itself and the destructor could not restore the earlier one.
    DensityManager() : previous(NWindowManager::Get()) { NWindowManager::Register(this); }
    ~DensityManager() override { NWindowManager::Register(previous); }
    DensityManager(DensityManager const&) = delete;
    DensityManager& operator=(DensityManager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    DensitySystem system;
    NWindowManager* previous;
};

// Milliseconds for the tap tempo clock. The time moves only when a test assigns it, so measured
// intervals are exact and do not depend on how fast the test runs.
int64_t fakeNow = 1000;
int64_t FakeClock() noexcept
{
    return fakeNow;
}

// Counts change notifications. One instance serves the whole fixture, so a test that loops over
// cases either resets count between them or compares against a saved number.
struct Changes : NEventTarget
{
    ~Changes() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// A 200 x 100 window holding one 50 x 30 control at (10, 20).
class DragTest : public ::testing::Test
{
public:
    // The members are initialized in declaration order, so wm is registered before desktop and the
    // window are constructed and finds them using the scripted system.
    DragTest()
    {
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, "w");
        wm.system.MakeWindow(*window, NVector2DT<int>(200, 100));
        wm.system.Get(*window).visible = true;
        // The far corner is inclusive: a width of 200 and a height of 100 give 199 and 99. Make
        // follows the same rule with 49 and 29.
        window->hitRect = NRectT<int>(0, 0, 199, 99);
        window->clickRect = window->hitRect;
        NTapTempoClock::now = &FakeClock;
        NControlValue::TempoTapLast = 0;
    }
    ~DragTest() override
    {
        // Pending global events run while the window and its controls still exist; after the
        // delete they could refer to destroyed objects.
        NEventProcessor::Global.ExecuteEvents();
        delete window;
        // The clock, tap time, tablet switches and dialog answer are static, so they outlive the
        // fixture and would leak into the next test unless put back here.
        NTapTempoClock::now = &NTapTempoClock::SteadyMilliseconds;
        NControlValue::TempoTapLast = 0;
        NWindowSwitches::EnableTabletMode = 0;
        NWindowSwitches::ForceEnableTabletMode = 0;
        NEditTextDialog::answer = nullptr;
    }

    // Builds the control under test as a child of the window and hooks up the change counter. A
    // null value is allowed. Tests that call this in a loop delete the previous control first,
    // because two controls at the same place would compete for the events.
    NControlValueVerticalDragging& Make(ProbeValue* value)
    {
        control = new NControlValueVerticalDragging(*window, "knob", value, 1);
        control->originInWindow = NVector2DT<int>(10, 20);
        control->position = control->originInWindow;
        control->size = NVector2DT<int>(50, 30);
        control->hitRect = NRectT<int>(0, 0, 49, 29);
        control->clickRect = control->hitRect;
        control->OnChange.Add(&changes, &Changes::On);
        return *control;
    }

    // An event at the local point of the control, through the window.
    int Send(int type, NVector2DT<int> local, int flags = 0, int key = 0, int wheel = 0)
    {
        E e;
        e.control = window;
        e.type = type;
        e.x = local.x + 10;
        e.y = local.y + 20;
        e.flags = uint8_t(flags);
        e.key = key;
        e.wheel = wheel;
        // Keys go to the focused control; here straight to it.
        return type >= E::kKeyDown ? control->EventDispatcher(e) : window->EventDispatcher(e);
    }
    // Sends a full press and release but returns only the result of the press.
    int Key(int key, int flags = 0)
    {
        int const r = Send(E::kKeyDown, press, flags, key);
        Send(E::kKeyUp, press, flags, key);
        return r;
    }
    // Picks the pointer moves out of the trace, in the order they were made. The trace grows for
    // the whole test, so clear it first when only later moves matter.
    std::vector<std::string> Pointers() const
    {
        std::vector<std::string> out;
        for (std::string const& t : wm.system.trace)
            if (t.rfind("pointer ", 0) == 0)
                out.push_back(t);
        return out;
    }

    DensityManager wm;
    NControl desktop;
    NControl* window = nullptr;
    NControlValueVerticalDragging* control = nullptr;
    Changes changes;
    // Local to the control and well inside its 50 x 30 area, so drags of a few pixels stay over
    // the control.
    NVector2DT<int> const press{20, 15};
};
} // namespace

TEST_F(DragTest, TenValuesAtDensityTwoStepOncePerFiftyPixelsAndCarryTheRest)
{
    auto* value = new ProbeValue(10, 0.5);
    Make(value);
    // At density 2 a pixel of travel counts as 2 units here, so the divisor of 100 needs 50 pixels
    // for a step.
    wm.system.dpi = 2.0;
    EXPECT_EQ(control->stepDivisor, 100);
    Send(E::kLeftDown, press);
    ASSERT_TRUE(control->IsDragging());
    // The pointer goes back to the press point after each move, so every move is measured
    // from there: upward travel in pixels and the steps it gives.
    struct Move
    {
        int up;
        // The probe's whole record so far, not just what this move added; that is why the lists
        // grow down the table.
        std::vector<int> increments;
        // Keeps its sign, because the division rounds toward zero: -50 and then 30 pixels down
        // make -110 units, which is one step of -1 with -10 left over.
        int remainder;
    } const moves[] = {
        {30, {}, 60},    // 30 px = 60 units
        {30, {1}, 20},   // 120 units: one step
        {-35, {1}, -50}, // 20 - 70 = -50: none yet
        {-30, {1, -1}, -10}, {50, {1, -1}, 90}, {5, {1, -1, 1}, 0},
    };
    for (Move const& m : moves)
    {
        Send(E::kMouseMove, NVector2DT<int>(press.x, press.y - m.up));
        EXPECT_EQ(value->increments, m.increments) << m.up;
        EXPECT_EQ(control->dragRemainder, m.remainder) << m.up;
        EXPECT_EQ(control->lastPosition, press) << "the pointer was put back";
    }
    // One notification for each of the three steps; the moves that only added to the remainder
    // sent none.
    EXPECT_EQ(changes.count, 3);
}

// A control made without a value (as the layout loader makes them) and bound later steps
// as one constructed with that value.
TEST_F(DragTest, AValueBoundLaterSetsTheDragStep)
{
    Make(nullptr);
    EXPECT_EQ(control->stepDivisor, 1);
    control->SetValue(new ProbeValue(10, 0.5), 1);
    EXPECT_EQ(control->stepDivisor, 100);
    // Taking the value away must also bring the divisor back to 1, or the step of the ten-value
    // parameter would stay behind for whatever is bound next.
    control->SetValue(nullptr, 0);
    EXPECT_EQ(control->stepDivisor, 1);
}

// A continuous value gets 4 units per pixel at density 1. A plain left drag multiplies that by 4
// and the half-coarse flag by 2, while Command or the middle button leaves it alone: 3 pixels give
// 48, 24 and 12.
TEST_F(DragTest, ContinuousDragsAreCoarseUnlessCommandOrTheMiddleButtonHoldsThem)
{
    struct Case
    {
        char const* name;
        int down;
        int flags;
        // Assigned as a whole byte before the press, so the enumerators are bit positions and have
        // to be shifted into place.
        uint8_t dragFlags;
        int total;
    } const cases[] = {
        {"left", E::kLeftDown, 0, 0, 48},
        {"left with Command", E::kLeftDown, E::kCommand, 0, 12},
        {"middle", E::kMiddleDown, 0, 0, 12},
        {"left, half coarse", E::kLeftDown, 0, 1u << NControlValueVerticalDragging::kHalfCoarse, 24},
    };
    for (Case const& c : cases)
    {
        auto* value = new ProbeValue(0, 0.5);
        Make(value);
        control->dragFlags = c.dragFlags;
        EXPECT_EQ(control->stepDivisor, 1);
        Send(c.down, press);
        // Command is passed with the move and not with the press, which shows that the speed is
        // chosen for the move itself and can change within a drag.
        Send(E::kMouseMove, NVector2DT<int>(press.x, press.y - 3), c.flags);
        EXPECT_EQ(value->increments, std::vector<int>({c.total})) << c.name;
        // The release has to match the button that began the drag.
        Send(c.down == E::kLeftDown ? E::kLeftUp : E::kMiddleUp, press);
        EXPECT_FALSE(control->IsDragging()) << c.name;
        delete control;
        control = nullptr;
    }
}

TEST_F(DragTest, HorizontalDraggingTakesRightwardTravel)
{
    auto* value = new ProbeValue(0, 0.5);
    Make(value);
    control->SetDragFlag(NControlValueVerticalDragging::kHorizontalDrag, true);
    Send(E::kLeftDown, press);
    // Two pixels left at 4 units each give -8. The 40 pixels of upward travel would add 160 if the
    // vertical axis still counted, and Command keeps the coarse factor out of the sum.
    Send(E::kMouseMove, NVector2DT<int>(press.x - 2, press.y - 40), E::kCommand);
    EXPECT_EQ(value->increments, std::vector<int>({-8}));
}

// The wheel delta is divided by 120, rounded toward zero and raised to at least one notch in its
// own direction, then multiplied by 4. So 40 becomes one notch and 4, 360 becomes three and 12,
// and -250 becomes two and -8. With Shift held the value is not stepped at all.
TEST_F(DragTest, TheWheelStepsFourIncrementsPerNotchAndAtLeastOne)
{
    struct Case
    {
        int wheel;
        int flags;
        std::vector<int> increments;
    } const cases[] = {
        {40, 0, {4}}, {360, 0, {12}}, {-40, 0, {-4}}, {-250, 0, {-8}}, {120, E::kShift, {}},
    };
    for (Case const& c : cases)
    {
        auto* value = new ProbeValue(0, 0.5);
        Make(value);
        Send(E::kWheel, press, c.flags, 0, c.wheel);
        EXPECT_EQ(value->increments, c.increments) << c.wheel;
        delete control;
        control = nullptr;
    }
}

TEST_F(DragTest, EscapeDuringADragRestoresTheValueAndTheDragGoesOn)
{
    auto* value = new ProbeValue(0, 0.5);
    Make(value);
    Send(E::kLeftDown, press);
    Send(E::kMouseMove, NVector2DT<int>(press.x, press.y - 10));
    // Stops the test if the drag had no effect, since the restore checked below would then pass
    // without restoring anything.
    ASSERT_NE(value->ratio, 0.5);
    int const before = changes.count;
    EXPECT_EQ(Key(27), 1);
    EXPECT_EQ(value->ratio, 0.5);
    // Restoring is itself a change of the value, so listeners hear of it once; the key release
    // adds nothing.
    EXPECT_EQ(changes.count, before + 1);
    EXPECT_TRUE(control->IsDragging());
    Send(E::kMouseMove, NVector2DT<int>(press.x, press.y - 1));
    // One pixel gives 4 units, times 4 for a plain left drag, and the probe moves its ratio by
    // 0.001 per increment.
    EXPECT_NEAR(value->ratio, 0.5 + 16 * 0.001, 1e-9) << "the drag goes on from the restored value";
    EXPECT_EQ(Key(8), 1) << "Backspace restores too";
    // The value saved at the press outlives the first restore, so a second one in the same drag
    // returns to 0.5 again.
    EXPECT_EQ(value->ratio, 0.5);
}

// Outside a drag the control must not swallow Escape, or a window could not be closed from the
// keyboard while this control has the focus. The refusing window is tried first, because the
// second press hides the window.
TEST_F(DragTest, EscapeWithoutADragReachesTheControlTree)
{
    auto* value = new ProbeValue(0, 0.5);
    Make(value);
    window->SetA(NControl::kCloseOnEscape, false);
    EXPECT_EQ(Key(27), 0) << "a window that does not close on Escape leaves it unhandled";
    window->SetA(NControl::kCloseOnEscape, true);
    Key(27);
    EXPECT_NE(std::find(wm.system.trace.begin(), wm.system.trace.end(), "hide w"), wm.system.trace.end())
        << "the control tree closed the window";
    // Neither Escape may touch the value when there is no drag to undo.
    EXPECT_EQ(changes.count, 0);
}

// Three moves are sent, but only two pointer moves are expected: the third arrives exactly at the
// press point, as the move caused by putting the pointer back would, and answering it would set
// off an endless exchange. In tablet mode the pointer stays where it is and lastPosition follows
// it instead.
TEST_F(DragTest, ThePointerIsPutBackAfterEveryMoveButNeverInTabletMode)
{
    struct Case
    {
        char const* name;
        uint8_t tablet;
        uint8_t forced;
        bool warps;
    } const cases[] = {
        {"desktop", 0, 0, true},
        {"tablet", 1, 0, false},
        {"forced tablet", 0, 1, false},
    };
    for (Case const& c : cases)
    {
        // The window system is shared by the cases, so lines from the one before would otherwise
        // be counted.
        wm.system.trace.clear();
        NWindowSwitches::EnableTabletMode = c.tablet;
        NWindowSwitches::ForceEnableTabletMode = c.forced;
        auto* value = new ProbeValue(0, 0.5);
        Make(value);
        Send(E::kLeftDown, press);
        Send(E::kMouseMove, NVector2DT<int>(press.x, press.y - 2));
        Send(E::kMouseMove, NVector2DT<int>(press.x + 1, press.y - 4));
        // The pointer where it was put back: nothing to put back.
        Send(E::kMouseMove, c.warps ? press : NVector2DT<int>(press.x + 1, press.y - 4));
        if (c.warps)
        {
            // In window coordinates: the control sits at (10, 20).
            EXPECT_EQ(Pointers(), std::vector<std::string>({"pointer 30,35 w", "pointer 30,35 w"})) << c.name;
            EXPECT_EQ(control->lastPosition, press) << c.name;
        }
        else
        {
            EXPECT_TRUE(Pointers().empty()) << c.name;
            EXPECT_EQ(control->lastPosition, NVector2DT<int>(press.x + 1, press.y - 4)) << c.name;
        }
        delete control;
        control = nullptr;
    }
}

// When the pointer cannot be moved, travel has to be measured from the last position seen.
// Measured from the press point, the second move would count 3 pixels and give 48 instead of 16.
TEST_F(DragTest, ThePointerFollowsWhenTheSystemCannotPutItBack)
{
    wm.system.pointerMoves = false;
    auto* value = new ProbeValue(0, 0.5);
    Make(value);
    Send(E::kLeftDown, press);
    Send(E::kMouseMove, NVector2DT<int>(press.x, press.y - 2));
    Send(E::kMouseMove, NVector2DT<int>(press.x, press.y - 3));
    // 2 px then 1 px more: 8 and 4 units, times 4.
    EXPECT_EQ(value->increments, std::vector<int>({32, 16}));
}

TEST_F(DragTest, CursorsFollowShiftTextClickAndTheDrag)
{
    using C = NStdCursor;
    struct Case
    {
        char const* name;
        bool textClick;
        // What the scripted system reports as held. GetCursor takes no event, so Shift has to
        // reach it this way and not through flags.
        int buttons;
        uint8_t dragFlags;
        int cursor;
    } const cases[] = {
        {"text click, Shift held", true, E::kShift, 0, C::kLink},
        {"text click", true, 0, 0, C::kArrowud},
        {"no text click, Shift held", false, E::kShift, 0, C::kArrowud},
        {"dragging", false, 0, 1u << NControlValueVerticalDragging::kDragging, C::kHollow},
        {"horizontal", false, 0, 1u << NControlValueVerticalDragging::kHorizontalDrag, C::kArrowlr},
        {"cycling click", false, 0, 1u << NControlValueVerticalDragging::kClickCycles, C::kLink},
        {"menu click", true, 0, 1u << NControlValueVerticalDragging::kClickOpensValueSet, C::kLink},
    };
    for (Case const& c : cases)
    {
        Make(new ProbeValue(0, 0.5));
        control->SetTypedValueEntry(c.textClick);
        // Sets the state directly, including kDragging, so the cursor choice is tested without
        // running a real drag.
        control->dragFlags = c.dragFlags;
        wm.system.buttons = c.buttons;
        EXPECT_EQ(control->GetCursor(press, nullptr), c.cursor) << c.name;
        delete control;
        control = nullptr;
    }
}

TEST_F(DragTest, AShiftClickEditsAsTextOnRelease)
{
    auto* value = new ProbeValue(0, 0.25);
    Make(value);
    // Static so that the lambda can write to it without a capture.
    static std::string prompt;
    NEditTextDialog::answer = [](NEditTextDialog& d, NStringT<60>& text) {
        prompt = Narrow(d.GetPrompt()) + " [" + Narrow(text) + "]";
        // The probe shows its ratio in thousandths: 0.25 is offered as 250, and 750 is read back
        // as 0.75.
        text = "750";
        return NModalValue::kOk;
    };
    Send(E::kLeftDown, press, E::kShift);
    EXPECT_FALSE(control->IsDragging());
    EXPECT_EQ(value->ratio, 0.25) << "the press only waits for the release";
    Send(E::kLeftUp, press, E::kShift);
    EXPECT_EQ(prompt, "Enter new value [250]");
    EXPECT_EQ(value->ratio, 0.75);
    EXPECT_EQ(changes.count, 1);
    EXPECT_GE(value->ensured, 1);

    // Without text-click the same click drags and edits nothing.
    prompt.clear();
    // With typed entry off, Shift loses its special meaning and the press starts an ordinary drag.
    // The prompt staying empty shows that the dialog was not opened.
    control->SetTypedValueEntry(false);
    Send(E::kLeftDown, press, E::kShift);
    EXPECT_TRUE(control->IsDragging());
    Send(E::kLeftUp, press, E::kShift);
    EXPECT_EQ(prompt, "");
}

// The press stores the clock in TempoTapLast and the release applies the difference in seconds:
// 20500 - 20000 ms gives 0.5. Zero means that no tap is waiting, which is why the release clears
// it and why a release without a press applies nothing.
TEST_F(DragTest, OptionPressAndReleaseTapTheTime)
{
    struct Case
    {
        char const* name;
        bool pressed;
        std::vector<double> times;
    } const cases[] = {
        {"press and release 500 ms later", true, {0.5}},
        {"release without press", false, {}},
    };
    for (Case const& c : cases)
    {
        auto* value = new ProbeValue(0, 0.5);
        Make(value);
        // Must not be zero, since a stored time of zero reads as no tap.
        fakeNow = 20000;
        if (c.pressed)
        {
            Send(E::kLeftDown, press, E::kOption);
            EXPECT_EQ(NControlValue::TempoTapLast, 20000) << c.name;
            EXPECT_FALSE(control->IsDragging()) << c.name;
        }
        fakeNow += 500;
        // A left press held elsewhere: the release reaches the control as its own.
        control->SetA(NControl::kLeftPressed, true);
        Send(E::kLeftUp, press, E::kOption);
        EXPECT_EQ(value->times, c.times) << c.name;
        EXPECT_EQ(NControlValue::TempoTapLast, 0) << c.name;
        EXPECT_EQ(changes.count, c.pressed ? 1 : 0) << c.name;
        delete control;
        control = nullptr;
        // The counter belongs to the fixture and would carry over into the next case.
        changes.count = 0;
    }
}

// An arrow key makes 10 increments, or 1 with Command, so at 0.001 each the ratio goes from 0.5 to
// 0.51 or 0.501. Home and End set the ratio to 0 or 1 directly, hence their empty increment lists.
TEST_F(DragTest, KeysStepAndHomeAndEndGoToTheEnds)
{
    struct Case
    {
        int key;
        int flags;
        double ratio;
        std::vector<int> increments;
    } const cases[] = {
        {30, 0, 0.51, {10}},  {29, E::kCommand, 0.501, {1}},
        {31, 0, 0.49, {-10}}, {28, E::kCommand, 0.499, {-1}},
        {1, 0, 0.0, {}},      {4, 0, 1.0, {}},
    };
    for (Case const& c : cases)
    {
        auto* value = new ProbeValue(0, 0.5);
        Make(value);
        EXPECT_EQ(Key(c.key, c.flags), 1) << c.key;
        EXPECT_NEAR(value->ratio, c.ratio, 1e-9) << c.key;
        EXPECT_EQ(value->increments, c.increments) << c.key;
        // Counts the press and the release together, so a release that also stepped the value
        // would fail here.
        EXPECT_EQ(changes.count, 1) << c.key;
        delete control;
        control = nullptr;
        changes.count = 0;
    }
}

// Compares the text word for word, so any edit to the control's help has to be repeated in this
// table, in the same order.
TEST_F(DragTest, HelpListsTheUsageLinesVerbatim)
{
    char const* const lines[] = {
        "<control>Click and drag using the left mouse button</control> to change the value.",
        "<control>Right mouse button</control> shows a menu with additional options. Hold <control>ctrl/cmd</control> "
        "to select the default value.",
        "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
        "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
        "precisely.",
        "<control>Home key</control> configures the minimal possible value, conversely <control>end key</control> "
        "setups the maximal one.",
        "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
        "dragging.",
        "<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> lets "
        "you edit the value as text. You can use the virtual keyboard or type on your computer keyboard. In some "
        "cases this shows a menu with all possible values instead.",
        "<control>Alt + press then release</control> measures the time between the press and the release and "
        "applies it as time/frequency tap. Usable only for certain values of course.",
    };
    for (bool textClick : {true, false})
    {
        Make(new ProbeValue(0, 0.5));
        control->SetTypedValueEntry(textClick);
        EXPECT_TRUE(control->HasHelpInfo());
        NXmlItem item;
        control->GetHelpInfo(item);
        std::vector<std::string> got;
        // Walks the sibling list and keeps only the controlitem children; other elements in the
        // help are ignored.
        for (NXmlItem* child = item.children.first; child != nullptr; child = child->next)
            if (Narrow(child->name) == "controlitem")
                got.push_back(Narrow(NStringT<60>(child->value)));
        std::vector<std::string> want;
        // Index 5 is the line about editing as text. It is expected only while typed entry is on,
        // so inserting a line before it means adjusting this index and the count.
        for (int i = 0; i < 7; ++i)
            if (textClick || i != 5)
                want.push_back(lines[i]);
        EXPECT_EQ(got, want) << textClick;
        delete control;
        control = nullptr;
    }
}

TEST_F(DragTest, EventsAllocateNothingAfterTheFirst)
{
    // The pointer stays put and the cursor is not traced: the scripted system writes no
    // trace lines.
    wm.system.pointerMoves = false;
    // Both switches must be set before the first event: a trace line written inside a measured
    // send would be counted as an allocation of the control.
    wm.system.quiet = true;
    using Real = NValueNumber<double, double, 0, 0>;
    // A real value replaces the probe, whose growing list of increments would allocate by itself.
    // Make accepts only a probe, so the value is bound afterwards.
    auto* value = new Real(NTypeStorage<double, double>(0.5), 0.0, 1.0);
    Make(nullptr);
    control->SetValue(value, 1);
    struct Case
    {
        char const* name;
        // A plain function pointer that is given the fixture as an argument, so the calls need no
        // captured state.
        void (*send)(DragTest&, int);
        int64_t most;
    } const cases[] = {
        {"a move too short for a step",
         [](DragTest& t, int) {
             // Far more than the units a single pixel gives, so the move only adds to the
             // remainder.
             t.control->stepDivisor = 1000;
             t.Send(E::kMouseMove, NVector2DT<int>(t.press.x, t.press.y - 1));
         },
         0},
        {"a key release", [](DragTest& t, int) { t.Send(E::kKeyUp, t.press, 0, 30); }, 0},
        {"a wheel notch past the top",
         [](DragTest& t, int) {
             // Puts the value back at its maximum before the wheel, so the notch has nowhere to
             // go.
             t.control->SetRatio(1.0, 0);
             t.Send(E::kWheel, t.press, 0, 0, 120);
         },
         0},
        // The content is refreshed in the control's own copy.
        {"a stepping move",
         [](DragTest& t, int i) {
             // Undoes the divisor of 1000 left by the first case. The moves then alternate between
             // one pixel below and one above the press point, so with the pointer left in place
             // each repeat travels 2 pixels and really steps.
             t.control->stepDivisor = 1;
             t.Send(E::kMouseMove, NVector2DT<int>(t.press.x, t.press.y + ((i & 1) != 0 ? 1 : -1)), E::kCommand);
         },
         0},
    };
    // This single press starts a drag that stays open through all the cases; the move cases depend
    // on it.
    Send(E::kLeftDown, press);
    for (Case const& c : cases)
    {
        // The first send is not measured, so buffers that are set up once and then reused do not
        // count. The 19 that follow are measured singly and the worst is kept.
        c.send(*this, 0);
        int64_t most = 0;
        for (int i = 1; i < 20; ++i)
        {
            int64_t count = 0;
            {
                zntest::AllocationScope scope;
                c.send(*this, i);
                // Copied out while the scope is still open, and the check is made after it closes,
                // so that allocations by the test framework are not counted.
                count = scope.Count();
            }
            most = std::max(most, count);
        }
        EXPECT_EQ(most, c.most) << c.name;
    }
    // Guards against an empty success: without any change the stepping case would have measured
    // moves that did nothing.
    EXPECT_GT(changes.count, 0);
}

// A double click does at most one of three things. Option taps even where typed entry is on, the
// menu flag keeps the dialog from opening, and with typed entry off the second press simply starts
// a drag.
TEST_F(DragTest, ALeftDoubleClickEditsDragsTapsOrWaitsForTheMenuClick)
{
    struct Case
    {
        char const* name;
        bool textClick;
        uint8_t dragFlags;
        int flags;
        bool edits, drags, taps;
    } const cases[] = {
        {"text click", true, 0, 0, true, false, false},
        {"no text click", false, 0, 0, false, true, false},
        {"menu click", true, 1u << NControlValueVerticalDragging::kClickOpensValueSet, 0, false, false, false},
        {"Option", true, 0, E::kOption, false, false, true},
    };
    for (Case const& c : cases)
    {
        static int edits;
        // A static is initialized only once, so the count has to be cleared for each case.
        edits = 0;
        NEditTextDialog::answer = [](NEditTextDialog&, NStringT<60>&) {
            ++edits;
            // Cancelling is enough, since only the opening of the dialog is counted and no text
            // has to be applied.
            return NModalValue::kCancel;
        };
        fakeNow = 7000;
        // A time left from an earlier tap would be mistaken for one made by this case.
        NControlValue::TempoTapLast = 0;
        Make(new ProbeValue(0, 0.5));
        control->SetTypedValueEntry(c.textClick);
        control->dragFlags = c.dragFlags;
        Send(E::kLeftDoubleClick, press, c.flags);
        EXPECT_EQ(edits, c.edits ? 1 : 0) << c.name;
        EXPECT_EQ(control->IsDragging(), c.drags) << c.name;
        EXPECT_EQ(NControlValue::TempoTapLast, c.taps ? 7000 : 0) << c.name;
        delete control;
        control = nullptr;
    }
}
