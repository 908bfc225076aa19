/*
 * Reserves, trims and returns page-aligned address ranges through mmap, madvise and munmap. Sizes
 * go through the same page rounding, so NVirtualFree given the byte count that was reserved unmaps
 * exactly the pages that were mapped.
 */
#include "base/core/NVirtualMemory.h"

#include <atomic>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
std::atomic<int64_t> pageSize{0};

long long RoundUpToPages(long long bytes) noexcept
{
    long long const page = NGetPageSize();
    // With 4096-byte pages, 1 gives 4096, 4096 stays and 4097 gives 8192.
    return (bytes + page - 1) / page * page;
}
} // namespace

int64_t NGetPageSize() noexcept
{
    // Relaxed order is enough: threads racing here store the same number, and no other data
    // depends on it.
    int64_t size = pageSize.load(std::memory_order_relaxed);
    if (size == 0)
    {
        long const s = sysconf(_SC_PAGESIZE);
        size = s > 0 ? s : 4096;
        pageSize.store(size, std::memory_order_relaxed);
    }
    return size;
}

void* NVirtualReserve(long long bytes) noexcept
{
    if (bytes < 1)
        return nullptr;
    long long const size = RoundUpToPages(bytes);
    // NORESERVE: a large reservation must not count against memory until used.
    void* range = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return range == MAP_FAILED ? nullptr : range;
}

void NVirtualAlloc(void* range, long long currentBytes, long long wantedBytes) noexcept
{
    if (range == nullptr)
        return;
    long long const current = RoundUpToPages(currentBytes < 0 ? 0 : currentBytes);
    long long const wanted = RoundUpToPages(wantedBytes < 0 ? 0 : wantedBytes);
    // Shrinking from 10000 to 5000 bytes with 4096-byte pages drops the one page between offsets
    // 8192 and 12288.
    if (current > wanted)
        madvise(static_cast<char*>(range) + wanted, static_cast<size_t>(current - wanted), MADV_DONTNEED);
}

void NVirtualFree(void* range, long long bytes) noexcept
{
    if (range == nullptr || bytes < 1)
        return;
    munmap(range, static_cast<size_t>(RoundUpToPages(bytes)));
}
