/*
 * Runs real threads and checks what they leave behind: the body's result as the status, a stop
 * before the start, bodies that fail, the threads the start and end events run on, and a signal
 * shared by two waiters. Tests that call Run poll through SpinUntil before they check results,
 * because the work finishes at a moment they do not control. Observer stores the ID of the thread
 * each handler ran on, for comparison with the test's own. Where an Observer is used, it is
 * declared before the thread and so outlives it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/core/NException.h"
#include "base/events/NEvent.h"
#include "system/module/NModule.h"
#include "system/threads/NThread.h"
#include "base/locks/NThreadID.h"

namespace {

// The limit counts tries, not time. It returns at the first true, so a condition with a side
// effect, such as taking a semaphore, succeeds only once.
template <class F>
bool SpinUntil(F&& condition)
{
    for (long i = 0; i < 2000000000L; ++i)
    {
        if (condition())
            return true;
        std::this_thread::yield();
    }
    return false;
}

class Observer : public NEventTarget
{
public:
    ~Observer() override { Clear(); }
    void OnStart(NOnThreadNotifyParams& p)
    {
        // The ID goes in before the sender, so a poller that sees startThread set cannot yet rely
        // on sender.
        startThread.store(NCurrentThreadID());
        sender.store(p.thread);
    }
    void OnEnd(NOnThreadNotifyParams& p)
    {
        endThread.store(NCurrentThreadID());
        sender.store(p.thread);
    }
    // Zero means the handler has not run; the tests count on real thread IDs being nonzero.
    std::atomic<uint32_t> startThread{0};
    std::atomic<uint32_t> endThread{0};
    std::atomic<NThread*> sender{nullptr};
};

} // namespace

TEST(Thread, BodyResultBecomesTheStatus)
{
    NThread thread;
    EXPECT_EQ(thread.status.load(), NThread::kStatusNotStarted);
    std::atomic<uint32_t> bodyThread{0};
    thread.body = [&] {
        bodyThread.store(NCurrentThreadID());
        return 7;
    };
    thread.Run();
    ASSERT_TRUE(SpinUntil([&] { return thread.status.load() == 7; }));
    EXPECT_NE(bodyThread.load(), 0u);
    EXPECT_NE(bodyThread.load(), NCurrentThreadID());
}

TEST(Thread, StopBeforeStartNeverRunsTheBody)
{
    std::atomic<int> runs{0};
    {
        NThread thread;
        thread.body = [&] { return ++runs; };
        thread.CreateSystemThread(); // created, waiting for the start signal
        EXPECT_TRUE(thread.HasSystemThread());
    } // the destructor asks for a stop and releases the waiting thread
    EXPECT_EQ(runs.load(), 0);
}

TEST(Thread, FailingBodiesReleaseTheRunningSemaphore)
{
    struct Case
    {
        char const* name;
        int kind; // 0 NException, 1 other exception, 2 empty body
    };
    for (Case const c : {Case{"framework exception", 0}, Case{"other exception", 1}, Case{"empty body", 2}})
    {
        SCOPED_TRACE(c.name);
        Observer observer; // its start handler marks that the thread began
        NThread thread;
        thread.startEvent.Add(&observer, &Observer::OnStart);
        // Kind 2 matches neither branch and leaves the body unset.
        if (c.kind == 0)
            thread.body = []() -> int { throw NException(NStringT<60>(), NStringT<60>("stop"), 0); };
        else if (c.kind == 1)
            thread.body = []() -> int { throw 1; };
        thread.Run();
        // Ended: the running semaphore is free again and the status unchanged.
        ASSERT_TRUE(SpinUntil([&] {
            // The start is checked first, so a semaphore that is still free before the thread
            // begins is not taken for the end. A successful Enter must be paired with the Exit
            // below.
            if (observer.startThread.load() == 0 || !thread.running.Enter(false, 0, false))
                return false;
            thread.running.Exit(0);
            return true;
        }));
        EXPECT_EQ(thread.status.load(), NThread::kStatusRunning);
    }
}

TEST(Thread, StartEventRunsOnTheNewThreadAndEndEventOnTheProcessor)
{
    // Events cross threads under the event lock, which is taken only while
    // a module keeps the globals initialised.
    NModule& module = NCreateModule(NStringT<60>("ThreadEvents"));
    NModuleAddRef(module);
    Observer observer;
    NEventProcessor processor;
    std::atomic<bool> done{false};
    {
        NThread thread;
        thread.startEvent.Add(&observer, &Observer::OnStart);
        thread.endEvent.Add(&observer, &Observer::OnEnd);
        thread.notificationProcessor = &processor;
        thread.body = [&] {
            done.store(true);
            return 0;
        };
        thread.Run();
        // The single queued entry is the end event; the start event has already run on the new
        // thread without passing through this queue.
        ASSERT_TRUE(SpinUntil([&] { return processor.GetCount() == 1; }));
        EXPECT_NE(observer.startThread.load(), 0u);
        EXPECT_NE(observer.startThread.load(), NCurrentThreadID());
        EXPECT_EQ(observer.endThread.load(), 0u) << "the end event ran before the processor was drained";
        processor.ExecuteEvents();
        EXPECT_EQ(observer.endThread.load(), NCurrentThreadID());
        EXPECT_EQ(observer.sender.load(), &thread);
    }
    EXPECT_TRUE(done.load());
    NModuleDecRef(module);
}

TEST(Signal, WithoutAutoResetEveryWaiterPasses)
{
    NSignal signal(false);
    std::atomic<int> passed{0};
    std::thread a([&] { passed += signal.Wait() ? 1 : 0; });
    std::thread b([&] { passed += signal.Wait() ? 1 : 0; });
    // One call serves both waiters, whether or not they are waiting yet. If the signal reset after
    // the first, the other join would block.
    signal.Signal();
    a.join();
    b.join();
    EXPECT_EQ(passed.load(), 2);
}
