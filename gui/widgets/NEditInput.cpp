// The edit field's mouse and keyboard handling, the caret blink and the scroll bars'
// notifications. GUI thread only; nothing here allocates except the clipboard, the
// context menu and restarting the blink timer.

#include <algorithm>

#include "base/events/NEventProcessor.h"
#include "base/keywords/NControlKeywords.h"
#include "graphics/NFont.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/widgets/NEdit.h"

namespace
{
using E = NSystemEventParams;

// Separate bits of the event flags, so several can be set at once and each is tested with a mask.
constexpr int kFlagCommand = 16;
constexpr int kFlagOption = 32;
constexpr int kFlagShift = 64;

constexpr int kKeyHome = 1;
constexpr int kKeyEnd = 4;
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyPageUp = 11;
constexpr int kKeyPageDown = 12;
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyLeft = 28;
constexpr int kKeyRight = 29;
constexpr int kKeyUp = 30;
constexpr int kKeyDown = 31;
constexpr int kKeyA = 65;
constexpr int kKeyC = 67;
constexpr int kKeyV = 86;
constexpr int kKeyDelete = 127;
constexpr int kKeyF1 = 300;

// Each tick inverts the caret, so a full blink takes two periods, 400 ms.
constexpr int kCaretPeriodMs = 200;

// A letter or digit once its diacritics are removed: what a double click selects.
bool IsWordCharacter(NChar c) noexcept
{
    // An accented Latin letter counts through its base letter. Underscores, punctuation and
    // characters that do not reduce to A-Z, a-z or 0-9 end the word.
    uint16_t const u = c.GetWithoutDiacritics().value;
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}
} // namespace

// ---- caret ----

void NEdit::PlaceTextCursor(int target, int eventFlags)
{
    // The caret is clamped here first, so callers may pass -1 or length + 1, and the selection
    // below uses the clamped position rather than the target.
    SetTextCursorPos(target);
    if ((eventFlags & kFlagShift) != 0)
    {
        // The anchor stays: the selection grows from where the first Shift move began.
        if (selectionEnd != textCursorPos)
        {
            selectionEnd = textCursorPos;
            Invalidate();
        }
    }
    else
    {
        if (HasSelection())
            Invalidate();
        selectionEnd = kNoSelection;
        selectionAnchor = textCursorPos;
    }
    EnsureTextCursorVisible();
}

void NEdit::SelectWordAt(int x, int y)
{
    // The clamped caret, not the raw index, starts both searches, since the index may be -1. In
    // "ab cd" with the caret at 4, the anchor walks back to 3 and the end forward to 5, one past
    // the word.
    SetTextCursorPos(GetXYIndex(x, y));
    int anchor = textCursorPos;
    int end = textCursorPos;
    while (anchor > 0 && IsWordCharacter(text.GetCharacter(anchor - 1)))
        --anchor;
    while (end < text.GetLength() && IsWordCharacter(text.GetCharacter(end)))
        ++end;
    selectionAnchor = anchor;
    selectionEnd = end;
    EnsureTextCursorVisible();
    Invalidate();
}

void NEdit::StartCaretTimer()
{
    caretShown = 1;
    Invalidate();
    // Stopping before starting begins a fresh period, so the caret stays visible for a full period
    // after a click or a focus change.
    Stop();
    Start(kCaretPeriodMs);
}

void NEdit::StopCaretTimer()
{
    caretShown = 0;
    Invalidate();
    Stop();
}

void NEdit::OnTimer()
{
    caretShown = caretShown != 0 ? 0 : 1;
    Invalidate(clientRect);
    // Drawn now rather than at the window heartbeat, so the blink keeps its beat.
    NControl* const window = GetTopLevel();
    // Without an initialised top-level window that has a system window there is nothing to draw on
    // at once; the inverted caret state is kept for a later repaint.
    if (window == nullptr || !window->HasA(kFirstInitialized) || !window->HasA(kHasSystemWindow))
        return;
    window->PerformInvalidate();
    if (NWindowSystem* const system = NWindowManager::System())
        system->Update(*window);
}

int NEdit::GetCursor(NVector2DT<int>, NCursor**)
{
    return NStdCursor::kIbeam;
}

void NEdit::OnScrollBarMove(NOnNotifyParams&)
{
    // The positions are copied unscaled: the vertical one counts display lines, the horizontal one
    // pixels in a multi-line field and characters in a single-line one. Either bar may be absent.
    if (vScrollBar != nullptr)
        firstVisibleLine = vScrollBar->position;
    if (hScrollBar != nullptr)
        horizontalScroll = hScrollBar->position;
    Invalidate();
}

// ---- events ----

int NEdit::Event(NSystemEventParams const& event)
{
    // Mouse positions arrive relative to the window, while GetXYIndex and the context menu expect
    // them relative to the control: 130 with an origin of 100 becomes 30.
    int const x = event.x - originInWindow.x;
    int const y = event.y - originInWindow.y;
    switch (event.type)
    {
    case E::kLeftDown:
        StartCaretTimer();
        PlaceTextCursor(GetXYIndex(x, y), event.flags);
        return 1;
    case E::kRightDown: return 1;
    case E::kRightUp: ShowContextMenu(NVector2DT<int>(x, y)); return 1;
    case E::kLeftDoubleClick: SelectWordAt(x, y); return 1;
    case E::kMouseMove:
        if (!HasA(kLeftPressed))
            return NControl::Event(event);
        // Only the caret and the selection end follow the drag. The anchor stays where the button
        // press put it, so dragging back across that point turns the selection round.
        SetTextCursorPos(GetXYIndex(x, y));
        if (selectionEnd != textCursorPos)
        {
            selectionEnd = textCursorPos;
            Invalidate();
        }
        EnsureTextCursorVisible();
        return 1;
    case E::kWheel:
        if ((event.flags & (kFlagCommand | kFlagOption | kFlagShift)) != 0 || !HasEditFlag(kMultiLine) ||
            vScrollBar == nullptr)
            return NControl::Event(event);
        return vScrollBar->EventDispatcher(event);
    case E::kKeyDown: return ProcessKeyDown(event);
    case E::kKeyUp: return ProcessKeyUp(event);
    case E::kCharacter:
        if (HasEditFlag(kReadOnly))
            return 1;
        // Codes below 32 are refused here; Tab and Return are handled as keys instead. The upper
        // bound protects the cast to 16 bits, which would turn 0x1F600 into 0xF600.
        if (text.GetLength() < maxLength && event.character >= 32 && event.character <= 0xFFFF &&
            charFilter->IsGoodCharacter(NChar(uint16_t(event.character))))
            InsertCharacter(NChar(uint16_t(event.character)));
        return 1;
    case E::kFocusReceived: StartCaretTimer(); return NControl::Event(event);
    case E::kFocusLost: StopCaretTimer(); return NControl::Event(event);
    default: return NControl::Event(event);
    }
}

void NEdit::FinishDeletion(bool hadSelection)
{
    if (hadSelection)
        Invalidate();
    selectionEnd = kNoSelection;
    selectionAnchor = textCursorPos;
    // The lines are split again before the caret is scrolled into view, because the old starts and
    // lengths no longer match the shortened text.
    ActualiseLineList();
    EnsureTextCursorVisible();
    Invalidate();
    QueueOnChange();
}

int NEdit::ProcessKeyDown(NSystemEventParams const& event)
{
    bool const readOnly = HasEditFlag(kReadOnly);
    bool const multiLine = HasEditFlag(kMultiLine);
    bool const command = (event.flags & kFlagCommand) != 0;
    int const flags = event.flags;
    // Length, line and line count are taken before any edit and are not refreshed, so code after a
    // deletion or insertion must not rely on them. The line is -1 without lines, which is why the
    // cases below test it before indexing.
    int const length = text.GetLength();
    int const line = GetTextCursorLine();
    int const lineCount = lines.GetCount();
    // The caret's pixel column in its line, kept by the vertical moves.
    auto const column = [&] {
        NEditLine const& l = lines[line];
        return GetRangeWidth(GetEditFont(), text, l.start, std::max(0, textCursorPos - l.start));
    };
    // Converts a pixel column back to a character index, so the caret keeps its visual place in a
    // proportional font. On a shorter line it lands at the end, and the next move measures from
    // there, since the earlier column is not remembered.
    auto const placeInLine = [&](int target, int x) {
        NEditLine const& l = lines[target];
        PlaceTextCursor(l.start + GetRangeLengthToFit(GetEditFont(), text, l.start, l.length, x, false), flags);
    };

    switch (event.key)
    {
    case kKeyHome:
        if (!multiLine)
            PlaceTextCursor(0, flags);
        else if (line >= 0)
            PlaceTextCursor(lines[line].start, flags);
        return 1;
    case kKeyEnd:
        if (!multiLine)
            PlaceTextCursor(length, flags);
        else if (line >= 0)
            PlaceTextCursor(lines[line].start + lines[line].length, flags);
        return 1;
    case kKeyBackspace:
    {
        if (readOnly)
            return NControl::Event(event);
        bool const hadSelection = HasSelection();
        if (hadSelection)
            DeleteSelection();
        else if (textCursorPos > 0)
        {
            // The caret steps back first and then marks the character to delete: from 5 in a text
            // of 5 it becomes 4, and character 4 goes. The Delete key leaves the caret alone, as
            // the following text closes up to it.
            textCursorPos = std::min(textCursorPos, length) - 1;
            text.Delete(textCursorPos, 1);
        }
        FinishDeletion(hadSelection);
        return 1;
    }
    case kKeyDelete:
    {
        if (readOnly)
            return NControl::Event(event);
        bool const hadSelection = HasSelection();
        if (hadSelection)
            DeleteSelection();
        else if (textCursorPos < length)
            text.Delete(textCursorPos, 1);
        FinishDeletion(hadSelection);
        return 1;
    }
    case kKeyTab:
        if (readOnly || !command)
            return NControl::Event(event);
        InsertCharacter(NChar(uint16_t('\t')));
        return 1;
    case kKeyPageUp:
        if (!multiLine)
            return NControl::Event(event);
        if (line >= 1)
            placeInLine(std::max(line - visibleLineCount, 0), column());
        return 1;
    case kKeyPageDown:
        if (!multiLine)
            return NControl::Event(event);
        if (line >= 0 && line < lineCount - 1)
            placeInLine(std::min(lineCount - 1, line + visibleLineCount), column());
        return 1;
    case kKeyUp:
        if (!multiLine)
            return NControl::Event(event);
        if (line >= 1)
            placeInLine(line - 1, column());
        return 1;
    case kKeyDown:
        if (!multiLine)
            return NControl::Event(event);
        if (line >= 0 && line < lineCount - 1)
            placeInLine(line + 1, column());
        return 1;
    case kKeyReturn:
        if (readOnly)
            return NControl::Event(event);
        if (multiLine)
        {
            // Inserted from the key event, because the character event refuses codes below 32.
            InsertCharacter(NChar(uint16_t('\n')));
            return 1;
        }
        // Without a handler the window's default button takes the key.
        if (OnEnter.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0)))
            return 1;
        return NControl::Event(event);
    case kKeyEscape: return NControl::Event(event);
    case kKeyLeft:
    case kKeyRight:
    {
        bool const left = event.key == kKeyLeft;
        int target = left ? textCursorPos - 1 : textCursorPos + 1;
        if (command && left)
        {
            // The search skips the character just before the caret, so a caret already at a word
            // start moves on to the previous word. In "one two", 7 goes to 4, just after the
            // space, and 4 goes to 0.
            int p = textCursorPos;
            target = 0;
            if (p < 1)
                target = -1;
            while (p >= 2)
            {
                if (text.GetCharacter(p - 2).value <= 32)
                {
                    target = p - 1;
                    break;
                }
                --p;
            }
        }
        else if (command)
        {
            // Moving right stops before the white space, not after it: in "one two", 0 goes to 3
            // and 3 goes to 7. At the end the target is length + 1, which PlaceTextCursor clamps.
            int q = textCursorPos + 1;
            target = std::max(textCursorPos + 1, length);
            while (q < length)
            {
                if (text.GetCharacter(q).value <= 32)
                {
                    target = q;
                    break;
                }
                ++q;
            }
        }
        // Without Shift a selection collapses to its edge on the side of the arrow, whatever
        // target was found above: with ends 2 and 6, Left gives 2 and Right gives 6.
        if ((flags & kFlagShift) == 0 && HasSelection())
            target = left ? std::min(selectionAnchor, selectionEnd) : std::max(selectionAnchor, selectionEnd);
        PlaceTextCursor(target, flags);
        return 1;
    }
    case kKeyA:
        if (command)
        {
            // Set directly, because PlaceTextCursor without Shift would move the anchor along with
            // the caret and drop the selection.
            selectionAnchor = 0;
            SetTextCursorPos(length);
            if (selectionEnd != textCursorPos)
            {
                selectionEnd = textCursorPos;
                Invalidate();
            }
            Invalidate();
        }
        return 1;
    case kKeyC:
        if (command)
            CopySelection();
        return 1;
    case kKeyV:
        // Paste needs an editable field, while copying above also works in a read-only one.
        if (!readOnly && command)
            PasteSelection();
        return 1;
    default:
        // Typed text arrives as character events.
        return readOnly ? NControl::Event(event) : 1;
    }
}

int NEdit::ProcessKeyUp(NSystemEventParams const& event)
{
    if (HasEditFlag(kReadOnly))
        return NControl::Event(event);
    switch (event.key)
    {
    case kKeyReturn:
        // The handlers are only counted here, since executing OnEnter again would report one press
        // twice. The release is thus kept in the field in the same cases as the press.
        if (HasEditFlag(kMultiLine) || OnEnter.GetHandlerCount() > 0)
            return 1;
        return NControl::Event(event);
    case kKeyEscape: return NControl::Event(event);
    case kKeyUp:
    case kKeyDown: return HasEditFlag(kMultiLine) ? 1 : NControl::Event(event);
    // Help opens on release; the press of this key falls to the default case of ProcessKeyDown. A
    // read-only field has already passed the event to NControl above.
    case kKeyF1: DoHelp(0, this); return 1;
    default: return 1;
    }
}
