// The edit field's picture and caret: a masked field draws one "#" per character and
// places the caret by the masked widths while Copy copies the real text; a selection
// inverts exactly the selected characters; the caret blinks on a 0.2 s main-loop timer
// that repaints and updates the window at once; and a blink and a repaint allocate
// nothing after the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NClipboard.h"
#include "gui/widgets/NEdit.h"
#include "system/timers/NTimer.h"
#include "tests/gui/widgets/NEditTestSupport.h"
#include "tests/support/NCountingAllocator.h"

using namespace edittest;

namespace
{
int64_t virtualNow = 0;
int64_t VirtualClock()
{
    return virtualNow;
}

class EditPaint : public EditFixture
{
protected:
    EditPaint()
    {
        NTimer::SetClock(&VirtualClock);
        virtualNow = 0;
    }
    ~EditPaint() override { NTimer::SetClock(nullptr); }

    // The field's own painting over white, at its size.
    NBitmap Picture(NEdit& f)
    {
        NBitmap bitmap(f.size);
        bitmap.Fill(NColor(255, 255, 255, 255));
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(&f, &style, &bitmap);
        f.Paint(drawer);
        return bitmap;
    }
    // Columns holding a pixel that differs between the pictures.
    static std::vector<int> DifferingColumns(NBitmap const& a, NBitmap const& b)
    {
        std::vector<int> columns;
        for (int x = 0; x < a.GetWidth(); ++x)
            for (int y = 0; y < a.GetHeight(); ++y)
            {
                NColor const p = a.Pixel(x, y), q = b.Pixel(x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b)
                {
                    columns.push_back(x);
                    break;
                }
            }
        return columns;
    }
    static bool Same(NBitmap const& a, NBitmap const& b) { return DifferingColumns(a, b).empty(); }
};
} // namespace

TEST_F(EditPaint, AMaskedFieldDrawsOneHashPerCharacterAndPlacesTheCaretByMaskedWidths)
{
    NEdit& plain = Make(NStringT<60>("###"));
    NBitmap const hashes = Picture(plain);
    delete &plain;
    NEdit& masked = Make(NStringT<60>("WiW"));
    masked.maskCharacter = NChar(uint16_t('#'));
    EXPECT_EQ(Utf8(masked.GetDisplayedText()), "###");
    NBitmap const m = Picture(masked);
    EXPECT_EQ(DifferingColumns(m, hashes).size(), 0u) << "drawn as three hashes";

    // The second hash's left edge is not where the real "Wi" ends.
    int const hash = NEdit::GetRangeWidth(Font(), NStringT<60>("##"), 0, 2);
    ASSERT_NE(hash, NEdit::GetRangeWidth(Font(), NStringT<60>("WiW"), 0, 2));
    Click(XOf(2), 20);
    EXPECT_EQ(masked.textCursorPos, 2);
    Send(E::kKeyDown, 0, 0, kCommand, 65);
    Send(E::kKeyDown, 0, 0, kCommand, 67);
    EXPECT_EQ(Utf8(NClipboard::Get()), "WiW") << "Copy copies the real text";
}

// Selection and caret invert exactly their columns; a read-only field shows no caret.
TEST_F(EditPaint, TheSelectionAndTheCaretInvertTheirColumnsOnly)
{
    NEdit& f = Make(NStringT<60>("abcdefgh"));
    f.caretShown = 0;
    NBitmap const bare = Picture(f);
    f.SetSelection(2, 5);
    f.SetTextCursorPos(5);
    NBitmap const selected = Picture(f);
    std::vector<int> const columns = DifferingColumns(bare, selected);
    ASSERT_FALSE(columns.empty());
    int const left = NEdit::GetRangeWidth(Font(), f.GetText(), 0, 2);
    int const right = NEdit::GetRangeWidth(Font(), f.GetText(), 0, 5) - 1;
    EXPECT_EQ(columns.front(), left);
    EXPECT_EQ(columns.back(), right);
    EXPECT_EQ(int(columns.size()), right - left + 1);

    f.SetSelection(5, -1);
    f.caretShown = 1;
    std::vector<int> const caret = DifferingColumns(bare, Picture(f));
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_EQ(caret[0], right + 1);
    f.SetReadOnly(1);
    EXPECT_TRUE(Same(bare, Picture(f))) << "no caret while read-only";
}

// A wrapped multi-line field draws its lines one line height apart; the caret at a wrap
// point shows at the end of the first line and the start of the second.
TEST_F(EditPaint, AMultiLineFieldDrawsItsLinesAndTheCaretAtAWrapPointTwice)
{
    NEdit& f = MakeMultiLine(NStringT<60>("aaa bbb"), 60, 60);
    int const w = NEdit::GetRangeWidth(Font(), NStringT<60>("aaa b"), 0, 5);
    widgettest::Place(f, kLeft, kTop, w + 2, 60);
    f.ActualiseLineList();
    ASSERT_EQ(f.lines.GetCount(), 2);
    ASSERT_EQ(f.lines[1].start, 4);
    f.caretShown = 0;
    NBitmap const bare = Picture(f);
    f.SetTextCursorPos(4);
    f.caretShown = 1;
    NBitmap const withCaret = Picture(f);
    int const lineHeight = f.GetLineHeight();
    int const end = NEdit::GetRangeWidth(Font(), f.GetText(), 0, 4);
    int changedFirst = 0, changedSecond = 0;
    for (int y = 0; y < lineHeight; ++y)
        changedFirst += withCaret.Pixel(end, y).r != bare.Pixel(end, y).r;
    for (int y = lineHeight; y < 2 * lineHeight; ++y)
        changedSecond += withCaret.Pixel(0, y).r != bare.Pixel(0, y).r;
    EXPECT_EQ(changedFirst, lineHeight);
    EXPECT_EQ(changedSecond, lineHeight);
}

// Every 0.2 s the caret flips, the field is repainted and the window updated at once.
TEST_F(EditPaint, TheCaretTogglesEveryFifthOfASecondWithAnImmediateUpdate)
{
    NEdit& f = Make(NStringT<60>("blink"));
    window->SetA(NControl::kFirstInitialized, true);
    f.SetFocus();
    ASSERT_TRUE(f.IsRunning());
    EXPECT_EQ(f.caretShown, 1);
    int shown = f.caretShown;
    for (int tick = 1; tick <= 4; ++tick)
    {
        wm.system.trace.clear();
        virtualNow += 199;
        NTimer::Pump();
        EXPECT_EQ(f.caretShown, shown) << "not before 0.2 s, tick " << tick;
        virtualNow += 1;
        NTimer::Pump();
        EXPECT_NE(f.caretShown, shown) << "tick " << tick;
        shown = f.caretShown;
        EXPECT_TRUE(Traced("invalidate w")) << "tick " << tick;
        EXPECT_TRUE(Traced("update w")) << "tick " << tick;
    }
    window->focusedControl = nullptr;
    Send(E::kLeftDown, 250, 150, 1);
    Send(E::kLeftUp, 250, 150);
    f.Event([] {
        NSystemEventParams e;
        e.type = E::kFocusLost;
        return e;
    }());
    EXPECT_FALSE(f.IsRunning()) << "the focus left: the timer is removed";
    EXPECT_EQ(f.caretShown, 0);
}

// After the first time, a blink and a repaint of a field allocate nothing.
TEST_F(EditPaint, ABlinkAndARepaintAllocateNothingAfterTheFirst)
{
    struct Case
    {
        char const* name;
        bool multiLine;
        bool masked;
    } const cases[] = {{"single line", false, false}, {"masked", false, true}, {"multi-line", true, false}};
    for (Case const& c : cases)
    {
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += "word" + std::to_string(i) + " ";
        NEdit& f = c.multiLine ? MakeMultiLine(NStringT<60>(text.c_str()), 120, 60) : Make(NStringT<60>(text.c_str()));
        if (c.masked)
            f.maskCharacter = NChar(uint16_t('#'));
        window->SetA(NControl::kFirstInitialized, true);
        f.SetFocus();
        f.SetSelection(3, 30);
        f.SetTextCursorPos(30);
        NBitmap bitmap(f.size);
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(&f, &style, &bitmap);
        auto const once = [&] {
            virtualNow += 200;
            NTimer::Pump();
            f.Paint(drawer);
        };
        once();
        once();
        wm.system.trace.reserve(4096);
        wm.system.invalidated.reserve(4096);
        {
            zntest::AllocationScope scope;
            for (int i = 0; i < 4; ++i)
                f.Paint(drawer);
            EXPECT_EQ(scope.Count(), 0) << c.name << " paint";
        }
        {
            zntest::AllocationScope scope;
            for (int i = 0; i < 4; ++i)
            {
                virtualNow += 200;
                NTimer::Pump();
            }
            EXPECT_EQ(scope.Count(), 0) << c.name << " blink";
        }
        delete &f;
    }
}
