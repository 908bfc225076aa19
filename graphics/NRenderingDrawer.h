#pragma once

// The text layout engine: a source hands out characters (each with its font) and
// embedded objects; the line drawer measures and breaks one line at a time; the
// rendering drawer stacks the lines in a rectangle and hands out one laid-out item
// after the other. Lines are measured twice (for the totals and when reached) rather
// than stored, so a layout never allocates. One thread; no locks of its own.

#include <cstdint>

#include "base/core/NRectT.h"
#include "base/core/NSet.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NChar.h"
#include "base/strings/NString.h"

class NAlphaMask;
class NFont;
class NFontCharacter;

// Layout sums are taken in 64 bits (rectangles of measuring callers reach 2^31 - 2,
// advances and spacings come from skins) and saturated back.
inline int NRenderingSaturate(long long v) noexcept
{
    return v > 2147483647LL ? 2147483647 : v < -2147483648LL ? int(-2147483647 - 1) : int(v);
}

// Text flags of the rendering drawer.
namespace NTextFlags
{
constexpr int AlignMask = 3; // 0 left, 1 centre, 2 right, 3 justified
constexpr int Centre = 1;
constexpr int Right = 2;
constexpr int Justified = 3;
constexpr int Bottom = 4;
constexpr int Middle = 8; // wins over Bottom
constexpr int SingleLine = 16;
} // namespace NTextFlags

// What a layout reads. Must not change while a drawer uses it.
class NRenderingSource
{
public:
    // No items left.
    virtual bool IsFinished() = 0;
    // The next item is a character rather than an object.
    virtual bool IsCharacter();
    // Writes the next character, advances, and returns the font to measure and draw it
    // with; a font without a processor makes the character take no space.
    virtual NFont* GetNextCharacter(NChar* out) = 0;
    // Width and height of the next item, an embedded object, and advances.
    virtual NVector2DT<int> GetNextObjectSize();
    // Sets the position (item index).
    virtual void SeekToCharacter(int position) = 0;

protected:
    ~NRenderingSource() = default;
};

// A plain string in one font.
class NRenderingStringSource final : public NRenderingSource
{
public:
    NRenderingStringSource(NStringT<60> const& text_, NFont* font_) noexcept : text(text_), font(font_) {}

    bool IsFinished() override { return position >= text.GetLength(); }
    NFont* GetNextCharacter(NChar* out) override
    {
        *out = text[position++];
        return font;
    }
    void SeekToCharacter(int p) override { position = p; }

    NStringT<60> text;
    NFont* font = nullptr;
    int32_t position = 0;
};

// One laid-out item.
struct NRenderingNextParams
{
    // The item is an embedded object.
    bool object = false;
    // Where the glyph's mask goes.
    int32_t glyphX = 0;
    int32_t glyphY = 0;
    // Null for an object or an empty glyph.
    NAlphaMask* mask = nullptr;
    // The item's box from the pen position: as wide as its advance, as high as the line.
    NRectT<int> cell;

    // Where the glyph's mask lands (inclusive); only for an item with a mask.
    NRectT<int> GlyphRect() const noexcept;
};

// The state of one line.
class NRenderingLineDrawer
{
public:
    explicit NRenderingLineDrawer(NRenderingSource& source_) noexcept : source(&source_) {}

    // Measures one line from the source's position, wrapped at the width.
    void PreCompute(int width);
    // Measures the single line from the source's position up to the first line feed.
    void PreCompute();
    // The line's next item; false when the line is done.
    bool GetNext(NRenderingNextParams& params);

    int32_t penX = 0;
    int32_t penY = 0;
    // Largest ascent of the line's fonts; its height - 1 without any character.
    int32_t ascent = 0;
    int32_t lineWidth = 0;
    // Largest line height of the line's fonts and objects.
    int32_t lineHeight = 0;
    // Largest extra line spacing + line height of the line's fonts.
    int32_t lineAdvance = 0;
    // Largest line height of the line's fonts only.
    int32_t fontHeight = 0;
    int32_t itemsLeft = 0;
    // Items from the line's start to the next line's start (a consumed break included).
    int32_t advanceCount = 0;
    // The line ended at a line feed or at the end of the text.
    bool hardEnd = false;
    NFontCharacter* currentCharacter = nullptr;
    bool endOfSource = false;
    NRenderingSource* source = nullptr;
    // Spaces and tabs inside the line that take the justification remainder.
    int32_t spaces = 0;
    int32_t remainder = 0;
    // Added after every item of a justified line.
    int32_t letterSpacing = 0;

protected:
    // The entry of the character (uppercase applied) in the font's processor.
    NFontCharacter* Glyph(NFont& font, NChar c);

private:
    // Entries of characters 0..255 met by this layout. A rendered entry stays as it is
    // for its processor's life, so each is looked up under the processor's lock once
    // instead of at every pass over every line.
    NFontCharacter* glyphs[256] = {};
};

// A layout of a whole source in a rectangle (inclusive). Built on the stack for one
// layout; copies share the source and its position.
class NRenderingDrawer : public NRenderingLineDrawer
{
public:
    // Lays the whole source out (totals), then prepares the first line.
    NRenderingDrawer(NRectT<int> rect_, NRenderingSource& source_, NSet<char> flags_);

    // The next item; false when the layout is exhausted or the next line starts below
    // the rectangle.
    bool GetNext(NRenderingNextParams& params);
    // Measures the line at the next line's position and places the pen.
    void InitNextLine();

    static int ComputeMinimalHeight(NRenderingSource& source, int width, int* widestLine, NSet<char> flags);
    static int ComputeMinimalWidth(NRenderingSource& source, int height, NSet<char> flags);
    static int ComputeTotallyMinimalWidth(NRenderingSource& source, NSet<char> flags);
    // The widest run of items between break characters.
    static int ComputeLongestWordWidth(NRenderingSource& source);

    NRectT<int> rect;
    int32_t nextLineTop = 0;
    int32_t rectWidth = 0;
    int32_t rectHeight = 0;
    int32_t nextLinePosition = 0;
    int32_t totalHeight = 0;
    int32_t widestLine = 0;
    int32_t lineCount = 0;
    int32_t currentLine = 0;
    NSet<char> flags;
};
