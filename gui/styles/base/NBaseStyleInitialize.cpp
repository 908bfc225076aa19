// Initialize: turns the loaded and configured package into a ready style (flags, main
// colours, factors, metrics, icon set, standard bitmaps, fonts, colour table, text
// shadows), and the loaders the textured style shares. Main thread; allocates.

#include "gui/styles/NBaseStyle.h"

#include <cmath>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/base/NBaseStyleMetrics.h"
#include "system/resource_libraries/NResourceLibrary.h"

namespace
{
// Derives everything a style draws with from the package root, in an order that matters: the
// resize factor comes before the metrics, icons, bitmaps and fonts it scales, and the main colours
// and metrics come before the colour table that reads them. LoadFont goes through the named faces,
// then the package's font file, and LoadFontFallback ends with the fixed names and the first
// system font. Missing images get harmless substitutes, but a missing fonts section throws and
// leaves the style partly set up.
int32_t IntegerOr(NXmlItem& item, char const* key, int32_t fallback)
{
    return item.HasAttribute(NStringT<60>(key)) ? item.GetAttribute().GetInt32() : fallback;
}

// A document's font size held where FreeType and int can take it; NaN becomes 0.
float Bounded(float pixels)
{
    if (!(pixels > -NBaseStyle::MaxFontPixels))
        return pixels != pixels ? 0.0f : -NBaseStyle::MaxFontPixels;
    return pixels < NBaseStyle::MaxFontPixels ? pixels : NBaseStyle::MaxFontPixels;
}

// The face names tried, in order, when no named face and no package font loads.
char const* const FallbackFaces[] = {"Roboto", "D-Din", "Arial", "Tahoma"};
} // namespace

void NBaseStyle::Initialize(NWindowsModule& module)
{
    NStyle::Initialize(module);
    if (resourceLibrary == nullptr)
        LoadDefaults();
    NXmlItem& root = GetResources();

    // Set before DeriveMainColors, which reads it to decide on inversion.
    invertColors = IntegerOr(root, "InvertColors", 0) != 0 ? 1 : 0;
    enableUpperCase = IntegerOr(root, "EnableUpperCase", 0) != 0 ? 1 : 0;
    DeriveMainColors(root);

    double const dpi = NWindows::GetMainDPIFactor();
    resize = root.HasAttribute(NStringT<60>("Resize")) ? root.GetAttribute().GetDouble() : 1.0;
    // Also catches a NaN, which no comparison below would. A settings file may say
    // anything: beyond MaxResize every icon and bitmap would be gigabytes.
    if (!(resize >= 0.1))
        resize = 1.0;
    if (resize > MaxResize)
        resize = MaxResize;
    // ConvertStandardX and ConvertStandardY read this, so nothing may be scaled before it. A
    // resize of 1.25 at a DPI factor of 2 gives 2.5.
    resizeFactor = resize * dpi;

    for (int t = 0; t <= NControlType::kWindow; ++t)
        defaultLayoutBorders[t] = NVector2DT<int>(0, 0);

    for (int i = 0; i < NBaseStyleMetrics::Count; ++i)
    {
        // An attribute missing from the package takes its default, and the default is scaled in
        // the same way.
        int const value = IntegerOr(root, NStyleMetrics::Names[i], NBaseStyleMetrics::Defaults[i]);
        switch (NBaseStyleMetrics::Conversions[i])
        {
        case NBaseStyleMetrics::ScaleX: metrics[i] = ConvertStandardX(value); break;
        case NBaseStyleMetrics::ScaleY: metrics[i] = ConvertStandardY(value); break;
        default: metrics[i] = value;
        }
    }
    // Adds what a distance of 2 gains by scaling: nothing at factor 1, and 2 at factor 2, where 2
    // becomes 4.
    metrics[NStyleMetrics::kDefLayoutSpace] += ConvertStandardX(2) - 2;
    // Zero counts as not set.
    if (metrics[NStyleMetrics::kAutoColorInvertLimit] == 0)
        metrics[NStyleMetrics::kAutoColorInvertLimit] = 128;

    // Icons are 13 pixels at factor 1. A factor of 1.25 gives 16 and keeps the small table; 1.5
    // gives 20 and takes the large one.
    int const s = ConvertStandardY(13);
    iconSet = s < 18 ? iconTable13 : iconTable26;
    iconSize = NVector2DT<int>(s, s);
    // Masks kept from an earlier Initialize could have another size or come from the other table.
    for (NAlphaMask& icon : icons)
        icon.Clear();

    bool const invertBitmaps = IntegerOr(root, "invertbitmaps", 0) != 0;
    for (int i = 0; i < NStdBitmap::KeywordCount; ++i)
    {
        NStringT<60> name("bitmap");
        name << NStringT<60>(NStdBitmap::Names[i]);
        LoadStyleBitmap(bitmaps[i], name, 1);
        if (invertBitmaps)
            bitmaps[i].Invert();
    }

    // Unlike the contentrendering items below, this section is required, and each font but large4
    // must have an entry in it.
    NXmlItem& fontItems = *root.GetExistingSubItemOrException(NStringT<60>("fonts"));
    for (int i = 0; i < NStdFont::KeywordCount; ++i)
        LoadFont(fontItems, i);

    // Needs the effective main colours and the kNoColor2ForTextAndShapes metric, both set above.
    DeriveTableColors(root);

    NXmlItem& rendering = *root.GetSubItem(NStringT<60>("contentrendering"));
    for (int t = 0; t < ControlTypeCount; ++t)
    {
        NXmlItem& item = *rendering.GetSubItem(NStringT<60>(NControlType::Names[t]));
        textShadowAlpha[t] = uint8_t(IntegerOr(item, "textshadowalpha", 0));
    }
}

// Tries the sources in order until one loads, then applies the spacing and shifts of the font
// item, whichever source won. Size settings pass from the item to its faces, while bold and italic
// are read afresh for each face.
void NBaseStyle::LoadFont(NXmlItem& fontItems, int index)
{
    NFont& font = fonts[index];
    NXmlItem* item = nullptr;
    float scale = 1.0f;
    if (index == NStdFont::kLarge4)
    {
        item = fontItems.GetExistingSubItem(NStringT<60>("large4"));
        if (item == nullptr)
        {
            // A missing large4 is three times large3.
            item = fontItems.GetExistingSubItemOrException(NStringT<60>("large3"));
            scale = 3.0f;
        }
    }
    else
        item = fontItems.GetExistingSubItemOrException(NStringT<60>(NStdFont::Names[index]));

    // Used when neither the item nor a face gives a height.
    float width = 0.0f, height = 12.0f;
    LoadFontDimensions(*item, scale, width, height);

    bool loaded = false;
    NXmlItem::IteratorName face(*item, NStringT<60>("face"));
    while (!loaded && ++face)
    {
        NStringT<60> const name = face->GetAttribute(NStringT<60>("name"), NStringT<60>());
        if (name.IsEmpty())
            continue;
        // What a face sets stays for the faces after it, loaded or not.
        LoadFontDimensions(*face.GetCurrent(), scale, width, height);
        NFontStyle style;
        style.faceName = name;
        style.bold = IntegerOr(*face.GetCurrent(), "bold", 0) != 0;
        style.italic = IntegerOr(*face.GetCurrent(), "italic", 0) != 0;
        style.anyStyle = true;
        style.size = height;
        style.width = width;
        try
        {
            font.Load(style);
            loaded = true;
        }
        catch (NException const&)
        {
        }
    }
    if (!loaded && item->HasAttribute(NStringT<60>("id")))
    {
        // A missing or damaged font file falls through to the fixed faces, so fonts
        // never fail while the system has one.
        try
        {
            // Copied out at once, because the IntegerOr calls below select other attributes on the
            // same item.
            NStringT<60> const id = item->GetAttribute().GetString();
            NResourceLibrary::Item& entry = GetResources().Get(id);
            // The size may by now be that of the last named face that failed above, not the item's
            // own.
            font.LoadFile(entry.GetStream(), char(IntegerOr(*item, "bold", 0) != 0),
                          char(IntegerOr(*item, "italic", 0) != 0), height, width);
            loaded = true;
        }
        catch (NException const&)
        {
        }
    }
    if (!loaded)
        LoadFontFallback(font, *item, scale, width, height);

    double spacing = item->HasAttribute(NStringT<60>("spacebetweenchars")) ? item->GetAttribute().GetDouble() : 0.0;
    // In 1/64 pixel; a damaged package's NaN or huge spacing must not reach the integer.
    spacing = spacing == spacing ? std::clamp(spacing, -4096.0, 4096.0) : 0.0;
    // A spacing of 1.5 is stored as 96. The limit of 4096 gives 262144, well inside the integer.
    font.characterSpacing = int32_t(spacing * 64.0);
    // This shift and the line spacing below are taken as pixels from the package, without the
    // resize factor.
    font.baselineShift = IntegerOr(*item, "verticalshift", 0);
    font.extraLineSpacing = IntegerOr(*item, "verticalspace", 0);
}

// The fixed face list at the first named face's size and styles, then the first
// system font.
void NBaseStyle::LoadFontFallback(NFont& font, NXmlItem& item, float scale, float& width, float& height)
{
    // Stands in when no face has a name: it has no attributes, so the size stays as passed in and
    // bold and italic are off.
    NXmlItem empty;
    NXmlItem* first = &empty;
    NXmlItem::IteratorName face(item, NStringT<60>("face"));
    while (++face)
        if (!face->GetAttribute(NStringT<60>("name"), NStringT<60>()).IsEmpty())
        {
            first = face.GetCurrent();
            break;
        }
    LoadFontDimensions(*first, scale, width, height);
    NFontStyle style;
    style.bold = IntegerOr(*first, "bold", 0) != 0;
    style.italic = IntegerOr(*first, "italic", 0) != 0;
    style.anyStyle = true;
    style.size = height;
    style.width = width;
    for (char const* name : FallbackFaces)
    {
        style.faceName = NStringT<60>(name);
        try
        {
            font.Load(style);
            return;
        }
        catch (NException const&)
        {
        }
    }
    // SystemFonts is read after this scan, which has to fill it first.
    NFont::ScanSystemFonts();
    if (NFont::SystemFonts.GetCount() == 0)
        throw NException(NStringT<60>("NBaseStyle::Initialize"), NStringT<60>("No fonts are available on the system."),
                         0);
    // Fetched before the font is cleared, so an exception here leaves the font as it was.
    NFontProcessor* const processor = NFontProcessor::GetFontProcessor(*NFont::SystemFonts[0], height, width);
    font.Clear();
    font.processor = processor;
    font.style = NFontStyle();
}

// Without a height neither value changes, even if a width is given. With one, a width that is
// missing, NaN or below 1 takes the height.
void NBaseStyle::LoadFontDimensions(NXmlItem& item, float scale, float& width, float& height)
{
    if (!item.HasAttribute(NStringT<60>("height")))
        return;
    height = Bounded(item.GetAttribute().GetFloat() * scale);
    width = item.HasAttribute(NStringT<60>("width")) ? Bounded(item.GetAttribute().GetFloat() * scale) : 0.0f;
    if (!(width >= 1.0f))
        width = height;
    // Fractions are cut off before scaling: 12.7 becomes 12, and 18 at factor 1.5. A large4 built
    // from a large3 height of 20 is 60 by now, and 90 at that factor.
    width = float(ConvertStandardX(int(width)));
    height = float(ConvertStandardY(int(height)));
}

NVector2DT<int> NBaseStyle::ScaledImageSize(NVector2DT<int> size)
{
    NVector2DT<int> const scaled(ConvertStandardX(size.x), ConvertStandardY(size.y));
    // A package image scaled past this is refused as bad data rather than allocated.
    if (scaled.x > MaxImagePixels || scaled.y > MaxImagePixels)
        throw NException(NStringT<60>("NBaseStyle::LoadStyleBitmap"), NStringT<60>("Invalid file contents."), 0);
    return scaled;
}

// Tries TGA first and JPG after it; an entry that is neither throws to the caller. A name the
// package lacks yields a single transparent pixel, so callers still get a usable bitmap.
void NBaseStyle::LoadStyleBitmap(NBitmap& bitmap, NStringT<60> const& name, char scaleToStyle)
{
    NResourceLibrary& library = GetResources();
    if (library.Exists(name))
    {
        NResourceLibrary::Item& entry = library.Get(name);
        try
        {
            bitmap.LoadTGA(entry.GetStream(), 1);
        }
        catch (NException const&)
        {
            bitmap.LoadJPG(entry.GetStream());
        }
    }
    else
    {
        bitmap.Create(NVector2DT<int>(1, 1));
        bitmap.Fill(NColor(0, 0, 0, 0));
    }
    double const f = resizeFactor;
    // Factors from 1 to just under 1.5 keep the bitmap at its own size: 100 pixels stay 100 at
    // 1.25, but become 80 at 0.8 and 150 at 1.5.
    if (scaleToStyle != 0 && (f < 0.9999999999 || f + 1e-10 >= 1.5))
        bitmap.ChangeSize(ScaledImageSize(bitmap.GetSize()), 0);
    bitmap.SetFlag(NBaseBitmap::ScaleToDisplay, false);
}

// More lenient than LoadStyleBitmap: an entry that fails to load is passed over without an
// exception. ScaledImageSize can still throw for a mask that would grow too large.
void NBaseStyle::LoadStyleAlphaMask(NAlphaMask& mask, NStringT<60> const& name, char scaleToStyle)
{
    NResourceLibrary& library = GetResources();
    if (library.Exists(name))
    {
        try
        {
            mask.Load(library.Get(name).GetStream());
        }
        catch (NException const&)
        {
        }
    }
    else
        mask.Clear();
    // Masks follow the factor over its whole range, without the gap between 1 and 1.5 that bitmaps
    // have.
    if (scaleToStyle != 0)
        mask.ChangeSize(ScaledImageSize(mask.GetSize()), 0);
    // resizeFactor already holds the DPI factor, so scaling for the display as well would apply it
    // twice.
    mask.SetFlag(NBaseBitmap::ScaleToDisplay, false);
}
