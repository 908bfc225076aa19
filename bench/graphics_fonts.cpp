// Fonts: measuring with the warm glyph cache, rendering a face's glyphs cold
// beside FreeType's own load-and-render loop on the same bytes, and the system
// font scan of the machine's folders without and with the cache file. The
// data folders and HOME are temporary, so the real home is never touched.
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
#include "graphics/NFont.h"

namespace
{
using namespace fontbench;

struct Sandbox
{
    Sandbox()
    {
        char pattern[] = "/tmp/zn_bench_fonts_XXXXXX";
        root = ::mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        ::setenv("TESSARYN_SHARED_DATA", (root + "/shared").c_str(), 1);
        ::setenv("TESSARYN_USER_DATA", (root + "/user").c_str(), 1);
        ::setenv("HOME", (root + "/home").c_str(), 1);
        NFont::Init();
    }
    // The library stays open: the globals may be gone by now.
    ~Sandbox()
    {
        std::error_code ignored;
        if (root != "/tmp")
            std::filesystem::remove_all(root, ignored);
    }
    std::string root;
};
Sandbox sandbox;

void BM_GetTextWidthWarm(benchmark::State& state)
{
    NFont font;
    LoadPrivate(font, 12);
    NStringT<60> const text = Paragraph();
    font.GetTextWidth(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(font.GetTextWidth(text));
    state.SetItemsProcessed(state.iterations() * text.GetLength());
}
BENCHMARK(BM_GetTextWidthWarm);

// Characters 32..255 rendered into a fresh processor each time.
void BM_GlyphsColdOurs(benchmark::State& state)
{
    for (auto _ : state)
    {
        NFont font;
        LoadPrivate(font, 12);
        for (int c = 32; c < 256; ++c)
            benchmark::DoNotOptimize(font.processor->GetCharacter(NChar(static_cast<uint16_t>(c))));
    }
    state.SetItemsProcessed(state.iterations() * 224);
}
BENCHMARK(BM_GlyphsColdOurs);

void BM_GlyphsColdFreeType(benchmark::State& state)
{
    for (auto _ : state)
    {
        FT_Face face = nullptr;
        FT_New_Memory_Face(NFont::Library, FontBytes().data(), (FT_Long)FontBytes().size(), 0, &face);
        FT_Set_Char_Size(face, 0, 12 * 64, 0, 0);
        for (FT_ULong c = 32; c < 256; ++c)
        {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
        FT_Done_Face(face);
    }
    state.SetItemsProcessed(state.iterations() * 224);
}
BENCHMARK(BM_GlyphsColdFreeType);

// range(0): 1 keeps the cache file between scans.
void BM_ScanSystemFonts(benchmark::State& state)
{
    std::string const cache = sandbox.root + "/user/SystemFonts11all.cache";
    for (auto _ : state)
    {
        if (state.range(0) == 0)
        {
            state.PauseTiming();
            std::error_code ignored;
            std::filesystem::remove(cache, ignored);
            state.ResumeTiming();
        }
        NFont::ReScanSystemFonts();
    }
    state.counters["faces"] = NFont::SystemFonts.GetCount();
}
BENCHMARK(BM_ScanSystemFonts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
