// The text field's geometry: line splitting, scroll bars, keeping the caret visible and
// hit testing. GUI thread.

#include <algorithm>

#include "graphics/NFont.h"
#include "gui/basics/NScrollBar.h"
#include "gui/widgets/NEdit.h"

namespace
{
constexpr uint16_t kNewline = 10;

// Characters below 32 other than tab take no room when a line is fitted.
bool IsSilent(uint16_t c) noexcept
{
    return c < 32 && c != 9;
}
} // namespace

int NEdit::GetRangeWidth(NFont& font, NStringT<60> const& s, int from, int count)
{
    if (font.processor == nullptr || count <= 0)
        return 0;
    long long width = 0;
    for (int i = from, end = from + count; i < end; ++i)
        width += font.GetCharacterAdvance(s[i]);
    return int(std::clamp<long long>(width, -0x7fffffffLL, 0x7fffffffLL));
}

int NEdit::GetRangeLengthToFit(NFont& font, NStringT<60> const& s, int from, int count, int width, bool wordBreak)
{
    long long w = 0;
    int breakCount = -1;
    for (int i = 0; i < count; ++i)
    {
        uint16_t const c = s[from + i].value;
        if (c == kNewline)
            return wordBreak ? i + 1 : i;
        if (wordBreak && c <= 32)
            breakCount = i + 1;
        long long const advance = IsSilent(c) ? 0 : font.GetCharacterAdvance(s[from + i]);
        if (w + advance > width)
            return breakCount >= 0 ? breakCount : i;
        w += advance;
    }
    return count;
}

void NEdit::ActualiseLineList()
{
    if (!HasEditFlag(kMultiLine))
    {
        ActualiseScrollBars();
        return;
    }
    // The storage stays: a text of the same line count splits again without allocating.
    lines.Clear(0, 0);
    NRectT<int> const area = GetFieldRect(clientRect);
    int const areaWidth = area.right - area.left;
    if (areaWidth < 0)
        return;
    NFont& f = GetEditFont();
    int const length = text.GetLength();
    if (HasEditFlag(kWrapLines))
    {
        int p = 0;
        int remaining = length;
        while (remaining > 0)
        {
            // A character wider than the field still takes a line of its own.
            int const n = std::max(1, GetRangeLengthToFit(f, text, p, remaining, areaWidth, true));
            bool const newline = text[p + n - 1].value == kNewline;
            lines.Add(NEditLine{p, newline ? n - 1 : n});
            p += n;
            remaining -= n;
            if (remaining == 0 && newline)
                lines.Add(NEditLine{p, 0});
        }
    }
    else
    {
        widestLine = 0;
        int p = 0;
        while (p < length)
        {
            int q = p;
            while (q < length && text[q].value != kNewline)
                ++q;
            lines.Add(NEditLine{p, q - p});
            widestLine = std::max(widestLine, GetRangeWidth(f, text, p, q - p));
            p = q + 1;
            if (p == length)
                lines.Add(NEditLine{length, 0});
        }
    }
    if (lines.GetCount() == 0)
        lines.Add(NEditLine{0, 0});
    firstVisibleLine = std::clamp(firstVisibleLine, 0, lines.GetCount() - 1);
    int const lineHeight = f.processor != nullptr ? f.processor->lineHeight : 0;
    visibleLineCount = lineHeight == 0 ? 0 : (area.bottom - area.top + 1) / lineHeight;
    ActualiseScrollBars();
}

void NEdit::ActualiseScrollBars()
{
    if (!HasEditFlag(kMultiLine))
    {
        vScrollBar->SetVisible(0);
        hScrollBar->SetVisible(0);
        return;
    }
    bool const wrap = HasEditFlag(kWrapLines);
    hScrollBar->SetVisible(wrap ? 0 : 1);
    if (!wrap)
    {
        NRectT<int> const area = GetFieldRect(clientRect);
        int const page = std::max(1, std::min(widestLine + 1, area.right - area.left + 1));
        hScrollBar->SetAll(0, widestLine, horizontalScroll, page, 0);
        horizontalScroll = hScrollBar->position;
    }
    vScrollBar->SetVisible(1);
    int const count = lines.GetCount();
    vScrollBar->SetAll(0, count - 1, firstVisibleLine, std::max(std::min(count, visibleLineCount), 1), 0);
    firstVisibleLine = vScrollBar->position;
}

int NEdit::GetTextCursorLine() const
{
    int const count = lines.GetCount();
    for (int i = 0; i < count; ++i)
    {
        NEditLine const& line = lines[i];
        if (line.start <= textCursorPos && (i == count - 1 || textCursorPos <= line.start + line.length))
            return i;
    }
    return -1;
}

void NEdit::EnsureTextCursorVisible()
{
    if (!HasEditFlag(kMultiLine) || lines.GetCount() == 0)
        return;
    int c = GetTextCursorLine();
    if (c < 0)
        c = lines.GetCount() - 1;
    if (c < firstVisibleLine || c >= firstVisibleLine + visibleLineCount)
    {
        firstVisibleLine = c < firstVisibleLine ? c : c - visibleLineCount + 1;
        ActualiseScrollBars();
        Invalidate();
    }
    if (HasEditFlag(kWrapLines))
        return;
    NEditLine const line = lines[c];
    int const x =
        GetRangeWidth(GetEditFont(), text, line.start, std::clamp(textCursorPos - line.start, 0, line.length));
    NRectT<int> const area = GetFieldRect(clientRect);
    int const areaWidth = area.right - area.left + 1;
    int scroll = horizontalScroll;
    if (x < scroll)
        scroll = std::max(x, 0);
    else if (x >= scroll + areaWidth)
        scroll = std::max(x - areaWidth + 1, 0);
    if (scroll != horizontalScroll)
    {
        horizontalScroll = scroll;
        ActualiseScrollBars();
    }
}

NStringT<60> NEdit::GetDisplayedText() const
{
    if (maskCharacter == 0 || HasEditFlag(kMultiLine) || text.IsEmpty())
        return text;
    NStringT<60> masked;
    masked.AppendCharacters(maskCharacter, text.GetLength());
    return masked;
}

int NEdit::GetXYIndex(int x, int y)
{
    if (HasEditFlag(kCenterText))
        return textCursorPos;
    NStringT<60> const shown = GetDisplayedText();
    NRectT<int> const area = GetFieldRect(clientRect);
    NFont& f = GetEditFont();
    int const h = horizontalScroll;
    if (HasEditFlag(kMultiLine))
    {
        int const count = lines.GetCount();
        if (count == 0)
            return 0;
        int const lineHeight = f.processor != nullptr ? f.processor->lineHeight : 0;
        int index = 0;
        if (lineHeight != 0)
        {
            long long const row =
                (static_cast<long long>(y) - area.top + static_cast<long long>(firstVisibleLine) * lineHeight) /
                lineHeight;
            index = int(std::clamp<long long>(row, 0, count - 1));
        }
        NEditLine const line = lines[index];
        return line.start +
               std::max(0, GetRangeLengthToFit(f, shown, line.start, line.length, x - area.left + h, false));
    }
    int const first = std::clamp(h, 0, shown.GetLength());
    if (x >= area.left)
        return first + GetRangeLengthToFit(f, shown, first, shown.GetLength() - first, x - area.left, false);
    // Left of the field: the hidden characters are walked until they cover the distance.
    if (first == 0)
        return -1;
    long long distance = static_cast<long long>(x) - area.left;
    int i = first;
    do
    {
        --i;
        distance += GetRangeWidth(f, shown, i, 1);
    } while (distance < 0 && i > 0);
    return i;
}
