// Rich text: parsing a help document of about 2 kB (tag sets, headers, a table,
// bullets, an indicator and a line), copying the parsed document, finding its
// fitting width and painting it whole; beside them the fitting width of a plain
// help text of the same size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/NBenchFonts.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NRenderingDrawer.h"
#include "graphics/NStyleLookup.h"
#include "gui/core/NSTML.h"

namespace
{
// Fixed mark-up comes first, then filler paragraphs until the text holds at least 2048 bytes. Each
// filler is 94 bytes and the size is tested before it is added, so the result lies between 2048
// and 2141 bytes and is the same on every run.
std::string HelpText()
{
    std::string text = "<tagset name=name><b><cblue></tagset><tagset name=shortcut><p><cgreen></tagset>"
                       "<tagset name=control><i></tagset><tagset name=value><b></tagset>"
                       "<header1>Gain</header1><center><name>Output gain</name></center>"
                       "<p>Sets the level of the processed signal before it leaves the plug-in. "
                       "Drag the <control>knob</control> or type a <value>value</value> in decibels.</p>"
                       "<shortcut>Ctrl+click resets the value.</shortcut>";
    for (int i = 0; i < 6; ++i)
        text +=
            "<li size=1>Bullet item with <b>bold</b> and <i>italic</i> words number " + std::to_string(i) + ".</li>";
    text += "<tr padding=0 cellspaces=2 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
            "padding=3><center><img icon=help></center></td><td valign=center autosize=1><left><b>Help</b><p>"
            "<alpha value=128>Displays information about the control.</td></tr>"
            "<indicator value=0.3 min=0 max=1 middle=0.5 width=80% height=10>"
            "<hline size=1 color=shape alpha=200>";
    while (text.size() < 2048)
        text += "<p>More text of the help page with a <c color=FF8000>coloured</c> word and <s>small</s> print.";
    return text;
}

// Built on the first call and kept for the life of the program, so the benchmarks share one text
// and may hold the reference.
NStringT<60> const& Help()
{
    static NStringT<60> const text = [] {
        std::string const bytes = HelpText();
        NStringT<60> t;
        t.AppendString(bytes.data(), int(bytes.size()));
        return t;
    }();
    return text;
}

void BM_STMLLoad(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new document for each pass, so every parse starts from an empty one; its construction
        // and destruction are part of the measured time.
        NSTML document;
        document.Load(Help());
        benchmark::DoNotOptimize(document.items.GetCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Help().GetLength());
}
BENCHMARK(BM_STMLLoad);

void BM_STMLDuplicate(benchmark::State& state)
{
    NSTML document;
    document.Load(Help());
    for (auto _ : state)
    {
        // The copy belongs to the caller. The unique_ptr frees it at the end of each pass, so the
        // time covers building and destroying the whole tree, and memory does not grow with the
        // iteration count.
        std::unique_ptr<NSTMLItem> copy(document.Duplicate());
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_STMLDuplicate);

// Roboto for every standard font (bold and italic from their own faces), a 16 x 16
// icon, plain colours, metrics of a few pixels, standard units as pixels.
class BenchStyle : public NStyleLookup
{
public:
    BenchStyle()
    {
        // The font system is set up before the first face is loaded.
        NFont::Init();
        std::string const folder = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
        fontbench::LoadPrivate(fonts[NStdFont::kNormal], 13, fontbench::kRobotoPath);
        fontbench::LoadPrivate(fonts[NStdFont::kBold], 13, folder + "Roboto-Bold.ttf");
        fontbench::LoadPrivate(fonts[NStdFont::kItalic], 13, folder + "Roboto-Italic.ttf");
        fontbench::LoadPrivate(fonts[NStdFont::kSmall], 11, fontbench::kRobotoPath);
        // Relies on four consecutive large-font values starting at kLarge1; they get the sizes 15,
        // 17, 19 and 21.
        for (int k = 0; k < 4; ++k)
            fontbench::LoadPrivate(fonts[NStdFont::kLarge1 + k], 15 + 2 * k, fontbench::kRobotoPath);
        icon.Create(NVector2DT<int>(16, 16));
        icon.Fill(255);
        bitmap.Create(NVector2DT<int>(16, 16));
        bitmap.Fill(NColor(40, 160, 40, 255));
    }
    // Every icon request yields the same mask, and every bitmap request below the same bitmap, so
    // drawing cost does not depend on which one a document names.
    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { return icon; }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { return bitmap; }
    NFont& GetFont(NStdFont::Enum f, NControl*, NControlState::Set) override
    {
        // Values outside the table, such as the -1 that the benchmarks pass as a font, must not
        // index it; they get the first font.
        return f >= 0 && f < NStdFont::KeywordCount ? fonts[f] : fonts[0];
    }
    NColor GetColor(NStdColor::Enum c, NControl*, NControlState::Set) override
    {
        return c == NStdColor::kText ? NColor(230, 230, 230, 255) : NColor(60, 120, 220, 255);
    }
    NColor AdjustColor(NColor c, NControl*, NControlState::Set) override { return c; }
    int GetMetrics(NStyleMetrics::Enum) override { return 4; }
    int ConvertStandardX(int v) override { return v; }
    int ConvertStandardY(int v) override { return v; }
    NControlState::Set GetControlState(NControl&) override { return 0; }
    NStdFont::Enum GetControlFont(NControl&) override { return NStdFont::kNormal; }
    uint8_t GetTextShadowAlpha(NControl&) override { return 0; }

    NFont fonts[NStdFont::KeywordCount];
    NAlphaMask icon;
    NBitmap bitmap;
};

// Created on first use and never destroyed before program exit, so the drawers can keep its
// address. The benchmarks first call it in their set-up, which keeps font loading out of the timed
// loops.
BenchStyle& Style()
{
    static BenchStyle style;
    return style;
}

// A help window's width: the document is measured and painted at the height it takes there.
constexpr int kWindowWidth = 400;

// The help page as plain text: the same sentences without mark-up, about 2 kB.
NStringT<60> PlainHelp()
{
    std::string text = "Output gain. Sets the level of the processed signal before it leaves the plug-in. "
                       "Drag the knob or type a value in decibels. Ctrl+click resets the value. ";
    // Each added sentence is 65 bytes, so the text ends between 2048 and 2112 bytes, close to the
    // marked-up one, and the two byte rates can be compared.
    while (text.size() < 2048)
        text += "More text of the help page with a coloured word and small print. ";
    NStringT<60> t;
    t.AppendString(text.data(), int(text.size()));
    return t;
}

// Works in two steps: the height the document needs at 400 pixels is found once, then the loop
// asks for the width that fits this height. The height is a fixed input to every pass.
void BM_STMLGetWidth(benchmark::State& state)
{
    NSTML document;
    document.Load(Help());
    // Only measuring is done through this drawer, so a bitmap 8 pixels high is enough.
    NBitmap target(NVector2DT<int>(kWindowWidth, 8));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(nullptr, &Style(), &target);
    NSTMLState layout{&document, &drawer, NStdFont::kNormal, Style().GetColor(NStdColor::kText, nullptr, 0)};
    int used = 0;
    int const height = document.ComputeMinimalHeight(layout, kWindowWidth, used);
    // Declared outside the loop so that the last result can be reported as a counter.
    int width = 0;
    for (auto _ : state)
    {
        width = document.GetWidth(drawer, height, NStdFont::Enum(-1));
        benchmark::DoNotOptimize(width);
    }
    state.counters["height"] = height;
    state.counters["width"] = width;
    state.SetBytesProcessed(int64_t(state.iterations()) * Help().GetLength());
}
BENCHMARK(BM_STMLGetWidth);

// The target's height is known only after layout, so a small probe bitmap serves the measuring and
// the real target is created afterwards with a drawer of its own.
void BM_STMLPaint(benchmark::State& state)
{
    NSTML document;
    document.Load(Help());
    NBitmap probe(NVector2DT<int>(kWindowWidth, 8));
    NDrawerUsingStyle<NDrawerToNBitmap> measure(nullptr, &Style(), &probe);
    NSTMLState layout{&document, &measure, NStdFont::kNormal, Style().GetColor(NStdColor::kText, nullptr, 0)};
    int used = 0;
    int const height = document.ComputeMinimalHeight(layout, kWindowWidth, used);
    NBitmap target(NVector2DT<int>(kWindowWidth, height));
    // Filled once, before the timing; later passes paint over the result of earlier ones.
    target.Fill(NColor(20, 20, 20, 255));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(nullptr, &Style(), &target);
    for (auto _ : state)
    {
        // The rectangle includes its right and bottom edges: 0 to 399 covers 400 pixels, hence the
        // -1 on both sides.
        document.Paint(drawer, NRectT<int>(0, 0, kWindowWidth - 1, height - 1), 0, NStdFont::Enum(-1), NColor());
        benchmark::DoNotOptimize(target.GetPixels());
    }
    state.counters["height"] = height;
    // Items are pixels of the target: a page 500 high would count 400 x 500 = 200000 per pass. The
    // 64-bit factor stands first, so the whole product is computed in 64 bits.
    state.SetItemsProcessed(int64_t(state.iterations()) * kWindowWidth * height);
}
BENCHMARK(BM_STMLPaint);

// The plain-text baseline: the fitting width of a help text of the same size.
void BM_PlainHelpComputeMinimalWidth(benchmark::State& state)
{
    NStringT<60> const text = PlainHelp();
    // The same 13-pixel normal font that the style hands out, taken straight from its table.
    NFont& font = Style().fonts[NStdFont::kNormal];
    NSet<char> const flags(char(NTextFlags::Middle));
    int height = 0;
    {
        // This source serves the height measurement alone and ends with the block.
        NRenderingStringSource source(text, &font);
        height = NRenderingDrawer::ComputeMinimalHeight(source, kWindowWidth, nullptr, flags);
    }
    int width = 0;
    for (auto _ : state)
    {
        // Made anew in each pass, so nothing a previous measurement left in a source can shorten
        // the next; its set-up is therefore timed too.
        NRenderingStringSource source(text, &font);
        width = NRenderingDrawer::ComputeMinimalWidth(source, height, flags);
        benchmark::DoNotOptimize(width);
    }
    state.counters["height"] = height;
    state.counters["width"] = width;
    state.SetBytesProcessed(int64_t(state.iterations()) * text.GetLength());
}
BENCHMARK(BM_PlainHelpComputeMinimalWidth);
} // namespace
