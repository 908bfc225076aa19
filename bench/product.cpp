// The product as a host meets it: start-up with its first set-up and the
// memory one instance holds, creation up to the first block with its heap
// calls, a full compile of the default graph, one 128-sample stereo block of
// the whole product (as it starts, and with every chain slot enabled), the heap
// one idle instance holds, and its
// state chunk saved and loaded. The share of each module kind in rendering is measured by
// scripts/product-shares.sh, which needs no hook in the audio path.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "base/core/NBuffer.h"
#include "bench/support/NBenchAllocations.h"
#include "base/streams/NMemoryStream.h"
#include "modules/registry/NModules.h"
#include "plugin/modular/NAudioPluginModular.h"
#include "plugin/product/NCustomPlugin.h"
#include "bench/support/NBenchProduct.h"

namespace
{
using benchproduct::Product;

using benchproduct::Make;

benchproduct::Sandbox const sandbox("zn_bench_product");

// Construction, InitializePlugin and the first Setup.
void BM_StartUp(benchmark::State& state)
{
    for (auto _ : state)
    {
        Product p = Make();
        benchmark::DoNotOptimize(p.get());
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(3);

// Resident pages of this process in bytes, or -1 without /proc.
double ResidentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return -1.0;
    long size = 0;
    long resident = 0;
    int const read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) : -1.0;
}

// Growth of the resident set while one product is built and set up, in MiB.
// Freed memory goes back to the system first, so later runs measure alike.
void BM_Memory(benchmark::State& state)
{
    double grown = 0.0;
    for (auto _ : state)
    {
        malloc_trim(0);
        double const before = ResidentBytes();
        Product p = Make();
        double const after = ResidentBytes();
        benchmark::DoNotOptimize(p.get());
        grown = before < 0.0 || after < 0.0 ? -1.0 : (after - before) / (1024.0 * 1024.0);
    }
    state.counters["MiB"] = grown;
}
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Heap bytes in use by glibc's allocator (arenas and mapped blocks).
double HeapInUse()
{
    struct mallinfo2 const m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// Heap one idle instance holds once built and set up, in MiB, and the heap
// calls that built it: the figure tests/plugin/product's memory budget bounds.
// A first instance made beforehand keeps the process-wide tables out of it.
void BM_InstanceHeap(benchmark::State& state)
{
    Product const warm = Make();
    double held = 0.0;
    long long calls = 0;
    for (auto _ : state)
    {
        double const before = HeapInUse();
        long long const callsBefore = gAllocations.load();
        Product p = Make();
        held = (HeapInUse() - before) / (1024.0 * 1024.0);
        calls = gAllocations.load() - callsBefore;
        benchmark::DoNotOptimize(p.get());
    }
    state.counters["heap_MiB"] = held;
    state.counters["heap_calls"] = double(calls);
}
BENCHMARK(BM_InstanceHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

// A full compile of the default graph with set-up of every module.
void BM_FullCompile(benchmark::State& state)
{
    Product p = Make();
    for (auto _ : state)
        p->ProcessGrid(1);
}
BENCHMARK(BM_FullCompile)->Unit(benchmark::kMillisecond);

// A 128-sample stereo block of repeatable noise-like samples.
struct Block128
{
    Block128()
    {
        for (int i = 0; i < 128; ++i)
        {
            l[size_t(i)] = 0.25f * float((i * 7919) % 200 - 100) / 100.0f;
            r[size_t(i)] = -l[size_t(i)];
        }
    }
    void Run(NCustomPlugin& p) { p.Full_Process(in, out, 128, midi); }
    std::vector<float> l = std::vector<float>(128), r = std::vector<float>(128);
    std::vector<float> ol = std::vector<float>(128), orr = std::vector<float>(128);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    NMIDIState midi;
};

// What a host waits for before it hears the product: construction, the
// first set-up and the first block. "allocs/op" counts the heap calls.
void BM_CreateFirstBlock(benchmark::State& state)
{
    Block128 block;
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        Product p = Make();
        block.Run(*p);
        benchmark::DoNotOptimize(block.ol.data());
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_CreateFirstBlock)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every slot of the four chains switched on, as a user who fills them would:
// each slot's own switch, then the rebuilds it queued for the main thread.
int EnableEveryChainSlot(NCustomPlugin& p)
{
    int enabled = 0;
    for (int y = 0; y < p.RowCount; ++y)
        for (int x = 0; x < p.GetLineCount(); ++x)
            if (auto* cell = p.GetCell(x, y))
                if (auto* chain = dynamic_cast<NAudioPluginModular*>(cell->Plugin))
                    for (int r = 0; r < chain->RowCount; ++r)
                        for (int c = 0; c < chain->GetLineCount(); ++c)
                            if (auto* slot = chain->GetCell(c, r);
                                slot != nullptr && !slot->EnabledParameter.GetState())
                            {
                                slot->EnabledParameter.SetParameterEdited(1.0);
                                ++enabled;
                            }
    p.ProcessUpdate();
    return enabled;
}

// One 128-sample stereo block through the whole pipeline, once warmed up.
void RunBlocks(benchmark::State& state, NCustomPlugin& p)
{
    Block128 block;
    for (int i = 0; i < 100; ++i)
        block.Run(p);
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        block.Run(p);
        benchmark::DoNotOptimize(block.ol.data());
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * 128);
}

void BM_Block128(benchmark::State& state)
{
    Product p = Make();
    RunBlocks(state, *p);
}
BENCHMARK(BM_Block128)->Unit(benchmark::kMicrosecond);

void BM_Block128EverySlot(benchmark::State& state)
{
    Product p = Make();
    state.counters["slots"] = double(EnableEveryChainSlot(*p));
    RunBlocks(state, *p);
}
BENCHMARK(BM_Block128EverySlot)->Unit(benchmark::kMicrosecond);

void BM_ChunkSave(benchmark::State& state)
{
    Product p = Make();
    for (auto _ : state)
    {
        NMemoryStream chunk;
        benchmark::DoNotOptimize(p->SaveSettings(chunk));
    }
}
BENCHMARK(BM_ChunkSave)->Unit(benchmark::kMicrosecond);

void BM_ChunkLoad(benchmark::State& state)
{
    Product p = Make();
    NMemoryStream chunk;
    p->SaveSettings(chunk);
    for (auto _ : state)
    {
        NBuffer bytes;
        bytes.Attach(chunk.GetData(), chunk.GetSize());
        benchmark::DoNotOptimize(p->LoadSettings(bytes));
    }
}
BENCHMARK(BM_ChunkLoad)->Unit(benchmark::kMillisecond);
} // namespace
