/*
 * Works out from FreeType's metrics what a text layout should be and compares the layout engine's
 * result with it. ReadOracle turns the script's output into an OracleFace, from which GreedyWrap
 * derives the expected lines and OracleMask the expected coverage. Layout runs an NRenderingDrawer
 * to its end and sorts the items into a Laid. TextLayoutTest shares one OracleFace across its
 * suite but loads the font afresh for each test, and ExpectLines compares a Laid with the expected
 * lines cell by cell.
 */
#pragma once

// What the text tests share: FreeType's glyphs and metrics through font_oracle.py
// (python3-freetype), a greedy word wrap of those advances as the reference layout,
// fonts loaded privately from the files the oracle reads, and the layout collected
// into lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace texttest
{
inline std::string const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The fixture's face holds these glyphs and no others. Texts measured with it must keep to letters
// and spaces, plus line feeds in Width; a digit or a full stop makes the lookup throw.
inline std::string const kCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";

inline std::string Oracle()
{
    return zntest::SourceDir() + "/tests/graphics/font_oracle.py";
}

// One face at one size as FreeType renders it.
struct OracleFace
{
    // Coverage holds rows * width bytes, row by row from the top. Left and top place that box
    // relative to the pen and the baseline, with top counted upwards.
    struct Glyph
    {
        int advanceX = 0; // 1/64 pixel
        int left = 0, top = 0, rows = 0, width = 0;
        std::vector<uint8_t> coverage;
    };
    int ascent = 0;
    int lineHeight = 0;
    std::map<int, Glyph> glyphs;

    // Whole pixels, with the fraction dropped: 450 / 64 gives 7. The cast keeps the key from being
    // negative where char is signed.
    int Advance(char c) const { return glyphs.at(static_cast<unsigned char>(c)).advanceX / 64; }
    int Width(std::string const& s) const
    {
        int w = 0;
        // A line feed has no glyph and adds no width; looking it up would throw.
        for (char c : s)
            w += c == '\n' ? 0 : Advance(c);
        return w;
    }
};

inline OracleFace ReadOracle(std::string const& path, double size, std::string const& characters)
{
    tooltest::ToolResult const result = tooltest::CaptureStdout(
        {tooltest::kPython, Oracle(), "glyphs", path, std::to_string(size), "0", "65536", "0", characters});
    EXPECT_EQ(result.status, 0) << result.output;
    OracleFace face;
    std::istringstream in(result.output);
    std::string word;
    // Read to get past its field in the header line; the value is not used.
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
        // Index 0 is FreeType's missing glyph. Its record ends after these two numbers, so reading
        // on would take fields from the next character's record.
        if (index == 0)
            continue;
        in >> g.advanceX >> advanceY >> g.left >> g.top >> g.rows >> g.width >> hex;
        // Two digits make a byte, so "ff80" gives 255 and 128. A glyph without pixels, such as the
        // space, has "-" here and keeps an empty coverage.
        for (size_t k = 0; hex != "-" && k + 1 < hex.size(); k += 2)
            g.coverage.push_back(uint8_t(std::stoi(hex.substr(k, 2), nullptr, 16)));
        face.glyphs[code] = g;
    }
    return face;
}

inline void LoadFont(NFont& font, std::string const& path, double size)
{
    tooltest::Bytes const bytes = tooltest::ReadFile(path);
    NMemoryStream stream;
    stream.Write(bytes.data(), (long long)bytes.size());
    // Back to the start, so that LoadFile reads the font from its first byte.
    stream.Seek(0, NStream::FromBeginning);
    font.LoadFile(stream, 0, 0, size, 0);
}

// The reference wrap: words between spaces, as many to a line as fit; line feeds
// always end a line; a word wider than the line is cut character by character.
inline std::vector<std::string> GreedyWrap(OracleFace const& face, std::string const& text, int width)
{
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    // An empty paragraph still gives an empty line, but a line feed at the very end adds none:
    // "a\n\nb" gives three lines, "a\n" one.
    for (std::string paragraph; std::getline(paragraphs, paragraph);)
    {
        std::string line;
        std::istringstream words(paragraph);
        // Reading by words swallows runs of spaces, so an expected line has single spaces between
        // words and none at its ends.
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
            // Every word that does not fit behind the line comes through here. One that fits on a
            // line of its own is just copied; a longer one is cut, and its last piece stays in
            // line, so the next word can still join it.
            for (char c : word)
            {
                // The test for an empty line puts at least one character on each line, even if the
                // width is less than a single advance.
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
    // Lines and tops run in parallel. They count the lines that gave items, whereas lineCount is
    // the drawer's own figure, so the two can differ.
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

inline Laid Layout(NRenderingSource& source, NRectT<int> r, int flags)
{
    NRenderingDrawer drawer(r, source, NSet<char>(char(flags)));
    Laid laid;
    // These are taken before the first GetNext, as the drawer has them ready once it is
    // constructed.
    laid.lineCount = drawer.lineCount;
    laid.totalHeight = drawer.totalHeight;
    laid.widestLine = drawer.widestLine;
    NRenderingNextParams p;
    while (drawer.GetNext(p))
    {
        // A change of the cell's top starts a new line, which works as long as all items of a line
        // share one top.
        if (laid.tops.empty() || laid.tops.back() != p.cell.top)
        {
            laid.tops.push_back(p.cell.top);
            laid.lines.emplace_back();
        }
        laid.lines.back().push_back(Item{p.object, p.glyphX, p.glyphY, p.mask, p.cell});
    }
    return laid;
}

inline std::string Text(NRectT<int> r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class TextLayoutTest : public ::testing::Test
{
protected:
    // The script is run once for the suite, not for each test.
    static void SetUpTestSuite() { face = new OracleFace(ReadOracle(kDejaVuSans, 12, kCharacters)); }
    static void TearDownTestSuite() { delete face; }
    void SetUp() override
    {
        NFont::Init();
        LoadFont(font, kDejaVuSans, 12);
        // If the metrics already disagree, each position below would fail as well, so the test
        // stops here.
        ASSERT_EQ(font.processor->lineHeight, face->lineHeight);
        ASSERT_EQ(font.processor->ascent, face->ascent);
    }
    void TearDown() override
    {
        // The font is a member and outlives this method, so it is emptied by hand before
        // NFont::Close.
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
            // One item is expected for each character, spaces included. The check must stop the
            // method, since the loop below indexes both by k.
            ASSERT_EQ(laid.lines[i].size(), lines[i].size()) << "line " << i << " '" << lines[i] << "'";
            EXPECT_EQ(laid.tops[i], y + int(i) * face->lineHeight) << "line " << i;
            int pen = x;
            for (size_t k = 0; k < lines[i].size(); ++k)
            {
                // Right and bottom are inclusive: a pen at 10 with an advance of 7 gives a cell
                // from 10 to 16, and the next starts at 17. The cell's own top is used on both
                // sides because the line's top was checked above.
                NRectT<int> const cell = laid.lines[i][k].cell;
                int const advance = face->Advance(lines[i][k]);
                EXPECT_EQ(Text(cell),
                          Text(NRectT<int>(pen, cell.top, pen + advance - 1, cell.top + face->lineHeight - 1)))
                    << "line " << i << " item " << k;
                pen += advance;
            }
        }
    }

    inline static OracleFace* face = nullptr;
    NFont font;
};

// The horizontal text as FreeType's glyphs added at the pen positions of the advances.
inline std::vector<int> OracleMask(OracleFace const& f, std::string const& text, int width, int height, int x0, int y0)
{
    std::vector<int> out(size_t(width) * height, 0);
    int pen = x0;
    for (char c : text)
    {
        OracleFace::Glyph const& g = f.glyphs.at(c);
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                // The baseline lies ascent pixels below y0, and the glyph's first row top pixels
                // above that. With y0 = 0, an ascent of 12 and a top of 9, it starts in row 3.
                int const tx = pen + g.left + x, ty = y0 + f.ascent - g.top + y;
                if (tx >= 0 && tx < width && ty >= 0 && ty < height)
                {
                    int& v = out[size_t(ty) * width + tx];
                    // Where neighbouring glyphs overlap their coverage adds up and stops at 255:
                    // 200 and 100 give 255.
                    v = std::min(255, v + g.coverage[size_t(y) * g.width + x]);
                }
            }
        pen += f.Advance(c);
    }
    return out;
}

inline bool SameBitmaps(NBitmap const& a, NBitmap const& b)
{
    // Comparing sizes first keeps the loop inside both bitmaps.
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
} // namespace texttest
