#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NSynchronizer.h"
#include "base/locks/NSpinLock.h"
#include "base/locks/NThreadCounter.h"

// Reader/writer lock with per-thread read counts. Any number of threads read;
// one thread writes, recursively, and may also read. The audio thread only
// tries shared entry; a waiting writer makes such tries fail.
//
// A reader may become writer only by trying: an exclusive entry that would
// have to wait while the caller reads is refused at once, because two
// readers waiting to upgrade would wait for each other forever.
class NRWLock final : public NSynchronizer
{
public:
    NRWLock() noexcept = default;
    // A lock nested in outer (an owner's data lock in its processing lock):
    // an exclusive entry takes outer exclusively first, so every writer of
    // this lock also shuts out outer's readers, and a block that holds
    // outer's tried entry needs no entry here. Such a block's own exclusive
    // entry only tries, and takes outer no further.
    explicit NRWLock(NRWLock* outer_) noexcept : outer(outer_) {}
    NRWLock(NRWLock const&) = delete;
    NRWLock& operator=(NRWLock const&) = delete;
    ~NRWLock() = default;

    // Any thread. mode 0 shared, otherwise exclusive. With wait it spins and
    // yields (noYield: spins only) and never fails, except for the refused
    // upgrade above. Without wait it never blocks and makes no system call.
    // Allocates only when more than 32 threads read at once.
    bool Enter(bool wait, int mode, bool noYield) override;
    // The entering thread, with the mode it entered with. A shared exit by a
    // thread that does not read changes nothing.
    void Exit(int mode) override;
    // Any thread; no allocation, no wait beyond the short guard. Whether the
    // calling thread holds a shared entry (a block in progress on it).
    bool IsReadByCaller() noexcept;
    // The audio thread's shared entry: tried, as Enter(false, 0, false), but
    // through one slot taken without the guard while no writer holds or
    // waits, so the block's many entries cost an exchange each. Left with
    // ExitTriedRead on the same thread.
    bool TryRead();
    void ExitTriedRead();

    NSpinLockWord guard{0};
    NListT<NThreadCounter::NThreadListItem, NItemType::Value, 1, 32> readers;
    std::atomic<int32_t> writerCount{0};
    std::atomic<int32_t> waitingWriters{0};
    std::atomic<int32_t> readersFirst{0};
    std::atomic<uint32_t> writer{0};
    // The thread holding the slot (0: free) and its entries through it; the
    // count is only touched by that thread.
    std::atomic<uint32_t> slotReader{0};
    int32_t slotCount = 0;
    NRWLock* const outer = nullptr;
    // Whether the writer's first entry took outer; only the writer touches it.
    bool outerHeld = false;

private:
    int FindReader(uint32_t thread) const noexcept;
    bool Reads(uint32_t thread) const noexcept;
    void AddRead(uint32_t thread);
    bool IsFreeForWriter(uint32_t thread) const noexcept;
    bool EnterExclusive(uint32_t me, bool wait, bool noYield);
    bool EnterShared(uint32_t me, bool wait, bool noYield);
    bool ReaderMayPass(uint32_t thread, int poll) const noexcept;
    template <class Test>
    void Poll(bool noYield, Test test);
};
