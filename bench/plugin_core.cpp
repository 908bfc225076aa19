// Plug-in core costs at the product's size: initialising a plug-in with 50
// sub-plug-ins and 2000 registered parameters, looking identifiers up through
// the map against a scan, a parameter's registry position, the size of a bare
// plug-in object, and tempo sync.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/NTypeStorage.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginHostSync.h"

namespace
{
constexpr int kSubPlugins = 50;
constexpr int kParametersEach = 39; // + bypass = 40 per sub-plug-in, 2000 in all

class NLinear : public NValueNumber<double, double, 0, 0>
{
public:
    NLinear() : NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(0.5), 0.0, 1.0) {}
};

class NModulePlugin : public NAudioPlugin
{
public:
    NModulePlugin()
    {
        SetBasic(true);
        for (int i = 0; i < kParametersEach; ++i)
        {
            auto p = std::make_unique<NParameterDoubleT<NLinear>>();
            std::string const name = "Parameter " + std::to_string(i);
            p->SetD(this, NStringT<60>(name.c_str()), NStringT<60>(name.c_str()), "");
            owned.push_back(std::move(p));
        }
    }
    ~NModulePlugin() override { Clear(); }
    std::vector<std::unique_ptr<NParameterDoubleT<NLinear>>> owned;
};

class NProductPlugin : public NAudioPlugin
{
public:
    NProductPlugin()
    {
        for (int i = 0; i < kSubPlugins; ++i)
        {
            subs.push_back(std::make_unique<NModulePlugin>());
            PrepareSubPlugin(*subs.back(), 0);
        }
    }
    ~NProductPlugin() override
    {
        ClearParameters();
        Clear();
    }
    void AddParameters() override
    {
        NAudioPlugin::AddParameters();
        for (int i = 0; i < kSubPlugins; ++i)
        {
            std::string const section = "Module " + std::to_string(i + 1);
            AddSubPluginParameters(*subs[size_t(i)], NStringT<60>(section.c_str()), 0);
        }
    }
    std::vector<std::unique_ptr<NModulePlugin>> subs;
};

void BM_InitializePluginProductSize(benchmark::State& state)
{
    NProductPlugin plugin;
    plugin.SetBasic(true);
    for (auto _ : state)
    {
        plugin.InitializePlugin();
        benchmark::DoNotOptimize(plugin.GetRegisteredCount());
    }
    state.counters["registered"] = double(plugin.GetRegisteredCount());
}
BENCHMARK(BM_InitializePluginProductSize)->Unit(benchmark::kMicrosecond);

void BM_InitializeParametersProductSize(benchmark::State& state)
{
    NProductPlugin plugin;
    plugin.SetBasic(true);
    plugin.InitializePlugin();
    for (auto _ : state)
        plugin.InitializeParameters(1);
    state.counters["registered"] = double(plugin.GetRegisteredCount());
}
BENCHMARK(BM_InitializeParametersProductSize)->Unit(benchmark::kMicrosecond);

std::vector<NStringT<60>> SampleIdentifiers(NAudioPlugin& plugin)
{
    std::vector<NStringT<60>> ids;
    for (int i = 0; i < plugin.GetRegisteredCount(); i += 97)
        ids.push_back(plugin.GetParameterID(i));
    return ids;
}

void BM_GetParameterByIDIfExists(benchmark::State& state)
{
    NProductPlugin plugin;
    plugin.SetBasic(true);
    plugin.InitializePlugin();
    std::vector<NStringT<60>> const ids = SampleIdentifiers(plugin);
    plugin.GetParameterByIDIfExists(ids[0]); // builds the map
    size_t k = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(plugin.GetParameterByIDIfExists(ids[k]));
        k = k + 1 < ids.size() ? k + 1 : 0;
    }
}
BENCHMARK(BM_GetParameterByIDIfExists);

void BM_FindParameterByIDLinear(benchmark::State& state)
{
    NProductPlugin plugin;
    plugin.SetBasic(true);
    plugin.InitializePlugin();
    std::vector<NStringT<60>> const ids = SampleIdentifiers(plugin);
    size_t k = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(plugin.FindParameterByIDLinear(ids[k]));
        k = k + 1 < ids.size() ? k + 1 : 0;
    }
}
BENCHMARK(BM_FindParameterByIDLinear);

// The parameter-to-entry map of a complete registry of 2000, every parameter
// in turn: what registration and the audio thread's point targets ask.
void BM_GetParameterIndexProductSize(benchmark::State& state)
{
    NProductPlugin plugin;
    plugin.SetBasic(true);
    plugin.InitializePlugin();
    std::vector<NParameter*> parameters;
    for (int i = 0; i < plugin.GetRegisteredCount(); ++i)
        parameters.push_back(plugin.GetParameter(i));
    size_t k = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(plugin.GetParameterIndex(*parameters[k]));
        k = k + 1 < parameters.size() ? k + 1 : 0;
    }
    state.counters["index_bytes"] = double(plugin.GetParameterIndexBytes());
}
BENCHMARK(BM_GetParameterIndexProductSize);

void BM_BarePluginObject(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto* p = new NAudioPlugin();
        benchmark::DoNotOptimize(p);
        delete p;
    }
    state.counters["bytes"] = double(sizeof(NAudioPlugin));
}
BENCHMARK(BM_BarePluginObject);

void BM_ProcessNoPhase(benchmark::State& state)
{
    NAudioPluginHostSync sync;
    sync.InitParameters(nullptr);
    sync.enabled.SetParameterEdited(1.0);
    sync.Update();
    NMIDIState midi;
    midi.tempo = 120.0;
    for (auto _ : state)
    {
        midi.tempo = midi.tempo < 200.0 ? midi.tempo + 0.25 : 60.0;
        benchmark::DoNotOptimize(sync.ProcessNoPhase(midi, 48000.0));
    }
}
BENCHMARK(BM_ProcessNoPhase);

void BM_HostSyncUpdate(benchmark::State& state)
{
    NAudioPluginHostSync sync;
    sync.options |= NAudioPluginHostSync::kModify;
    sync.InitParameters(nullptr);
    int entry = 0;
    for (auto _ : state)
    {
        *sync.length.value.value = entry;
        entry = entry < 14 ? entry + 1 : 0;
        sync.Update();
        benchmark::DoNotOptimize(sync.noteFactor);
    }
}
BENCHMARK(BM_HostSyncUpdate);

// A plug-in with 64 smoothing macro controls, one target each: one 512-sample
// block of their per-part work (16 parts), all moving (1) or all at rest (0).
class NMacroPlugin : public NAudioPlugin
{
public:
    NMacroPlugin()
    {
        multiParameterCount = 64;
        for (int i = 0; i < 64; ++i)
        {
            auto p = std::make_unique<NParameterDoubleT<NLinear>>();
            std::string name = "T" + std::to_string(i);
            p->SetD(this, NStringT<60>(name.data()), NStringT<60>(name.data()), "");
            owned.push_back(std::move(p));
        }
    }
    ~NMacroPlugin() override { Clear(); }
    std::vector<std::unique_ptr<NParameterDoubleT<NLinear>>> owned;
};

void BM_MacroControlParts64(benchmark::State& state)
{
    NMacroPlugin plugin;
    plugin.InitializePlugin();
    plugin.sampleRate = 48000.0;
    plugin.Setup();
    for (int i = 0; i < 64; ++i)
    {
        NMultiParameter& mp = *plugin.multiParameters[i];
        auto* item = new NMultiParameterItem(&plugin);
        std::string name = "T" + std::to_string(i);
        item->ParameterName = NStringT<60>(name.data());
        item->UpdateParameterAssociation();
        mp.items.Add(item);
        mp.PrepareParameters();
        *mp.Speed.value.value = 10.0;
        *mp.Speed.processing = 1000.0; // beyond the range: never arrives
    }
    plugin.Setup();
    bool const moving = state.range(0) != 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 64; ++i)
        {
            NMultiParameter& mp = *plugin.multiParameters[i];
            mp.SmoothedValue = moving ? 0.0 : mp.value.GetProcessing();
            mp.MarkMoving();
        }
        plugin.ProcessMultiParameters(512);
    }
}
BENCHMARK(BM_MacroControlParts64)->Arg(0)->Arg(1);
} // namespace
