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

#include "bench/support/NBenchFonts.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"

namespace
{
using namespace fontbench;

NRectT<int> const kRect(10, 10, 629, 469);

// The library stays open for the whole program: the globals may be gone at exit.
struct Library
{
    Library() { NFont::Init(); }
};
Library library;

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

// FreeType alone: open the face, then load and render the paragraph's characters.
// range(0): 0 every character of the paragraph; 1 each distinct character once, the
// work a fresh glyph cache does.
void BM_TextFreeTypeLoadChar(benchmark::State& state)
{
    std::string text = ParagraphBytes();
    if (state.range(0) == 1)
    {
        std::string distinct;
        for (unsigned char c : text)
            if (distinct.find(char(c)) == std::string::npos)
                distinct += char(c);
        text = distinct;
    }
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
    state.counters["characters"] = double(text.size());
}
BENCHMARK(BM_TextFreeTypeLoadChar)->Arg(0)->Arg(1);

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
