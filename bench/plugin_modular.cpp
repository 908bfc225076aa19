// Module grid costs: per-module overhead of a grid of 100 pass-through
// modules per stereo block, the compile of a nested graph of 52 grids and of
// one "Enabled" toggle, and the load and save of that graph's document.
// Block processing counts its heap calls ("allocs/op", expected 0).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "bench/support/NBenchAllocations.h"
#include "plugin/modular/NAudioPluginModular.h"
#include "system/module/NGlobals.h"

namespace
{
class NPassModule : public NAudioPlugin
{
public:
    NPassModule() { SetBasic(true); }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        for (int k = 0; k < channelCount; ++k)
            if (in[k] != out[k])
                std::memcpy(out[k], in[k], sizeof(float) * size_t(n));
    }
};

NAudioPlugin& MakePass(NPluginCreateParams&) { return *new NPassModule(); }
NAudioPlugin& MakeGrid(NPluginCreateParams& params);

class NBenchGrid : public NAudioPluginModular
{
public:
    NBenchGrid(NPluginCreateParams& params, int lines) : NAudioPluginModular(params)
    {
        SetBasic(true);
        LineCount = lines;
        Descriptors.push_back(std::make_unique<NPluginDescriptor>(NStringT<60>("Pass"), NStringT<60>(), NStringT<60>(),
                                                                  NStringT<60>(), MakePass, 1, 1, false));
        Descriptors.push_back(std::make_unique<NPluginDescriptor>(NStringT<60>("Grid"), NStringT<60>(), NStringT<60>(),
                                                                  NStringT<60>(), MakeGrid, 1, 1, false));
        InputSourceNames.emplace_back("Input");
    }
    NPluginDescriptor& Kind(char const* name) { return *GetPluginDescriptorByID(NStringT<60>(name)); }
};

NAudioPlugin& MakeGrid(NPluginCreateParams& params)
{
    return *new NBenchGrid(params, 6);
}

std::unique_ptr<NBenchGrid> MakeTop(int lines, int maxBlock)
{
    NGlobalsInitialized.store(1);
    NPluginCreateParams params;
    auto grid = std::make_unique<NBenchGrid>(params, lines);
    grid->InitializePlugin();
    grid->hostMaxBlockSize = maxBlock;
    return grid;
}

// Pass-through modules row by row over 16 lines: every one runs.
void GridBlock(benchmark::State& state)
{
    int const modules = int(state.range(0));
    int const n = int(state.range(1));
    auto grid = MakeTop(16, n);
    if (state.range(2) != 0)
        grid->FXOptions |= NAudioPluginWithFX::FXOptionMeters;
    for (int i = 0; i < modules; ++i)
        grid->PutPlugin(NVector2DT<int>(i % 16, i / 16), grid->Kind("Pass"), 0);
    grid->Setup();
    if (grid->GetProcessorCount() != modules)
        state.SkipWithError("not every module runs");
    std::vector<std::vector<float>> in(2, std::vector<float>(size_t(n), 0.25f));
    std::vector<std::vector<float>> out(2, std::vector<float>(size_t(n), 0.0f));
    float* inP[2] = {in[0].data(), in[1].data()};
    float* outP[2] = {out[0].data(), out[1].data()};
    NMIDIState midi;
    grid->Full_Process(inP, outP, n, midi);
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        grid->Full_Process(inP, outP, n, midi);
        benchmark::DoNotOptimize(out[0][0]);
    }
    CountAllocations(state, before);
    state.counters["modules"] = modules;
    state.SetItemsProcessed(state.iterations() * int64_t(modules > 0 ? modules : 1));
    grid->DestroyPlugin();
}
// Arguments: modules, block size, meters on.
BENCHMARK(GridBlock)
    ->Args({0, 64, 0})
    ->Args({100, 64, 0})
    ->Args({100, 64, 1})
    ->Args({0, 128, 0})
    ->Args({100, 128, 0})
    ->Args({100, 128, 1});

// 4 sub-graphs side by side, each holding 12 sub-graphs of 3 modules: 52 grids.
std::unique_ptr<NBenchGrid> MakeNested()
{
    auto top = MakeTop(6, 512);
    for (int g = 0; g < 4; ++g)
    {
        auto* outer = top->PutPlugin(NVector2DT<int>(g, 5), top->Kind("Grid"), 0);
        auto& middle = static_cast<NBenchGrid&>(*outer->Plugin);
        for (int r = 0; r < 12; ++r)
        {
            auto* cell = middle.PutPlugin(NVector2DT<int>(0, 2 + r), middle.Kind("Grid"), 0);
            auto& inner = static_cast<NBenchGrid&>(*cell->Plugin);
            for (int m = 0; m < 3; ++m)
                inner.PutPlugin(NVector2DT<int>(m % 2, m), inner.Kind("Pass"), 0);
        }
    }
    top->Setup();
    return top;
}

void NestedCompile(benchmark::State& state)
{
    auto top = MakeNested();
    for (auto _ : state)
        top->ProcessGrid(1);
    top->DestroyPlugin();
}
BENCHMARK(NestedCompile)->Unit(benchmark::kMicrosecond);

void EnabledToggle(benchmark::State& state)
{
    auto top = MakeNested();
    auto& middle = static_cast<NBenchGrid&>(*top->GetCell(1, 5)->Plugin);
    auto* cell = middle.GetCell(0, 4);
    bool on = true;
    for (auto _ : state)
    {
        on = !on;
        *cell->EnabledParameter.state = on;
        middle.ProcessGridAndUpdate();
    }
    top->DestroyPlugin();
}
BENCHMARK(EnabledToggle)->Unit(benchmark::kMicrosecond);

void NestedSave(benchmark::State& state)
{
    auto top = MakeNested();
    for (auto _ : state)
    {
        NXmlItem doc;
        NXmlStore save(&doc, NXmlStore::kStoring);
        top->PerformStoreAndUpdate(save, 0, 0);
        benchmark::DoNotOptimize(doc.children.count);
    }
    top->DestroyPlugin();
}
BENCHMARK(NestedSave)->Unit(benchmark::kMicrosecond);

void NestedLoad(benchmark::State& state)
{
    auto top = MakeNested();
    NXmlItem doc;
    NXmlStore save(&doc, NXmlStore::kStoring);
    top->PerformStoreAndUpdate(save, 0, 0);
    for (auto _ : state)
    {
        NXmlStore load(&doc, 0);
        top->PerformStoreAndUpdate(load, 0, 0);
        NEventProcessor::Global.ExecuteEvents();
    }
    top->DestroyPlugin();
}
BENCHMARK(NestedLoad)->Unit(benchmark::kMillisecond);
} // namespace
