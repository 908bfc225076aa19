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
// pool exists while some object does: the first allocation makes a block,
// and a block goes back to the system with the last object carved from it,
// so an instance that is destroyed gives back the blocks it filled although
// other instances' objects live on, and a library that is unloaded after its
// last object went holds nothing. An object that outlives static destruction
// still finds its pool (the state is plain data, never destroyed). Blocks are
// aligned to their size, so an object's block is its address masked. Main
// thread or any thread; waits for a short spin lock.
template <class T, int BlockBytes>
class NSharedPoolT
{
    static_assert(BlockBytes > 0 && (BlockBytes & (BlockBytes - 1)) == 0, "an object's block is its address masked");
    static_assert(alignof(T) <= alignof(std::max_align_t), "objects start at the block's alignment");

    struct Block
    {
        Block* previous; // in the list of blocks with room
        Block* next;
        void* freeList;      // returned objects, newest first
        unsigned char* carve; // the first never used object
        size_t used;
        bool listed;
    };
    static constexpr size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }
    static constexpr size_t Slot()
    {
        return RoundUp(sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T),
                       alignof(T) < alignof(void*) ? alignof(void*) : alignof(T));
    }
    static constexpr size_t Header() { return RoundUp(sizeof(Block), alignof(std::max_align_t)); }
    static_assert(static_cast<size_t>(BlockBytes) >= Header() + Slot(), "a block holds an object");

public:
    // Uninitialised memory for one T; throws std::bad_alloc.
    static void* Alloc()
    {
        Guard guard;
        Block* b = state.room;
        if (b == nullptr)
        {
            void* memory = std::aligned_alloc(static_cast<size_t>(BlockBytes), static_cast<size_t>(BlockBytes));
            if (memory == nullptr)
                throw std::bad_alloc();
            b = ::new (memory) Block{nullptr, nullptr, nullptr, static_cast<unsigned char*>(memory) + Header(), 0, false};
            Link(b);
            ++state.blocks;
        }
        void* p;
        if (b->freeList != nullptr)
        {
            p = b->freeList;
            b->freeList = *static_cast<void**>(p);
        }
        else
        {
            p = b->carve;
            b->carve += Slot();
        }
        ++b->used;
        ++state.live;
        if (b->freeList == nullptr && !HasRoomToCarve(b))
            Unlink(b);
        return p;
    }
    static void Free(void* p) noexcept
    {
        if (p == nullptr)
            return;
        Guard guard;
        Block* const b = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(BlockBytes - 1));
        --state.live;
        if (--b->used == 0)
        {
            if (b->listed)
                Unlink(b);
            --state.blocks;
            b->~Block();
            std::free(b);
            return;
        }
        *static_cast<void**>(p) = b->freeList;
        b->freeList = p;
        if (!b->listed)
            Link(b);
    }
    // Objects allocated and not yet freed, the blocks held, and whether there are any.
    static size_t Live() noexcept
    {
        Guard guard;
        return state.live;
    }
    static size_t Blocks() noexcept
    {
        Guard guard;
        return state.blocks;
    }
    static bool HoldsBlocks() noexcept { return Blocks() != 0; }
    // Objects one block holds.
    static constexpr size_t PerBlock() { return (static_cast<size_t>(BlockBytes) - Header()) / Slot(); }

private:
    struct State
    {
        Block* room; // blocks with room, the most recently listed first
        size_t live;
        size_t blocks;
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
    static bool HasRoomToCarve(Block const* b) noexcept
    {
        return b->carve + Slot() <= reinterpret_cast<unsigned char const*>(b) + BlockBytes;
    }
    static void Link(Block* b) noexcept
    {
        b->previous = nullptr;
        b->next = state.room;
        if (state.room != nullptr)
            state.room->previous = b;
        state.room = b;
        b->listed = true;
    }
    static void Unlink(Block* b) noexcept
    {
        if (b->previous != nullptr)
            b->previous->next = b->next;
        else
            state.room = b->next;
        if (b->next != nullptr)
            b->next->previous = b->previous;
        b->previous = b->next = nullptr;
        b->listed = false;
    }
    static inline constinit State state{nullptr, 0, 0, ATOMIC_FLAG_INIT};
};
