#include <benchmark/benchmark.h>

// Filled by the preset store work.
static void BM_PresetStorePlaceholder(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_PresetStorePlaceholder);
