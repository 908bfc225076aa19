#include "base/locks/NRWLock.h"

#include "base/locks/NThreadID.h"

int NRWLock::FindReader(uint32_t thread) const noexcept
{
    for (int i = 0; i < readers.count; ++i)
    {
        if (readers.data[i].thread == thread)
            return i;
    }
    return -1;
}

bool NRWLock::Reads(uint32_t thread) const noexcept
{
    return slotReader.load(std::memory_order_relaxed) == thread || FindReader(thread) >= 0;
}

void NRWLock::AddRead(uint32_t thread)
{
    int i = FindReader(thread);
    if (i >= 0)
        ++readers.data[i].count;
    else
        readers.Add(NThreadCounter::NThreadListItem{thread, 1});
}

// Under the guard. No writer, and no other thread reads.
bool NRWLock::IsFreeForWriter(uint32_t thread) const noexcept
{
    if (writer.load(std::memory_order_relaxed) != 0)
        return false;
    uint32_t const slot = slotReader.load(std::memory_order_seq_cst);
    if (slot != 0 && slot != thread)
        return false;
    return readers.count == 0 || (readers.count == 1 && readers.data[0].thread == thread);
}

// Under the guard. New readers give way to waiting writers in half of each
// group of 16 polls; a thread that already reads is never held back.
bool NRWLock::ReaderMayPass(uint32_t thread, int poll) const noexcept
{
    if (writer.load(std::memory_order_relaxed) != 0)
        return false;
    if (poll % 16 >= 8 || readersFirst.load(std::memory_order_relaxed) != 0 ||
        waitingWriters.load(std::memory_order_relaxed) == 0)
        return true;
    return Reads(thread);
}

// Rounds of 64, 256 and 256 polls, then 256 more (noYield) or a yield. The
// writer field is read without the guard; test runs only when it could pass.
template <class Test>
void NRWLock::Poll(bool noYield, Test test)
{
    static constexpr int kRounds[] = {64, 256, 256};
    for (int round : kRounds)
    {
        for (int i = 0; i < round; ++i)
        {
            NSpinPause();
            if (writer.load(std::memory_order_relaxed) == 0 && test())
                return;
        }
    }
    if (noYield)
    {
        for (int i = 0; i < 256; ++i)
        {
            NSpinPause();
            if (writer.load(std::memory_order_relaxed) == 0 && test())
                return;
        }
    }
    else
        NYieldThread();
}

bool NRWLock::Enter(bool wait, int mode, bool noYield)
{
    uint32_t const me = NCurrentThreadID();
    if (mode != 0)
    {
        if (writer.load(std::memory_order_relaxed) == me)
        {
            writerCount.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        if (outer == nullptr)
            return EnterExclusive(me, wait, noYield);
        // A block in progress on this thread (outer's tried entry) keeps
        // every other writer of this lock off already and never waits here.
        // Any other caller takes outer exclusively: a writer of it again, a
        // reader of it only by trying, as every upgrade.
        if (outer->writer.load(std::memory_order_relaxed) != me &&
            outer->slotReader.load(std::memory_order_relaxed) == me)
            return EnterExclusive(me, false, noYield);
        if (!outer->Enter(wait, 1, noYield))
            return false;
        if (!EnterExclusive(me, wait, noYield))
        {
            outer->Exit(1);
            return false;
        }
        outerHeld = true;
        return true;
    }
    return EnterShared(me, wait, noYield);
}

bool NRWLock::EnterExclusive(uint32_t me, bool wait, bool noYield)
{
    // Announced before the slot is read: a slot reader that takes it
    // afterwards sees the writer and gives it back.
    waitingWriters.fetch_add(1, std::memory_order_seq_cst);
    for (;;)
    {
        NSpinLockLock(guard);
        if (IsFreeForWriter(me))
        {
            // The writer stands before the announcement goes, so a slot
            // reader always sees one of them.
            writerCount.store(1, std::memory_order_relaxed);
            writer.store(me, std::memory_order_seq_cst);
            waitingWriters.fetch_sub(1, std::memory_order_seq_cst);
            NSpinLockUnlock(guard);
            return true;
        }
        // A reader that waited here could wait forever for another reader
        // doing the same, so an upgrade only tries.
        bool const reads = Reads(me);
        NSpinLockUnlock(guard);
        if (!wait || reads)
        {
            waitingWriters.fetch_sub(1, std::memory_order_relaxed);
            return false;
        }
        Poll(noYield, [&] {
            NSpinLockLock(guard);
            bool const free = IsFreeForWriter(me);
            NSpinLockUnlock(guard);
            return free;
        });
    }
}

bool NRWLock::EnterShared(uint32_t me, bool wait, bool noYield)
{
    if (writer.load(std::memory_order_relaxed) == me)
    {
        NSpinLocker locked((NSpinLockLock(guard), &guard));
        AddRead(me);
        return true;
    }
    if (!wait)
    {
        NSpinLocker locked((NSpinLockLock(guard), &guard));
        if (writer.load(std::memory_order_relaxed) != 0)
            return false;
        if (readersFirst.load(std::memory_order_relaxed) != 0 || waitingWriters.load(std::memory_order_relaxed) == 0)
        {
            AddRead(me);
            return true;
        }
        if (Reads(me))
        {
            AddRead(me);
            return true;
        }
        return false;
    }
    int poll = 0;
    for (;;)
    {
        {
            NSpinLocker locked((NSpinLockLock(guard), &guard));
            if (ReaderMayPass(me, poll))
            {
                AddRead(me);
                return true;
            }
        }
        Poll(noYield, [&] {
            ++poll;
            NSpinLocker locked((NSpinLockLock(guard), &guard));
            return ReaderMayPass(me, poll);
        });
    }
}

void NRWLock::Exit(int mode)
{
    bool release = false;
    {
        NSpinLocker locked((NSpinLockLock(guard), &guard));
        if (mode == 0)
        {
            int i = FindReader(NCurrentThreadID());
            if (i < 0)
                return;
            if (readers.data[i].count <= 1)
                readers.Delete(i, 0, 0);
            else
                --readers.data[i].count;
            return;
        }
        if (writerCount.fetch_sub(1, std::memory_order_relaxed) > 1)
            return;
        release = outerHeld;
        outerHeld = false;
        writer.store(0, std::memory_order_release);
    }
    // Outside the guard: outer's guard is never taken under this one.
    if (release)
        outer->Exit(1);
}

bool NRWLock::TryRead()
{
    uint32_t const me = NCurrentThreadID();
    uint32_t const slot = slotReader.load(std::memory_order_relaxed);
    if (slot == me)
    {
        // Already reads: never held back.
        ++slotCount;
        return true;
    }
    uint32_t expected = 0;
    if (slot == 0 && slotReader.compare_exchange_strong(expected, me, std::memory_order_seq_cst))
    {
        // Any writer, holding or waiting, turns the slot down; the guarded
        // entry then decides (it lets a thread that already reads pass). The
        // announcement is read first: a writer that took the lock stood as
        // writer before its announcement went.
        if (waitingWriters.load(std::memory_order_seq_cst) == 0 && writer.load(std::memory_order_seq_cst) == 0)
        {
            slotCount = 1;
            return true;
        }
        slotReader.store(0, std::memory_order_release);
    }
    return Enter(false, 0, false);
}

void NRWLock::ExitTriedRead()
{
    if (slotReader.load(std::memory_order_relaxed) == NCurrentThreadID() && slotCount > 0)
    {
        if (--slotCount == 0)
            slotReader.store(0, std::memory_order_release);
        return;
    }
    Exit(0);
}

bool NRWLock::IsReadByCaller() noexcept
{
    uint32_t const me = NCurrentThreadID();
    if (slotReader.load(std::memory_order_relaxed) == me)
        return true;
    NSpinLocker locked((NSpinLockLock(guard), &guard));
    return FindReader(me) >= 0;
}
