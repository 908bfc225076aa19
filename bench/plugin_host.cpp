// Costs of what a host sees besides audio, at the product's size: the host
// chunk out and in and one undo snapshot for a plug-in with 2000 parameters;
// MIDI delivery per event through a tree of 50 children; the host
// interface's ProcessAudio over the pipeline's Full_Process.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NTypeStorage.h"
#include "base/streams/NMemoryStream.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginInterface.h"

namespace
{
class NLinear : public NValueNumber<double, double, 0, 0>
{
public:
    NLinear() : NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(0.5), 0.0, 1.0) {}
};

// 2000 parameters, every second one away from its default so the chunk holds 1000 values.
class NWidePlugin : public NAudioPlugin
{
public:
    explicit NWidePlugin(int count)
    {
        InitializePluginID(NStringT<60>("Wide Bench"), NStringT<60>());
        for (int i = 0; i < count; ++i)
        {
            auto p = std::make_unique<NParameterDoubleT<NLinear>>();
            std::string name = "Parameter " + std::to_string(i);
            // The char* form copies; a const char* is kept as a literal.
            NStringT<60> const text(name.data());
            p->SetD(this, text, text, "");
            owned.push_back(std::move(p));
        }
        InitializePlugin();
        for (int i = 0; i < count; i += 2)
            owned[size_t(i)]->SetParameterEdited(0.25 + 0.5 * i / count);
    }
    ~NWidePlugin() override { Clear(); }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                out[c][i] = in[c][i];
    }
    std::vector<std::unique_ptr<NParameterDoubleT<NLinear>>> owned;
};

void BM_SaveSettings2000(benchmark::State& state)
{
    NWidePlugin plugin(2000);
    for (auto _ : state)
    {
        NMemoryStream out;
        plugin.SaveSettings(out);
        benchmark::DoNotOptimize(out.GetSize());
    }
}
BENCHMARK(BM_SaveSettings2000)->Unit(benchmark::kMillisecond);

void BM_LoadSettings2000(benchmark::State& state)
{
    NWidePlugin plugin(2000);
    NMemoryStream out;
    plugin.SaveSettings(out);
    NBuffer chunk;
    chunk.Allocate(out.GetSize());
    std::copy(out.GetData(), out.GetData() + out.GetSize(), chunk.data);
    state.counters["chunk bytes"] = double(out.GetSize());
    for (auto _ : state)
    {
        // Each load is also two undo steps; keep the history from growing.
        plugin.UndoClear();
        benchmark::DoNotOptimize(plugin.LoadSettings(chunk));
    }
}
BENCHMARK(BM_LoadSettings2000)->Unit(benchmark::kMillisecond);

void BM_UndoSnapshot2000(benchmark::State& state)
{
    NWidePlugin plugin(2000);
    for (auto _ : state)
    {
        plugin.UndoClear();
        plugin.UndoStoreSettings(0);
    }
}
BENCHMARK(BM_UndoSnapshot2000)->Unit(benchmark::kMillisecond);

struct NLeaf : NMIDIProcessorBase
{
};

void BM_MIDIDelivery50Children(benchmark::State& state)
{
    NWidePlugin plugin(4);
    std::vector<std::unique_ptr<NLeaf>> leaves;
    for (int i = 0; i < 50; ++i)
    {
        leaves.push_back(std::make_unique<NLeaf>());
        plugin.AddMIDIChild(*leaves.back());
    }
    uint8_t const on[4] = {0x90, 60, 100, 0};
    uint8_t const off[4] = {0x80, 60, 0, 0};
    for (auto _ : state)
    {
        plugin.DeliverMIDIEvent(0, on);
        plugin.DeliverMIDIEvent(0, off);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    for (auto& leaf : leaves)
        plugin.RemoveMIDIChild(*leaf);
}
BENCHMARK(BM_MIDIDelivery50Children);

struct NBlock
{
    explicit NBlock(int n) : in(2, std::vector<float>(size_t(n), 0.1f)), out(2, std::vector<float>(size_t(n)))
    {
        inPointers = {in[0].data(), in[1].data(), nullptr, nullptr};
        outPointers = {out[0].data(), out[1].data()};
    }
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPointers, outPointers;
};

void BM_FullProcess(benchmark::State& state)
{
    int const n = int(state.range(0));
    NAudioPluginInterface host;
    auto* plugin = new NWidePlugin(4);
    host.SetPlugin(plugin, "BENCH");
    host.SetSampleRate(48000.0);
    host.SetMaxBlockSize(n);
    host.Setup(false);
    NBlock b(n);
    NMIDIState midi;
    midi.tempo = 120.0;
    for (auto _ : state)
        plugin->Full_Process(b.inPointers.data(), b.outPointers.data(), n, midi);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FullProcess)->Arg(64)->Arg(512);

void BM_ProcessAudio(benchmark::State& state)
{
    int const n = int(state.range(0));
    NAudioPluginInterface host;
    auto* plugin = new NWidePlugin(4);
    host.SetPlugin(plugin, "BENCH");
    host.SetSampleRate(48000.0);
    host.SetMaxBlockSize(n);
    host.Setup(false);
    host.transport.tempo = 120.0;
    host.transport.beatPosition = 4.0;
    NBlock b(n);
    for (auto _ : state)
        host.ProcessAudio(b.inPointers.data(), b.outPointers.data(), n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ProcessAudio)->Arg(64)->Arg(512);
} // namespace

BENCHMARK_MAIN();
