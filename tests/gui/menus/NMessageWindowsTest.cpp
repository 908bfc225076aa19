// The message boxes on the headless window system in the base style, run in the real modal
// loop and answered by clicks and keys injected into the open window: each box's caption,
// buttons, default and focused button and Escape rule; the question's answers; the text
// prompt's write-back; the wait cursor lifted while a box is open and back afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gui/basics/NButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/menus/NWaitCursor.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"
#include "tests/gui/menus/NMessageBoxScene.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using msgboxtest::ClickButton;
using msgboxtest::Seen;

NContent Text(char const* text)
{
    return NContent(text, NSet<char>(char(24)));
}

// Runs the body on the box once it is open; the trace shows whether only the body ended it.
struct Boxes : dialogtest::Desk
{
    // Must be set before the call that opens the box, because that call returns only after the box
    // has ended.
    void Then(std::function<void(NControl&)> body) { wm.system.modalBody = std::move(body); }
};
} // namespace

TEST(NMessageWindowsTest, EachBoxShowsItsCaptionButtonsAndDefault)
{
    enum Fn
    {
        kError,
        kInfo,
        kYesNo,
    };
    struct Case
    {
        char const* name;
        Fn fn;
        char const* caption;
        char yesIsDefault;
        char const* shown;
        char const* buttons;
        int defaultButton;
        bool closeIcon;
        bool closesOnEscape;
        int kind;
    };
    // The flag and the index run opposite ways: yesIsDefault 0 makes button 1, "No", the default,
    // and 1 makes button 0, "Yes", the default. The error and information boxes both have a single
    // "Close" button, but only the error's carries the close icon. The question alone does not
    // close on Escape.
    Case const cases[] = {
        {"error, no caption", kError, "", 0, "Error", "Close", 0, true, true, NMessageWindow::kError},
        {"error, Save", kError, "Save", 0, "Save", "Close", 0, true, true, NMessageWindow::kError},
        {"info, no caption", kInfo, "", 0, "Information", "Close", 0, false, true, NMessageWindow::kInfo},
        {"info, Help", kInfo, "Help", 0, "Help", "Close", 0, false, true, NMessageWindow::kInfo},
        {"question, No default", kYesNo, "", 0, "Question", "Yes,No", 1, false, false, NMessageWindow::kQuestion},
        {"question, Yes default", kYesNo, "Delete", 1, "Delete", "Yes,No", 0, false, false, NMessageWindow::kQuestion},
    };
    for (Case const& c : cases)
    {
        Boxes desk;
        Seen seen;
        int opened = 0;
        desk.Then([&](NControl& m) {
            ++opened;
            // The state is read before the click, because the box no longer exists once the call
            // has returned.
            seen.Read(m);
            // Button 0 is "Close" in the error and information boxes and "Yes" in the question, so
            // one click ends each of them.
            ClickButton(static_cast<NMessageWindow&>(m), 0);
        });
        NContent const message = Text("The preset could not be saved.");
        switch (c.fn)
        {
        case kError: NShowError(*desk.window, message, NStringT<60>(c.caption)); break;
        case kInfo: NShowInfo(*desk.window, message, NStringT<60>(c.caption)); break;
        case kYesNo: NShowYesNo(*desk.window, message, c.yesIsDefault, NStringT<60>(c.caption)); break;
        }
        // Exactly one box for each call: zero would leave the values in seen at their defaults,
        // and two would mean that the box was opened again.
        EXPECT_EQ(opened, 1) << c.name;
        EXPECT_FALSE(desk.LeftRunning()) << c.name << ": the click on the first button ended it";
        EXPECT_EQ(seen.caption, c.shown) << c.name;
        EXPECT_EQ(seen.buttons, c.buttons) << c.name;
        EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.name;
        EXPECT_EQ(seen.focusedButton, c.defaultButton) << c.name << ": the default button has the focus";
        EXPECT_EQ(seen.closeIcon, c.closeIcon) << c.name;
        EXPECT_EQ(seen.closesOnEscape, c.closesOnEscape) << c.name;
        EXPECT_EQ(seen.kind, c.kind) << c.name;
        // The window is gone when the call returns.
        EXPECT_EQ(desk.window->ownedWindows.GetCount(), 0) << c.name;
    }
}

TEST(NMessageWindowsTest, TheQuestionIsAnsweredOnlyByItsButtons)
{
    enum Step
    {
        kClickYes,
        kClickNo,
        kEscape,
        kReturn,
        kCloseWindow,
    };
    struct Case
    {
        char const* name;
        char yesIsDefault;
        std::vector<Step> steps;
        bool answer;
    };
    // Return takes the default button, so the same key answers false with yesIsDefault 0 and true
    // with 1. Closing the window answers false although "Yes" is the default there, so a close
    // does not count as the default button.
    Case const cases[] = {
        {"Yes", 0, {kClickYes}, true},
        {"No", 0, {kClickNo}, false},
        {"Escape leaves it open, then Yes", 0, {kEscape, kClickYes}, true},
        {"Escape leaves it open, then No", 1, {kEscape, kEscape, kClickNo}, false},
        {"Return on the default No", 0, {kReturn}, false},
        {"Return on the default Yes", 1, {kReturn}, true},
        {"closed by its window", 1, {kCloseWindow}, false},
    };
    for (Case const& c : cases)
    {
        Boxes desk;
        std::vector<bool> openBefore;
        desk.Then([&](NControl& m) {
            auto& w = static_cast<NMessageWindow&>(m);
            for (Step s : c.steps)
            {
                // Noted before each step, so an entry tells what the step before it did. In the
                // row with two Escapes and a click on "No", the second and third entries show that
                // neither Escape ended the box.
                openBefore.push_back(w.IsWindowVisible() && w.modalResult == NModalValue::kNone);
                switch (s)
                {
                case kClickYes: ClickButton(w, 0); break;
                case kClickNo: ClickButton(w, 1); break;
                case kEscape: dialogtest::Key(w, dialogtest::kEscape); break;
                case kReturn: dialogtest::Key(w, dialogtest::kEnter); break;
                case kCloseWindow: w.Close(); break;
                }
            }
        });
        bool const answer = NShowYesNo(*desk.window, Text("Delete the preset?"), c.yesIsDefault, NStringT<60>());
        // The answer alone cannot tell a refused Escape from one that ended the box with false,
        // which is why the row ending in "No" also needs the list of open states below.
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_FALSE(desk.LeftRunning()) << c.name << ": the last step ended it";
        // Without this check a box that never opened would leave the list empty, and the loop
        // below would pass without testing anything.
        ASSERT_EQ(openBefore.size(), c.steps.size()) << c.name;
        for (size_t i = 0; i < openBefore.size(); ++i)
            EXPECT_TRUE(openBefore[i]) << c.name << ": still open before step " << i;
    }
}

TEST(NMessageWindowsTest, EscapeOrTheWindowCloseEndsAnErrorOrInformation)
{
    // Covers the four pairs of box and way of closing. These calls return no answer, so the only
    // evidence is that the modal loop was not left running.
    for (bool error : {true, false})
        for (bool escape : {true, false})
        {
            Boxes desk;
            desk.Then([&](NControl& m) {
                if (escape)
                    dialogtest::Key(m, dialogtest::kEscape);
                else
                    m.Close();
            });
            if (error)
                NShowError(*desk.window, Text("Invalid file contents."), NStringT<60>());
            else
                NShowInfo(*desk.window, Text("Nothing to do."), NStringT<60>());
            EXPECT_FALSE(desk.LeftRunning()) << error << escape;
        }
}

TEST(NMessageWindowsTest, TheTextPromptWritesBackOnlyOnOk)
{
    enum End
    {
        kOkUnchanged,
        kReturnUnchanged,
        kCancelAfterTyping,
        kEscapeAfterTyping,
        kOkAfterTyping,
    };
    struct Case
    {
        char const* name;
        End end;
        bool result;
        char const* text;
    };
    // The result tells whether the prompt was confirmed, not whether the text changed: Ok and
    // Return on the untouched text still give true. Cancel and Escape give false and leave the
    // caller's string as it was, whatever was typed.
    Case const cases[] = {
        {"Ok without changes", kOkUnchanged, true, "Warm pad"},
        {"Return without changes", kReturnUnchanged, true, "Warm pad"},
        {"Cancel after typing", kCancelAfterTyping, false, "Warm pad"},
        {"Escape after typing", kEscapeAfterTyping, false, "Warm pad"},
        {"Ok after typing", kOkAfterTyping, true, "Cold pad"},
    };
    for (Case const& c : cases)
    {
        Boxes desk;
        std::string name;
        bool selectedAll = false;
        desk.Then([&](NControl& m) {
            auto& w = static_cast<NEditTextDialog&>(m);
            name = Narrow(w.id);
            int first = -1, last = -1;
            w.editor->GetSelection(first, last);
            // The end of the selection is inclusive: the eight characters of "Warm pad" are
            // selected from 0 to 7.
            selectedAll = first == 0 && last == w.editor->GetText().GetLength() - 1;
            // The whole text is selected at this point, so typing replaces it. That is why the
            // last case expects "Cold pad" alone and not both names joined.
            if (c.end != kOkUnchanged && c.end != kReturnUnchanged)
                dialogtest::Type(w, "Cold pad");
            switch (c.end)
            {
            case kOkUnchanged:
            // The buttons are clicked at their centres through the window's dispatcher, so the
            // test also covers finding the button under the pointer.
            case kOkAfterTyping: msgboxtest::ClickAt(w, msgboxtest::CentreOf(*w.okButton)); break;
            case kCancelAfterTyping: msgboxtest::ClickAt(w, msgboxtest::CentreOf(*w.cancelButton)); break;
            case kReturnUnchanged: dialogtest::Key(w, dialogtest::kEnter); break;
            case kEscapeAfterTyping: dialogtest::Key(w, dialogtest::kEscape); break;
            }
        });
        // Passed in as the starting text and written back through the same variable, so a fresh
        // string is needed for each case.
        NStringT<60> text("Warm pad");
        bool const result = NShowEditText(*desk.window, NStringT<60>("Rename"), text, 1, NCharFilter::All, 0);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(Utf8(text), c.text) << c.name;
        EXPECT_EQ(name, "EditDialog") << c.name;
        EXPECT_TRUE(selectedAll) << c.name << ": the whole text starts selected";
        EXPECT_FALSE(desk.LeftRunning()) << c.name;
    }
}

TEST(NMessageWindowsTest, AWaitCursorIsLiftedWhileABoxIsOpenAndBackAfterIt)
{
    Boxes desk;
    // The last check expects the cursor to be shown in the active window, so there has to be one.
    desk.wm.system.activeWindow = desk.window.get();
    NWaitCursor::SetWait();
    ASSERT_EQ(desk.wm.cursor, NWaitCursor::kWaitCursor);
    // -2 is a value the test never expects, so a body that did not run fails the checks for -1
    // below.
    int outerOpen = -2, innerOpen = -2, betweenBoxes = -2;
    desk.Then([&](NControl& outer) {
        outerOpen = desk.wm.cursor;
        // A box opened from a box: each puts back what it found.
        desk.Then([&](NControl& inner) {
            innerOpen = desk.wm.cursor;
            ClickButton(static_cast<NMessageWindow&>(inner), 0);
        });
        NShowError(outer, Text("The folder could not be read."), NStringT<60>());
        // The inner box has closed but the outer one is still open, so the cursor must be back at
        // the -1 the inner box found, and not yet at the wait cursor.
        betweenBoxes = desk.wm.cursor;
        ClickButton(static_cast<NMessageWindow&>(outer), 0);
    });
    // Drops the lines written by SetWait above, so that a cursor line found later comes from the
    // box.
    desk.wm.system.trace.clear();
    NShowInfo(*desk.window, Text("Export finished."), NStringT<60>());
    EXPECT_EQ(outerOpen, -1);
    EXPECT_EQ(innerOpen, -1);
    EXPECT_EQ(betweenBoxes, -1);
    EXPECT_EQ(desk.wm.cursor, NWaitCursor::kWaitCursor) << "the wait cursor is active again";
    // Only the last line beginning with "cursor " counts: several may be written while the boxes
    // open and close, and the one that stays in effect has to be the wait cursor.
    std::string lastCursor;
    for (std::string const& line : desk.wm.system.trace)
        if (line.rfind("cursor ", 0) == 0)
            lastCursor = line;
    EXPECT_EQ(lastCursor, "cursor 1 app") << "and shown in the active window at once";
    EXPECT_FALSE(desk.LeftRunning());
    // Matches the SetWait above, so that the wait state does not carry over into a later test.
    NWaitCursor::SetNormal();
}

TEST(NMessageWindowsTest, AQuestionNobodyWasShownIsNotAnsweredYes)
{
    // The test depends on there being no window system, so it creates no desk. With one installed,
    // the calls below would open boxes that nobody answers.
    ASSERT_EQ(NWindowManager::System(), nullptr);
    NControl desktop;
    // "Yes" is the default here, and the answer must still be false: a question that could not be
    // shown must not confirm a deletion.
    EXPECT_FALSE(NShowYesNo(desktop, Text("Delete the preset?"), 1, NStringT<60>()));
    // These two have no answer to check; they only have to return without a window system.
    NShowError(desktop, Text("Nothing shown."), NStringT<60>());
    NShowInfo(desktop, Text("Nothing shown."), NStringT<60>());
}

// What a user repeats while a box is open (the pointer over its buttons, repaints) and the
// wait cursor switched on and off allocate nothing after the first time.
TEST(NMessageWindowsTest, RepeatingHoversRepaintsAndTheWaitCursorAllocateNothing)
{
    Boxes desk;
    desk.wm.system.activeWindow = desk.window.get();
    // Starts at -1, so the check for zero fails if the body never gets as far as counting.
    int64_t allocations = -1;
    desk.Then([&](NControl& m) {
        auto& w = static_cast<NMessageWindow&>(m);
        auto round = [&] {
            // The pointer goes to "Yes", to "No" and back, so each round enters and leaves
            // buttons. It ends on button 0, where the next round begins.
            for (int i : {0, 1, 0})
            {
                NSystemEventParams e;
                e.control = &w;
                e.type = NSystemEventParams::kMouseMove;
                e.SetPosition(msgboxtest::CentreOf(*w.GetButton(i)));
                w.EventDispatcher(e);
            }
            w.Invalidate();
            // Update follows Invalidate at once, so the repaint happens inside the round and its
            // allocations are counted with it.
            w.Update();
            NWaitCursor::SetWait();
            NWaitCursor::SetNormal();
        };
        // The first round is not counted, since whatever is set up on first use may allocate.
        round();
        // The test window system's own trace grows without the box's doing.
        desk.wm.system.trace.reserve(desk.wm.system.trace.size() + 1000);
        // Both lists get their room before counting starts, so neither this allocation nor their
        // later growth is charged to the box.
        desk.wm.system.invalidated.reserve(desk.wm.system.invalidated.size() + 1000);
        {
            // Counts from here on. Two rounds are run, so something that allocates only on every
            // second repeat is noticed too.
            zntest::AllocationScope const scope;
            round();
            round();
            // Read before the click below, so what closing the box allocates stays out of the
            // count.
            allocations = scope.Count();
        }
        // Button 1 is "No", which ends the box and gives the false expected from the call.
        ClickButton(w, 1);
    });
    EXPECT_FALSE(NShowYesNo(*desk.window, Text("Delete the preset?"), 0, NStringT<60>()));
    EXPECT_EQ(allocations, 0);
}
