#include "system/threads/NThread.h"

#include "base/core/NException.h"
#include "base/core/NLockerT.h"

bool NSignal::Wait()
{
    if (!Enter(true, 0, false))
        return false;
    if (autoReset == 0)
        Signal();
    return true;
}

NThread::NThread() = default;

NThread::~NThread()
{
    StopAndJoin();
}

void NThread::StopAndJoin()
{
    NLockerT<1> lock(threadLock, true, 1);
    if (!hasSystemThread.load(std::memory_order_acquire))
        return;
    RequestStop();
    startSignal.Signal(); // a thread that never started runs through to its end
    pthread_join(systemThread, nullptr);
    hasSystemThread.store(false, std::memory_order_release);
}

int NThread::Thread()
{
    if (!body)
        throw std::bad_function_call();
    return body();
}

void NThread::Run()
{
    NLockerT<1> lock(threadLock, true, 1);
    status.store(kStatusRunning, std::memory_order_release);
    stopRequests.store(0, std::memory_order_release);
    CreateSystemThread();
    status.store(kStatusRunning, std::memory_order_release);
    startSignal.Signal();
}

void NThread::CreateSystemThread()
{
    NLockerT<1> lock(threadLock, true, 1);
    if (hasSystemThread.load(std::memory_order_acquire))
        return;
    // Default scheduling serves: the workers run at normal priority, which the
    // scheduler runs promptly, and raising it would need privileges.
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        throw NException(NStringT<60>(), NStringT<60>("Could not create thread."), 0);
    int const result = pthread_create(&systemThread, &attributes, &NThreadProc, this);
    pthread_attr_destroy(&attributes);
    if (result != 0)
        throw NException(NStringT<60>(), NStringT<60>("Could not create thread."), 0);
    hasSystemThread.store(true, std::memory_order_release);
}

namespace {

void* ThreadResult(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

} // namespace

void* NThreadProc(void* argument)
{
    if (argument == nullptr)
        return ThreadResult(0);
    NThread& thread = *static_cast<NThread*>(argument);
    if (!thread.startSignal.Wait())
        return ThreadResult(0);
    if (!thread.running.Enter(true, 0, false))
        return ThreadResult(0);
    if (thread.IsStopRequested())
    {
        thread.running.Exit(0);
        return ThreadResult(0);
    }

    int result = 0;
    try
    {
        thread.startEvent.ExecuteImmediately(NOnThreadNotifyParams(&thread));
        result = thread.Thread();
        thread.status.store(result, std::memory_order_release);
    }
    catch (NException&)
    {
        result = -1;
    }
    catch (...)
    {
        thread.running.Exit(0);
        return ThreadResult(0);
    }

    try
    {
        thread.FinishThread();
        if (thread.notificationProcessor != nullptr)
            thread.endEvent.Execute(*thread.notificationProcessor, NOnThreadNotifyParams(&thread));
    }
    catch (...)
    {
        result = 0;
    }
    // Released on every path: stopping a pool waits for it.
    thread.running.Exit(0);
    return ThreadResult(result);
}
