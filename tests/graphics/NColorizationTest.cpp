/*
 * These tests check recolouring on three levels: single pixels against known answers, whole skins
 * against a reference script, and settings against their identifier text and stored attributes. A
 * settings object carries the target colour, whose alpha is the strength, together with flags, an
 * algorithm and four adjustments. Bitmaps are filled by a fixed formula, their changed mark is
 * cleared, and Colorize then runs, so both the bytes and the mark show what the settings did.
 * Results for the reference are collected first and compared after a single run of the script, so
 * cases and arguments must stay in the same order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorization.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
std::string Utf8(NStringT<60> const& s)
{
    // Each character is cut to one byte, which is exact for the ASCII texts compared here: hex
    // digits, decimals and keywords.
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s[i]);
    return out;
}

// The skin the reference recolours: every hue and strength, grey rows, varying alpha.
NBitmap Skin(int w, int h)
{
    // The reference is told the width and height but not the pixels, so this formula has to agree
    // with the one used there. Pixel (10, 1), for instance, is 41, 34, 10 with alpha 73.
    NBitmap b(NVector2DT<int>(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int r = (x * 4 + y) & 255, g = (y * 4 + x * 3) & 255, bl = (x * y) & 255;
            if (y % 8 == 0)
                r = g = bl = (x * 4) & 255;
            b.Pixel(x, y) = NColor(uint8_t(r), uint8_t(g), uint8_t(bl), uint8_t((x * 7 + y * 3) & 255));
        }
    return b;
}

std::string Oracle()
{
    return zntest::SourceDir() + "/tests/graphics/colorize_oracle.py";
}

NColor Recoloured(NColor pixel, NColor target, char sat, char bright, NColorizationBrightnessAlgorithm::Enum alg)
{
    // The pixel came by value, so the caller's colour stays as it was and can serve the next case.
    pixel.Colorize(target, sat, bright, alg);
    return pixel;
}
} // namespace

// The rules' own answers: strength 0 leaves the pixel; full strength with the target's
// saturation gives the target's hue and saturation at the pixel's value; the brightness
// algorithms around a target of value 128.
TEST(NColorization, ColourRulesKnownAnswers)
{
    using A = NColorizationBrightnessAlgorithm;
    NColor const pixel(200, 100, 50, 77);
    struct Case
    {
        char const* name;
        NColor target;
        char sat, bright;
        A::Enum alg;
        NColor want;
    };
    NColor red(255, 0, 0, 255);
    NColor hueOfRedAtPixelValue = red;
    // The value of (200, 100, 50) is its largest byte, 200. Building the expected colour with
    // SetHSV gives it the library's own rounding; the alpha in the case stays the pixel's 77, not
    // the target's 255.
    hueOfRedAtPixelValue.SetHSV(uint8_t(0), uint8_t(255), uint8_t(200));
    // The linear rule adds the target value minus 128 and clamps. With 255 that is 200 + 127 =
    // 327, cut to 255, and from black 0 + 127 = 127.
    Case const cases[] = {
        {"strength 0", NColor(10, 200, 30, 0), 1, 1, A::kLinearBrightness, pixel},
        {"target hue and saturation at the pixel's value", red, 1, 0, A::kFullBrightness,
         NColor(hueOfRedAtPixelValue.r, hueOfRedAtPixelValue.g, hueOfRedAtPixelValue.b, 77)},
        // A grey target of value 128 moves no value; 255 adds 127.
        {"linear, target value 128", NColor(128, 128, 128, 255), 0, 1, A::kLinearBrightness, NColor(200, 200, 200, 77)},
        {"linear, target value 255", NColor(255, 255, 255, 255), 0, 1, A::kLinearBrightness, NColor(255, 255, 255, 77)},
        {"linear, dark pixel, target value 255", NColor(255, 255, 255, 255), 0, 1, A::kLinearBrightness,
         NColor(127, 127, 127, 77)},
    };
    for (Case const& k : cases)
    {
        // The case's name picks the starting pixel: a name containing "dark" starts from black, so
        // renaming a case can change its input.
        NColor const from = std::string(k.name).find("dark") != std::string::npos ? NColor(0, 0, 0, 77) : pixel;
        NColor const got = Recoloured(from, k.target, k.sat, k.bright, k.alg);
        EXPECT_EQ(got, k.want) << k.name << ": " << Utf8(got.GetString());
    }
    // Grey pixels keep their value under "Brightness only saturated", whatever the target.
    for (NColor target : {NColor(0, 0, 0, 255), NColor(255, 255, 255, 255), NColor(250, 20, 90, 255)})
        for (int v : {0, 1, 90, 200, 255})
        {
            // The alpha of 9 differs from the targets' 255, so an alpha taken over from the target
            // would show.
            NColor const grey{uint8_t(v), uint8_t(v), uint8_t(v), 9};
            NColor const got = Recoloured(grey, target, 0, 1, A::kBrightnessOnlySaturated);
            unsigned char h, s, value;
            got.GetHSV(h, s, value);
            EXPECT_EQ(int(value), v) << Utf8(target.GetString());
            EXPECT_EQ(got.a, 9);
        }
}

// Whole skins recoloured under every flag pair and algorithm (and an unknown one) against
// the numpy reference, byte for byte; the palette path recolours its entries the same way.
TEST(NColorization, SkinsRecolourAsTheReference)
{
    // The script's path is followed by the picture size, and each case later appends seven numbers
    // to the same argument list.
    int const w = 64, h = 48;
    std::vector<std::string> argv = {tooltest::kPython, Oracle(), std::to_string(w), std::to_string(h)};
    std::vector<std::vector<uint8_t>> made;
    std::vector<std::string> names;
    // Five targets, two saturation flags and five brightness choices (off, or on with algorithms 0
    // to 3) make 50 cases. The algorithm varies only while brightness is recoloured.
    for (NColor target : {NColor(200, 40, 90, 255), NColor(30, 180, 220, 128), NColor(128, 128, 128, 255),
                          NColor(250, 250, 10, 1), NColor(20, 10, 5, 254)})
        for (int sat = 0; sat < 2; ++sat)
            for (int bright = 0; bright < 2; ++bright)
                for (int alg = 0; alg < (bright ? 4 : 1); ++alg)
                {
                    NColorizationSettings settings;
                    settings.enable = true;
                    settings.colour = target;
                    settings.colorizeSaturation = sat != 0;
                    settings.colorizeBrightness = bright != 0;
                    settings.algorithm = NColorizationBrightnessAlgorithm::Enum(alg);
                    NBitmap skin = Skin(w, h);
                    // The mark is cleared after the skin is painted, so that IsChanged below
                    // answers for Colorize alone. The weakest target has strength 1, and even that
                    // must set the mark.
                    skin.ClearChanged();
                    skin.Colorize(settings);
                    EXPECT_TRUE(skin.IsChanged());
                    made.emplace_back(skin.pixels, skin.pixels + size_t(w) * h * 4);
                    names.push_back(Utf8(target.GetString()) + " sat " + std::to_string(sat) + " bright " +
                                    std::to_string(bright) + " alg " + std::to_string(alg));
                    // The order is part of the exchange with the script: both flags, the
                    // algorithm, then the target's four bytes.
                    for (int v : {sat, bright, alg, int(target.r), int(target.g), int(target.b), int(target.a)})
                        argv.push_back(std::to_string(v));
                }
    tooltest::ToolResult const reference = tooltest::CaptureStdout(argv);
    ASSERT_EQ(reference.status, 0) << reference.output;
    // Each picture takes 64 * 48 * 4 = 12288 bytes. Without this check a short answer would make
    // substr throw or compare a cut picture.
    ASSERT_EQ(reference.output.size(), made.size() * size_t(w) * h * 4);
    for (size_t i = 0; i < made.size(); ++i)
    {
        std::string const theirs = reference.output.substr(i * w * h * 4, size_t(w) * h * 4);
        size_t first = 0;
        while (first < theirs.size() && uint8_t(theirs[first]) == made[i][first])
            ++first;
        // The index counts bytes, so dividing by 4 gives the pixel: byte 262 lies in pixel 65,
        // which is x 1, y 1.
        EXPECT_EQ(first, theirs.size()) << names[i] << ": first difference at pixel " << first / 4;
    }

    // A palettised skin recolours its entries as the same colours would be recoloured.
    NPalette palette;
    // Pixel i and palette entry i receive the same colour, so the direct path serves as the
    // expected answer for the palette path. The exclusive or gives each alpha from 0 to 255
    // exactly once.
    NBitmap flat(NVector2DT<int>(256, 1));
    for (int i = 0; i < 256; ++i)
        palette.entries[i] = flat.Pixel(i, 0) =
            NColor(uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) & 255), uint8_t(i ^ 0x55));
    NBitmap indexed;
    // The size of the indexed picture does not matter, because only its palette entries are
    // compared.
    indexed.CreatePalletized(NVector2DT<int>(3, 3), palette);
    NColorizationSettings settings;
    settings.enable = true;
    settings.colour = NColor(30, 180, 220, 200);
    settings.colorizeBrightness = true;
    settings.algorithm = NColorizationBrightnessAlgorithm::kBrightnessOnlySaturated;
    indexed.Colorize(settings);
    flat.Colorize(settings);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(indexed.GetPalette()->entries[i], flat.Pixel(i, 0)) << i;
}

// Disabled settings, and enabled ones that move nothing, leave the skin and its mark; the
// adjustments run after the recolouring.
TEST(NColorization, SettingsWithoutEffectLeaveTheSkin)
{
    NBitmap const original = Skin(16, 16);
    NColorizationSettings disabled;
    disabled.colour = NColor(255, 0, 0, 255);
    NColorizationSettings noEffect;
    noEffect.enable = true;
    noEffect.colour = NColor(255, 0, 0, 0);
    // The sum is a double slightly above 1.0, so this case needs a tolerance in the test for an
    // effect; an exact comparison would recolour and set the mark.
    noEffect.contrast = 1.0 + 1e-12;
    for (NColorizationSettings const* s : {&disabled, &noEffect})
    {
        NBitmap b = original;
        b.ClearChanged();
        b.Colorize(*s);
        EXPECT_FALSE(b.IsChanged());
        EXPECT_EQ(std::vector<uint8_t>(b.pixels, b.pixels + 16 * 16 * 4),
                  std::vector<uint8_t>(original.pixels, original.pixels + 16 * 16 * 4));
    }
    EXPECT_FALSE(noEffect.HasEffect());
    NColorizationSettings brighter = noEffect;
    brighter.brightness = 0.25;
    EXPECT_TRUE(brighter.HasEffect());
    // With strength 0 the recolouring adds nothing, which leaves the adjustments: contrast and
    // brightness first, then hue, saturation and value with zeros.
    NBitmap b = original, expected = original;
    b.Colorize(brighter);
    expected.AdjustContrastBrightness(brighter.contrast, 0.25);
    expected.AdjustHSV(0.0, 0.0, 0.0);
    EXPECT_EQ(std::vector<uint8_t>(b.pixels, b.pixels + 16 * 16 * 4),
              std::vector<uint8_t>(expected.pixels, expected.pixels + 16 * 16 * 4));
}

TEST(NColorization, IdentifiersAndStoredAttributes)
{
    NColorizationSettings defaults;
    EXPECT_EQ(Utf8(defaults.GetID()), "800000FF");
    defaults.enable = true;
    // Enabling alone does not lengthen the identifier while the adjustments and flags have their
    // defaults.
    EXPECT_EQ(Utf8(defaults.GetID()), "800000FF");
    NColorizationSettings green;
    green.enable = true;
    green.colour = NColor(0, 255, 0, 0xC0);
    green.contrast = 1.5;
    // The text is the colour as RRGGBBAA, then brightness, contrast and the two remaining
    // adjustments with four decimals each: 00FF00C0, 0.0000, 1.5000, 0.0000, 0.0000.
    EXPECT_EQ(Utf8(green.GetID()), "00FF00C00.00001.50000.00000.0000");
    green.colorizeBrightness = true;
    green.algorithm = NColorizationBrightnessAlgorithm::kBrightnessOnlySaturated;
    // The last three digits are the saturation flag 0, the brightness flag 1 and the algorithm's
    // number 2.
    EXPECT_EQ(Utf8(green.GetID()), "00FF00C00.00001.50000.00000.0000012");
    green.enable = false;
    EXPECT_EQ(Utf8(green.GetID()), "00FF00C0");

    // Defaults write nothing; an empty item loads the defaults over whatever was there.
    NXmlItem item;
    NColorizationSettings plain;
    NXmlStore saving(&item, NXmlStore::kStoring);
    plain.Store(saving);
    for (char const* key : {"ColorizeEnable", "Colorize", "ColorizeSaturation", "ColorizeBrightness", "AdjustBrightness",
                            "AdjustContrast", "AdjustSaturation", "AdjustHue", "ColorizeAlgorithm"})
        EXPECT_FALSE(item.HasAttribute(NStringAndHashT<24>(NStringT<60>(key)))) << key;
    NXmlItem empty;
    // Starting from a changed object makes the reset visible: contrast has to go from 1.5 back to
    // 1.0 and the algorithm from 2 back to 0.
    NColorizationSettings loaded = green;
    NXmlStore loading(&empty, 0);
    loaded.Store(loading);
    EXPECT_FALSE(loaded.enable);
    EXPECT_EQ(loaded.colour, NColor(128, 0, 0, 255));
    EXPECT_EQ(loaded.contrast, 1.0);
    EXPECT_EQ(loaded.algorithm, NColorizationBrightnessAlgorithm::kFullBrightness);

    // Every field survives a round trip; the algorithm is stored as its keyword.
    NColorizationSettings all;
    all.enable = true;
    all.colour = NColor(1, 2, 3, 4);
    // These fractions are exact in binary, so the equality after the round trip needs no
    // tolerance.
    all.brightness = -0.25, all.contrast = 2.0, all.saturation = 0.5, all.hue = 0.125;
    all.colorizeSaturation = all.colorizeBrightness = true;
    all.algorithm = NColorizationBrightnessAlgorithm::kLinearBrightness;
    NXmlItem full;
    NXmlStore save(&full, NXmlStore::kStoring);
    all.Store(save);
    EXPECT_EQ(Utf8(full.GetAttribute(NStringAndHashT<24>(NStringT<60>("ColorizeAlgorithm")), NStringT<60>())),
              "Linear brightness");
    EXPECT_EQ(Utf8(full.GetAttribute(NStringAndHashT<24>(NStringT<60>("Colorize")), NStringT<60>())), "01020304");
    NColorizationSettings back;
    NXmlStore load(&full, 0);
    back.Store(load);
    EXPECT_EQ(Utf8(back.GetID()), Utf8(all.GetID()));
    EXPECT_EQ(back.brightness, -0.25);
    EXPECT_TRUE(back.colorizeSaturation && back.colorizeBrightness);

    // An unknown algorithm text loads as the first.
    full.SetAttribute(NStringAndHashT<24>(NStringT<60>("ColorizeAlgorithm")), NVariant("sideways"));
    // The object still holds linear brightness from the load before, so the first algorithm can
    // only come from this load.
    NXmlStore again(&full, 0);
    back.Store(again);
    EXPECT_EQ(back.algorithm, NColorizationBrightnessAlgorithm::kFullBrightness);
}
