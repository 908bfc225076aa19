// The edit field under the user's hands: caret moves and selections from the arrow keys,
// clicks, Shift-clicks and double-clicks, word jumps, line moves that keep the pixel
// column, the deletion keys, Return and the default button, read-only fields, select
// all, the wheel, the help and the cursor, all sent through the window's dispatcher.
#include <gtest/gtest.h>

#include <string>

#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NClipboard.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKeyboardControl.h"
#include "platform/layers/appkit/ZnPasteboard.h"
#include "tests/gui/widgets/NEditTestSupport.h"

using namespace edittest;

namespace
{
// Drives an NEdit placed in the fixture's window by sending key, mouse and wheel events through
// the window's dispatcher, then reads the field's caret, anchor, selection, line records and text.
// Handlers and menu commands go through the global event queue, so a test runs
// NEventProcessor::Global.ExecuteEvents() before it looks at their effect. Tests that loop over a
// table build a new field on each pass and delete it at the end, so that the next pass starts
// alone in the window with a new caret and selection.
constexpr int kHome = 1, kEnd = 4, kBackspace = 8, kPageUp = 11, kPageDown = 12, kReturn = 13, kLeftKey = 28,
              kRightKey = 29, kUpKey = 30, kDownKey = 31, kKeyA = 65, kKeyC = 67, kKeyV = 86, kDelete = 127;

// Adds nothing to EditFixture; the empty subclass only gives these tests a suite name of their
// own.
class EditInput : public EditFixture
{
};
} // namespace

// Shift+Right three times from caret 2 selects 2..4; Left then collapses to the start,
// Right to the end of the selection.
TEST_F(EditInput, ShiftArrowsSelectAndPlainArrowsCollapseToTheSelectionsEnd)
{
    struct Case
    {
        char const* name;
        int key;
        // Expected caret and anchor after the plain arrow: 2 is the first selected character, 5 is
        // one past the last.
        int caret;
    } const cases[] = {{"Left", kLeftKey, 2}, {"Right", kRightKey, 5}};
    for (Case const& c : cases)
    {
        NEdit& f = Make(NStringT<60>("abcdefgh"));
        f.SetFocus();
        // Two steps from a new field's caret at 0 bring it to 2, away from the start, so a
        // collapse to 2 can't be mistaken for a jump to 0.
        Key(kRightKey);
        Key(kRightKey);
        ASSERT_EQ(f.textCursorPos, 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Key(kRightKey, kShift), 1);
        int first = 0, last = 0;
        // Selected gives the index of the last character inclusively, while the caret stands after
        // it: anchor 2 and caret 5 cover characters 2, 3 and 4.
        ASSERT_TRUE(Selected(first, last)) << c.name;
        EXPECT_EQ(first, 2) << c.name;
        EXPECT_EQ(last, 4) << c.name;
        EXPECT_EQ(f.textCursorPos, 5) << c.name;
        Key(c.key);
        EXPECT_EQ(f.textCursorPos, c.caret) << c.name;
        EXPECT_FALSE(f.HasSelection()) << c.name;
        // The anchor has to follow the caret when a selection collapses, or the next Shift move
        // would extend from the old place.
        EXPECT_EQ(f.selectionAnchor, c.caret) << c.name;
        delete &f;
    }
}

TEST_F(EditInput, AShiftClickExtendsTheSelectionFromTheFirstClick)
{
    NEdit& f = Make(NStringT<60>("hello world"));
    Click(XOf(2), 20);
    EXPECT_EQ(f.textCursorPos, 2);
    EXPECT_FALSE(f.HasSelection());
    // Shift keeps the anchor the first click left at 2. The caret goes to 8, so the selection is
    // characters 2 to 7.
    Click(XOf(8), 20, kShift);
    EXPECT_EQ(f.textCursorPos, 8);
    int first = 0, last = 0;
    ASSERT_TRUE(Selected(first, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(window->focusedControl, &f) << "the click focused the field";
}

// "abc-déf": the letters on the clicked side of the hyphen, the accented one included.
TEST_F(EditInput, ADoubleClickSelectsTheLettersOnItsSideOfTheHyphen)
{
    struct Case
    {
        char const* name;
        int at;
        int first, last;
    } const cases[] = {{"on b", 1, 0, 2}, {"on the accented letter", 5, 4, 6}, {"on d", 4, 4, 6}};
    for (Case const& c : cases)
    {
        // The two bytes C3 A9 are one character, so 8 bytes give a length of 7. The literal is
        // split because a hex escape takes every hex digit that follows, and the f would be read
        // as part of it.
        NEdit& f = Make(U8("abc-d\xC3\xA9"
                           "f"));
        ASSERT_EQ(f.GetText().GetLength(), 7);
        // One pixel inside the character, so the hit falls on it and not on the border with its
        // neighbour.
        int const x = XOf(c.at) + 1;
        // A double-click arrives as a full first click, then the double-click event in place of a
        // second button-down, then another release.
        Send(E::kLeftDown, x, 20, 1);
        Send(E::kLeftUp, x, 20);
        Send(E::kLeftDoubleClick, x, 20, 1);
        Send(E::kLeftUp, x, 20);
        int first = 0, last = 0;
        ASSERT_TRUE(Selected(first, last)) << c.name;
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
        // For the accented letter the selection is 4 to 6 while the caret stays at 5, so here the
        // caret is at neither end of the selection.
        EXPECT_EQ(f.textCursorPos, c.at) << c.name << ": the caret stays where clicked";
        delete &f;
    }
}

TEST_F(EditInput, CommandArrowsJumpOverWords)
{
    // In "one two three" the words start at 0, 4 and 8, the spaces are at 3 and 7, and the text
    // ends at 13. Left goes to a word's first character (10 to 8, 4 to 0); Right stops at the
    // word's end, before the space (5 to 7).
    struct Case
    {
        char const* name;
        int caret;
        int key;
        int target;
    } const cases[] = {
        {"Command+Left from the second word's first character", 4, kLeftKey, 0},
        {"Command+Left from inside the third word", 10, kLeftKey, 8},
        {"Command+Right from inside a word stops before the space", 5, kRightKey, 7},
        {"Command+Right in the last word goes to the end", 9, kRightKey, 13},
        {"Command+Left at 0 stays", 0, kLeftKey, 0},
    };
    for (Case const& c : cases)
    {
        NEdit& f = Make(NStringT<60>("one two three"));
        f.SetFocus();
        f.SetTextCursorPos(c.caret);
        // Anchor and caret are set to the same place so that the jump starts without a selection.
        f.selectionAnchor = c.caret;
        Key(c.key, kCommand);
        EXPECT_EQ(f.textCursorPos, c.target) << c.name;
        delete &f;
    }
}

TEST_F(EditInput, HomeAndEndGoToTheEndsOfTheTextOrOfTheLine)
{
    NEdit& one = Make(NStringT<60>("abcdef"));
    one.SetFocus();
    one.SetTextCursorPos(3);
    Key(kHome);
    EXPECT_EQ(one.textCursorPos, 0);
    // Home has left caret and anchor at 0; Shift+End moves only the caret, which selects the whole
    // text.
    Key(kEnd, kShift);
    EXPECT_EQ(one.textCursorPos, 6);
    EXPECT_EQ(one.selectionAnchor, 0);
    delete &one;
    NEdit& multi = MakeMultiLine(NStringT<60>("abc\ndefgh\nij"));
    // With wrapping off, lines end only at newlines, so the expected positions don't depend on the
    // font or the width.
    multi.SetWrapLines(0);
    multi.SetFocus();
    multi.SetTextCursorPos(6);
    Key(kHome);
    // The second line, "defgh", starts at 4, and its newline is at 9. Home and End stay within the
    // caret's line, and End stops before the newline.
    EXPECT_EQ(multi.textCursorPos, 4);
    Key(kEnd);
    EXPECT_EQ(multi.textCursorPos, 9);
}

// Up from the first and Down from the last line stay; Up keeps the pixel column: the last
// character that fits wholly left of it.
TEST_F(EditInput, UpAndDownKeepThePixelColumnAndStopAtTheFirstAndLastLine)
{
    // Positions: the twelve i are 0 to 11 with a newline at 12, the three W are 13 to 15 with a
    // newline at 16, and "ab" is 17 and 18, with the text's end at 19.
    NEdit& f = MakeMultiLine(NStringT<60>("iiiiiiiiiiii\nWWW\nab"), 200, 80);
    f.SetWrapLines(0);
    ASSERT_EQ(f.lines.GetCount(), 3);
    f.SetFocus();
    f.SetTextCursorPos(2);
    Key(kUpKey);
    EXPECT_EQ(f.textCursorPos, 2) << "Up on the first line stays";
    f.SetTextCursorPos(19);
    Key(kDownKey);
    EXPECT_EQ(f.textCursorPos, 19) << "Down on the last line stays";

    // From after "WW" up: as many i as fit in the width of "WW", counted one advance at a time.
    f.SetTextCursorPos(15);
    // Widths come from the font in use, so the test holds for other fonts. For example, with W 11
    // and i 3 pixels wide the column is 22, and seven i (21 pixels) fit where eight (24) don't, so
    // the caret is expected at 7.
    int const column = Font().GetCharacterAdvance(NChar(uint16_t('W'))) * 2;
    int const i = Font().GetCharacterAdvance(NChar(uint16_t('i')));
    // A zero advance would let the loop below run to its cap and make the expected value
    // meaningless.
    ASSERT_GT(i, 0);
    int expected = 0;
    while (expected < 12 && (expected + 1) * i <= column)
        ++expected;
    Key(kUpKey);
    EXPECT_EQ(f.textCursorPos, expected);
    // At 12 the caret would be at the line's end, where a clamp gives the same result as a kept
    // column.
    EXPECT_LT(expected, 12) << "a column inside the line";
    Key(kDownKey);
    // The way back needn't end at 15. With the widths above, a caret at 7 stands at 21 pixels,
    // where only one W fits wholly. So only the line's range is checked, 13 to 16.
    EXPECT_LE(f.textCursorPos, 16) << "back on the second line";
    EXPECT_GE(f.textCursorPos, 13);
}

// Page Down and Page Up move by the visible line count, clamped to the first and last line.
TEST_F(EditInput, PageKeysMoveByTheVisibleLineCount)
{
    std::string text;
    // Each line takes three characters with its newline, so line n starts at 3n. The closing
    // newline adds an empty last line, number 20.
    for (int i = 0; i < 20; ++i)
        text += "ab\n";
    NEdit& f = MakeMultiLine(NStringT<60>(text.c_str()), 200, 60);
    f.SetWrapLines(0);
    int const page = f.visibleLineCount;
    // More than one line tells a page from a line move, and fewer than ten leaves room for a full
    // page up from the last line.
    ASSERT_GT(page, 1);
    ASSERT_LT(page, 10);
    f.SetFocus();
    f.SetTextCursorPos(1);
    Key(kPageDown);
    EXPECT_EQ(f.GetTextCursorLine(), page);
    EXPECT_EQ(f.textCursorPos, 3 * page + 1) << "the column is kept";
    // Lines are counted from 0, so line number page is visible only if the view reaches at least
    // page + 1 lines down.
    EXPECT_GE(f.firstVisibleLine + f.visibleLineCount, page + 1) << "the caret's line is shown";
    // A page is at least two lines, so ten of them cover the 20 lines below the first, whatever
    // the font.
    for (int i = 0; i < 10; ++i)
        Key(kPageDown);
    EXPECT_EQ(f.GetTextCursorLine(), f.lines.GetCount() - 1);
    Key(kPageUp);
    // The move up starts from the clamped last line, so it's exactly one page and not the sum of
    // the presses that went too far.
    EXPECT_EQ(f.GetTextCursorLine(), f.lines.GetCount() - 1 - page);
    for (int i = 0; i < 10; ++i)
        Key(kPageUp);
    EXPECT_EQ(f.GetTextCursorLine(), 0);
}

TEST_F(EditInput, BackspaceAtZeroDeletesNothingAndStillQueuesOnChange)
{
    NEdit& f = Make(NStringT<60>("abc"));
    f.SetFocus();
    Key(kBackspace);
    EXPECT_EQ(Utf8(f.GetText()), "abc");
    // The text is unchanged, but the key still counts as a change; a handler can't take OnChange
    // as proof of a different text.
    EXPECT_EQ(Changes(), 1);
    f.SetTextCursorPos(2);
    Key(kBackspace);
    EXPECT_EQ(Utf8(f.GetText()), "ac");
    EXPECT_EQ(f.textCursorPos, 1);
    // Delete takes the character after the caret: "ac" with the caret at 1 becomes "a".
    Key(kDelete);
    EXPECT_EQ(Utf8(f.GetText()), "a");
    // The count runs on through the test: one for the Backspace at 0, one for the second Backspace
    // and one for Delete.
    EXPECT_EQ(Changes(), 3);
}

TEST_F(EditInput, TypedCharactersRespectTheLimitTheFilterAndControlCodes)
{
    NEdit& f = Make(NStringT<60>(""));
    f.SetFocus();
    f.SetMaxLength(4);
    // The control code is dropped without using up the limit, so "ab c" fills exactly the four
    // places.
    Type(u"ab\x01 c");
    EXPECT_EQ(Utf8(f.GetText()), "ab c");
    Type(u"d");
    EXPECT_EQ(Utf8(f.GetText()), "ab c") << "at the maximum length";
    // One change for each accepted character; neither the control code nor the refused d queues
    // one.
    EXPECT_EQ(Changes(), 4);
    NEdit& digits = Make(NStringT<60>(""));
    digits.SetCharFilter(NCharFilter::Integer);
    digits.SetFocus();
    Type(u"1a-2.");
    // The Integer filter judges single characters, not the whole number: a minus after a digit
    // passes, the letter and the point don't.
    EXPECT_EQ(Utf8(digits.GetText()), "1-2");
}

// Return in a single-line field without an OnEnter handler reaches the default button;
// with a handler the field keeps it.
TEST_F(EditInput, ReturnWithoutAnEnterHandlerReachesTheDefaultButton)
{
    widgettest::ClickLog clicks;
    auto* const ok = new NButton(*window, NStringT<60>("ok"), NButton::Preset::kOk);
    ok->OnClick.Add(&clicks, &widgettest::ClickLog::OnClick);
    ok->SetDefault();
    widgettest::Place(*ok, 220, 150, 60, 24);
    NEdit& f = Make(NStringT<60>("abc"));
    f.SetFocus();
    Key(kReturn);
    // The button's click is queued, so the log stays empty until the queue has run.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(clicks.seen.size(), 1u) << "the default button took Return";

    f.OnEnter.Add(&log, &Log::OnEnter);
    clicks.seen.clear();
    // Key-down and key-up are sent one by one because both have to report 1, handled; the default
    // button must see neither of them.
    EXPECT_EQ(Send(E::kKeyDown, 0, 0, 0, kReturn), 1);
    EXPECT_EQ(Send(E::kKeyUp, 0, 0, 0, kReturn), 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(log.enters, 1);
    EXPECT_TRUE(clicks.seen.empty());
    EXPECT_EQ(Utf8(f.GetText()), "abc");
}

TEST_F(EditInput, ReturnInAMultiLineFieldInsertsANewline)
{
    NEdit& f = MakeMultiLine(NStringT<60>("ab"));
    f.SetFocus();
    f.SetTextCursorPos(1);
    Key(kReturn);
    EXPECT_EQ(Utf8(f.GetText()), "a\nb");
    EXPECT_EQ(f.lines.GetCount(), 2);
    EXPECT_EQ(Changes(), 1);
}

TEST_F(EditInput, AReadOnlyFieldIgnoresTypingAndPastingAndStillCopies)
{
    // The clipboard holds text before Command+V is sent, so an unchanged field shows that the
    // paste was refused and not that there was nothing to paste.
    NClipboard::Set(NStringT<60>("pasted"));
    NEdit& f = Make(NStringT<60>("fixed text"));
    f.SetReadOnly(1);
    f.SetFocus();
    Type(u"xyz");
    Key(kKeyV, kCommand);
    Key(kBackspace);
    Key(kDelete);
    EXPECT_EQ(Utf8(f.GetText()), "fixed text");
    EXPECT_EQ(Changes(), 0);
    f.SetTextCursorPos(0);
    for (int i = 0; i < 5; ++i)
        Key(kRightKey, kShift);
    // The copy has to replace "pasted" on the clipboard, which shows that it took place.
    Key(kKeyC, kCommand);
    EXPECT_EQ(Utf8(NClipboard::Get()), "fixed");
}

// Command+A puts the caret at the end; the menu's "Select all" leaves it where it was.
TEST_F(EditInput, CommandASelectsAllWithTheCaretAtTheEndWhileTheMenuLeavesIt)
{
    NEdit& f = Make(NStringT<60>("select me"));
    f.SetFocus();
    f.SetTextCursorPos(3);
    Key(kKeyA, kCommand);
    int first = 0, last = 0;
    ASSERT_TRUE(Selected(first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 8);
    EXPECT_EQ(f.textCursorPos, 9);

    // Left drops the selection Command+A made; otherwise the checks after the menu command could
    // pass on the old one.
    Key(kLeftKey);
    f.SetTextCursorPos(3);
    Send(E::kRightDown, XOf(3), 20, 4);
    Send(E::kRightUp, XOf(3), 20);
    ASSERT_NE(f.contextMenu, nullptr);
    // This is the row's index in the list. It equals the id 4 only in the full menu of an editable
    // field; a read-only field has "Select all" in its second row.
    f.contextMenu->selectedIndex = 4;
    f.contextMenu->ExecuteSelected();
    NEventProcessor::Global.ExecuteEvents();
    ASSERT_TRUE(Selected(first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 8);
    EXPECT_EQ(f.textCursorPos, 3);
}

// The menu's items with their ids and enabling, for a plain and a read-only field.
TEST_F(EditInput, TheContextMenuHasItsItemsWithTheirEnabling)
{
    struct Row
    {
        // Only names the row in failure messages; the comparison is by id and enabling.
        char const* text;
        int id;
        bool enabled;
    };
    struct Case
    {
        char const* name;
        bool readOnly;
        bool selection;
        // The rows in menu order. A read-only field leaves out Paste, Cut and Clear altogether,
        // and the remaining rows keep their ids.
        std::vector<Row> rows;
    } const cases[] = {
        {"editable, nothing selected",
         false,
         false,
         {{"Copy", 0, false}, {"Paste", 1, true}, {"Cut", 2, false}, {"Clear", 3, true}, {"Select all", 4, true}}},
        {"editable with a selection",
         false,
         true,
         {{"Copy", 0, true}, {"Paste", 1, true}, {"Cut", 2, true}, {"Clear", 3, true}, {"Select all", 4, true}}},
        {"read-only", true, true, {{"Copy", 0, true}, {"Select all", 4, true}}},
    };
    for (Case const& c : cases)
    {
        NEdit& f = Make(NStringT<60>("menu"));
        f.SetReadOnly(c.readOnly ? 1 : 0);
        if (c.selection)
            f.SetSelection(0, 2);
        Send(E::kRightDown, XOf(1), 20, 4);
        Send(E::kRightUp, XOf(1), 20);
        ASSERT_NE(f.contextMenu, nullptr) << c.name;
        auto& items = f.contextMenu->GetList();
        // The counts must agree before the loop, which uses the menu's index for the expected rows
        // too.
        ASSERT_EQ(items.GetCount(), int(c.rows.size())) << c.name;
        for (int i = 0; i < items.GetCount(); ++i)
        {
            EXPECT_EQ(items[i]->id, c.rows[size_t(i)].id) << c.name << " " << c.rows[size_t(i)].text;
            EXPECT_EQ(items[i]->IsEnabled(), c.rows[size_t(i)].enabled) << c.name << " " << c.rows[size_t(i)].text;
        }
        EXPECT_TRUE(f.contextMenu->IsVisible()) << c.name;
        // The menu is hidden while its field still exists. The queue is run after the delete so
        // that no event is left over for the next pass.
        f.contextMenu->Hide();
        delete &f;
        NEventProcessor::Global.ExecuteEvents();
    }
}

TEST_F(EditInput, TheMenusCutAndClearChangeTheTextAndQueueOnChange)
{
    NEdit& f = Make(NStringT<60>("cut this"));
    // Covers "cut " with its space, characters 0 to 3. The right click at character 1 falls inside
    // the selection and must leave it for the command.
    f.SetSelection(0, 4);
    f.SetTextCursorPos(4);
    Send(E::kRightDown, XOf(1), 20, 4);
    Send(E::kRightUp, XOf(1), 20);
    f.contextMenu->selectedIndex = 2;
    f.contextMenu->ExecuteSelected();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(Utf8(f.GetText()), "this");
    EXPECT_EQ(Utf8(NClipboard::Get()), "cut ");
    EXPECT_EQ(f.textCursorPos, 0);
    EXPECT_FALSE(f.HasSelection());
    EXPECT_EQ(Changes(), 1);
    Send(E::kRightDown, XOf(1), 20, 4);
    Send(E::kRightUp, XOf(1), 20);
    // Nothing is selected any more, and Clear still empties the whole text, "this".
    f.contextMenu->selectedIndex = 3;
    f.contextMenu->ExecuteSelected();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(f.GetText().IsEmpty());
    EXPECT_EQ(Changes(), 2);
}

// Cut removes the characters only once the clipboard holds them: a failing clipboard is
// reported and the text stays.
TEST_F(EditInput, ACutWhoseCopyFailsKeepsTheText)
{
    NEdit& f = Make(NStringT<60>("keep this"));
    f.SetSelection(0, 4);
    f.SetTextCursorPos(4);
    // A known value on the clipboard lets the end of the test show that the failed copy left it
    // alone.
    NClipboard::Set(NStringT<60>("before"));
    Send(E::kRightDown, XOf(1), 20, 4);
    Send(E::kRightUp, XOf(1), 20);
    ASSERT_NE(f.contextMenu, nullptr);
    int errors = 0;
    // Runs in place of the message window's modal loop: it counts a window of kind 2 as the error
    // report, then clicks its first button to close it.
    wm.system.modalBody = [&](NControl& m) {
        auto& w = static_cast<NMessageWindow&>(m);
        errors += w.kind == 2;
        w.buttons[0]->Click(NVector2DT<int>(1, 1));
    };
    // Set only after the clipboard has its starting value, because that write would meet the fault
    // too.
    zn::appkit::ZnSetPasteboardFault(zn::appkit::ZnPasteboardFault::Create);
    f.contextMenu->selectedIndex = 2;
    f.contextMenu->ExecuteSelected();
    NEventProcessor::Global.ExecuteEvents();
    // The fault must be off again before later tests use the clipboard.
    zn::appkit::ZnSetPasteboardFault(zn::appkit::ZnPasteboardFault::None);
    // The body holds a reference to the local errors, so it mustn't outlive this test.
    wm.system.modalBody = nullptr;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Utf8(f.GetText()), "keep this");
    EXPECT_TRUE(f.HasSelection());
    EXPECT_EQ(Utf8(NClipboard::Get()), "before");
    EXPECT_EQ(Changes(), 0);
}

// The wheel scrolls a multi-line field's lines through its bar; with Shift it goes on.
TEST_F(EditInput, TheWheelScrollsAMultiLineFieldAndWithShiftGoesOn)
{
    std::string text;
    // Thirty newlines give 31 lines, counting the empty last one.
    for (int i = 0; i < 30; ++i)
        text += "line " + std::to_string(i) + "\n";
    NEdit& f = MakeMultiLine(NStringT<60>(text.c_str()), 200, 60);
    ASSERT_GT(f.lines.GetCount(), 30);
    ASSERT_LT(f.visibleLineCount, 10);
    ASSERT_EQ(f.firstVisibleLine, 0);
    NSystemEventParams e;
    e.control = window;
    e.type = E::kWheel;
    e.x = 50;
    e.y = 30;
    e.wheel = -120;
    // The Shift event comes first, with the lines at the top and room to scroll down, so a
    // position still at 0 means the wheel was left alone.
    e.flags = kShift;
    window->EventDispatcher(e);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(f.firstVisibleLine, 0) << "Shift leaves the lines alone";
    e.flags = 0;
    // The same event without Shift reports that it was handled. The lines follow once the queue
    // has run, and the field's first line then equals the bar's position.
    EXPECT_NE(window->EventDispatcher(e), 0);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_GT(f.firstVisibleLine, 0);
    EXPECT_EQ(f.firstVisibleLine, f.vScrollBar->position);
}

TEST_F(EditInput, TheCursorIsTheIBeamAndTheHelpHasItsFiveLines)
{
    NEdit& f = Make(NStringT<60>("x"));
    EXPECT_EQ(f.GetCursor(NVector2DT<int>(3, 3), nullptr), NStdCursor::kIbeam);
    NXmlItem help;
    f.GetHelpInfo(help);
    EXPECT_EQ(Utf8(help.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "Edit");
    EXPECT_EQ(help.GetSubItemCountRecursive(NControl::HelpInfoControlItemElement), 5);
    EXPECT_TRUE(f.HasHelpInfo());
}

// The window state holds "text"; loading it raises OnStateRestored and keeps the caret
// inside the loaded text.
TEST_F(EditInput, TheTextRoundTripsInTheWindowState)
{
    NEdit& f = Make(U8("stored t\xC3\xA9xt"));
    NXmlItem state;
    EXPECT_TRUE(f.SaveState(state));
    NEdit& g = Make(NStringT<60>("something much longer"));
    // Near the end of 21 characters; the loaded text has 11, so the caret has to be pulled back.
    g.SetTextCursorPos(20);
    g.OnStateRestored.Add(&log, &Log::OnRestored);
    g.LoadState(state);
    EXPECT_EQ(Utf8(g.GetText()), Utf8(f.GetText()));
    EXPECT_EQ(log.restored, 1);
    EXPECT_LE(g.textCursorPos, g.GetText().GetLength());
    EXPECT_EQ(Changes(), 0) << "loading state raises no OnChange";
    // A state without the "text" attribute must not be taken for an empty text.
    NXmlItem empty;
    g.LoadState(empty);
    EXPECT_EQ(Utf8(g.GetText()), Utf8(f.GetText())) << "a missing attribute keeps the text";
}

// A shorter text from a state file leaves the old lines until the next split; clicks, line
// keys and a paint in that time stay inside the loaded text.
TEST_F(EditInput, ALoadedShorterTextIsNeverReadPastBeforeTheNextSplit)
{
    NEdit& f = MakeMultiLine(NStringT<60>("first line\nsecond line\nthird line\nfourth"), 200, 80);
    ASSERT_GE(f.lines.GetCount(), 4);
    f.SetFocus();
    NXmlItem state;
    state.SetAttribute("text", NVariant("ab"));
    f.LoadState(state);
    ASSERT_EQ(Utf8(f.GetText()), "ab");
    for (int i = 0, n = f.lines.GetCount(); i < n; ++i)
    {
        // The old records began as far in as 11, 23 and 34. After the load each must lie within
        // the two characters of "ab", though the number of lines is still the old one.
        EXPECT_LE(f.lines[i].start + f.lines[i].length, 2) << i;
        EXPECT_GE(f.lines[i].start, 0) << i;
    }
    // A click on the fourth line's old place, which the loaded text no longer reaches.
    Click(kLeft + 150, YOfLine(3));
    EXPECT_LE(f.textCursorPos, 2);
    for (int key : {kDownKey, kUpKey, kDownKey, kDownKey})
    {
        Key(key);
        EXPECT_GE(f.textCursorPos, 0);
        EXPECT_LE(f.textCursorPos, 2);
    }
    // The paint goes through the same records; nothing is compared afterwards, it only has to
    // complete.
    window->Invalidate();
    window->Update();
}

// The keyboard button opens a window with a copy of the field over the keys; closing it
// brings the copy's state back and queues OnChange and OnEnter.
TEST_F(EditInput, TheKeyboardWindowEditsACopyThatComesBackWhenItCloses)
{
    auto* const f = new NEdit(*window, NStringT<60>("e"), NStringT<60>("abc"), 1);
    widgettest::Place(*f, kLeft, kTop, 200, 24);
    f->InitializeControl();
    f->OnChange.Add(&log, &Log::OnChange);
    f->OnEnter.Add(&log, &Log::OnEnter);
    f->SetCharFilter(NCharFilter::AlphaStrict);
    ASSERT_NE(f->keyboardButton, nullptr);
    f->keyboardButton->Click(NVector2DT<int>(0, 0));
    NEventProcessor::Global.ExecuteEvents();
    ASSERT_NE(f->keyboardControl, nullptr);
    ASSERT_NE(f->keyboardEdit, nullptr);
    auto* const keyboard = static_cast<NKeyboardControl*>(f->keyboardControl);
    EXPECT_EQ(keyboard->target, f->keyboardEdit);
    EXPECT_TRUE(keyboard->IsTopLevel());
    EXPECT_EQ(keyboard->controlType, NControlType::kWindow);
    EXPECT_EQ(Utf8(f->keyboardEdit->GetText()), "abc");
    EXPECT_EQ(f->keyboardEdit->font, NStdFont::kLarge1);
    EXPECT_EQ(&f->keyboardEdit->GetCharFilter(), &NCharFilter::AlphaStrict);
    // Opening the window and copying the field must not look like an edit.
    EXPECT_EQ(log.changes + log.enters, 0);

    f->keyboardEdit->SetText(NStringT<60>("abcd"));
    f->keyboardEdit->SetTextCursorPos(4);
    // Even with the cancel value the copy's text and caret come back: closing the keyboard window
    // is no way to discard the edit.
    keyboard->EndModal(NModalValue::kCancel);
    NEventProcessor::Global.ExecuteEvents();
    // The second run is for events that the first one queues while it handles the closing.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(Utf8(f->GetText()), "abcd");
    EXPECT_EQ(f->textCursorPos, 4);
    EXPECT_EQ(log.changes, 1);
    EXPECT_EQ(log.enters, 1);
    EXPECT_EQ(f->font, NStdFont::kNormal) << "the keyboard's large font stays there";

    // A keyboard created directly works on the field itself and not on a copy; the test deletes
    // it.
    NKeyboardControl* const own = f->CreateVirtualKeyboard(*window);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->target, f);
    EXPECT_EQ(Utf8(own->id), "Keyboard");
    delete own;
}
