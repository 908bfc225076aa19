#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "base/events/NEvent.h"
#include "base/keywords/NSystemKeywords.h"
#include "base/locks/NLock.h"
#include "base/locks/NSemaphore.h"

class NThread;

// Record handed to the handlers of a thread's start and end events.
struct NOnThreadNotifyParams : NEventParams
{
    NOnThreadNotifyParams() noexcept = default;
    explicit NOnThreadNotifyParams(NThread* thread_) noexcept : thread(thread_) {}
    NThread* thread = nullptr;
};

// A system semaphore starting empty. Without auto-reset a waiter that passes
// signals it again, so the signal stays set for every waiter.
class NSignal : public NSemaphore
{
public:
    // Any thread. Throws NException when the system refuses a semaphore.
    explicit NSignal(bool autoReset_) : NSemaphore(0), autoReset(autoReset_ ? 1 : 0) {}

    // Any thread; blocks. False when the system wait failed.
    bool Wait();
    // Any thread.
    void Signal() { Exit(0); }

    char autoReset;
};

// The only way the framework starts a system thread: created idle, started
// by Run, runs the virtual body and stops on request.
class NThread
{
public:
    // The keyword enumeration of thread priorities (layout value "threadpriority").
    using Priority = NThreadPriority;

    static constexpr int32_t kStatusNotStarted = int32_t(0x80000001u);
    static constexpr int32_t kStatusRunning = int32_t(0x80000000u);

    // Any thread; allocates the two semaphores (throws NException when the
    // system refuses them).
    NThread();
    NThread(NThread const&) = delete;
    NThread& operator=(NThread const&) = delete;
    // Any thread but this one: requests a stop, releases a thread that never
    // started and joins it.
    virtual ~NThread();

    // The body, run on the new thread; the default calls the body callable.
    virtual int Thread();
    // Run on the new thread after the body; does nothing here.
    virtual void FinishThread() {}

    // Any thread. Creates the system thread if needed and lets it start.
    void Run();
    // Any thread. Creates the system thread, which waits for Run. Throws
    // NException "Could not create thread." when the system refuses one.
    void CreateSystemThread();

    // Any thread. True once a system thread exists.
    bool HasSystemThread() const noexcept { return hasSystemThread.load(std::memory_order_acquire); }
    // Any thread; no allocation.
    void RequestStop() noexcept { stopRequests.fetch_add(1, std::memory_order_acq_rel); }
    bool IsStopRequested() const noexcept { return stopRequests.load(std::memory_order_acquire) >= 1; }

    pthread_t systemThread{};
    NSignal startSignal{true};
    std::atomic<int32_t> status{kStatusNotStarted};
    std::function<int()> body;
    std::atomic<int32_t> stopRequests{0};
    NLock threadLock;
    NSemaphore running{1};
    NEventProcessor* notificationProcessor = nullptr;
    // Nothing in the system attaches handlers; users may observe a thread.
    NEvent<NOnThreadNotifyParams, NHandlerNoAdditionals> endEvent;
    NEvent<NOnThreadNotifyParams, NHandlerNoAdditionals> startEvent;

protected:
    // Any thread but this one. Stops and joins; derived classes whose body
    // may still run call it in their own destructor, while their part lives.
    void StopAndJoin();

private:
    std::atomic<bool> hasSystemThread{false};
};

// Entry function of every system thread; the argument is the NThread.
void* NThreadProc(void* argument);
