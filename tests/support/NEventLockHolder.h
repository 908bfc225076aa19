#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/events/NEventSynchronizer.h"

namespace zntest
{
// Another thread holds the process-wide event lock from construction until
// Release(). It gives up after 30 s, so code that does wait for the lock
// fails its test instead of hanging it.
class EventLockHolder
{
public:
    EventLockHolder() : holder([this] { Hold(); })
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return held; });
    }
    EventLockHolder(EventLockHolder const&) = delete;
    EventLockHolder& operator=(EventLockHolder const&) = delete;
    ~EventLockHolder()
    {
        if (holder.joinable())
            Release();
    }

    // Lets the lock go; whether it was still held, so that nothing before
    // this call waited it out.
    bool Release()
    {
        bool const stillHeld = !released.load();
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_all();
        holder.join();
        return stillHeld;
    }

private:
    void Hold()
    {
        {
            NEventSynchronizer eventLock;
            std::unique_lock<std::mutex> lock(mutex);
            held = true;
            wake.notify_all();
            wake.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
        }
        released.store(true);
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool held = false;
    bool done = false;
    std::atomic<bool> released{false};
    // Last: the thread starts once everything it touches is made.
    std::thread holder;
};
} // namespace zntest
