/*
 * Measures and paints a content's text, image or rich text with a drawer, and fills the content's
 * fields from layout XML. The measuring calls start from one Measure record, choose between rich
 * text, text, image or both, and add the borders at the end. Paint makes the same choice with
 * rectangles, after GetHeight and GetWidth have told it the size to align. Rich text hangs on the
 * content's data as a payload, and its documents come from a factory kept in one shared pointer.
 * NRegisterContentPainter has to run before layouts are read, or an stml key gives rich text
 * without a document.
 */
#include "gui/core/NContentPainter.h"

#include <algorithm>
#include <atomic>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"
#include "gui/core/NContentSTMLDocument.h"

namespace
{
// Stored with release and loaded with acquire, so a reader that sees the function also sees what
// was written before it was set.
std::atomic<NContentPainter::STMLFactory> Factory{nullptr};

// Scales one alpha by another without a division. The + 1 makes 255 leave a unchanged: 200 * 256
// >> 8 = 200. A b of 0 still gives 0 for a up to 255, as 255 * 1 >> 8 = 0; everything between
// rounds down.
uint8_t Weight(int a, int b) noexcept
{
    return uint8_t((a * (b + 1)) >> 8);
}

// What every measuring step shares.
struct Measure
{
    // Holds references to the content's data and the drawer's font, so the content must have data
    // (the callers return early when it has none) and must outlive the record. Only the text is a
    // copy, because ProcessText changes it.
    Measure(NContent const& content, NDrawer& drawer)
        : data(*content.GetData()), font(drawer.GetFont(data.font)), text(content.GetText())
    {
        NContent::ProcessText(text);
        bx = NContentPainter::GetBorderSizeX(data, drawer);
        by = NContentPainter::GetBorderSizeY(data, drawer);
        // An empty text counts as no text here, so the width and height calls treat such a content
        // as an image alone. GetSize asks for hasText instead and still reserves a line for it.
        withText = data.Has(NContentData::hasText) && text.GetLength() > 0;
        horizontal = data.side == NSide::kLeft || data.side == NSide::kRight;
        if (NBaseBitmap* const image = NContentPainter::GetBitmap(content, drawer))
        {
            NVector2DT<int> const size = NContentPainter::DisplaySize(*image, drawer);
            iw = size.x;
            ih = size.y;
            withImage = true;
        }
        // Filled in even without an image, which is why the minimal sizes add it only when
        // withImage is set.
        s = NContentPainter::EffectiveSpacing(data, drawer, horizontal);
    }

    // Must stay declared before font: members are initialised in this order, and the font is
    // looked up through data.
    NContentData const& data;
    NFont& font;
    NStringT<60> text;
    int bx = 0, by = 0, iw = 0, ih = 0, s = 0;
    bool withText = false, withImage = false, horizontal = true;
};

// Null both for content that is not rich text and for rich text whose document was never built;
// callers then measure 0 or paint nothing.
NContentSTML* Document(NContentData const& data) noexcept
{
    return data.Has(NContentData::isSTML) ? NContentPainter::GetSTML(data) : nullptr;
}
} // namespace

// Starts from an empty payload, so a field added to the class is lost in copies unless it is
// carried over here. The caller owns the result.
NContentPayload* NContentGuiPayload::Clone() const
{
    auto* copy = new NContentGuiPayload();
    if (stml)
        copy->stml.reset(stml->Clone());
    copy->ownedImage = ownedImage;
    return copy;
}

NBaseBitmap* NContentPainter::GetBitmap(NContent const& content, NDrawer& drawer)
{
    NContentData const* const d = content.GetData();
    if (d == nullptr || !d->Has(NContentData::hasImage))
        return nullptr;
    // The kind alone decides the cast, with no check at run time, so image and imageKind have to
    // change together. Standard images are stored as an index and looked up on each call, so they
    // follow the drawer in use.
    switch (d->imageKind)
    {
    case NContentData::kBitmap: return static_cast<NBitmap*>(d->image);
    case NContentData::kAlphaMask: return static_cast<NAlphaMask*>(d->image);
    case NContentData::kStdIcon: return &drawer.GetIcon(NStdIcon::Enum(d->imageIndex));
    case NContentData::kStdBitmap: return &drawer.GetBitmap(NStdBitmap::Enum(d->imageIndex));
    default: return nullptr;
    }
}

int NContentPainter::GetBorderSizeX(NContentData const& data, NDrawer& drawer)
{
    // The flag marks a border as given, not its value, so an explicit border of 0 is kept instead
    // of being replaced by the style's.
    return data.Has(NContentData::borderXSet) ? data.borderX : drawer.GetMetrics(NStyleMetrics::kXBorderInNContent);
}

int NContentPainter::GetBorderSizeY(NContentData const& data, NDrawer& drawer)
{
    return data.Has(NContentData::borderYSet) ? data.borderY : drawer.GetMetrics(NStyleMetrics::kYBorderInNContent);
}

int NContentPainter::EffectiveSpacing(NContentData const& data, NDrawer& drawer, bool horizontal)
{
    int const metric =
        drawer.GetMetrics(horizontal ? NStyleMetrics::kXSpaceInNContent : NStyleMetrics::kYSpaceInNContent);
    // The spacing comes from layout files: held to a size that keeps every sum of
    // lengths below inside an int.
    constexpr int kLimit = 1 << 24;
    // A negative gap needs both values negative: a spacing of -3 with a metric of 4 gives 4. A
    // spacing of 50000000 is cut to 16777216.
    return std::clamp(std::max(data.spacing, metric), -kLimit, kLimit);
}

NVector2DT<int> NContentPainter::DisplaySize(NBaseBitmap const& image, NDrawer& drawer)
{
    if (!image.GetFlag(NBaseBitmap::ScaleToDisplay))
        return image.GetSize();
    // A factor below 1 counts as 1, which also keeps the division from meeting 0. If the drawer
    // converts a width of 64 to 96, a factor of 2 gives 48.
    int const factor = image.resolutionFactor >= 1 ? image.resolutionFactor : 1;
    return NVector2DT<int>(drawer.ConvertStandardX(image.GetWidth()) / factor,
                           drawer.ConvertStandardY(image.GetHeight()) / factor);
}

void NContentPainter::PaintImage(NContentData const& data, NDrawer& drawer, NRectT<int> const& r,
                                 NBaseBitmap& image, NSet<unsigned char> placement, unsigned char alpha,
                                 NColorOp::Enum op)
{
    NVector2DT<int> const display = DisplaySize(image, drawer);
    // Rectangles include their last row and column, hence the - 1: an image 16 wide spans 0 to 15.
    NRectT<int> const source(0, 0, image.GetWidth() - 1, image.GetHeight() - 1);
    if (data.imageKind == NContentData::kAlphaMask || data.imageKind == NContentData::kStdIcon)
    {
        // These two kinds are drawn in one colour. An imageColor of -1 means that no standard
        // colour was chosen, so the content's own colour applies.
        NColor c = int(data.imageColor) == -1 ? data.color : drawer.GetColor(data.imageColor);
        c.a = Weight(alpha, c.a);
        drawer.AlignedBlt<NAlphaMask, NColor>(r, static_cast<NAlphaMask&>(image), source, placement, c, op, display);
        return;
    }
    // Only the alpha of the shape colour is used, so a style that makes it half transparent fades
    // bitmaps as well.
    NColor const s = drawer.GetColor(NStdColor::kShape);
    drawer.AlignedBlt<NBitmap, unsigned char>(r, static_cast<NBitmap&>(image), source, placement,
                                              Weight(alpha, s.a), op, display);
}

// Narrows the rectangle to the aligned content, takes the borders off and then draws rich text,
// text, image, or text and image side by side. A content without data paints nothing.
void NContentPainter::Paint(NContent const& content, NDrawer& drawer, NRectT<int> const& rect,
                            NSet<char> const* alignment, unsigned char alpha)
{
    NContentData const* const d = content.GetData();
    if (d == nullptr)
        return;
    int const bx = GetBorderSizeX(*d, drawer);
    int const by = GetBorderSizeY(*d, drawer);
    NColor color = int(d->textColor) == -1 ? d->color : drawer.GetColor(d->textColor);
    // The caller's alpha, the content's opacity and the colour's own alpha multiply. An opacity of
    // 128 on an opaque colour gives 128, and a caller's alpha of 255 leaves it at 128.
    color.a = Weight(alpha, Weight(d->opacity, color.a));
    NFont& font = drawer.GetFont(d->font);

    // Covers the full rectangle, borders included, and lives to the end of the method, so it
    // applies to every draw below. When nothing is left to draw, the call ends before any
    // measuring.
    NClipRect clip(drawer, rect, 1);
    if (clip.IsEmpty())
        return;

    NRectT<int> r = rect;
    // Bits 1 and 2 hold the content at the left or right, 4 and 8 at the top or bottom; with
    // neither bit of a pair it is centred on that axis. Left-top keeps the whole rectangle and
    // needs no measuring.
    int const a = (alignment != nullptr ? *alignment : d->alignment).GetValue();
    if (a != NAlignment::kLeftTop)
    {
        // The height comes first, for the width on offer, and then the width needed at that
        // height, so wrapped text gets a box no wider than its lines ask for.
        int h = GetHeight(content, drawer, rect.right - rect.left + 1, nullptr);
        int w = GetWidth(content, drawer, h);
        // If either size is below 1, the content keeps the full rectangle.
        if (w >= 1 && h >= 1)
        {
            // Content larger than the rectangle is cut to it; otherwise centring would push its
            // left or top edge outside.
            w = std::min(w, rect.right - rect.left + 1);
            h = std::min(h, rect.bottom - rect.top + 1);
            if (a & 1)
                r.right = r.left + w - 1;
            else if (a & 2)
                r.left = r.right + 1 - w;
            else
            {
                // In a rectangle from 0 to 99, a width of 40 is centred as 30 to 69, while bit 2
                // alone would place it at 60 to 99.
                r.left += (rect.right - rect.left + 1 - w) / 2;
                r.right = r.left + w - 1;
            }
            if (a & 4)
                r.bottom = r.top + h - 1;
            else if (a & 8)
                r.top = r.bottom + 1 - h;
            else
            {
                r.top += (rect.bottom - rect.top + 1 - h) / 2;
                r.bottom = r.top + h - 1;
            }
        }
    }
    r.left += bx;
    r.right -= bx;
    r.top += by;
    r.bottom -= by;

    if (d->Has(NContentData::isSTML))
    {
        // A standard text colour is not passed on: the colour of alpha 0 tells the document to
        // choose its own.
        if (NContentSTML* const doc = Document(*d))
            doc->Paint(drawer, r, d->font, int(d->textColor) == -1 ? color : NColor(0, 0, 0, 0));
        return;
    }
    NStringT<60> text = content.GetText();
    NContent::ProcessText(text);
    NBaseBitmap* const image = GetBitmap(content, drawer);
    uint8_t const imageAlpha = Weight(d->imageOpacity, alpha);
    bool const withText = d->Has(NContentData::hasText);
    if (withText && image == nullptr)
    {
        drawer.AlignedTextOut(font, r, text, d->textFlags, color, NColorOp::AlphaBlend);
        return;
    }
    if (image == nullptr)
        return;
    if (!withText)
    {
        PaintImage(*d, drawer, r, *image, d->imagePlacement, imageAlpha, NColorOp::AlphaBlend);
        return;
    }
    NVector2DT<int> const display = DisplaySize(*image, drawer);
    int const iw = display.x, ih = display.y;
    bool const horizontal = d->side == NSide::kLeft || d->side == NSide::kRight;
    int const s = EffectiveSpacing(*d, drawer, horizontal);
    NRectT<int> textBox = r, imageBox = r;
    // The side says where the text goes, and the image takes the opposite edge. With r from 0 to
    // 99, an image 16 wide and a gap of 4, kLeft ends the text at 79 and puts the image at 84 to
    // 99; kRight puts the image at 0 to 15 and starts the text at 20.
    switch (d->side)
    {
    case NSide::kLeft:
        textBox.right = r.right - s - iw;
        imageBox.left = r.right - iw + 1;
        break;
    case NSide::kRight:
        textBox.left = r.left + iw + s;
        imageBox.right = r.left + iw - 1;
        break;
    case NSide::kTop:
        textBox.bottom = r.bottom - s - ih;
        imageBox.top = r.bottom - ih + 1;
        break;
    case NSide::kBottom:
        textBox.top = r.top + ih + s;
        imageBox.bottom = r.top + ih - 1;
        break;
    default: return;
    }
    drawer.AlignedTextOut(font, textBox, text, d->textFlags, color, NColorOp::AlphaBlend);
    PaintImage(*d, drawer, imageBox, *image, d->imagePlacement, imageAlpha, NColorOp::AlphaBlend);
}

// Gives the natural size, with no width or height to fit into. Both results are cleared first, so
// a content without data reports 0 by 0.
void NContentPainter::GetSize(NContent const& content, NDrawer& drawer, int& width, int& height)
{
    width = height = 0;
    if (content.GetData() == nullptr)
        return;
    Measure m(content, drawer);
    if (m.data.Has(NContentData::isSTML))
    {
        if (NContentSTML* const doc = Document(m.data))
        {
            // The document's width depends on the height given to it, so the height has to be
            // known first.
            height = doc->GetTotallyMinimalHeight(drawer, m.data.font);
            width = doc->GetWidth(drawer, height, m.data.font);
        }
    }
    else if (m.data.Has(NContentData::hasText))
    {
        // An empty text keeps the height of one line if the font has a processor, so a label does
        // not lose its row when its text is emptied.
        NVector2DT<int> t(0, m.font.processor != nullptr ? m.font.processor->lineHeight : 0);
        if (m.text.GetLength() > 0)
            t = m.font.GetTextSize(m.text);
        if (!m.withImage)
        {
            width = t.x;
            height = t.y;
        }
        else if (m.horizontal)
        {
            width = m.iw + t.x + m.s;
            height = std::max(t.y, m.ih);
        }
        else
        {
            width = std::max(t.x, m.iw);
            height = m.ih + t.y + m.s;
        }
    }
    else if (m.withImage)
    {
        width = m.iw;
        height = m.ih;
    }
    // A width of 0 stays 0, while the height gets its borders in any case: an empty text with a
    // line of 14 and borders of 2 gives 0 by 18.
    if (width >= 1)
        width += 2 * m.bx;
    height += 2 * m.by;
}

int NContentPainter::GetWidth(NContent const& content, NDrawer& drawer, int height)
{
    if (content.GetData() == nullptr)
        return 0;
    Measure m(content, drawer);
    // Both the parameter and the result are outer sizes: the borders come off the height here and
    // go onto the width at the end.
    int const h = height - 2 * m.by;
    int w = 0;
    if (m.data.Has(NContentData::isSTML))
    {
        NContentSTML* const doc = Document(m.data);
        w = doc != nullptr ? doc->GetWidth(drawer, h, m.data.font) : 0;
    }
    else if (!m.withText)
        w = m.iw;
    else
    {
        // Beside an image the text has the full inner height. Above or below one it must fit what
        // remains: of 100, an image of 30 and a gap of 5 leave 65.
        NRenderingStringSource source(m.text, &m.font);
        if (!m.withImage)
            w = NRenderingDrawer::ComputeMinimalWidth(source, h, m.data.textFlags);
        else if (m.horizontal)
            w = m.s + m.iw + NRenderingDrawer::ComputeMinimalWidth(source, h, m.data.textFlags);
        else
            w = std::max(NRenderingDrawer::ComputeMinimalWidth(source, h - m.ih - m.s, m.data.textFlags), m.iw);
    }
    return w + 2 * m.bx;
}

// Returns the outer height needed at the given outer width. widthOut may be null; otherwise it
// receives the width really used, which can be smaller than the one offered.
int NContentPainter::GetHeight(NContent const& content, NDrawer& drawer, int width, int* widthOut)
{
    if (content.GetData() == nullptr)
    {
        if (widthOut != nullptr)
            *widthOut = 0;
        return 0;
    }
    Measure m(content, drawer);
    int const w = width - 2 * m.bx;
    int h = 0, used = 0;
    if (m.data.Has(NContentData::isSTML))
    {
        if (NContentSTML* const doc = Document(m.data))
            h = doc->GetMinimalHeight(drawer, m.data.font, w, &used);
    }
    else if (!m.withText)
    {
        h = m.ih;
        used = m.iw;
    }
    else
    {
        NRenderingStringSource source(m.text, &m.font);
        int tw = 0;
        if (!m.withImage)
            h = NRenderingDrawer::ComputeMinimalHeight(source, w, &used, m.data.textFlags);
        else if (m.horizontal)
        {
            // The text wraps in what the image leaves over. Of an inner width of 200, an image of
            // 16 and a gap of 4 leave 180; if the text then uses 120, the used width is 140.
            int const th = NRenderingDrawer::ComputeMinimalHeight(source, w - m.iw - m.s, &tw, m.data.textFlags);
            h = std::max(m.ih, th);
            used = m.iw + m.s + tw;
        }
        else
        {
            int const th = NRenderingDrawer::ComputeMinimalHeight(source, w, &tw, m.data.textFlags);
            h = m.ih + m.s + th;
            used = std::max(m.iw, tw);
        }
    }
    if (widthOut != nullptr)
        *widthOut = used + 2 * m.bx;
    return h + 2 * m.by;
}

int NContentPainter::GetMinimalWidth(NContent const& content, NDrawer& drawer)
{
    if (content.GetData() == nullptr)
        return 0;
    Measure m(content, drawer);
    int w = 0;
    if (m.data.Has(NContentData::isSTML))
    {
        NContentSTML* const doc = Document(m.data);
        w = doc != nullptr ? doc->GetTotallyMinimalWidth(drawer, m.data.font) : 0;
    }
    else if (!m.withText)
        w = m.iw;
    else
    {
        NRenderingStringSource source(m.text, &m.font);
        int const t = NRenderingDrawer::ComputeTotallyMinimalWidth(source, m.data.textFlags);
        // Without an image iw is 0, so only the gap needs the test.
        if (m.horizontal)
            w = t + m.iw + (m.withImage ? m.s : 0);
        else
            w = std::max(t, m.iw);
    }
    return w + 2 * m.bx;
}

int NContentPainter::GetMinimalHeight(NContent const& content, NDrawer& drawer)
{
    if (content.GetData() == nullptr)
        return 0;
    Measure m(content, drawer);
    int h = 0;
    if (m.data.Has(NContentData::isSTML))
    {
        NContentSTML* const doc = Document(m.data);
        h = doc != nullptr ? doc->GetTotallyMinimalHeight(drawer, m.data.font) : 0;
    }
    else if (!m.withText)
        h = m.ih;
    else
    {
        NRenderingStringSource source(m.text, &m.font);
        // Laid out in a rectangle too wide to force a wrap, so the height is that of the text's
        // own lines. The edges stay two below the largest int, so an inclusive width, right - left
        // + 1, still fits.
        NRenderingDrawer layout(NRectT<int>(0, 0, 2147483645, 2147483645), source, NSet<char>());
        int const th = layout.totalHeight;
        if (m.horizontal)
            h = std::max(th, m.ih);
        else
            h = th + m.ih + (m.withImage ? m.s : 0);
    }
    return h + 2 * m.by;
}

// GetAttribute takes no name here: it reads the attribute that the HasAttribute just before it
// found, so each pair must stay together. A missing key leaves its field as it was.
void NContentPainter::LoadDefinition(NContentData& data, NXmlItem& item)
{
    if (item.HasAttribute("stml"))
    {
        NStringT<60> const markup = item.GetAttribute().GetString();
        // Taken from the flags the data brings along, so it has to be read before SetDefaults puts
        // the fields back.
        bool const singleLine = (data.textFlags.GetValue() & NTextFlags::SingleLine) != 0;
        // Parsed before the reset: mark-up that fails to load leaves the content as it was.
        std::unique_ptr<NContentSTML> document;
        if (STMLFactory const f = Factory.load(std::memory_order_acquire))
            document.reset(f(markup, singleLine));
        // Done without a document too: the content is then rich text that measures as its borders
        // and paints nothing.
        data.SetDefaults();
        data.SetFlag(NContentData::isSTML);
        if (document)
        {
            // Given up only after SetSTML has returned, because creating the payload can raise and
            // the document still needs an owner until then.
            SetSTML(data, document.get());
            document.release();
        }
    }
    else
    {
        if (item.HasAttribute("text"))
            data.Set(item.GetAttribute().GetString());
        // An icon wins over a bitmap when both keys are present.
        if (item.HasAttribute("icon"))
            data.Set(NStdIcon::ParseString(item.GetAttribute().GetString()));
        else if (item.HasAttribute("bitmap"))
            data.Set(NStdBitmap::ParseString(item.GetAttribute().GetString()));
    }
    // The keys from here on apply to rich text as well and must follow the branch above, whose
    // reset would wipe them.
    if (item.HasAttribute("font"))
        data.font = NStdFont::ParseString(item.GetAttribute().GetString());
    if (item.HasAttribute("alignment"))
        data.alignment = NSet<char>(char(NAlignment::ParseString(item.GetAttribute().GetString())));
    if (item.HasAttribute("borderx"))
    {
        data.borderX = item.GetAttribute().GetInt16();
        data.SetFlag(NContentData::borderXSet);
    }
    if (item.HasAttribute("bordery"))
    {
        data.borderY = item.GetAttribute().GetInt16();
        data.SetFlag(NContentData::borderYSet);
    }
    if (item.HasAttribute("spacebetweentextandbitmap"))
        data.spacing = item.GetAttribute().GetInt32();
}

void NRegisterContentPainter()
{
    NContent::SetDefinitionReader(&NContentPainter::LoadDefinition);
    NContentPainter::SetSTMLFactory(&NContentSTMLDocument::Create);
}

void NContentPainter::SetSTMLFactory(STMLFactory factory) noexcept
{
    Factory.store(factory, std::memory_order_release);
}

namespace
{
// Returns the payload on the data, adding a new one if there is none or if it is of another class,
// which the new one replaces.
NContentGuiPayload& Payload(NContentData& data)
{
    auto* p = dynamic_cast<NContentGuiPayload*>(data.payload);
    if (p == nullptr)
    {
        p = new NContentGuiPayload();
        data.SetPayload(p);
    }
    return *p;
}
} // namespace

// Resets the fields first, so font, alignment and borders have to be set after this call, as
// LoadDefinition does.
void NContentPainter::SetSTML(NContentData& data, NContentSTML* document)
{
    data.SetDefaults();
    data.SetFlag(NContentData::isSTML);
    Payload(data).stml.reset(document);
}

NContentSTML* NContentPainter::GetSTML(NContentData const& data) noexcept
{
    auto const* p = dynamic_cast<NContentGuiPayload const*>(data.payload);
    return p != nullptr ? p->stml.get() : nullptr;
}

// Only prolongs the image's life; which image is drawn is decided by image and imageKind, and
// those are set separately.
void NContentPainter::SetOwnedImage(NContentData& data, std::shared_ptr<NBaseBitmap> image)
{
    Payload(data).ownedImage = std::move(image);
}
