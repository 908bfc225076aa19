// Text: a 2000-character paragraph wrapped in a rectangle, laid out and drawn into a
// bitmap with the glyph cache warm and cold (a fresh font processor each time), the
// cold case beside FreeType's own FT_Load_Char loop over the same characters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/streams/NMemoryStream.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"

namespace
{
char const* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
NRectT<int> const kRect(10, 10, 629, 469);

// The library stays open for the whole program: the globals may be gone at exit.
struct Library
{
    Library() { NFont::Init(); }
};
Library library;

std::vector<unsigned char> const& FontBytes()
{
    static std::vector<unsigned char> const bytes = [] {
        std::ifstream in(kFontPath, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// A 2000-character paragraph of Latin text with a few accented letters.
std::string ParagraphBytes()
{
    std::string text;
    char const* const words[] = {"Lorem",
                                 "ipsum",
                                 "dolor",
                                 "sit",
                                 "amet,",
                                 "consectetur",
                                 "adipiscing",
                                 "elit;",
                                 "sed",
                                 "do",
                                 "eiusmod",
                                 "tempor",
                                 "W\xf6rld",
                                 "\xc9"
                                 "clair"};
    for (int i = 0; text.size() < 2000; ++i)
        text += std::string(words[i % 14]) + " ";
    text.resize(2000);
    return text;
}

NStringT<60> Paragraph()
{
    NStringT<60> s;
    for (unsigned char c : ParagraphBytes())
        s.AppendCharacters(NChar(c), 1);
    return s;
}

void LoadPrivate(NFont& font, double size)
{
    NMemoryStream stream;
    stream.Write(FontBytes().data(), (long long)FontBytes().size());
    stream.Seek(0, NStream::FromBeginning);
    font.LoadFile(stream, 0, 0, size, 0);
}

// Glyphs handed out by the layout in the rectangle.
int CountGlyphs(NFont& font, NStringT<60> const& text)
{
    NRenderingStringSource source(text, &font);
    NRenderingDrawer layout(kRect, source, NSet<char>(0));
    NRenderingNextParams item;
    int n = 0;
    while (layout.GetNext(item))
        n += item.mask != nullptr;
    return n;
}

void BM_TextLayoutWarm(benchmark::State& state)
{
    NFont font;
    LoadPrivate(font, 12);
    NStringT<60> const text = Paragraph();
    int const glyphs = CountGlyphs(font, text);
    for (auto _ : state)
        benchmark::DoNotOptimize(CountGlyphs(font, text));
    state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_TextLayoutWarm);

// range(0): 0 through NBitmap::AlignedTextOut, 1 through the software drawer.
void BM_TextDrawWarm(benchmark::State& state)
{
    NFont font;
    LoadPrivate(font, 12);
    NStringT<60> const text = Paragraph();
    NBitmap target(NVector2DT<int>(640, 480));
    target.Fill(NColor(255, 255, 255, 255));
    int const glyphs = CountGlyphs(font, text);
    NColor const ink(20, 30, 40, 255);
    for (auto _ : state)
    {
        if (state.range(0) == 0)
            target.AlignedTextOut(kRect, text, font, NSet<char>(0), NColorOp::AlphaBlendOp{ink});
        else
            NDrawerToNBitmap(&target).AlignedTextOut(font, kRect, text, NSet<char>(0), ink, NColorOp::AlphaBlend);
        benchmark::DoNotOptimize(target.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_TextDrawWarm)->Arg(0)->Arg(1);

// A fresh processor each time: every distinct character is rendered once, then cached.
void BM_TextDrawCold(benchmark::State& state)
{
    NStringT<60> const text = Paragraph();
    NBitmap target(NVector2DT<int>(640, 480));
    target.Fill(NColor(255, 255, 255, 255));
    int glyphs = 0;
    for (auto _ : state)
    {
        NFont font;
        LoadPrivate(font, 12);
        if (state.range(0) == 0)
            target.AlignedTextOut(kRect, text, font, NSet<char>(0), NColorOp::AlphaBlendOp{NColor(20, 30, 40, 255)});
        else
            NDrawerToNBitmap(&target).AlignedTextOut(font, kRect, text, NSet<char>(0), NColor(20, 30, 40, 255),
                                                     NColorOp::AlphaBlend);
        benchmark::DoNotOptimize(target.GetPixels());
        state.PauseTiming();
        glyphs = CountGlyphs(font, text);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_TextDrawCold)->Arg(0)->Arg(1);

// FreeType alone: open the face, then load and render every character of the paragraph.
void BM_TextFreeTypeLoadChar(benchmark::State& state)
{
    std::string const text = ParagraphBytes();
    for (auto _ : state)
    {
        FT_Face face = nullptr;
        FT_New_Memory_Face(NFont::Library, FontBytes().data(), (FT_Long)FontBytes().size(), 0, &face);
        FT_Set_Char_Size(face, 0, 12 * 64, 0, 0);
        for (unsigned char c : text)
        {
            FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
        FT_Done_Face(face);
    }
    state.SetItemsProcessed(state.iterations() * (long long)text.size());
}
BENCHMARK(BM_TextFreeTypeLoadChar);

void BM_TextMinimalWidth(benchmark::State& state)
{
    NFont font;
    LoadPrivate(font, 12);
    NStringT<60> const text = Paragraph();
    NRenderingStringSource source(text, &font);
    font.GetTextSize(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(NRenderingDrawer::ComputeMinimalWidth(source, 200, NSet<char>(0)));
    state.SetItemsProcessed(state.iterations() * text.GetLength());
}
BENCHMARK(BM_TextMinimalWidth);
} // namespace
