#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "system/threads/NThreadPool.h"

namespace {

class EmptyTask : public NThreadPool::Task
{
public:
    void ProcessTask() override { benchmark::ClobberMemory(); }
};

// One task: queued, taken by a worker, run, waited for by spinning.
void BM_PoolRoundTrip(benchmark::State& state)
{
    NThreadPool pool;
    pool.Initialize(int(state.range(0)));
    EmptyTask task;
    for (auto _ : state)
    {
        pool.AddTask(task, 2, 1);
        task.TaskWait(false);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolRoundTrip)->Arg(1)->Arg(8)->UseRealTime();

// Sixteen tasks queued at once, then all waited for.
void BM_PoolBatchOf16(benchmark::State& state)
{
    NThreadPool pool;
    pool.Initialize(8);
    EmptyTask tasks[16];
    for (auto _ : state)
    {
        for (EmptyTask& t : tasks)
            pool.AddTask(t, 2, 1);
        for (EmptyTask& t : tasks)
            t.TaskWait(false);
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_PoolBatchOf16)->UseRealTime();

// Baseline: a hand-off to one standing thread through a mutex and a
// condition variable, answered the same way.
void BM_ConditionVariableRoundTrip(benchmark::State& state)
{
    std::mutex lock;
    std::condition_variable wake, done;
    int requested = 0, answered = 0;
    bool stop = false;
    std::thread worker([&] {
        std::unique_lock<std::mutex> guard(lock);
        for (;;)
        {
            wake.wait(guard, [&] { return stop || requested != answered; });
            if (stop)
                return;
            ++answered;
            done.notify_one();
        }
    });
    for (auto _ : state)
    {
        std::unique_lock<std::mutex> guard(lock);
        ++requested;
        wake.notify_one();
        done.wait(guard, [&] { return requested == answered; });
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        stop = true;
    }
    wake.notify_one();
    worker.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConditionVariableRoundTrip)->UseRealTime();

} // namespace
