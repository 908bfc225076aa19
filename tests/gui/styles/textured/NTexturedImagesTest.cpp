// Painter images and colourisation: the settings' inheritance, delta-coded knob strips,
// inversion and tinting at load, the colourised-copy cache and downsampling.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"

namespace images_test
{
using Bytes = styletest::Bytes;
using CP = NTexturedControlPainter;

using styletest::Xml;

// RGBA bytes in memory order for a w x h picture.
std::vector<NColor> Picture(int w, int h, std::function<NColor(int, int)> const& colour)
{
    // Rows run top to bottom with x changing fastest, so pixel (x, y) lands at index y * w + x.
    // The knob tests read back by the same rule, with i % 4 and i / 4.
    std::vector<NColor> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(colour(x, y));
    return out;
}

// Takes a uniform TGA from the support code for its header and size, then overwrites the pixel
// bytes. The writes are not bounds-checked, so pixels must hold no more than w * h colours.
Bytes TgaOf(int w, int h, std::vector<NColor> const& pixels)
{
    Bytes out = styletest::Tga(w, h, NColor(0, 0, 0, 0));
    // A TGA header is 18 bytes long and the pixels follow it, stored as blue, green, red, alpha
    // rather than in NColor's order.
    size_t at = 18;
    for (NColor const& c : pixels)
    {
        out[at++] = c.b;
        out[at++] = c.g;
        out[at++] = c.r;
        out[at++] = c.a;
    }
    return out;
}

std::string Text(NColor c)
{
    // std::to_string promotes each channel to int. Streaming a uint8_t directly would print it as
    // a character.
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

::testing::AssertionResult Same(NColor a, NColor b)
{
    // Returning an AssertionResult rather than a bool lets EXPECT_TRUE print both colours when
    // they differ.
    if (a == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(a) << " vs " << Text(b);
}

// Runs the path from resources to a loaded painter. Call Add for each resource, then Ready to hand
// the package to the style, then Load. Style fields that affect loading, such as invertColors or
// resizeFactor, are set between Ready and Load. The reference Load returns points into the painter
// member, so it must not outlive the Styled.
struct Styled
{
    void Add(char const* id, Bytes const& bytes) { package.Add(id, bytes); }
    styletest::Style& Ready()
    {
        style.Take(package);
        return style;
    }
    // The normal painter of a control painter loaded from the text.
    NTexturedPainter& Load(std::string const& xml, int mode = 0)
    {
        NXmlItem item = Xml(xml);
        painter.Load(item, style, mode);
        return painter.painters[CP::kNormal];
    }
    // Members are destroyed in reverse order, so the painter goes before the style it was loaded
    // with, and the style before the package.
    styletest::Package package;
    styletest::Style style;
    CP painter;
};
} // namespace images_test

using namespace images_test;

// Each case loads one element over the same defaults and compares the whole result, so a row also
// shows which values stay untouched by its attributes.
TEST(NTexturedImages, ColorizationSettingsInheritanceAndDerivedAmounts)
{
    struct Case
    {
        char const* attributes;
        // Expected mainAmounts, stored as bytes: an attribute of 300 keeps its low eight bits, 300
        // - 256 = 44.
        uint8_t amounts[5];
        // The control colour's amount. An explicit value wins, as with 7 over the main amount 44;
        // when it is absent or negative it is derived from the first four main amounts, so -5
        // beside an amount of 90 gives 90.
        int byColorize;
        int rectangleByColorize;
        // The control colour's saturation flag depends on both attributes: 1 and 1 give 0, 0 and 1
        // give 1, and with neither written it is 1.
        uint8_t saturation, saturationForControl, brightness;
        // An absent name inherits the default's algorithm, a known one matches whatever its letter
        // case, and an unknown one such as "sepia" gives kFullBrightness instead of the inherited
        // value.
        NColorizationBrightnessAlgorithm::Enum algorithm;
    } const cases[] = {
        {"changecolortomain1=\"128\" changecolortomain2=\"255\"",
         {0, 128, 255, 0, 0},
         255,
         0,
         1,
         1,
         1,
         NColorizationBrightnessAlgorithm::kBrightnessOnlySaturated},
        // The fifth colour never counts for the control colour's amount.
        {"changecolortomain4=\"200\"",
         {0, 0, 0, 0, 200},
         0,
         0,
         1,
         1,
         1,
         NColorizationBrightnessAlgorithm::kBrightnessOnlySaturated},
        {"changecolortomain0=\"300\" changecolorbycolorize=\"7\"",
         {44, 0, 0, 0, 0},
         7,
         0,
         1,
         1,
         1,
         NColorizationBrightnessAlgorithm::kBrightnessOnlySaturated},
        {"changecolortomain3=\"90\" changecolorbycolorize=\"-5\" changerectcolortomain1=\"9\"",
         {0, 0, 0, 90, 0},
         90,
         9,
         1,
         1,
         1,
         NColorizationBrightnessAlgorithm::kBrightnessOnlySaturated},
        {"colorizewithsaturation=\"1\" colorizewithsaturation2=\"1\"",
         {0, 0, 0, 0, 0},
         0,
         0,
         1,
         0,
         1,
         NColorizationBrightnessAlgorithm::kBrightnessOnlySaturated},
        {"colorizewithsaturation=\"0\" colorizewithsaturation2=\"1\" colorizewithbrightness=\"0\"",
         {0, 0, 0, 0, 0},
         0,
         0,
         0,
         1,
         0,
         NColorizationBrightnessAlgorithm::kBrightnessOnlySaturated},
        {"colorizationalgorithm=\"linear BRIGHTNESS\"",
         {0, 0, 0, 0, 0},
         0,
         0,
         1,
         1,
         1,
         NColorizationBrightnessAlgorithm::kLinearBrightness},
        {"colorizationalgorithm=\"sepia\"",
         {0, 0, 0, 0, 0},
         0,
         0,
         1,
         1,
         1,
         NColorizationBrightnessAlgorithm::kFullBrightness},
    };
    NTexturedColorizationSettings defaults;
    // Differs from the kFullBrightness that an unknown name yields, so the table can tell
    // inheritance from the fallback.
    defaults.brightnessAlgorithm = NColorizationBrightnessAlgorithm::kBrightnessOnlySaturated;
    // No row expects 77: the amount is worked out afresh on each load and must not leak through
    // from the defaults.
    defaults.colorizeByColorize = 77;
    defaults.withSaturationForControlColor = 1;
    NTexturedStyle style;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        NXmlItem item = Xml(std::string("<p ") + c.attributes + "/>");
        NTexturedColorizationSettings s;
        s.Load(item, style, defaults, NStringT<60>());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(s.mainAmounts[i], c.amounts[i]) << i;
        EXPECT_EQ(s.colorizeByColorize, c.byColorize);
        EXPECT_EQ(s.rectangleColorizeByColorize, c.rectangleByColorize);
        EXPECT_EQ(s.withSaturation, c.saturation);
        EXPECT_EQ(s.withSaturationForControlColor, c.saturationForControl);
        EXPECT_EQ(s.withBrightness, c.brightness);
        EXPECT_EQ(s.brightnessAlgorithm, c.algorithm);
    }
}

// Loads one element twice, with the "label" prefix and without, to show that each load reads its
// own attributes and ignores the other's.
TEST(NTexturedImages, PrefixedSettingsAndInheritedAmounts)
{
    NTexturedStyle style;
    NTexturedColorizationSettings defaults;
    // Only the amounts are set here, not the derived colorizeByColorize. The 30 expected for it
    // below therefore has to be computed after inheritance, from 12 at index 1 and 30 at index 2.
    defaults.mainAmounts[2] = 30;
    defaults.rectangleMainAmounts[0] = 40;
    NXmlItem item =
        Xml("<p changecolortomain1=\"99\" labelchangecolortomain1=\"12\" labelcolorizewithsaturation=\"0\"/>");
    NTexturedColorizationSettings label;
    label.Load(item, style, defaults, NStringT<60>("label"));
    EXPECT_EQ(label.mainAmounts[1], 12);
    EXPECT_EQ(label.mainAmounts[2], 30) << "inherited";
    EXPECT_EQ(label.rectangleMainAmounts[0], 40);
    EXPECT_EQ(label.colorizeByColorize, 30) << "derived from the inherited amounts";
    EXPECT_EQ(label.rectangleColorizeByColorize, 40);
    EXPECT_EQ(label.withSaturation, 0);
    NTexturedColorizationSettings plain;
    plain.Load(item, style, defaults, NStringT<60>());
    EXPECT_EQ(plain.mainAmounts[1], 99);
    EXPECT_EQ(plain.withSaturation, 1);
}

// The colour channels pass through and only alpha changes, to the amount's low byte times alpha
// over 255, rounded down. 256 wraps to 0; 383 wraps to 127, and 127 * 200 / 255 = 99.6 gives 99.
TEST(NTexturedImages, TargetAlphaIsAmountTimesAlpha)
{
    struct Case
    {
        int amount;
        uint8_t alpha, want;
    } const cases[] = {{255, 255, 255}, {128, 255, 128}, {255, 127, 127}, {256, 255, 0}, {383, 200, 99}, {0, 255, 0}};
    for (Case const& c : cases)
    {
        NColor const t = NTexturedColorizationSettings::Target(c.amount, NColor(1, 2, 3, c.alpha));
        EXPECT_TRUE(Same(t, NColor(1, 2, 3, c.want))) << c.amount << " " << int(c.alpha);
    }
}

// Colours and images follow the main colour of each non-zero amount, rectangles by their own.
TEST(NTexturedImages, MainColoursTintColoursAndImages)
{
    Styled s;
    s.Add("img", TgaOf(1, 1, {NColor(120, 120, 120, 200)}));
    NTexturedStyle& style = s.Ready();
    // Gives every index its own colour, so picking the wrong main colour would change the result.
    // This has to precede Load, which does the tinting.
    for (int i = 0; i < 5; ++i)
        style.effectiveMainColors[i] = NColor(uint8_t(40 * i), 20, 200, 255);
    style.effectiveMainColors[2] = NColor(255, 0, 0, 255);
    NTexturedPainter& p = s.Load("<p color=\"808080FF\" rectanglecolor=\"606060FF\" changecolortomain2=\"255\" "
                                 "changerectcolortomain2=\"128\"><normal><image id=\"img\"/></normal></p>");
    // 808080FF in the XML is 128 in each colour channel. The expected value comes from the same
    // Colorize call, with the main colour's alpha as the strength.
    NColor fill(128, 128, 128, 255);
    fill.Colorize(NColor(255, 0, 0, 255), 1, 1, NColorizationBrightnessAlgorithm::kFullBrightness);
    NColor border(96, 96, 96, 255);
    // The rectangle amount of 128 on an opaque main colour gives a target alpha of 128, where the
    // fill's 255 gives full strength.
    border.Colorize(NColor(255, 0, 0, 128), 1, 1, NColorizationBrightnessAlgorithm::kFullBrightness);
    EXPECT_TRUE(Same(p.color, fill));
    EXPECT_TRUE(Same(p.rectangleColor, border));
    // The comparisons above would also pass if Colorize did nothing, so this checks the tint
    // without relying on it.
    EXPECT_GT(p.color.r, p.color.g) << "red main colour reached the fill";
    NColor pixel(120, 120, 120, 200);
    pixel.Colorize(NColor(255, 0, 0, 255), 1, 1, NColorizationBrightnessAlgorithm::kFullBrightness);
    // Nothing has been painted yet: tinting by main colours is written into the image's own bitmap
    // during Load, unlike the control colour, which goes into cached copies.
    NBitmap const& b = p.images[0]->bitmap;
    EXPECT_TRUE(Same(b.Pixel(0, 0), pixel));
    EXPECT_TRUE(b.IsChanged());
}

// Same hue, value 255 - V; black white.
TEST(NTexturedImages, InvertColorsInvertsImagesAtLoad)
{
    Styled s;
    s.Add("img", TgaOf(3, 1, {NColor(200, 100, 50, 77), NColor(0, 0, 0, 255), NColor(64, 64, 64, 255)}));
    NTexturedStyle& style = s.Ready();
    // Must be set before Load, since the inversion happens there.
    style.invertColors = 1;
    NTexturedPainter& p = s.Load("<p><normal><image id=\"img\"/></normal></p>");
    NBitmap const& b = p.images[0]->bitmap;
    // V is the largest channel, 200, and becomes 55. The others scale by 55 / 200 and round down:
    // 100 gives 27 and 50 gives 13. Alpha stays 77.
    EXPECT_TRUE(Same(b.Pixel(0, 0), NColor(55, 27, 13, 77)));
    // With V at 0 there is no ratio to scale by, so black goes straight to white.
    EXPECT_TRUE(Same(b.Pixel(1, 0), NColor(255, 255, 255, 255)));
    EXPECT_TRUE(Same(b.Pixel(2, 0), NColor(191, 191, 191, 255)));
}

namespace images_test
{
// Three 4 x 4 frames of distinct pixels.
std::vector<NColor> KnobFrames()
{
    // No channel exceeds 255 within 4 x 12, so the casts lose nothing. Alpha alone, 100 + y * 10 +
    // x with x below 4, makes each pixel unique, so a misplaced one is noticed.
    return Picture(4, 12, [](int x, int y) {
        return NColor(uint8_t(x * 50 + y * 7), uint8_t(255 - y * 20), uint8_t(x * y * 3 + 1),
                      uint8_t(100 + y * 10 + x));
    });
}

// The coding the decoders undo: each byte from the second frame on is (decoded XOR 128)
// minus the byte a frame above (coding 1), or minus the first frame's (coding 2, alpha only).
std::vector<NColor> Coded1(std::vector<NColor> pixels, int frameBytes)
{
    // The subtraction reads the plain bytes, not the coded ones, because a decoder has already
    // restored the frame above when it reaches this one. Example: green 175 below 255 is 175 ^ 128
    // = 47, and 47 - 255 wraps to 48; back, 48 + 255 wraps to 47, and 47 ^ 128 = 175.
    std::vector<uint8_t> plain(pixels.size() * 4), coded(pixels.size() * 4);
    std::memcpy(plain.data(), pixels.data(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        coded[i] = i < size_t(frameBytes) ? plain[i] : uint8_t((plain[i] ^ 0x80) - plain[i - size_t(frameBytes)]);
    std::memcpy(pixels.data(), coded.data(), coded.size());
    return pixels;
}

// Yields one byte per pixel, not four. The modulo makes every later frame refer to frame 0: alpha
// 180 at pixel 32 over 100 at pixel 0 is 180 ^ 128 = 52, then 52 - 100 wraps to 208.
Bytes Coded2Alpha(std::vector<NColor> const& pixels, int framePixels)
{
    Bytes alpha;
    for (size_t i = 0; i < pixels.size(); ++i)
        alpha.push_back(i < size_t(framePixels) ? pixels[i].a
                                                : uint8_t((pixels[i].a ^ 0x80) - pixels[i % size_t(framePixels)].a));
    return alpha;
}
} // namespace images_test

TEST(NTexturedImages, KnobStripsDecodeBothCodings)
{
    std::vector<NColor> const frames = KnobFrames();
    {
        SCOPED_TRACE("coding 1");
        Styled s;
        // A frame is 4 x 4 pixels of 4 bytes, so coding starts at byte 64.
        s.Add("knob", TgaOf(4, 12, Coded1(frames, 4 * 4 * 4)));
        s.Ready();
        NBitmap const& b =
            s.Load("<p><normal><image id=\"knob\" knobcompression=\"1\"/></normal></p>").images[0]->bitmap;
        // ASSERT stops at the first wrong pixel; a decoding error would otherwise spread into
        // later frames and flood the output.
        for (int i = 0; i < 48; ++i)
            ASSERT_TRUE(Same(b.Pixel(i % 4, i / 4), frames[size_t(i)])) << i;
    }
    {
        SCOPED_TRACE("coding 2");
        // Coding 2 leaves the colours plain and keeps alpha in a second, deflated resource named
        // after the image id plus "alpha". Making the picture opaque proves that the alphas read
        // back came from that resource.
        std::vector<NColor> opaque = frames;
        for (NColor& c : opaque)
            c.a = 255;
        Styled s;
        s.Add("knob", TgaOf(4, 12, opaque));
        s.Add("knobalpha", styletest::Deflate(Coded2Alpha(frames, 16)));
        s.Ready();
        NBitmap const& b =
            s.Load("<p><normal><image id=\"knob\" knobcompression=\"2\"/></normal></p>").images[0]->bitmap;
        for (int i = 0; i < 48; ++i)
            ASSERT_TRUE(Same(b.Pixel(i % 4, i / 4), frames[size_t(i)])) << i;
    }
    {
        SCOPED_TRACE("coding 3 is none");
        Styled s;
        s.Add("knob", TgaOf(4, 12, frames));
        s.Ready();
        NBitmap const& b =
            s.Load("<p><normal><image id=\"knob\" knobcompression=\"3\"/></normal></p>").images[0]->bitmap;
        // The last pixel of the last frame, which either decoding would have altered.
        EXPECT_TRUE(Same(b.Pixel(3, 11), frames[47]));
    }
}

TEST(NTexturedImages, KnobStripWithoutItsAlphaResourceFails)
{
    Styled s;
    s.Add("knob", TgaOf(4, 12, KnobFrames()));
    s.Ready();
    // Without "knobalpha" the load must throw rather than show the strip with wrong alpha.
    EXPECT_THROW(s.Load("<p><normal><image id=\"knob\" knobcompression=\"2\"/></normal></p>"), NException);
    // Read through s.painter because the throwing Load returned no reference. A failed image must
    // not stay behind in the list.
    EXPECT_EQ(s.painter.painters[CP::kNormal].images.GetCount(), 0);
}

namespace images_test
{
// A painter with one image that tints by the control colour, and a control to paint it.
struct Tinted
{
    Tinted()
    {
        s.Add("img", TgaOf(2, 2, Picture(2, 2, [](int, int) { return NColor(90, 140, 60, 255); })));
        s.Ready();
        // The control colour's amount and saturation flag are never inherited: set on the state.
        painter = &s.Load("<p colorizewithsaturation=\"1\"><normal changecolorbycolorize=\"255\" "
                          "colorizewithsaturation2=\"1\"><image id=\"img\"/></normal></p>");
    }
    // Each call paints onto a fresh opaque black bitmap, so no earlier colour shows through. The
    // rectangle's last coordinates are inclusive: 0, 0, 1, 1 covers the 2 x 2 target, including
    // the pixel returned.
    NColor Paint(NColor colour)
    {
        control.colorize = colour;
        NBitmap target;
        target.Create(NVector2DT<int>(2, 2));
        target.Fill(NColor(0, 0, 0, 255));
        NDrawerToNBitmap drawer(&target);
        painter->Paint(control, drawer, NRectT<int>(0, 0, 1, 1), 255, 1);
        return target.Pixel(1, 1);
    }
    NTexturedPainter::Image& Image() { return *painter->images[0]; }
    // All four bytes of the colour, red lowest.
    uint32_t Key(int i) const
    {
        // Must match the painter's own key layout. Colour(4) is (4, 251, 30, 255), giving
        // 0xFF1EFB04. Widening to uint32_t first keeps the shift by 24 out of the sign bit of an
        // int.
        NColor const c = Colour(i);
        return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
    }
    // Distinct for i from 0 to 255, after which the casts repeat. Opaque, because a fully
    // transparent control colour creates no cache entry.
    static NColor Colour(int i) { return NColor(uint8_t(i), uint8_t(255 - i), 30, 255); }
    Styled s;
    // Points into s, so a copied Tinted would still refer to the original's painter.
    NTexturedPainter* painter = nullptr;
    NControl control;
};
} // namespace images_test

// 33 distinct colours: 33 copies, newest first; a hit moves to the front; the 34th colour
// drops the oldest.
TEST(NTexturedImages, ColourisedCacheKeepsThirtyThreeMostRecent)
{
    Tinted t;
    for (int i = 0; i < 33; ++i)
        t.Paint(Tinted::Colour(i));
    // A reference to the live cache, so the later paints show up in it without fetching it again.
    auto& cache = t.Image().cache;
    ASSERT_EQ(cache.GetCount(), 33);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(cache[i]->key, t.Key(32 - i));

    // Entry i holds colour 32 - i, so index 28 is colour 4. The pointer is kept to tell a moved
    // entry from a rebuilt one with the same key.
    NTexturedPainter::ColorizedBitmap* const fifth = cache[28];
    ASSERT_EQ(fifth->key, t.Key(4));
    t.Paint(Tinted::Colour(4));
    EXPECT_EQ(cache.GetCount(), 33);
    EXPECT_EQ(cache[0], fifth) << "the hit is reused, not remade";
    EXPECT_EQ(cache[1]->key, t.Key(32));
    // Only the entries ahead of the hit shift back by one; those behind it, from colour 3 on, keep
    // their places.
    EXPECT_EQ(cache[29]->key, t.Key(3));

    t.Paint(Tinted::Colour(100));
    ASSERT_EQ(cache.GetCount(), 33);
    EXPECT_EQ(cache[0]->key, t.Key(100));
    for (int i = 0; i < 33; ++i)
        EXPECT_NE(cache[i]->key, t.Key(0)) << "the oldest is gone";
    // Colour 0 was last and dropped out, and inserting colour 100 pushed colour 1 from index 31 to
    // 32.
    EXPECT_EQ(cache[32]->key, t.Key(1));
}

// The copy is tinted with the control colour's saturation flag, the image stays as loaded.
TEST(NTexturedImages, ColourisedCopyUsesTheControlColourSettings)
{
    Tinted t;
    NColor const colour(250, 20, 20, 255);
    NColor const painted = t.Paint(colour);
    NColor without(90, 140, 60, 255), with(90, 140, 60, 255);
    // Tinted sets both saturation attributes to 1, which leaves the control colour's flag at 0.
    // That is the second argument here, while the image's ordinary flag is 1.
    without.Colorize(colour, 0, 1, NColorizationBrightnessAlgorithm::kFullBrightness);
    with.Colorize(colour, 1, 1, NColorizationBrightnessAlgorithm::kFullBrightness);
    ASSERT_FALSE(without == with) << "the case must tell the flags apart";
    EXPECT_TRUE(Same(t.Image().cache[0]->bitmap.Pixel(0, 0), without));
    EXPECT_TRUE(Same(painted, without));
    // The tint goes into the copy, so the next control colour starts again from the loaded pixels.
    EXPECT_TRUE(Same(t.Image().bitmap.Pixel(0, 0), NColor(90, 140, 60, 255)));

    // A transparent control colour paints the image itself and makes no copy.
    NColor const plain = t.Paint(NColor(250, 20, 20, 0));
    EXPECT_TRUE(Same(plain, NColor(90, 140, 60, 255)));
    // Still the single copy from the first paint.
    EXPECT_EQ(t.Image().cache.GetCount(), 1);
}

TEST(NTexturedImages, DownsampleHalvesOversampledImages)
{
    Styled s;
    // Ten square frames of 64 rows, each in one flat red. The integer division comes first, so
    // frame 4 is 4 * 25 = 100.
    s.Add("knob", TgaOf(64, 640, Picture(64, 640, [](int, int y) { return NColor(uint8_t(y / 64 * 25), 9, 9, 255); })));
    s.Add("other", TgaOf(8, 8, Picture(8, 8, [](int, int) { return NColor(1, 1, 1, 255); })));
    s.Ready();
    NTexturedPainter& p = s.Load("<p><normal><image id=\"knob\" Oversampling=\"2\" minw=\"20\" minh=\"31\" "
                                 "hcorner=\"4\" vcorner=\"7\"/><image id=\"other\" minw=\"5\"/></normal></p>",
                                 -1);
    ASSERT_EQ(p.images[0]->bitmap.GetSize(), NVector2DT<int>(64, 640)) << "mode -1 keeps the stored size";
    p.Downsample();
    NTexturedPainter::Image const& knob = *p.images[0];
    EXPECT_EQ(knob.bitmap.GetSize(), NVector2DT<int>(32, 320));
    EXPECT_EQ(knob.minw, 10);
    // Odd measures round down: 31 gives 15, and the corner of 7 below gives 3.
    EXPECT_EQ(knob.minh, 15);
    EXPECT_EQ(knob.hcorner, 2);
    EXPECT_EQ(knob.vcorner, 3);
    // Resetting the factor is what turns the second Downsample into a no-op.
    EXPECT_EQ(knob.oversampling, 1);
    EXPECT_EQ(p.firstImageSize, NVector2DT<int>(32, 320));
    // Frames shrink to 32 rows, so row 133 is the sixth of frame 4 and must still have its red of
    // 100.
    EXPECT_TRUE(Same(knob.bitmap.Pixel(31, 32 * 4 + 5), NColor(100, 9, 9, 255)));
    // The second image states no oversampling, so it keeps both its size and its minw.
    EXPECT_EQ(p.images[1]->bitmap.GetSize(), NVector2DT<int>(8, 8));
    EXPECT_EQ(p.images[1]->minw, 5);
    p.Downsample();
    EXPECT_EQ(knob.bitmap.GetSize(), NVector2DT<int>(32, 320)) << "once only";
}

// An oversampling below 1 would divide by zero: it counts as 1.
TEST(NTexturedImages, OversamplingBelowOneIsOne)
{
    for (char const* o : {"0", "-3"})
    {
        SCOPED_TRACE(o);
        Styled s;
        s.Add("img", TgaOf(6, 4, Picture(6, 4, [](int, int) { return NColor(1, 2, 3, 255); })));
        NTexturedStyle& style = s.Ready();
        // With a factor of 2 and oversampling counted as 1, 6 x 4 loads as 12 x 8, and Downsample
        // then has nothing to halve.
        style.resizeFactor = 2.0;
        NTexturedPainter& p =
            s.Load(std::string("<p><normal><image id=\"img\" Oversampling=\"") + o + "\"/></normal></p>", 1);
        EXPECT_EQ(p.images[0]->oversampling, 1);
        EXPECT_EQ(p.images[0]->bitmap.GetSize(), NVector2DT<int>(12, 8));
        p.Downsample();
        EXPECT_EQ(p.images[0]->bitmap.GetSize(), NVector2DT<int>(12, 8));
    }
}

// An empty or unknown fill name falls back to the value inherited from the outer element, or to
// kStretch for vfill, which that element does not set.
TEST(NTexturedImages, FillNamesAndCornerMinimums)
{
    struct Case
    {
        char const* attributes;
        uint8_t fill, hfill, vfill;
        // A minimum is raised to twice the corner plus one, leaving at least one pixel between the
        // corners: corner 10 lifts 15 to 21 but leaves 25, and corner 3 lifts 6 to 7.
        int minw, minh;
    } const cases[] = {
        {"", NBitmapFill::kPattern, NBitmapFill::kVPattern, NBitmapFill::kStretch, 0, 0},
        {"fill=\"hpattern\" hfill=\"\" vfill=\"nonsense\"", NBitmapFill::kHPattern, NBitmapFill::kVPattern,
         NBitmapFill::kStretch, 0, 0},
        {"fill=\"Disabled\" hcorner=\"10\" minw=\"15\" vcorner=\"2\" minh=\"5\"", NBitmapFill::kDisabled,
         NBitmapFill::kVPattern, NBitmapFill::kStretch, 21, 5},
        {"hcorner=\"10\" minw=\"25\" vcorner=\"3\" minh=\"6\"", NBitmapFill::kPattern, NBitmapFill::kVPattern,
         NBitmapFill::kStretch, 25, 7},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        Styled s;
        s.Add("img", TgaOf(1, 1, {NColor(1, 2, 3, 255)}));
        s.Ready();
        NTexturedPainter& p = s.Load(std::string("<p fill=\"Pattern\" hfill=\"VPattern\"><normal><image id=\"img\" ") +
                                     c.attributes + "/></normal></p>");
        NTexturedPainter::Image const& image = *p.images[0];
        EXPECT_EQ(image.fill, c.fill);
        EXPECT_EQ(image.hfill, c.hfill);
        EXPECT_EQ(image.vfill, c.vfill);
        // A 0 in the table marks a case with no corner and no minimum, where the rule gives 2 * 0
        // + 1 = 1.
        EXPECT_EQ(image.minw, c.minw == 0 ? 1 : c.minw);
        EXPECT_EQ(image.minh, c.minh == 0 ? 1 : c.minh);
    }
}
