// The edit field's text, selection and caret. GUI thread only. A repaint of a field
// whose text has not grown allocates nothing: the drawn pieces go through the field's
// scratch strings, whose storage is kept.

#include <algorithm>

#include "base/core/NSet.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "gui/widgets/NEdit.h"

namespace
{
// Selection and caret invert what is under them.
NColor const kInvertWhite(255, 255, 255, 255);

constexpr char kAlignTopLeft = 16;
constexpr char kAlignTopCentre = 17;
constexpr char kAlignMiddleLeft = 24;
constexpr char kAlignMiddleCentre = 25;

int LineHeightOf(NFont& font)
{
    return font.processor != nullptr ? font.processor->lineHeight : 0;
}

NRectT<int> Intersection(NRectT<int> const& a, NRectT<int> const& b)
{
    return NRectT<int>(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom));
}

void Invert(NDrawer& drawer, int left, int top, int right, int bottom)
{
    drawer.FillRectangle(NRectT<int>(left, top, right, bottom), kInvertWhite, NColorOp::Invert);
}
} // namespace

NStringT<60> const& NEdit::CopyForPaint(NStringT<60>& scratch, NStringT<60> const& source, int from, int count)
{
    count = std::max(0, std::min(count, source.GetLength() - from));
    scratch.PrepareToModifyAndResize(count);
    // By character: the source may be a literal of 8-bit units.
    NChar* const units = scratch.GetUnits();
    for (int i = 0; i < count; ++i)
        units[i] = source.GetCharacter(from + i);
    units[count] = NChar();
    scratch.SetLength(count);
    return scratch;
}

NStringT<60> const& NEdit::DisplayedTextForPaint()
{
    if (HasEditFlag(kMultiLine) || maskCharacter.value == 0)
        return text;
    int const n = text.GetLength();
    maskScratch.PrepareToModifyAndResize(n);
    NChar* const units = maskScratch.GetUnits();
    for (int i = 0; i < n; ++i)
        units[i] = maskCharacter;
    units[n] = NChar();
    maskScratch.SetLength(n);
    return maskScratch;
}

void NEdit::Paint(NDrawer& drawer)
{
    NStringT<60> const& shown = DisplayedTextForPaint();
    bool const hasSelection = HasSelection();
    if (shown.IsEmpty())
    {
        if (hasSelection)
        {
            selectionEnd = kNoSelection;
            selectionAnchor = textCursorPos;
            Invalidate();
        }
        if (GetTopLevel() == nullptr || GetTopLevel()->focusedControl != this)
            return;
    }
    int first = 0;
    int last = -1;
    if (HasSelection())
        GetSelection(first, last);
    NRectT<int> const area = GetFieldRect(clientRect);
    NRectT<int> const oldClip = drawer.GetClipRect();
    NRectT<int> const clip = Intersection(area, oldClip);
    if (clip.IsEmpty())
        return;
    drawer.SetClipRect(clip);
    if (HasEditFlag(kMultiLine))
        PaintMultiLine(drawer, area, shown, first, last);
    else
        PaintSingleLine(drawer, area, shown, first, last);
    drawer.SetClipRect(oldClip);
}

void NEdit::PaintMultiLine(NDrawer& drawer, NRectT<int> const& area, NStringT<60> const& shown, int first, int last)
{
    int const count = lines.GetCount();
    if (firstVisibleLine >= count)
        return;
    NFont& face = drawer.GetFont(font);
    NColor const color = drawer.GetColor(textColor);
    int const lineHeight = LineHeightOf(face);
    bool const selected = HasSelection() && first <= last;
    bool const caret = caretShown != 0 && !HasEditFlag(kReadOnly);
    NSet<char> const alignment(HasEditFlag(kCenterText) ? kAlignTopCentre : kAlignTopLeft);
    int const left = area.left - horizontalScroll;
    for (int i = std::max(firstVisibleLine, 0); i < count; ++i)
    {
        int const top = area.top + (i - firstVisibleLine) * lineHeight;
        // Lines below the area are clipped away; none further can show.
        if (top > area.bottom || (lineHeight <= 0 && i > firstVisibleLine))
            break;
        NEditLine const line = lines[i];
        drawer.AlignedTextOut(face, NRectT<int>(left, top, area.right, area.bottom),
                              CopyForPaint(paintScratch, shown, line.start, line.length), alignment, color,
                              NColorOp::AlphaBlend);
        if (selected && first <= line.start + line.length - 1 && last >= line.start)
        {
            int const a = std::max(first - line.start, 0);
            int const b = std::min(last - line.start, line.length - 1);
            if (a <= b)
            {
                int const x = left + GetRangeWidth(face, shown, line.start, a);
                int const w = GetRangeWidth(face, shown, line.start + a, b - a + 1);
                if (w > 0)
                    Invert(drawer, x, top, x + w - 1, top + lineHeight - 1);
            }
        }
        int const d = textCursorPos - line.start;
        if (caret && d >= 0 && (i == count - 1 || d <= line.length))
        {
            int const x = left + GetRangeWidth(face, shown, line.start, std::min(d, line.length));
            Invert(drawer, x, top, x, top + lineHeight - 1);
        }
    }
}

void NEdit::PaintSingleLine(NDrawer& drawer, NRectT<int> const& area, NStringT<60> const& shown, int first, int last)
{
    NFont& face = drawer.GetFont(font);
    NColor const color = drawer.GetColor(textColor);
    int const length = shown.GetLength();
    int const caretPos = std::min(std::max(textCursorPos, 0), length);
    int const width = area.right - area.left;
    // The first visible character follows the caret while the text is wider than the area.
    int firstShown = std::min(std::max(horizontalScroll, 0), length);
    if (GetRangeWidth(face, shown, 0, length) >= width)
    {
        if (caretPos < firstShown)
            firstShown = caretPos;
        else
            while (firstShown < length && GetRangeWidth(face, shown, firstShown, caretPos - firstShown) > width)
                ++firstShown;
    }
    else
        firstShown = 0;
    if (firstShown != horizontalScroll)
    {
        horizontalScroll = firstShown;
        ActualiseScrollBars();
    }
    NSet<char> const alignment(HasEditFlag(kCenterText) ? kAlignMiddleCentre : kAlignMiddleLeft);
    drawer.AlignedTextOut(face, area, CopyForPaint(paintScratch, shown, firstShown, length - firstShown), alignment,
                          color, NColorOp::AlphaBlend);
    if (HasSelection() && first <= last && last >= firstShown)
    {
        int const a = std::max(first, firstShown);
        int const x = area.left + GetRangeWidth(face, shown, firstShown, a - firstShown);
        int const w = GetRangeWidth(face, shown, a, last - a + 1);
        if (w > 0)
            Invert(drawer, x, area.top, x + w - 1, area.bottom);
    }
    if (caretShown != 0 && !HasEditFlag(kReadOnly) && caretPos >= firstShown)
    {
        int const x = area.left + GetRangeWidth(face, shown, firstShown, caretPos - firstShown);
        Invert(drawer, x, area.top, x, area.bottom);
    }
}
