// Knobs in the textured style: which descriptor a knob uses, how its images are loaded and
// prepared for the style's size, where the image, the centre image and the pointer are
// painted, where its name and value texts go and what size they ask for.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/widgets/NKnob.h"
#include "params/values/NValueNumber.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace knobtest
{
using P = NTexturedControlPainter;
using Bytes = styletest::Bytes;

using styletest::Xml;

// A value whose drawn position and arc start the test sets.
class Dial : public NValueNumber<double, double, 0, 0>
{
public:
    // The ratio goes both into the stored value, with the range 0 to 1, and into the field that
    // GetRatioVisual returns. Changing the field later moves only the drawn position; the stored
    // value stays as it was constructed.
    explicit Dial(double ratio_ = 0.0, double origin_ = 0.0)
        : NValueNumber(NTypeStorage<double, double>(ratio_), 0.0, 1.0), ratio(ratio_), origin(origin_)
    {
    }
    double GetRatioVisual() const override { return ratio; }
    double GetOrigin() const override { return origin; }
    double ratio;
    double origin;
};

// Renders no text: it records each text with the knob's upper-case flag and the clip in
// force, so the texts are checked by where they go, not by glyphs.
class TextRecorder : public NDrawerToNBitmap
{
public:
    struct Text
    {
        // A snapshot taken during the call. The upper-case flag and the clip are put back after a
        // text is drawn, so reading them once Paint has returned would show only the restored
        // state.
        std::string text;
        NRectT<int> rect;
        int alignment;
        NColor color;
        bool upperCase;
        NRectT<int> clip;
    };

    TextRecorder(NBitmap* target_, NControl& knob_) : NDrawerToNBitmap(target_), knob(knob_)
    {
        // The font library must be started before the font is loaded. The font is a member and is
        // constructed empty before this body runs, so the order holds.
        NFont::Init();
        texttest::LoadFont(font, "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", 12);
    }
    ~TextRecorder() override
    {
        // Cleared by hand before Close: the member's own destructor runs only after this body,
        // when the library is already shut down.
        font.Clear();
        NFont::Close();
    }
    NFont& GetFont(NStdFont::Enum f) override
    {
        // Hands out the same font for every request and notes which one was asked for, so the
        // choice of font can be checked without loading several.
        fonts.push_back(f);
        return font;
    }
    NColor GetColor(NStdColor::Enum c) override { return c == NStdColor::kShape ? shape : NColor(0, 0, 0, 255); }
    void AlignedTextOutCore(NFont&, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor color,
                            NColorOp::Enum) override
    {
        // Only the low byte of each character is kept, which is enough for plain ASCII texts such
        // as "Gain". The base class is not called, so no glyph reaches the picture and the pixel
        // comparisons see images only.
        std::string s;
        for (int i = 0; i < text.GetLength(); ++i)
            s += char(text.GetCharacter(i).value);
        texts.push_back({s, r, int(alignment.GetValue()), color, knob.HasA(NControl::kUpperCaseText), GetClipRect()});
    }

    NControl& knob;
    NFont font;
    // Not fully opaque, so the shape's own alpha has a visible part in the value text's expected
    // colour.
    NColor shape{100, 100, 100, 200};
    std::vector<NStdFont::Enum> fonts;
    std::vector<Text> texts;
};

using styletest::TgaOf;

NColor const White(255, 255, 255, 255);
NColor const Grey(90, 90, 90, 255);
NColor const Red(220, 0, 0, 255);
NColor const Blue(0, 0, 220, 255);

// The pixels of a picture that differ from the reference, as "x,y" for the first few.
std::string Differences(NBitmap& picture, std::vector<NColor> const& reference, int width)
{
    // An empty result means equal pictures, which lets the tests compare with "". The reference is
    // indexed as y x width + x, so width must be the picture's width and the reference must hold
    // an entry for each pixel.
    std::string out;
    int n = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
        {
            NColor const got = picture.Pixel(x, y);
            NColor const want = reference[size_t(y * width + x)];
            // The counter is raised only for pixels that differ, because && skips it for equal
            // ones. It goes on counting after the eighth, so the message gives the full number but
            // lists just the first eight.
            if (!(got == want) && n++ < 8)
                out += std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(got.r) + "/" +
                       std::to_string(got.g) + "/" + std::to_string(got.b) + "/" + std::to_string(got.a) + " ";
        }
    return n == 0 ? std::string() : std::to_string(n) + " pixels differ: " + out;
}

// A window with a style holding the package, and one knob in it.
struct Knob : ::testing::Test
{
    void Begin(styletest::Package& package, double factor = 1.0)
    {
        // Comes before Load in each test: images are looked up in the style's package and brought
        // to its resize factor while a descriptor is loaded, so both must be set by then.
        style.Take(package);
        style.resizeFactor = factor;
        window.style = &style;
    }
    // A descriptor element of the knob family read into the descriptor.
    void Load(std::string const& element, char isRotator = 0)
    {
        NXmlItem item = Xml(element);
        // Lets one test load several elements in turn. Without it, keys that the next element
        // leaves out could keep the values of the one before instead of their defaults.
        d.Clear();
        d.Load(item, style, isRotator);
    }
    void PaintInto(int width, int height)
    {
        // The knob and the picture get the same size, so picture coordinates are knob coordinates.
        // Paint is called on the descriptor itself, without the style's choice by container, and
        // the recorded texts are dropped with the drawer.
        knob.size = NVector2DT<int>(width, height);
        picture.Create(NVector2DT<int>(width, height));
        picture.Fill(White);
        TextRecorder drawer(&picture, knob);
        d.Paint(style, drawer, knob, 0, NControlState::Enabled);
    }
    // The reference: white, then the knob square's colour, then a block.
    static std::vector<NColor> Reference(int width, int height, NRectT<int> square, NColor squareColor,
                                         NRectT<int> block, NColor blockColor)
    {
        // The block is written after the square and wins where they overlap. Edges are inclusive,
        // so a block with right and bottom at -1 holds no pixel; callers pass that when they
        // expect no block.
        std::vector<NColor> out(size_t(width * height), White);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                if (x >= square.left && x <= square.right && y >= square.top && y <= square.bottom)
                    out[size_t(y * width + x)] = squareColor;
                if (x >= block.left && x <= block.right && y >= block.top && y <= block.bottom)
                    out[size_t(y * width + x)] = blockColor;
            }
        return out;
    }

    styletest::Style style;
    NControl window;
    // Declared before the knob, since members are initialised in declaration order and the knob's
    // initialiser takes this pointer. The tests keep it to move the ratio and the origin of the
    // value the knob shows.
    Dial* dial = new Dial();
    NKnob knob{window, NStringT<60>("k"), dial, 1};
    NTexturedRotatorDescriptor d;
    NBitmap picture;
};
} // namespace knobtest

using namespace knobtest;

// One frame per strip: the grey square, the red 6 x 6 pointer over it.
TEST_F(Knob, ThePointerCircleRunsFromLowerLeftOverTheTopToLowerRight)
{
    styletest::Package package;
    package.Add("k40", styletest::Tga(40, 40, Grey));
    package.Add("k30", styletest::Tga(30, 30, Grey));
    package.Add("k26", styletest::Tga(26, 26, Grey));
    package.Add("p", styletest::Tga(6, 6, Red));
    Begin(package);
    // The pointer's distance is half the side times the default ratio of 0.5: for 40 it is 20 x
    // 0.5 = 10. A margin of pi / 4 is left at each end, so value 0 lies at 10 x sin(pi / 4) =
    // 7.07, rounded to 7, left of and below the centre. The middle value is straight above it, at
    // -10.
    struct Case
    {
        char const* strip;
        int side;
        double value;
        int dx;
        int dy;
    } const cases[] = {
        {"k40", 40, 0.0, -7, 7},
        {"k40", 40, 0.5, 0, -10},
        {"k40", 40, 1.0, 7, 7},
        // f = 30: -sin(pi / 2) x 15 = -15, halved -7.5, rounded to the even -8.
        {"k30", 30, 0.5, 0, -8},
        // f = 26: -6.5 goes to the even -6, not away from zero.
        {"k26", 26, 0.5, 0, -6},
    };
    for (Case const& c : cases)
    {
        // A strip as high as it is wide holds a single frame, so the value changes only the place
        // of the pointer and the square stays plain grey.
        Load(std::string("<knob enablepointer=\"1\"><image><normal><image id=\"") + c.strip +
             "\"/></normal></image><selector><normal><image id=\"p\"/></normal></selector></knob>");
        dial->ratio = c.value;
        PaintInto(c.side, c.side);
        // For a side of 40 the centre is 39 / 2 = 19 in integers. The 6-pixel pointer runs from
        // centre - 3 to centre + 2, that is 16 to 21; at value 0 it moves to columns 9 to 14 and
        // rows 23 to 28.
        int const centre = (c.side - 1) / 2;
        NRectT<int> const block(centre - 3 + c.dx, centre - 3 + c.dy, centre + 2 + c.dx, centre + 2 + c.dy);
        EXPECT_EQ(Differences(picture,
                              Reference(c.side, c.side, NRectT<int>(0, 0, c.side - 1, c.side - 1), Grey, block, Red),
                              c.side),
                  "")
            << c.side << " at " << c.value;
    }
}

// Three things must come together: the flag, an imagecenter element and an origin at the middle of
// the range. The middle has a small tolerance: 0.500009 still counts, 0.49 does not. In the other
// cases the normal image is shown, not an empty square.
TEST_F(Knob, ABipolarValueCentredOnTheMiddleShowsTheCentreImage)
{
    styletest::Package package;
    package.Add("k", styletest::Tga(20, 20, Grey));
    package.Add("c", styletest::Tga(20, 20, Blue));
    Begin(package);
    std::string const normal = "<image><normal><image id=\"k\"/></normal></image>";
    std::string const centre = "<imagecenter><normal><image id=\"c\"/></normal></imagecenter>";
    struct Case
    {
        std::string element;
        double origin;
        NColor shown;
    } const cases[] = {
        {"<knob hascenterimage=\"1\">" + normal + centre + "</knob>", 0.5, Blue},
        {"<knob hascenterimage=\"1\">" + normal + centre + "</knob>", 0.500009, Blue},
        {"<knob hascenterimage=\"1\">" + normal + centre + "</knob>", 0.49, Grey},
        {"<knob hascenterimage=\"1\">" + normal + centre + "</knob>", 0.0, Grey},
        {"<knob hascenterimage=\"1\">" + normal + "</knob>", 0.5, Grey},
        {"<knob hascenterimage=\"0\">" + normal + centre + "</knob>", 0.5, Grey},
        {"<knob>" + normal + centre + "</knob>", 0.5, Grey},
    };
    for (Case const& c : cases)
    {
        Load(c.element);
        dial->origin = c.origin;
        PaintInto(20, 20);
        // The block is empty here, so the whole picture must have the one colour.
        EXPECT_EQ(Differences(picture,
                              Reference(20, 20, NRectT<int>(0, 0, 19, 19), c.shown, NRectT<int>(0, 0, -1, -1), c.shown),
                              20),
                  "")
            << c.element << " origin " << c.origin;
    }
    Load("<knob hascenterimage=\"1\">" + normal + "</knob>");
    EXPECT_EQ(d.hasCenterImage, 0) << "no element, no centre image";
}

// A 100 x 40 knob whose square is 30: centred without a value button, at the left with
// one, the button beside it centred on the square's middle row.
TEST_F(Knob, TheSquareIsCentredUnlessAValueButtonStandsBesideIt)
{
    styletest::Package package;
    package.Add("k", styletest::Tga(30, 30, Grey));
    package.Add("b", styletest::Tga(71, 10, Blue));
    Begin(package);
    Load("<knob><image><normal><image id=\"k\"/></normal></image></knob>");
    PaintInto(100, 40);
    // The free space is split evenly: (100 - 30) / 2 = 35 gives columns 35 to 64, and (40 - 30) /
    // 2 = 5 gives rows 5 to 34.
    EXPECT_EQ(Differences(picture,
                          Reference(100, 40, NRectT<int>(35, 5, 64, 34), Grey, NRectT<int>(0, 0, -1, -1), Grey), 100),
              "");

    // hb = 10, cy = (10 + 29) / 2 = 19: rows 14 to 23 from column 29 to the right edge.
    Load("<knob enablevaluebutton=\"1\"><image><normal><image id=\"k\"/></normal></image>"
         "<valuebutton><normal><image id=\"b\"/></normal></valuebutton></knob>");
    PaintInto(100, 40);
    // The roles are swapped: the button is passed as the square and the knob as the block written
    // over it. Both cover column 29, and the knob's grey has to win there. The button image is 71
    // wide, exactly columns 29 to 99, so it is not resampled.
    EXPECT_EQ(Differences(picture,
                          Reference(100, 40, NRectT<int>(29, 14, 99, 23), Blue, NRectT<int>(0, 5, 29, 34), Grey), 100),
              "");
}

TEST_F(Knob, TheClientRectangleIsTheSquaresRowsInsideTheBorder)
{
    // Gives a fixed border of 2 across and 4 down for any control type, so the expected rectangles
    // do not depend on the base style's own border.
    class Bordered : public styletest::Style
    {
    public:
        NVector2DT<int> GetBorderSize(NControlType::Enum, char) override { return NVector2DT<int>(2, 4); }
    } bordered;
    styletest::Package package;
    package.Add("k", styletest::Tga(30, 300, Grey));
    bordered.Take(package);
    knob.size = NVector2DT<int>(100, 40);
    NXmlItem plain = Xml("<knob><image><normal><image id=\"k\"/></normal></image></knob>");
    d.Load(plain, bordered, 0);
    EXPECT_EQ(d.GetFrameSize(), 30) << "the strip's width: it is bound to the value";
    // The square of 30 lies on rows 5 to 34; a border of 4 leaves 9 to 30. Across, the whole width
    // of the knob counts, not the square's: 0 + 2 to 99 - 2.
    EXPECT_EQ(d.GetClientRect(bordered, knob), NRectT<int>(2, 9, 97, 30));
    // Switched on in the descriptor directly, without loading again. The left edge becomes the
    // square's last column plus the border, 29 + 2 = 31, while the other edges stay.
    d.enableValueButton = 1;
    EXPECT_EQ(d.GetClientRect(bordered, knob), NRectT<int>(31, 9, 97, 30)) << "right of the square";

    // At 1.5 the square is 45 rows; the border is converted too.
    bordered.resizeFactor = 1.5;
    d.enableValueButton = 0;
    knob.size = NVector2DT<int>(100, 50);
    EXPECT_EQ(d.GetClientRect(bordered, knob), NRectT<int>(3, 2 + 6, 96, 2 + 44 - 6));
}

// The frame counts in standard pixels: an oversampled strip gives the same frame size.
TEST_F(Knob, OversampledStripsStayOversampledOnlyWhenEnlargedWithMultiImage)
{
    styletest::Package package;
    package.Add("k2", styletest::Tga(80, 160, Grey));
    package.Add("k1", styletest::Tga(40, 80, Grey));
    // With an oversampling of 2 the 80 x 160 strip stands for 40 x 80 standard pixels. Both strips
    // therefore describe the same knob, and the expected frame is 40 in each case.
    std::string const two = "<image><normal><image id=\"k2\" Oversampling=\"2\"/></normal></image>";
    std::string const one = "<image><normal><image id=\"k1\"/></normal></image>";
    struct Case
    {
        double factor;
        std::string element;
        NVector2DT<int> bitmap;
        int frame;
    } const cases[] = {
        {1.5, "<knob enablemultiimage=\"1\">" + two + "</knob>", {80, 160}, 40},
        {1.0, "<knob enablemultiimage=\"1\">" + two + "</knob>", {40, 80}, 40},
        {0.5, "<knob enablemultiimage=\"1\">" + two + "</knob>", {40, 80}, 40},
        // Without multi-image every factor but one-to-one resizes to the style's size.
        {1.5, "<knob>" + two + "</knob>", {60, 120}, 40},
        {1.0, "<knob>" + two + "</knob>", {80, 160}, 40},
        {1.5, "<knob>" + one + "</knob>", {60, 120}, 40},
        {0.5, "<knob>" + one + "</knob>", {20, 40}, 40},
    };
    for (Case const& c : cases)
    {
        // Each case has its own package, style and descriptor, so no image already resized for one
        // factor can turn up under another.
        styletest::Package fresh;
        fresh.Add("k2", styletest::Tga(80, 160, Grey));
        fresh.Add("k1", styletest::Tga(40, 80, Grey));
        styletest::Style s;
        s.Take(fresh);
        // Has to be set before Load, which brings the bitmaps to their final size: 40 x 80 at 1.5
        // becomes 60 x 120.
        s.resizeFactor = c.factor;
        NXmlItem item = Xml(c.element);
        NTexturedRotatorDescriptor r;
        r.Load(item, s, 0);
        // Stops the test before images[0] is read from an empty list.
        ASSERT_EQ(r.image.painters[P::kNormal].images.GetCount(), 1) << c.element;
        EXPECT_EQ(r.image.painters[P::kNormal].images[0]->bitmap.GetSize(), c.bitmap) << c.factor << c.element;
        EXPECT_EQ(r.GetFrameSize(), c.frame) << c.factor << c.element;
    }
}

// 40 standard pixels of value button are too narrow for a value: at least 60, converted.
TEST_F(Knob, AValueButtonIsWidenedToSixtyStandardPixels)
{
    styletest::Package package;
    package.Add("b", styletest::Tga(40, 12, Blue));
    Begin(package, 1.5);
    Load("<knob enablevaluebutton=\"1\"><valuebutton width=\"40\"><normal><image id=\"b\" minw=\"40\"/>"
         "</normal></valuebutton></knob>");
    // The 40 is raised to 60 first and converted afterwards: 60 x 1.5 = 90. Comparing the
    // converted 40 x 1.5 = 60 with the limit would leave it at 60.
    EXPECT_EQ(d.valueButton.painters[P::kNormal].width, 90);
    // The image's own minimum width is raised together with the painter's.
    EXPECT_EQ(d.valueButton.painters[P::kNormal].images[0]->minw, 90);
    Load("<knob enablevaluebutton=\"1\"><valuebutton width=\"70\"/></knob>");
    // 70 is above the limit and is only converted: 70 x 1.5 = 105.
    EXPECT_EQ(d.valueButton.painters[P::kNormal].width, 105) << "wider ones keep their width";
    Load("<knob enablevaluebutton=\"0\"><valuebutton width=\"70\"/></knob>");
    EXPECT_EQ(d.valueButton.painters[P::kNormal].valid, 0) << "not read without the flag";
}

TEST_F(Knob, TheDocumentsKeysAndTheirDefaults)
{
    styletest::Package package;
    Begin(package);
    // The second argument marks a rotator. It changes the default label font, kLarge1 here against
    // kBold for a knob.
    Load("<knob/>", 1);
    EXPECT_EQ(d.labelFont, NStdFont::kLarge1);
    EXPECT_EQ(d.valueFont, NStdFont::kNormal);
    // A quarter of pi, the gap left free at each end of the pointer's path.
    EXPECT_DOUBLE_EQ(d.angleMargin, 0.7853981633974483);
    EXPECT_DOUBLE_EQ(d.pointerRatio, 0.5);
    EXPECT_EQ(d.centerText, 1);
    EXPECT_EQ(d.upperCaseName, 1);
    EXPECT_EQ(d.valueAlpha, 255);
    Load("<knob/>", 0);
    EXPECT_EQ(d.labelFont, NStdFont::kBold);
    // Font names are matched without regard to case: "ITALIC" and "large2" both find their entry.
    // Offsets may be negative.
    Load("<knob fontlabel=\"ITALIC\" fontunits=\"large2\" baseangle=\"0.5\" selectorratio=\"0.25\" centertext=\"0\" "
         "uppercasename=\"0\" valuealpha=\"300\" valuebuttonoffsetx=\"-3\" valuebuttonoffsety=\"4\" "
         "enabled=\"1\"/>");
    EXPECT_EQ(d.labelFont, NStdFont::kItalic);
    EXPECT_EQ(d.valueFont, NStdFont::kLarge2);
    EXPECT_DOUBLE_EQ(d.angleMargin, 0.5);
    EXPECT_DOUBLE_EQ(d.pointerRatio, 0.25);
    EXPECT_EQ(d.centerText, 0);
    EXPECT_EQ(d.upperCaseName, 0);
    // Cut down to its low byte, 300 would become 44 and the value almost invisible.
    EXPECT_EQ(d.valueAlpha, 255) << "beyond a byte: fully opaque, not wrapped round";
    EXPECT_EQ(d.valueButtonOffsetX, -3);
    EXPECT_EQ(d.valueButtonOffsetY, 4);
    EXPECT_EQ(d.enabled, 1);
    // An empty name is not the same as a missing one: without the attribute a knob falls back to
    // kBold, as checked above.
    Load("<knob fontlabel=\"\"/>");
    EXPECT_EQ(d.labelFont, NStdFont::kNormal) << "an empty name is the enumeration's fallback";
}

// The label in the upper half of the client area, the value in the lower half; upper case
// only for the label and only when the knob and the descriptor both ask for it.
TEST_F(Knob, TheLabelAloneMayBeUpperCaseAndTheValueKeepsToItsHalf)
{
    styletest::Package package;
    Begin(package);
    // The label's alignment is 24, or 0x18. Text centring adds the lowest bit, which gives the
    // 0x19 expected below; with centertext 0 the label's alignment arrives unchanged.
    knob.SetLabelContent(NContent("Gain", NSet<char>(char(24))));
    knob.clientRect = NRectT<int>(10, 0, 89, 39);
    struct Case
    {
        bool knobUpper;
        char const* descriptorUpper;
        bool labelUpper;
    } const cases[] = {{true, "1", true}, {true, "0", false}, {false, "1", false}, {false, "0", false}};
    for (Case const& c : cases)
    {
        Load(std::string("<knob uppercasename=\"") + c.descriptorUpper + "\" valuealpha=\"128\"/>");
        // The permission is an attribute of the knob, and Paint has to change it while drawing. It
        // must be off for the value in every case, and off for the label when the descriptor says
        // no, then return to what it was here.
        knob.SetA(NControl::kUpperCaseText, c.knobUpper);
        knob.size = NVector2DT<int>(100, 40);
        picture.Create(NVector2DT<int>(100, 40));
        TextRecorder drawer(&picture, knob);
        d.Paint(style, drawer, knob, 0, NControlState::Enabled);
        // The references below point into this list, so its size is checked first. The label is
        // drawn before the value, and the texts are told apart by that order alone.
        ASSERT_EQ(drawer.texts.size(), 2u);
        TextRecorder::Text const& label = drawer.texts[0];
        TextRecorder::Text const& value = drawer.texts[1];
        EXPECT_EQ(label.text, "Gain");
        EXPECT_EQ(label.upperCase, c.labelUpper) << c.knobUpper << c.descriptorUpper;
        EXPECT_FALSE(value.upperCase);
        EXPECT_EQ(knob.HasA(NControl::kUpperCaseText), c.knobUpper) << "restored";
        // The client area is split at row (0 + 39) / 2 = 19, and both halves include that row.
        EXPECT_EQ(label.rect, NRectT<int>(10, 0, 89, 19));
        EXPECT_EQ(value.rect, NRectT<int>(10, 19, 89, 39));
        EXPECT_EQ(label.alignment, 0x19);
        EXPECT_EQ(value.alignment, 0x19);
        EXPECT_EQ(label.color, drawer.shape);
        // Alpha (128 x 201) >> 8 = 100, then (101 x 180) >> 8 = 71.
        EXPECT_EQ(value.color, NColor(100, 100, 100, 71));
        EXPECT_EQ(value.clip, NRectT<int>(0, 0, 99, 39)) << "a knob that takes typed values is not clipped";
        ASSERT_EQ(drawer.fonts.size(), 2u);
        EXPECT_EQ(drawer.fonts[0], NStdFont::kBold);
        EXPECT_EQ(drawer.fonts[1], NStdFont::kNormal);
    }

    Load("<knob centertext=\"0\" valuelightness=\"40\"/>");
    // Without typed entry the value text is clipped, unlike in the loop above.
    knob.SetTypedValueEntry(false);
    TextRecorder drawer(&picture, knob);
    // A full alpha passes the first step unchanged, (255 x 256) >> 8 = 255, so the second gives
    // (256 x 180) >> 8 = 180.
    drawer.shape = NColor(100, 100, 100, 255);
    d.Paint(style, drawer, knob, 0, NControlState::Enabled);
    ASSERT_EQ(drawer.texts.size(), 2u);
    EXPECT_EQ(drawer.texts[0].alignment, 0x18);
    EXPECT_EQ(drawer.texts[1].clip, NRectT<int>(10, 19, 89, 39)) << "clipped to its half";
    EXPECT_EQ(drawer.GetClipRect(), NRectT<int>(0, 0, 99, 39)) << "and the clip put back";
    EXPECT_EQ(drawer.texts[1].color, NColor(140, 140, 140, 180)) << "grey 100 lightened by 40";
}

namespace knobtest
{
// A value shown as a picture, so its size is known without fonts.
class PictureValue : public NValueNumber<double, double, 0, 0>
{
public:
    explicit PictureValue(NVector2DT<int> size) : NValueNumber(NTypeStorage<double, double>(0.5), 0.0, 1.0)
    {
        picture.Create(size);
        // Keeps the bitmap's size out of any conversion for the display, so the measured size is
        // the one passed in.
        picture.SetFlag(NBaseBitmap::ScaleToDisplay, false);
    }
    bool ShowsPlainText() const override { return false; }
    // GetContent is const but the content takes a bitmap that is not, hence the cast. The content
    // refers to a picture inside this object, so the value must live as long as the content is
    // used.
    NContent GetContent() const override { return NContent(const_cast<NBitmap&>(picture), NSet<unsigned char>()); }
    NBitmap picture;
};
} // namespace knobtest

// The texts stand one over the other but are measured side by side: the larger of the two.
TEST(KnobMeasure, TheMinimalClientAreaIsTheLargerOfLabelAndValue)
{
    styletest::Package package;
    styletest::Style style;
    style.Take(package);
    NControl window;
    window.style = &style;
    NBitmap labelPicture(NVector2DT<int>(30, 14));
    labelPicture.SetFlag(NBaseBitmap::ScaleToDisplay, false);
    // Width and height are taken separately: a value of 20 x 16 beside the label of 30 x 14 gives
    // 30 x 16, a size neither of them has. In the last case typed entry is off and the value does
    // not count, although it is larger in both directions.
    struct Case
    {
        NVector2DT<int> value;
        bool typedValues;
        NVector2DT<int> expected;
    } const cases[] = {
        {{20, 12}, true, {30, 14}},
        {{40, 12}, true, {40, 14}},
        {{20, 16}, true, {30, 16}},
        {{40, 16}, false, {30, 14}},
    };
    for (Case const& c : cases)
    {
        NKnob knob(window, NStringT<60>("k"), new PictureValue(c.value), 1);
        knob.SetLabelContent(NContent(labelPicture, NSet<unsigned char>()));
        knob.SetTypedValueEntry(c.typedValues);
        // Switched on so that measuring has something to restore; with the flag off, a lost
        // restore would go unnoticed.
        knob.SetA(NControl::kUpperCaseText, true);
        // Impossible sizes, so a result that was never written fails the comparison.
        int w = -1, h = -1;
        style.GetKnobMinimalClientAreaSize(knob, w, h);
        EXPECT_EQ(NVector2DT<int>(w, h), c.expected) << c.value.x << "x" << c.value.y;
        EXPECT_TRUE(knob.HasA(NControl::kUpperCaseText)) << "restored";
        EXPECT_EQ(knob.font, NStdFont::kBold) << "the label font stays";
    }
}

// The container's type picks a slot, one for knobs and one for rotators, and the slot's descriptor
// is used if it is set. Results are compared by address, because equal contents would not show
// which descriptor was chosen.
TEST(KnobContext, AKnobUsesItsContainersDescriptorOnlyWhenThatOneIsThere)
{
    NTexturedStyle style;
    NControl window;
    NControl container(window, NStringT<60>("c"));
    NKnob knob(container, NStringT<60>("k"), new Dial(), 1);
    NRotator rotator(container, NStringT<60>("r"), new Dial(), 1);
    using S = NTexturedStyle;
    struct Case
    {
        NControlType::Enum container;
        // -1 marks a container type without a slot of its own, where the plain descriptor is
        // expected.
        int slotKnob;
        int slotRotator;
    } const cases[] = {
        {NControlType::kControl, S::kKnobInControl, S::kRotatorInControl},
        {NControlType::kDisplay, S::kKnobInDisplay, S::kRotatorInDisplay},
        {NControlType::kEditor, S::kKnobInEditor, S::kRotatorInEditor},
        {NControlType::kPanel, -1, -1},
        {NControlType::kWindow, -1, -1},
    };
    for (Case const& c : cases)
    {
        // Changed after the knob and the rotator were created, so the container's type has to be
        // read at each lookup.
        container.controlType = c.container;
        // The case before has filled the slots, so they are emptied again for the first half of
        // the check.
        for (auto*& slot : style.contextRotators)
            slot = nullptr;
        EXPECT_EQ(&style.GetContextRotator(knob), &style.knobDescriptor) << "no context descriptor: the plain one";
        EXPECT_EQ(&style.GetContextRotator(rotator), &style.rotatorDescriptor);
        // All slots are filled, not only the expected one. For a panel or a window the plain
        // descriptor can then result only from the container's type, and not from an empty slot.
        for (int i = 0; i < S::ContextRotatorCount; ++i)
            style.contextRotators[i] = &style.contextRotatorVariants[i];
        NTexturedRotatorDescriptor* const k =
            c.slotKnob < 0 ? &style.knobDescriptor : &style.contextRotatorVariants[c.slotKnob];
        NTexturedRotatorDescriptor* const r =
            c.slotRotator < 0 ? &style.rotatorDescriptor : &style.contextRotatorVariants[c.slotRotator];
        EXPECT_EQ(&style.GetContextRotator(knob), k) << c.container;
        EXPECT_EQ(&style.GetContextRotator(rotator), r) << c.container;
    }
}

// Images are prepared when the style loads; painting a knob again takes no memory.
TEST_F(Knob, PaintingAgainAllocatesNothing)
{
    styletest::Package package;
    package.Add("k", styletest::Tga(40, 400, Grey));
    package.Add("c", styletest::Tga(40, 400, Blue));
    package.Add("p", styletest::Tga(6, 6, Red));
    package.Add("b", styletest::Tga(60, 12, Blue));
    Begin(package, 1.5);
    Load("<knob enablepointer=\"1\" hascenterimage=\"1\" enablevaluebutton=\"1\" valuelightness=\"10\">"
         "<image><normal><image id=\"k\"/></normal></image><imagecenter><normal><image id=\"c\"/></normal>"
         "</imagecenter><selector><normal><image id=\"p\"/></normal></selector>"
         "<valuebutton><normal><image id=\"b\"/></normal></valuebutton></knob>");
    knob.SetLabelContent(NContent("Gain", NSet<char>(char(24))));
    knob.size = NVector2DT<int>(150, 60);
    // The square is 40 x 1.5 = 60 wide and fills the knob's height, so the texts begin at its last
    // column, 59.
    knob.clientRect = NRectT<int>(59, 0, 149, 59);
    picture.Create(knob.size);
    TextRecorder drawer(&picture, knob);
    // Room for the recorder's own lists is made beforehand, since they grow inside the counted
    // calls. Three paints with two texts each need six entries, so eight are enough.
    drawer.texts.reserve(8);
    drawer.fonts.reserve(8);
    dial->ratio = 0.3;
    // This first paint is outside the counting, so anything built once on first use does not
    // matter.
    d.Paint(style, drawer, knob, 0, NControlState::Enabled);
    // The two origins take both ways through the image choice: 0.0 shows the normal image, 0.5 the
    // centre image.
    for (double origin : {0.0, 0.5})
    {
        dial->origin = origin;
        // Counts from here to the end of the loop body, so only the one paint is measured.
        zntest::AllocationScope scope;
        d.Paint(style, drawer, knob, 0, NControlState::Enabled);
        EXPECT_EQ(scope.Count(), 0) << "origin " << origin;
    }
    EXPECT_EQ(drawer.texts.size(), 6u);
}

// Background first, then the knob image, then the arc; an arc from 0 to the end is its
// whole frame.
TEST_F(Knob, TheBackgroundLiesUnderTheImageAndTheArcOverIt)
{
    styletest::Package package;
    package.Add("bg", styletest::Tga(20, 20, Blue));
    package.Add("k", TgaOf(20, 20, [](int x, int) { return x < 10 ? NColor(0, 0, 0, 0) : Grey; }));
    package.Add("a", TgaOf(20, 20, [](int x, int y) { return x < 10 && y < 10 ? Red : NColor(0, 0, 0, 0); }));
    Begin(package);
    Load("<knob hasarc=\"1\" hasbackground=\"1\"><image><normal><image id=\"k\"/></normal></image>"
         "<imagearc><normal><image id=\"a\"/></normal></imagearc>"
         "<imagebackground><normal><image id=\"bg\"/></normal></imagebackground></knob>");
    dial->ratio = 1.0;
    dial->origin = 0.0;
    PaintInto(20, 20);
    std::vector<NColor> reference(400);
    // The knob image is opaque in the right half and covers the background there. Its left half is
    // transparent: the arc shows in the upper quarter and the background in the lower one.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            reference[size_t(y * 20 + x)] = x >= 10 ? Grey : y < 10 ? Red : Blue;
    EXPECT_EQ(Differences(picture, reference, 20), "");
    EXPECT_DOUBLE_EQ(d.value, 1.0) << "the arc read the knob's value through the descriptor";

    // Without the flags neither is read nor painted.
    Load("<knob><image><normal><image id=\"k\"/></normal></image>"
         "<imagearc><normal><image id=\"a\"/></normal></imagearc>"
         "<imagebackground><normal><image id=\"bg\"/></normal></imagebackground></knob>");
    PaintInto(20, 20);
    // Without the background, the transparent left half shows the white the picture was filled
    // with, also where the arc would have been.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            reference[size_t(y * 20 + x)] = x >= 10 ? Grey : White;
    EXPECT_EQ(Differences(picture, reference, 20), "");
}
