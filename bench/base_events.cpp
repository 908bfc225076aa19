// Cost of raising events at once (the audio-thread path) and of draining a
// processor's queue (the heartbeat path).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/events/NEvent.h"

namespace
{
using NotifyEvent = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;

// As in the plug-in: the globals are up, so attaching and queuing take the event lock.
struct GlobalsUp
{
    GlobalsUp() { NGlobalsInitialized.store(1); }
} const globalsUp;

struct Sink : NEventTarget
{
    void On(NOnNotifyParams& p) { sum += p.detail; }
    int64_t sum = 0;
};

// Baseline: the same member call made directly through a member pointer.
void BM_DirectMemberCall(benchmark::State& state)
{
    Sink sink;
    void (Sink::* volatile method)(NOnNotifyParams&) = &Sink::On;
    NOnNotifyParams record(nullptr, 1);
    for (auto _ : state)
    {
        (sink.*method)(record);
        benchmark::DoNotOptimize(sink.sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectMemberCall);

void BM_ExecuteImmediately(benchmark::State& state)
{
    NotifyEvent event;
    Sink sinks[8];
    for (int i = 0; i < state.range(0); ++i)
        event.Add(&sinks[i], &Sink::On);
    for (auto _ : state)
    {
        bool ok = event.ExecuteImmediately(NOnNotifyParams(nullptr, 1));
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExecuteImmediately)->Arg(1)->Arg(2)->Arg(8);

void BM_DrainQueue(benchmark::State& state)
{
    int const n = static_cast<int>(state.range(0));
    NotifyEvent event;
    NEventProcessor processor;
    Sink sink;
    event.Add(&sink, &Sink::On);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < n; ++i)
            event.Execute(processor, NOnNotifyParams(nullptr, i));
        state.ResumeTiming();
        processor.ExecuteEvents();
        benchmark::DoNotOptimize(sink.sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_DrainQueue)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

void BM_RaiseQueued(benchmark::State& state)
{
    int const n = 1000;
    NotifyEvent event;
    NEventProcessor processor;
    Sink sink;
    event.Add(&sink, &Sink::On);
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
            event.Execute(processor, NOnNotifyParams(nullptr, i));
        state.PauseTiming();
        processor.ExecuteEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RaiseQueued);
} // namespace
