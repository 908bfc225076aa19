// Append, sort and lookup costs of the containers, and pooled buffer objects.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "base/core/NBuffer.h"
#include "base/core/NHashMapBaseT.h"
#include "base/core/NListT.h"
#include "base/strings/NStringFormatter.h"

static void BM_NListAppendInline(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The 32 appends match the list's second template argument, so the inline room is filled
        // but not exceeded. Construction and destruction are part of the measured time.
        NStaticList<int, 32> list;
        for (int i = 0; i < 32; ++i)
            list.Add(i);
        benchmark::DoNotOptimize(list.data);
    }
}
BENCHMARK(BM_NListAppendInline);

static void BM_NListAppendHeap(benchmark::State& state)
{
    int const n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // A fresh list for each iteration, so growing from empty is paid every time instead of
        // reusing room from the last pass.
        NStaticList<float, 0> list;
        for (int i = 0; i < n; ++i)
            list.Add(float(i));
        benchmark::DoNotOptimize(list.data);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NListAppendHeap)->Arg(1024)->Arg(65536);

static void BM_NListMergeSort(benchmark::State& state)
{
    int const n = static_cast<int>(state.range(0));
    std::mt19937 random(42);
    NStaticList<double, 0> source;
    for (int i = 0; i < n; ++i)
        source.Add(double(random()));
    for (auto _ : state)
    {
        state.PauseTiming();
        // MergeSort works in place, so each iteration needs its own unsorted copy; otherwise all
        // but the first would sort sorted data. The copy is made while timing is paused.
        NStaticList<double, 0> list(source);
        state.ResumeTiming();
        list.MergeSort();
        benchmark::DoNotOptimize(list.data);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NListMergeSort)->Arg(1000)->Arg(100000);

static void BM_NHashMapGetText(benchmark::State& state)
{
    NHashMapStringT<int, NItemType::Value> map;
    NStringT<60> keys[256];
    for (int i = 0; i < 256; ++i)
    {
        keys[i] = NStringT<60>::Format(NStringT<60>("key{0}")).arg(static_cast<long long>(i));
        map.Add(keys[i], &i);
    }
    int i = 0;
    for (auto _ : state)
    {
        // The mask cycles through the 256 keys (i = 256 reads key 0 again) and works because 256
        // is a power of two. Each key looked up was added before, so misses are not measured.
        benchmark::DoNotOptimize(map.Get(keys[i & 255]));
        ++i;
    }
}
BENCHMARK(BM_NHashMapGetText);

static void BM_NBufferPooledNewDelete(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Each object is deleted before the next is created, so this loop holds one buffer at a
        // time.
        NBuffer* b = new NBuffer;
        benchmark::DoNotOptimize(b);
        delete b;
    }
}
BENCHMARK(BM_NBufferPooledNewDelete);
