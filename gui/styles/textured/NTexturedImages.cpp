/*
 * Turns the XML attributes of textured images into settings and ready bitmaps. Loading runs from
 * the shared defaults and colourizing settings to the picture itself, which is unpacked, adjusted
 * and tinted towards the style's main colours in a fixed order. What results is the base for the
 * tinted copies that controls with their own colour ask for later, kept in a list with the latest
 * used in front. Downsampling changes the base and its measures together but leaves that list
 * alone, so it belongs between loading and the first request for a copy.
 */
#include <algorithm>
#include <cmath>

#include "base/streams/NZLibStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlItemEnum.h"
#include "graphics/NBitmapRepository.h"
#include "graphics/NColorization.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/textured/NTexturedPainter.h"
#include "system/resource_libraries/NResourceLibrary.h"

namespace
{
// Endings of the attribute names of the five main colours, as in changecolortomain0 to
// changecolortomain4.
char const* const Digits[5] = {"0", "1", "2", "3", "4"};

// With the prefix "label", the name "changecolortomain" and the suffix "0" this gives
// "labelchangecolortomain0", so several colourizing blocks can share one XML item.
NStringT<60> Join(NStringT<60> const& prefix, char const* name, char const* suffix = nullptr)
{
    NStringT<60> text = prefix;
    text << name;
    if (suffix != nullptr)
        text << suffix;
    return text;
}

// GetAttribute takes no name: it refers to the attribute HasAttribute has just found, so the two
// calls must stay together in this order.
int32_t IntegerOr(NXmlItem& item, NStringT<60> const& name, int32_t fallback)
{
    return item.HasAttribute(name) ? item.GetAttribute().GetInt32() : fallback;
}

double DoubleOr(NXmlItem& item, NStringT<60> const& name, double fallback)
{
    return item.HasAttribute(name) ? item.GetAttribute().GetDouble() : fallback;
}

// An empty or absent text keeps the fallback; an unknown name is Stretch.
uint8_t FillOr(NXmlItem& item, char const* name, uint8_t fallback)
{
    NStringT<60> const key(name);
    if (!item.HasAttribute(key))
        return fallback;
    NStringT<60> const text = item.GetAttribute().GetString();
    if (text.IsEmpty())
        return fallback;
    return uint8_t(NBitmapFill::ParseString(text));
}

// The fifth amount takes no part: {0, 40, 0, 10, 200} gives 40.
int LargestOfFour(uint8_t const (&amounts)[5]) noexcept
{
    return std::max(std::max(amounts[0], amounts[1]), std::max(amounts[2], amounts[3]));
}

NColorizationSettings Tint(NColor target, bool saturation, bool brightness,
                           NColorizationBrightnessAlgorithm::Enum algorithm)
{
    NColorizationSettings s;
    s.enable = true;
    s.colour = target;
    s.colorizeSaturation = saturation;
    s.colorizeBrightness = brightness;
    s.algorithm = algorithm;
    return s;
}

// Double to int without undefined behaviour for a damaged package's huge or NaN values.
int32_t Truncated(double v) noexcept
{
    // NaN is the one value unequal to itself. It has to go first, because clamp would pass it on
    // and converting it to int is undefined.
    if (!(v == v))
        return 0;
    return int32_t(std::clamp(v, -2147483647.0, 2147483647.0));
}

// (v - 127) x ci / 255 + bi per colour channel, inside the clip rectangle; alpha stays.
void ChangeContrastBrightness(NBitmap& bitmap, int32_t ci, int32_t bi)
{
    NColor* const pixels = bitmap.GetPixels();
    if (pixels == nullptr)
        return;
    NRectT<int> const clip = bitmap.GetClipRect();
    // The clip edges are inclusive, hence the - 1 on width and height. A clip wholly outside the
    // bitmap leaves the loops empty.
    int const left = std::max(clip.left, 0), top = std::max(clip.top, 0);
    int const right = std::min(clip.right, bitmap.GetWidth() - 1);
    int const bottom = std::min(clip.bottom, bitmap.GetHeight() - 1);
    auto channel = [ci, bi](uint8_t v) {
        // Computed in 64 bits because ci can come near the int limit. With ci 510 and bi 127, 100
        // becomes 73 and 200 becomes 273, which is clamped to 255; ci 255 with bi 127 changes
        // nothing.
        long long const t = (long long)(int(v) - 127) * ci / 255 + bi;
        return uint8_t(std::clamp<long long>(t, 0, 255));
    };
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            NColor& c = bitmap.Pixel(x, y);
            c.r = channel(c.r);
            c.g = channel(c.g);
            c.b = channel(c.b);
        }
}
} // namespace

void NTexturedColorizationSettings::Load(NXmlItem& item, NTexturedStyle&, NTexturedColorizationSettings const& defaults,
                                         NStringT<60> const& prefix)
{
    for (int i = 0; i < 5; ++i)
    {
        mainAmounts[i] =
            uint8_t(IntegerOr(item, Join(prefix, "changecolortomain", Digits[i]), defaults.mainAmounts[i]));
        rectangleMainAmounts[i] = uint8_t(
            IntegerOr(item, Join(prefix, "changerectcolortomain", Digits[i]), defaults.rectangleMainAmounts[i]));
    }
    // Read after the amounts above, since a missing or negative value is replaced by the largest
    // of the first four.
    colorizeByColorize = IntegerOr(item, Join(prefix, "changecolorbycolorize"), -1);
    if (colorizeByColorize < 0)
        colorizeByColorize = LargestOfFour(mainAmounts);
    rectangleColorizeByColorize = IntegerOr(item, Join(prefix, "changerectcolorbycolorize"), -1);
    if (rectangleColorizeByColorize < 0)
        rectangleColorizeByColorize = LargestOfFour(rectangleMainAmounts);
    withSaturation = uint8_t(IntegerOr(item, Join(prefix, "colorizewithsaturation"), defaults.withSaturation) != 0);
    withSaturationForControlColor = withSaturation;
    // A non-zero colorizewithsaturation2 gives control colours the opposite of the saturation
    // choice used for the main colours; otherwise both are the same.
    if (IntegerOr(item, Join(prefix, "colorizewithsaturation2"), 0) != 0)
        withSaturationForControlColor = uint8_t(!withSaturation);
    withBrightness = uint8_t(IntegerOr(item, Join(prefix, "colorizewithbrightness"), defaults.withBrightness) != 0);
    brightnessAlgorithm = GetAttributeEnum<NColorizationBrightnessAlgorithm>(
        item, Join(prefix, "colorizationalgorithm"), defaults.brightnessAlgorithm);
}

// Applies the main colours one after the other, each to the result of the one before, so their
// order matters. Amounts of 0 are skipped, and a non-zero rectangle selects the second set of
// amounts.
NColor NTexturedColorizationSettings::Colorize(NColor colour, NTexturedStyle& style, char rectangle) const
{
    for (int i = 0; i < 5; ++i)
    {
        int const k = rectangle != 0 ? rectangleMainAmounts[i] : mainAmounts[i];
        if (k != 0)
            colour.Colorize(Target(k, style.effectiveMainColors[i]), char(withSaturation), char(withBrightness),
                            brightnessAlgorithm);
    }
    return colour;
}

NColor NTexturedColorizationSettings::Target(int amount, NColor colour) noexcept
{
    // Scales the colour's alpha, which carries the tint strength, by amount / 256. The + 1 lets
    // full values survive: 255 with alpha 255 stays 255, 128 with alpha 255 gives 128, and alpha 0
    // stays 0.
    colour.a = uint8_t((unsigned(amount & 255) * (unsigned(colour.a) + 1)) >> 8);
    return colour;
}

void NTexturedImageLoadingDefaults::Load(NXmlItem& item, NTexturedStyle& style,
                                         NTexturedImageLoadingDefaults const& defaults)
{
    minw = IntegerOr(item, NStringT<60>("minw"), defaults.minw);
    minh = IntegerOr(item, NStringT<60>("minh"), defaults.minh);
    hcorner = IntegerOr(item, NStringT<60>("hcorner"), defaults.hcorner);
    vcorner = IntegerOr(item, NStringT<60>("vcorner"), defaults.vcorner);
    // Every rescale divides by it: below 1 it can only be a damaged package.
    oversampling = std::max(1, IntegerOr(item, NStringT<60>("Oversampling"), 1));
    vfill = FillOr(item, "vfill", defaults.vfill);
    hfill = FillOr(item, "hfill", defaults.hfill);
    fill = FillOr(item, "fill", defaults.fill);
    colorization.Load(item, style, defaults.colorization, NStringT<60>());
}

NTexturedPainter::Image::Image(Image const& other)
    : NTexturedImageLoadingDefaults(other), bitmap(other.bitmap), cache(other.cache)
{
}

NTexturedPainter::Image& NTexturedPainter::Image::operator=(Image const& other)
{
    if (this == &other)
        return *this;
    NTexturedImageLoadingDefaults::operator=(other);
    bitmap = other.bitmap;
    cache = other.cache;
    return *this;
}

NTexturedPainter::Image::~Image() = default;

void NTexturedPainter::Image::Load(NXmlItem& item, NTexturedStyle& style, NTexturedLoadingDefaults const& painter)
{
    NTexturedImageLoadingDefaults::Load(item, style, painter);
    // In 64 bits: a damaged package's corner near the int range must not overflow.
    if (minw <= 2 * (long long)hcorner)
        minw = int32_t(std::min<long long>(2 * (long long)hcorner + 1, 2147483647));
    // Keeps at least one row between the two corners: with vcorner 10, a minh of 15 becomes 21,
    // while 30 stays.
    if (minh <= 2 * (long long)vcorner)
        minh = int32_t(std::min<long long>(2 * (long long)vcorner + 1, 2147483647));

    NStringT<60> const id = item.GetExistingAttribute(NStringT<60>("id")).GetString();
    // The cached copies were made from the former bitmap and would show the old picture.
    cache.Clear();
    style.LoadStyleBitmap(bitmap, id, 0);

    // Mode 2 takes the alpha from a second, zlib-packed resource whose name is the id with "alpha"
    // appended, so "dial" needs "dialalpha". Mode 1 needs just the bitmap, and other values leave
    // it as loaded.
    int32_t const compression = IntegerOr(item, NStringT<60>("knobcompression"), 0);
    if (compression == 2)
    {
        NStringT<60> alphaName = id;
        alphaName << "alpha";
        NResourceLibrary::Item& entry = style.GetResources().Get(alphaName);
        NStream& stored = entry.GetStream();
        stored.Seek(0, NStream::FromBeginning);
        NZLibStream alpha;
        alpha.Reset(&stored, 0, 0);
        NBitmapRepository::DecompressKnobImage2(bitmap, bitmap.GetWidth(), alpha);
    }
    else if (compression == 1)
        NBitmapRepository::DecompressKnobImage1(bitmap, bitmap.GetWidth());

    // Comes before the adjustments below, so contrast, saturation and tints work on the inverted
    // picture.
    if (style.invertColors != 0)
        bitmap.InvertBrightness();

    bool changed = false;
    double const c = DoubleOr(item, NStringT<60>("changecontrast"), 1.0);
    double const b = DoubleOr(item, NStringT<60>("changebrightness"), 0.0);
    // Written as negated comparisons so that NaN counts as a change too; Truncated then turns it
    // into 0. The defaults 1 and 0 skip the pass over the pixels.
    if (!(std::fabs(c - 1.0) < 1e-10) || !(std::fabs(b) < 1e-10))
    {
        changed = true;
        if (!bitmap.IsPalettised())
            ChangeContrastBrightness(bitmap, Truncated(c * 255.0), Truncated(b * 255.0 + 127.0));
    }

    double const s = DoubleOr(item, NStringT<60>("changesaturation"), 0.0);
    double const m = DoubleOr(item, NStringT<60>("multiplysaturation"), 1.0);
    if (!(std::fabs(s) < 1e-10) || !(std::fabs(m - 1.0) < 1e-10))
        bitmap.ChangeSaturation(Truncated(s), float(m));

    // These tints become part of the base bitmap, so the copies made by GetColorized already
    // contain them.
    for (int i = 0; i < 5; ++i)
    {
        int const k = colorization.mainAmounts[i];
        if (k == 0)
            continue;
        bitmap.Colorize(Tint(NTexturedColorizationSettings::Target(k, style.effectiveMainColors[i]),
                             colorization.withSaturation != 0, colorization.withBrightness != 0,
                             colorization.brightnessAlgorithm));
        changed = true;
    }
    if (changed)
        bitmap.SetChanged();
}

// The reference points into a cache entry, so don't keep it across later calls or a new Load. The
// key holds the colour alone and not the painter's settings: one image must be used with the same
// settings throughout, or a hit returns a copy tinted by the former ones.
NBitmap& NTexturedPainter::Image::GetColorized(NColor key, NTexturedPainter const& painter)
{
    // Alpha is part of the key because it sets the tint strength in Target.
    uint32_t const k = uint32_t(key.r) | uint32_t(key.g) << 8 | uint32_t(key.b) << 16 | uint32_t(key.a) << 24;
    for (int i = 0; i < cache.GetCount(); ++i)
    {
        ColorizedBitmap* const entry = cache[i];
        if (entry->key != k)
            continue;
        // Moves the hit to the front and shifts those before it back by one: a hit on C in A, B, C
        // gives C, A, B.
        for (int j = i; j > 0; --j)
            cache[j] = cache[j - 1];
        cache[0] = entry;
        return entry->bitmap;
    }
    // The copy is made before the list changes, so a failed allocation leaves the cache whole.
    ColorizedBitmap* const entry = new ColorizedBitmap;
    try
    {
        entry->key = k;
        entry->bitmap = bitmap;
        NTexturedColorizationSettings const& settings = painter.colorization;
        entry->bitmap.Colorize(Tint(NTexturedColorizationSettings::Target(settings.colorizeByColorize, key),
                                    settings.withSaturationForControlColor != 0, settings.withBrightness != 0,
                                    settings.brightnessAlgorithm));
        if (cache.GetCount() >= CacheLimit)
            cache.DeleteAllFrom(CacheLimit);
        cache.Insert(0, entry);
    }
    catch (...)
    {
        // Until Insert succeeds the entry belongs to this function alone, so a failed copy or tint
        // must free it here.
        delete entry;
        throw;
    }
    return entry->bitmap;
}

// Brings oversampled images to their nominal size. With oversampling 4, a 256 x 256 bitmap becomes
// 64 x 64 and a corner of 10 becomes 2, as the division drops the rest.
void NTexturedPainter::Downsample()
{
    for (int i = 0; i < images.GetCount(); ++i)
    {
        Image& image = *images[i];
        int const o = image.oversampling;
        if (o <= 1)
            continue;
        image.bitmap.ChangeSize(NVector2DT<int>(image.bitmap.GetWidth() / o, image.bitmap.GetHeight() / o), 1);
        image.hcorner /= o;
        image.vcorner /= o;
        image.minw /= o;
        image.minh /= o;
        // Bitmap and measures are now in nominal pixels; with 1 here a second call skips the image
        // and later divisions by the oversampling change nothing.
        image.oversampling = 1;
        if (i == 0)
            firstImageSize = NVector2DT<int>(firstImageSize.x / o, firstImageSize.y / o);
    }
}
