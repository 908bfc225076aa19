#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NListT.h"
#include "base/strings/NString.h"
#include "base/locks/NLock.h"
#include "base/locks/NSemaphore.h"
#include "system/threads/NThread.h"

// A fixed set of worker threads running tasks from five priority queues
// (4 first). Tasks are intrusive list nodes owned by their users, so
// queuing, choosing and cancelling never allocate.
class NThreadPool
{
public:
    class ThreadType;

    static constexpr int kPriorityCount = 5;
    static constexpr int kMinimumDefaultWorkers = 8;

    // A unit of work. Its users own it; the pool never deletes a task. Before
    // deleting one, cancel it (CancelTask) and wait for it (TaskWait): then
    // the pool holds no reference to it.
    class Task
    {
    public:
        enum State : int32_t
        {
            kIdle = 0,
            kQueued = 1,
            kRunning = 2,
        };

        Task() = default;
        Task(Task const&) = delete;
        Task& operator=(Task const&) = delete;
        virtual ~Task() = default;

        // Worker thread. The work; NException texts are collected in errorText.
        virtual void ProcessTask() = 0;
        // Worker thread, under the pool lock. A task that is not ready stays
        // queued and is skipped.
        virtual bool IsReady() { return true; }
        // Any thread; allocates. The address as 16 upper-case hex digits.
        virtual NStringT<60> GetTaskName() const;

        // Worker thread (or any thread with worker null). Runs the task once
        // unless cancelled, then makes it idle or queues its chained task.
        void Process(NThreadPool& pool, ThreadType* worker);
        // Any thread, the audio thread included: spins and yields, never
        // sleeps. Returns when the task is idle.
        void TaskWait(bool noYield);
        // Under the pool lock. Records the task to queue when this run ends;
        // the priority argument has no effect (chained tasks run at 2).
        // Throws NException "Next task already set." when another is recorded.
        void SetNextTask(Task* task, int priority);

        int32_t GetState() const noexcept { return state.load(std::memory_order_acquire); }
        bool IsCancelled() const noexcept { return cancelled.load(std::memory_order_acquire) != 0; }

        Task* previous = nullptr;
        Task* next = nullptr;
        std::atomic<int32_t> cancelled{0};
        std::atomic<int32_t> state{kIdle};
        Task* chainedTask = nullptr;
        int32_t chainedPriority = 2;
        // The worker running the task, set and cleared with the worker's
        // current task; compared, never followed, by CancelTask.
        std::atomic<ThreadType*> currentWorker{nullptr};
        // Written by the worker; read it after TaskWait.
        NStringT<60> errorText;
    };

    // One worker: takes a unit of the work semaphore, then a task.
    class ThreadType final : public NThread
    {
    public:
        explicit ThreadType(NThreadPool& owner) : pool(&owner) {}
        ~ThreadType() override;
        // The worker loop; returns 1 when asked to stop.
        int Thread() override;

        NThreadPool* pool;
        // Set under the pool lock; read without it while cancelling.
        std::atomic<Task*> currentTask{nullptr};
    };

    // Intrusive doubly linked queue of one priority.
    struct Queue
    {
        Task* first = nullptr;
        Task* last = nullptr;
        int32_t count = 0;
    };

    // Any thread; no workers until Initialize.
    NThreadPool() = default;
    NThreadPool(NThreadPool const&) = delete;
    NThreadPool& operator=(NThreadPool const&) = delete;
    // Stops the workers; tasks still queued are dropped without running
    // (left idle and cancelled).
    ~NThreadPool();

    // Any thread but a worker. A negative count means the hardware threads,
    // at least 8. Nothing happens when the pool already has that many workers.
    void Initialize(int count);
    // Any thread, the audio thread included: takes the pool lock only for the
    // queue and wakes a worker without a system call when none waits.
    // priority 0 to 4. True when queued, or when chained to itself while running
    // (chain set). Throws NException "Next task already set." (see SetNextTask).
    bool AddTask(Task& task, int priority, char chain);
    // Any thread. True when the task was queued (it is unlinked and never runs)
    // or found running (then waits up to timeoutMs milliseconds for the run to
    // end, sleeping 1 ms at a time). The task's chained task is dropped.
    bool CancelTask(Task& task, int timeoutMs);
    // Under the pool lock. Unlinks a queued task; its state is not changed.
    void RemoveTask(Task& task);
    // Worker thread. The oldest ready task of the highest priority, now running.
    Task* GetTaskToProcess(ThreadType& worker);
    // Any thread but a worker. Stops and deletes every worker.
    void DestroyThreads();
    // Any thread but a worker. Unlinks every queued task without running it;
    // each becomes idle and cancelled so that its users' waits end.
    void DropQueuedTasks();

    // Any thread; no allocation.
    int GetWorkerCount() const noexcept { return workerCount.load(std::memory_order_acquire); }
    int GetQueuedCount(int priority) const noexcept;

    Queue queues[kPriorityCount];
    NLock poolLock;
    NFastSemaphore workSemaphore;
    NPointerList<ThreadType, 0> workers;

private:
    friend class Task;
    // Under the pool lock. Appends an idle or running task and marks it queued.
    void EnqueueLocked(Task& task, int priority) noexcept;
    // Under the pool lock. AddTask's decision; true when a worker must be woken.
    bool AddTaskLocked(Task& task, int priority, char chain, bool& result);
    void UnlinkLocked(Queue& queue, Task& task) noexcept;

    // Serialises Initialize and DestroyThreads, which users call from
    // several threads when their first instances are set up.
    NLock workersLock;
    std::atomic<int> workerCount{0};
};
