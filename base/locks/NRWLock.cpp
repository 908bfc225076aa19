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
    int i = FindReader(thread);
    return i >= 0 && readers.data[i].count > 0;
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
        waitingWriters.fetch_add(1, std::memory_order_relaxed);
        for (;;)
        {
            NSpinLockLock(guard);
            if (IsFreeForWriter(me))
            {
                waitingWriters.fetch_sub(1, std::memory_order_relaxed);
                writerCount.store(1, std::memory_order_relaxed);
                writer.store(me, std::memory_order_relaxed);
                NSpinLockUnlock(guard);
                return true;
            }
            // A reader that waited here could wait forever for another reader
            // doing the same, so an upgrade only tries.
            bool const reads = FindReader(me) >= 0;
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
        int i = FindReader(me);
        if (i >= 0 && readers.data[i].count > 0)
        {
            ++readers.data[i].count;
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
    if (writerCount.fetch_sub(1, std::memory_order_relaxed) <= 1)
        writer.store(0, std::memory_order_relaxed);
}

bool NRWLock::IsReadByCaller() noexcept
{
    uint32_t const me = NCurrentThreadID();
    NSpinLocker locked((NSpinLockLock(guard), &guard));
    return FindReader(me) >= 0;
}
