// Rich-text layout and painting: table shares, insets, heights, objects, inverse video
// and the fitting width, through a style over Roboto.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/core/NException.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "gui/core/NSTML.h"
#include "tests/gui/core/NGuiTestStyle.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using guitest::Canvas;
using guitest::TestStyle;

NColor const kBackground(0, 0, 0, 255);

struct Document
{
    explicit Document(char const* markup) { stml.Load(NStringT<60>(markup)); }
    NSTML stml;
};

NSTMLState State(NSTML& document, NDrawer& drawer)
{
    NSTMLState state;
    state.document = &document;
    state.drawer = &drawer;
    state.defaultColor = drawer.GetColor(NStdColor::kText);
    return state;
}

template <class T>
T& Item(NSTMLContainer& c, int i)
{
    T* const item = dynamic_cast<T*>(c.items[i]);
    EXPECT_NE(item, nullptr) << "item " << i;
    return *item;
}

bool Same(NColor a, NColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The first and last column on row y whose pixel has the colour; (-1, -1) for none.
std::pair<int, int> Columns(NBitmap const& b, int y, NColor c)
{
    int first = -1, last = -1;
    for (int x = 0; x < b.GetWidth(); ++x)
        if (Same(b.Pixel(x, y), c))
        {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

int LineHeight(NFont& f)
{
    return f.processor->lineHeight;
}

class STMLLayout : public ::testing::Test
{
protected:
    TestStyle style;
};

TEST_F(STMLLayout, AnEmptyDocumentPaintsNothingAndMeasuresZero)
{
    Canvas canvas(style, 40, 30);
    Document doc("");
    doc.stml.Paint(canvas.drawer, NRectT<int>(0, 0, 39, 29), 0, NStdFont::kNormal, NColor());
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(Columns(canvas.bitmap, y, kBackground), std::make_pair(0, 39));
    EXPECT_EQ(doc.stml.GetWidth(canvas.drawer, 100, NStdFont::Enum(-1)), 0);
    NSTMLState state = State(doc.stml, canvas.drawer);
    int used = -1;
    EXPECT_EQ(doc.stml.ComputeMinimalHeight(state, 100, used), 0);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(doc.stml.ComputeTotallyMinimalWidth(state), 0);
    EXPECT_EQ(doc.stml.ComputeTotallyMinimalHeight(state), 0);
}

// The empty paragraph between two takes a line of the font the drawer gives for -1
// (here the regular face), not the large default font the document is painted with.
TEST_F(STMLLayout, AnEmptyParagraphIsOneLineOfTheDrawersFont)
{
    style.LoadAllFonts();
    Canvas canvas(style, 200, 200);
    Document doc("a<p><p>b");
    ASSERT_EQ(doc.stml.items.GetCount(), 3);
    doc.stml.Paint(canvas.drawer, NRectT<int>(0, 0, 199, 199), 0, NStdFont::kLarge4, NColor());
    int const regular = LineHeight(style.fonts[NStdFont::kNormal]);
    int const large = LineHeight(style.fonts[NStdFont::kLarge4]);
    ASSERT_NE(regular, large);
    EXPECT_EQ(doc.stml.items[0]->height, large);
    EXPECT_EQ(doc.stml.items[1]->height, regular);
    EXPECT_EQ(doc.stml.items[2]->height, large);
    NSTMLState state = State(doc.stml, canvas.drawer);
    int used = 0;
    EXPECT_EQ(Item<NSTMLParagraph>(doc.stml, 1).ComputeMinimalHeight(state, 100, used), regular);
}

// Fixed, autosize and open cells: widths after insets and spaces, the same split in
// Prepare, ComputeMinimalHeight and Paint, and the cells' columns on screen.
TEST_F(STMLLayout, OpenCellsShareWhatFixedCellsInsetsAndSpacesLeave)
{
    Canvas canvas(style, 260, 120);
    // Row inset 2 x (1 + 1), spaces 2 x 3, fixed cell 20 + 2 x (2 + 0).
    Document doc("<tr cellspaces=2 padding=1 border=1><td width=20 fill=FF0000>x<td fill=00FF00>a"
                 "<td fill=0000FF>b<td fill=FFFF00>c");
    NSTMLTableRow& row = Item<NSTMLTableRow>(doc.stml, 0);
    NSTMLState state = State(doc.stml, canvas.drawer);
    EXPECT_EQ(row.GetConstantWidthCellSum(state), 24);
    int const shares[3] = {33, 33, 34};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Item<NSTMLTableCell>(row, i + 1).width.value, shares[i]) << "cell " << i + 1;

    int const W = 234; // room 234 - 24 - 4 - 6 = 200
    row.Prepare(state, NVector2DT<int>(W, 100));
    int const widths[4] = {24, 66, 66, 68};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Item<NSTMLTableCell>(row, i).laidOutWidth, widths[i]) << "cell " << i;

    int used = 0;
    int const h = row.ComputeMinimalHeight(state, W, used);
    EXPECT_EQ(h, row.NSTMLItem::height);
    // The largest ceil(u x 100 / v) of the share cells, plus what the rest take.
    EXPECT_GE(used, 24 + 4 + 6);

    canvas.bitmap.Fill(kBackground);
    doc.stml.Paint(canvas.drawer, NRectT<int>(0, 0, W - 1, 119), 0, NStdFont::kNormal, NColor());
    int const y = 2; // the cells' first row: the fill's own colour, above the text
    NColor const fills[4] = {NColor(255, 0, 0, 255), NColor(0, 255, 0, 255), NColor(0, 0, 255, 255),
                             NColor(255, 255, 0, 255)};
    int x = 2;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Columns(canvas.bitmap, y, fills[i]), std::make_pair(x, x + widths[i] - 1)) << "cell " << i;
        x += widths[i] + 2;
    }
}

// Wrapping cells: the height measured at a width is the height laid out at it.
TEST_F(STMLLayout, MeasuringAndPreparingAgreeAtEveryWidth)
{
    Canvas canvas(style, 10, 10);
    Document doc("<tr padding=1 cellspaces=3><td width=30>fixed<td>one two three four five six"
                 "<td width=25%>seven eight nine ten<td>eleven twelve</tr>tail text below the row");
    NSTMLState state = State(doc.stml, canvas.drawer);
    for (int w = 60; w <= 600; w += 7)
    {
        int used = 0;
        int const measured = doc.stml.ComputeMinimalHeight(state, w, used);
        EXPECT_EQ(doc.stml.Prepare(state, NVector2DT<int>(w, 100000)), measured) << "width " << w;
    }
}

// An autosize cell counts its padding and border twice: content + 4 x (p + b), with
// both converted from standard units.
TEST_F(STMLLayout, AnAutosizeCellIsItsContentPlusTwiceItsInset)
{
    style.scaleX = 2;
    Canvas canvas(style, 10, 10);
    Document doc("<tr><td autosize=1 padding=3 border=1>content<td>rest");
    NSTMLState state = State(doc.stml, canvas.drawer);
    NSTMLTableRow& row = Item<NSTMLTableRow>(doc.stml, 0);
    int const text = style.fonts[0].GetTextWidth(NStringT<60>("content"));
    EXPECT_EQ(row.GetConstantWidthCellSum(state), text + 4 * (6 + 2));
    EXPECT_EQ(Item<NSTMLTableCell>(row, 0).laidOutWidth, text + 32);
}

TEST_F(STMLLayout, RowHeights)
{
    Canvas canvas(style, 10, 10);
    int const line = LineHeight(style.fonts[0]);
    struct Case
    {
        char const* markup;
        int roomHeight;
        int expected;
    };
    // Cells are 2 x 2 padding taller than their line; the row adds its own inset.
    Case const cases[] = {
        {"<tr height=100%><td>a", 150, 150},
        {"<tr height=10%><td>a", 150, line + 4}, // at least the content
        {"<tr height=50%><td>a", 150, 75},
        {"<tr height=40><td>a", 150, 40},
        {"<tr height=400><td>a", 150, 150},
        {"<tr height=0><td>a", 150, line + 4},
        {"<tr padding=3><td>a", 150, line + 4 + 6},
    };
    for (Case const& c : cases)
    {
        Document doc(c.markup);
        NSTMLState state = State(doc.stml, canvas.drawer);
        EXPECT_EQ(doc.stml.items[0]->Prepare(state, NVector2DT<int>(100, c.roomHeight)), c.expected) << c.markup;
    }
}

// Bar and middle mark of an indicator on one painted row: the frame's sides at 1 and
// 99, the mark 3 wide at the middle, the bar (shades of red) where they leave room.
TEST_F(STMLLayout, IndicatorBarAndMark)
{
    struct Case
    {
        char const* values;
        int mid, pos;
    };
    // The box spans columns 0..100 (D = 100) and rows 0..19 of a 200-wide document.
    Case const cases[] = {
        {"value=-1 min=0 max=10 middle=5", 50, 0}, // below min: from min to the middle
        {"value=8 min=0 max=10 middle=5", 50, 80},
        {"value=30 min=0 max=10 middle=2.5", 25, 100},
        {"value=3 min=0 max=10 middle=15", 150, 30}, // a middle beyond max puts the mark past the bar's end
        {"value=3 min=2 max=2 middle=2", 0, 0},      // no range: bar and mark at the left edge
        {"value=0.5 min=1 max=0 middle=0.25", 75, 0}, // min above max: the value stops at min
    };
    for (Case const& c : cases)
    {
        Canvas canvas(style, 200, 30);
        std::string const markup =
            std::string("<indicator ") + c.values + " width=101 height=20 color=FF0000 bordercolor=00FF00>";
        Document doc(markup.c_str());
        doc.stml.Paint(canvas.drawer, NRectT<int>(0, 0, 199, 29), 0, NStdFont::kNormal, NColor());
        int const y = 5;
        for (int x = 0; x < 200; ++x)
        {
            bool const mark = x == 1 || x == 99 || (x >= c.mid - 1 && x <= c.mid + 1);
            bool const bar = !mark && x >= std::min(c.mid, c.pos) && x <= std::max(c.mid, c.pos);
            NColor const p = canvas.bitmap.Pixel(x, y);
            if (mark)
                EXPECT_TRUE(Same(p, NColor(0, 255, 0, 255))) << c.values << " x " << x;
            else if (bar)
                EXPECT_TRUE(p.r >= 239 && p.g == 0 && p.b == 0) << c.values << " x " << x << " r " << int(p.r);
            else
                EXPECT_TRUE(Same(p, kBackground)) << c.values << " x " << x;
        }
    }
}
// The brightest glyph pixel of a one-character document painted on grey, and the
// colour of the top-left corner of its cell.
struct Glyph
{
    NColor ink;
    NColor corner;
};

Glyph PaintOne(TestStyle& style, char const* markup, char inverse)
{
    Canvas canvas(style, 40, 30);
    NColor const grey(128, 128, 128, 255);
    canvas.bitmap.Fill(grey);
    Document doc(markup);
    doc.stml.Paint(canvas.drawer, NRectT<int>(0, 0, 39, 29), inverse, NStdFont::kNormal, NColor());
    // The pixel differing most from the fill's shade on its row (the right column, which
    // the glyph does not reach) is where the glyph covers most.
    Glyph g{grey, canvas.bitmap.Pixel(0, 0)};
    int best = -1;
    for (int y = 0; y < 30; ++y)
    {
        NColor const fill = canvas.bitmap.Pixel(39, y);
        for (int x = 0; x < 40; ++x)
        {
            NColor const p = canvas.bitmap.Pixel(x, y);
            int const d = std::abs(p.r - fill.r) + std::abs(p.g - fill.g) + std::abs(p.b - fill.b);
            if (d > best)
            {
                best = d;
                g.ink = p;
            }
        }
    }
    return g;
}

// Inverse video, `c` hues and fills, read from the fullest glyph pixel (a solid stem of
// "H" reaches full coverage) and from the cell's corner.
TEST_F(STMLLayout, ColoursAndInverseVideo)
{
    struct Case
    {
        char const* name;
        NColor text; // the style's text colour
        char const* markup;
        char inverse;
        NColor ink, corner;
    };
    NColor const grey(128, 128, 128, 255);
    Case const cases[] = {
        {"plain", NColor(40, 0, 0, 255), "H", 0, NColor(40, 0, 0, 255), grey},
        {"dark text inverted turns to its full-brightness hue", NColor(40, 0, 0, 255), "H", 1,
         NColor(255, 0, 0, 255), grey},
        {"bright text inverted turns black", NColor(200, 10, 10, 255), "H", 1, NColor(0, 0, 0, 255), grey},
        {"c keeps its hue at the text colour's brightness", NColor(200, 10, 10, 255), "<c color=0000FF>H", 0,
         NColor(0, 0, 200, 255), grey},
        {"c of black is grey of the text's level", NColor(90, 10, 10, 255), "<c color=000000>H", 0,
         NColor(90, 90, 90, 255), grey},
        {"a ci box in the text colour, its glyph inverted", NColor(200, 10, 10, 255), "<ci>H", 0,
         NColor(0, 0, 0, 255), NColor(200, 10, 10, 255)},
        {"a ci box when inverted: channels inverted, glyph plain", NColor(40, 0, 0, 255), "<ci>H", 1,
         NColor(40, 0, 0, 255), NColor(215, 255, 255, 255)},
        {"an own fill shows its contents uninverted", NColor(40, 0, 0, 255), "<p fill=00FF00>H", 1,
         NColor(40, 0, 0, 255), NColor(0, 0, 0, 255)},
        {"an own fill, not inverted", NColor(40, 0, 0, 255), "<p fill=00FF00>H", 0, NColor(40, 0, 0, 255),
         NColor(0, 255, 0, 255)},
    };
    for (Case const& c : cases)
    {
        style.colors[NStdColor::kText] = c.text;
        Glyph const g = PaintOne(style, c.markup, c.inverse);
        EXPECT_TRUE(Same(g.ink, c.ink)) << c.name << ": ink " << Narrow(g.ink.GetString());
        EXPECT_TRUE(Same(g.corner, c.corner)) << c.name << ": corner " << Narrow(g.corner.GetString());
    }
}

// An object wider than its box starts at the box's left whatever its alignment, and is
// cut at the box's right.
TEST_F(STMLLayout, AnObjectWiderThanItsBoxStartsAtTheLeftAndIsClipped)
{
    struct Case
    {
        char const* markup;
        std::pair<int, int> columns;
    };
    Case const cases[] = {
        {"<rectangle width=300% height=10 align=right color=FF0000>", {10, 59}},
        {"<rectangle width=20 height=10 align=right color=FF0000>", {40, 59}},
        {"<rectangle width=20 height=10 align=center color=FF0000>", {25, 44}},
        {"<rectangle width=20 height=10 color=FF0000>", {10, 29}},
    };
    for (Case const& c : cases)
    {
        Canvas canvas(style, 100, 20);
        Document doc(c.markup);
        doc.stml.Paint(canvas.drawer, NRectT<int>(10, 0, 59, 19), 0, NStdFont::kNormal, NColor());
        EXPECT_EQ(Columns(canvas.bitmap, 5, NColor(255, 0, 0, 255)), c.columns) << c.markup;
    }
}

// The bisection finds the narrowest width at which the text fits, as a scan of every
// width does.
TEST_F(STMLLayout, TheFittingWidthIsTheNarrowestThatFits)
{
    Canvas canvas(style, 10, 10);
    Document doc("Rich text wraps between its words, and a table row <tr><td width=40%>shares<td>what is "
                 "left</tr>after it.");
    NSTMLState state = State(doc.stml, canvas.drawer);
    auto const minimal = [&](int w) {
        int used = 0;
        return doc.stml.ComputeMinimalHeight(state, w, used);
    };
    int const line = LineHeight(style.fonts[0]);
    // From 4 lines on every item has room for a line of its own.
    for (int lines = 4; lines <= 12; ++lines)
    {
        int const h = lines * line + 8;
        int const got = doc.stml.GetWidth(canvas.drawer, h, NStdFont::Enum(-1));
        EXPECT_LE(minimal(got), h) << lines << " lines";
        int lo = doc.stml.ComputeTotallyMinimalWidth(state);
        int scan = lo;
        while (minimal(scan) > h && scan < 4000)
            ++scan;
        ASSERT_LT(scan, 4000) << lines << " lines";
        EXPECT_EQ(got, std::max(scan, lo + 1)) << lines << " lines";
    }
}

// Entries of the image table are found by probing from the key's hashed slot; with no
// entry an image measures 0 by 0.
TEST_F(STMLLayout, ImagesFromTheTableAndTheStyle)
{
    Canvas canvas(style, 10, 10);
    Document doc("<img number=16909060><img number=7><img icon=help>");
    NSTMLState state = State(doc.stml, canvas.drawer);
    NSTMLParagraph& p = Item<NSTMLParagraph>(doc.stml, 0);
    auto const size = [&](int word) { return p.words[word]->object->GetObjectSize(state); };
    EXPECT_EQ(size(0), NVector2DT<int>(0, 0));
    EXPECT_EQ(size(2), NVector2DT<int>(10, 8)) << "the style's icon";

    // 0x01020304 hashes to slot 4; an entry of another key there sends the probe on.
    NAlphaMask other, mask;
    other.Create(NVector2DT<int>(3, 3));
    mask.Create(NVector2DT<int>(7, 5));
    doc.stml.images[4] = NSTML::ImageSlot{99, nullptr, &other};
    doc.stml.images[5] = NSTML::ImageSlot{0x01020304, nullptr, &mask};
    EXPECT_EQ(size(0), NVector2DT<int>(7, 5));
    EXPECT_EQ(size(1), NVector2DT<int>(0, 0));
}

// Cells place their children at the top, the bottom or the centre of the row's height.
TEST_F(STMLLayout, CellsAlignTheirContentsVertically)
{
    Canvas canvas(style, 120, 60);
    Document doc("<tr height=60 padding=0><td padding=0 width=30><rectangle width=30 height=40 color=FF0000>"
                 "<td padding=0 width=30 valign=top><rectangle width=30 height=10 color=00FF00>"
                 "<td padding=0 width=30 valign=bottom><rectangle width=30 height=10 color=0000FF>"
                 "<td padding=0 width=30 valign=center><rectangle width=30 height=10 color=FFFF00>");
    doc.stml.Paint(canvas.drawer, NRectT<int>(0, 0, 119, 59), 0, NStdFont::kNormal, NColor());
    auto const rows = [&](int x, NColor c) {
        int first = -1, last = -1;
        for (int y = 0; y < 60; ++y)
            if (Same(canvas.bitmap.Pixel(x, y), c))
            {
                if (first < 0)
                    first = y;
                last = y;
            }
        return std::make_pair(first, last);
    };
    // Each cell's stored height is its own content's; the row is 60 high.
    EXPECT_EQ(rows(45, NColor(0, 255, 0, 255)), std::make_pair(0, 9));
    EXPECT_EQ(rows(75, NColor(0, 0, 255, 255)), std::make_pair(50, 59));
    EXPECT_EQ(rows(105, NColor(255, 255, 0, 255)), std::make_pair(25, 34));
}
// A paragraph's smallest height is a line of the font its text is laid out in: with a
// large default font, that font's line, as Prepare gives it.
TEST_F(STMLLayout, TheTotallyMinimalHeightUsesTheDefaultFont)
{
    style.LoadAllFonts();
    Canvas canvas(style, 10, 10);
    Document doc("Gain staging<p><p>x");
    NSTMLState state = State(doc.stml, canvas.drawer);
    state.defaultFont = NStdFont::kLarge2;
    int const large = LineHeight(style.fonts[NStdFont::kLarge2]);
    ASSERT_NE(large, LineHeight(style.fonts[NStdFont::kNormal]));
    NSTMLItem& first = *doc.stml.items[0];
    EXPECT_EQ(first.ComputeTotallyMinimalHeight(state), large);
    EXPECT_EQ(first.Prepare(state, NVector2DT<int>(400, 400)), large);
    EXPECT_EQ(doc.stml.items[1]->ComputeTotallyMinimalHeight(state), LineHeight(style.fonts[NStdFont::kNormal]))
        << "an empty paragraph keeps the drawer's line";
}

// Objects keep their heights when the room runs out; the document is cut at its
// rectangle instead of drawing below it.
TEST_F(STMLLayout, PaintingStaysInsideTheRectangle)
{
    Canvas canvas(style, 100, 60);
    Document doc("<rectangle width=100% height=15 color=FF0000><hline size=4 vspace=8 color=red>"
                 "<rectangle width=100% height=15 color=00FF00>");
    doc.stml.Paint(canvas.drawer, NRectT<int>(0, 0, 99, 19), 0, NStdFont::kNormal, NColor());
    for (int y = 20; y < 60; ++y)
        EXPECT_EQ(Columns(canvas.bitmap, y, kBackground), std::make_pair(0, 99)) << "row " << y;
    EXPECT_EQ(Columns(canvas.bitmap, 5, NColor(255, 0, 0, 255)), std::make_pair(0, 99));
    EXPECT_EQ(canvas.drawer.GetClipRect(), NRectT<int>(0, 0, 99, 59)) << "the clip is put back";
}
} // namespace
