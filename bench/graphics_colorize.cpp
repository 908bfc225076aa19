// Recolouring a skin of 1 Mpixel and adjusting its hue and saturation (pixels per second),
// under each way the settings recolour.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "graphics/NBitmap.h"
#include "graphics/NColorization.h"

namespace
{
constexpr int kSide = 1024;

NBitmap const& Skin()
{
    static NBitmap const skin = [] {
        NBitmap b(NVector2DT<int>(kSide, kSide));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                b.Pixel(x, y) = NColor(uint8_t(x), uint8_t(y), uint8_t((x ^ y) & 255), uint8_t(255 - (y >> 2)));
        return b;
    }();
    return skin;
}

// 0: the hue only; 1: hue and saturation; 2: brightness by "Linear brightness"; 3: the same
// with a hue and saturation adjustment after it.
void BM_Colorize(benchmark::State& state)
{
    NColorizationSettings settings;
    settings.enable = true;
    settings.colour = NColor(40, 120, 220, 200);
    int const mode = int(state.range(0));
    settings.colorizeSaturation = mode == 1;
    settings.colorizeBrightness = mode >= 2;
    settings.algorithm = NColorizationBrightnessAlgorithm::kLinearBrightness;
    if (mode == 3)
        settings.hue = 0.1, settings.saturation = 0.2;
    NBitmap work = Skin();
    for (auto _ : state)
    {
        state.PauseTiming();
        work.BitBltFast(NRectT<int>(0, 0, kSide - 1, kSide - 1), const_cast<NBitmap&>(Skin()), NVector2DT<int>());
        state.ResumeTiming();
        work.Colorize(settings);
        benchmark::DoNotOptimize(work.pixels);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_Colorize)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
} // namespace
