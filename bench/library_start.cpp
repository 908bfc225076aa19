// The start function's cost. Its first run happens once per process, so BM_StartLibraryFirst
// is one iteration, timed by hand, and must be the process's first call: it is registered first
// (benchmarks run in registration order) and refuses to run in a process already started. For
// several samples run the program again (e.g. --benchmark_filter=First, in a shell loop).
// BM_StartLibraryLater is what every later entry pays.

#include <benchmark/benchmark.h>

#include <chrono>

#include "library/NLibraryExports.h"
#include "library/NStartLibrary.h"

namespace
{

void BM_StartLibraryFirst(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (NStartLibraryCount() != 0)
        {
            state.SkipWithError("the library was started already: run this in a fresh process");
            break;
        }
        auto const start = std::chrono::steady_clock::now();
        NStartLibrary();
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_StartLibraryFirst)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StartLibraryLater(benchmark::State& state)
{
    NStartLibrary();
    for (auto _ : state)
        NStartLibrary();
}
BENCHMARK(BM_StartLibraryLater);

// A whole exported entry that forwards to a face answering at once.
void BM_EntryAfterStart(benchmark::State& state)
{
    NStartLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetEffectDescriptions(nullptr));
}
BENCHMARK(BM_EntryAfterStart);

} // namespace
