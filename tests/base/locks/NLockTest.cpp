#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/locks/NLock.h"
#include "base/locks/NRWLock.h"
#include "base/locks/NSemaphore.h"
#include "base/locks/NThreadID.h"
#include "tests/base/core/NCoreTestUtil.h"

namespace
{
// Runs f on a fresh thread and waits for its result.
template <class F>
auto OnOtherThread(F f)
{
    return std::async(std::launch::async, f).get();
}

// A helper thread that holds a lock until told to let go.
class Holder
{
public:
    template <class Enter, class Exit>
    Holder(Enter enter, Exit exit)
        : thread([this, enter, exit] {
              enter();
              entered.store(true);
              while (!release.load())
                  std::this_thread::yield();
              exit();
          })
    {
        while (!entered.load())
            std::this_thread::yield();
    }
    ~Holder()
    {
        release.store(true);
        thread.join();
    }

private:
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::thread thread;
};

// A writer on a fresh thread, returned once it waits for the lock; done turns
// true when it got in.
std::thread WaitingWriter(NRWLock& lock, std::atomic<bool>& done)
{
    std::thread writer([&lock, &done] {
        lock.Enter(true, 1, false);
        done.store(true);
        lock.Exit(1);
    });
    while (lock.waitingWriters.load() == 0)
        std::this_thread::yield();
    return writer;
}

bool GuardRaises(NSynchronizer& sync, bool wait, int mode)
{
    try
    {
        NLockerT<1> guard(sync, wait, mode);
        return false;
    }
    catch (NException& e)
    {
        EXPECT_EQ(Narrow(e.message), "Could not acquire lock.");
        return true;
    }
}
} // namespace

TEST(NLock, RecursionReleasesAtTheLastExit)
{
    NLock lock;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(lock.Enter(true, 1, false));
    EXPECT_EQ(lock.recursion.load(), 3);
    for (int i = 0; i < 2; ++i)
    {
        lock.Exit(1);
        EXPECT_FALSE(OnOtherThread([&] { return lock.Enter(false, 1, false); }));
    }
    lock.Exit(1);
    EXPECT_EQ(lock.owner.load(), 0u);
    EXPECT_TRUE(OnOtherThread([&] {
        bool ok = lock.Enter(false, 1, false);
        if (ok)
            lock.Exit(1);
        return ok;
    }));
}

TEST(NLock, GuardOnHeldLockRaisesButSucceedsForTheOwner)
{
    NLock lock;
    {
        Holder other([&] { lock.Enter(true, 1, false); }, [&] { lock.Exit(1); });
        EXPECT_TRUE(GuardRaises(lock, false, 1));
        EXPECT_EQ(lock.recursion.load(), 1); // untouched
    }
    NLockerT<1> outer(lock, true, 1);
    EXPECT_FALSE(GuardRaises(lock, false, 1)); // recursive entry by the owner
    EXPECT_EQ(lock.recursion.load(), 1);
}

TEST(NLock, WaitingEntriesSerialiseCounters)
{
    NLock lock;
    long long shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                NLockerT<1> outer(lock, true, 1);
                NLockerT<1> inner(lock, true, 1);
                ++shared;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared, 80000);
}

TEST(NRWLock, WriterEntersTwiceAndReadsOnce)
{
    NRWLock lock;
    ASSERT_TRUE(lock.Enter(true, 1, false));
    ASSERT_TRUE(lock.Enter(true, 1, false));
    ASSERT_TRUE(lock.Enter(false, 0, false));
    EXPECT_FALSE(OnOtherThread([&] { return lock.Enter(false, 0, false); }));
    lock.Exit(0);
    lock.Exit(1);
    EXPECT_FALSE(OnOtherThread([&] { return lock.Enter(false, 1, false); }));
    lock.Exit(1);
    EXPECT_EQ(lock.writer.load(), 0u);
    EXPECT_EQ(lock.readers.count, 0);
    EXPECT_TRUE(OnOtherThread([&] {
        bool ok = lock.Enter(false, 1, false);
        if (ok)
            lock.Exit(1);
        return ok;
    }));
}

TEST(NRWLock, IsReadByCallerOnlyOnTheReadingThread)
{
    NRWLock lock;
    EXPECT_FALSE(lock.IsReadByCaller());
    ASSERT_TRUE(lock.Enter(false, 0, false));
    EXPECT_TRUE(lock.IsReadByCaller());
    EXPECT_FALSE(OnOtherThread([&] { return lock.IsReadByCaller(); }));
    lock.Exit(0);
    EXPECT_FALSE(lock.IsReadByCaller());
    ASSERT_TRUE(lock.Enter(true, 1, false));
    EXPECT_FALSE(lock.IsReadByCaller()) << "writing is not reading";
    lock.Exit(1);
}

TEST(NRWLock, WaitingWriterBlocksNewTryReadersButNotCurrentOnes)
{
    NRWLock lock;
    ASSERT_TRUE(lock.Enter(false, 0, false)); // this thread reads
    std::atomic<bool> writerDone{false};
    std::thread writer = WaitingWriter(lock, writerDone);
    EXPECT_FALSE(OnOtherThread([&] { return lock.Enter(false, 0, false); }));
    EXPECT_TRUE(OnOtherThread([&] { return GuardRaises(lock, false, 0); }));
    EXPECT_TRUE(lock.Enter(false, 0, false)); // already reads: never held back
    EXPECT_FALSE(writerDone.load());
    lock.Exit(0);
    lock.Exit(0);
    writer.join();
    EXPECT_TRUE(writerDone.load());
    EXPECT_EQ(lock.waitingWriters.load(), 0);
}

TEST(NRWLock, OnlyReaderMayUpgradeByTrying)
{
    NRWLock lock;
    ASSERT_TRUE(lock.Enter(false, 0, false));
    EXPECT_TRUE(lock.Enter(false, 1, false)); // alone: upgrade
    lock.Exit(1);
    EXPECT_TRUE(lock.Enter(true, 1, false)); // a waiting upgrade that need not wait
    lock.Exit(1);
    {
        Holder second([&] { lock.Enter(true, 0, false); }, [&] { lock.Exit(0); });
        EXPECT_FALSE(lock.Enter(false, 1, false));
        EXPECT_EQ(lock.waitingWriters.load(), 0);
    }
    lock.Exit(0);
}

TEST(NRWLock, TwoReadersAskingToUpgradeDoNotDeadlock)
{
    // Both read, then both ask for exclusive entry with wait. Waiting would
    // deadlock, so each upgrade is refused and the guard raises.
    NRWLock lock;
    std::atomic<int> reading{0};
    std::atomic<int> refused{0};
    auto reader = [&] {
        NLockerT<1> read(lock, true, 0);
        reading.fetch_add(1);
        while (reading.load() < 2)
            std::this_thread::yield();
        try
        {
            NLockerT<1> write(lock, true, 1);
        }
        catch (NException&)
        {
            refused.fetch_add(1);
        }
        reading.fetch_add(1);
        while (reading.load() < 4) // both stay readers until both asked
            std::this_thread::yield();
    };
    std::thread a(reader), b(reader);
    a.join();
    b.join();
    EXPECT_EQ(refused.load(), 2);
    EXPECT_EQ(lock.readers.count, 0);
    EXPECT_EQ(lock.waitingWriters.load(), 0);
}

TEST(NRWLock, SharedExitWithoutReadingChangesNothing)
{
    NRWLock lock;
    ASSERT_TRUE(lock.Enter(false, 0, false));
    OnOtherThread([&] {
        lock.Exit(0);
        return 0;
    });
    ASSERT_EQ(lock.readers.count, 1);
    EXPECT_EQ(lock.readers.data[0].count, 1);
    lock.Exit(0);
    EXPECT_EQ(lock.readers.count, 0);
}

TEST(NRWLock, ManyReadersSpillToTheHeapAndWritersExclude)
{
    NRWLock lock;
    std::atomic<int> inside{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 40; ++t)
        readers.emplace_back([&] {
            NLockerT<1> read(lock, true, 0);
            inside.fetch_add(1);
            while (!go.load())
                std::this_thread::yield();
        });
    while (inside.load() < 40)
        std::this_thread::yield();
    EXPECT_EQ(lock.readers.count, 40);
    EXPECT_GT(lock.readers.capacity, 32);
    EXPECT_FALSE(lock.Enter(false, 1, false));
    go.store(true);
    for (auto& t : readers)
        t.join();

    long long value = 0;
    std::vector<std::thread> mixed;
    for (int t = 0; t < 4; ++t)
        mixed.emplace_back([&, t] {
            for (int i = 0; i < 5000; ++i)
            {
                if ((i + t) % 4 == 0)
                {
                    NLockerT<1> write(lock, true, 1);
                    value += 2;
                }
                else
                {
                    NLockerT<1> read(lock, true, 0);
                    EXPECT_EQ(value % 2, 0);
                }
            }
        });
    for (auto& t : mixed)
        t.join();
    EXPECT_EQ(value, 4 * 1250 * 2);
}

// The audio thread's tried entry keeps every rule of a tried shared entry,
// whether it goes through the slot or, with the slot taken, the guarded list.
TEST(NRWLock, TriedReadsExcludeWritersWhetherInTheSlotOrNot)
{
    NRWLock lock;
    auto writerTry = [&] {
        return OnOtherThread([&] {
            bool const ok = lock.Enter(false, 1, false);
            if (ok)
                lock.Exit(1);
            return ok;
        });
    };
    ASSERT_TRUE(lock.TryRead());
    EXPECT_TRUE(lock.IsReadByCaller());
    EXPECT_FALSE(OnOtherThread([&] { return lock.IsReadByCaller(); }));
    EXPECT_FALSE(writerTry());
    {
        // A second thread finds the slot taken and reads through the list.
        Holder second([&] { EXPECT_TRUE(lock.TryRead()); }, [&] { lock.ExitTriedRead(); });
        lock.ExitTriedRead();
        EXPECT_FALSE(lock.IsReadByCaller());
        EXPECT_FALSE(writerTry()) << "the list's reader still excludes writers";
    }
    EXPECT_TRUE(writerTry());
    // Nested, and mixed with the guarded entry, on one thread.
    ASSERT_TRUE(lock.TryRead());
    ASSERT_TRUE(lock.TryRead());
    ASSERT_TRUE(lock.Enter(false, 0, false));
    lock.Exit(0);
    lock.ExitTriedRead();
    EXPECT_TRUE(lock.IsReadByCaller());
    EXPECT_FALSE(writerTry());
    EXPECT_TRUE(lock.Enter(false, 1, false)) << "the only reader may upgrade by trying";
    lock.Exit(1);
    lock.ExitTriedRead();
    EXPECT_FALSE(lock.IsReadByCaller());
    EXPECT_TRUE(writerTry());
    EXPECT_EQ(lock.readers.count, 0);
}

TEST(NRWLock, TriedReadsGiveWayToWritersHoldingOrWaiting)
{
    NRWLock lock;
    {
        Holder writer([&] { lock.Enter(true, 1, false); }, [&] { lock.Exit(1); });
        EXPECT_FALSE(lock.TryRead());
        EXPECT_FALSE(lock.IsReadByCaller());
    }
    ASSERT_TRUE(lock.Enter(true, 1, false));
    EXPECT_TRUE(lock.TryRead()) << "a writer may read";
    lock.ExitTriedRead();
    lock.Exit(1);
    ASSERT_TRUE(lock.TryRead());
    std::atomic<bool> writerDone{false};
    std::thread writer = WaitingWriter(lock, writerDone);
    EXPECT_FALSE(OnOtherThread([&] { return lock.TryRead(); }));
    EXPECT_TRUE(lock.TryRead()) << "already reads: never held back";
    EXPECT_FALSE(writerDone.load());
    lock.ExitTriedRead();
    lock.ExitTriedRead();
    writer.join();
    EXPECT_TRUE(writerDone.load());
    EXPECT_TRUE(lock.TryRead());
    lock.ExitTriedRead();
}

namespace
{
// Two writers of written, each making writes double steps, against two
// threads trying reads of tried until both writers are done: how many
// reads met a half-done change.
int RaceTriedReaders(NRWLock& written, NRWLock& tried, int writes, long long& value)
{
    std::atomic<bool> writing{false};
    std::atomic<int> met{0};
    std::atomic<int> writersDone{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < writes; ++i)
            {
                {
                    NLockerT<1> write(written, true, 1);
                    writing.store(true);
                    ++value;
                    ++value;
                    writing.store(false);
                }
                // Room for the readers between the writes.
                if (i % 8 == 0)
                    std::this_thread::yield();
            }
            writersDone.fetch_add(1);
        });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            for (int reads = 0; writersDone.load() < 2 || reads < 1000;)
            {
                if (!tried.TryRead())
                    continue;
                if (writing.load() || value % 2 != 0)
                    met.fetch_add(1);
                ++reads;
                tried.ExitTriedRead();
            }
        });
    for (auto& t : threads)
        t.join();
    return met.load();
}
} // namespace

// Threads trying reads through the slot against writers: no reader ever
// sees a writer's half-done change, and every write lands.
TEST(NRWLock, TriedReadersNeverMeetAWriterInside)
{
    NRWLock lock;
    long long value = 0;
    EXPECT_EQ(RaceTriedReaders(lock, lock, 20000, value), 0);
    EXPECT_EQ(value, 2 * 20000 * 2);
    EXPECT_EQ(lock.slotReader.load(), 0u);
    EXPECT_EQ(lock.readers.count, 0);
}

// A lock nested in another: each way into its exclusive entry, and what it
// leaves the outer lock in while held and after.
TEST(NRWLock, NestedLockWritersHoldTheOuterLockExclusively)
{
    enum class Outer
    {
        None,
        Writes,
        Block, // the tried entry: a block in progress on the caller's thread
        Reads, // the guarded shared entry
    };
    struct Case
    {
        char const* name;
        Outer caller;
        bool otherBlock;      // a block on another thread holds the outer lock
        bool otherReadsInner; // another thread reads the nested lock
        bool entered;
        bool outerMine; // the outer lock is the caller's exclusively while inside
    };
    Case const cases[] = {
        {"plain writer", Outer::None, false, false, true, true},
        {"writer of the outer lock", Outer::Writes, false, false, true, true},
        {"inside a block", Outer::Block, false, false, true, false},
        {"inside a block, nested lock read elsewhere", Outer::Block, false, true, false, false},
        {"reader of the outer lock upgrades", Outer::Reads, false, false, true, true},
        {"reader of the outer lock beside a block", Outer::Reads, true, false, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NRWLock outer;
        NRWLock inner(&outer);
        bool const holds = c.caller == Outer::Writes  ? outer.Enter(true, 1, false)
                           : c.caller == Outer::Block ? outer.TryRead()
                           : c.caller == Outer::Reads ? outer.Enter(true, 0, false)
                                                      : true;
        ASSERT_TRUE(holds);
        std::unique_ptr<Holder> block, reader;
        if (c.otherBlock)
            block = std::make_unique<Holder>([&] { EXPECT_TRUE(outer.TryRead()); }, [&] { outer.ExitTriedRead(); });
        if (c.otherReadsInner)
            reader = std::make_unique<Holder>([&] { inner.Enter(true, 0, false); }, [&] { inner.Exit(0); });
        // Waiting asked for: where it cannot enter, it comes back at once.
        bool const ok = inner.Enter(true, 1, false);
        EXPECT_EQ(ok, c.entered);
        EXPECT_EQ(outer.writer.load() == NCurrentThreadID(), c.outerMine || c.caller == Outer::Writes);
        bool const blockMayStart = OnOtherThread([&] {
            bool const r = outer.TryRead();
            if (r)
                outer.ExitTriedRead();
            return r;
        });
        EXPECT_EQ(blockMayStart, !(c.outerMine || c.caller == Outer::Writes));
        if (ok)
        {
            EXPECT_TRUE(inner.Enter(true, 1, false)) << "recursive";
            inner.Exit(1);
            EXPECT_EQ(outer.writer.load() == NCurrentThreadID(), c.outerMine) << "held until the last exit";
            inner.Exit(1);
        }
        block.reset();
        reader.reset();
        EXPECT_EQ(outer.writerCount.load() > 0 && outer.writer.load() != 0, c.caller == Outer::Writes)
            << "the nested lock gave its entry back";
        if (c.caller == Outer::Writes)
            outer.Exit(1);
        if (c.caller == Outer::Block)
            outer.ExitTriedRead();
        if (c.caller == Outer::Reads)
            outer.Exit(0);
        EXPECT_EQ(outer.writer.load(), 0u);
        EXPECT_EQ(inner.writer.load(), 0u);
        EXPECT_EQ(outer.waitingWriters.load(), 0);
        EXPECT_TRUE(OnOtherThread([&] {
            bool const r = outer.Enter(false, 1, false);
            if (r)
                outer.Exit(1);
            return r;
        }));
    }
}

// A refused nested entry gives the outer lock back, and a waiting one holds
// the outer lock while it waits, so no block starts meanwhile.
TEST(NRWLock, NestedLockRefusalAndWaitingKeepTheOuterLockRight)
{
    NRWLock outer;
    NRWLock inner(&outer);
    {
        Holder writer([&] { inner.Enter(true, 1, false); }, [&] { inner.Exit(1); });
        EXPECT_FALSE(inner.Enter(false, 1, false));
        EXPECT_FALSE(outer.TryRead()) << "the nested lock's writer shuts blocks out";
    }
    EXPECT_EQ(outer.writer.load(), 0u);
    // The caller reads the nested lock and another thread does too: an upgrade
    // is refused, and the outer entry taken for it goes back.
    ASSERT_TRUE(inner.Enter(true, 0, false));
    {
        Holder reader([&] { inner.Enter(true, 0, false); }, [&] { inner.Exit(0); });
        EXPECT_FALSE(inner.Enter(true, 1, false));
        EXPECT_EQ(outer.writer.load(), 0u);
        EXPECT_EQ(outer.waitingWriters.load(), 0);
    }
    inner.Exit(0);
    // A writer waiting for the nested lock's reader already holds the outer one.
    std::atomic<bool> done{false};
    std::thread writer;
    {
        Holder reader([&] { inner.Enter(true, 0, false); }, [&] { inner.Exit(0); });
        writer = std::thread([&] {
            inner.Enter(true, 1, false);
            done.store(true);
            inner.Exit(1);
        });
        while (inner.waitingWriters.load() == 0)
            std::this_thread::yield();
        EXPECT_FALSE(outer.TryRead());
        EXPECT_FALSE(done.load());
    }
    writer.join();
    EXPECT_TRUE(done.load());
    EXPECT_TRUE(outer.TryRead());
    outer.ExitTriedRead();
}

// Blocks holding only the outer lock's tried entry against writers of the
// nested lock: no block ever sees a writer's half-done change.
TEST(NRWLock, OuterTriedReadersNeverMeetANestedWriterInside)
{
    NRWLock outer;
    NRWLock inner(&outer);
    long long value = 0;
    EXPECT_EQ(RaceTriedReaders(inner, outer, 10000, value), 0);
    EXPECT_EQ(value, 2 * 10000 * 2);
    EXPECT_EQ(outer.writer.load(), 0u);
    EXPECT_EQ(inner.writer.load(), 0u);
    EXPECT_EQ(outer.readers.count, 0);
}

TEST(NFastSemaphore, FailedTryThenExitLeavesOneUnit)
{
    NFastSemaphore sem;
    EXPECT_FALSE(sem.Enter(false, 0, false));
    sem.Exit(0);
    EXPECT_TRUE(sem.Enter(false, 0, false));
    EXPECT_FALSE(sem.Enter(false, 0, false));
}

TEST(NFastSemaphore, UnitsWithoutWaitersStayInTheCounter)
{
    NFastSemaphore sem;
    sem.Exit(0);
    sem.Exit(0);
    EXPECT_EQ(sem.counter.load(), 2);
    EXPECT_TRUE(sem.Enter(false, 0, false));
    EXPECT_TRUE(sem.Enter(false, 0, false));
    EXPECT_EQ(sem.counter.load(), 0);
}

TEST(NFastSemaphore, WaitersWakeOncePerUnit)
{
    NFastSemaphore sem;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < 3; ++t)
        waiters.emplace_back([&] {
            if (sem.Enter(true, 0, false))
                woken.fetch_add(1);
        });
    while (sem.counter.load() > -3)
        std::this_thread::yield();
    for (int i = 0; i < 3; ++i)
        sem.Exit(0);
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 3);
    EXPECT_EQ(sem.counter.load(), 0);
}

TEST(NSemaphore, InitialCountAndTry)
{
    NSemaphore sem(1);
    EXPECT_TRUE(sem.Enter(false, 0, false));
    EXPECT_FALSE(sem.Enter(false, 0, false));
    sem.Exit(0);
    EXPECT_TRUE(sem.Enter(true, 0, false));
}
