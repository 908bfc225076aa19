// The message window on the headless window system in the base style: three buttons
// answer 1, 2 and 3, closing it answers 0, and an empty caption reads "Question"; the default index chooses the
// focused button, or none when out of range; a long message wraps inside the window and a
// short one gives a narrow window with room for the message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/NDrawerUsingStyle.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/menus/NMessageDialogWindow.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using MessageDesk = dialogtest::Desk;

NContent Text(char const* text)
{
    return NContent(text, NSet<char>(char(24)));
}
} // namespace

TEST(MessageDialogWindow, ThreeButtonsAnswerOneTwoThreeUnderTheirCaption)
{
    struct Case
    {
        char const* name;
        int click;
        char const* caption;
        int result;
        char const* shown;
    };
    // The answer is the clicked index plus one: click 2 gives 3. An empty caption falls back to
    // "Question", while "Save" is shown as given.
    Case const cases[] = {
        {"first", 0, "", 1, "Question"},
        {"second", 1, "Save", 2, "Save"},
        {"third", 2, "", 3, "Question"},
    };
    for (Case const& c : cases)
    {
        MessageDesk desk;
        std::string caption, labels;
        desk.wm.system.modalBody = [&](NControl& m) {
            auto& w = static_cast<NMessageDialogWindow&>(m);
            caption = Utf8(w.GetCaptionText());
            // The comma follows the first two labels only, which gives "Yes,No,Later".
            for (int i = 0; i < w.GetButtonCount(); ++i)
                labels += Utf8(w.GetButton(i)->content.GetData()->text) + (i < 2 ? "," : "");
            // Calls the button's Click directly instead of sending mouse events, so this covers
            // the step from button to answer and not the hit test.
            w.GetButton(c.click)->Click(NVector2DT<int>(1, 1));
        };
        // The first button is the default in every case, so answers 2 and 3 show that the clicked
        // button decides and not the default.
        int const result = NShowWindowWith3Buttons(*desk.window, Text("Save the changes?"), Text("Yes"), Text("No"),
                                                   Text("Later"), 0, NStringT<60>(c.caption));
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(caption, c.shown) << c.name;
        EXPECT_EQ(labels, "Yes,No,Later") << c.name;
    }
}

TEST(MessageDialogWindow, ClosingTheThreeButtonWindowAnswersNone)
{
    // Closing ends the run with "cancel", which no button may share: a close must not read as
    // a button's answer.
    for (bool escape : {false, true})
    {
        MessageDesk desk;
        desk.wm.system.modalBody = [&](NControl& m) {
            if (escape)
                dialogtest::Key(m, dialogtest::kEscape);
            else
                m.Close();
        };
        // The default is index 2, the button labelled "Cancel", which would answer 3. Getting 0
        // shows that closing takes neither the default button nor the one with that label.
        EXPECT_EQ(NShowWindowWith3Buttons(*desk.window, Text("Replace the folder?"), Text("Add"), Text("Replace"),
                                          Text("Cancel"), 2, NStringT<60>()),
                  0)
            << (escape ? "Escape" : "closed");
    }
}

TEST(MessageDialogWindow, TheDefaultIndexChoosesTheFocusedButtonOrNone)
{
    struct Case
    {
        char const* name;
        int count;
        int defaultIndex;
        int focused; // -1: no button
    };
    // Valid indices run from 0 to count - 1. With two buttons, 2 is the first index past the end
    // and -1 lies just below the range; both must leave every button without the default flag and
    // without the focus.
    Case const cases[] = {
        {"second of two", 2, 1, 1},
        {"first of three", 3, 0, 0},
        {"past the end", 2, 2, -1},
        {"negative", 2, -1, -1},
    };
    for (Case const& c : cases)
    {
        MessageDesk desk;
        // The window is built but never run, so the ids, the default flag and the focus checked
        // below must already be in place after construction.
        NMessageDialogWindow w(*desk.window, NStringT<60>("Note"), Text("Done."), NContent(), c.count, c.defaultIndex);
        ASSERT_EQ(w.GetButtonCount(), c.count) << c.name;
        for (int i = 0; i < c.count; ++i)
        {
            NButton* const b = w.GetButton(i);
            EXPECT_EQ(Narrow(b->id), "Button" + std::to_string(i)) << c.name;
            // The buttons all carry the same modal value, so kOk alone says that some button ended
            // the run, not which one.
            EXPECT_EQ(b->modalValue, NModalValue::kOk) << c.name;
            EXPECT_EQ(b->HasFlag(NButton::kDefaultButton), i == c.focused) << c.name << " button " << i;
        }
        NControl* const expected = c.focused >= 0 ? w.GetButton(c.focused) : nullptr;
        // Without a default button the focus may be on another control or nowhere; the only demand
        // is that no button has it.
        if (expected != nullptr)
            EXPECT_EQ(w.focusedControl, expected) << c.name;
        else
            for (int i = 0; i < c.count; ++i)
                EXPECT_NE(w.focusedControl, w.GetButton(i)) << c.name;
        // The count itself is one past the last button, and asking for it must give null.
        EXPECT_EQ(w.GetButton(c.count), nullptr);
    }
}

TEST(MessageDialogWindow, ALongMessageWrapsInsideAndAShortOneGivesANarrowWindow)
{
    std::string longText;
    // The sentence has 64 characters with its trailing space, so forty of them make 2560, far too
    // many for one line.
    for (int i = 0; i < 40; ++i)
        longText += "The preset could not be loaded because a part of it is damaged. ";
    struct Case
    {
        char const* name;
        std::string text;
        bool wraps;
    };
    Case const cases[] = {
        {"short", "Done.", false},
        {"long", longText, true},
    };
    for (Case const& c : cases)
    {
        MessageDesk desk;
        // Filled in by the modal body while the window is open and laid out. They start at zero,
        // so the width and line height checks below fail if the body never runs.
        int windowWidth = 0, infoWidth = 0, infoHeight = 0, lineHeight = 0, widest = 0;
        desk.wm.system.modalBody = [&](NControl& m) {
            auto& w = static_cast<NMessageDialogWindow&>(m);
            windowWidth = w.size.x;
            infoWidth = w.info->size.x;
            infoHeight = w.info->size.y;
            // The limit is kept in standard units; the window's style converts it so that it can
            // be compared with the window's width.
            widest = w.GetWindowStyle()->ConvertStandardX(NMessageDialogWindow::kMaxStandardWidth);
            {
                // Measures a single line with the window's own main style, so the height limits
                // below count lines and do not depend on the font's size in pixels. The block ends
                // the drawer's life before the click closes the window.
                NDrawerUsingStyle<NDrawer> measure(&w, w.GetMainStyle());
                int oneWidth = 0;
                NContentPainter::GetSize(Text("Done."), measure, oneWidth, lineHeight);
            }
            // Inside the window, beside its borders.
            EXPECT_LE(w.info->originInWindow.x + w.info->size.x, w.size.x) << c.name;
            // The message must end at or above the top of the first button, however many lines it
            // takes.
            EXPECT_LE(w.info->originInWindow.y + w.info->size.y, w.GetButton(0)->originInWindow.y) << c.name;
            w.GetButton(0)->Click(NVector2DT<int>(1, 1));
        };
        std::string text = c.text;
        NMessageDialogWindow w(*desk.window, NStringT<60>("Note"),
                               NContent(NStringT<60>(text.data()), NSet<char>(char(24))), NContent(), 1, 0);
        EXPECT_EQ(w.DoModal(), NModalValue::kOk) << c.name;
        // The minimal message width holds for both texts, so even "Done." does not shrink the
        // message below it.
        EXPECT_GE(infoWidth, NMessageDialogWindow::kMinimalMessageWidth) << c.name;
        // With a line height of zero, three lines would be zero too, and any height at all would
        // pass as wrapped.
        ASSERT_GT(lineHeight, 0);
        if (c.wraps)
        {
            // The width may exceed the converted limit by up to 64 pixels. More than three lines
            // of height then shows that the text was wrapped and not cut off at that width.
            EXPECT_LE(windowWidth, widest + 64) << c.name;
            EXPECT_GT(infoHeight, 3 * lineHeight) << c.name;
        }
        else
        {
            EXPECT_LT(windowWidth, 300) << c.name;
            EXPECT_LT(infoHeight, 3 * lineHeight) << c.name;
        }
    }
}

TEST(MessageDialogWindow, EscapeClosesTheWindowWithoutAButton)
{
    MessageDesk desk;
    // Counts how often the modal loop ran its body; one Escape must be enough, with no second run.
    int bodies = 0;
    desk.wm.system.modalBody = [&](NControl& m) {
        ++bodies;
        NSystemEventParams e;
        e.control = &m;
        e.type = NSystemEventParams::kKeyDown;
        // 27 is the ASCII code of Escape. The event goes to the window itself and not to a button.
        e.key = 27;
        m.EventDispatcher(e);
    };
    NMessageDialogWindow w(*desk.window, NStringT<60>("Note"), Text("Done."), NContent(), 2, 0);
    NModalValue::Enum const result = w.DoModal();
    EXPECT_EQ(bodies, 1);
    // The window system writes this line when the body did not end the loop, so its absence shows
    // that the Escape did.
    for (std::string const& line : desk.wm.system.trace)
        EXPECT_NE(line, "modal loop left running");
    // The window object lives on after DoModal, so it can still be asked whether it is hidden.
    EXPECT_FALSE(w.IsWindowVisible());
    // The buttons carry kOk, so kCancel cannot have come from one of them.
    EXPECT_EQ(result, NModalValue::kCancel) << "no button ended it";
}
