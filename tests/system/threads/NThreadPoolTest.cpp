#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "system/threads/NThreadPool.h"
#include "tests/support/NStringTestUtil.h"

namespace {

// Far beyond any run here, also under sanitizers on a loaded machine, yet
// below the CTest time-out so that a stuck run reports itself.
constexpr auto kWaitLimit = std::chrono::seconds(120);
constexpr auto kSpinLimit = std::chrono::seconds(30);

// Spins until the condition holds; the pool's own waits never sleep either.
// Bounded by the clock: under load a yield may take a whole time slice.
template <class F>
bool SpinUntil(F&& condition)
{
    auto const deadline = std::chrono::steady_clock::now() + kSpinLimit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The pool whose state a stuck test reports, if any.
std::atomic<NThreadPool*> gWatchedPool{nullptr};

struct WatchPool
{
    explicit WatchPool(NThreadPool& pool) { gWatchedPool.store(&pool); }
    ~WatchPool() { gWatchedPool.store(nullptr); }
    WatchPool(WatchPool const&) = delete;
    WatchPool& operator=(WatchPool const&) = delete;
};

// TaskWait has no limit by design, so a lost wake-up would hang the run.
// Past the limit this names the test, dumps the watched pool and aborts:
// a failure with a message instead of a stuck CI job.
class Watchdog
{
public:
    Watchdog() : thread([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            isDone = true;
        }
        wake.notify_all();
        thread.join();
    }
    Watchdog(Watchdog const&) = delete;
    Watchdog& operator=(Watchdog const&) = delete;

private:
    void Watch()
    {
        std::unique_lock<std::mutex> guard(lock);
        if (wake.wait_for(guard, kWaitLimit, [this] { return isDone; }))
            return;
        ::testing::TestInfo const* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "\n%s.%s: still waiting after %lld s; the pool looks stuck.\n",
                     test != nullptr ? test->test_suite_name() : "?", test != nullptr ? test->name() : "?",
                     static_cast<long long>(kWaitLimit.count()));
        // Read without the pool lock: a stuck run may be holding it.
        if (NThreadPool* pool = gWatchedPool.load())
        {
            int posted = -1;
            sem_getvalue(&pool->workSemaphore.handle, &posted);
            std::fprintf(stderr, "  work units: counter %d, posted %d\n", int(pool->workSemaphore.counter.load()),
                         posted);
            for (int p = 0; p < NThreadPool::kPriorityCount; ++p)
                std::fprintf(stderr, "  queue %d: %d task(s)\n", p, int(pool->queues[p].count));
            for (int i = 0; i < pool->GetWorkerCount(); ++i)
            {
                NThreadPool::ThreadType* worker = pool->workers.data[i];
                NThreadPool::Task* task = worker->currentTask.load();
                std::fprintf(stderr, "  worker %d: status %d, stop %d, running %p (state %d)\n", i,
                             int(worker->status.load()), int(worker->stopRequests.load()), static_cast<void*>(task),
                             task != nullptr ? int(task->GetState()) : -1);
            }
        }
        std::fflush(stderr);
        std::abort();
    }

    std::mutex lock;
    std::condition_variable wake;
    bool isDone = false;
    std::thread thread;
};

// A task that records its runs in a shared log.
class LogTask : public NThreadPool::Task
{
public:
    LogTask(std::vector<int>& log_, std::mutex& lock_, int id_) : log(log_), lock(lock_), id(id_) {}
    void ProcessTask() override
    {
        std::lock_guard<std::mutex> guard(lock);
        log.push_back(id);
    }
    std::vector<int>& log;
    std::mutex& lock;
    int id;
};

// Holds its worker until opened, so the test decides when the queue is served.
class GateTask : public NThreadPool::Task
{
public:
    void ProcessTask() override
    {
        ++runs;
        isRunning.store(true);
        while (!isOpen.load())
            std::this_thread::yield();
        isRunning.store(false);
    }
    std::atomic<bool> isOpen{false};
    std::atomic<bool> isRunning{false};
    std::atomic<int> runs{0};
};

class ReadyTask : public LogTask
{
public:
    using LogTask::LogTask;
    bool IsReady() override { return isReady.load(); }
    std::atomic<bool> isReady{false};
};

// One worker held by a gate, so queued tasks wait for the test.
struct HeldPool
{
    HeldPool()
    {
        pool.Initialize(1);
        EXPECT_TRUE(pool.AddTask(gate, 4, 1));
        EXPECT_TRUE(SpinUntil([&] { return gate.isRunning.load(); })) << "the worker never took the gate";
    }
    void Release()
    {
        gate.isOpen.store(true);
        gate.TaskWait(false);
    }
    NThreadPool pool;
    WatchPool watch{pool};
    GateTask gate;
    std::vector<int> log;
    std::mutex lock;
};

} // namespace

// Every test runs under a watchdog, pool destruction included.
class ThreadPool : public ::testing::Test
{
    Watchdog watchdog;
};

TEST_F(ThreadPool, HigherPriorityFirstThenQueueOrder)
{
    HeldPool held;
    LogTask a(held.log, held.lock, 1), b(held.log, held.lock, 2), c(held.log, held.lock, 3);
    EXPECT_TRUE(held.pool.AddTask(a, 1, 1));
    EXPECT_TRUE(held.pool.AddTask(b, 1, 1));
    EXPECT_TRUE(held.pool.AddTask(c, 3, 1));
    held.Release();
    a.TaskWait(false);
    b.TaskWait(false);
    c.TaskWait(false);
    EXPECT_EQ(held.log, (std::vector<int>{3, 1, 2}));
}

TEST_F(ThreadPool, UnreadyTaskStaysQueuedWhileOthersRun)
{
    HeldPool held;
    ReadyTask unready(held.log, held.lock, 9);
    LogTask same(held.log, held.lock, 1), lower(held.log, held.lock, 2);
    held.pool.AddTask(unready, 4, 1);
    held.pool.AddTask(same, 4, 1);
    held.pool.AddTask(lower, 0, 1);
    held.Release();
    same.TaskWait(false);
    lower.TaskWait(false);
    EXPECT_EQ(held.log, (std::vector<int>{1, 2}));
    EXPECT_EQ(unready.GetState(), NThreadPool::Task::kQueued);
    EXPECT_EQ(held.pool.GetQueuedCount(4), 1);

    // Not-ready tasks wait for the next AddTask to wake a worker. Regression:
    // that unit went to the older task and the new one was left queued.
    unready.isReady.store(true);
    LogTask waker(held.log, held.lock, 5);
    held.pool.AddTask(waker, 0, 1);
    unready.TaskWait(false);
    waker.TaskWait(false);
    EXPECT_EQ(held.log, (std::vector<int>{1, 2, 9, 5}));
}

TEST_F(ThreadPool, AddingAQueuedTaskKeepsItsPlace)
{
    HeldPool held;
    LogTask a(held.log, held.lock, 1), b(held.log, held.lock, 2);
    EXPECT_TRUE(held.pool.AddTask(a, 1, 1));
    EXPECT_TRUE(held.pool.AddTask(b, 1, 1));
    EXPECT_FALSE(held.pool.AddTask(a, 1, 1));
    EXPECT_FALSE(held.pool.AddTask(a, 4, 0)); // another priority changes nothing either
    EXPECT_EQ(held.pool.GetQueuedCount(1), 2);
    EXPECT_EQ(held.pool.GetQueuedCount(4), 0);
    held.Release();
    a.TaskWait(false);
    b.TaskWait(false);
    EXPECT_EQ(held.log, (std::vector<int>{1, 2}));
}

TEST_F(ThreadPool, ChainingARunningTaskRunsItOnceMore)
{
    NThreadPool pool;
    WatchPool watch(pool);
    pool.Initialize(2);
    GateTask task;
    ASSERT_TRUE(pool.AddTask(task, 2, 1));
    ASSERT_TRUE(SpinUntil([&] { return task.isRunning.load(); }));
    EXPECT_FALSE(pool.AddTask(task, 2, 0)); // without the chain flag nothing changes
    EXPECT_TRUE(pool.AddTask(task, 2, 1));
    EXPECT_TRUE(pool.AddTask(task, 2, 1)); // already chained to itself: nothing more
    task.isOpen.store(true);
    task.TaskWait(false);
    EXPECT_EQ(task.runs.load(), 2);
}

TEST_F(ThreadPool, ChainedTaskIsQueuedWhenTheRunEnds)
{
    HeldPool held;
    LogTask first(held.log, held.lock, 1), second(held.log, held.lock, 2);
    first.SetNextTask(&second, 4);
    EXPECT_EQ(first.chainedPriority, 2);
    first.SetNextTask(&second, 0); // the same task again: accepted
    LogTask other(held.log, held.lock, 3);
    try
    {
        first.SetNextTask(&other, 2);
        FAIL() << "a second chained task was accepted";
    }
    catch (NException& e)
    {
        EXPECT_EQ(Utf8(e.message), "Next task already set.");
    }
    held.pool.AddTask(first, 0, 1);
    held.Release();
    first.TaskWait(false);
    ASSERT_TRUE(SpinUntil([&] {
        std::lock_guard<std::mutex> guard(held.lock);
        return held.log.size() == 2;
    }));
    second.TaskWait(false);
    EXPECT_EQ(held.log, (std::vector<int>{1, 2}));
    EXPECT_EQ(first.chainedTask, nullptr);
}

TEST_F(ThreadPool, CancelQueuedIdleAndRunningTasks)
{
    HeldPool held;
    LogTask queued(held.log, held.lock, 1), idle(held.log, held.lock, 2);
    held.pool.AddTask(queued, 2, 1);
    EXPECT_TRUE(held.pool.CancelTask(queued, 0));
    EXPECT_EQ(queued.GetState(), NThreadPool::Task::kIdle);
    EXPECT_EQ(held.pool.GetQueuedCount(2), 0);
    EXPECT_FALSE(held.pool.CancelTask(idle, 100));

    // Running, time-out 0: not waited for, but the task sees the flag.
    EXPECT_FALSE(held.pool.CancelTask(held.gate, 0));
    EXPECT_TRUE(held.gate.IsCancelled());
    held.Release();
    EXPECT_TRUE(held.log.empty()) << "a cancelled task ran";
}

namespace {

// Runs until it sees its cancelled flag.
class CooperativeTask : public NThreadPool::Task
{
public:
    void ProcessTask() override
    {
        isRunning.store(true);
        while (!IsCancelled())
            std::this_thread::yield();
        hasStopped.store(true);
    }
    std::atomic<bool> isRunning{false};
    std::atomic<bool> hasStopped{false};
};

} // namespace

TEST_F(ThreadPool, CancellingARunningTaskWaitsForItsRun)
{
    NThreadPool pool;
    WatchPool watch(pool);
    pool.Initialize(1);
    CooperativeTask task;
    pool.AddTask(task, 2, 1);
    ASSERT_TRUE(SpinUntil([&] { return task.isRunning.load(); }));
    pool.AddTask(task, 2, 1); // chained to itself: the cancel drops the chain
    EXPECT_TRUE(pool.CancelTask(task, 10000));
    task.TaskWait(true);
    EXPECT_TRUE(task.hasStopped.load());
    EXPECT_EQ(task.GetState(), NThreadPool::Task::kIdle);
}

namespace {

class ThrowingTask : public NThreadPool::Task
{
public:
    explicit ThrowingTask(int kind_) : kind(kind_) {}
    void ProcessTask() override
    {
        ++runs;
        if (kind == 0)
            throw NException(NStringT<60>(), NStringT<60>("first"), 0);
        if (kind == 1)
            throw std::runtime_error("not ours");
        throw 42;
    }
    int kind;
    std::atomic<int> runs{0};
};

} // namespace

// Regression: a failure other than NException left the task marked running
// and killed its worker.
TEST_F(ThreadPool, FailingTasksRecordTheErrorAndComeToRest)
{
    struct Case
    {
        char const* name;
        int kind;
        char const* firstError;
    };
    Case const cases[] = {{"framework exception", 0, "first"},
                          {"standard exception", 1, "not ours"},
                          {"anything else", 2, "Unknown exception."}};
    NThreadPool pool;
    WatchPool watch(pool);
    pool.Initialize(1); // one worker: it must survive every case
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThrowingTask task(c.kind);
        pool.AddTask(task, 1, 1);
        task.TaskWait(false);
        pool.AddTask(task, 1, 1);
        task.TaskWait(false);
        EXPECT_EQ(task.runs.load(), 2);
        EXPECT_EQ(Utf8(task.errorText), std::string(c.firstError) + "\n" + c.firstError);
    }
    EXPECT_EQ(pool.GetWorkerCount(), 1);
}

// Regression: tasks dropped at shutdown stayed marked queued, so waiting on
// them never ended.
TEST_F(ThreadPool, DestroyedPoolNeverRunsQueuedTasks)
{
    std::vector<int> log;
    std::mutex lock;
    LogTask a(log, lock, 1), b(log, lock, 2);
    GateTask gate;
    {
        NThreadPool pool;
        WatchPool watch(pool);
        pool.Initialize(1);
        pool.AddTask(gate, 4, 1);
        ASSERT_TRUE(SpinUntil([&] { return gate.isRunning.load(); }));
        pool.AddTask(a, 0, 1);
        pool.AddTask(b, 3, 1);
        NThreadPool::ThreadType* worker = pool.workers.data[0];
        std::thread opener([&] {
            while (!worker->IsStopRequested())
                std::this_thread::yield();
            gate.isOpen.store(true);
        });
        pool.DestroyThreads(); // waits for the gate's run, then the worker ends
        opener.join();
        EXPECT_EQ(a.GetState(), NThreadPool::Task::kQueued);
    }
    EXPECT_TRUE(log.empty());
    for (LogTask* t : {&a, &b})
    {
        EXPECT_EQ(t->GetState(), NThreadPool::Task::kIdle);
        EXPECT_TRUE(t->IsCancelled());
        t->TaskWait(false); // returns at once
    }
}

TEST_F(ThreadPool, DefaultWorkerCountIsHardwareThreadsButAtLeastEight)
{
    NThreadPool pool;
    WatchPool watch(pool);
    pool.Initialize(-1);
    int const expected = std::max(8, int(std::thread::hardware_concurrency()));
    ASSERT_EQ(pool.GetWorkerCount(), expected);
    NThreadPool::ThreadType* first = pool.workers.data[0];
    pool.Initialize(-1);
    EXPECT_EQ(pool.workers.data[0], first) << "a second default Initialize re-created the workers";
    pool.Initialize(3);
    EXPECT_EQ(pool.GetWorkerCount(), 3);
}

// From the audio thread: with every worker busy, queuing touches only the
// user-space counter; the system semaphore is never posted.
TEST_F(ThreadPool, QueuingWithoutWaitingWorkerPostsNothing)
{
    HeldPool held;
    ASSERT_EQ(held.pool.workSemaphore.counter.load(), 0);
    LogTask a(held.log, held.lock, 1), b(held.log, held.lock, 2);
    held.pool.AddTask(a, 1, 1);
    held.pool.AddTask(b, 1, 1);
    int posted = -1;
    sem_getvalue(&held.pool.workSemaphore.handle, &posted);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(held.pool.workSemaphore.counter.load(), 2);
    held.Release();
    a.TaskWait(false);
    b.TaskWait(false);
}

TEST_F(ThreadPool, TaskNameIsTheAddressInSixteenHexDigits)
{
    struct Nothing : NThreadPool::Task
    {
        void ProcessTask() override {}
    } task;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%016llX", (unsigned long long)(uintptr_t)&task);
    EXPECT_EQ(Utf8(task.GetTaskName()), expected);
}

namespace {

class CountTask : public NThreadPool::Task
{
public:
    void ProcessTask() override { total->fetch_add(1, std::memory_order_relaxed); }
    std::atomic<int>* total = nullptr;
};

} // namespace

// Many producers, many workers, tasks re-queued as soon as they rest; every
// run is counted once. Run it under ThreadSanitizer too.
TEST_F(ThreadPool, ProducersOnManyThreads)
{
    NThreadPool pool;
    WatchPool watch(pool);
    pool.Initialize(8);
    constexpr int kProducers = 4, kTasksEach = 16, kRounds = 200;
    std::atomic<int> total{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        producers.emplace_back([&pool, &total, p] {
            std::vector<CountTask> tasks(kTasksEach);
            for (CountTask& t : tasks)
                t.total = &total;
            for (int round = 0; round < kRounds; ++round)
            {
                for (int i = 0; i < kTasksEach; ++i)
                    EXPECT_TRUE(pool.AddTask(tasks[i], (i + p) % 5, 1));
                for (CountTask& t : tasks)
                    t.TaskWait((round & 1) != 0);
            }
        });
    }
    for (std::thread& t : producers)
        t.join();
    EXPECT_EQ(total.load(), kProducers * kTasksEach * kRounds);
}
