/*
 * Loads, saves, names and applies the recolouring of a skin image. Store maps the fields to XML
 * attributes or back, one direction per call. NBitmap::Colorize first moves palette entries or
 * pixels towards the target colour, then runs the contrast, brightness, hue and saturation
 * adjustments on the result. Store, HasEffect and GetID compare floating-point fields with one
 * shared tolerance, so a value too close to its default to be saved also leaves the ID and the
 * early exit of Colorize unaffected.
 */
#include "graphics/NColorization.h"

#include <cmath>

#include "base/core/NVariant.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NBitmap.h"

namespace
{
constexpr double kTolerance = 1e-10;

// Rounding noise counts as equal: 0.0 and 1e-12 do not differ, 0.0 and 0.01 do.
bool Differs(double a, double b) noexcept
{
    return std::fabs(a - b) >= kTolerance;
}

// These strings are the saved format. Renaming one makes existing definitions load that field's
// default.
struct Keys
{
    NStringAndHashT<24> enable{NStringT<60>("ColorizeEnable")};
    NStringAndHashT<24> colour{NStringT<60>("Colorize")};
    NStringAndHashT<24> colorizeSaturation{NStringT<60>("ColorizeSaturation")};
    NStringAndHashT<24> colorizeBrightness{NStringT<60>("ColorizeBrightness")};
    NStringAndHashT<24> brightness{NStringT<60>("AdjustBrightness")};
    NStringAndHashT<24> contrast{NStringT<60>("AdjustContrast")};
    NStringAndHashT<24> saturation{NStringT<60>("AdjustSaturation")};
    NStringAndHashT<24> hue{NStringT<60>("AdjustHue")};
    NStringAndHashT<24> algorithm{NStringT<60>("ColorizeAlgorithm")};
};

Keys const& TheKeys()
{
    // Built on the first call and reused, so a load or save does not construct the nine keys
    // again.
    static Keys const keys;
    return keys;
}
} // namespace

// Neutral contrast is 1.0, not 0.0 like the other adjustments. The enable flag is not looked at
// here, so a caller has to test it as well, as Colorize does.
bool NColorizationSettings::HasEffect() const noexcept
{
    return colour.a != 0 || Differs(brightness, 0.0) || Differs(saturation, 0.0) || Differs(hue, 0.0) ||
           Differs(contrast, 1.0);
}

void NColorizationSettings::Store(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    // Without an item the fields keep their present values, whether loading or saving.
    if (item == nullptr)
        return;
    Keys const& k = TheKeys();
    // A default-constructed object supplies the defaults, so changing an initialiser in the class
    // changes both what saving leaves out and what a missing attribute means in definitions
    // already saved.
    NColorizationSettings const defaults;
    if (store.IsStoring())
    {
        if (enable != defaults.enable)
            item->SetAttribute(k.enable, NVariant(int8_t(enable ? 1 : 0)));
        if (!(colour == defaults.colour))
            item->SetAttribute(k.colour, NVariant(colour.GetString()));
        if (colorizeSaturation != defaults.colorizeSaturation)
            item->SetAttribute(k.colorizeSaturation, NVariant(int8_t(colorizeSaturation ? 1 : 0)));
        if (colorizeBrightness != defaults.colorizeBrightness)
            item->SetAttribute(k.colorizeBrightness, NVariant(int8_t(colorizeBrightness ? 1 : 0)));
        if (Differs(brightness, defaults.brightness))
            item->SetAttribute(k.brightness, NVariant(brightness));
        if (Differs(contrast, defaults.contrast))
            item->SetAttribute(k.contrast, NVariant(contrast));
        if (Differs(saturation, defaults.saturation))
            item->SetAttribute(k.saturation, NVariant(saturation));
        if (Differs(hue, defaults.hue))
            item->SetAttribute(k.hue, NVariant(hue));
        if (algorithm != defaults.algorithm)
        {
            int const a = int(algorithm);
            // The value indexes Names, so one outside 0 to KeywordCount - 1 is not written.
            if (a >= 0 && a < NColorizationBrightnessAlgorithm::KeywordCount)
                item->SetAttribute(k.algorithm, NVariant(NColorizationBrightnessAlgorithm::Names[a]));
        }
        return;
    }
    // GetAttribute takes no key: it reads the attribute that HasAttribute has just found. The two
    // calls must stay paired and in this order.
    auto const flag = [&](NStringAndHashT<24> const& key, bool fallback) {
        return item->HasAttribute(key) ? item->GetAttribute().GetInt8() != 0 : fallback;
    };
    auto const number = [&](NStringAndHashT<24> const& key, double fallback) {
        return item->HasAttribute(key) ? item->GetAttribute().GetDouble() : fallback;
    };
    enable = flag(k.enable, defaults.enable);
    colour = item->HasAttribute(k.colour) ? NColor::ParseString(item->GetAttribute().GetString()) : defaults.colour;
    colorizeSaturation = flag(k.colorizeSaturation, defaults.colorizeSaturation);
    colorizeBrightness = flag(k.colorizeBrightness, defaults.colorizeBrightness);
    brightness = number(k.brightness, defaults.brightness);
    contrast = number(k.contrast, defaults.contrast);
    saturation = number(k.saturation, defaults.saturation);
    hue = number(k.hue, defaults.hue);
    algorithm = item->HasAttribute(k.algorithm)
                    ? NColorizationBrightnessAlgorithm::ParseString(item->GetAttribute().GetString())
                    : defaults.algorithm;
}

NStringT<60> NColorizationSettings::GetID() const
{
    NStringT<60> id = colour.GetString();
    if (!enable)
        return id;
    // One value off its default brings in all four, in fixed order: a brightness of 0.5 alone
    // appends 0.5, 1, 0 and 0.
    if (Differs(brightness, 0.0) || Differs(contrast, 1.0) || Differs(saturation, 0.0) || Differs(hue, 0.0))
        for (double v : {brightness, contrast, saturation, hue})
            id << NStringT<60>(NStringT<60>::Format("{0}").arg(v));
    // Both digits are written once either flag is set, so saturation alone gives 10 and brightness
    // alone 01.
    if (colorizeSaturation || colorizeBrightness)
        id << NStringT<60>(NStringT<60>::Format("{0}{1}")
                               .arg((long long)(colorizeSaturation ? 1 : 0))
                               .arg((long long)(colorizeBrightness ? 1 : 0)));
    if (algorithm != NColorizationBrightnessAlgorithm::kFullBrightness)
        id << NStringT<60>(NStringT<60>::Format("{0}").arg((long long)algorithm));
    return id;
}

void NBitmap::Colorize(NColorizationSettings const& settings)
{
    // Disabled or neutral settings leave the bitmap untouched and do not mark it changed.
    if (!settings.enable || !settings.HasEffect())
        return;
    NColor const target = settings.colour;
    unsigned char th, ts, tv;
    target.GetHSV(th, ts, tv);
    auto const recolour = [&](NColor& c) {
        if (settings.colorizeBrightness)
        {
            c.Colorize(target, char(settings.colorizeSaturation), 1, settings.algorithm);
            return;
        }
        // Only the hue, or hue and saturation, at the pixel's own value.
        unsigned char h, s, v;
        c.GetHSV(h, s, v);
        // x starts as a copy of target, whose alpha is the strength, and not of c, whose alpha
        // belongs to the image.
        NColor x = target;
        x.SetHSV(th, settings.colorizeSaturation ? ts : s, v);
        c.BlendRGB(x);
    };
    // A palette is recoloured entry by entry, never pixel by pixel.
    if (NPalette* palette = GetPalette())
        for (NColor& c : palette->entries)
            recolour(c);
    else if (NColor* p = GetPixels())
        for (long long i = 0, n = (long long)width * height; i < n; ++i)
            recolour(p[i]);
    // These must follow the recolouring: run earlier, they would alter the saturation and value
    // that recolour reads from each pixel.
    AdjustContrastBrightness(settings.contrast, settings.brightness);
    AdjustHSV(settings.hue, settings.saturation, 0.0);
    SetChanged();
}
