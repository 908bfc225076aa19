#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "base/core/NLockerT.h"
#include "base/locks/NLock.h"

// Fixed-block object pool. Objects are carved from chained blocks and
// recycled through a free list (most recently returned first). Blocks go back
// to the system only when the pool is destroyed. The flag is 1 in every instance.
template <class T, char Flag, int BlockBytes>
class NMemoryPoolT
{
    // Functions, so that a pool of a type only declared so far can be a member.
    static constexpr size_t Slot() { return sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T); }
    // The block's first word links to the previous block; the first object
    // starts 8 object sizes in, which keeps it aligned like T.
    static constexpr size_t Header() { return 8 * Slot(); }

public:
    NMemoryPoolT() noexcept = default;
    NMemoryPoolT(NMemoryPoolT const&) = delete;
    NMemoryPoolT& operator=(NMemoryPoolT const&) = delete;
    // Frees every block; objects still in use must not be touched afterwards.
    ~NMemoryPoolT()
    {
        while (blocks != nullptr)
        {
            unsigned char* previous = *reinterpret_cast<unsigned char**>(blocks);
            std::free(blocks);
            blocks = previous;
        }
    }

    // Any thread; waits for the pool's lock. Uninitialised memory for one T.
    // Calls the system allocator once per block; throws std::bad_alloc.
    void* Alloc()
    {
        static_assert(alignof(T) <= alignof(std::max_align_t), "malloc alignment suffices");
        static_assert(static_cast<size_t>(BlockBytes) >= Header() + Slot(), "a block holds an object");
        NLockerT<1> guard(lock, true, 1);
        if (freeList != nullptr)
        {
            void* p = freeList;
            freeList = *static_cast<void**>(p);
            return p;
        }
        if (next == nullptr || next >= limit)
        {
            void* block = std::malloc(static_cast<size_t>(BlockBytes));
            if (block == nullptr)
                throw std::bad_alloc();
            unsigned char* b = static_cast<unsigned char*>(block);
            *reinterpret_cast<unsigned char**>(b) = blocks;
            blocks = b;
            next = b + Header();
            limit = b + BlockBytes - Slot() + 1;
        }
        void* p = next;
        next += Slot();
        return p;
    }
    // Any thread; waits for the pool's lock. Puts p on the free list.
    void Free(void* p)
    {
        if (p == nullptr)
            return;
        NLockerT<1> guard(lock, true, 1);
        *static_cast<void**>(p) = freeList;
        freeList = p;
    }

    unsigned char* blocks = nullptr;
    unsigned char* next = nullptr;
    unsigned char* limit = nullptr;
    void* freeList = nullptr;
    NLock lock;
};

// A process-wide pool of one object kind, for objects of many owners. The
// pool exists while some object does: the first allocation makes it, the
// free of the last object gives every block back. So a library that is
// unloaded after its last object went holds nothing, and an object that
// outlives static destruction still finds its pool (the state is plain data,
// never destroyed). Main thread or any thread; waits for a short spin lock.
template <class T, int BlockBytes>
class NSharedPoolT
{
public:
    static void* Alloc()
    {
        Guard guard;
        if (state.pool == nullptr)
            state.pool = new NMemoryPoolT<T, (char)1, BlockBytes>();
        void* p = state.pool->Alloc();
        ++state.live;
        return p;
    }
    static void Free(void* p) noexcept
    {
        if (p == nullptr)
            return;
        Guard guard;
        state.pool->Free(p);
        if (--state.live == 0)
        {
            delete state.pool;
            state.pool = nullptr;
        }
    }
    // Objects allocated and not yet freed, and whether the pool holds blocks.
    static size_t Live() noexcept
    {
        Guard guard;
        return state.live;
    }
    static bool HoldsBlocks() noexcept
    {
        Guard guard;
        return state.pool != nullptr;
    }

private:
    struct State
    {
        NMemoryPoolT<T, (char)1, BlockBytes>* pool;
        size_t live;
        std::atomic_flag busy;
    };
    struct Guard
    {
        Guard() noexcept
        {
            while (state.busy.test_and_set(std::memory_order_acquire))
                ;
        }
        ~Guard() { state.busy.clear(std::memory_order_release); }
    };
    static inline constinit State state{nullptr, 0, ATOMIC_FLAG_INIT};
};
