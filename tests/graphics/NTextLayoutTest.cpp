// Text layout against FreeType's own advances (python3-freetype through
// font_oracle.py): fitting, wrapping, alignment, vertical placement and measuring with
// a greedy word wrap of the oracle's advances as the reference, objects in the text,
// and the faults the layout must survive (huge rectangles, allocation).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using namespace texttest;

TEST_F(TextLayoutTest, LengthToFitBreaksAfterTheLastSpaceOrCutsTheWord)
{
    OracleFace const& f = *face;
    struct Case
    {
        char const* name;
        std::string text;
        int width;
        int count, used;       // GetTextLengthToFit
        int countNWA, usedNWA; // GetTextLengthToFitNWA
    };
    Case const cases[] = {
        {"cut inside the second word", "hello world", f.Width("hello wo") + 1, 6, f.Width("hello"), 8,
         f.Width("hello wo")},
        {"ends exactly before the space", "hello world", f.Width("hello"), 6, f.Width("hello"), 5, f.Width("hello")},
        {"no space: what fits", "helloworld", f.Width("hellow") + 1, 6, f.Width("hellow"), 6, f.Width("hellow")},
        {"line feed ends the first line", "hello\nworld", 1000, 6, f.Width("hello"), 5, f.Width("hello")},
        {"everything fits", "hello world", 1000, 11, f.Width("hello world"), 11, f.Width("hello world")},
        {"nothing fits", "hello", 0, 0, 0, 0, 0},
    };
    for (Case const& c : cases)
    {
        NStringT<60> const text(c.text.c_str());
        int used = -1;
        EXPECT_EQ(font.GetTextLengthToFit(text, c.width, &used), c.count) << c.name;
        EXPECT_EQ(used, c.used) << c.name;
        used = -1;
        EXPECT_EQ(font.GetTextLengthToFitNWA(text, c.width, &used), c.countNWA) << c.name;
        EXPECT_EQ(used, c.usedNWA) << c.name;
    }
}

TEST_F(TextLayoutTest, WrappingFollowsTheGreedyWordWrapOfFreeTypeAdvances)
{
    OracleFace const& f = *face;
    struct Case
    {
        char const* name;
        std::string text;
        int width;
    };
    Case const cases[] = {
        {"aaa bbb between the widths of aaa and aaa bbb", "aaa bbb", f.Width("aaa bbb") - 1},
        {"a line feed gives two lines and is not drawn", "ab\ncd", 1000},
        {"a word wider than the rectangle is cut", "abcdefgh", f.Width("abc") + 1},
        {"an empty line keeps its height", "ab\n\ncd", 1000},
        {"a paragraph", "the quick brown fox jumps over the lazy dog", f.Width("the quick brown") + 2},
        {"one word a line", "one two three", f.Width("three")},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Laid const laid = LayoutText(c.text, NRectT<int>(10, 20, 10 + c.width - 1, 2000), 0);
        std::vector<std::string> expected = GreedyWrap(f, c.text, c.width);
        EXPECT_EQ(laid.lineCount, int(expected.size()));
        int widest = 0;
        for (std::string const& line : expected)
            widest = std::max(widest, f.Width(line));
        EXPECT_EQ(laid.widestLine, widest);
        EXPECT_EQ(laid.totalHeight, int(expected.size()) * f.lineHeight);
        // Empty lines hand out no items; the others line up under each other.
        Laid drawn = laid;
        std::vector<std::string> shown;
        std::vector<int> tops;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!expected[i].empty())
            {
                shown.push_back(expected[i]);
                tops.push_back(20 + int(i) * f.lineHeight);
            }
        ASSERT_EQ(drawn.tops, tops);
        for (size_t i = 0; i < shown.size(); ++i)
        {
            Laid one;
            one.lines = {drawn.lines[i]};
            one.tops = {drawn.tops[i]};
            ExpectLines(one, {shown[i]}, 10, drawn.tops[i]);
        }
    }
    // The first line of aaa bb is as wide as aaa: the space where it breaks is not counted.
    EXPECT_EQ(LayoutText("aaa bb", NRectT<int>(0, 0, f.Width("aaa bb") - 2, 100), 0).widestLine, f.Width("aaa"));
    // A character wider than the whole rectangle ends the layout.
    Laid const none = LayoutText("Wa", NRectT<int>(0, 0, f.Advance('W') - 2, 100), 0);
    EXPECT_EQ(none.lineCount, 0);
    EXPECT_EQ(none.Items(), 0u);
}

TEST_F(TextLayoutTest, AlignmentPlacesEachLineInTheRectangle)
{
    OracleFace const& f = *face;
    // The first line leaves more room than it has items, so the spacing between items counts.
    std::string const text = "aaa bbb ccc dddddddddd eee";
    int const width = f.Width("aaa bbb ccc") + f.Width("dddd");
    NRectT<int> const r(5, 0, 5 + width - 1, 500);
    std::vector<std::string> const lines = GreedyWrap(f, text, width);
    ASSERT_GE(lines.size(), 2u);
    struct Case
    {
        char const* name;
        int flags;
    };
    for (Case const& c : {Case{"left", 0}, Case{"centre", 1}, Case{"right", 2}})
    {
        SCOPED_TRACE(c.name);
        Laid const laid = LayoutText(text, r, c.flags);
        ASSERT_EQ(laid.lines.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
        {
            int const free = width - f.Width(lines[i]);
            int const x = r.left + (c.flags == 1 ? (free + 1) >> 1 : c.flags == 2 ? free : 0);
            EXPECT_EQ(laid.lines[i].front().cell.left, x) << "line " << i;
            EXPECT_EQ(laid.lines[i].back().cell.right, x + f.Width(lines[i]) - 1) << "line " << i;
        }
    }
    // Justified: every line but the last ends at the right edge; the last stays left.
    Laid const justified = LayoutText(text, r, 3);
    ASSERT_EQ(justified.lines.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        auto const& items = justified.lines[i];
        EXPECT_EQ(items.front().cell.left, r.left) << "line " << i;
        bool const last = i + 1 == lines.size();
        if (last)
            EXPECT_EQ(items.back().cell.right, r.left + f.Width(lines[i]) - 1);
        else if (lines[i].find(' ') != std::string::npos)
            EXPECT_EQ(items.back().cell.right, r.right) << "line " << i;
        else // a single word: the rest of the division has no space to go to
            EXPECT_GT(items.back().cell.right, r.right - int(items.size()) + 1) << "line " << i;
        for (size_t k = 1; k < items.size(); ++k)
            EXPECT_GE(items[k].cell.left, items[k - 1].cell.right + 1) << "line " << i << " item " << k;
    }
    // A line ended by a line feed stays left aligned too.
    Laid const fed = LayoutText("aaa bbb\nccc ddd eee fff ggg", r, 3);
    ASSERT_GE(fed.lines.size(), 3u);
    EXPECT_EQ(fed.lines[0].back().cell.right, r.left + f.Width("aaa bbb") - 1);
    EXPECT_EQ(fed.lines[1].back().cell.right, r.right);
}

TEST_F(TextLayoutTest, TheBlockIsPlacedVerticallyWithoutGoingAboveTheRectangle)
{
    int const lh = face->lineHeight;
    std::string const text = "aa\nbb\ncc";
    int const total = 3 * lh;
    struct Case
    {
        char const* name;
        int flags;
        int height;
        int firstTop;
    };
    Case const cases[] = {
        {"top", 0, 100, 7},
        {"middle with room", 8, 100, 7 + (100 - total) / 2},
        {"bottom with room", 4, 100, 7 + 100 - total},
        {"middle wins over bottom", 12, 100, 7 + (100 - total) / 2},
        {"middle, taller text", 8, lh, 7},
        {"bottom, taller text", 4, lh, 7},
    };
    for (Case const& c : cases)
    {
        Laid const laid = LayoutText(text, NRectT<int>(0, 7, 200, 7 + c.height - 1), c.flags);
        ASSERT_FALSE(laid.tops.empty()) << c.name;
        EXPECT_EQ(laid.tops[0], c.firstTop) << c.name;
    }
    // Lines whose top lies below the rectangle are not visited.
    Laid const cut = LayoutText(text, NRectT<int>(0, 0, 200, lh + 1), 0);
    EXPECT_EQ(cut.lineCount, 3);
    EXPECT_EQ(cut.tops, (std::vector<int>{0, lh}));
}

TEST_F(TextLayoutTest, SingleLineDropsOnlyTheLineFeed)
{
    // The character before a line feed used to be dropped with it.
    OracleFace const& f = *face;
    Laid const fed = LayoutText("ab\ncd", NRectT<int>(0, 0, 200, 100), 16);
    EXPECT_EQ(fed.lineCount, 1);
    EXPECT_EQ(fed.widestLine, f.Width("ab"));
    EXPECT_EQ(fed.totalHeight, f.lineHeight);
    ExpectLines(fed, {"ab"}, 0, 0);
    // No wrapping however narrow; a break character ending the text is not handed out
    // but keeps its width, as it does at the end of a wrapped text.
    Laid const narrow = LayoutText("abc def ", NRectT<int>(0, 0, 5, 100), 16);
    EXPECT_EQ(narrow.widestLine, f.Width("abc def "));
    EXPECT_EQ(LayoutText("abc def ", NRectT<int>(0, 0, 500, 100), 0).widestLine, f.Width("abc def "));
    ExpectLines(narrow, {"abc def"}, 0, 0);
}

TEST_F(TextLayoutTest, MinimalSizesComeFromTheWords)
{
    OracleFace const& f = *face;
    auto source = [&](char const* text) { return NRenderingStringSource(NStringT<60>(text), &font); };
    int const lh = f.lineHeight;
    {
        NRenderingStringSource s = source("hello");
        EXPECT_EQ(NRenderingDrawer::ComputeMinimalWidth(s, lh, NSet<char>(0)), f.Width("hello"));
    }
    {
        NRenderingStringSource s = source("aaa bbbb cc");
        EXPECT_EQ(NRenderingDrawer::ComputeMinimalWidth(s, lh, NSet<char>(0)), f.Width("aaa bbbb cc"));
        EXPECT_EQ(NRenderingDrawer::ComputeMinimalWidth(s, 3 * lh, NSet<char>(0)), f.Width("bbbb"));
        EXPECT_EQ(NRenderingDrawer::ComputeLongestWordWidth(s), f.Width("bbbb"));
        EXPECT_EQ(NRenderingDrawer::ComputeTotallyMinimalWidth(s, NSet<char>(0)), f.Width("bbbb"));
        EXPECT_EQ(NRenderingDrawer::ComputeTotallyMinimalWidth(s, NSet<char>(16)), f.Width("aaa bbbb cc"));
        EXPECT_EQ(NRenderingDrawer::ComputeMinimalWidth(s, lh, NSet<char>(16)), f.Width("aaa bbbb cc"));
        int widest = -1;
        EXPECT_EQ(NRenderingDrawer::ComputeMinimalHeight(s, f.Width("aaa bbbb"), &widest, NSet<char>(0)), 2 * lh);
        EXPECT_EQ(widest, f.Width("aaa bbbb"));
    }
    // Measuring plain strings goes through the same layout.
    EXPECT_EQ(font.GetTextSize(NStringT<60>("ab\nabcd\n")).x, f.Width("abcd"));
    EXPECT_EQ(font.GetTextSize(NStringT<60>("ab\nabcd\n")).y, 2 * lh);
    EXPECT_EQ(font.GetTextSize(NStringT<60>("")).y, 0);
}

// Characters and embedded objects of given sizes.
class MixedSource final : public NRenderingSource
{
public:
    struct Entry
    {
        char c;
        NVector2DT<int> size;
        // Null: the source's font.
        NFont* font = nullptr;
    };
    MixedSource(NFont* font_, std::vector<Entry> entries_) : font(font_), entries(std::move(entries_)) {}

    bool IsFinished() override { return position >= int(entries.size()); }
    bool IsCharacter() override { return entries[size_t(position)].c != 0; }
    NFont* GetNextCharacter(NChar* out) override
    {
        Entry const& e = entries[size_t(position++)];
        *out = NChar(uint16_t(static_cast<unsigned char>(e.c)));
        return e.font != nullptr ? e.font : font;
    }
    NVector2DT<int> GetNextObjectSize() override { return entries[size_t(position++)].size; }
    void SeekToCharacter(int p) override { position = p; }

    NFont* font;
    std::vector<Entry> entries;
    int position = 0;
};

std::vector<MixedSource::Entry> Mixed(std::string const& before, NVector2DT<int> object, std::string const& after)
{
    std::vector<MixedSource::Entry> entries;
    for (char c : before)
        entries.push_back({c, {}});
    entries.push_back({0, object});
    for (char c : after)
        entries.push_back({c, {}});
    return entries;
}

TEST_F(TextLayoutTest, FontsOfOneLineShareTheLargestAscentAndAdvance)
{
    OracleFace const& f = *face;
    OracleFace const large = ReadOracle(kDejaVuSans, 20, "b");
    NFont big;
    LoadFont(big, kDejaVuSans, 20);
    ASSERT_GT(large.ascent, f.ascent);
    font.extraLineSpacing = 9;
    big.extraLineSpacing = -2;
    // a in the small font, b in the large one, a line feed, then a again.
    MixedSource s(&font, {{'a', {}}, {'b', {}, &big}, {'\n', {}}, {'a', {}}});
    Laid const laid = Layout(s, NRectT<int>(0, 0, 999, 999), 0);
    ASSERT_EQ(laid.lines.size(), 2u);
    ASSERT_EQ(laid.lines[0].size(), 2u);
    // One baseline at the larger ascent; the line as high as the larger font.
    EXPECT_EQ(laid.lines[0][0].glyphY, large.ascent - f.glyphs.at('a').top);
    EXPECT_EQ(laid.lines[0][1].glyphY, large.ascent - large.glyphs.at('b').top);
    EXPECT_EQ(laid.lines[0][1].glyphX, f.Advance('a') + large.glyphs.at('b').left);
    EXPECT_EQ(laid.lines[0][0].cell.bottom, large.lineHeight - 1);
    // The next line starts at the larger of the fonts' line height plus extra spacing.
    int const advance = std::max(f.lineHeight + 9, large.lineHeight - 2);
    EXPECT_EQ(laid.tops[1], advance);
    EXPECT_EQ(laid.totalHeight, advance + f.lineHeight);
    // A string in one font: lines advance by its height plus its extra spacing.
    EXPECT_EQ(font.GetTextSize(NStringT<60>("a\na\na")).y, 2 * (f.lineHeight + 9) + f.lineHeight);
    font.extraLineSpacing = 0;
    big.Clear();
}

TEST_F(TextLayoutTest, ObjectsWrapLikeWordsAndGetCellsOfTheirLine)
{
    OracleFace const& f = *face;
    int const lh = f.lineHeight;
    {
        // One line: the object makes the line 40 high and the glyphs keep their baseline.
        MixedSource s(&font, Mixed("aa", {30, 40}, "bb"));
        Laid const laid = Layout(s, NRectT<int>(0, 0, 999, 999), 0);
        ASSERT_EQ(laid.lines.size(), 1u);
        auto const& items = laid.lines[0];
        ASSERT_EQ(items.size(), 5u);
        int const a2 = f.Width("aa");
        EXPECT_TRUE(items[2].object);
        EXPECT_EQ(items[2].mask, nullptr);
        EXPECT_EQ(Text(items[2].cell), Text(NRectT<int>(a2, 0, a2 + 29, 39)));
        EXPECT_EQ(Text(items[3].cell), Text(NRectT<int>(a2 + 30, 0, a2 + 30 + f.Advance('b') - 1, 39)));
        EXPECT_EQ(items[3].glyphY, f.ascent - f.glyphs.at('b').top);
        EXPECT_EQ(laid.widestLine, a2 + 30 + f.Width("bb"));
    }
    {
        // The object does not fit after aaaa and starts the next line, one font line below.
        int const width = 50 + f.Width("b");
        MixedSource s(&font, Mixed("aaaa", {50, 40}, "b"));
        Laid const laid = Layout(s, NRectT<int>(0, 0, width - 1, 999), 0);
        ASSERT_EQ(laid.lines.size(), 2u);
        EXPECT_EQ(laid.lines[0].size(), 4u);
        ASSERT_EQ(laid.lines[1].size(), 2u);
        EXPECT_EQ(Text(laid.lines[1][0].cell), Text(NRectT<int>(0, lh, 49, lh + 39)));
        EXPECT_EQ(laid.totalHeight, lh + 40);
    }
    {
        // Objects wider than the line fill it; a line of objects alone advances by its height.
        MixedSource s(&font, {{0, {500, 20}}, {0, {500, 30}}});
        Laid const laid = Layout(s, NRectT<int>(0, 0, 99, 999), 0);
        EXPECT_EQ(laid.widestLine, 100);
        EXPECT_EQ(laid.tops, (std::vector<int>{0, 20}));
        EXPECT_EQ(laid.totalHeight, 50);
        EXPECT_EQ(laid.lines[0][0].cell.right, 499);
    }
}

TEST_F(TextLayoutTest, AdvancesTakeTheSpacingAndUppercasePerCharacter)
{
    // Each character's advance is (spacing + FreeType's advance) / 64, truncated on its own.
    for (int spacing : {0, 100, -100, 63})
    {
        font.characterSpacing = spacing;
        int expected = 0;
        for (char c : std::string("hello world"))
            expected += (spacing + face->glyphs.at(c).advanceX) / 64;
        EXPECT_EQ(font.GetTextSize(NStringT<60>("hello world")).x, expected) << spacing;
        NRenderingStringSource s(NStringT<60>("hello world"), &font);
        EXPECT_EQ(NRenderingDrawer::ComputeLongestWordWidth(s),
                  (spacing + face->glyphs.at('w').advanceX) / 64 + (spacing + face->glyphs.at('o').advanceX) / 64 +
                      (spacing + face->glyphs.at('r').advanceX) / 64 + (spacing + face->glyphs.at('l').advanceX) / 64 +
                      (spacing + face->glyphs.at('d').advanceX) / 64)
            << spacing;
    }
    font.characterSpacing = 0;
    font.uppercase = true;
    EXPECT_EQ(font.GetTextSize(NStringT<60>("hello")).x, face->Width("HELLO"));
    Laid const laid = LayoutText("ab", NRectT<int>(0, 0, 99, 99), 0);
    ASSERT_EQ(laid.Items(), 2u);
    EXPECT_EQ(laid.lines[0][1].cell.left, face->Advance('A'));
    font.uppercase = false;
}

TEST_F(TextLayoutTest, HugeRectanglesKeepTheArithmeticInRange)
{
    int const kMax = 2147483647, kMin = -2147483647 - 1;
    struct Case
    {
        char const* name;
        NRectT<int> r;
    };
    Case const cases[] = {
        {"measuring rectangle", NRectT<int>(0, 0, 2147483645, 2147483645)},
        {"whole int range", NRectT<int>(kMin, kMin, kMax, kMax)},
        {"at the right end", NRectT<int>(kMax - 3, kMax - 3, kMax, kMax)},
        {"at the left end", NRectT<int>(kMin, kMin, kMin + 3, kMin + 3)},
        {"inverted", NRectT<int>(kMax, kMax, kMin, kMin)},
    };
    for (Case const& c : cases)
        for (int flags : {0, 1, 2, 3, 4, 8, 16, 17, 25, 27})
        {
            Laid const laid = LayoutText("aaa bbb\nccc", c.r, flags);
            EXPECT_LE(laid.lineCount, 3) << c.name << " flags " << flags;
        }
    NBitmap target(NVector2DT<int>(16, 16));
    NDrawerToNBitmap drawer(&target);
    drawer.originX = kMax;
    drawer.textShadowAlpha = 255;
    drawer.AlignedTextOut(font, NRectT<int>(kMax - 1, 0, kMax, kMax), NStringT<60>("abc"), NSet<char>(2),
                          NColor(0, 0, 0, 255), NColorOp::AlphaBlend);
    // Spacing and widths at the ends of the range.
    font.characterSpacing = kMax;
    int used = 0;
    EXPECT_EQ(font.GetTextLengthToFit(NStringT<60>("aaa bbb"), kMax, &used), 7);
    EXPECT_EQ(font.GetTextLengthToFitNWA(NStringT<60>("aaa bbb"), kMin, &used), 0);
    NRenderingStringSource s(NStringT<60>("aaaa bbbb cccc"), &font);
    EXPECT_GT(NRenderingDrawer::ComputeMinimalWidth(s, kMax, NSet<char>(0)), 0);
    EXPECT_GT(NRenderingDrawer::ComputeMinimalHeight(s, kMin, nullptr, NSet<char>(0)), -1);
    font.characterSpacing = kMin;
    EXPECT_EQ(NRenderingDrawer::ComputeMinimalHeight(s, kMax, nullptr, NSet<char>(3)), face->lineHeight);
    font.characterSpacing = 0;
}

TEST_F(TextLayoutTest, LayingOutCachedTextAllocatesNothing)
{
    // Long enough that the string lives in a shared block, which a source copies by count.
    std::string paragraph;
    while (paragraph.size() < 400)
        paragraph += "the quick brown fox jumps over the lazy dog\n";
    NStringT<60> const text(paragraph.data());
    NBitmap target(NVector2DT<int>(200, 200));
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(200, 200));
    mask.Fill(0);
    auto run = [&] {
        NDrawerToNBitmap drawer(&target);
        drawer.textShadowAlpha = 100;
        drawer.AlignedTextOut(font, NRectT<int>(0, 0, 199, 199), text, NSet<char>(3), NColor(1, 2, 3, 255),
                              NColorOp::AlphaBlend);
        mask.AlignedTextOut(NRectT<int>(0, 0, 199, 199), text, font, NSet<char>(1), NAlphaOp::Add());
        NRenderingStringSource source(text, &font);
        NRenderingDrawer::ComputeMinimalWidth(source, 100, NSet<char>(0));
        return font.GetTextSize(text).y + font.GetTextLengthToFit(text, 100, nullptr);
    };
    int const warm = run();
    zntest::AllocationScope scope;
    EXPECT_EQ(run(), warm);
    EXPECT_EQ(scope.Count(), 0);
}
} // namespace
