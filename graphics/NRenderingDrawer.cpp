#include "graphics/NRenderingDrawer.h"

#include "graphics/NAlphaMask.h"
#include "graphics/NFont.h"

namespace
{
bool Has(NSet<char> flags, int value) noexcept
{
    return (flags.GetValue() & value) != 0;
}

bool IsBreak(uint16_t c) noexcept
{
    return c <= 32;
}

bool IsSpace(uint16_t c) noexcept
{
    return c == 32 || c == 9;
}

// Control characters other than tab take no space and are never drawn.
bool IsSilent(uint16_t c) noexcept
{
    return c < 32 && c != 9;
}

long long Advance(NFont const& font, NFontCharacter const& glyph) noexcept
{
    return ((long long)font.characterSpacing + glyph.advanceX) / 64;
}

struct LineMetrics
{
    int32_t ascent = 0;
    int32_t lineHeight = 0;
    int32_t lineAdvance = 0;
    int32_t fontHeight = 0;
    bool hasFont = false;

    void AddFont(NFont const& font) noexcept
    {
        NFontProcessor const& p = *font.processor;
        ascent = hasFont && ascent > p.ascent ? ascent : p.ascent;
        lineHeight = lineHeight > p.lineHeight ? lineHeight : p.lineHeight;
        int const advance = NRenderingSaturate((long long)font.extraLineSpacing + p.lineHeight);
        lineAdvance = hasFont && lineAdvance > advance ? lineAdvance : advance;
        fontHeight = fontHeight > p.lineHeight ? fontHeight : p.lineHeight;
        hasFont = true;
    }
    void AddObject(int height) noexcept { lineHeight = lineHeight > height ? lineHeight : height; }
};
} // namespace

NFontCharacter* NRenderingLineDrawer::Glyph(NFont& font, NChar c)
{
    if (font.uppercase && c.value >= 'a' && c.value <= 'z')
        c = NChar(uint16_t(c.value - 32));
    NFontProcessor& processor = *font.processor;
    if (c.value >= 256)
        return processor.GetCharacter(c);
    // The processor hands out its own table entry for these, so a remembered pointer
    // is that processor's exactly when it is the entry's address.
    NFontCharacter*& entry = glyphs[c.value];
    if (entry != &processor.characterTable[c.value])
        entry = processor.GetCharacter(c);
    return entry;
}

NRectT<int> NRenderingNextParams::GlyphRect() const noexcept
{
    return NRectT<int>(glyphX, glyphY, NRenderingSaturate((long long)glyphX + mask->GetWidth() - 1),
                       NRenderingSaturate((long long)glyphY + mask->GetHeight() - 1));
}

bool NRenderingSource::IsCharacter()
{
    return true;
}

NVector2DT<int> NRenderingSource::GetNextObjectSize()
{
    return NVector2DT<int>(0, 0);
}

namespace
{
// The measured line into the drawer's fields.
void StoreLine(NRenderingLineDrawer& line, LineMetrics const& m, long long width, int items, int advance,
               int spaces) noexcept
{
    line.lineHeight = m.lineHeight;
    // A line of objects alone has no font to space it: it advances by its height.
    line.lineAdvance = m.hasFont ? m.lineAdvance : m.lineHeight;
    line.fontHeight = m.fontHeight;
    line.ascent = m.hasFont ? m.ascent : NRenderingSaturate((long long)m.lineHeight - 1);
    line.lineWidth = NRenderingSaturate(width);
    line.itemsLeft = items;
    line.advanceCount = advance;
    line.spaces = spaces;
}
} // namespace

void NRenderingLineDrawer::PreCompute(int width)
{
    LineMetrics m, atBreak;
    long long w = 0, breakWidth = 0;
    int count = 0, spaceCount = 0, breakCount = -1, breakSpaces = 0;
    hardEnd = false;
    endOfSource = false;
    for (;;)
    {
        if (source->IsFinished())
        {
            hardEnd = true;
            endOfSource = true;
            break;
        }
        if (!source->IsCharacter())
        {
            NVector2DT<int> const size = source->GetNextObjectSize();
            if (w + size.x > width && w > 0)
                break;
            // An object wider than the line fills it exactly.
            w += size.x > width ? width : size.x;
            m.AddObject(size.y);
            ++count;
            continue;
        }
        NChar c;
        NFont* const font = source->GetNextCharacter(&c);
        bool const measured = font != nullptr && font->processor != nullptr;
        LineMetrics const before = m;
        if (measured)
            m.AddFont(*font);
        if (IsBreak(c.value))
        {
            // The break character's font counts, so an empty line keeps its height.
            breakCount = count + 1;
            breakWidth = w;
            atBreak = m;
            breakSpaces = spaceCount;
            if (c.value == 10)
            {
                ++count;
                hardEnd = true;
                break;
            }
        }
        long long const advance = measured && !IsSilent(c.value) ? Advance(*font, *Glyph(*font, c)) : 0;
        if (w + advance > width)
        {
            m = before;
            break;
        }
        w += advance;
        ++count;
        if (IsSpace(c.value))
            ++spaceCount;
    }
    if (!endOfSource && breakCount > 0)
        StoreLine(*this, atBreak, breakWidth, breakCount - 1, breakCount, breakSpaces);
    else
        StoreLine(*this, m, w, count, count, spaceCount);
}

void NRenderingLineDrawer::PreCompute()
{
    LineMetrics m;
    long long w = 0;
    int count = 0, spaceCount = 0, spacesBeforeLast = 0;
    bool lastIsBreak = false;
    hardEnd = true;
    endOfSource = false;
    for (;;)
    {
        if (source->IsFinished())
        {
            endOfSource = true;
            break;
        }
        if (!source->IsCharacter())
        {
            NVector2DT<int> const size = source->GetNextObjectSize();
            w += size.x;
            m.AddObject(size.y);
            ++count;
            lastIsBreak = false;
            continue;
        }
        NChar c;
        NFont* const font = source->GetNextCharacter(&c);
        bool const measured = font != nullptr && font->processor != nullptr;
        if (measured)
            m.AddFont(*font);
        if (c.value == 10)
        {
            // Only the line feed leaves the line; what precedes it is drawn.
            StoreLine(*this, m, w, count, count + 1, spaceCount);
            return;
        }
        spacesBeforeLast = spaceCount;
        lastIsBreak = IsBreak(c.value);
        if (measured && !IsSilent(c.value))
            w += Advance(*font, *Glyph(*font, c));
        ++count;
        if (IsSpace(c.value))
            ++spaceCount;
    }
    // A break character ending the text is not handed out, but its width stays, as
    // where a wrapped line meets the end of the text.
    if (lastIsBreak)
        StoreLine(*this, m, w, count - 1, count, spacesBeforeLast);
    else
        StoreLine(*this, m, w, count, count, spaceCount);
}

bool NRenderingLineDrawer::GetNext(NRenderingNextParams& params)
{
    while (itemsLeft > 0 && !source->IsFinished())
    {
        --itemsLeft;
        long long advance = 0;
        int32_t vertical = 0;
        if (!source->IsCharacter())
        {
            NVector2DT<int> const size = source->GetNextObjectSize();
            params.object = true;
            params.mask = nullptr;
            params.glyphX = penX;
            params.glyphY = penY;
            currentCharacter = nullptr;
            advance = size.x;
        }
        else
        {
            NChar c;
            NFont* const font = source->GetNextCharacter(&c);
            if (IsSilent(c.value) || font == nullptr || font->processor == nullptr)
                continue;
            NFontCharacter* const glyph = Glyph(*font, c);
            currentCharacter = glyph;
            params.object = false;
            params.mask = glyph->mask;
            params.glyphX = NRenderingSaturate((long long)penX + glyph->leftBearing);
            params.glyphY = NRenderingSaturate((long long)penY + ascent - font->baselineShift - glyph->topBearing);
            advance = Advance(*font, *glyph);
            if (IsSpace(c.value) && spaces > 0)
            {
                int const share = remainder / spaces;
                advance += share;
                --spaces;
                remainder -= share;
            }
            vertical = glyph->advanceY;
        }
        params.cell = NRectT<int>(penX, penY, NRenderingSaturate(penX + advance - 1),
                                  NRenderingSaturate((long long)penY + lineHeight - 1));
        penX = NRenderingSaturate(penX + advance + letterSpacing);
        penY = NRenderingSaturate((long long)penY + vertical);
        return true;
    }
    return false;
}

NRenderingDrawer::NRenderingDrawer(NRectT<int> rect_, NRenderingSource& source_, NSet<char> flags_)
    : NRenderingLineDrawer(source_), rect(rect_), flags(flags_)
{
    rectWidth = NRenderingSaturate((long long)rect.right - rect.left + 1);
    rectHeight = NRenderingSaturate((long long)rect.bottom - rect.top + 1);
    long long total = 0;
    if (Has(flags, NTextFlags::SingleLine))
    {
        source->SeekToCharacter(0);
        PreCompute();
        total = lineHeight;
        widestLine = lineWidth;
        lineCount = 1;
    }
    else
    {
        int position = 0;
        int lastHeight = 0, lastAdvance = 0;
        for (;;)
        {
            source->SeekToCharacter(position);
            PreCompute(rectWidth);
            if (advanceCount == 0)
                break;
            total += lineAdvance;
            widestLine = widestLine > lineWidth ? widestLine : lineWidth;
            ++lineCount;
            lastHeight = lineHeight;
            lastAdvance = lineAdvance;
            position += advanceCount;
        }
        if (lineCount > 0)
            total += (long long)lastHeight - lastAdvance;
    }
    totalHeight = NRenderingSaturate(total);
    long long top = rect.top;
    long long const free = (long long)rectHeight - total;
    if (Has(flags, NTextFlags::Middle))
        top += free / 2 > 0 ? free / 2 : 0;
    else if (Has(flags, NTextFlags::Bottom))
        top += free > 0 ? free : 0;
    nextLineTop = NRenderingSaturate(top);
    nextLinePosition = 0;
    currentLine = 0;
    InitNextLine();
}

void NRenderingDrawer::InitNextLine()
{
    bool const single = Has(flags, NTextFlags::SingleLine);
    source->SeekToCharacter(nextLinePosition);
    // The single line was measured by the constructor and is kept.
    if (!single)
        PreCompute(rectWidth);
    if (advanceCount == 0)
    {
        itemsLeft = 0;
        return;
    }
    source->SeekToCharacter(nextLinePosition);
    nextLinePosition = NRenderingSaturate((long long)nextLinePosition + advanceCount);
    letterSpacing = 0;
    remainder = 0;
    long long x = rect.left;
    switch (flags.GetValue() & NTextFlags::AlignMask)
    {
    case NTextFlags::Centre: x += ((long long)rectWidth - lineWidth + 1) >> 1; break;
    case NTextFlags::Right: x += (long long)rectWidth - lineWidth; break;
    case NTextFlags::Justified:
        if (!hardEnd && !single)
        {
            // Spaced between the line's items, so its last glyph ends at the right edge;
            // the rest of the division goes to the spaces.
            long long const extra = (long long)rectWidth - lineWidth;
            long long const n = itemsLeft;
            long long const spacing = n >= 2 ? extra / (n - 1) : 0;
            letterSpacing = NRenderingSaturate(spacing);
            remainder = NRenderingSaturate(extra - spacing * (n >= 2 ? n - 1 : 0));
        }
        break;
    default: break;
    }
    penX = NRenderingSaturate(x);
    penY = nextLineTop;
    nextLineTop = NRenderingSaturate((long long)nextLineTop + lineAdvance);
}

bool NRenderingDrawer::GetNext(NRenderingNextParams& params)
{
    while (currentLine < lineCount)
    {
        if (NRenderingLineDrawer::GetNext(params))
            return true;
        if (rect.bottom < nextLineTop)
            return false;
        if (++currentLine >= lineCount)
            return false;
        InitNextLine();
    }
    return false;
}

int NRenderingDrawer::ComputeLongestWordWidth(NRenderingSource& source)
{
    source.SeekToCharacter(0);
    long long run = 0, longest = 0;
    while (!source.IsFinished())
    {
        if (!source.IsCharacter())
            run += source.GetNextObjectSize().x;
        else
        {
            NChar c;
            NFont* const font = source.GetNextCharacter(&c);
            if (IsBreak(c.value))
            {
                run = 0;
                continue;
            }
            if (font != nullptr && font->processor != nullptr)
                run += font->GetCharacterAdvance(c);
        }
        longest = run > longest ? run : longest;
    }
    return NRenderingSaturate(longest);
}

int NRenderingDrawer::ComputeMinimalHeight(NRenderingSource& source, int width, int* widestLine, NSet<char> flags)
{
    NRenderingDrawer const layout(NRectT<int>(0, 0, NRenderingSaturate((long long)width - 1), 2147483646), source,
                                  flags);
    if (widestLine != nullptr)
        *widestLine = layout.widestLine;
    return layout.totalHeight;
}

int NRenderingDrawer::ComputeTotallyMinimalWidth(NRenderingSource& source, NSet<char> flags)
{
    if (Has(flags, NTextFlags::SingleLine))
        return NRenderingDrawer(NRectT<int>(0, 0, 2147483645, 2147483645), source, flags).widestLine;
    return ComputeLongestWordWidth(source);
}

int NRenderingDrawer::ComputeMinimalWidth(NRenderingSource& source, int height, NSet<char> flags)
{
    if (Has(flags, NTextFlags::SingleLine))
        return ComputeTotallyMinimalWidth(source, flags);
    int lo = ComputeLongestWordWidth(source);
    int hi = NRenderingDrawer(NRectT<int>(0, 0, 2147483645, 2147483646), source, flags).widestLine;
    while ((long long)hi - lo > 1)
    {
        int const mid = int(((long long)hi + lo) / 2);
        NRenderingDrawer const layout(NRectT<int>(0, 0, mid - 1, 2147483646), source, flags);
        if (layout.totalHeight > height)
            lo = mid;
        else
            hi = layout.widestLine;
    }
    return hi;
}
