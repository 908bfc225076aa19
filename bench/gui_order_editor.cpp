// Order editor: the permutation index of twelve items encoded and decoded, and one paint
// of a 480 x 32 editor of twelve coloured tiles (one selected and framed) into a software
// bitmap.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/NBenchStyle.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NOrder12Editor.h"

namespace
{
// Times NOrder12 in both directions and the editor that shows it. UpdateIndices turns Index into
// Sequence and UpdateOrder goes back, so each benchmark sets up one side and times the step to the
// other. The paint benchmark draws through TileDrawer, whose fixed colour, zero metrics and
// unscaled coordinates keep style lookups out of the picture.
class TileDrawer : public NDrawerToNBitmap
{
public:
    using NDrawerToNBitmap::NDrawerToNBitmap;
    NColor GetColor(NStdColor::Enum) override { return NColor(200, 200, 210, 255); }
    int GetMetrics(NStyleMetrics::Enum) override { return 0; }
    int ConvertStandardX(int v) override { return v; }
    int ConvertStandardY(int v) override { return v; }
};

void BM_Order12Encode(benchmark::State& state)
{
    // 64 different permutations, decoded once before timing.
    NOrder12 orders[64];
    for (int i = 0; i < 64; ++i)
    {
        orders[i].SetCount(12);
        // The product peaks at 471517137 for i = 63, well inside 32 bits, and the remainder keeps
        // it a valid index.
        orders[i].Index = uint32_t(i) * 7484399u % (NOrder12::kMaxIndex + 1u);
        orders[i].UpdateIndices();
    }
    int i = 0;
    for (auto _ : state)
    {
        NOrder12& o = orders[i];
        o.UpdateOrder();
        benchmark::DoNotOptimize(o.Index);
        // Wraps without a division, as 64 is a power of two: 63 + 1 gives 0.
        i = (i + 1) & 63;
    }
}
BENCHMARK(BM_Order12Encode);

void BM_Order12Decode(benchmark::State& state)
{
    NOrder12 o;
    o.SetCount(12);
    uint32_t index = 0;
    for (auto _ : state)
    {
        o.Index = index;
        o.UpdateIndices();
        benchmark::DoNotOptimize(o.Sequence);
        index = (index + 7919u) % (NOrder12::kMaxIndex + 1u);
    }
}
BENCHMARK(BM_Order12Decode);

void BM_OrderEditorPaint12Tiles(benchmark::State& state)
{
    NBenchStyle style;
    NControl root;
    root.style = &style;
    auto* editor = new NOrder12Editor(root, NStringT<60>("order"), nullptr);
    editor->clientRect = NRectT<int>(0, 0, 479, 31);
    editor->size = NVector2DT<int>(480, 32);
    for (int i = 0; i < 12; ++i)
    {
        NColor c;
        // The remainder is taken before the subtraction, so the hue stays within 0 to 255: i = 6
        // gives 282 % 256 = 26, then 229.
        c.SetHSV(uint8_t(255 - 47 * i % 256), uint8_t(128), uint8_t(128));
        c.a = 255;
        editor->AddItem(NContent(), c);
    }
    editor->Order->SetCount(12);
    editor->Order->Index = 123456789u;
    editor->Order->UpdateIndices();
    editor->SetSelected(NTypeStorage<int, int>(5), 0);
    NBitmap picture(NVector2DT<int>(480, 32));
    TileDrawer drawer(&picture);
    for (auto _ : state)
    {
        // Each paint starts from the same black ground; the fill is part of the measured time.
        picture.Fill(NColor(0, 0, 0, 255));
        editor->Paint(drawer);
        benchmark::DoNotOptimize(picture.GetPixels());
    }
    // Deleted by hand before root and style, which it was built on, leave scope.
    delete editor;
}
BENCHMARK(BM_OrderEditorPaint12Tiles);
} // namespace
