// The text field's edits: deleting the selection, typing one character, copying and
// pasting through the system clipboard. GUI thread.

#include <algorithm>
#include <cstring>

#include "base/core/NException.h"
#include "gui/core/NClipboard.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEdit.h"
#include "params/values/NContent.h"

namespace
{
// Every unit below 33 (line ends, tabs, other controls and the space) becomes a space.
void WhiteSpaceToSpace(NStringT<60>& s)
{
    int const n = s.GetLength();
    // The length stays the same, but the units are overwritten in place below, so the string is
    // prepared for writing before its unit pointer is taken.
    s.PrepareToModifyAndResize(n);
    NChar* units = s.GetUnits();
    for (int i = 0; i < n; ++i)
        if (units[i].value < 33)
            units[i] = NChar(uint16_t(32));
}

// Inserts the units of what at index, growing the storage in place where it is private.
void InsertText(NStringT<60>& s, int index, NStringT<60> const& what)
{
    int const length = s.GetLength();
    int const count = what.GetLength();
    if (count == 0)
        return;
    s.PrepareToModifyAndResize(length + count);
    NChar* units = s.GetUnits();
    // The tail moves right by count, and its old and new places can overlap, hence memmove.
    // Putting 2 units at index 1 of "abcd" moves the 3 units from 1 to 3, fills 1 and 2, and needs
    // a new terminator at 6 because the old one is not moved.
    std::memmove(units + index + count, units + index, sizeof(NChar) * size_t(length - index));
    for (int i = 0; i < count; ++i)
        units[index + i] = what[i];
    units[length + count] = NChar();
    s.SetLength(length + count);
}

void ShowClipboardError(NControl& control, NException const& e)
{
    NShowError(control, NContent(e.message, NSet<char>()), NStringT<60>());
}
} // namespace

void NEdit::RemoveCharacters(int first, int count)
{
    text.Delete(first, count);
}

void NEdit::DeleteSelection()
{
    if (!HasSelection())
        return;
    int first = 0, last = 0;
    GetSelection(first, last);
    // Values outside the text never reach before its first character.
    first = std::max(first, 0);
    // Both ends are inclusive, so 2 and 4 remove 3 characters. In an empty text last is at most
    // -1, which skips the removal.
    if (last >= first)
        RemoveCharacters(first, last - first + 1);
    textCursorPos = std::clamp(first, 0, text.GetLength());
    Invalidate();
    selectionEnd = kNoSelection;
    selectionAnchor = textCursorPos;
    ActualiseLineList();
}

void NEdit::InsertCharacter(NChar c)
{
    // This moves the caret to the start of the removed range, so the insertion index is read only
    // afterwards.
    DeleteSelection();
    int const at = std::min(textCursorPos, text.GetLength());
    NStringT<60> one;
    one.AppendCharacters(c, 1);
    InsertText(text, at, one);
    textCursorPos = at + 1;
    selectionAnchor = textCursorPos;
    ActualiseLineList();
    EnsureTextCursorVisible();
    Invalidate();
    QueueOnChange();
}

void NEdit::CopySelection()
{
    if (!HasSelection())
        return;
    int first = 0, last = 0;
    GetSelection(first, last);
    first = std::max(first, 0);
    last = std::min(last, text.GetLength() - 1);
    if (last < first)
        return;
    try
    {
        NClipboard::Set(text.GetSubString(first, last - first + 1));
    }
    catch (NException const& e)
    {
        ShowClipboardError(*this, e);
    }
}

void NEdit::PasteSelection()
{
    NStringT<60> pasted;
    try
    {
        // Read before the selection is deleted, so that a clipboard failure can still leave the
        // text as it was.
        pasted = NClipboard::Get();
    }
    catch (NException const& e)
    {
        ShowClipboardError(*this, e);
        return;
    }
    if (pasted.GetLength() > kMaxPasteLength)
        pasted.Delete(kMaxPasteLength, pasted.GetLength());
    // Deleted before the length is measured, so the freed characters count as room: a full field
    // with limit 10 and 3 characters selected drops to 7 and can take 3.
    DeleteSelection();
    int const length = text.GetLength();
    if (length >= maxLength)
        return;
    if (!HasEditFlag(kMultiLine))
        WhiteSpaceToSpace(pasted);
    // Filtering comes before the cut to the remaining room, so refused characters use up none of
    // it. It follows the space conversion, so in a single-line field the filter meets spaces
    // instead of tabs and line ends.
    if (charFilter != &NCharFilter::All)
        pasted.CutOffInsideT(NStringT<60>::CutOffClassificators::Filter(*charFilter));
    int const room = maxLength - length;
    if (pasted.GetLength() > room)
        pasted.Delete(room, pasted.GetLength());
    int const at = std::min(textCursorPos, length);
    InsertText(text, at, pasted);
    SetTextCursorPos(at + pasted.GetLength());
    selectionAnchor = textCursorPos;
    ActualiseLineList();
    EnsureTextCursorVisible();
    Invalidate();
    QueueOnChange();
}
