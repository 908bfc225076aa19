// Rich-text layout and painting. Every pass runs on the caller's stack: Prepare fixes
// the items' heights for a size, Paint stacks them from the top. Lengths come from
// mark-up and skins, so sums are taken in 64 bits and saturated back to int.
#include "gui/core/NSTML.h"

#include <algorithm>
#include <cmath>

#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"

namespace
{
// Serves both as a width without limit when measuring and as a position past the end of a word's
// text.
constexpr int kUnbounded = 2147483647;
constexpr NColorOp::Enum kOp = NColorOp::AlphaBlend;

int Sat(long long v) noexcept
{
    return NRenderingSaturate(v);
}

int Max(int a, int b) noexcept
{
    return a > b ? a : b;
}

int Min(int a, int b) noexcept
{
    return a < b ? a : b;
}

int LineHeight(NFont& font) noexcept
{
    // A font without a processor counts as having no height instead of being dereferenced.
    return font.processor != nullptr ? font.processor->lineHeight : 0;
}

uint8_t MaxChannel(NColor c) noexcept
{
    uint8_t m = c.r > c.g ? c.r : c.g;
    return m > c.b ? m : c.b;
}

NColor InvertChannels(NColor c) noexcept
{
    return NColor(uint8_t(255 - c.r), uint8_t(255 - c.g), uint8_t(255 - c.b), c.a);
}

NColor InvertIf(NColor c, char inverse) noexcept
{
    return inverse != 0 ? InvertChannels(c) : c;
}

// Dark colours become their hue at full brightness, bright ones black.
NColor ContrastInvert(NColor c) noexcept
{
    // For example (100, 50, 0) has its largest channel at 100, so it is scaled by 255 / 100 to
    // (255, 127, 0); (200, 50, 0) becomes black. A black input has no hue to scale and would
    // divide by zero, hence the separate white result.
    int const m = MaxChannel(c);
    int const t = m >= 128 ? 0 : 255;
    if (m == 0)
        return NColor(uint8_t(t), uint8_t(t), uint8_t(t), c.a);
    return NColor(uint8_t(c.r * t / m), uint8_t(c.g * t / m), uint8_t(c.b * t / m), c.a);
}

uint8_t ScaleAlpha(int alpha, int by) noexcept
{
    // Adding one lets 255 act as exactly 1: 200 by 255 stays 200, 200 by 127 gives 100, and by 0
    // gives 0.
    return uint8_t(alpha * (by + 1) / 256);
}

// A vertical gradient to a slightly lighter (dark colours) or darker shade at the
// middle row and back.
void PillowGradient(NDrawer& drawer, NRectT<int> r, NColor c1)
{
    // The shade moves by 16 on the largest channel and the others follow in proportion: 100 goes
    // to 116, 200 to 184. Black has no proportion to keep and turns into the grey (16, 16, 16).
    int const m = MaxChannel(c1);
    int const m2 = m < 128 ? m + 16 : m - 16;
    NColor const c2 = m == 0 ? NColor(uint8_t(m2), uint8_t(m2), uint8_t(m2), c1.a)
                             : NColor(uint8_t(c1.r * m2 / m), uint8_t(c1.g * m2 / m), uint8_t(c1.b * m2 / m), c1.a);
    // The lower half starts one row below ym. Both halves are blended, so a shared middle row
    // would be covered twice and show as a stripe when the colour is translucent.
    int const ym = Sat(((long long)r.top + r.bottom) / 2);
    drawer.FillRectangleGradient(NRectT<int>(r.left, r.top, r.right, ym), c1, c2, NOrientation::Vertical, kOp);
    drawer.FillRectangleGradient(NRectT<int>(r.left, Sat((long long)ym + 1), r.right, r.bottom), c2, c1,
                                 NOrientation::Vertical, kOp);
}

NRectT<int> Shrunk(NRectT<int> r, int by) noexcept
{
    // Shrinking past the middle leaves left greater than right, or top greater than bottom; the
    // border loop in InvertRect tests for this.
    return NRectT<int>(Sat((long long)r.left + by), Sat((long long)r.top + by), Sat((long long)r.right - by),
                       Sat((long long)r.bottom - by));
}

// A length that is not a percentage: the style metric or standard units on the axis.
int Length(NSTMLState& state, NSTMLSize const& size, bool horizontal)
{
    if (size.kind == NSTMLSize::kMetric)
        return state.drawer->GetMetrics(size.metric);
    return horizontal ? state.drawer->ConvertStandardX(size.value) : state.drawer->ConvertStandardY(size.value);
}

bool IsPercent(NSTMLSize const& size) noexcept
{
    return size.kind == NSTMLSize::kPercent;
}

// value x room / 100, truncated toward zero.
int PercentOf(int value, int room) noexcept
{
    // Multiplying before dividing keeps the precision, and the 64-bit product cannot overflow. The
    // truncation can leave pixels over: 50 percent of 101 is 50, so two such cells cover 100.
    return Sat((long long)value * room / 100);
}

// The smallest row width at which u pixels are value percent of it.
long long RequiredWidth(int used, int value) noexcept
{
    // Rounds up because PercentOf truncates: 10 pixels at 3 percent need 334, since 3 percent of
    // 333 is just 9. The value must not be zero, and callers check that it is positive.
    long long const n = (long long)used * 100;
    long long q = n / value;
    if (n % value != 0 && n > 0)
        ++q;
    return q;
}

// A fraction of a span as a pixel offset; a value that is not a number, or one far
// outside any surface, cannot overflow the conversion.
int Offset(double numerator, double span, int pixels) noexcept
{
    double const t = std::trunc(numerator * pixels / span);
    // A NaN differs from itself, so this test catches it before the cast to int, which would be
    // undefined.
    if (!(t == t))
        return 0;
    return t > 1e9 ? 1000000000 : t < -1e9 ? -1000000000 : int(t);
}

NSTMLTableCell& Cell(NSTMLItem* item) noexcept
{
    return *static_cast<NSTMLTableCell*>(item);
}

// Cells whose width is a share of the row: percentage cells that do not size themselves.
bool IsShareCell(NSTMLTableCell const& cell) noexcept
{
    return cell.autosize == 0 && IsPercent(cell.width);
}

// Children stacked in (w, h): each gets what the others left.
int PrepareStack(NSTMLState& state, NList<NSTMLItem, 0>& items, int w, int h)
{
    // The sum is kept in 64 bits and the room left may fall below zero. Children keep the heights
    // they chose, while the stack reports no more than h to its parent.
    long long used = 0;
    for (NSTMLItem* item : items)
        used += item->Prepare(state, NVector2DT<int>(w, Sat(h - used)));
    return Min(Sat(used), h);
}

// Heights add up, while widths do not: usedWidth becomes that of the widest child. Both start at
// zero, so an empty list takes no room.
int MinimalStack(NSTMLState& state, NList<NSTMLItem, 0>& items, int width, int& usedWidth)
{
    long long sum = 0;
    usedWidth = 0;
    for (NSTMLItem* item : items)
    {
        int used = 0;
        sum += item->ComputeMinimalHeight(state, width, used);
        usedWidth = Max(usedWidth, used);
    }
    return Sat(sum);
}

int WidestTotallyMinimal(NSTMLState& state, NList<NSTMLItem, 0>& items)
{
    int widest = 0;
    for (NSTMLItem* item : items)
        widest = Max(widest, item->ComputeTotallyMinimalWidth(state));
    return widest;
}

int TotallyMinimalStack(NSTMLState& state, NList<NSTMLItem, 0>& items)
{
    long long sum = 0;
    for (NSTMLItem* item : items)
        sum += item->ComputeTotallyMinimalHeight(state);
    return Sat(sum);
}

bool AnyPlastic(NList<NSTMLItem, 0>& items)
{
    for (NSTMLItem* item : items)
        if (item->IsPlastic())
            return true;
    return false;
}

// Each item in the full width and its laid-out height, from the top.
void PaintStack(NSTMLState& state, NList<NSTMLItem, 0>& items, int left, int top, int right, char inverse)
{
    // Relies on the heights stored by the last Prepare. Rectangles include their bottom row, hence
    // the -1: height 20 at y 10 covers rows 10 to 29, and the next item starts at 30.
    long long y = top;
    for (NSTMLItem* item : items)
    {
        item->Paint(state, NRectT<int>(left, Sat(y), right, Sat(y + item->height - 1)), inverse);
        y += item->height;
    }
}
} // namespace

// ---- items ----

int NSTMLItem::Prepare(NSTMLState&, NVector2DT<int>)
{
    // The base versions take no room and draw nothing, so a type that overrides none of them has
    // no effect on a stack.
    return 0;
}
int NSTMLItem::ComputeMinimalHeight(NSTMLState&, int, int& usedWidth)
{
    usedWidth = 0;
    return 0;
}
int NSTMLItem::ComputeTotallyMinimalWidth(NSTMLState&)
{
    return 0;
}
int NSTMLItem::ComputeTotallyMinimalHeight(NSTMLState&)
{
    return 0;
}
void NSTMLItem::Paint(NSTMLState&, NRectT<int>, char) {}
bool NSTMLItem::IsPlastic()
{
    return false;
}

// Paints an item's background and returns the inverse flag its contents must be painted with, so
// it has to run before the contents. The first match among invert, fillAlpha and fillColor paints
// the background; a border is drawn as well, except when invert is set.
char NSTMLItem::InvertRect(NSTMLState& state, NRectT<int> rect, char inverse, int border, unsigned char borderAlpha)
{
    NDrawer& drawer = *state.drawer;
    if (invert != 0)
    {
        // The text colour becomes the background and the flag flips, so an inverted item inside an
        // inverted one reads normally again.
        PillowGradient(drawer, rect, InvertIf(drawer.GetColor(NStdColor::kText), inverse));
        return inverse != 0 ? 0 : 1;
    }
    if (border >= 1)
    {
        NColor c = InvertIf(drawer.GetColor(NStdColor::kText), inverse);
        c.a = ScaleAlpha(borderAlpha, c.a);
        // Frames inside an emptied rectangle draw nothing: stop there.
        for (int i = 0; i < border && rect.left <= rect.right && rect.top <= rect.bottom; ++i)
        {
            // The shrunken rectangle is also what the fill below uses: a border of 2 on 0 to 9
            // draws frames at 0 to 9 and 1 to 8 and leaves 2 to 7 to fill.
            drawer.Rectangle(rect, c, kOp);
            rect = Shrunk(rect, 1);
        }
    }
    if (fillAlpha != 0)
    {
        // A translucent wash of the text colour leaves the flag as it came in, because the
        // contents keep their contrast with what lies beneath.
        NColor c = InvertIf(drawer.GetColor(NStdColor::kText), inverse);
        c.a = ScaleAlpha(fillAlpha, c.a);
        PillowGradient(drawer, rect, c);
        return inverse;
    }
    if (fillColor.a != 0)
    {
        // An own fill colour shows the contents normally, inverted or not.
        PillowGradient(drawer, rect, inverse != 0 ? ContrastInvert(fillColor) : fillColor);
        return 0;
    }
    return inverse;
}

// ---- containers and the document ----

int NSTMLContainer::Prepare(NSTMLState& state, NVector2DT<int> size)
{
    // This is the height PaintStack reads later; the Compute methods leave it alone, so measuring
    // between Prepare and Paint does not disturb the layout.
    height = PrepareStack(state, items, size.x, size.y);
    return height;
}
int NSTMLContainer::ComputeMinimalHeight(NSTMLState& state, int width, int& usedWidth)
{
    return MinimalStack(state, items, width, usedWidth);
}
int NSTMLContainer::ComputeTotallyMinimalWidth(NSTMLState& state)
{
    return WidestTotallyMinimal(state, items);
}
int NSTMLContainer::ComputeTotallyMinimalHeight(NSTMLState& state)
{
    return TotallyMinimalStack(state, items);
}
void NSTMLContainer::Paint(NSTMLState& state, NRectT<int> rect, char inverse)
{
    // Containers have no frame: a border of 0 skips that step, and the contents use the flag that
    // comes back.
    char const inner = InvertRect(state, rect, inverse, 0, 255);
    PaintStack(state, items, rect.left, rect.top, rect.right, inner);
}
bool NSTMLContainer::IsPlastic()
{
    return AnyPlastic(items);
}

// The state lives for this call. A font of -1 means the normal one and a colour with zero alpha
// means the drawer's text colour.
void NSTML::Paint(NDrawer& drawer, NRectT<int> r, char inverse, NStdFont::Enum font, NColor color)
{
    NSTMLState state;
    state.document = this;
    state.drawer = &drawer;
    state.defaultFont = font == NStdFont::Enum(-1) ? NStdFont::kNormal : font;
    state.defaultColor = color.a == 0 ? drawer.GetColor(NStdColor::kText) : color;
    // Must come before painting, which places items by the heights set here. Rectangles include
    // their far edges, so 0 to 99 gives a size of 100.
    Prepare(state, NVector2DT<int>(Sat((long long)r.right - r.left + 1), Sat((long long)r.bottom - r.top + 1)));
    // Objects keep their own heights even when the room runs out: what does not fit is
    // cut at the rectangle rather than drawn below it.
    NClipRect const clip(drawer, r, 1);
    if (clip.IsEmpty())
        return;
    NSTMLContainer::Paint(state, r, inverse);
}

// Finds a narrow width at which the document is no taller than height_, by bisection between the
// narrowest possible layout and the one without line limits. If no tried width fits, the unlimited
// width is returned.
int NSTML::GetWidth(NDrawer& drawer, int height_, NStdFont::Enum font)
{
    if (items.GetCount() == 0)
        return 0;
    NSTMLState state;
    state.document = this;
    state.drawer = &drawer;
    state.defaultFont = font == NStdFont::Enum(-1) ? NStdFont::kNormal : font;
    state.defaultColor = drawer.GetColor(NStdColor::kText);
    int lo = 0, hi = 0;
    for (NSTMLItem* item : items)
    {
        lo = Max(lo, item->ComputeTotallyMinimalWidth(state));
        int used = 0;
        item->ComputeMinimalHeight(state, kUnbounded, used);
        hi = Max(hi, used);
    }
    // With a gap below two there is no width in between to try, and hi may even lie below lo.
    if ((long long)hi - lo < 2)
        return hi;
    // A width that is too tall moves lo up, one that fits moves hi down, so hi holds the smallest
    // width found to fit. With 40 and 200 and every try fitting, hi goes 120, 80, 60, 50, 45, 42,
    // 41. The search counts on text not growing taller as it gets wider.
    while ((long long)hi - lo > 1)
    {
        int const mid = int(((long long)lo + hi) / 2);
        long long sum = 0;
        for (NSTMLItem* item : items)
        {
            int used = 0;
            sum += item->ComputeMinimalHeight(state, mid, used);
        }
        if (sum > height_)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

// ---- paragraphs ----

NSTMLParagraph::NSTMLParagraphDataSource::NSTMLParagraphDataSource(NSTMLState& state_, NSTMLParagraph& paragraph_)
    : state(state_), paragraph(paragraph_)
{
    FillState();
}

NSTMLWord* NSTMLParagraph::NSTMLParagraphDataSource::CurrentWord() const noexcept
{
    // Null stands for a cursor outside the list, as in a paragraph without words; most callers
    // test for it.
    return word >= 0 && word < paragraph.words.GetCount() ? paragraph.words[word] : nullptr;
}

// Caches the drawing attributes of the current word, so it must run whenever word changes. For a
// word with an object just inverse is refreshed; font and colour stay those of an earlier text
// word.
void NSTMLParagraph::NSTMLParagraphDataSource::FillState()
{
    NSTMLWord const* const w = CurrentWord();
    if (w == nullptr)
        return;
    inverse = w->inverse;
    if (w->object != nullptr)
        return;
    NDrawer& drawer = *state.drawer;
    NColor const base = w->stdColor == NStdColor::Enum(-1) ? state.defaultColor : drawer.GetColor(w->stdColor);
    color = base;
    color.a = ScaleAlpha(w->alpha, base.a);
    if (w->color.a != 0)
    {
        // The word's colour gives the hue, the text colour the brightness.
        NColor c = w->color;
        c.a = ScaleAlpha(w->alpha, c.a);
        c = drawer.AdjustColor(c);
        // Scaling by level / m lifts or lowers the largest channel to that of the base: (100, 50,
        // 0) over a base of 200 becomes (200, 100, 0). A black word colour has no hue, so it turns
        // into a grey of that level.
        int const level = MaxChannel(base);
        int const m = MaxChannel(c);
        if (m == 0)
            color = NColor(uint8_t(level), uint8_t(level), uint8_t(level), c.a);
        else
            color = NColor(uint8_t(c.r * level / m), uint8_t(c.g * level / m), uint8_t(c.b * level / m), c.a);
    }
    font = &drawer.GetFont(w->font == NStdFont::Enum(-1) ? state.defaultFont : w->font);
}

// More than a test: when the current word is used up it moves the cursor to the next word with
// text and refreshes the cached state. It therefore has to return false before a character or
// object is fetched.
bool NSTMLParagraph::NSTMLParagraphDataSource::IsFinished()
{
    NSTMLWord const* const w = CurrentWord();
    if (w != nullptr && position < w->text.GetLength())
        return false;
    int const count = paragraph.words.GetCount();
    // Words with empty text are skipped, and that includes objects: an object is reached through
    // the characters its word's text holds.
    for (int i = word + 1; i < count; ++i)
        if (!paragraph.words[i]->text.IsEmpty())
        {
            word = i;
            position = 0;
            FillState();
            return false;
        }
    // Keeps later calls on the finished path, since no text reaches this position.
    position = kUnbounded;
    return true;
}

bool NSTMLParagraph::NSTMLParagraphDataSource::IsCharacter()
{
    NSTMLWord const* const w = CurrentWord();
    return w == nullptr || w->object == nullptr;
}

// Requires a current word with characters left, as after IsFinished has returned false; the word
// is not checked here. The font belongs to the same word, set by FillState.
NFont* NSTMLParagraph::NSTMLParagraphDataSource::GetNextCharacter(NChar* out)
{
    NSTMLWord const* const w = CurrentWord();
    *out = w->text[position++];
    return font;
}

NVector2DT<int> NSTMLParagraph::NSTMLParagraphDataSource::GetNextObjectSize()
{
    // An object uses up one position of its word's text, just as a character does. Valid when
    // IsCharacter has returned false, which guarantees the object pointer.
    ++position;
    return CurrentWord()->object->GetObjectSize(state);
}

// n counts characters over the texts of the words in a row. With lengths 5, 0 and 3, position 6
// leaves 1 after the first word, passes the empty one and lands on index 1 of the third. An offset
// equal to a word's length belongs to the next word with text.
void NSTMLParagraph::NSTMLParagraphDataSource::SeekToCharacter(int n)
{
    int const count = paragraph.words.GetCount();
    word = 0;
    while (word < count && n >= paragraph.words[word]->text.GetLength())
    {
        n -= paragraph.words[word]->text.GetLength();
        ++word;
    }
    if (word == count)
    {
        // Past the end: the next IsFinished finds no word left.
        word = count - 1;
        position = kUnbounded;
        return;
    }
    position = n;
    FillState();
}

namespace
{
// The height of text without characters: a line of the first word's font as the
// drawer resolves it.
int EmptyParagraphHeight(NSTMLState& state, NList<NSTMLWord, 0>& words)
{
    NStdFont::Enum const font = words.GetCount() > 0 ? words[0]->font : NStdFont::Enum(-1);
    return LineHeight(state.drawer->GetFont(font));
}
} // namespace

int NSTMLParagraph::Prepare(NSTMLState& state, NVector2DT<int> size)
{
    NSTMLParagraphDataSource source(state, *this);
    // The layout takes a rectangle with inclusive edges, so a size of 200 by 50 becomes 0 to 199
    // and 0 to 49.
    NRenderingDrawer const layout(NRectT<int>(0, 0, Sat((long long)size.x - 1), Sat((long long)size.y - 1)), source,
                                  flags);
    // Without this fallback a paragraph with no characters would collapse to nothing, and blank
    // lines would disappear from the stack.
    height = layout.totalHeight != 0 ? layout.totalHeight : EmptyParagraphHeight(state, words);
    return height;
}

int NSTMLParagraph::ComputeMinimalHeight(NSTMLState& state, int width, int& usedWidth)
{
    NSTMLParagraphDataSource source(state, *this);
    int widest = 0;
    int const h = NRenderingDrawer::ComputeMinimalHeight(source, width, &widest, flags);
    // Hands back the widest line in place of the given width; GetWidth and the table rows use it
    // to find the room really needed.
    usedWidth = widest;
    return h != 0 ? h : EmptyParagraphHeight(state, words);
}

int NSTMLParagraph::ComputeTotallyMinimalWidth(NSTMLState& state)
{
    NSTMLParagraphDataSource source(state, *this);
    return NRenderingDrawer::ComputeTotallyMinimalWidth(source, flags);
}

int NSTMLParagraph::ComputeTotallyMinimalHeight(NSTMLState& state)
{
    // A word with text but no font of its own is laid out in the state's default font, so
    // it is measured in it too: the drawer's own -1 would give a document in a large font
    // the height of a normal line, and its control would clip it. Empty words keep the
    // drawer's -1, as an empty paragraph's line does.
    int tallest = 0;
    for (NSTMLWord* w : words)
    {
        bool const inDefault = w->font == NStdFont::Enum(-1) && !w->text.IsEmpty();
        // The tallest single line is the result, so this is a lower bound that supposes the words
        // fit side by side. A paragraph without words gives 0.
        tallest = Max(tallest, LineHeight(state.drawer->GetFont(inDefault ? state.defaultFont : w->font)));
    }
    return tallest;
}

bool NSTMLParagraph::IsPlastic()
{
    return (flags.GetValue() & NTextFlags::SingleLine) == 0;
}

// Lays the text out afresh in the final rectangle. The layout moves the shared source, so
// CurrentWord and source.color are read straight after GetNext, while they describe the item it
// returned.
void NSTMLParagraph::Paint(NSTMLState& state, NRectT<int> rect, char inverse)
{
    NDrawer& drawer = *state.drawer;
    NSTMLParagraphDataSource source(state, *this);
    NRenderingDrawer layout(rect, source, flags);
    NColor const boxColor = InvertIf(drawer.GetColor(NStdColor::kText), inverse);
    char const inner = InvertRect(state, rect, inverse, 0, 255);
    NRenderingNextParams item;
    while (layout.GetNext(item))
    {
        NSTMLWord* const w = source.CurrentWord();
        // Two inversions cancel out: an inverse word in an inverted area is drawn normally, while
        // either one alone gives contrast colours.
        char const e = char((w != nullptr ? w->inverse : 0) ^ (inner != 0 ? 1 : 0));
        // The cell is filled before its glyph or object, which would otherwise be covered.
        if (w != nullptr && w->inverse != 0)
            drawer.FillRectangle(item.cell, boxColor, kOp);
        if (item.object)
        {
            if (w != nullptr && w->object != nullptr)
                w->object->Paint(state, item.cell, e);
        }
        else if (item.mask != nullptr)
        {
            drawer.AlphaMask(item.GlyphRect(), *item.mask, NVector2DT<int>(0, 0),
                             e != 0 ? ContrastInvert(source.color) : source.color, kOp);
        }
    }
}

// ---- objects ----

int NSTMLObject::Prepare(NSTMLState& state, NVector2DT<int>)
{
    // The member height is the requested NSTMLSize and hides the laid-out int of the base, which
    // is why the result is written as NSTMLItem::height. A percentage has no fixed room to refer
    // to here, so it counts as the natural height.
    int const natural = GetObjectSize(state).y;
    NSTMLItem::height = IsPercent(height) ? natural : Max(natural, Length(state, height, false));
    return NSTMLItem::height;
}
int NSTMLObject::ComputeMinimalHeight(NSTMLState& state, int, int& usedWidth)
{
    NVector2DT<int> const size = GetObjectSize(state);
    usedWidth = size.x;
    return size.y;
}
int NSTMLObject::ComputeTotallyMinimalWidth(NSTMLState& state)
{
    return GetObjectSize(state).x;
}
int NSTMLObject::ComputeTotallyMinimalHeight(NSTMLState& state)
{
    return GetObjectSize(state).y;
}
bool NSTMLObject::IsPlastic()
{
    return false;
}
NVector2DT<int> NSTMLObject::GetObjectSize(NSTMLState&)
{
    return NVector2DT<int>(1, 1);
}
void NSTMLObject::PaintObject(NSTMLState&, NRectT<int>, char) {}

namespace
{
// The object's extent on one axis in a room of the given size.
int ObjectExtent(NSTMLState& state, NSTMLSize const& wanted, int natural, int room, bool horizontal)
{
    // Metrics must be handled before the zero test: ParseString leaves their value at 0, so they
    // would otherwise be taken as no size given.
    if (wanted.kind == NSTMLSize::kMetric)
        return Max(natural, Min(state.drawer->GetMetrics(wanted.metric), room));
    if (wanted.value == 0)
        return natural;
    // A fixed length is limited to the room, but the natural size remains the floor, even when
    // that is larger than the room.
    if (wanted.kind == NSTMLSize::kAbsolute)
        return Max(natural, Min(Length(state, wanted, horizontal), room));
    return Max(natural, PercentOf(wanted.value, room));
}

// Where an extent starts in [low, high]: 0 start, 1 centre, 2 end.
int Place(int low, int high, int room, int extent, int where)
{
    // An extent too large for the room starts at the low edge, so the cut falls on the far side.
    // In 0 to 99, an extent of 40 starts at 60 for the end and at (0 + 99 - 40 + 1) / 2 = 30 for
    // the centre.
    if (extent >= room || where == 0)
        return low;
    if (where == 2)
        return Sat((long long)high - extent + 1);
    return Sat(((long long)low + high - extent + 1) / 2);
}
} // namespace

// Turns the wanted size and alignment into a box and passes it to PaintObject, the part that
// derived types replace. The box is cut to the rectangle afterwards, because a natural size may
// exceed it.
void NSTMLObject::Paint(NSTMLState& state, NRectT<int> rect, char inverse)
{
    int const W = Sat((long long)rect.right - rect.left + 1);
    int const H = Sat((long long)rect.bottom - rect.top + 1);
    NVector2DT<int> const natural = GetObjectSize(state);
    int const w = ObjectExtent(state, width, natural.x, W, true);
    int const h = ObjectExtent(state, height, natural.y, H, false);
    // Reduces both layouts to the codes of Place; a value other than the two named ends counts as
    // centred.
    int const hWhere = align == NHorizontalObjectLayout::kLeft ? 0 : align == NHorizontalObjectLayout::kRight ? 2 : 1;
    int const vWhere = valign == NVerticalObjectLayout::kTop ? 0 : valign == NVerticalObjectLayout::kBottom ? 2 : 1;
    int const x = Place(rect.left, rect.right, W, w, hWhere);
    int const y = Place(rect.top, rect.bottom, H, h, vWhere);
    NRectT<int> box(x, y, Sat((long long)x + w - 1), Sat((long long)y + h - 1));
    box.left = Max(box.left, rect.left);
    box.top = Max(box.top, rect.top);
    box.right = Min(box.right, rect.right);
    box.bottom = Min(box.bottom, rect.bottom);
    PaintObject(state, box, inverse);
}

namespace
{
// Open addressing: probing starts at a slot derived from the key and runs on, wrapping at the end.
// A slot key of -1 marks the end of a chain, so slots must be filled along this same path.
NSTML::ImageSlot const* FindImage(NSTML const* document, uint32_t key) noexcept
{
    if (document == nullptr)
        return nullptr;
    // Folds the four bytes together by xor, so that each of them affects the start: key 0x4241
    // gives 0x41 ^ 0x42 = 0x03 in the low byte. The mask works as a range limit because
    // kImageSlots is taken to be a power of two.
    uint32_t const start = (key ^ key >> 8 ^ key >> 16 ^ key >> 24) & uint32_t(NSTML::kImageSlots - 1);
    // The bound on the steps ends the search in a table with no free slot.
    for (int i = 0; i < NSTML::kImageSlots; ++i)
    {
        NSTML::ImageSlot const& slot = document->images[(start + uint32_t(i)) % NSTML::kImageSlots];
        if (slot.key == -1)
            return nullptr;
        if (uint32_t(slot.key) == key)
            return &slot;
    }
    return nullptr;
}
} // namespace

NVector2DT<int> NSTMLImage::GetObjectSize(NSTMLState& state)
{
    if (kind == kStdBitmap)
        return state.drawer->GetBitmap(NStdBitmap::Enum(value)).GetSize();
    if (kind == kStdIcon)
        return state.drawer->GetIcon(NStdIcon::Enum(value)).GetSize();
    // A bitmap is preferred to a mask, in the same order as in PaintObject, so that the measured
    // picture is the one drawn. A key without a picture measures 0 by 0.
    NSTML::ImageSlot const* const slot = FindImage(state.document, value);
    if (slot != nullptr && slot->bitmap != nullptr)
        return slot->bitmap->GetSize();
    if (slot != nullptr && slot->mask != nullptr)
        return slot->mask->GetSize();
    return NVector2DT<int>(0, 0);
}

void NSTMLImage::PaintObject(NSTMLState& state, NRectT<int> rect, char inverse)
{
    NDrawer& drawer = *state.drawer;
    NBitmap* bitmap = nullptr;
    NAlphaMask* mask = nullptr;
    if (kind == kStdBitmap)
        bitmap = &drawer.GetBitmap(NStdBitmap::Enum(value));
    else if (kind == kStdIcon)
        mask = &drawer.GetIcon(NStdIcon::Enum(value));
    else if (NSTML::ImageSlot const* const slot = FindImage(state.document, value))
    {
        bitmap = slot->bitmap;
        mask = bitmap == nullptr ? slot->mask : nullptr;
    }
    // Source rectangles are inclusive, so a picture with a zero side would give a last index of
    // -1; both branches skip those. A bitmap keeps its own colours, whereas a mask is drawn in the
    // default colour and follows the inverse flag.
    if (bitmap != nullptr)
    {
        if (bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0)
            drawer.StretchBlt(rect, *bitmap, NRectT<int>(0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1),
                              drawer.GetColor(NStdColor::kShape).a, kOp);
    }
    else if (mask != nullptr && mask->GetWidth() > 0 && mask->GetHeight() > 0)
    {
        NColor const c = inverse != 0 ? ContrastInvert(state.defaultColor) : state.defaultColor;
        drawer.AlignedBlt<NAlphaMask, NColor>(rect, *mask, NRectT<int>(0, 0, mask->GetWidth() - 1, mask->GetHeight() - 1),
                                              NSet<unsigned char>(), c, kOp, NVector2DT<int>(-1, -1));
    }
}

NVector2DT<int> NSTMLLine::GetObjectSize(NSTMLState&)
{
    // The spacing counts on both sides: a thickness of 2 with a vspace of 3 takes 8 rows. The
    // width starts from one pixel, and the 100 percent set in the constructor stretches it.
    return NVector2DT<int>(Sat(1 + 2LL * hspace), Sat(thickness + 2LL * vspace));
}

void NSTMLLine::PaintObject(NSTMLState& state, NRectT<int> rect, char inverse)
{
    NColor c = state.drawer->GetColor(color);
    c.a = ScaleAlpha(alpha, c.a);
    if (c.a == 0)
        return;
    // Centres the stroke within the spacing: thickness 2 in rows 10 to 19 gives (10 + 19 - 2 + 1)
    // / 2 = 14, so it covers rows 14 and 15.
    int const y = Sat(((long long)rect.top + rect.bottom - thickness + 1) / 2);
    state.drawer->FillRectangle(NRectT<int>(Sat((long long)rect.left + hspace), y, Sat((long long)rect.right - hspace),
                                            Sat((long long)y + thickness - 1)),
                                InvertIf(c, inverse), kOp);
}

NVector2DT<int> NSTMLRectangle::GetObjectSize(NSTMLState&)
{
    return NVector2DT<int>(1, 1);
}

void NSTMLRectangle::PaintObject(NSTMLState& state, NRectT<int> rect, char)
{
    NDrawer& drawer = *state.drawer;
    // The frame takes one pixel off each side, so a translucent fill is not blended over it.
    // Without a border the fill reaches the edge.
    if (borderColor.a != 0)
    {
        drawer.Rectangle(rect, drawer.AdjustColor(borderColor), kOp);
        rect = Shrunk(rect, 1);
    }
    if (color.a != 0)
        drawer.FillRectangle(rect, drawer.AdjustColor(color), kOp);
}

NVector2DT<int> NSTMLIndicator::GetObjectSize(NSTMLState&)
{
    return NVector2DT<int>(1, 1);
}

// Draws a bar from the point of middle to the point of value on a scale from min to max, then the
// frame and the mark over it. With 0 to 100, middle 50 and value 75 on a rectangle from 0 to 200,
// the bar runs from 100 to 150.
void NSTMLIndicator::PaintObject(NSTMLState& state, NRectT<int> rect, char)
{
    NDrawer& drawer = *state.drawer;
    int const D = Sat((long long)rect.right - rect.left);
    double const span = max - min;
    // An empty range has no scale: bar and mark stand at the left edge.
    bool const flat = !(span != 0.0);
    int const mid = flat ? rect.left : Sat((long long)rect.left + Offset(middle - min, span, D));
    if (color.a != 0)
    {
        // Clamping keeps the bar within the scale when the value lies beyond its ends; middle is
        // used as given.
        double const v = value < min ? min : value > max ? max : value;
        // The bar may run either way from the middle, so its ends are sorted by Min and Max below.
        int const pos = flat ? rect.left : Sat((long long)rect.left + Offset(v - min, span, D));
        PillowGradient(drawer, NRectT<int>(Min(mid, pos), Sat((long long)rect.top + 1), Max(mid, pos),
                                           Sat((long long)rect.bottom - 1)),
                       color);
    }
    if (borderColor.a != 0)
    {
        NColor const b = drawer.AdjustColor(borderColor);
        drawer.Rectangle(Shrunk(rect, 1), b, kOp);
        // A three-pixel mark centred on mid, painted last so that the bar does not hide it.
        drawer.FillRectangle(NRectT<int>(Sat((long long)mid - 1), Sat((long long)rect.top + 2), Sat((long long)mid + 1),
                                         Sat((long long)rect.bottom - 2)),
                             b, kOp);
    }
}

// ---- tables ----

int NSTMLTableCell::Inset(NSTMLState& state) const
{
    // Covers both sides together. The horizontal conversion is used for padding and border
    // throughout, so the inset is the same in height and width.
    return Sat(2 * ((long long)state.drawer->ConvertStandardX(padding) + state.drawer->ConvertStandardX(border)));
}

// The children get the room inside the inset, and the stored height includes the inset again.
// Paint depends on this when it subtracts the height to align the contents.
int NSTMLTableCell::Prepare(NSTMLState& state, NVector2DT<int> size)
{
    int const c = Inset(state);
    int const inner = Sat((long long)size.y - c);
    height = Sat((long long)PrepareStack(state, items, Sat((long long)size.x - c), inner) + c);
    return height;
}

int NSTMLTableCell::ComputeMinimalHeight(NSTMLState& state, int width_, int& usedWidth)
{
    int const c = Inset(state);
    int const h = MinimalStack(state, items, Sat((long long)width_ - c), usedWidth);
    // The children report their own width, so the inset is added back to make it the cell's outer
    // width.
    usedWidth = Sat((long long)usedWidth + c);
    return Sat((long long)h + c);
}

int NSTMLTableCell::ComputeTotallyMinimalWidth(NSTMLState& state)
{
    int w = WidestTotallyMinimal(state, items);
    // A fixed width describes the contents, with the inset added outside it. A percentage sets no
    // floor here; the row turns it into a required width.
    if (!IsPercent(width))
        w = Max(w, Length(state, width, true));
    return Sat((long long)w + Inset(state));
}

int NSTMLTableCell::ComputeTotallyMinimalHeight(NSTMLState& state)
{
    return Sat((long long)TotallyMinimalStack(state, items) + Inset(state));
}

// Places the contents by the height from Prepare, which may be less than that of the rectangle
// when a neighbouring cell is taller.
void NSTMLTableCell::Paint(NSTMLState& state, NRectT<int> rect, char inverse)
{
    NDrawer& drawer = *state.drawer;
    int const pb = Sat((long long)drawer.ConvertStandardX(padding) + drawer.ConvertStandardX(border));
    char const inner = InvertRect(state, rect, inverse, drawer.ConvertStandardX(border), borderAlpha);
    long long const first = (long long)rect.top + pb;
    long long top = first;
    // With rows 0 to 99, an inset of 5 per side and a height of 40, the bottom case gives 99 + 5 +
    // 1 - 40 = 65, so 30 rows of contents end at 94. The centre case gives 35. Contents that are
    // too tall start at first, never above it.
    if (valign == NVerticalObjectLayout::kBottom)
        top = std::max(first, (long long)rect.bottom + pb + 1 - height);
    else if (valign == NVerticalObjectLayout::kCenter)
        top = std::max(first, ((long long)rect.top + rect.bottom + 2LL * pb + 2 - height) / 2);
    PaintStack(state, items, Sat((long long)rect.left + pb), Sat(top), Sat((long long)rect.right - pb), inner);
}

// Besides the sum, this stores laidOutWidth in the cells that are not shares and settles
// percentages left at 0. The other row passes rely on both, so it runs before they read cell
// widths.
int NSTMLTableRow::GetConstantWidthCellSum(NSTMLState& state)
{
    long long fixed = 0, percentTotal = 0;
    int open = 0;
    for (NSTMLItem* item : items)
    {
        NSTMLTableCell& cell = Cell(item);
        // Tested before the width kind, so an autosize cell ignores its width. It is measured
        // without a limit, as if no line had to wrap.
        if (cell.autosize != 0)
        {
            // The reported width already holds the inset: it counts twice.
            int used = 0;
            cell.ComputeMinimalHeight(state, kUnbounded, used);
            cell.laidOutWidth = Sat((long long)used + cell.Inset(state));
            fixed += cell.laidOutWidth;
        }
        else if (!IsPercent(cell.width))
        {
            cell.laidOutWidth = Sat((long long)Length(state, cell.width, true) + cell.Inset(state));
            fixed += cell.laidOutWidth;
        }
        else
        {
            percentTotal += cell.width.value;
            if (cell.width.value == 0)
                ++open;
        }
    }
    if (open > 0)
    {
        // Shares of what the given percentages leave, written into the cells for good;
        // percentages over 100 leave nothing rather than negative shares.
        long long rest = percentTotal < 100 ? 100 - percentTotal : 0;
        for (NSTMLItem* item : items)
        {
            NSTMLTableCell& cell = Cell(item);
            if (!IsShareCell(cell) || cell.width.value != 0)
                continue;
            // Dividing what is left by the cells still open spreads the rounding without losing
            // any: 100 over three cells gives 33, 33 and 34.
            long long const share = rest / open;
            rest -= share;
            --open;
            cell.width.value = int32_t(share);
        }
    }
    return Sat(fixed);
}

namespace
{
struct RowInsets
{
    int pb = 0;     // padding + border
    int inset = 0;  // 2 x (padding + border)
    int spaces = 0; // the cell spaces between n cells
};

RowInsets Insets(NSTMLState& state, NSTMLTableRow const& row)
{
    RowInsets r;
    r.pb = Sat((long long)state.drawer->ConvertStandardX(row.padding) + state.drawer->ConvertStandardX(row.border));
    r.inset = Sat(2LL * r.pb);
    int const n = row.items.GetCount();
    // The test keeps an empty row from getting minus one space.
    r.spaces = n > 1 ? Sat((long long)row.cellSpaces * (n - 1)) : 0;
    return r;
}

// The room the share cells divide among them at a row width.
int ShareRoom(int width, int fixed, RowInsets const& r)
{
    return Sat((long long)width - fixed - r.inset - r.spaces);
}
} // namespace

// Cell widths have to be settled before the cells are prepared, because the wrapping of text
// decides their heights. The tallest cell then sets the height of the row.
int NSTMLTableRow::Prepare(NSTMLState& state, NVector2DT<int> size)
{
    int const fixed = GetConstantWidthCellSum(state);
    RowInsets const r = Insets(state, *this);
    int const room = ShareRoom(size.x, fixed, r);
    int const inner = Sat((long long)size.y - r.inset);
    int content = 0;
    for (NSTMLItem* item : items)
    {
        NSTMLTableCell& cell = Cell(item);
        // The other cells already got their width from GetConstantWidthCellSum.
        if (IsShareCell(cell))
            cell.laidOutWidth = PercentOf(cell.width.value, room);
        content = Max(content, cell.Prepare(state, NVector2DT<int>(cell.laidOutWidth, inner)));
    }
    content = Sat((long long)content + r.inset);
    int h = content;
    // A requested height is limited to the room given but does not cut the contents. Absolute 0
    // means no request and leaves the content height.
    if (height.kind == NSTMLSize::kMetric)
        h = Max(content, Min(state.drawer->GetMetrics(height.metric), size.y));
    else if (height.kind == NSTMLSize::kAbsolute && height.value != 0)
        h = Max(content, Min(state.drawer->ConvertStandardY(height.value), size.y));
    else if (height.kind == NSTMLSize::kPercent)
        h = Max(content, PercentOf(height.value, size.y));
    NSTMLItem::height = h;
    return h;
}

int NSTMLTableRow::ComputeMinimalHeight(NSTMLState& state, int width_, int& usedWidth)
{
    // With a height given in fixed terms the cells need no measuring; the width reported is then
    // the smallest possible. A percentage goes on to the content height, since no room is known
    // here to take it from.
    if (height.kind == NSTMLSize::kMetric || (height.kind == NSTMLSize::kAbsolute && height.value != 0))
    {
        usedWidth = ComputeTotallyMinimalWidth(state);
        return Length(state, height, false);
    }
    int const fixed = GetConstantWidthCellSum(state);
    RowInsets const r = Insets(state, *this);
    int const room = ShareRoom(width_, fixed, r);
    long long used = (long long)r.inset + r.spaces;
    long long required = 0;
    int tallest = 0;
    for (NSTMLItem* item : items)
    {
        NSTMLTableCell& cell = Cell(item);
        bool const share = IsShareCell(cell);
        // The shares are tried at the given width, whereas usedWidth is worked out backwards from
        // what their contents really used.
        int const w = share ? PercentOf(cell.width.value, room) : cell.laidOutWidth;
        int u = 0;
        tallest = Max(tallest, cell.ComputeMinimalHeight(state, w, u));
        if (!share)
            used += w;
        else if (cell.width.value > 0)
            required = std::max(required, RequiredWidth(u, cell.width.value));
    }
    // The share cells split one common room, so the most demanding of them decides: 30 pixels at
    // 25 percent need 120 and 60 at 75 percent need 80, so 120 is added to the fixed cells, inset
    // and spaces.
    usedWidth = Sat(used + required);
    return Sat((long long)tallest + r.inset);
}

int NSTMLTableRow::ComputeTotallyMinimalWidth(NSTMLState& state)
{
    // Also assigns the open percentages, without which cells still at 0 would be left out of the
    // requirement below.
    int const fixed = GetConstantWidthCellSum(state);
    RowInsets const r = Insets(state, *this);
    long long required = 0;
    for (NSTMLItem* item : items)
    {
        NSTMLTableCell& cell = Cell(item);
        // A share of 0 is skipped, as no row width could satisfy it and RequiredWidth would divide
        // by zero.
        if (IsShareCell(cell) && cell.width.value >= 1)
            required = std::max(required, RequiredWidth(cell.ComputeTotallyMinimalWidth(state), cell.width.value));
    }
    return Sat(fixed + required + r.inset + r.spaces);
}

int NSTMLTableRow::ComputeTotallyMinimalHeight(NSTMLState& state)
{
    if (height.kind == NSTMLSize::kAbsolute && height.value != 0)
        return state.drawer->ConvertStandardY(height.value);
    if (height.kind == NSTMLSize::kMetric)
        return state.drawer->GetMetrics(height.metric);
    int tallest = 0;
    for (NSTMLItem* item : items)
        tallest = Max(tallest, item->ComputeTotallyMinimalHeight(state));
    // Reached when no fixed height is given, so the tallest cell decides; a percentage is treated
    // like no height at all.
    return Sat((long long)tallest + Insets(state, *this).inset);
}

// Works the widths out again from the rectangle instead of relying on those from Prepare, so
// shares follow the width really painted. The cells get the full inner height and align their
// contents in it themselves.
void NSTMLTableRow::Paint(NSTMLState& state, NRectT<int> rect, char inverse)
{
    RowInsets const r = Insets(state, *this);
    char const inner = InvertRect(state, rect, inverse, state.drawer->ConvertStandardX(border), borderAlpha);
    int const fixed = GetConstantWidthCellSum(state);
    int const room = ShareRoom(Sat((long long)rect.right - rect.left + 1), fixed, r);
    long long x = (long long)rect.left + r.pb;
    int const top = Sat((long long)rect.top + r.pb), bottom = Sat((long long)rect.bottom - r.pb);
    for (NSTMLItem* item : items)
    {
        NSTMLTableCell& cell = Cell(item);
        if (IsShareCell(cell))
            cell.laidOutWidth = PercentOf(cell.width.value, room);
        cell.Paint(state, NRectT<int>(Sat(x), top, Sat(x + cell.laidOutWidth - 1), bottom), inner);
        // The advance must match ShareRoom, which took off the same cell spaces in the same
        // unconverted pixels; otherwise the last cell would miss the right edge.
        x += (long long)cell.laidOutWidth + cellSpaces;
    }
}
