// Text layout against FreeType's own glyphs (python3-freetype through font_oracle.py):
// fitting, wrapping, alignment and measuring with a greedy word wrap of the oracle's
// advances as the reference, text in masks, bitmaps and drawers, and the faults the
// layout must survive (huge rectangles, failing glyph renders, allocation).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
std::string const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
std::string const kCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";

std::string Oracle()
{
    char const* source = std::getenv("ZN_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/graphics/font_oracle.py";
}

// One face at one size as FreeType renders it.
struct OracleFace
{
    struct Glyph
    {
        int advanceX = 0; // 1/64 pixel
        int left = 0, top = 0, rows = 0, width = 0;
        std::vector<uint8_t> coverage;
    };
    int ascent = 0;
    int lineHeight = 0;
    std::map<int, Glyph> glyphs;

    int Advance(char c) const { return glyphs.at(static_cast<unsigned char>(c)).advanceX / 64; }
    int Width(std::string const& s) const
    {
        int w = 0;
        for (char c : s)
            w += c == '\n' ? 0 : Advance(c);
        return w;
    }
};

OracleFace ReadOracle(std::string const& path, double size, std::string const& characters)
{
    tooltest::ToolResult const result = tooltest::CaptureTool(
        {tooltest::kPython, Oracle(), "glyphs", path, std::to_string(size), "0", "65536", "0", characters},
        std::string(), "/dev/null");
    EXPECT_EQ(result.status, 0) << "font_oracle.py failed: install python3-freetype";
    OracleFace face;
    std::istringstream in(result.output);
    std::string word;
    double used = 0;
    int descent = 0;
    in >> word >> used >> face.ascent >> descent >> face.lineHeight;
    EXPECT_EQ(word, "size");
    for (size_t i = 0; i < characters.size(); ++i)
    {
        int code = 0, index = 0, advanceY = 0;
        OracleFace::Glyph g;
        std::string hex;
        in >> code >> index;
        if (index == 0)
            continue;
        in >> g.advanceX >> advanceY >> g.left >> g.top >> g.rows >> g.width >> hex;
        for (size_t k = 0; hex != "-" && k + 1 < hex.size(); k += 2)
            g.coverage.push_back(uint8_t(std::stoi(hex.substr(k, 2), nullptr, 16)));
        face.glyphs[code] = g;
    }
    return face;
}

void LoadFont(NFont& font, std::string const& path, double size)
{
    tooltest::Bytes const bytes = tooltest::ReadFile(path);
    NMemoryStream stream;
    stream.Write(bytes.data(), (long long)bytes.size());
    stream.Seek(0, NStream::FromBeginning);
    font.LoadFile(stream, 0, 0, size, 0);
}

// The reference wrap: words between spaces, as many to a line as fit; line feeds
// always end a line; a word wider than the line is cut character by character.
std::vector<std::string> GreedyWrap(OracleFace const& face, std::string const& text, int width)
{
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);)
    {
        std::string line;
        std::istringstream words(paragraph);
        for (std::string word; words >> word;)
        {
            std::string const joined = line.empty() ? word : line + " " + word;
            if (face.Width(joined) <= width)
            {
                line = joined;
                continue;
            }
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            for (char c : word)
            {
                if (!line.empty() && face.Width(line + c) > width)
                {
                    lines.push_back(line);
                    line.clear();
                }
                line += c;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

struct Item
{
    bool object = false;
    int glyphX = 0, glyphY = 0;
    NAlphaMask* mask = nullptr;
    NRectT<int> cell;
};

// The items of a layout, grouped into lines by their cells' tops.
struct Laid
{
    std::vector<std::vector<Item>> lines;
    std::vector<int> tops;
    int lineCount = 0, totalHeight = 0, widestLine = 0;
    size_t Items() const
    {
        size_t n = 0;
        for (auto const& line : lines)
            n += line.size();
        return n;
    }
};

Laid Layout(NRenderingSource& source, NRectT<int> r, int flags)
{
    NRenderingDrawer drawer(r, source, NSet<char>(char(flags)));
    Laid laid;
    laid.lineCount = drawer.lineCount;
    laid.totalHeight = drawer.totalHeight;
    laid.widestLine = drawer.widestLine;
    NRenderingNextParams p;
    while (drawer.GetNext(p))
    {
        if (laid.tops.empty() || laid.tops.back() != p.cell.top)
        {
            laid.tops.push_back(p.cell.top);
            laid.lines.emplace_back();
        }
        laid.lines.back().push_back(Item{p.object, p.glyphX, p.glyphY, p.mask, p.cell});
    }
    return laid;
}

std::string Text(NRectT<int> r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class TextLayoutTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        face = new OracleFace(ReadOracle(kDejaVuSans, 12, kCharacters));
        small = new OracleFace(ReadOracle(kDejaVuSans, 8, "Hi"));
    }
    static void TearDownTestSuite()
    {
        delete face;
        delete small;
    }
    void SetUp() override
    {
        NFont::Init();
        LoadFont(font, kDejaVuSans, 12);
        ASSERT_EQ(font.processor->lineHeight, face->lineHeight);
        ASSERT_EQ(font.processor->ascent, face->ascent);
    }
    void TearDown() override
    {
        font.Clear();
        NFont::Close();
    }
    Laid LayoutText(std::string const& text, NRectT<int> r, int flags)
    {
        NRenderingStringSource source(NStringT<60>(text.c_str()), &font);
        return Layout(source, r, flags);
    }
    // Each line's cells are its characters' advances side by side from x.
    void ExpectLines(Laid const& laid, std::vector<std::string> const& lines, int x, int y)
    {
        ASSERT_EQ(laid.lines.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
        {
            ASSERT_EQ(laid.lines[i].size(), lines[i].size()) << "line " << i << " '" << lines[i] << "'";
            EXPECT_EQ(laid.tops[i], y + int(i) * face->lineHeight) << "line " << i;
            int pen = x;
            for (size_t k = 0; k < lines[i].size(); ++k)
            {
                NRectT<int> const cell = laid.lines[i][k].cell;
                int const advance = face->Advance(lines[i][k]);
                EXPECT_EQ(Text(cell),
                          Text(NRectT<int>(pen, cell.top, pen + advance - 1, cell.top + face->lineHeight - 1)))
                    << "line " << i << " item " << k;
                pen += advance;
            }
        }
    }

    static OracleFace* face;
    static OracleFace* small;
    NFont font;
};
OracleFace* TextLayoutTest::face = nullptr;
OracleFace* TextLayoutTest::small = nullptr;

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
    // No wrapping however narrow; a break character ending the text is not counted.
    Laid const narrow = LayoutText("abc def ", NRectT<int>(0, 0, 5, 100), 16);
    EXPECT_EQ(narrow.widestLine, f.Width("abc def"));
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
    };
    MixedSource(NFont* font_, std::vector<Entry> entries_) : font(font_), entries(std::move(entries_)) {}

    bool IsFinished() override { return position >= int(entries.size()); }
    bool IsCharacter() override { return entries[size_t(position)].c != 0; }
    NFont* GetNextCharacter(NChar* out) override
    {
        *out = NChar(uint16_t(static_cast<unsigned char>(entries[size_t(position++)].c)));
        return font;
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

// The horizontal text as FreeType's glyphs added at the pen positions of the advances.
std::vector<int> OracleMask(OracleFace const& f, std::string const& text, int width, int height, int x0, int y0)
{
    std::vector<int> out(size_t(width) * height, 0);
    int pen = x0;
    for (char c : text)
    {
        OracleFace::Glyph const& g = f.glyphs.at(c);
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                int const tx = pen + g.left + x, ty = y0 + f.ascent - g.top + y;
                if (tx >= 0 && tx < width && ty >= 0 && ty < height)
                {
                    int& v = out[size_t(ty) * width + tx];
                    v = std::min(255, v + g.coverage[size_t(y) * g.width + x]);
                }
            }
        pen += f.Advance(c);
    }
    return out;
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

TEST_F(TextLayoutTest, VerticalMaskIsTheHorizontalTextTurned)
{
    std::string const text = "Hello";
    NVector2DT<int> const size = font.GetTextSize(NStringT<60>(text.c_str()));
    ASSERT_EQ(size.x, face->Width(text));
    ASSERT_EQ(size.y, face->lineHeight);
    std::vector<int> const horizontal = OracleMask(*face, text, size.x, size.y, 0, 0);
    for (char left : {char(1), char(0)})
    {
        NAlphaMask out;
        font.GetVerticalTextAlphaMask(NStringT<60>(text.c_str()), out, left);
        ASSERT_EQ(out.GetWidth(), size.y);
        ASSERT_EQ(out.GetHeight(), size.x);
        int differing = 0;
        for (int y = 0; y < out.GetHeight(); ++y)
            for (int x = 0; x < out.GetWidth(); ++x)
            {
                // Left: the text reads upwards; right: downwards.
                int const hx = left ? size.x - 1 - y : y, hy = left ? x : size.y - 1 - x;
                differing += out.At(x, y) != horizontal[size_t(hy) * size.x + hx];
            }
        EXPECT_EQ(differing, 0) << "left " << int(left);
    }
    NAlphaMask empty;
    font.GetVerticalTextAlphaMask(NStringT<60>(""), empty, 1);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
}

// Logs the text calls that reach it; may raise from them.
class RecordingDrawer : public NDrawer
{
public:
    void AlignedTextOutCore(NFont&, NRectT<int> r, NStringT<60> const& text, NSet<char> flags, NColor c,
                            NColorOp::Enum op) override
    {
        calls.push_back(Text(r) + " " + std::to_string(text.GetLength()) + " flags " +
                        std::to_string(int(flags.GetValue())) + " colour " + std::to_string(c.r) + "," +
                        std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + " op " +
                        std::to_string(int(op)));
        if (raise == 1)
            throw NException(NStringT<60>("test"), NStringT<60>("raised"), 1);
        if (raise == 2)
            throw std::runtime_error("raised");
    }
    std::vector<std::string> calls;
    int raise = 0;
};

TEST_F(TextLayoutTest, ShadowNeedsItsAlphaAndALineHeightOfEleven)
{
    NFont smallFont;
    LoadFont(smallFont, kDejaVuSans, 8);
    ASSERT_EQ(smallFont.processor->lineHeight, 10);
    ASSERT_GE(font.processor->lineHeight, 11);
    NFont none;
    struct Case
    {
        char const* name;
        NFont* font;
        int shadowAlpha;
        NColor color;
        std::vector<std::string> calls;
    };
    std::string const plain = "5,7,104,26 2 flags 1 colour 10,20,30,200 op 1";
    Case const cases[] = {
        {"shadow then text",
         &font,
         128,
         NColor(10, 20, 30, 200),
         {"6,8,105,27 2 flags 1 colour 245,235,225,100 op 1", plain}},
        {"no shadow alpha", &font, 0, NColor(10, 20, 30, 200), {plain}},
        {"line height 10", &smallFont, 128, NColor(10, 20, 30, 200), {plain}},
        {"shadow too faint", &font, 1, NColor(10, 20, 30, 200), {plain}},
        {"transparent colour", &font, 128, NColor(10, 20, 30, 0), {}},
        {"font without processor", &none, 128, NColor(10, 20, 30, 200), {}},
    };
    for (Case const& c : cases)
    {
        RecordingDrawer recorder;
        NDrawer view(&recorder, NVector2DT<int>(5, 7));
        view.textShadowAlpha = uint8_t(c.shadowAlpha);
        view.AlignedTextOut(*c.font, NRectT<int>(0, 0, 99, 19), NStringT<60>("Hi"), NSet<char>(1), c.color,
                            NColorOp::AlphaBlend);
        EXPECT_EQ(recorder.calls, c.calls) << c.name;
    }
    // Whatever the slot raises ends the call quietly.
    for (int raise : {1, 2})
    {
        RecordingDrawer recorder;
        recorder.raise = raise;
        EXPECT_NO_THROW(recorder.AlignedTextOut(font, NRectT<int>(0, 0, 9, 9), NStringT<60>("x"), NSet<char>(0),
                                                NColor(1, 2, 3, 255), NColorOp::Copy));
        EXPECT_EQ(recorder.calls.size(), 1u);
    }
    smallFont.Clear();
}

bool SameBitmaps(NBitmap const& a, NBitmap const& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            NColor const p = a.Pixel(x, y), q = b.Pixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
                return false;
        }
    return true;
}

TEST_F(TextLayoutTest, TheSoftwareDrawerDrawsFreeTypeGlyphsAtThePenPositions)
{
    NColor const background(10, 20, 30, 255);
    NBitmap target(NVector2DT<int>(80, 40));
    target.Fill(background);
    NBitmap const untouched(target);
    NDrawerToNBitmap drawer(&target);
    NFont none;
    struct Case
    {
        char const* name;
        NFont* font;
        char const* text;
        NColor color;
        int op;
    };
    Case const nothing[] = {
        {"empty text", &font, "", NColor(255, 255, 255, 255), NColorOp::AlphaBlend},
        {"alpha 0 with AlphaBlend", &font, "Hello", NColor(255, 255, 255, 0), NColorOp::AlphaBlend},
        {"operation 0", &font, "Hello", NColor(255, 255, 255, 255), 0},
        {"operation 27", &font, "Hello", NColor(255, 255, 255, 255), 27},
        {"font without processor", &none, "Hello", NColor(255, 255, 255, 255), NColorOp::AlphaBlend},
    };
    for (Case const& c : nothing)
    {
        drawer.AlignedTextOutCore(*c.font, NRectT<int>(3, 4, 79, 39), NStringT<60>(c.text), NSet<char>(0), c.color,
                                  NColorOp::Enum(c.op));
        EXPECT_TRUE(SameBitmaps(target, untouched)) << c.name;
    }
    // The glyphs are FreeType's masks, at the pen plus their bearings, through the
    // operation's shape step (the mask transfer does the same with the same coverage).
    std::string const text = "Hi";
    std::vector<int> const coverage = OracleMask(*face, text, 80, 40, 3, 4);
    NAlphaMask expectedMask;
    expectedMask.Create(NVector2DT<int>(80, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            expectedMask.At(x, y) = uint8_t(coverage[size_t(y) * 80 + x]);
    for (int op : {int(NColorOp::AlphaBlend), int(NColorOp::Add), int(NColorOp::Difference)})
    {
        NBitmap expected(untouched);
        NDrawerToNBitmap(&expected).AlphaMask(NRectT<int>(0, 0, 79, 39), expectedMask, NVector2DT<int>(0, 0),
                                              NColor(250, 200, 100, 220), NColorOp::Enum(op));
        NBitmap drawn(untouched);
        NDrawerToNBitmap(&drawn).AlignedTextOut(font, NRectT<int>(3, 4, 79, 39), NStringT<60>(text.c_str()),
                                                NSet<char>(0), NColor(250, 200, 100, 220), NColorOp::Enum(op));
        EXPECT_TRUE(SameBitmaps(drawn, expected)) << "op " << op;
    }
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

TEST_F(TextLayoutTest, AFailingGlyphRenderEndsTheDrawAndIsRetriedLater)
{
    NBitmap reference(NVector2DT<int>(60, 20));
    reference.Fill(NColor(0, 0, 0, 255));
    NBitmap target(reference);
    NDrawerToNBitmap(&reference)
        .AlignedTextOut(font, NRectT<int>(0, 0, 59, 19), NStringT<60>("Hi"), NSet<char>(0), NColor(255, 255, 255, 255),
                        NColorOp::AlphaBlend);
    NFont cold;
    LoadFont(cold, kDejaVuSans, 12);
    {
        zntest::AllocationScope scope;
        zntest::InjectAllocationFailures(1);
        NDrawerToNBitmap(&target).AlignedTextOut(cold, NRectT<int>(0, 0, 59, 19), NStringT<60>("Hi"), NSet<char>(0),
                                                 NColor(255, 255, 255, 255), NColorOp::AlphaBlend);
    }
    {
        zntest::AllocationScope scope;
        zntest::InjectAllocationFailures(1);
        EXPECT_THROW(cold.GetTextSize(NStringT<60>("Wz")), std::bad_alloc);
    }
    // The characters that failed are rendered on their next use.
    target.Fill(NColor(0, 0, 0, 255));
    NDrawerToNBitmap(&target).AlignedTextOut(cold, NRectT<int>(0, 0, 59, 19), NStringT<60>("Hi"), NSet<char>(0),
                                             NColor(255, 255, 255, 255), NColorOp::AlphaBlend);
    EXPECT_TRUE(SameBitmaps(target, reference));
    EXPECT_EQ(cold.GetTextWidth(NStringT<60>("Wz")), face->Width("Wz"));
    cold.Clear();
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
