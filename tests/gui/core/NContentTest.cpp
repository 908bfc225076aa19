// Content: the copy-on-write handle, its layout keys, measuring and painting through a
// small style over a real font (text references from FreeType via the text oracle).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NFont.h"
#include "graphics/NStyleLookup.h"
#include "gui/core/NContentPainter.h"
#include "params/values/NValueEnumT.h"
#include "params/values/NValuePercents.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/core/NGuiTestStyle.h"

namespace
{
using guitest::Canvas;
using guitest::kRoboto;
using guitest::TestStyle;
// The two tests that compare sizes with the text oracle read it at this size. Their expected
// widths and line heights hold only while it matches the size of the style's font.
constexpr double kSize = guitest::kFontSize;
// Blue 200 and red 10 mark an icon pixel in the tests below. They compare channels exactly, so
// this value has to agree with the colour the style gives its shapes.
NColor const kShapeColor(10, 10, 200, 255);

// Alpha is not looked at, so a pixel painted in opaque black counts as unpainted.
bool IsBlack(NColor c)
{
    return c.r == 0 && c.g == 0 && c.b == 0;
}

// The bounding box of every pixel that is no longer black ((0, 0, -1, -1) for none).
NRectT<int> Painted(NBitmap const& b)
{
    // The box starts inside out, with left and top past the last pixel and right and bottom at -1,
    // so the first painted pixel sets all four edges through min and max.
    NRectT<int> r(b.GetWidth(), b.GetHeight(), -1, -1);
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            if (!IsBlack(b.Pixel(x, y)))
            {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                // The edges are inclusive: a block 40 wide whose first column is 30 gives a right
                // edge of 69.
                r.right = std::max(r.right, x);
                r.bottom = std::max(r.bottom, y);
            }
    // Columns start at 0, so a right edge still at -1 means no pixel was found. The half-set box
    // is then replaced, because its left and top depend on the size of the bitmap.
    return r.right < 0 ? NRectT<int>(0, 0, -1, -1) : r;
}

// Whether the columns [x0, x0 + width) of a equal the columns [0, width) of b.
bool SameColumns(NBitmap const& a, int x0, NBitmap const& b, int width)
{
    // The rows come from b alone, so a must be at least as tall as b and at least x0 + width wide.
    // Alpha is ignored in the comparison.
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < width; ++x)
        {
            NColor const p = a.Pixel(x0 + x, y), q = b.Pixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b)
                return false;
        }
    return true;
}

std::string Str(NStringT<60> const& s)
{
    std::string out;
    // Each character value is narrowed to one char, which keeps plain ASCII text such as the
    // strings in these tests intact but not wider characters.
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}

NContent Loaded(std::vector<std::pair<char const*, char const*> > const& keys)
{
    // Registering on each call means a test that uses Loaded does not depend on another test
    // having run first.
    NRegisterContentPainter();
    NXmlItem item;
    for (auto const& k : keys)
        item.SetAttribute(NStringAndHashT<24>(NStringT<60>(k.first)), NVariant(NStringT<60>(k.second)));
    NContent c;
    c.LoadDefinition(item);
    return c;
}
} // namespace

TEST(NContent, CopiesShareUntilOneChanges)
{
    // The flags are 24 rather than the default 8 checked at the end, so the later check on b can
    // tell copied flags from fresh ones.
    NContent a(NStringT<60>("first"), NSet<char>(24));
    NContent b = a;
    // Two handles point at one data block, so the count read through either of them is 2.
    EXPECT_EQ(a.GetShareCount(), 2);
    b.SetTextValue(NStringT<60>("second"));
    EXPECT_EQ(Str(a.GetText()), "first");
    EXPECT_EQ(Str(b.GetText()), "second");
    // Both counts are back to 1: the write moved b to data of its own and gave up its reference to
    // the data that a still holds.
    EXPECT_EQ(a.GetShareCount(), 1);
    EXPECT_EQ(b.GetShareCount(), 1);
    EXPECT_EQ(b.GetFlags().GetValue(), 24) << "the text flags travel with the copy";

    // An empty handle gets default data on its first change.
    NContent empty;
    // A handle that was never given content has no data at all, so code that follows GetData has
    // to allow for null.
    EXPECT_EQ(empty.GetData(), nullptr);
    empty.SetTextValue(NStringT<60>("x"));
    ASSERT_NE(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetData()->textFlags.GetValue(), 8);
}

// The icon constructor and Set on a copy: the earlier copy keeps its own icon, text and side.
TEST(NContent, TheIconContentSharesNothingWithACopyMadeBeforeSet)
{
    NContent icon(NStdIcon::kUp, NSet<unsigned char>(8));
    // The copy must be taken before the first Modify. It is what makes the data shared and forces
    // the change below onto separate data.
    NContent before = icon;
    icon.Modify().Set(NStdIcon::kDown);
    icon.Modify().side = NSide::kTop;
    // This is an ASSERT because the checks after it mean nothing if both handles still point at
    // the same data.
    ASSERT_NE(icon.GetData(), before.GetData());
    EXPECT_EQ(before.GetData()->imageIndex, int(NStdIcon::kUp));
    EXPECT_EQ(before.GetData()->imageKind, NContentData::kStdIcon);
    EXPECT_EQ(before.GetData()->imagePlacement.GetValue(), 8);
    // Nothing in this test gives the first content a side, so kRight is what the icon constructor
    // leaves. The kTop written through the other handle must not show here.
    EXPECT_EQ(before.GetData()->side, NSide::kRight);
    EXPECT_EQ(icon.GetData()->imageIndex, int(NStdIcon::kDown));
    EXPECT_TRUE(before.GetData()->Has(NContentData::hasImage));
    EXPECT_FALSE(before.GetData()->Has(NContentData::hasText));
}

TEST(NContent, ValueContentsStillCarryTextAndFlags24)
{
    NValuePercents percents(NTypeStorage<double, double>(0.5), 0.0, 1.0);
    NContent const c = percents.GetContent();
    // The text is compared with the value's own GetText, so the test does not depend on how 0.5 is
    // written as a percentage.
    EXPECT_EQ(Str(c.GetText()), Str(percents.GetText()));
    EXPECT_EQ(c.GetFlags().GetValue(), 24);

    int32_t index = 0;
    // The value object is given the address of index, which is declared first and so outlives it.
    NValueEnumT<NStdFont> fonts(&index);
    // The entry is asked for by its position in the list: index itself still holds 0 while entry 1
    // is "bold".
    NContent const e = fonts.GetAvailableValueContent(1);
    EXPECT_EQ(Str(e.GetText()), "bold");
    EXPECT_EQ(e.GetFlags().GetValue(), 24);
}

// Copies made and dropped on two threads at once (ThreadSanitizer in CI).
TEST(NContent, CopiesOnTwoThreadsKeepACorrectCount)
{
    // Both threads read this one handle and never write to it, so the only thing they contend for
    // is the share count behind it.
    NContent const shared(NStringT<60>("shared"), NSet<char>(24));
    auto work = [&] {
        for (int i = 0; i < 20000; ++i)
        {
            // Each round takes two more references, one by copy construction and one by
            // assignment, and drops them at the closing brace, so increments and decrements from
            // both threads interleave.
            NContent copy = shared;
            NContent other;
            other = copy;
            // Every hundredth round also changes a copy, 200 times per thread, so separating from
            // shared data runs while the other thread is copying the same data.
            if (i % 100 == 0)
                other.SetTextValue(NStringT<60>("own"));
        }
    };
    std::thread t1(work), t2(work);
    // Both threads must have ended before the count is read, since a round in progress still holds
    // references.
    t1.join();
    t2.join();
    // Only the handle in this function is left. A lost decrement would leave the count above 1,
    // and a lost increment would let it fall too low and release the data early.
    EXPECT_EQ(shared.GetShareCount(), 1);
    EXPECT_EQ(Str(shared.GetText()), "shared");
}

TEST(NContent, LayoutKeys)
{
    TestStyle style;
    style.xBorder = 2;
    // The inner drawer is null because this test only measures; the sizes come from the style.
    NDrawerUsingStyle<NDrawer> drawer(nullptr, &style);

    // A borderx of 0 switches the horizontal border off, and leaving the key out keeps it on.
    NContent const noBorder = Loaded({{"text", "A"}, {"borderx", "0"}});
    NContent const border = Loaded({{"text", "A"}});
    EXPECT_EQ(NContentPainter::GetBorderSizeX(*noBorder.GetData(), drawer), 0);
    EXPECT_EQ(NContentPainter::GetBorderSizeX(*border.GetData(), drawer), 2);
    int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    NContentPainter::GetSize(noBorder, drawer, w0, h0);
    NContentPainter::GetSize(border, drawer, w1, h1);
    // GetBorderSizeX is the width of one side, 2 here, and GetSize adds it on the left and on the
    // right, which makes 4.
    EXPECT_EQ(w1 - w0, 4);

    // Each row loads a single key and checks both fields, so the other column shows the value left
    // when a key is absent: font -1 and alignment 5. Upper case is accepted, as LARGE4 shows, and
    // an unknown word such as "heavy" or "middle" gives 0 instead of the absent value.
    struct Case
    {
        char const* key;
        char const* value;
        int font;
        int alignment;
    } const cases[] = {
        {"font", "bold", 1, 5},           {"font", "LARGE4", 7, 5},         {"font", "heavy", 0, 5},
        {"alignment", "right,bottom", -1, 10}, {"alignment", "middle", -1, 0}, {"alignment", "", -1, 0},
    };
    for (Case const& c : cases)
    {
        NContent const loaded = Loaded({{c.key, c.value}});
        EXPECT_EQ(int(loaded.GetData()->font), c.font) << c.key << "=" << c.value;
        EXPECT_EQ(loaded.GetData()->alignment.GetValue(), c.alignment) << c.key << "=" << c.value;
    }

    NContent const icon = Loaded({{"text", "T"}, {"icon", "down"}, {"bitmap", "no"}, {"spacebetweentextandbitmap", "7"}});
    EXPECT_EQ(icon.GetData()->imageKind, NContentData::kStdIcon) << "bitmap is read only without icon";
    EXPECT_EQ(icon.GetData()->imageIndex, int(NStdIcon::kDown));
    // The spacing from the definition replaces the style's spacing for this content; the
    // huge-spacing test below relies on the same key.
    EXPECT_EQ(icon.GetData()->spacing, 7);
    NContent const bitmap = Loaded({{"bitmap", "question"}});
    EXPECT_EQ(bitmap.GetData()->imageKind, NContentData::kStdBitmap);
    EXPECT_EQ(bitmap.GetData()->imageIndex, 3);

    // Rich text resets everything else.
    NContent const rich = Loaded({{"stml", "<b>x</b>"}, {"text", "ignored"}});
    // The plain text given beside the rich text is dropped, so a content loaded this way reports
    // rich text and no hasText.
    EXPECT_TRUE(rich.GetData()->Has(NContentData::isSTML));
    EXPECT_FALSE(rich.GetData()->Has(NContentData::hasText));
}

TEST(NContent, Measuring)
{
    TestStyle style;
    // A border of 3 above and 3 below is the 6 that appears in the expected heights of this test.
    style.yBorder = 3;
    NDrawerUsingStyle<NDrawer> drawer(nullptr, &style);
    // The oracle supplies widths and line height from a source independent of the painter, so the
    // expected sizes are not computed by the code being measured.
    texttest::OracleFace const face = texttest::ReadOracle(kRoboto, kSize, texttest::kCharacters);

    // Empty text: no width (no border added), one line high plus the borders.
    int w = -1, h = -1;
    NContentPainter::GetSize(NContent(NStringT<60>(), NSet<char>(24)), drawer, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, face.lineHeight + 6);

    // " # " measures as one blank.
    NContentPainter::GetSize(NContent("ab # cd", NSet<char>(8)), drawer, w, h);
    // The number sign and the blanks on both sides of it, three characters, are measured as a
    // single blank.
    EXPECT_EQ(w, face.Width("ab cd"));

    // Text above an icon: icon, the vertical spacing once, one line, the borders.
    NContent const above("OK", NStdIcon::kUp, NSide::kTop);
    // The sum is icon height 8, vertical spacing 3, one line of text and the two borders of 3. The
    // width limit of 200 leaves "OK" on one line.
    EXPECT_EQ(NContentPainter::GetHeight(above, drawer, 200, nullptr), 8 + 3 + face.lineHeight + 6);
    NContentPainter::GetSize(above, drawer, w, h);
    EXPECT_EQ(h, 8 + 3 + face.lineHeight + 6);
    // Stacked parts do not add up in width: the wider of the icon, 10, and the text decides.
    EXPECT_EQ(w, std::max(10, face.Width("OK")));

    // Beside the icon: icon, horizontal spacing, text.
    NContent const beside("OK", NStdIcon::kUp, NSide::kRight);
    NContentPainter::GetSize(beside, drawer, w, h);
    EXPECT_EQ(w, 10 + 4 + face.Width("OK"));
    // A single word cannot be broken, so the least width equals the full width measured above.
    EXPECT_EQ(NContentPainter::GetMinimalWidth(beside, drawer), 10 + 4 + face.Width("OK"));
    // Side by side, the taller of the icon and the text line sets the height, and the borders are
    // added once around both.
    EXPECT_EQ(NContentPainter::GetMinimalHeight(beside, drawer), std::max(8, face.lineHeight) + 6);
}

TEST(NContent, NumberSignMarkerPaintsAsOneBlank)
{
    TestStyle style;
    Canvas marked(style, 120, 30), plain(style, 120, 30);
    NContentPainter::Paint(NContent("ab # cd", NSet<char>(8)), marked.drawer, NRectT<int>(0, 0, 119, 29), nullptr, 255);
    NContentPainter::Paint(NContent("ab cd", NSet<char>(8)), plain.drawer, NRectT<int>(0, 0, 119, 29), nullptr, 255);
    // Without this guard, two canvases with no text on them would also compare as equal.
    EXPECT_NE(Painted(plain.bitmap).right, -1);
    EXPECT_TRUE(SameColumns(marked.bitmap, 0, plain.bitmap, 120));
}

// Text beside an icon: the icon against one edge, the text box iw + XSpaceInNContent away;
// the text part equals the text alone painted where its box starts.
TEST(NContent, IconSidesPlaceTextAndIcon)
{
    TestStyle style;
    // The width of 80 splits into 14 columns for the icon and its gap, 10 + 4, and 66 for the
    // text. The text-only canvas is made exactly 66 wide so that the text gets the same box in
    // each painting.
    int const W = 80, H = 20;
    Canvas textOnly(style, W - 14, H);
    NContentPainter::Paint(NContent("OK", NSet<char>(8)), textOnly.drawer, NRectT<int>(0, 0, W - 15, H - 1), nullptr,
                           255);
    ASSERT_NE(Painted(textOnly.bitmap).right, -1);

    Canvas right(style, W, H);
    NContentPainter::Paint(NContent("OK", NStdIcon::kUp, NSide::kRight), right.drawer, NRectT<int>(0, 0, W - 1, H - 1),
                           nullptr, 255);
    // Columns 14 to 79 of this painting are compared with columns 0 to 65 of the text alone.
    EXPECT_TRUE(SameColumns(right.bitmap, 14, textOnly.bitmap, W - 14)) << "text box starts at iw + 4";
    for (int x = 0; x < 14; ++x)
    {
        // One row through the middle is enough, since it crosses the icon in all ten of its
        // columns.
        NColor const p = right.bitmap.Pixel(x, H / 2);
        bool const inIcon = x < 10;
        // Comparing two bools checks both directions: columns 0 to 9 must have the icon's colour,
        // and columns 10 to 13 must not.
        EXPECT_EQ(p.b == kShapeColor.b && p.r == kShapeColor.r, inIcon) << "column " << x;
        if (!inIcon)
        {
            // The comparison above would accept any other colour in the gap, so black is asked for
            // as well.
            EXPECT_TRUE(IsBlack(p)) << "gap column " << x;
        }
    }

    Canvas left(style, W, H);
    NContentPainter::Paint(NContent("OK", NStdIcon::kUp, NSide::kLeft), left.drawer, NRectT<int>(0, 0, W - 1, H - 1),
                           nullptr, 255);
    EXPECT_TRUE(SameColumns(left.bitmap, 0, textOnly.bitmap, W - 14)) << "text box ends 4 + iw before the edge";
    NRectT<int> const iconArea = Painted(left.bitmap);
    EXPECT_EQ(iconArea.right, W - 1);
    // The icon fills the last ten columns, 70 to 79, and the text stays in columns 0 to 65.
    for (int x = W - 10; x < W; ++x)
        EXPECT_EQ(left.bitmap.Pixel(x, H / 2).b, kShapeColor.b) << "column " << x;
}

TEST(NContent, AlignmentPlacesTheBlockAndLeftTopNeverMeasures)
{
    TestStyle style;
    NBitmap block(NVector2DT<int>(40, 20));
    block.Fill(NColor(0, 255, 0, 255));
    // The expected rectangles count pixels of a 40 x 20 block, so scaling to the display is turned
    // off.
    block.SetFlag(NBaseBitmap::ScaleToDisplay, false);
    NContent content(block, NSet<unsigned char>());

    // The count of font requests reveals whether Paint measured the content: 3 when the block has
    // to be placed, 1 for left, top. For the centre, (100 - 40) / 2 = 30 and (50 - 20) / 2 = 15
    // give the left and top edges, and the inclusive right and bottom are 69 and 34.
    struct Case
    {
        int alignment;
        NRectT<int> expected;
        int fontRequests;
    } const cases[] = {
        {NAlignment::kCenterCenter, NRectT<int>(30, 15, 69, 34), 3},
        {NAlignment::kRightBottom, NRectT<int>(60, 30, 99, 49), 3},
        {NAlignment::kLeftCenter, NRectT<int>(0, 15, 39, 34), 3},
        // The whole rectangle, no measuring: the image is centred by its own placement.
        {NAlignment::kLeftTop, NRectT<int>(30, 15, 69, 34), 1},
    };
    for (Case const& c : cases)
    {
        Canvas canvas(style, 100, 50);
        // The style is shared by all the cases, so its counter is reset for each one, and after
        // the canvas is made so that only the Paint call is counted.
        style.fontRequests = 0;
        NSet<char> const a{char(c.alignment)};
        // The alignment passed by pointer takes the place of the content's own. The last check of
        // this test passes null, and there the alignment stored in the content applies.
        NContentPainter::Paint(content, canvas.drawer, NRectT<int>(0, 0, 99, 49), &a, 255);
        NRectT<int> const p = Painted(canvas.bitmap);
        EXPECT_TRUE(p == c.expected) << "alignment " << c.alignment << ": " << p.left << "," << p.top << ","
                                     << p.right << "," << p.bottom;
        EXPECT_EQ(style.fontRequests, c.fontRequests) << "alignment " << c.alignment;
    }

    // Left, top in a rectangle of the block's size at an offset: drawn at the offset.
    Canvas canvas(style, 100, 50);
    content.Modify().alignment = NSet<char>(char(NAlignment::kLeftTop));
    // Columns 5 to 44 and rows 6 to 25 are exactly 40 x 20, so the centred image has no room to
    // move.
    NContentPainter::Paint(content, canvas.drawer, NRectT<int>(5, 6, 44, 25), nullptr, 255);
    EXPECT_TRUE(Painted(canvas.bitmap) == NRectT<int>(5, 6, 44, 25));
}

TEST(NContent, ARectangleOutsideTheClipPaintsNothing)
{
    TestStyle style;
    Canvas canvas(style, 100, 100);
    canvas.drawer.SetClipRect(NRectT<int>(0, 0, 49, 49));
    // The clip is read back after it is set, so the last check compares with what the drawer
    // really holds.
    NRectT<int> const clip = canvas.drawer.GetClipRect();
    NContentPainter::Paint(NContent("OK", NStdIcon::kUp, NSide::kRight), canvas.drawer, NRectT<int>(60, 60, 99, 99),
                           nullptr, 255);
    EXPECT_TRUE(Painted(canvas.bitmap) == NRectT<int>(0, 0, -1, -1));
    // Paint must leave the caller's clip as it was even when there is nothing to draw, or whatever
    // is painted next on the same drawer would be cut wrongly.
    EXPECT_TRUE(canvas.drawer.GetClipRect() == clip);
}

// Opacities scale the alpha: a weight of two bytes is (a x (b + 1)) >> 8 and a blend over
// black of t with weight q gives (q x t) >> 8.
TEST(NContent, OpacityAndPaintAlphaScaleTheImage)
{
    TestStyle style;
    NBitmap block(NVector2DT<int>(4, 4));
    block.Fill(NColor(0, 255, 0, 255));
    block.SetFlag(NBaseBitmap::ScaleToDisplay, false);
    struct Case
    {
        // With both values at 128 the weight is (128 x 129) >> 8 = 64 and the green result is (64
        // x 255) >> 8 = 63.
        int imageOpacity;
        int alpha;
    } const cases[] = {{255, 255}, {128, 255}, {255, 64}, {128, 128}};
    for (Case const& c : cases)
    {
        NContent content(block, NSet<unsigned char>());
        content.Modify().imageOpacity = uint8_t(c.imageOpacity);
        Canvas canvas(style, 4, 4);
        NContentPainter::Paint(content, canvas.drawer, NRectT<int>(0, 0, 3, 3), nullptr, uint8_t(c.alpha));
        int const q1 = (c.imageOpacity * (c.alpha + 1)) >> 8;
        // Multiplying by 256 and shifting by 8 leaves q1 unchanged; the step is written out to
        // mirror the weight of the third factor.
        int const q = (q1 * (255 + 1)) >> 8; // the shape colour's alpha is 255
        // Full weight is a case of its own: the blend formula would give (255 x 255) >> 8 = 254,
        // while a fully opaque pixel has to arrive as 255.
        int const expected = q == 255 ? 255 : (q * 255) >> 8;
        EXPECT_EQ(int(canvas.bitmap.Pixel(1, 1).g), expected) << c.imageOpacity << " " << c.alpha;
    }
}

// Text above an icon: the icon against the bottom edge, the text box YSpaceInNContent
// above it, the same spacing GetHeight counts once.
TEST(NContent, TextAboveAnIconLeavesTheSpacingOnce)
{
    TestStyle style;
    // Of the 40 rows, 29 go to the text (0 to 28), 3 to the gap (29 to 31) and 8 to the icon (32
    // to 39).
    int const W = 40, H = 40, textHeight = H - 8 - 3;
    Canvas textOnly(style, W, textHeight);
    NContentPainter::Paint(NContent("OK", NSet<char>(8)), textOnly.drawer, NRectT<int>(0, 0, W - 1, textHeight - 1),
                           nullptr, 255);
    Canvas above(style, W, H);
    NContentPainter::Paint(NContent("OK", NStdIcon::kUp, NSide::kTop), above.drawer, NRectT<int>(0, 0, W - 1, H - 1),
                           nullptr, 255);
    // The pixels are folded into one bool, so a shifted text gives one failure and not one per
    // pixel.
    bool same = true;
    for (int y = 0; y < textHeight; ++y)
        for (int x = 0; x < W; ++x)
            same = same && above.bitmap.Pixel(x, y).r == textOnly.bitmap.Pixel(x, y).r;
    EXPECT_TRUE(same) << "the text box ends 3 + ih above the bottom";
    // The middle column crosses the icon, so its blue channel tells the empty gap rows from the
    // icon rows below them.
    for (int y = textHeight; y < H; ++y)
        EXPECT_EQ(above.bitmap.Pixel(W / 2, y).b, y < textHeight + 3 ? 0 : kShapeColor.b) << "row " << y;
}

// Wrapped text against FreeType's advances: the greedy wrap's line count at a width, and
// the longest word as the least width, each plus the borders.
TEST(NContent, WrappedTextMeasuresAsTheReferenceWrap)
{
    TestStyle style;
    style.xBorder = 2;
    style.yBorder = 1;
    NDrawerUsingStyle<NDrawer> drawer(nullptr, &style);
    texttest::OracleFace const face = texttest::ReadOracle(kRoboto, kSize, texttest::kCharacters);
    std::string const text = "alpha beta gamma delta epsilon";
    NContent const content(text.c_str(), NSet<char>(8));
    // GetHeight takes the width including the borders, so 4 is added to leave the text exactly the
    // width that the reference wrap uses. The 2 added to the result is the border of 1 above and
    // below.
    for (int width : {60, 90, 140, 400})
    {
        size_t const lines = texttest::GreedyWrap(face, text, width).size();
        EXPECT_EQ(NContentPainter::GetHeight(content, drawer, width + 4, nullptr), int(lines) * face.lineHeight + 2)
            << "width " << width;
    }
    int longest = 0;
    // The longest word is found by its measured width and not by its number of letters, since the
    // advances differ between characters.
    for (char const* word : {"alpha", "beta", "gamma", "delta", "epsilon"})
        longest = std::max(longest, face.Width(word));
    EXPECT_EQ(NContentPainter::GetMinimalWidth(content, drawer), longest + 4);
}

// A spacing from a layout file is untrusted: the largest one still measures and paints
// as a very wide gap, never as a wrapped-around negative size.
TEST(NContent, AHugeSpacingStaysAWideGap)
{
    TestStyle style;
    // The spacing is the largest 32-bit int, so adding the icon width of 10 to it in plain int
    // arithmetic would overflow.
    NContent const content = Loaded({{"text", "OK"}, {"icon", "up"}, {"spacebetweentextandbitmap", "2147483647"}});
    NDrawerUsingStyle<NDrawer> drawer(nullptr, &style);
    int w = 0, h = 0;
    NContentPainter::GetSize(content, drawer, w, h);
    // Only a lower bound of 16777216 is checked, which leaves the painter free to limit the
    // spacing as long as the result stays large and positive.
    EXPECT_GT(w, 1 << 24);
    EXPECT_GT(NContentPainter::GetMinimalWidth(content, drawer), 1 << 24);
    Canvas canvas(style, 40, 20);
    NContentPainter::Paint(content, canvas.drawer, NRectT<int>(0, 0, 39, 19), nullptr, 255);
    // The text lies far outside the 40 columns, so what can be checked is the icon: column 5 is in
    // the middle of its ten columns.
    EXPECT_EQ(canvas.bitmap.Pixel(5, 10).b, kShapeColor.b) << "the icon still stands at the left edge";
}
