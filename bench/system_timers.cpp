// The main loop's timer queue with 1000 timers on a virtual clock: a pump per
// millisecond with periods spread from 1 to 1000 ms, a pump where all 1000 are
// due at once, and restarting one timer among 1000. Beside each, the plain
// baseline of a vector scanned for the earliest due timer at every tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "system/timers/NTimer.h"

namespace
{
constexpr int kTimers = 1000;
int64_t virtualNow = 0;
int64_t ticks = 0;

struct Clock
{
    Clock()
    {
        virtualNow = 0;
        ticks = 0;
        NTimer::SetClock([] { return virtualNow; });
    }
    ~Clock() { NTimer::SetClock(nullptr); }
};

std::vector<std::unique_ptr<NTimer>> MakeTimers(bool spread)
{
    std::vector<std::unique_ptr<NTimer>> timers;
    for (int i = 0; i < kTimers; ++i)
    {
        timers.push_back(std::make_unique<NTimer>());
        timers.back()->Start(spread ? 1 + (i * 7919) % kTimers : 10, [] { ++ticks; });
    }
    return timers;
}

// A vector scanned for the earliest due entry per tick.
struct PlainQueue
{
    struct Entry
    {
        int64_t due, interval;
    };
    std::vector<Entry> entries;
    int Pump(int64_t now)
    {
        int ran = 0;
        for (;;)
        {
            Entry* earliest = nullptr;
            for (Entry& e : entries)
            {
                if (e.due <= now && (earliest == nullptr || e.due < earliest->due))
                    earliest = &e;
            }
            if (earliest == nullptr)
                return ran;
            earliest->due += earliest->interval;
            benchmark::DoNotOptimize(++ticks);
            ++ran;
        }
    }
};

PlainQueue MakePlain(bool spread)
{
    PlainQueue q;
    for (int i = 0; i < kTimers; ++i)
    {
        int64_t const interval = spread ? 1 + (i * 7919) % kTimers : 10;
        q.entries.push_back({interval, interval});
    }
    return q;
}

void BM_TimerPumpEveryMs(benchmark::State& state)
{
    Clock clock;
    auto const timers = MakeTimers(true);
    for (auto _ : state)
    {
        ++virtualNow;
        benchmark::DoNotOptimize(NTimer::Pump());
    }
    state.SetItemsProcessed(ticks);
}
BENCHMARK(BM_TimerPumpEveryMs);

void BM_PlainQueuePumpEveryMs(benchmark::State& state)
{
    Clock clock;
    PlainQueue q = MakePlain(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(q.Pump(++virtualNow));
    state.SetItemsProcessed(ticks);
}
BENCHMARK(BM_PlainQueuePumpEveryMs);

void BM_TimerPumpAllDue(benchmark::State& state)
{
    Clock clock;
    auto const timers = MakeTimers(false);
    for (auto _ : state)
    {
        virtualNow += 10;
        benchmark::DoNotOptimize(NTimer::Pump());
    }
    state.SetItemsProcessed(ticks);
}
BENCHMARK(BM_TimerPumpAllDue);

void BM_PlainQueuePumpAllDue(benchmark::State& state)
{
    Clock clock;
    PlainQueue q = MakePlain(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(q.Pump(virtualNow += 10));
    state.SetItemsProcessed(ticks);
}
BENCHMARK(BM_PlainQueuePumpAllDue);

void BM_TimerRestartAmong1000(benchmark::State& state)
{
    Clock clock;
    auto const timers = MakeTimers(true);
    int i = 0;
    for (auto _ : state)
    {
        timers[size_t(i)]->Start(1 + i);
        i = (i + 1) % kTimers;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerRestartAmong1000);
} // namespace
