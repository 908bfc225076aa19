// Custom presets of the whole product: saving the 135 public macro values to a preset file,
// and loading one back, which takes the processing lock, applies every value and resets
// the processing. Data folders and home lie in a temporary folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "modules/registry/NModules.h"
#include "params/access/NMultiParameter.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"
#include "bench/support/NBenchProduct.h"

namespace
{
benchproduct::Sandbox const folder("zn_bench_custom_presets");

using benchproduct::Product;

NCustomPlugin& Shared()
{
    static Product product = [] {
        Product p = benchproduct::Make();
        for (int i = 0; i < 135; ++i)
            p->multiParameters[i]->value.SetParameterEdited(double(i % 11) / 11.0);
        return p;
    }();
    return *product;
}

void BM_CustomPresetSave(benchmark::State& state)
{
    NCustomPlugin& p = Shared();
    NStringT<60> const folderName("Bench"), name("Saved"), id;
    for (auto _ : state)
        p.CustomSavePreset(folderName, name, id);
}
BENCHMARK(BM_CustomPresetSave)->Unit(benchmark::kMicrosecond);

void BM_CustomPresetLoad(benchmark::State& state)
{
    NCustomPlugin& p = Shared();
    NStringT<60> const folderName("Bench"), name("Saved"), id;
    p.CustomSavePreset(folderName, name, id);
    for (auto _ : state)
    {
        p.CustomLoadPreset(id);
        // The undo history would grow with every load.
        state.PauseTiming();
        p.UndoClear();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(p.GetData().resetOnPreset);
}
BENCHMARK(BM_CustomPresetLoad)->Unit(benchmark::kMillisecond);

// The same load without the processing reset, to show what the reset itself costs.
void BM_CustomPresetLoadWithoutReset(benchmark::State& state)
{
    NCustomPlugin& p = Shared();
    NStringT<60> const folderName("Bench"), name("Saved"), id;
    p.CustomSavePreset(folderName, name, id);
    bool const reset = p.GetData().resetOnPreset;
    p.GetData().resetOnPreset = false;
    for (auto _ : state)
    {
        p.CustomLoadPreset(id);
        state.PauseTiming();
        p.UndoClear();
        state.ResumeTiming();
    }
    p.GetData().resetOnPreset = reset;
}
BENCHMARK(BM_CustomPresetLoadWithoutReset)->Unit(benchmark::kMillisecond);

// The panic alone: the set-up again the reset asks for.
void BM_ProductPanic(benchmark::State& state)
{
    NCustomPlugin& p = Shared();
    for (auto _ : state)
        p.Panic();
}
BENCHMARK(BM_ProductPanic)->Unit(benchmark::kMillisecond);
} // namespace
