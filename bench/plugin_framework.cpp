// The framework's own cost per block in the whole product: the default graph's
// blocks at 32, 128 and 512 frames (microseconds per 128 frames and the
// real-time factor at 48 kHz), and the same blocks less the enabled modules'
// own work. A module's own work is its ProcessBasicPlugin over the block, timed
// on the modules the product ran (those whose call count rose while warming
// up); what is left is what the grid, the chains and the plug-in core add
// around them: macro controls, dry history, meters, routing, copies, output
// guards and locks. Block processing counts its heap calls ("allocs/op").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/NBenchAllocations.h"
#include "bench/support/NBenchProduct.h"
#include "plugin/modular/NAudioPluginWithFX.h"
#include "plugin/multiband/NAudioPluginMB.h"

namespace
{
using benchproduct::Product;

benchproduct::Sandbox const sandbox("zn_bench_plugin_framework");

constexpr double kRate = 48000.0;
constexpr int kMaxFrames = 512;
constexpr int kSlots = NAudioPlugin::kMaxProcessChannels;

Product MakeProduct(int block)
{
    NRegisterModules();
    NPluginCreateParams params("Zentrave", NStringT<60>());
    Product p(static_cast<NCustomPlugin*>(&NAudioPlugin::CreatePlugin(params)));
    p->InitializePlugin();
    p->sampleRate = kRate;
    p->hostMaxBlockSize = block;
    p->UpdateMaxBlockSize();
    p->Setup();
    return p;
}

// Noise-like stereo input, the same every run.
struct Block
{
    explicit Block(int frames) : n(frames)
    {
        for (int i = 0; i < n; ++i)
        {
            l[size_t(i)] = 0.25f * float((i * 7919) % 200 - 100) / 100.0f;
            r[size_t(i)] = -0.5f * l[size_t(i)];
        }
    }
    void Run(NCustomPlugin& p) { p.Full_Process(in, out, n, midi); }
    int n;
    std::vector<float> l = std::vector<float>(kMaxFrames), r = std::vector<float>(kMaxFrames);
    std::vector<float> ol = std::vector<float>(kMaxFrames), orr = std::vector<float>(kMaxFrames);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    NMIDIState midi;
};

// Every module below the product that holds no modules of its own.
void CollectModules(NAudioPlugin& plugin, std::vector<NAudioPlugin*>& modules)
{
    NPointerList<NAudioPlugin, 0> list;
    plugin.GetAudioPluginList(list);
    for (int i = 0; i < list.GetCount(); ++i)
    {
        NAudioPlugin* const p = list[i];
        if (p == nullptr || p == &plugin)
            continue;
        if (dynamic_cast<NAudioPluginWithFX*>(p) != nullptr || dynamic_cast<NAudioPluginMB*>(p) != nullptr)
            CollectModules(*p, modules);
        else
            modules.push_back(p);
    }
}

// The modules the product runs, found by their call counts over warm-up blocks.
struct RunModules
{
    RunModules(NCustomPlugin& p, Block& block)
    {
        std::vector<NAudioPlugin*> all;
        CollectModules(p, all);
        std::vector<int64_t> calls;
        for (NAudioPlugin* m : all)
            calls.push_back(m->basicCalls);
        for (int i = 0; i < 200; ++i)
            block.Run(p);
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->basicCalls > calls[i])
                modules.push_back(all[i]);
        for (int s = 0; s < kSlots; ++s)
        {
            in[size_t(s)] = store.data() + size_t(s) * kMaxFrames;
            out[size_t(s)] = store.data() + size_t(kSlots + s) * kMaxFrames;
        }
        for (int s = 0; s < kSlots; ++s)
            for (int i = 0; i < kMaxFrames; ++i)
                in[size_t(s)][i] = block.l[size_t(i % block.n)];
    }
    // Each module's own block, as its pipeline would call it.
    void Run(int n)
    {
        for (NAudioPlugin* m : modules)
            m->ProcessBasicPlugin(in.data(), out.data(), n);
    }
    std::vector<NAudioPlugin*> modules;
    std::vector<float> store = std::vector<float>(size_t(2 * kSlots) * kMaxFrames);
    std::vector<float*> in = std::vector<float*>(kSlots), out = std::vector<float*>(kSlots);
};

void Report(benchmark::State& state, int n, double seconds, long long iterations)
{
    double const perBlock = seconds / double(iterations);
    state.counters["us/128"] = perBlock * 1e6 * 128.0 / double(n);
    state.counters["RTx"] = double(n) / kRate / perBlock;
    state.SetItemsProcessed(state.iterations() * n);
}

// The whole product: every block at the host's size.
void BM_Product(benchmark::State& state)
{
    int const n = int(state.range(0));
    Product p = MakeProduct(n);
    Block block(n);
    for (int i = 0; i < 200; ++i)
        block.Run(*p);
    long long const before = gAllocations.load();
    auto const start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        block.Run(*p);
        benchmark::DoNotOptimize(block.ol.data());
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CountAllocations(state, before);
    Report(state, n, seconds, state.iterations());
}
BENCHMARK(BM_Product)->Arg(32)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

// The product's block less its modules' own work: the framework around them.
// Both are timed in every iteration, so a busy machine slows both alike.
void BM_Framework(benchmark::State& state)
{
    int const n = int(state.range(0));
    Product p = MakeProduct(n);
    Block block(n);
    RunModules modules(*p, block);
    state.counters["modules"] = double(modules.modules.size());
    double own = 0.0;
    double framework = 0.0;
    for (auto _ : state)
    {
        auto const t0 = std::chrono::steady_clock::now();
        block.Run(*p);
        auto const t1 = std::chrono::steady_clock::now();
        modules.Run(n);
        auto const t2 = std::chrono::steady_clock::now();
        double const whole = std::chrono::duration<double>(t1 - t0).count();
        double const work = std::chrono::duration<double>(t2 - t1).count();
        own += work;
        framework += std::max(whole - work, 1e-9);
        state.SetIterationTime(std::max(whole - work, 1e-9));
        benchmark::DoNotOptimize(block.ol.data());
    }
    state.counters["modules us/128"] = own / double(state.iterations()) * 1e6 * 128.0 / double(n);
    state.counters["us/128"] = framework / double(state.iterations()) * 1e6 * 128.0 / double(n);
}
BENCHMARK(BM_Framework)->Arg(32)->Arg(128)->Arg(512)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
