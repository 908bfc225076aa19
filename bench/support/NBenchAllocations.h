#pragma once

// Heap calls counted by interposing the C allocator (operator new ends there
// too). Include in exactly one source of a benchmark program: it defines
// malloc, realloc and calloc for the whole program.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_calloc(size_t, size_t);

inline std::atomic<long long> gAllocations{0};

extern "C" void* malloc(size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* realloc(void* p, size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

extern "C" void* calloc(size_t n, size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}

// Sets "allocs/op": heap calls since before, per timed iteration.
inline void CountAllocations(benchmark::State& state, long long before)
{
    state.counters["allocs/op"] = double(gAllocations.load() - before) / double(state.iterations());
}
