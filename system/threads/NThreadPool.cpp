#include "system/threads/NThreadPool.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <thread>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/locks/NSpinLock.h"

namespace {

void AppendError(NStringT<60>& errorText, NStringT<60> const& message)
{
    if (!errorText.IsEmpty())
        errorText << "\n";
    errorText << message;
}

int ClampPriority(int priority) noexcept
{
    return std::clamp(priority, 0, NThreadPool::kPriorityCount - 1);
}

} // namespace

// ---- tasks ----

NStringT<60> NThreadPool::Task::GetTaskName() const
{
    NStringT<60> name;
    name.InitializeInt(static_cast<long long>(reinterpret_cast<uintptr_t>(this)), 16, 16, NChar('0'));
    return name;
}

void NThreadPool::Task::SetNextTask(Task* task, int)
{
    if (chainedTask == task)
        return;
    if (chainedTask != nullptr)
        throw NException(NStringT<60>(), NStringT<60>("Next task already set."), 0);
    chainedTask = task;
    chainedPriority = 2;
}

void NThreadPool::Task::Process(NThreadPool& pool, ThreadType* worker)
{
    bool const wasCancelled = IsCancelled();
    if (!wasCancelled)
    {
        // Every failure is recorded and the task still goes back to idle:
        // a task left marked running would keep its waiters spinning.
        try
        {
            ProcessTask();
        }
        catch (NException& e)
        {
            AppendError(errorText, e.message);
        }
        catch (std::exception& e)
        {
            AppendError(errorText, NStringT<60>(const_cast<char*>(e.what())));
        }
        catch (...)
        {
            AppendError(errorText, NStringT<60>("Unknown exception."));
        }
    }

    bool wake = false;
    {
        NLockerT<1> lock(pool.poolLock, true, 1);
        if (worker != nullptr)
            worker->currentTask.store(nullptr, std::memory_order_release);
        currentWorker.store(nullptr, std::memory_order_release);
        Task* chained = wasCancelled ? nullptr : chainedTask;
        chainedTask = nullptr;
        if (chained == this)
        {
            // Straight from running to queued: a waiter must never see idle
            // while the task is about to run again.
            pool.EnqueueLocked(*this, 2);
            wake = true;
        }
        else
        {
            state.store(kIdle, std::memory_order_release);
            if (chained != nullptr)
            {
                bool queued = false;
                wake = pool.AddTaskLocked(*chained, 2, 1, queued);
            }
        }
    }
    if (wake)
        pool.workSemaphore.Exit(0);
}

void NThreadPool::Task::TaskWait(bool noYield)
{
    auto poll = [this](int times) {
        for (int i = 0; i < times; ++i)
        {
            if (state.load(std::memory_order_acquire) == kIdle)
                return true;
            NSpinPause();
        }
        return false;
    };
    if (state.load(std::memory_order_acquire) == kIdle)
        return;
    for (;;)
    {
        if (poll(64) || poll(256) || poll(256))
            return;
        if (noYield)
        {
            if (poll(256))
                return;
        }
        else
            NYieldThread();
    }
}

// ---- workers ----

NThreadPool::ThreadType::~ThreadType()
{
    StopAndJoin();
}

int NThreadPool::ThreadType::Thread()
{
    for (;;)
    {
        if (IsStopRequested())
            return 1;
        if (!pool->workSemaphore.Enter(true, 0, false))
            continue;
        // After a run the worker looks again before it waits: a unit spent on
        // a task that was not ready must not leave a later task without one.
        for (;;)
        {
            if (IsStopRequested())
                return 1;
            try
            {
                Task* task = pool->GetTaskToProcess(*this);
                if (task == nullptr)
                    break; // unready tasks wait for the next AddTask
                task->Process(*pool, this);
            }
            catch (...)
            {
                // A worker never dies of a task: failures of the task itself
                // are recorded by Process, anything else is dropped here.
            }
        }
    }
}

// ---- the pool ----

NThreadPool::~NThreadPool()
{
    DestroyThreads();
    DropQueuedTasks();
}

int NThreadPool::GetQueuedCount(int priority) const noexcept
{
    if (priority < 0 || priority >= kPriorityCount)
        return 0;
    NLockerT<1> lock(const_cast<NLock&>(poolLock), true, 1);
    return queues[priority].count;
}

void NThreadPool::Initialize(int count)
{
    if (count < 0)
        count = std::max<int>(int(std::thread::hardware_concurrency()), kMinimumDefaultWorkers);
    if (workerCount.load(std::memory_order_acquire) == count)
        return;
    NLockerT<1> lock(workersLock, true, 1);
    if (workers.count == count)
        return;
    DestroyThreads();
    for (int i = 0; i < count; ++i)
    {
        ThreadType* worker = new ThreadType(*this);
        try
        {
            worker->Run();
        }
        catch (...)
        {
            delete worker;
            throw;
        }
        workers.Add(worker);
        workerCount.store(workers.count, std::memory_order_release);
    }
    for (int i = 0; i < workers.count; ++i)
        workers.data[i]->CreateSystemThread();
}

void NThreadPool::DestroyThreads()
{
    NLockerT<1> lock(workersLock, true, 1);
    if (workers.count == 0)
        return;
    for (int i = 0; i < workers.count; ++i)
    {
        workers.data[i]->RequestStop();
        workers.data[i]->startSignal.Signal();
    }
    for (int i = 0; i < workers.count; ++i)
        workSemaphore.Exit(0);
    for (int i = 0; i < workers.count; ++i)
    {
        ThreadType* worker = workers.data[i];
        if (worker->status.load(std::memory_order_acquire) != NThread::kStatusNotStarted && worker->HasSystemThread())
        {
            if (worker->running.Enter(true, 0, false))
                worker->running.Exit(0);
        }
    }
    for (int i = 0; i < workers.count; ++i)
        delete workers.data[i];
    workers.Clear(0, 1);
    workerCount.store(0, std::memory_order_release);
}

void NThreadPool::DropQueuedTasks()
{
    NLockerT<1> lock(poolLock, true, 1);
    for (Queue& queue : queues)
    {
        while (queue.first != nullptr)
        {
            Task& task = *queue.first;
            UnlinkLocked(queue, task);
            task.chainedTask = nullptr;
            task.cancelled.store(1, std::memory_order_release);
            task.state.store(Task::kIdle, std::memory_order_release);
        }
    }
}

void NThreadPool::EnqueueLocked(Task& task, int priority) noexcept
{
    Queue& queue = queues[ClampPriority(priority)];
    task.cancelled.store(0, std::memory_order_release);
    task.previous = queue.last;
    task.next = nullptr;
    if (queue.last != nullptr)
        queue.last->next = &task;
    else
        queue.first = &task;
    queue.last = &task;
    ++queue.count;
    task.state.store(Task::kQueued, std::memory_order_release);
}

void NThreadPool::UnlinkLocked(Queue& queue, Task& task) noexcept
{
    if (task.previous != nullptr)
        task.previous->next = task.next;
    else
        queue.first = task.next;
    if (task.next != nullptr)
        task.next->previous = task.previous;
    else
        queue.last = task.previous;
    task.previous = nullptr;
    task.next = nullptr;
    --queue.count;
}

bool NThreadPool::AddTaskLocked(Task& task, int priority, char chain, bool& result)
{
    switch (task.state.load(std::memory_order_acquire))
    {
    case Task::kQueued:
        result = false;
        return false;
    case Task::kRunning:
        result = chain != 0;
        if (chain != 0)
            task.SetNextTask(&task, 2);
        return false;
    default:
        EnqueueLocked(task, priority);
        result = true;
        return true;
    }
}

bool NThreadPool::AddTask(Task& task, int priority, char chain)
{
    bool result = false;
    bool wake;
    {
        NLockerT<1> lock(poolLock, true, 1);
        wake = AddTaskLocked(task, priority, chain, result);
    }
    if (wake)
        workSemaphore.Exit(0);
    return result;
}

bool NThreadPool::CancelTask(Task& task, int timeoutMs)
{
    ThreadType* runner = nullptr;
    bool result = false;
    {
        NLockerT<1> lock(poolLock, true, 1);
        task.cancelled.store(1, std::memory_order_release);
        int32_t const state = task.state.load(std::memory_order_acquire);
        if (state == Task::kQueued)
        {
            RemoveTask(task);
            task.chainedTask = nullptr;
            task.state.store(Task::kIdle, std::memory_order_release);
            result = true;
        }
        else if (state == Task::kRunning)
        {
            // Dropping the chain means a run that ends is the last one, so a
            // following TaskWait reliably sees the task come to rest.
            task.chainedTask = nullptr;
            if (timeoutMs >= 1)
                runner = task.currentWorker.load(std::memory_order_acquire);
        }
    }
    if (runner != nullptr)
    {
        for (int i = 0; i < timeoutMs && task.currentWorker.load(std::memory_order_acquire) == runner; ++i)
            usleep(1000);
        result = true;
    }
    return result;
}

void NThreadPool::RemoveTask(Task& task)
{
    NLockerT<1> lock(poolLock, true, 1);
    for (Queue& queue : queues)
    {
        for (Task* t = queue.first; t != nullptr; t = t->next)
        {
            if (t == &task)
            {
                UnlinkLocked(queue, task);
                return;
            }
        }
    }
}

NThreadPool::Task* NThreadPool::GetTaskToProcess(ThreadType& worker)
{
    NLockerT<1> lock(poolLock, true, 1);
    for (int priority = kPriorityCount - 1; priority >= 0; --priority)
    {
        Queue& queue = queues[priority];
        for (Task* task = queue.first; task != nullptr; task = task->next)
        {
            if (!task->IsReady())
                continue;
            UnlinkLocked(queue, *task);
            worker.currentTask.store(task, std::memory_order_release);
            task->currentWorker.store(&worker, std::memory_order_release);
            task->state.store(Task::kRunning, std::memory_order_release);
            return task;
        }
    }
    return nullptr;
}
