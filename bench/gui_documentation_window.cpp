#include <benchmark/benchmark.h>

namespace
{
void Placeholder(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(Placeholder);
} // namespace
