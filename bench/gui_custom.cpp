// The product editor: headless frame times of a full test definition and one knob drag
// step.
#include <benchmark/benchmark.h>

namespace
{
void BM_Placeholder(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_Placeholder);
} // namespace
