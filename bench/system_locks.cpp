// Uncontended costs of the locks: these are the paths the audio thread and
// the pools take, and they must stay free of system calls.
#include <benchmark/benchmark.h>

#include "base/core/NLockerT.h"
#include "base/locks/NLock.h"
#include "base/locks/NRWLock.h"
#include "base/locks/NSemaphore.h"

// Each benchmark times an enter and exit pair on a lock made before its loop, so construction is
// not measured. Where Exit is called directly, it gets the same number as the Enter it answers.
// Only the last benchmark also runs on several threads.
static void BM_NRWLockTrySharedEnterExit(benchmark::State& state)
{
    NRWLock lock;
    for (auto _ : state)
    {
        bool ok = lock.Enter(false, 0, false);
        benchmark::DoNotOptimize(ok);
        lock.Exit(0);
    }
}
BENCHMARK(BM_NRWLockTrySharedEnterExit);

static void BM_NRWLockExclusiveEnterExit(benchmark::State& state)
{
    NRWLock lock;
    for (auto _ : state)
    {
        bool ok = lock.Enter(true, 1, false);
        benchmark::DoNotOptimize(ok);
        lock.Exit(1);
    }
}
BENCHMARK(BM_NRWLockExclusiveEnterExit);

static void BM_NLockFirstEntry(benchmark::State& state)
{
    NLock lock;
    for (auto _ : state)
    {
        lock.Enter(true, 1, false);
        lock.Exit(1);
    }
}
BENCHMARK(BM_NLockFirstEntry);

static void BM_NLockReentry(benchmark::State& state)
{
    NLock lock;
    // This outer entry is held for the whole loop, so each inner Enter meets a lock its own thread
    // already has. The Exit after the loop balances it.
    lock.Enter(true, 1, false);
    for (auto _ : state)
    {
        lock.Enter(true, 1, false);
        lock.Exit(1);
    }
    lock.Exit(1);
}
BENCHMARK(BM_NLockReentry);

static void BM_NLockerTGuard(benchmark::State& state)
{
    NLock lock;
    for (auto _ : state)
    {
        NLockerT<1> guard(lock, true, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NLockerTGuard);

static void BM_NFastSemaphoreAvailableUnit(benchmark::State& state)
{
    NFastSemaphore sem;
    // Puts one unit in before the loop; each turn takes it and gives it back, so Enter never has
    // to wait.
    sem.Exit(0);
    for (auto _ : state)
    {
        sem.Enter(true, 0, false);
        sem.Exit(0);
    }
}
BENCHMARK(BM_NFastSemaphoreAvailableUnit);

// Readers on several threads: the reader table's guard is the shared cost.
static void BM_NRWLockTrySharedContended(benchmark::State& state)
{
    // The function runs once in each thread, so the lock must be static to be shared; a local one
    // would give every thread its own.
    static NRWLock lock;
    for (auto _ : state)
    {
        // A refused try holds nothing and must not be followed by Exit.
        if (lock.Enter(false, 0, false))
            lock.Exit(0);
    }
}
BENCHMARK(BM_NRWLockTrySharedContended)->Threads(1)->Threads(4);
