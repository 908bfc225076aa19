// The audio level analyser on 60 s of mono audio at 48 kHz: the peaks of 10 ms windows
// (6000 points) and of 0.1 ms windows (600000 points), scanned and swapped into the
// envelope, repair included.
#include <benchmark/benchmark.h>

#include <cmath>

#include "base/locks/NRWLock.h"
#include "bench/gui_builtin_style_fixture.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/envelopes/NSampleLevelAnalyzer.h"

namespace
{
void BM_LevelAnalyser60s(benchmark::State& state)
{
    static bool const ready = benchstyle::PrepareProductStyle();
    (void)ready;
    benchstyle::Desk desk;
    NRWLock lock;
    NEnvelopeGraph graph;
    graph.envelope->synchronizer = &lock;
    NEnvelopeGraphMenu::NSampleLevelAnalyzer analyser(desk.app, graph);
    int const frames = 60 * 48000;
    analyser.sample.Create(1, 48000.0, frames, 1);
    float* const samples = analyser.sample.channelData[0];
    for (int i = 0; i < frames; ++i)
        samples[i] = float(std::sin(i * 0.0575) * (0.5 + 0.5 * std::sin(i * 1e-5)));
    analyser.startTime = 0.0;
    analyser.endTime = 60.0;
    *analyser.detail.value = state.range(0) * 1e-4;
    for (auto _ : state)
    {
        analyser.Generate();
        benchmark::DoNotOptimize(graph.envelope->GetCount());
    }
    state.counters["points"] = graph.envelope->GetCount();
    state.SetItemsProcessed(state.iterations() * frames);
}
} // namespace

// Detail in units of 0.1 ms: 10 ms and 0.1 ms.
BENCHMARK(BM_LevelAnalyser60s)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond);
