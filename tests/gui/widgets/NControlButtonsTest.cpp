// The standard buttons and knobs a control makes for itself, the caption buttons' click
// handler, default buttons following their sub-tree, hiding clearing the visible bit and
// a control shown as a window of its own and put back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/basics/NButton.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/core/NShowControlAsWindow.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NValueButton.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;
using V = NVector2DT<int>;
using Number = NValueNumber<int, int, 1, 0>;

// A value with count available values (0 .. count - 1).
Number* Values(int count)
{
    // The largest value is count - 1 because 0 counts too: Values(4) runs from 0 to 3. The result
    // comes from new, and the tests pass it to a control with 1 as the last argument and do not
    // delete it themselves.
    return new Number(NTypeStorage<int, int>(0), 0, count - 1);
}

// Finds a control by its address and gives -1 if the layout does not hold it, so one helper serves
// both to check a place and to check that a control has left.
int IndexOf(NLayout const& layout, NControl const* c)
{
    for (int i = 0; i < layout.controls.GetCount(); ++i)
        if (layout.controls[i] == c)
            return i;
    return -1;
}

// A 300 x 200 window with a system window under a desktop.
class ControlButtons : public ::testing::Test
{
protected:
    ControlButtons()
    {
        // The flag is set before the window is made, so the window is created under a control that
        // is already a desktop.
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, "w");
        wm.system.MakeWindow(*window, V(300, 200));
    }
    ~ControlButtons() override
    {
        // Queued events may still refer to the window, so they are run before it is deleted. The
        // desktop and the window manager are members and go after this body, so both outlive the
        // window.
        NEventProcessor::Global.ExecuteEvents();
        delete window;
    }
    int Key(int type, int key)
    {
        NSystemEventParams e;
        e.control = window;
        e.type = type;
        e.key = key;
        return window->EventDispatcher(e);
    }

    // Declared first and so destroyed last: the controls below may still need the window system
    // while they are being taken down.
    guitest::ScriptedWindowManager wm;
    NControl desktop;
    NControl* window = nullptr;
};

struct Items : NEventTarget
{
    ~Items() override { Clear(); }
    void On(NOnItemParams<NCaptionButton*>& p) { seen.push_back(p.item); }
    std::vector<NCaptionButton*> seen;
};
} // namespace

TEST_F(ControlButtons, OkCancelAndCloseButtonsTakeTheirStripBeforeOtherLayouts)
{
    NStdIcon::Enum const icon = NStdIcon::kProcess;
    struct Case
    {
        char const* name;
        int buttons; // 2: CreateOkCancelButtons, 1: CreateCloseButton
        // 0 makes the first button the default and 1 the second. The 7 in one case matches
        // neither, which leaves the dialog without a default button.
        int defaultIndex;
        // Content to show instead of the standard text. Empty content, or content with an empty
        // text, keeps "Ok" or "Cancel"; an icon replaces the text, so the button's text is then
        // empty.
        NContent ok, cancel;
        char const *okText, *cancelText;
        bool okDefault, cancelDefault;
    } const cases[] = {
        {"ok default", 2, 0, NContent(), NContent(), "Ok", "Cancel", true, false},
        {"cancel default", 2, 1, NContent(), NContent(), "Ok", "Cancel", false, true},
        {"no default", 2, 7, NContent(), NContent(), "Ok", "Cancel", false, false},
        {"texts replace", 2, 0, NContent("Apply", NSet<char>()), NContent("Discard", NSet<char>()), "Apply", "Discard",
         true, false},
        {"empty text keeps", 2, 0, NContent("", NSet<char>()), NContent(icon, NSet<unsigned char>()), "Ok", "", true,
         false},
        {"close", 1, 0, NContent(), NContent(), "Close", "", true, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NControl dialog(desktop, "dialog");
        // This layout exists before the buttons are made, so the strip has to be put in front of
        // it and not appended. Layouts run in order, and a layout that ran earlier could take the
        // space at the bottom first.
        NLayout* const earlier = new NLayoutTop(dialog);
        NButton* ok = nullptr;
        // The call returns the Cancel button and hands out the Ok button through the pointer.
        // CreateCloseButton makes just one button, which is then both first and last and ends the
        // dialog with the Ok value.
        NButton* last = c.buttons == 2 ? dialog.CreateOkCancelButtons(c.defaultIndex, &ok, c.ok, c.cancel)
                                       : dialog.CreateCloseButton(c.ok);
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(dialog.layouts.GetCount(), 2);
        EXPECT_NE(dynamic_cast<NLayoutBottom*>(dialog.layouts[0]), nullptr) << "the strip runs first";
        EXPECT_EQ(dialog.layouts[1], earlier);
        NLayout& strip = *dialog.layouts[0];
        ASSERT_EQ(strip.controls.GetCount(), c.buttons);
        NButton* const first = static_cast<NButton*>(strip.controls[0]);
        if (c.buttons == 2)
        {
            EXPECT_EQ(ok, first);
            EXPECT_EQ(static_cast<NButton*>(strip.controls[1]), last);
            EXPECT_EQ(last->modalValue, NModalValue::kCancel);
            EXPECT_EQ(Narrow(last->content.GetText()), c.cancelText);
            EXPECT_EQ(last->HasFlag(NButton::kDefaultButton), c.cancelDefault);
        }
        else
            EXPECT_EQ(last, first);
        EXPECT_EQ(first->modalValue, NModalValue::kOk);
        EXPECT_EQ(Narrow(first->content.GetText()), c.okText);
        EXPECT_EQ(first->HasFlag(NButton::kDefaultButton), c.okDefault);
        int defaults = 0;
        for (NControl* b : strip.controls)
        {
            EXPECT_TRUE(b->id.IsEmpty());
            EXPECT_EQ(b->minimalClientSize.y, 24);
            EXPECT_EQ(b->GetParent(), &dialog);
            defaults += static_cast<NButton*>(b)->HasFlag(NButton::kDefaultButton) ? 1 : 0;
        }
        // The window's list of modal buttons must agree with the flags counted above: 1 with a
        // default button, 0 in the "no default" case.
        EXPECT_EQ(dialog.modalButtons.GetCount(), defaults) << "each default button joins the window";
    }
    // An icon replaces the text: the button shows the given content.
    NControl dialog(desktop, "dialog");
    // The pointer for the Ok button may be null when the caller has no use for it.
    NButton* const cancel = dialog.CreateOkCancelButtons(1, nullptr, NContent(), NContent(icon, NSet<unsigned char>()));
    ASSERT_NE(cancel->content.GetData(), nullptr);
    EXPECT_TRUE(cancel->content.GetData()->Has(NContentData::hasImage));
    EXPECT_EQ(dialog.layouts.GetCount(), 1) << "without other layouts the strip is the only one";
}

TEST_F(ControlButtons, EnterInADialogEndsItWithTheDefaultButtonsValue)
{
    for (int defaultIndex : {0, 1})
    {
        NControl* const dialog = new NControl(desktop, "dialog");
        wm.system.MakeWindow(*dialog, V(200, 100));
        dialog->CreateOkCancelButtons(defaultIndex, nullptr, NContent(), NContent());
        // ShowModal returns at once here, so the test itself can send the key that ends the
        // dialog.
        dialog->ShowModal();
        ASSERT_TRUE(dialog->IsWindowVisible());
        NSystemEventParams e;
        e.control = dialog;
        e.key = 13;
        // Both halves of the key stroke must be reported as handled. The dialog's result and
        // visibility are checked only after the release.
        for (int type : {E::kKeyDown, E::kKeyUp})
        {
            e.type = type;
            EXPECT_EQ(dialog->EventDispatcher(e), 1);
        }
        EXPECT_EQ(dialog->modalResult, defaultIndex == 0 ? NModalValue::kOk : NModalValue::kCancel);
        EXPECT_FALSE(dialog->IsWindowVisible());
        // Events that closing the dialog has queued are run while it still exists, and only then
        // is it deleted.
        NEventProcessor::Global.ExecuteEvents();
        delete dialog;
    }
}

TEST_F(ControlButtons, KnobsGetTheirLabelAndLayoutPlace)
{
    NControl panel(*window, "panel");
    NKnob* const loose = panel.CreateKnob("Rate", "Rate Hz", Values(4), 1);
    EXPECT_EQ(loose->GetParent(), &panel);
    EXPECT_EQ(Narrow(loose->id), "Rate");
    EXPECT_EQ(Narrow(loose->GetLabelContent().GetText()), "Rate Hz");
    EXPECT_EQ(loose->placingLayout, nullptr) << "CreateKnob places it nowhere";
    EXPECT_EQ(panel.layouts.GetCount(), 0);

    // Without a layout, a one-column grid is made for the added knob; then it is reused.
    NKnob* const added = panel.CreateKnobAdd("Depth", "Depth", Values(4), 1);
    ASSERT_EQ(panel.layouts.GetCount(), 1);
    auto* const column = dynamic_cast<NLayoutGrid*>(panel.layouts[0]);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->columns, 1);
    EXPECT_EQ(added->placingLayout, column);
    NLayout* const side = new NLayoutLeft(panel);
    // A knob can be made without a value; the last argument is then 0, as there is nothing to hand
    // over.
    NKnob* const second = panel.CreateKnobAdd("Mix", "Mix", nullptr, 0);
    EXPECT_EQ(second->placingLayout, side) << "the most recent layout";

    // A label knob in a fresh control: a two-column grid, spanning both columns.
    NControl strip(*window, "strip");
    NContent label("Gain", NSet<char>());
    NKnob* const gain = strip.CreateLabelKnob(label, "Gain", Values(11), 1);
    ASSERT_EQ(strip.layouts.GetCount(), 1);
    auto* const grid = dynamic_cast<NLayoutGrid*>(strip.layouts[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columns, 2);
    // GetCell takes the row first and then the column. The first knob fills both columns of row 0,
    // so the next one lands in cell (1, 0) and not in (0, 1).
    EXPECT_EQ(NLayoutGrid::GetHSpan(*gain), 2);
    EXPECT_EQ(grid->GetCell(0, 0), gain);
    NKnob* const next = strip.CreateLabelKnob(NContent("Pan", NSet<char>()), "Pan", nullptr, 0);
    EXPECT_EQ(grid->GetCell(1, 0), next) << "the span moved the cursor to the next row";

    // The label is the knob's own copy, aligned left and bottom with bit 16 (25).
    ASSERT_NE(gain->GetLabelContent().GetData(), nullptr);
    EXPECT_EQ(gain->GetLabelContent().GetData()->alignment.GetValue(), 25);
    // The knob changes the alignment of its label, so it has to work on a copy. With shared data
    // the caller's content, used perhaps for another control, would change its alignment as well.
    EXPECT_NE(gain->GetLabelContent().GetData(), label.GetData());
    EXPECT_EQ(label.GetData()->alignment.GetValue(), char(NAlignment::kLeftTop)) << "the caller's content is untouched";
}

TEST(ValueDragStep, IsAThousandDividedByTheAvailableValues)
{
    struct Case
    {
        // The step is 1000 / count in whole numbers and at least 1. Three values give 333; 1001
        // and 2000 would give 0 and are raised to 1, since the result is used as a divisor.
        // Without a value the step is 1 too.
        int count; // 0: no value
        int step;
    } const cases[] = {{4, 250}, {2000, 1}, {1, 1000}, {2, 500}, {3, 333}, {1000, 1}, {1001, 1}, {0, 1}};
    NControl top;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.count);
        // The knob and the button each get a value of their own, because each is told to take it
        // over.
        Number* const forKnob = c.count > 0 ? Values(c.count) : nullptr;
        Number* const forButton = c.count > 0 ? Values(c.count) : nullptr;
        if (forKnob != nullptr)
        {
            ASSERT_EQ(forKnob->GetAvailableValueCount(), c.count);
        }
        NKnob knob(top, "k", forKnob, 1);
        NValueButton button(top, "b", forButton, 1);
        EXPECT_EQ(knob.stepDivisor, c.step);
        EXPECT_EQ(button.stepDivisor, c.step);
        EXPECT_EQ(NVerticalDragStep(forKnob), c.step);
    }
    // A continuous value has no available values.
    NValueNumber<double, double, 0, 0> continuous(NTypeStorage<double, double>(0.0), 0.0, 1.0);
    // A value of type double has no steps to count, so it gets the same 1 as a control without a
    // value.
    EXPECT_EQ(NVerticalDragStep(&continuous), 1);

    NValueButton button(top, "b", nullptr, 0);
    EXPECT_EQ(button.controlType, NControlType::kValue);
    EXPECT_TRUE(button.HasA(NControl::kShowsHover));
    EXPECT_EQ(button.layoutRatio.y, 0);
    EXPECT_EQ(button.layoutRatio.x, 100);
    EXPECT_NE(button.valueBar, 0);
}

TEST_F(ControlButtons, ACaptionButtonClickCopiesTheSwitchedStateAndRaisesAtOnce)
{
    // The record is handed to the window, which keeps it among its caption buttons; the test does
    // not delete it.
    auto* const record = new NCaptionButton;
    window->AddUserCaptionButton(record);
    // 7 is neither on nor off, so the first case can only pass if the handler really writes
    // through stateStorage.
    char stored = 7;
    record->stateStorage = &stored;
    Items items;
    record->OnClick.Add(&items, &Items::On);

    // The on-screen button the style makes refers back to the record.
    NButton shown(*window, "cb", NContent("P", NSet<char>()), NButton::ClickHandler());
    // Links the button on screen to the record. The click handler gets only the button as the
    // sender and finds the record again through this link.
    record->ShowOn(shown);
    EXPECT_EQ(NCaptionButton::OfControl(shown), record);
    EXPECT_EQ(NCaptionButton::OfControl(*window), nullptr);

    struct Case
    {
        char const* name;
        char own;   // the inline state byte
        // With a bound value the button counts as on when that value equals switchedValue, and its
        // own byte is not asked. The last two cases set the own byte to the opposite of the
        // expected result, so reading the wrong source would fail.
        int* bound; // a shared value, or none
        int switchedValue;
        char expected;
    };
    int group = 3;
    Case const cases[] = {
        {"own byte on", 1, nullptr, 0, 1},
        {"own byte off", 0, nullptr, 0, 0},
        {"bound value matches", 0, &group, 3, 1},
        {"bound value differs", 1, &group, 4, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        items.seen.clear();
        // Cleared in each round, as are the seen items, so a mark left by the round before cannot
        // pass for a new one.
        record->changed = false;
        shown.switchedState.Get() = c.own;
        shown.valueStorage = c.bound;
        shown.switchedValue = c.switchedValue;
        NOnNotifyParams click(&shown, 0);
        window->OnCaptionButtonClickHandler(click);
        EXPECT_TRUE(record->changed);
        EXPECT_EQ(record->state, c.expected);
        EXPECT_EQ(stored, c.expected);
        ASSERT_EQ(items.seen.size(), 1u) << "raised at once, not queued";
        EXPECT_EQ(items.seen[0], record);
    }
    // A control that shows no caption button changes nothing.
    items.seen.clear();
    record->changed = false;
    NControl other(*window, "other");
    // The sender here is a control without a record, and after that there is no sender at all.
    // Both must leave the record unmarked and raise nothing.
    NOnNotifyParams stray(&other, 0);
    window->OnCaptionButtonClickHandler(stray);
    NOnNotifyParams none(nullptr, 0);
    window->OnCaptionButtonClickHandler(none);
    EXPECT_FALSE(record->changed);
    EXPECT_TRUE(items.seen.empty());
}

// Re-parenting used to empty the new window's default buttons and drop the moved ones.
TEST_F(ControlButtons, DefaultButtonsFollowTheirSubtree)
{
    NButton* const ok = window->CreateCloseButton(NContent());
    // The panel starts outside the window and so collects its own default buttons. Moving it in
    // has to join its list to the window's, and moving it out has to split off exactly its own
    // buttons again.
    auto* const panel = new NControl(desktop, "panel");
    NButton* const apply = panel->CreateModalButton(NContent("Apply", NSet<char>()), NModalValue::kYes, 1);
    ASSERT_EQ(panel->modalButtons.GetCount(), 1);

    panel->SetParent(window);
    ASSERT_EQ(window->modalButtons.GetCount(), 2);
    EXPECT_EQ(window->modalButtons[0], ok) << "the window's own default stays first";
    EXPECT_EQ(window->modalButtons[1], apply);
    EXPECT_EQ(panel->modalButtons.GetCount(), 0);

    panel->SetParent(nullptr);
    ASSERT_EQ(window->modalButtons.GetCount(), 1);
    EXPECT_EQ(window->modalButtons[0], ok);
    ASSERT_EQ(panel->modalButtons.GetCount(), 1);
    EXPECT_EQ(panel->modalButtons[0], apply);
    // After SetParent(nullptr) the panel has no parent that would delete it, so the test does.
    delete panel;
}

TEST_F(ControlButtons, HidingAWindowClearsItsVisibleBitAndShowingSetsIt)
{
    auto* const child = new NControl(*window, "child");
    child->size = V(10, 10);
    window->Show();
    EXPECT_TRUE(window->HasA(NControl::kVisible));
    EXPECT_TRUE(child->IsVisible());
    window->Hide();
    EXPECT_FALSE(window->HasA(NControl::kVisible));
    // IsVisible looks at the parents as well, while the kVisible bit belongs to the control alone.
    // That is why the child comes back with the window without being shown itself.
    EXPECT_FALSE(child->IsVisible()) << "nothing inside a hidden window counts as visible";
    EXPECT_TRUE(child->HasA(NControl::kVisible)) << "the child keeps its own bit";
    // Drops the calls made so far, so any entry found afterwards comes from CloseWindow.
    wm.system.trace.clear();
    window->CloseWindow();
    EXPECT_TRUE(wm.system.trace.empty()) << "a hidden window is not hidden again";
    window->Show();
    EXPECT_TRUE(window->HasA(NControl::kVisible));
    EXPECT_TRUE(window->IsWindowVisible());
}

TEST_F(ControlButtons, AControlShownAsAWindowComesBackToItsPlace)
{
    window->Show();
    // The control under test is the middle one of three. If it were merely appended when it comes
    // back, its index would be 2 and not 1.
    NLayout* const left = new NLayoutLeft(*window);
    NControl* const a = new NControl(*window, "a");
    NControl* const b = new NControl(*window, "b");
    NControl* const c = new NControl(*window, "c");
    for (NControl* x : {a, b, c})
    {
        x->size = V(40, 30);
        left->Add(*x);
    }
    b->position = V(40, 0);
    b->captionText = NStringT<60>("Panel");
    b->controlType = NControlType::kPanel;
    // Hidden before it is shown as a window, so Show has to make it visible and Hide has to
    // restore the hidden state and not simply leave it on.
    b->SetA(NControl::kVisible, false);
    // Sized by the test, not measured or centred, so the kept and restored sizes show.
    b->SetA(NControl::kAutoDetectMinimalSizeX, false);
    b->SetA(NControl::kAutoDetectMinimalSizeY, false);
    b->SetB(NControl::kMoveToScreenCenter, false);
    b->SetA(NControl::kSizeFollowsDetected, false);
    // Only a listed window owns others.
    wm.windows.Add(window);

    // Holds all that is needed for the way back: parent, layout, index in the layout, visibility
    // and control type. It also keeps the last window rectangle after Hide, so the same object
    // must be used to show the control again in the same place.
    NShowControlAsWindow showing;
    showing.Show(*b, *window, NStringT<60>());
    EXPECT_EQ(showing.control, b);
    EXPECT_EQ(showing.firstParent, window);
    EXPECT_EQ(showing.layout, left);
    EXPECT_EQ(showing.layoutIndex, 1);
    EXPECT_FALSE(showing.wasVisible);
    EXPECT_TRUE(b->IsTopLevel());
    EXPECT_TRUE(b->HasA(NControl::kHasSystemWindow));
    EXPECT_TRUE(b->IsWindowVisible());
    EXPECT_EQ(Narrow(b->captionText), "Panel") << "an empty caption takes the control's";
    EXPECT_EQ(b->controlType, NControlType::kWindow);
    EXPECT_EQ(b->captionType, NCaptionType::kLarge);
    EXPECT_TRUE(b->HasA(NControl::kHelpRoot));
    EXPECT_EQ(b->size, V(40, 30)) << "keeps its size";
    EXPECT_EQ(b->ownerWindow, window);
    EXPECT_EQ(IndexOf(*left, b), -1);
    EXPECT_EQ(window->GetSubControlCount(), 2);

    // Stands in for the user moving and resizing the window while it is open.
    b->position = V(500, 400);
    b->size = V(120, 90);
    showing.Hide();
    EXPECT_EQ(showing.control, nullptr);
    EXPECT_EQ(b->GetParent(), window);
    EXPECT_FALSE(b->HasA(NControl::kHasSystemWindow));
    EXPECT_EQ(b->controlType, NControlType::kPanel);
    EXPECT_EQ(b->captionType, NCaptionType::kNone);
    EXPECT_FALSE(b->HasA(NControl::kVisible));
    EXPECT_EQ(IndexOf(*left, b), 1) << "back at its old place in the layout";
    EXPECT_EQ(b->placingLayout, left);
    EXPECT_TRUE(showing.hasWindowRect);
    // The right and bottom edges belong to the rectangle: 500 + 120 - 1 = 619 and 400 + 90 - 1 =
    // 489.
    EXPECT_EQ(showing.windowRect, NRectT<int>(500, 400, 619, 489));

    // Shown again, with a caption given: the remembered rectangle comes back.
    showing.Show(*b, desktop, NStringT<60>("Alone"));
    EXPECT_EQ(Narrow(b->captionText), "Alone");
    EXPECT_EQ(b->ownerWindow, nullptr) << "the desktop owns no window";
    EXPECT_EQ(b->position, V(500, 400));
    EXPECT_EQ(b->size, V(120, 90));
    showing.Hide();

    // The client-layout control becomes it again.
    NControl* const client = new NControl(*window, "client");
    window->SetClientLayout(client);
    showing.Show(*client, *window, NStringT<60>("Client"));
    EXPECT_TRUE(showing.wasClientLayoutChild);
    // While the control is away the window must not go on using it as its client layout. Hide sets
    // both the window's pointer and the control's bit again.
    EXPECT_EQ(window->clientLayoutChild, nullptr);
    showing.Hide();
    EXPECT_EQ(window->clientLayoutChild, client);
    EXPECT_TRUE(client->HasA(NControl::kClientLayoutChild));
    showing.Hide();
    EXPECT_EQ(client->GetParent(), window) << "a second Hide does nothing";
}

TEST_F(ControlButtons, AGridCellIsGivenBackToTheControlShownAsAWindow)
{
    NControl panel(*window, "panel");
    auto* const grid = new NLayoutGrid(panel, 2, 0);
    NControl* cells[4];
    // Literals: a text made from a pointer keeps the pointer.
    char const* const names[4] = {"0", "1", "2", "3"};
    for (int i = 0; i < 4; ++i)
    {
        cells[i] = new NControl(panel, NStringT<60>(names[i]));
        cells[i]->size = V(20, 20);
        grid->Add(*cells[i]);
    }
    NShowControlAsWindow showing;
    showing.Show(*cells[1], *window, NStringT<60>("Cell"));
    // The cell is left empty and the others do not move up. That keeps cell (0, 1) free for the
    // control's return, and cells[2] is still at (1, 0) at the end.
    EXPECT_EQ(grid->GetCell(0, 1), nullptr);
    showing.Hide();
    EXPECT_EQ(grid->GetCell(0, 1), cells[1]);
    EXPECT_EQ(IndexOf(*grid, cells[1]), 1);
    EXPECT_EQ(grid->GetCell(1, 0), cells[2]);
}
