// Rich text as content: measured and painted as the document itself, copied deeply,
// loaded from layout keys; and the upright text a control shows turned a quarter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NRenderingDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NContentSTMLDocument.h"
#include "gui/core/NSTML.h"
#include "gui/core/NVerticalTextCache.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/core/NGuiTestStyle.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using guitest::Canvas;
using guitest::TestStyle;

// The help page of a control: a header, paragraphs in several fonts and colours, bullets,
// a table row with an icon, a rule and an indicator.
char const* const kHelp = "<header1>Output</header1><p>Sets the <b>level</b> of the signal before it leaves the "
                          "plug-in.</p><li size=1>Drag the <i>knob</i>.</li><li>Type a <cgreen>value</cgreen>.</li>"
                          "<tr cellspaces=2><td autosize=1 valign=center><img icon=help></td><td><s>Shown with F1.</s>"
                          "</td></tr><hline size=2><indicator value=0.25 width=50% height=6>";

struct MarkupCase
{
    char const* name;
    char const* markup;
};

void PrintTo(MarkupCase const& c, std::ostream* os)
{
    *os << c.name;
}

MarkupCase const kMarkups[] = {
    {"words", "Gain staging"},
    {"paragraphs", "<p>First line</p><p><b>Second</b> line, <c color=FF8000>coloured</c></p>"},
    {"help", kHelp},
};

NXmlItem Keys(std::vector<std::pair<char const*, char const*>> const& keys)
{
    NXmlItem item;
    for (auto const& k : keys)
        item.SetAttribute(NStringAndHashT<24>(NStringT<60>(k.first)), NVariant(NStringT<60>(k.second)));
    return item;
}

NContent FromKeys(std::vector<std::pair<char const*, char const*>> const& keys)
{
    NRegisterContentPainter();
    NXmlItem item = Keys(keys);
    NContent c;
    c.LoadDefinition(item);
    return c;
}

std::unique_ptr<NSTML> Parsed(char const* markup)
{
    auto d = std::make_unique<NSTML>();
    d->Load(NStringT<60>(markup));
    return d;
}

NSTML& DocumentOf(NContent const& c)
{
    auto* rich = dynamic_cast<NContentSTMLDocument*>(NContentPainter::GetSTML(*c.GetData()));
    EXPECT_NE(rich, nullptr);
    return rich->GetDocument();
}

int CountLit(NBitmap const& b)
{
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
        {
            NColor const p = b.Pixel(x, y);
            n += (p.r | p.g | p.b) != 0;
        }
    return n;
}

// The first pixel where the two differ, or "" when every pixel matches.
std::string FirstDifference(NBitmap const& a, NBitmap const& b)
{
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            NColor const p = a.Pixel(x, y), q = b.Pixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return "";
}

class NContentSTMLTest : public ::testing::TestWithParam<MarkupCase>
{
protected:
    void SetUp() override { style.LoadAllFonts(); }
    TestStyle style;
};
} // namespace

// Both ways of making rich content measure as their document: the sums and maxima over
// its items, the fitting width, and the borders around them.
TEST_P(NContentSTMLTest, MeasuresAsItsDocument)
{
    NDrawerUsingStyle<NDrawer> drawer(nullptr, &style);
    std::unique_ptr<NSTML> const reference = Parsed(GetParam().markup);
    NSTMLState state{reference.get(), &drawer, NStdFont::kNormal, style.colors[NStdColor::kText]};
    int const minimalHeight = reference->ComputeTotallyMinimalHeight(state);
    int const minimalWidth = reference->ComputeTotallyMinimalWidth(state);
    ASSERT_GT(minimalHeight, 0);
    ASSERT_GT(minimalWidth, 0);

    struct Made
    {
        char const* how;
        NContent content;
        int bx, by;
    };
    std::vector<Made> made;
    made.push_back({"stml key", FromKeys({{"stml", GetParam().markup}}), 0, 0});
    made.push_back(
        {"stml key with borders", FromKeys({{"stml", GetParam().markup}, {"borderx", "3"}, {"bordery", "2"}}), 3, 2});
    made.push_back({"document", NContent(Parsed(GetParam().markup).release()), 0, 0});
    style.xBorder = 0;
    style.yBorder = 0;
    for (Made const& m : made)
    {
        SCOPED_TRACE(m.how);
        int const bx = m.bx, by = m.by;
        EXPECT_EQ(NContentPainter::GetMinimalHeight(m.content, drawer), minimalHeight + 2 * by);
        EXPECT_EQ(NContentPainter::GetMinimalWidth(m.content, drawer), minimalWidth + 2 * bx);
        int w = 0, h = 0;
        NContentPainter::GetSize(m.content, drawer, w, h);
        EXPECT_EQ(h, minimalHeight + 2 * by);
        EXPECT_EQ(w, reference->GetWidth(drawer, minimalHeight, NStdFont::Enum(-1)) + 2 * bx);
        for (int width : {minimalWidth, minimalWidth + 17, 400})
        {
            int used = 0, referenceUsed = 0;
            int const expected = reference->ComputeMinimalHeight(state, width, referenceUsed);
            EXPECT_EQ(NContentPainter::GetHeight(m.content, drawer, width + 2 * bx, &used), expected + 2 * by)
                << "width " << width;
            EXPECT_EQ(used, referenceUsed + 2 * bx) << "width " << width;
            EXPECT_EQ(NContentPainter::GetWidth(m.content, drawer, expected + 2 * by),
                      reference->GetWidth(drawer, expected, NStdFont::Enum(-1)) + 2 * bx)
                << "height " << expected;
        }
    }
}

// Painting: the document drawn by itself into the working rectangle, under the paint
// rectangle's clip, gives the same pixels; with the text colour -1 the content's colour reaches the document.
TEST_P(NContentSTMLTest, PaintsAsItsDocument)
{
    NRectT<int> const rect(6, 4, 193, 155), working(9, 6, 190, 153);
    struct PaintCase
    {
        char const* how;
        bool ownColour;
    };
    for (PaintCase const c : {PaintCase{"style colours", false}, PaintCase{"content colour", true}})
    {
        SCOPED_TRACE(c.how);
        NColor const white(255, 255, 255, 255);
        Canvas direct(style, 200, 160);
        {
            // The content clips to its paint rectangle; the document alone does not.
            NClipRect clip(direct.drawer, rect, 1);
            Parsed(GetParam().markup)
                ->Paint(direct.drawer, working, 0, NStdFont::Enum(-1), c.ownColour ? white : NColor());
        }
        ASSERT_GT(CountLit(direct.bitmap), 20) << "the document paints";

        for (bool fromKeys : {true, false})
        {
            NContent content = fromKeys ? FromKeys({{"stml", GetParam().markup}, {"borderx", "3"}, {"bordery", "2"}})
                                        : NContent(Parsed(GetParam().markup).release());
            if (!fromKeys)
                content.Modify().SetBorderSize(3, 2);
            if (c.ownColour)
                content.Modify().textColor = NStdColor::Enum(-1);
            Canvas canvas(style, 200, 160);
            NContentPainter::Paint(content, canvas.drawer, rect, nullptr, 255);
            EXPECT_EQ(FirstDifference(canvas.bitmap, direct.bitmap), "") << (fromKeys ? "stml key" : "document");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Markups, NContentSTMLTest, ::testing::ValuesIn(kMarkups),
                         [](auto const& p) { return std::string(p.param.name); });

// A plain paragraph against FreeType's own advances: one line high, as wide as its
// longest word at the least and as the whole text on one line.
TEST(NContentSTML, AParagraphMeasuresAsItsWords)
{
    TestStyle style;
    NDrawerUsingStyle<NDrawer> drawer(nullptr, &style);
    texttest::OracleFace const face = texttest::ReadOracle(guitest::kRoboto, guitest::kFontSize, texttest::kCharacters);
    NContent const content = FromKeys({{"stml", "Gain staging"}});
    EXPECT_EQ(NContentPainter::GetMinimalHeight(content, drawer), face.lineHeight);
    EXPECT_EQ(NContentPainter::GetMinimalWidth(content, drawer), face.Width("staging"));
    int w = 0, h = 0;
    NContentPainter::GetSize(content, drawer, w, h);
    EXPECT_EQ(h, face.lineHeight);
    EXPECT_EQ(w, face.Width("Gain staging"));
    EXPECT_EQ(NContentPainter::GetHeight(content, drawer, face.Width("staging") + 1, nullptr), 2 * face.lineHeight);
}

// The content's font is the default of the document's words: their widths, the height
// of their lines at a width, and the painted text follow it.
TEST(NContentSTML, TheContentFontIsTheDefaultOfItsWords)
{
    TestStyle style;
    style.LoadAllFonts();
    NDrawerUsingStyle<NDrawer> drawer(nullptr, &style);
    struct FontCase
    {
        char const* font;
        double size;
    };
    for (FontCase const c : {FontCase{nullptr, guitest::kFontSize}, FontCase{"large2", 18}})
    {
        SCOPED_TRACE(c.font != nullptr ? c.font : "none");
        texttest::OracleFace const face = texttest::ReadOracle(guitest::kRoboto, c.size, texttest::kCharacters);
        NContent const content = c.font != nullptr ? FromKeys({{"stml", "Gain staging"}, {"font", c.font}})
                                                   : FromKeys({{"stml", "Gain staging"}});
        EXPECT_EQ(NContentPainter::GetMinimalWidth(content, drawer), face.Width("staging"));
        EXPECT_EQ(NContentPainter::GetHeight(content, drawer, 400, nullptr), face.lineHeight);
        EXPECT_EQ(NContentPainter::GetWidth(content, drawer, face.lineHeight), face.Width("Gain staging"));
        Canvas canvas(style, 200, 40);
        NContentPainter::Paint(content, canvas.drawer, NRectT<int>(0, 0, 199, 39), nullptr, 255);
        int right = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (canvas.bitmap.Pixel(x, y).r != 0)
                    right = std::max(right, x);
        EXPECT_LE(right, face.Width("Gain staging")) << "painted in the same font";
        EXPECT_GE(right, face.Width("Gain staging") - 4);
    }
}

// A content's copy owns a document of its own: changing and painting one leaves the other.
TEST(NContentSTML, CopiesOwnTheirDocument)
{
    TestStyle style;
    NContent const original = FromKeys({{"stml", "<p>One</p>"}});
    NContent copy = original;
    NContentData& own = copy.Modify();
    ASSERT_NE(&own, original.GetData());
    NSTML& first = DocumentOf(original);
    NSTML& second = DocumentOf(copy);
    ASSERT_NE(&first, &second);
    ASSERT_EQ(second.items.GetCount(), first.items.GetCount());
    for (int i = 0; i < first.items.GetCount(); ++i)
        EXPECT_NE(first.items[i], second.items[i]) << "item " << i << " is shared";

    Canvas before(style, 160, 60);
    NContentPainter::Paint(original, before.drawer, NRectT<int>(0, 0, 159, 59), nullptr, 255);
    second.Load(NStringT<60>("<p>Two and three</p>"));
    Canvas changed(style, 160, 60);
    NContentPainter::Paint(copy, changed.drawer, NRectT<int>(0, 0, 159, 59), nullptr, 255);
    Canvas after(style, 160, 60);
    NContentPainter::Paint(original, after.drawer, NRectT<int>(0, 0, 159, 59), nullptr, 255);
    EXPECT_EQ(first.items.GetCount(), 1);
    EXPECT_EQ(FirstDifference(after.bitmap, before.bitmap), "");
    EXPECT_GT(CountLit(changed.bitmap), CountLit(before.bitmap));
}

// The text flags' single-line bit before "stml" reaches the document, and then resets.
TEST(NContentSTML, ASingleLineFlagBeforeTheKeyKeepsTheTextOnOneLine)
{
    TestStyle style;
    NDrawerUsingStyle<NDrawer> drawer(nullptr, &style);
    NRegisterContentPainter();
    char const* const text = "Several words that wrap in a narrow box";
    for (char flags : {char(8), char(8 | 16)})
    {
        SCOPED_TRACE(int(flags));
        NContent content(NStringT<60>("before"), NSet<char>(flags));
        NXmlItem item = Keys({{"stml", text}});
        content.LoadDefinition(item);
        bool const single = (flags & 16) != 0;
        EXPECT_EQ(DocumentOf(content).singleLine, single ? 1 : 0);
        EXPECT_EQ(content.GetData()->textFlags.GetValue(), 8) << "the key resets the flags";
        int const line = NContentPainter::GetMinimalHeight(content, drawer);
        EXPECT_EQ(NContentPainter::GetHeight(content, drawer, 60, nullptr) == line, single);
    }
}

// Mark-up that fails to load raises from LoadDefinition and leaves the content, and
// every handle sharing it, as it was.
TEST(NContentSTML, ALoadErrorLeavesTheContentAsItWas)
{
    NRegisterContentPainter();
    NContent content("before", NSet<char>(24));
    NContent const shared = content;
    NXmlItem item = Keys({{"stml", "<p>text<b x=\"1>"}, {"font", "bold"}});
    EXPECT_THROW(content.LoadDefinition(item), NException);
    for (NContent const* c : std::vector<NContent const*>{&content, &shared})
    {
        NContentData const& d = *c->GetData();
        EXPECT_FALSE(d.Has(NContentData::isSTML));
        EXPECT_EQ(NContentPainter::GetSTML(d), nullptr);
        EXPECT_TRUE(d.Has(NContentData::hasText));
        EXPECT_EQ(d.textFlags.GetValue(), 24);
        EXPECT_EQ(int(d.font), -1) << "keys after the mark-up are not read";
    }
    EXPECT_EQ(Narrow(content.GetText()), "before");
}

// Upright text: rendered once per text, shown turned a quarter in the shape colour.
TEST(NVerticalTextCache, RendersOncePerTextAndShowsItInTheShapeColour)
{
    TestStyle style;
    texttest::OracleFace const face = texttest::ReadOracle(guitest::kRoboto, guitest::kFontSize, texttest::kCharacters);
    NFont& font = style.fonts[0];
    NVerticalTextCache cache;
    EXPECT_TRUE(cache.GetMask().GetFlag(NBaseBitmap::ScaleToDisplay));
    EXPECT_TRUE(cache.GetMask().IsEmpty());

    NContent const content = cache.Get(font, NStringT<60>("Gain"), 1);
    NAlphaMask const& mask = cache.GetMask();
    // Turned: the text's line height across, its advances down.
    ASSERT_EQ(mask.GetWidth(), face.lineHeight);
    ASSERT_EQ(mask.GetHeight(), face.Width("Gain"));
    NContentData const& d = *content.GetData();
    EXPECT_EQ(d.imageKind, NContentData::kAlphaMask);
    EXPECT_EQ(d.image, &mask);
    EXPECT_EQ(d.imageColor, NStdColor::kShape);
    EXPECT_EQ(d.imagePlacement.GetValue(), 0);

    // The same text again keeps the picture: a mark written into it survives.
    NAlphaMask& marked = const_cast<NAlphaMask&>(mask);
    uint8_t const kept = marked.At(0, 0);
    marked.At(0, 0) = uint8_t(kept ^ 0x5a);
    cache.Get(font, NStringT<60>("Gain"), 1);
    EXPECT_EQ(mask.At(0, 0), uint8_t(kept ^ 0x5a)) << "rendered again for the same text";
    marked.At(0, 0) = kept;
    NContent const other = cache.Get(font, NStringT<60>("gain"), 1);
    EXPECT_EQ(mask.GetHeight(), face.Width("gain")) << "a new text renders";
    NContent const again = cache.Get(font, NStringT<60>("Gain"), 1);

    // Painted into a rectangle of its size: the mask's coverage blended in the shape colour
    // over black there, nothing around it.
    NAlphaMask reference;
    font.GetVerticalTextAlphaMask(NStringT<60>("Gain"), reference, 1);
    ASSERT_EQ(reference.GetSize(), mask.GetSize());
    int const W = 40, H = 60, x0 = 5, y0 = 7;
    Canvas canvas(style, W, H);
    NContentPainter::Paint(again, canvas.drawer,
                           NRectT<int>(x0, y0, x0 + mask.GetWidth() - 1, y0 + mask.GetHeight() - 1), nullptr, 255);
    NColor const shape = style.colors[NStdColor::kShape];
    int covered = 0, checked = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            bool const inside = x >= x0 && y >= y0 && x < x0 + mask.GetWidth() && y < y0 + mask.GetHeight();
            int const a = inside ? reference.At(x - x0, y - y0) : 0;
            covered += a > 0;
            NColor const p = canvas.bitmap.Pixel(x, y);
            // Integer blending truncates twice: within 2 of the exact blend.
            ASSERT_NEAR(p.r, shape.r * a / 255.0, 2.0) << x << ", " << y;
            ASSERT_NEAR(p.g, shape.g * a / 255.0, 2.0) << x << ", " << y;
            ASSERT_NEAR(p.b, shape.b * a / 255.0, 2.0) << x << ", " << y;
            ++checked;
        }
    EXPECT_EQ(checked, W * H);
    EXPECT_GT(covered, 30);
}
