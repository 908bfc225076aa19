// Measurements of plain strings, and the vertical text mask, through the text layout.
#include "graphics/NAlphaMask.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"

namespace
{
// Control characters other than tab take no width in the two fitting methods below.
bool IsSilent(uint16_t c) noexcept
{
    return c < 32 && c != 9;
}
} // namespace

NVector2DT<int> NFont::GetTextSize(NStringT<60> const& text)
{
    // The layout rectangle is nearly the largest an int allows, so the text's own extent decides
    // the result.
    NRenderingStringSource source(text, this);
    NRenderingDrawer const layout(NRectT<int>(0, 0, 2147483646, 2147483646), source, NSet<char>(0));
    return NVector2DT<int>(layout.widestLine, layout.totalHeight);
}

int NFont::GetTextLengthToFit(NStringT<60> const& text, int width, int* usedWidth)
{
    long long w = 0, breakWidth = 0;
    int breakCount = -1;
    int const n = text.GetLength();
    auto done = [&](int count, long long used) {
        if (usedWidth != nullptr)
            *usedWidth = NRenderingSaturate(used);
        return count;
    };
    for (int i = 0; i < n; ++i)
    {
        uint16_t const c = text[i].value;
        // The line feed is counted, so the next line starts right after it, but adds no width.
        if (c == 10)
            return done(i + 1, w);
        if (c <= 32)
        {
            // The width is noted before the space is added: the space belongs to the line's count
            // but not its width. With "ab cd" at 10 pixels a character and a limit of 35, 'c'
            // would reach 40, so the result is 3 characters and 20 pixels.
            breakCount = i + 1;
            breakWidth = w;
        }
        long long const advance = IsSilent(c) ? 0 : GetCharacterAdvance(text[i]);
        // Without an earlier break the word is cut here, which gives 0 when even the first
        // character is too wide.
        if (w + advance > width)
            return breakCount >= 0 ? done(breakCount, breakWidth) : done(i, w);
        w += advance;
    }
    return done(n, w);
}

int NFont::GetTextLengthToFitNWA(NStringT<60> const& text, int width, int* usedWidth)
{
    long long w = 0;
    int count = 0;
    int const n = text.GetLength();
    for (; count < n; ++count)
    {
        uint16_t const c = text[count].value;
        // Unlike GetTextLengthToFit, the line feed is left out of the count: "ab" followed by one
        // gives 2, not 3.
        if (c == 10)
            break;
        long long const advance = IsSilent(c) ? 0 : GetCharacterAdvance(text[count]);
        if (w + advance > width)
            break;
        w += advance;
    }
    if (usedWidth != nullptr)
        *usedWidth = NRenderingSaturate(w);
    return count;
}

void NFont::GetVerticalTextAlphaMask(NStringT<60> text, NAlphaMask& out, char left)
{
    NVector2DT<int> const size = GetTextSize(text);
    NAlphaMask horizontal;
    horizontal.Create(size);
    // The text is added onto the mask, so it must start at zero coverage.
    horizontal.Fill(0);
    NAlphaOp::Add strength;
    strength.value = 255;
    // Single line, centred both ways.
    horizontal.AlignedTextOut(NRectT<int>(0, 0, size.x - 1, size.y - 1), text, *this,
                              NSet<char>(NTextFlags::SingleLine | NTextFlags::Middle | NTextFlags::Centre), strength);
    // Rotation swaps the sides: a 40 x 12 text becomes a 12 x 40 mask.
    if (left != 0)
        horizontal.GetRotatedL(out);
    else
        horizontal.GetRotatedR(out);
}
