// Initialize over packages built here: factors and metrics, icon sets, bitmaps, fonts
// with their fallbacks, derived colours and text shadows.

#include <gtest/gtest.h>

#include "base/core/NException.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

using styletest::MainDpi;
using styletest::Package;
using styletest::Style;

namespace
{
// A package whose fonts name Roboto, initialised at the DPI factor.
struct Initialized
{
    // A null resize leaves the "Resize" attribute out of the document altogether. The fonts go in
    // here because Initialize throws without them.
    explicit Initialized(double dpi = 1.0, char const* resize = nullptr, bool large4 = true) : screen(dpi)
    {
        styletest::AddFonts(package.Root(), "Roboto", large4);
        if (resize != nullptr)
            package.Root().SetAttribute(NStringT<60>("Resize"), NVariant(resize));
    }
    // Kept apart from the constructor so that a test can edit the document first. Take releases
    // the library from the package, so Root() must not be used after this and Run can be called
    // once per object.
    void Run()
    {
        style.Take(package);
        style.Initialize(module);
    }
    // Declared first so that the DPI factor is in place before the style exists, and is restored
    // after the style is gone.
    MainDpi screen;
    Package package;
    Style style;
    NWindowsModule module;
};
} // namespace

TEST(NBaseStyleInitialize, DpiFactorTwoScalesTheMarkedMetricsOnly)
{
    Initialized s(2.0);
    s.Run();
    EXPECT_DOUBLE_EQ(s.style.GetResizeFactor(), 2.0);
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kXSpaceInNContent), 8);
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kYSpaceInNContent), 2);
    // The layout space does not simply double: it is 1 + 2 * 2 - 2 = 3, the same sum that the test
    // of document metrics spells out for a factor of 1.5.
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kDefLayoutSpace), 3);
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kWindowBorderSizeY), 6);
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kHSplitterSize), 12);
    // An alpha is not a length, so it stays at 200 whatever the factor.
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kSelectorAlpha), 200);
    EXPECT_EQ(s.style.iconSet, s.style.iconTable26);
    EXPECT_EQ(s.style.iconSize, NVector2DT<int>(26, 26));
    EXPECT_EQ(s.style.windowsModule, &s.module);
}

TEST(NBaseStyleInitialize, IconSetAndSizeFollowTheFactor)
{
    // The size is 13 times the factor, rounded: 16.9 gives 17 and 18.2 gives 18. The larger set
    // takes over somewhere above 1.3 and no later than 1.4. The 0.05 counts as a factor of 1 and
    // so gives 13.
    struct Case
    {
        char const* resize;
        int size;
        bool set26;
    } const cases[] = {{"1", 13, false}, {"1.3", 17, false}, {"1.4", 18, true}, {"2", 26, true}, {"0.05", 13, false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.resize);
        Initialized s(1.0, c.resize);
        s.Run();
        EXPECT_EQ(s.style.iconSize, NVector2DT<int>(c.size, c.size));
        EXPECT_EQ(s.style.iconSet, c.set26 ? s.style.iconTable26 : s.style.iconTable13);
        NAlphaMask& icon = s.style.GetIcon(NStdIcon::Enum(0), nullptr, 0);
        EXPECT_EQ(icon.GetSize(), NVector2DT<int>(c.size, c.size));
        EXPECT_FALSE(icon.GetFlag(NBaseBitmap::ScaleToDisplay));
    }
}

// The limit is strict: 0.1 itself is kept, and a smaller value is replaced by 1 rather than raised
// to 0.1.
TEST(NBaseStyleInitialize, ResizeBelowATenthIsOne)
{
    Initialized tiny(1.0, "0.05");
    tiny.Run();
    EXPECT_DOUBLE_EQ(tiny.style.resize, 1.0);
    Initialized tenth(1.0, "0.1");
    tenth.Run();
    EXPECT_DOUBLE_EQ(tenth.style.resize, 0.1);
}

TEST(NBaseStyleInitialize, MetricsFromTheDocumentAndTheirAdjustments)
{
    Initialized s(1.0, "1.5");
    s.package.Root().SetAttribute(NStringT<60>("AutoColorInvertLimit"), NVariant(int32_t(0)));
    s.package.Root().SetAttribute(NStringT<60>("LabelSpace"), NVariant(int32_t(7)));
    s.package.Root().SetAttribute(NStringT<60>("TabSetLeftSize"), NVariant(int32_t(7)));
    s.Run();
    // A limit of 0 in the document is not taken literally but becomes 128.
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kAutoColorInvertLimit), 128);
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kLabelSpace), 10) << "10.5 to even";
    // This metric keeps the document's 7, while LabelSpace with the same input is scaled.
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kTabSetLeftSize), 7);
    // The 3 is two pixels at a factor of 1.5, so the space grows by what those two pixels gain.
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kDefLayoutSpace), 1 + 3 - 2);
}

TEST(NBaseStyleInitialize, MissingBitmapsAreTransparentAndScaleOnlyOutsideOneToOneAndAHalf)
{
    // At 1.25 the picture would be 5 pixels wide but keeps its 4. The factor 1.5 already scales,
    // to 6, and 0.8 gives 3.2, rounded to 3.
    struct Case
    {
        char const* resize;
        int size;
    } const cases[] = {{"1", 4}, {"1.25", 4}, {"1.5", 6}, {"0.8", 3}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.resize);
        Initialized s(1.0, c.resize);
        // One solid colour, so resampling cannot change the pixel compared below.
        s.package.Add("bitmapyes", styletest::Tga(4, 4, NColor(10, 200, 30, 255)));
        s.Run();
        NBitmap& yes = s.style.GetBitmap(NStdBitmap::Enum(0), nullptr, 0);
        EXPECT_EQ(yes.GetSize(), NVector2DT<int>(c.size, c.size));
        EXPECT_TRUE(yes.Pixel(0, 0) == NColor(10, 200, 30, 255));
        // Only "bitmapyes" is in the package. The missing picture still yields a bitmap with
        // pixels, so a caller gets something it can draw.
        NBitmap& no = s.style.GetBitmap(NStdBitmap::Enum(1), nullptr, 0);
        ASSERT_FALSE(no.IsEmpty());
        EXPECT_TRUE(no.Pixel(0, 0) == NColor(0, 0, 0, 0));
    }
}

TEST(NBaseStyleInitialize, ABitmapThatIsNeitherTgaNorJpegFails)
{
    Initialized s;
    s.package.Add("bitmapno", styletest::Bytes{1, 2, 3, 4, 5});
    // Take is called outside the expectation, so that the exception must come from Initialize
    // itself.
    s.style.Take(s.package);
    EXPECT_THROW(s.style.Initialize(s.module), NException);
}

// Without its own item, the font takes three times large3's size for both size and width: 3 * 12 =
// 36.
TEST(NBaseStyleInitialize, MissingLarge4IsThreeTimesLarge3)
{
    Initialized s(1.0, nullptr, false);
    s.Run();
    NFont& large3 = s.style.GetFont(NStdFont::kLarge3, nullptr, 0);
    NFont& large4 = s.style.GetFont(NStdFont::kLarge4, nullptr, 0);
    ASSERT_NE(large4.processor, nullptr);
    EXPECT_DOUBLE_EQ(large3.style.size, 12.0);
    EXPECT_DOUBLE_EQ(large4.style.size, 36.0);
    EXPECT_DOUBLE_EQ(large4.style.width, 36.0);
}

TEST(NBaseStyleInitialize, FontSpacingAndShifts)
{
    Initialized s;
    // AddFonts has already made these items, so the attributes land on the existing "normal" font
    // beside its face.
    NXmlItem& normal = *s.package.Root().GetSubItem(NStringT<60>("fonts"))->GetSubItem(NStringT<60>("normal"));
    normal.SetAttribute(NStringT<60>("spacebetweenchars"), NVariant("0.5"));
    normal.SetAttribute(NStringT<60>("verticalshift"), NVariant(int32_t(-2)));
    normal.SetAttribute(NStringT<60>("verticalspace"), NVariant(int32_t(3)));
    s.Run();
    NFont& font = s.style.GetFont(NStdFont::kNormal, nullptr, 0);
    // Character spacing is stored in 64ths of a pixel: 0.5 * 64 = 32. The shift and the line space
    // are kept as whole numbers.
    EXPECT_EQ(font.characterSpacing, 32);
    EXPECT_EQ(font.baselineShift, -2);
    EXPECT_EQ(font.extraLineSpacing, 3);
}

// Faces that are not installed fall through to Roboto, which Debian's fonts-roboto puts
// on every machine; a face without name is skipped even with a height, and a named face
// that fails still sets the size.
TEST(NBaseStyleInitialize, UninstalledFacesFallThroughToRoboto)
{
    Initialized s;
    NXmlItem& fonts = *s.package.Root().GetSubItem(NStringT<60>("fonts"));
    NXmlItem& normal = *fonts.GetSubItem(NStringT<60>("normal"));
    // The Roboto face and the font's own height must both go, or the font would load at once with
    // a size of 12 and the fallbacks would not be reached.
    normal.DeleteAllSubItems();
    normal.DeleteAttribute(NStringT<60>("height"));
    // A face with a height but no name. If it were not skipped, its 40 would show up in the size.
    normal.GetSubItem(NStringT<60>("face"), NStringT<60>("height"), NVariant("40"));
    NXmlItem& first =
        *normal.GetSubItem(NStringT<60>("face"), NStringT<60>("name"), NVariant("No Such Face Zentrave A"));
    first.SetAttribute(NStringT<60>("height"), NVariant("15"));
    // This face fails as well but gives no height, so the 15 from the face before it stays in
    // force.
    normal.GetSubItem(NStringT<60>("face"), NStringT<60>("name"), NVariant("No Such Face Zentrave B"));
    NXmlItem& small = *fonts.GetSubItem(NStringT<60>("small"));
    small.DeleteAllSubItems();
    small.DeleteAttribute(NStringT<60>("height"));
    s.Run();

    NFont& font = s.style.GetFont(NStdFont::kNormal, nullptr, 0);
    ASSERT_NE(font.processor, nullptr);
    EXPECT_EQ(Utf8(font.style.faceName), "Roboto");
    EXPECT_DOUBLE_EQ(font.style.size, 15.0);
    EXPECT_DOUBLE_EQ(font.style.width, 15.0);
    // Nothing sets a height: 12 by 0, not scaled.
    NFont& plain = s.style.GetFont(NStdFont::kSmall, nullptr, 0);
    EXPECT_EQ(Utf8(plain.style.faceName), "Roboto");
    EXPECT_DOUBLE_EQ(plain.style.size, 12.0);
    EXPECT_DOUBLE_EQ(plain.style.width, 0.0);
}

TEST(NBaseStyleInitialize, WithoutFontsItemInitializeRaises)
{
    MainDpi screen(1.0);
    Package package;
    Style style;
    // Take adds the check marks the textured style requires, which leaves the fonts as the missing
    // part. The Initialized helper cannot serve here because its constructor adds them.
    style.Take(package);
    NWindowsModule module;
    EXPECT_THROW(style.Initialize(module), NException);
}

// No "colors": red, green and blue are transparent grey of value W (255 with the default
// "NoColor2ForTextAndShapes"), the inverted ones of value 128; state factors 1.
TEST(NBaseStyleInitialize, DocumentWithoutColorsGivesTransparentGreyAndUnitFactors)
{
    Initialized s;
    s.Run();
    // The loop starts at red because text and shape colours are derived differently and are
    // opaque. The table holds the normal colours first and the inverted ones KeywordCount entries
    // later.
    for (int i = NStdColor::kRed; i < NStdColor::KeywordCount; ++i)
    {
        EXPECT_TRUE(s.style.colorTable[i] == NColor(255, 255, 255, 0)) << i;
        EXPECT_TRUE(s.style.colorTable[NStdColor::KeywordCount + i] == NColor(128, 128, 128, 0)) << i;
    }
    EXPECT_TRUE(s.style.colorTable[NStdColor::kText] == NColor(255, 255, 255, 255));
    EXPECT_TRUE(s.style.colorTable[NStdColor::KeywordCount + NStdColor::kShape] == NColor(0, 0, 0, 255));
    for (float f : s.style.stateAlpha)
        EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(s.style.mainColors[0] == NColor(127, 127, 127, 255));
}

TEST(NBaseStyleInitialize, MainColourTwoGivesTextAndShapesWhenAllowed)
{
    Initialized s;
    // The flag is on by default and keeps main colour 2 away from text and shapes, so it has to be
    // cleared for this test.
    s.package.Root().SetAttribute(NStringT<60>("NoColor2ForTextAndShapes"), NVariant(int32_t(0)));
    s.package.Root().SetAttribute(NStringT<60>("MainColor2"), NVariant("281440FF")); // (40, 20, 64)
    s.package.Root().SetAttribute(NStringT<60>("InvertColors"), NVariant(int32_t(0)));
    NXmlItem& colors = *s.package.Root().GetSubItem(NStringT<60>("colors"));
    colors.SetAttribute(NStringT<60>("red"), NVariant("FF0000FF"));
    colors.SetAttribute(NStringT<60>("disabledalpha"), NVariant("0.5"));
    s.Run();
    // Value 64 < 128: the normal entry is the contrast colour, W = 255.
    EXPECT_TRUE(s.style.colorTable[NStdColor::kText] == NColor(159, 79, 255, 255));
    // The inverted half gets the document's colour unchanged. The contrast colour above is that
    // colour times 255 / 64 with fractions dropped: 40 gives 159 and 20 gives 79.
    EXPECT_TRUE(s.style.colorTable[NStdColor::KeywordCount + NStdColor::kText] == NColor(40, 20, 64, 255));
    EXPECT_TRUE(s.style.colorTable[NStdColor::kRed] == NColor(255, 0, 0, 255));
    // The inverted red has a value of 128, like the inverted grey of a document without colours.
    EXPECT_EQ(s.style.colorTable[NStdColor::KeywordCount + NStdColor::kRed].r, 128);
    EXPECT_EQ(s.style.stateAlpha[0], 0.5f);
}

TEST(NBaseStyleInitialize, InvertedMainColoursAndTextShadows)
{
    Initialized s;
    s.package.Root().SetAttribute(NStringT<60>("InvertColors"), NVariant(int32_t(1)));
    s.package.Root().SetAttribute(NStringT<60>("MainColor0"), NVariant("C86432AA"));
    NXmlItem& rendering = *s.package.Root().GetSubItem(NStringT<60>("contentrendering"));
    rendering.GetSubItem(NStringT<60>("button"))
        ->SetAttribute(NStringT<60>("textshadowalpha"), NVariant(int32_t(0x1A0)));
    // The document's colour must stay readable in mainColors, and the inverted one goes to
    // effectiveMainColors.
    s.Run();
    EXPECT_TRUE(s.style.mainColors[0] == NColor(200, 100, 50, 0xAA));
    // Inversion turns the value 200 into 255 - 200 = 55 and scales the other components by 55 /
    // 200, so 100 gives 27.5, cut to 27, and 50 gives 13. Alpha is left alone.
    EXPECT_TRUE(s.style.effectiveMainColors[0] == NColor(55, 27, 13, 0xAA));
    // Only the low byte of 0x1A0 is kept. A control type without an entry has a shadow alpha of 0.
    EXPECT_EQ(s.style.textShadowAlpha[NControlType::kButton], 0xA0);
    EXPECT_EQ(s.style.textShadowAlpha[NControlType::kPanel], 0);
}

// A missing font file named by "id" falls through to the fixed faces instead of ending
// Initialize half done.
TEST(NBaseStyleInitialize, AMissingPackageFontFileFallsThroughToRoboto)
{
    Initialized s;
    NXmlItem& bold = *s.package.Root().GetSubItem(NStringT<60>("fonts"))->GetSubItem(NStringT<60>("bold"));
    // The named face goes, so the "id" is the font's one source before the fixed faces.
    bold.DeleteAllSubItems();
    bold.SetAttribute(NStringT<60>("id"), NVariant("nosuchfont"));
    NXmlItem& italic = *s.package.Root().GetSubItem(NStringT<60>("fonts"))->GetSubItem(NStringT<60>("italic"));
    italic.DeleteAllSubItems();
    italic.SetAttribute(NStringT<60>("id"), NVariant("damaged"));
    // This entry exists, but its bytes are no font. Together with the absent "nosuchfont" it
    // covers both ways a packaged font can fail.
    s.package.Add("damaged", styletest::Bytes(64, 0x5A));
    s.Run();
    EXPECT_EQ(Utf8(s.style.GetFont(NStdFont::kBold, nullptr, 0).style.faceName), "Roboto");
    EXPECT_EQ(Utf8(s.style.GetFont(NStdFont::kItalic, nullptr, 0).style.faceName), "Roboto");
    // An untouched font, which shows that the failures did not keep the others from loading.
    EXPECT_EQ(Utf8(s.style.GetFont(NStdFont::kLarge3, nullptr, 0).style.faceName), "Roboto");
}

// Settings files are untrusted: an absurd size factor or font size is held in range.
TEST(NBaseStyleInitialize, AbsurdSizesAreHeldInRange)
{
    Initialized s(1.0, "1e9");
    NXmlItem& normal = *s.package.Root().GetSubItem(NStringT<60>("fonts"))->GetSubItem(NStringT<60>("normal"));
    normal.SetAttribute(NStringT<60>("height"), NVariant("1e30"));
    // Ten times this value does not fit 32 bits, so the scaled metric must stop at INT32_MAX
    // instead of wrapping.
    s.package.Root().SetAttribute(NStringT<60>("MaxStdIconSizeX"), NVariant(int32_t(2000000000)));
    s.Run();
    EXPECT_DOUBLE_EQ(s.style.resize, NBaseStyle::MaxResize);
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kMaxStdIconSizeX), INT32_MAX);
    // 13 * 10, so the held factor also governs the icons.
    EXPECT_EQ(s.style.iconSize, NVector2DT<int>(130, 130));
    // The height is limited first and scaled afterwards, so the final size may exceed
    // MaxFontPixels.
    EXPECT_DOUBLE_EQ(s.style.GetFont(NStdFont::kNormal, nullptr, 0).style.size,
                     double(s.style.ConvertStandardY(int(NBaseStyle::MaxFontPixels))));
}

// Without a package Initialize loads the built-in one from the globals' resource library.
TEST(NBaseStyleInitialize, TheBuiltInPackageServesEverything)
{
    NInstallBuiltInStylePackage();
    MainDpi screen(2.0);
    styletest::Style style;
    NWindowsModule module;
    // Take is not called, so the style has no library yet and has to load one itself.
    style.Initialize(module);
    ASSERT_NE(style.resourceLibrary, nullptr);
    // Zero marks a library the style loaded for itself rather than one passed to
    // SetResourceLibrary.
    EXPECT_EQ(style.libraryHandedIn, 0);
    EXPECT_EQ(style.GetMetrics(NStyleMetrics::kXSpaceInNContent), 8);
    EXPECT_EQ(style.GetMetrics(NStyleMetrics::kDefLayoutSpace), 3);
    EXPECT_EQ(style.iconSize, NVector2DT<int>(26, 26));
    for (int i = 0; i < NStdFont::KeywordCount; ++i)
        EXPECT_NE(style.GetFont(NStdFont::Enum(i), nullptr, 0).processor, nullptr) << i;
    for (int i = 0; i < NStdBitmap::KeywordCount; ++i)
    {
        NBitmap& b = style.GetBitmap(NStdBitmap::Enum(i), nullptr, 0);
        EXPECT_EQ(b.GetSize(), NVector2DT<int>(96, 96)) << "48 x 48 at twice the size: " << i;
    }
    EXPECT_EQ(style.GetIcon(NStdIcon::Enum(3), nullptr, 0).GetSize(), NVector2DT<int>(26, 26));

    // The same package configured and initialised again at the main screen's factor.
    NXmlItem config;
    config.SetAttribute(NStringT<60>("Resize"), NVariant(1.5));
    style.LoadConfiguration(config);
    style.Initialize(module);
    // The configured 1.5 multiplies the screen's factor of 2.
    EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 3.0);
    // Icon 3 was already decoded at 26 pixels above, so the second Initialize has to drop that
    // mask for 13 * 3 = 39 to appear.
    EXPECT_EQ(style.GetIcon(NStdIcon::Enum(3), nullptr, 0).GetSize(), NVector2DT<int>(39, 39));
}
