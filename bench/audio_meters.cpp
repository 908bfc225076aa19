/*
 * Times what one block of samples costs when fed to a meter view in four ways: channel by channel,
 * through TryFeed, all channels at once, and as a constant level. Each benchmark builds an NMeters
 * and a view on it, then hands both to Prepare, which puts the stub services and GUI in place and
 * sets channels and block size; this has to come before the first feed. The allocation counter is
 * read after that set-up and just before the timed loop, so CountAllocations is given a starting
 * point that leaves the set-up out.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/NMeters.h"
#include "bench/support/NBenchAllocations.h"
#include "bench/support/NBenchInputs.h"

// A meter view's feed per audio block, with the time graph prepared (so pixels are cut at
// 240 samples, 48 kHz) and the meter shown: what the owners pay on the audio thread. The
// editor's objects are stand-ins that paint nothing.

namespace
{
class BenchMeter final : public NMeters::NMeter
{
public:
    using NMeter::NMeter;
    void InitializeGUI() override {}
    NControl* CreateMeter(NControl&) override { return nullptr; }
    void Update() override {}
};

class BenchTimeGraph final : public NMeters::NTimeGraph
{
public:
    using NTimeGraph::NTimeGraph;
    void InitializeGUI() override {}
    void CreateTimeGraphs(NGraphEditor*) override {}
};

class BenchServices final : public NMetersGUIServices
{
public:
    // The kind is ignored, so one stub class serves each kind of meter. The new object is kept
    // nowhere here: the caller receives the only pointer to it.
    NMeters::NMeter* CreateMeter(MeterKind, NStringT<60> const& name) override { return new BenchMeter(name); }
    NMeters::NTimeGraph* CreateTimeGraph(TimeGraphKind, NStringT<60> const& name) override
    {
        return new BenchTimeGraph(name);
    }
    void AddMenuItem(NMenu&, NStringT<60> const&, NStringT<60> const&, int, int) override {}
    void ShowMenu(NMeters::NView&, NControl&) override {}
    void DeleteMenu(NMenu*) override {}
};

// Tells the meters that there is no panel, editor, mode control or reference colour to work with,
// by returning null or false. IsModeControlShown is the exception and answers true.
class BenchGUI final : public NMeters::NGUI
{
public:
    void Invalidate() override {}
    bool HasModeControl() const override { return false; }
    bool IsModeControlShown() override { return true; }
    void UpdateMode(NMeters&) override {}
    void ConfigureTimeGraphEditor(NMeters&) override {}
    NControl* GetMeterPanel() override { return nullptr; }
    void PlaceMeter(NControl&, NControl&) override {}
    void RelayoutMetersPanel() override {}
    bool GetReferenceColor(NColor&) override { return false; }
    NGraphEditor* GetTimeGraphEditor() override { return nullptr; }
};

template <class View>
void Prepare(NMeters& meters, View& view, int channels, int block)
{
    // Static because its address is registered and has to stay valid after this function returns.
    // Being inside a template, there is one object per View type, and the latest call registers
    // its own.
    static BenchServices services;
    NMetersGUIServices::Register(&services);
    meters.gui = std::make_unique<BenchGUI>();
    meters.created = true;
    // The benchmarks later feed exactly this many samples per call, so no feed is longer than the
    // announced maximum.
    meters.maxBlockSize = block;
    view.CreateObjects(NStringT<60>("Level"), NStringT<60>("Level"));
    view.AddObjects(meters);
    meters.Initialize(channels, 48000.0);
    meters.Reset();
    // The lists and both positions are shared by all graphs in the loop and dropped on return. The
    // calls are made for the preparation, not for the copied data.
    NMeters::FloatList list, upper;
    int at = 0, upperAt = 0;
    for (NMeters::NTimeGraph* t : meters.timeGraphs)
        t->PrepareAndCopy(1000, list, at, &upper, &upperAt);
}

using LevelView = NMeters::NViewMT<NMeters::NSourceTransformLog1<NMeters::NSourceSingleValueMultiChannelMaximize>,
                                   NMeters::NMeterClassic, NMeters::NTimeGraphSingle>;

// Level view, channels fed one by one (copied into the source's own buffers).
void LevelFeed(benchmark::State& state)
{
    int const channels = int(state.range(0));
    int const block = int(state.range(1));
    NMeters meters;
    LevelView view(meters);
    Prepare(meters, view, channels, block);
    std::vector<float> input = NBenchNoise(block, 3);
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        // One iteration is a whole block for all channels: with 8 channels and a block of 64,
        // eight calls of 64 samples.
        for (int c = 0; c < channels; ++c)
            view.ProcessSamples(c, input.data(), block);
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    // Items are sample frames, whatever the channel count: 8 channels of 64 samples count as 64
    // items, not 512.
    state.SetItemsProcessed(state.iterations() * block);
}

// Gain-reduction view through the limiter's TryFeed (all channels at once, no copy).
void GainReductionFeed(benchmark::State& state)
{
    int const channels = int(state.range(0));
    int const block = int(state.range(1));
    NMeters meters;
    NMeters::NViewGainReduction view(meters);
    Prepare(meters, view, channels, block);
    std::vector<float> gains(static_cast<size_t>(block));
    // A sawtooth that restarts every 97 samples and stays below 1: i = 0 gives 0.5, i = 96 gives
    // about 0.995, i = 97 gives 0.5 again.
    for (int i = 0; i < block; ++i)
        gains[size_t(i)] = 0.5f + 0.5f * float(i % 97) / 97.0f;
    // All channels point at the same buffer, so the input takes the cache space of one channel
    // even when eight are fed.
    std::vector<float*> pointers(size_t(channels), gains.data());
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(view.TryFeed(pointers.data(), block, channels));
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * block);
}

// Waveform band view, all channels at once.
void WaveformFeed(benchmark::State& state)
{
    int const channels = int(state.range(0));
    int const block = int(state.range(1));
    NMeters meters;
    NMeters::NViewWaveformAbs view(meters);
    Prepare(meters, view, channels, block);
    std::vector<float> input = NBenchNoise(block, 5);
    std::vector<float*> pointers(size_t(channels), input.data());
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        view.ProcessChannels(pointers.data(), block, channels);
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * block);
}

// A modulator's constant level, given in 64-sample chunks.
void ConstFeed(benchmark::State& state)
{
    int const block = int(state.range(0));
    NMeters meters;
    LevelView view(meters);
    Prepare(meters, view, 1, block);
    long long const before = gAllocations.load();
    float v = 0.25f;
    for (auto _ : state)
    {
        view.ProcessSamplesConst(0, v, block);
        // Steps the level from 0.25 towards 0.9 and then starts over, so successive blocks differ
        // in value while each block is constant in itself.
        v = v < 0.9f ? v + 0.01f : 0.25f;
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * block);
}

void FeedArgs(benchmark::internal::Benchmark* b)
{
    // Gives 15 pairs. The order in Args matters: the benchmarks read channels from range(0) and
    // the block size from range(1).
    for (int channels : {1, 2, 8})
        for (int block : {32, 64, 256, 1024, 4096})
            b->Args({channels, block});
}
} // namespace

BENCHMARK(LevelFeed)->Apply(FeedArgs);
BENCHMARK(GainReductionFeed)->Apply(FeedArgs);
BENCHMARK(WaveformFeed)->Apply(FeedArgs);
// Takes a single argument, the block size, since this benchmark always prepares one channel.
BENCHMARK(ConstFeed)->Arg(64)->Arg(512)->Arg(4096);
