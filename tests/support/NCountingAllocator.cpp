/*
 * Replaces the global allocation functions so that a test can count allocations and make some of
 * them fail. The operator new forms lead to CountedAllocate, which counts, injects failures and
 * then allocates; the C functions, where replaced, count but don't inject. An AllocationScope
 * switches this on through process-wide atomics, so allocations of other threads are included.
 */
#include "tests/support/NCountingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZN_SANITIZED_MALLOC 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(ZN_SANITIZED_MALLOC)
// Without a sanitizer (which owns malloc itself) the C allocator is counted
// too: containers that grow through malloc and realloc must show up.
#define ZN_COUNT_MALLOC 1
// The glibc entry points behind the C functions; calling malloc from its own replacement would
// recurse without end.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
#endif

namespace
{
std::atomic<bool> gIsCounting{false};
std::atomic<int64_t> gAllocations{0};
std::atomic<int64_t> gBytes{0};
std::atomic<int> gFailuresToInject{0};

// Returns null on failure and leaves the choice between throwing and returning null to the
// operator. Alignment 0 stands for the default.
void* CountedAllocate(size_t n, size_t alignment) noexcept
{
    if (gIsCounting.load(std::memory_order_relaxed))
    {
        // Counted before the failure check, so a request that is made to fail still adds to both
        // totals.
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        gBytes.fetch_add(int64_t(n), std::memory_order_relaxed);
        int failures = gFailuresToInject.load(std::memory_order_relaxed);
        // A failed exchange reloads the remaining number, so threads racing here use up exactly
        // the requested number of failures and never push it below zero.
        while (failures > 0)
            if (gFailuresToInject.compare_exchange_weak(failures, failures - 1))
                return nullptr;
    }
    // malloc may return null for zero bytes, which the callers would take for a failure.
    if (n == 0)
        n = 1;
    if (alignment <= alignof(std::max_align_t))
    {
#ifdef ZN_COUNT_MALLOC
        return __libc_malloc(n); // counted above, not again
#else
        return std::malloc(n);
#endif
    }
    // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 128. Bytes()
    // still reports the 100 asked for.
    return std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
}
} // namespace

namespace zntest
{
AllocationScope::AllocationScope() noexcept
{
    gAllocations.store(0);
    gBytes.store(0);
    gFailuresToInject.store(0);
    // Switched on last, so counting starts from cleared totals.
    gIsCounting.store(true);
}

// Ends counting for the whole process, which is why an inner scope would also stop an outer one.
AllocationScope::~AllocationScope()
{
    gIsCounting.store(false);
    gFailuresToInject.store(0);
}

int64_t AllocationScope::Count() const noexcept { return gAllocations.load(); }

int64_t AllocationScope::Bytes() const noexcept { return gBytes.load(); }

// Replaces any number still pending instead of adding to it. Call it after the scope is
// constructed, as the constructor resets it to zero.
void InjectAllocationFailures(int n) noexcept { gFailuresToInject.store(n); }
} // namespace zntest

// The replacements pair malloc with free; the compiler cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t n)
{
    if (void* p = CountedAllocate(n, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, std::nothrow_t const&) noexcept { return CountedAllocate(n, 0); }
void* operator new[](size_t n, std::nothrow_t const&) noexcept { return CountedAllocate(n, 0); }
void* operator new(size_t n, std::align_val_t a)
{
    if (void* p = CountedAllocate(n, size_t(a)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n, std::align_val_t a) { return operator new(n, a); }
void* operator new(size_t n, std::align_val_t a, std::nothrow_t const&) noexcept { return CountedAllocate(n, size_t(a)); }
// Every form of delete ends in free, since both malloc and aligned_alloc memory may be released
// that way.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

#ifdef ZN_COUNT_MALLOC
namespace
{
// Must not allocate through malloc itself, as it runs inside each replacement.
inline void CountMalloc(size_t n) noexcept
{
    if (gIsCounting.load(std::memory_order_relaxed))
    {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        gBytes.fetch_add(int64_t(n), std::memory_order_relaxed);
    }
}
} // namespace

extern "C" void* malloc(size_t n)
{
    CountMalloc(n);
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t count, size_t n)
{
    CountMalloc(count * n);
    return __libc_calloc(count, n);
}
extern "C" void* realloc(void* p, size_t n)
{
    // Counts the full new size, not the growth: going from 100 to 150 bytes adds 150.
    CountMalloc(n);
    return __libc_realloc(p, n);
}
#endif
