// The text field's model: line splitting checked against the font's own fitting,
// selection ranges, the length limit, pasting with its folding, filtering and limits,
// clipboard failures shown to the user, hit testing left of a scrolled field, and the
// definition attributes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NClipboard.h"
#include "gui/core/NContentPainter.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditKeyboardIcon.h"
#include "platform/layers/appkit/ZnPasteboard.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using widgettest::Place;
using Key = NStringAndHashT<24>;
using Lines = std::vector<std::pair<int, int>>;

// Turns each byte into one character of the same value, without decoding, so positions in the
// field equal positions in the std::string. The cast to unsigned char keeps bytes from 128 up from
// being sign-extended.
NStringT<60> Str(std::string const& s)
{
    NStringT<60> out;
    for (char c : s)
        out.AppendCharacters(NChar(uint16_t(static_cast<unsigned char>(c))), 1);
    return out;
}

// Puts real fields into the fixture's window and lets them measure with the style's font. Expected
// widths come from that same font through Width, so the tests hold no fixed pixel widths for text.
class EditTest : public widgettest::WindowFixture
{
protected:
    EditTest()
    {
        NRegisterContentPainter();
        window->style = &style;
        // The fault is not part of the fixture but set through a free function, so it is put back
        // here and again in the destructor, whatever a test leaves behind.
        zn::appkit::ZnSetPasteboardFault(zn::appkit::ZnPasteboardFault::None);
    }
    ~EditTest() override
    {
        zn::appkit::ZnSetPasteboardFault(zn::appkit::ZnPasteboardFault::None);
        // Queued OnChange calls point to log, which is destroyed right after this body, so they
        // have to run now.
        NEventProcessor::Global.ExecuteEvents();
        // The window belongs to the base class and outlives the style member, so it must let go of
        // the pointer here.
        window->style = nullptr;
    }
    // A field of w x h pixels at the window's origin.
    NEdit& Field(std::string const& text, bool multiLine, int w = 200, int h = 100)
    {
        // Both kinds become children of the window. The closing 0 makes the single-line field
        // without a keyboard button; a test that needs the button builds its field with 1.
        NEdit* e =
            multiLine ? new NEditMultiLine(*window, "edit", Str(text)) : new NEdit(*window, "edit", Str(text), 0);
        Place(*e, 0, 0, w, h);
        // The log is attached once the constructor has set the initial text, so it counts what a
        // test does to the field afterwards.
        e->OnChange.Add(&log, &widgettest::ClickLog::OnChange);
        return *e;
    }
    // Gives each line as start and length. A newline is not part of the length but takes up a
    // position: "ab\n" gives {0, 2} and {3, 0}.
    static Lines LinesOf(NEdit const& e)
    {
        Lines out;
        for (int i = 0; i < e.lines.GetCount(); ++i)
            out.emplace_back(e.lines[i].start, e.lines[i].length);
        return out;
    }
    // OnChange runs queued: the count after the queue ran.
    int Changes()
    {
        NEventProcessor::Global.ExecuteEvents();
        // The count adds up over the whole test and is not reset here; a test that wants a fresh
        // count sets log.changes to 0 itself.
        return log.changes;
    }
    int Width(std::string const& s) { return style.font.GetTextWidth(Str(s)); }

    widgettest::FontStyle style;
    widgettest::ClickLog log;
};
} // namespace

TEST_F(EditTest, LinesAreSplitByNewlinesWordsAndWidth)
{
    struct Case
    {
        char const* name;
        std::string text;
        bool wrap;
        int fieldWidth; // the text area's width (right - left); 0: wide
        Lines lines;
    };
    // One pixel more than "aaa b" needs, so the line has room for part of the second word but not
    // for all of "bbb". The split must then go back to the space.
    int const justWider = Width("aaa b") + 1;
    // An empty text still has one line, and a closing newline opens an empty one. A space at a
    // wrap point stays with the line it ends, so "aaa bbb" gives {0, 4} and {4, 3}. A word with no
    // space to break at is cut at the width, and each line takes at least one character even at a
    // width of 1, so the split always moves on.
    Case const cases[] = {
        {"empty", "", true, 0, {{0, 0}}},
        {"empty without wrap", "", false, 0, {{0, 0}}},
        {"newline at the end", "ab\n", false, 0, {{0, 2}, {3, 0}}},
        {"newline at the end, wrapped", "ab\n", true, 0, {{0, 2}, {3, 0}}},
        {"the space ends the first line", "aaa bbb", true, justWider, {{0, 4}, {4, 3}}},
        {"a word wider than the field is cut", "aaaaaaaa", true, Width("aaaa"), {{0, 4}, {4, 4}}},
        {"narrower than a character", "abc", true, 1, {{0, 1}, {1, 1}, {2, 1}}},
        {"no wrap keeps long lines", "aaa bbb\nc", false, justWider, {{0, 7}, {8, 1}}},
        {"blank lines", "\n\n", true, 0, {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (Case const& c : cases)
    {
        // The text area's right - left is one less than the width the field is placed with, hence
        // the extra pixel.
        NEdit& e = Field(c.text, true, c.fieldWidth > 0 ? c.fieldWidth + 1 : 400);
        e.SetWrapLines(c.wrap ? 1 : 0);
        e.ActualiseLineList();
        EXPECT_EQ(LinesOf(e), c.lines) << c.name;
        EXPECT_EQ(e.GetTextCursorLine(), 0) << c.name;
        delete &e;
    }
}

// The split is the font's own fitting, applied line after line: each wrapped line is what
// NFont::GetTextLengthToFit takes of the rest of the text.
TEST_F(EditTest, WrappedLinesAreTheFontsFitOfTheRemainingText)
{
    // Holds a tab, a newline in the middle, a word too long for the narrower fields and a newline
    // at the very end, so the different ways of ending a line all occur.
    std::string const text = "The quick brown fox\tjumps over the lazy dog.\nPack my box with five dozen "
                             "liquor jugs; supercalifragilisticexpialidocious words get cut.\n";
    for (int width : {1, 20, 57, 90, 151})
    {
        NEdit& e = Field(text, true, width + 1);
        e.ActualiseLineList();
        NStringT<60> const all = Str(text);
        Lines expected;
        int p = 0;
        while (p < all.GetLength())
        {
            // The font is asked about the rest of the text only, as if each line began a new text.
            // It may find that not even one character fits, as at a width of 1; raising n to 1
            // keeps the loop moving.
            int n = style.font.GetTextLengthToFit(all.GetSubString(p, all.GetLength() - p), width, nullptr);
            n = std::max(n, 1);
            // The fit includes the newline it stops at. For "ab\n" n is 3: the line is recorded
            // with length 2, yet p moves on by 3 to step over the newline.
            bool const newline = all[p + n - 1].value == 10;
            expected.emplace_back(p, newline ? n - 1 : n);
            p += n;
            // A newline as the last character leaves p at the end of the text, where the loop
            // stops, so the empty last line is added here.
            if (p == all.GetLength() && newline)
                expected.emplace_back(p, 0);
        }
        EXPECT_EQ(LinesOf(e), expected) << width;
        delete &e;
    }
}

TEST_F(EditTest, ASingleLineFieldKeepsNoLinesAndHidesItsBars)
{
    // The newline in the text makes no line here: without the multi-line flag the list stays
    // empty, and the caret's line is -1.
    NEdit& e = Field("ab\ncd", false);
    // The bar is shown first, so that the split has something to hide.
    e.vScrollBar->SetVisible(1);
    e.ActualiseLineList();
    EXPECT_EQ(e.lines.GetCount(), 0);
    EXPECT_EQ(e.GetTextCursorLine(), -1);
    EXPECT_FALSE(e.vScrollBar->HasA(NControl::kVisible));
}

TEST_F(EditTest, ANegativeWidthLeavesTheLinesEmpty)
{
    NEdit& e = Field("abc", true);
    // Right 5 before left 10 makes the width -5. The rectangle is set directly, and the list then
    // stays empty although a multi-line field otherwise has at least one line. Moving the caret,
    // scrolling to it and hit testing must all cope with that.
    e.clientRect = NRectT<int>(10, 0, 5, 50);
    e.ActualiseLineList();
    EXPECT_EQ(e.lines.GetCount(), 0);
    e.SetTextCursorPos(2);
    EXPECT_NO_FATAL_FAILURE(e.EnsureTextCursorVisible());
    EXPECT_EQ(e.GetXYIndex(3, 3), 0);
}

TEST_F(EditTest, SetMaxLengthCutsTheTextWithoutOnChange)
{
    NEdit& e = Field("abcdef", false);
    // The caret starts at the end of the text, so cutting to 3 characters has to pull it back from
    // 6 to 3.
    e.SetTextCursorPos(6);
    e.SetMaxLength(3);
    EXPECT_EQ(Narrow(e.GetText()), "abc");
    EXPECT_EQ(e.textCursorPos, 3);
    EXPECT_EQ(Changes(), 0);
    // The cut is final: a higher limit does not bring the removed characters back.
    e.SetMaxLength(10);
    EXPECT_EQ(Narrow(e.GetText()), "abc");
}

TEST_F(EditTest, GetSelectionGivesTheInclusiveRangeClampedToTheText)
{
    // Anchor and end are positions between characters and may come in either order; the result
    // names the first and last character. So 5 and 2 give 2 to 4. The top is clamped to the last
    // character: 12 and 15 give 9 and 9. The bottom is not clamped, so code that uses the range
    // has to expect a negative first.
    struct Case
    {
        int anchor, end, first, last;
    } const cases[] = {
        {5, 2, 2, 4},
        {2, 5, 2, 4},
        {0, 2147483647, 0, 9},
        {12, 15, 9, 9},
        {3, 4, 3, 3},
        // Ends from a definition at the bottom of the range: nothing to copy or delete.
        {-2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
        {-2147483647 - 1, 3, -2147483647 - 1, 2},
    };
    NEdit& e = Field("0123456789", false);
    for (Case const& c : cases)
    {
        e.SetSelection(c.anchor, c.end);
        // The value -7 is not among the expected results, so an output left unwritten would show.
        int first = -7, last = -7;
        e.GetSelection(first, last);
        EXPECT_EQ(first, c.first) << c.anchor << " " << c.end;
        EXPECT_EQ(last, c.last) << c.anchor << " " << c.end;
    }
}

TEST_F(EditTest, ASelectionOutsideTheTextNeverReachesBeforeItsStart)
{
    NEdit& e = Field("0123456789", false);
    // The clipboard is given a known text, so a copy that takes nothing can be told from one that
    // takes an empty string.
    NClipboard::Set(Str("kept"));
    e.SetSelection(-2147483647 - 1, -2147483647 - 1);
    e.CopySelection();
    EXPECT_EQ(Narrow(NClipboard::Get()), "kept");
    e.DeleteSelection();
    EXPECT_EQ(Narrow(e.GetText()), "0123456789");
    // The negative start passes through GetSelection, and the copy begins at 0 instead: characters
    // 0 to 2, "012".
    e.SetSelection(-5, 3);
    e.CopySelection();
    EXPECT_EQ(Narrow(NClipboard::Get()), "012");
    // The end is cut to the text, so characters 7 to 9 go and the caret lands at 7, where the
    // deleted range began.
    e.SetSelection(7, 400);
    e.DeleteSelection();
    EXPECT_EQ(Narrow(e.GetText()), "0123456");
    EXPECT_EQ(e.textCursorPos, 7);
    // Scroll and x are both the largest int, so adding them or walking on from there would
    // overflow. The answer must still be the text's length, 7.
    e.horizontalScroll = 2147483647;
    EXPECT_EQ(e.GetXYIndex(2147483647, 0), 7) << "a scroll past the end starts at the end";
}

TEST_F(EditTest, SetTextReplacesClampsAndRemovesTheSelectionWithoutOnChange)
{
    NEdit& e = Field("hello world", false);
    // The caret is at the end of the 11 characters, far beyond the new text "hi". It is clamped to
    // 2, and the anchor follows it there.
    e.SetTextCursorPos(11);
    e.SetSelection(2, 8);
    e.SetText(Str("hi"));
    EXPECT_EQ(Narrow(e.GetText()), "hi");
    EXPECT_EQ(e.textCursorPos, 2);
    EXPECT_FALSE(e.HasSelection());
    EXPECT_EQ(e.selectionAnchor, 2);
    // An equal text changes nothing, not even a selection made since.
    e.SetSelection(0, 1);
    e.SetText(Str("hi"));
    EXPECT_TRUE(e.HasSelection());
    // Texts that differ only in case are different texts.
    e.SetText(Str("HI"));
    EXPECT_EQ(Narrow(e.GetText()), "HI");
    EXPECT_FALSE(e.HasSelection());
    EXPECT_EQ(Changes(), 0);
}

TEST_F(EditTest, TypingReplacesTheSelectionAndQueuesOnChange)
{
    NEdit& e = Field("abcdef", false);
    e.SetTextCursorPos(4);
    // A backward selection, anchor 4 and end 1, covers "bcd". Typing removes these first and then
    // inserts, so "abcdef" becomes "aXef" with the caret behind the X, at 2.
    e.SetSelection(4, 1);
    e.InsertCharacter(NChar(uint16_t('X')));
    EXPECT_EQ(Narrow(e.GetText()), "aXef");
    EXPECT_EQ(e.textCursorPos, 2);
    EXPECT_EQ(e.selectionAnchor, 2);
    EXPECT_FALSE(e.HasSelection());
    EXPECT_EQ(log.changes, 0) << "queued, not run at once";
    EXPECT_EQ(Changes(), 1);
    e.SetSelection(0, 2);
    e.DeleteSelection();
    EXPECT_EQ(Narrow(e.GetText()), "ef");
    EXPECT_EQ(e.textCursorPos, 0);
    // The count is still the 1 from the typing, since Changes adds up; the deletion of "aX" added
    // nothing.
    EXPECT_EQ(Changes(), 1) << "deleting the selection raises nothing";
}

TEST_F(EditTest, PastingFoldsFiltersAndLimits)
{
    struct Case
    {
        char const* name;
        std::string clipboard;
        bool multiLine;
        NCharFilter::Interface* filter;
        int maxLength;
        std::string text;
        int anchor, end; // end -1: no selection, caret at anchor
        std::string result;
        int caret;
        int changes;
    };
    // A single-line field turns the tab and the newline into a space each. The filter drops the
    // characters it does not accept: "12ab-3.4 x" leaves "12-34". The room is counted with the
    // selection already gone: at limit 3, "abc" with "b" selected has room for one character and
    // becomes "aXc", while without a selection nothing is inserted and no OnChange is raised.
    Case const cases[] = {
        {"single line folds", "a\tb\nc", false, &NCharFilter::All, NEdit::kUnlimitedLength, "", 0, -1, "a b c", 5, 1},
        {"multi-line keeps", "a\tb\nc", true, &NCharFilter::All, NEdit::kUnlimitedLength, "", 0, -1, "a\tb\nc", 5, 1},
        {"integer filter", "12ab-3.4 x", false, &NCharFilter::Integer, NEdit::kUnlimitedLength, "", 0, -1, "12-34", 5,
         1},
        {"at the caret", "XY", false, &NCharFilter::All, NEdit::kUnlimitedLength, "abc", 1, -1, "aXYbc", 3, 1},
        {"cut to the room", "XYZ", false, &NCharFilter::All, 5, "abc", 3, -1, "abcXY", 5, 1},
        {"full without selection", "XY", false, &NCharFilter::All, 3, "abc", 1, -1, "abc", 1, 0},
        {"full with selection", "XYZ", false, &NCharFilter::All, 3, "abc", 1, 2, "aXc", 2, 1},
    };
    for (Case const& c : cases)
    {
        NEdit& e = Field(c.text, c.multiLine);
        e.SetCharFilter(*c.filter);
        e.SetMaxLength(c.maxLength);
        e.SetTextCursorPos(c.anchor);
        e.SetSelection(c.anchor, c.end);
        NClipboard::Set(Str(c.clipboard));
        // The log serves all the cases, so each one starts its count at 0.
        log.changes = 0;
        e.PasteSelection();
        EXPECT_EQ(Narrow(e.GetText()), c.result) << c.name;
        EXPECT_EQ(e.textCursorPos, c.caret) << c.name;
        EXPECT_EQ(e.selectionAnchor, c.caret) << c.name;
        EXPECT_FALSE(e.HasSelection()) << c.name;
        EXPECT_EQ(Changes(), c.changes) << c.name;
        delete &e;
    }
}

TEST_F(EditTest, APasteIsCutTo65536Characters)
{
    NEdit& e = Field("", true);
    NStringT<60> big;
    // 70000 characters are 4464 more than one paste takes. The rest is dropped without an error,
    // and OnChange is raised once for the whole paste.
    big.AppendCharacters(NChar(uint16_t('q')), 70000);
    NClipboard::Set(big);
    e.PasteSelection();
    EXPECT_EQ(e.GetText().GetLength(), 65536);
    EXPECT_EQ(e.textCursorPos, 65536);
    EXPECT_EQ(Changes(), 1);
}

TEST_F(EditTest, CopyTakesTheRealTextOfTheSelection)
{
    NEdit& e = Field("secret", false);
    // The mask changes what is displayed and nothing else; the stored text stays "secret".
    e.maskCharacter = NChar(uint16_t('#'));
    EXPECT_EQ(Narrow(e.GetDisplayedText()), "######");
    NClipboard::Set(Str("before"));
    e.CopySelection();
    EXPECT_EQ(Narrow(NClipboard::Get()), "before") << "nothing selected, nothing copied";
    // Positions 1 to 4 enclose characters 1 to 3, so the copy has to give "ecr" and not three
    // hashes.
    e.SetSelection(1, 4);
    e.CopySelection();
    EXPECT_EQ(Narrow(NClipboard::Get()), "ecr");
    // A multi-line field is never masked.
    NEdit& m = Field("ab", true);
    m.maskCharacter = NChar(uint16_t('#'));
    EXPECT_EQ(Narrow(m.GetDisplayedText()), "ab");
}

// A failing clipboard is reported through the error window with the clipboard's message;
// the field and the clipboard stay as they were.
TEST_F(EditTest, AClipboardFailureIsShownAndChangesNothing)
{
    struct Case
    {
        char const* name;
        bool paste;
        zn::appkit::ZnPasteboardFault fault;
        char const* message;
    } const cases[] = {
        {"paste", true, zn::appkit::ZnPasteboardFault::CopyItemFlavorData, "Error getting data from system clipboard."},
        {"paste, no pasteboard", true, zn::appkit::ZnPasteboardFault::Create, "Error accessing system clipboard."},
        {"copy", false, zn::appkit::ZnPasteboardFault::Create, "Error accessing system clipboard."},
    };
    for (Case const& c : cases)
    {
        NEdit& e = Field("abcdef", false);
        e.SetTextCursorPos(2);
        e.SetSelection(2, 4);
        NClipboard::Set(Str("kept"));
        std::vector<std::string> shown;
        // Acts as the user while the error window is modal: it notes the window's kind, text and
        // caption and then presses the first button so that the window closes.
        wm.system.modalBody = [&](NControl& m) {
            auto& w = static_cast<NMessageWindow&>(m);
            shown.push_back(std::to_string(int(w.kind)) + " " + Narrow(w.content.GetData()->text) + " [" +
                            Narrow(w.GetCaptionText()) + "]");
            w.buttons[0]->Click(NVector2DT<int>(1, 1));
        };
        // The fault is active for this one call only. Filling the clipboard before it and reading
        // it back below need a working pasteboard.
        zn::appkit::ZnSetPasteboardFault(c.fault);
        if (c.paste)
            e.PasteSelection();
        else
            e.CopySelection();
        zn::appkit::ZnSetPasteboardFault(zn::appkit::ZnPasteboardFault::None);
        // The callback refers to shown, which ends with this round of the loop, so it may not stay
        // installed.
        wm.system.modalBody = nullptr;
        ASSERT_EQ(shown.size(), 1u) << c.name;
        // Each entry begins with the window's kind as a number and a space, so its first two
        // characters tell the kind.
        EXPECT_EQ(shown[0].substr(0, 2), "2 ") << c.name << ": an error window";
        EXPECT_NE(shown[0].find(c.message), std::string::npos) << c.name << ": " << shown[0];
        EXPECT_EQ(Narrow(e.GetText()), "abcdef") << c.name;
        EXPECT_EQ(e.textCursorPos, 2) << c.name;
        EXPECT_EQ(e.selectionEnd, 4) << c.name;
        EXPECT_EQ(Narrow(NClipboard::Get()), "kept") << c.name;
        EXPECT_EQ(Changes(), 0) << c.name;
        delete &e;
    }
}

// Left of the text area, the hidden characters before the first visible one are walked
// until they cover the distance; a field at its first character gives -1, which the caret
// turns into 0.
TEST_F(EditTest, ClickingLeftOfAScrolledFieldPicksAHiddenCharacterByDistance)
{
    // In a single-line field horizontalScroll counts characters, not pixels: 5 means that "f" is
    // the first visible one. Going left from there, the distance up to the width of "e" gives 4,
    // one pixel more gives 3, and one pixel beyond "e" and "d" together gives 2. A distance that
    // no hidden text covers ends at 0. To the right, just past "fg" gives 7.
    NEdit& e = Field("abcdefghij", false);
    int const we = Width("e"), wd = Width("d");
    struct Case
    {
        int scroll, x, index;
    } const cases[] = {
        {5, -1, 4},    {5, -we, 4}, {5, -we - 1, 3}, {5, -we - wd - 1, 2},
        {5, -1000, 0}, {0, -1, -1}, {5, 0, 5},       {5, Width("fg") + 1, 7},
    };
    for (Case const& c : cases)
    {
        e.horizontalScroll = c.scroll;
        EXPECT_EQ(e.GetXYIndex(c.x, 5), c.index) << c.scroll << " " << c.x;
    }
    e.horizontalScroll = 0;
    e.SetTextCursorPos(3);
    e.SetTextCursorPos(e.GetXYIndex(-1, 5));
    EXPECT_EQ(e.textCursorPos, 0);
}

TEST_F(EditTest, HitTestingInAMultiLineFieldFindsLineAndCharacter)
{
    // The lines are {0, 2}, {3, 4} and {8, 1} in a text of 9 characters. One pixel past "cd" on
    // the second line is "e", index 5. Far to the right gives 7, the line's end, and a point below
    // the text gives 9, the text's end.
    NEdit& e = Field("ab\ncdef\ng", true);
    e.SetWrapLines(0);
    e.ActualiseLineList();
    int const lh = e.GetLineHeight();
    ASSERT_GT(lh, 0);
    EXPECT_EQ(e.GetXYIndex(0, 0), 0);
    EXPECT_EQ(e.GetXYIndex(Width("cd") + 1, lh + 1), 5);
    EXPECT_EQ(e.GetXYIndex(1000, lh + 1), 7) << "the end of the line, its newline not counted";
    EXPECT_EQ(e.GetXYIndex(1000, 50 * lh), 9) << "below the last line";
    EXPECT_EQ(e.GetXYIndex(-50, -50), 0);
}

TEST_F(EditTest, ACentredFieldKeepsItsCaret)
{
    for (bool multiLine : {false, true})
    {
        NEdit& e = Field("abcdef", multiLine);
        e.SetEditFlag(NEdit::kCenterText, true);
        e.ActualiseLineList();
        e.SetTextCursorPos(3);
        // In a centred field the hit test answers with the caret's own position whatever the
        // point, so a click leaves the caret where it is.
        EXPECT_EQ(e.GetXYIndex(0, 0), 3);
        EXPECT_EQ(e.GetXYIndex(150, 2), 3);
        delete &e;
    }
}

TEST_F(EditTest, ResizabilityAndMinimalHeightFollowTheLineMode)
{
    NEdit& single = Field("a", false);
    NEdit& multi = Field("a", true);
    EXPECT_EQ(single.DetectResizability(), 1);
    EXPECT_EQ(multi.DetectResizability(), 3);
    int const lh = single.GetLineHeight();
    ASSERT_GT(lh, 0);
    // The width goes in as 17 and comes back unchanged; the field sets only the height here. Both
    // values are in and out parameters, so h is simply overwritten by the second call.
    int w = 17, h = 0;
    single.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 17);
    EXPECT_EQ(h, lh);
    multi.GetMinimalClientAreaSize(w, h);
    // Five line heights, as a multi-line field starts with a minimalLineCount of 5.
    EXPECT_EQ(h, 5 * lh);
    EXPECT_EQ(multi.layoutRatio.y, 100);
    EXPECT_EQ(single.layoutRatio.y, 0);
    EXPECT_EQ(single.controlType, NControlType::kEdit);
}

TEST_F(EditTest, TheCaretIsKeptVisibleByScrollingLinesAndPixels)
{
    NEdit& e = Field("0\n1\n2\n3\n4\n5\n6\n7\n8\n9", true);
    int const lh = e.GetLineHeight();
    ASSERT_GT(lh, 0);
    // Exactly three lines high, so the scroll positions below can be worked out by hand.
    Place(e, 0, 0, 100, 3 * lh);
    e.SetWrapLines(0);
    e.ActualiseLineList();
    EXPECT_EQ(e.visibleLineCount, 3);
    e.SetTextCursorPos(12); // line 6
    e.EnsureTextCursorVisible();
    EXPECT_EQ(e.firstVisibleLine, 4);
    EXPECT_EQ(e.vScrollBar->position, 4);
    e.SetTextCursorPos(2); // line 1
    e.EnsureTextCursorVisible();
    EXPECT_EQ(e.firstVisibleLine, 1);

    NEdit& wide = Field("a very long line of text that does not fit", true, 60, 3 * lh);
    // Without wrapping the text stays one line wider than the field, which is what makes it scroll
    // sideways.
    wide.SetWrapLines(0);
    wide.ActualiseLineList();
    EXPECT_GT(wide.widestLine, 60);
    wide.SetTextCursorPos(wide.GetText().GetLength());
    wide.EnsureTextCursorVisible();
    int const x = wide.widestLine;
    // In a multi-line field horizontalScroll counts pixels. The caret behind the text, at x, lands
    // in the last of the 60 columns: with x at 200 the scroll is 141, and 200 - 141 = 59.
    EXPECT_EQ(wide.horizontalScroll, x - 60 + 1);
    EXPECT_EQ(wide.hScrollBar->position, wide.horizontalScroll);
    wide.SetTextCursorPos(0);
    wide.EnsureTextCursorVisible();
    EXPECT_EQ(wide.horizontalScroll, 0);
}

TEST_F(EditTest, TheDefinitionSetsFlagsTextSelectionAndFilter)
{
    NEdit& e = Field("", false);
    NXmlItem item;
    item.SetAttribute(Key("wraplines"), NVariant(int32_t(0)));
    item.SetAttribute(Key("multiline"), NVariant(int32_t(1)));
    item.SetAttribute(Key("centertext"), NVariant(int32_t(1)));
    item.SetAttribute(Key("maxlength"), NVariant(int32_t(8)));
    item.SetAttribute(Key("text"), NVariant("0123456789"));
    // Beyond the text on purpose. It is clamped to 10, which works only if the text is set before
    // the caret.
    item.SetAttribute(Key("cursorpos"), NVariant(int32_t(99)));
    // Only the first character of the value becomes the mask.
    item.SetAttribute(Key("showchar"), NVariant("*x"));
    item.SetAttribute(Key("selectionstart"), NVariant(int32_t(1)));
    item.SetAttribute(Key("selectionend"), NVariant(int32_t(3)));
    item.SetAttribute(Key("filter"), NVariant("INT"));
    e.LoadDefinition(item);
    EXPECT_FALSE(e.HasEditFlag(NEdit::kWrapLines));
    EXPECT_TRUE(e.HasEditFlag(NEdit::kMultiLine));
    EXPECT_TRUE(e.HasEditFlag(NEdit::kCenterText));
    // The limit is read first and the text is set as it is, as SetText does.
    EXPECT_EQ(Narrow(e.GetText()), "0123456789");
    EXPECT_EQ(e.maxLength, 8);
    EXPECT_EQ(e.textCursorPos, 10);
    EXPECT_EQ(e.maskCharacter.value, uint16_t('*'));
    EXPECT_EQ(e.selectionAnchor, 1);
    EXPECT_EQ(e.selectionEnd, 3);
    // Filters are shared objects and are compared by address. The cast turns the concrete filter
    // into the interface pointer that GetCharFilter's result is compared with.
    EXPECT_EQ(&e.GetCharFilter(), static_cast<NCharFilter::Interface*>(&NCharFilter::Integer));
    EXPECT_EQ(e.DetectResizability(), 3);

    struct Case
    {
        char const* word;
        NCharFilter::Interface* filter;
    } const filters[] = {
        {"float", &NCharFilter::Float}, {"Int", &NCharFilter::Integer}, {"letters", &NCharFilter::All}};
    // The filter's word is matched without regard to case, and a word that names no filter, such
    // as "letters", selects the one that accepts all.
    for (auto const& c : filters)
    {
        NXmlItem f;
        f.SetAttribute(Key("filter"), NVariant(c.word));
        e.LoadDefinition(f);
        EXPECT_EQ(&e.GetCharFilter(), c.filter) << c.word;
    }
    // Missing selection attributes keep the current ends.
    NXmlItem none;
    e.LoadDefinition(none);
    EXPECT_EQ(e.selectionAnchor, 1);
    EXPECT_EQ(e.selectionEnd, 3);
}

TEST_F(EditTest, ReadOnlyHidesTheKeyboardButton)
{
    // The closing 1 asks for the keyboard button, which Field's single-line fields go without.
    NEdit* e = new NEdit(*window, "k", Str("x"), 1);
    ASSERT_NE(e->keyboardButton, nullptr);
    EXPECT_EQ(Narrow(e->keyboardButton->id), "Key");
    EXPECT_EQ(e->keyboardButton->controlType, NControlType::kNobackground);
    EXPECT_FALSE(e->keyboardButton->HasA(NControl::kTabStop));
    EXPECT_GT(e->keyboardIcon.GetWidth(), 0) << "the pictogram loads";
    // Read-only hides the button but does not delete it, so the same button can be shown again
    // when the field becomes editable.
    e->SetReadOnly(1);
    EXPECT_FALSE(e->keyboardButton->HasA(NControl::kVisible));
    e->SetReadOnly(0);
    EXPECT_TRUE(e->keyboardButton->HasA(NControl::kVisible));
    NEdit& plain = Field("y", false);
    EXPECT_EQ(plain.keyboardButton, nullptr);
    EXPECT_EQ(Narrow(plain.vScrollBar->id), "VScrollBar");
    EXPECT_EQ(Narrow(plain.hScrollBar->id), "HScrollBar");
    EXPECT_FALSE(plain.vScrollBar->HasA(NControl::kTabStop));
}

TEST_F(EditTest, CloneEditStateCopiesTheFieldsEditState)
{
    NEdit& from = Field("some text", true);
    from.SetWrapLines(0);
    // The limit leaves room for the 9 characters of "some text"; a smaller one would cut the text
    // before it is copied.
    from.SetMaxLength(20);
    from.SetCharFilter(NCharFilter::AlphaStrict);
    from.SetTextCursorPos(4);
    from.SetSelection(2, 4);
    from.maskCharacter = NChar(uint16_t('#'));
    from.minimalClientSize = NVector2DT<int>(33, 44);
    from.font = NStdFont::kLarge1;
    // The target starts as a single-line field with an empty text, so the line mode and the flags
    // have to be copied along with the text. The state flows from the object called to the
    // argument, and OnChange stays silent on both.
    NEdit& to = Field("", false);
    from.CloneEditState(to);
    EXPECT_EQ(Narrow(to.GetText()), "some text");
    EXPECT_EQ(to.textCursorPos, 4);
    EXPECT_EQ(to.selectionAnchor, 2);
    EXPECT_EQ(to.selectionEnd, 4);
    EXPECT_EQ(to.maxLength, 20);
    EXPECT_EQ(&to.GetCharFilter(), static_cast<NCharFilter::Interface*>(&NCharFilter::AlphaStrict));
    EXPECT_EQ(to.maskCharacter.value, uint16_t('#'));
    EXPECT_EQ(to.minimalLineCount, 5);
    EXPECT_TRUE(to.HasEditFlag(NEdit::kMultiLine));
    EXPECT_FALSE(to.HasEditFlag(NEdit::kWrapLines));
    EXPECT_EQ(to.minimalClientSize, NVector2DT<int>(33, 44));
    EXPECT_EQ(to.font, NStdFont::kLarge1);
    EXPECT_EQ(Changes(), 0);
}

// Typing into a long multi-line text splits it again from scratch each time; the line
// list keeps its storage, so a repeated split allocates nothing.
TEST_F(EditTest, SplittingAgainAllocatesNothing)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "word" + std::to_string(i) + (i % 9 == 8 ? "\n" : " ");
    NEdit& e = Field(text, true, 150, 100);
    e.ActualiseLineList();
    ASSERT_GT(e.lines.GetCount(), 20);
    for (bool wrap : {true, false})
    {
        e.SetWrapLines(wrap ? 1 : 0);
        // The two runs before the count let the line list reach its size and the font measure its
        // characters; what is counted afterwards is the cost of a repeat.
        e.ActualiseLineList();
        e.ActualiseLineList();
        // Counts until the end of this round, so keeping the caret visible and hit testing are
        // held to zero allocations as well as the split.
        zntest::AllocationScope scope;
        e.ActualiseLineList();
        e.EnsureTextCursorVisible();
        e.GetXYIndex(40, 30);
        EXPECT_EQ(scope.Count(), 0) << wrap;
    }
}

// Typing repeats: once the text holds its own storage, a keystroke in a multi-line field
// (insertion, the split, the caret kept visible, the queued OnChange) allocates nothing.
TEST_F(EditTest, TypingAgainAllocatesNothing)
{
    std::string text;
    // Adds pieces of 12 characters until there are 300. A piece ends in a newline when the length
    // before it is a multiple of 60, which gives five newlines and therefore six lines.
    while (text.size() < 300)
        text += text.size() % 60 == 0 ? "typed words\n" : "typed words ";
    NEdit& e = Field(text, true, 150, 100);
    e.SetWrapLines(0);
    e.ActualiseLineList();
    e.SetTextCursorPos(100);
    // The first keystroke makes the text's storage its own; the characters typed are
    // measured already (a glyph's first measure fills the font's cache).
    e.InsertCharacter(NChar(uint16_t('d')));
    // Runs the first keystroke's OnChange now, so that neither the queue's first use nor this call
    // falls into the counted part.
    Changes();
    int const lines = e.lines.GetCount();
    zntest::AllocationScope scope;
    for (int i = 0; i < 20; ++i)
    {
        e.InsertCharacter(NChar(uint16_t(i % 3 == 0 ? ' ' : 'd')));
        // The queue is emptied after each keystroke, so it holds no growing pile of calls, and the
        // cost of running OnChange is counted too.
        NEventProcessor::Global.ExecuteEvents();
    }
    EXPECT_EQ(scope.Count(), 0);
    // No newline is typed and wrapping is off, so the number of lines must stay the same;
    // otherwise growth of the list could account for an allocation.
    EXPECT_EQ(e.lines.GetCount(), lines) << "a line list that grows allocates once per doubling";
    // One keystroke before the counted part and twenty within it, each with its own OnChange.
    EXPECT_EQ(log.changes, 21);
    EXPECT_EQ(e.GetText().GetLength(), int(text.size()) + 21);
}
