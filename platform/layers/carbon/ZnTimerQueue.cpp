#include "platform/layers/carbon/ZnTimerQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace
{
struct Timer
{
    int id;
    int64_t interval;
    int64_t due;
    ZnTimerCallback callback;
    void* context;
};

struct Queue
{
    std::mutex mutex;
    std::vector<Timer> timers;
    int nextId = 1;
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

std::atomic<ZnTimerClock> injectedClock{nullptr};

int64_t SteadyNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

int64_t ZnTimerQueueNow()
{
    ZnTimerClock const clock = injectedClock.load(std::memory_order_acquire);
    return clock != nullptr ? clock() : SteadyNow();
}

void ZnTimerQueueSetClock(ZnTimerClock clock)
{
    injectedClock.store(clock, std::memory_order_release);
}

int ZnTimerQueueAdd(int64_t intervalMs, ZnTimerCallback callback, void* context)
{
    Queue& q = TheQueue();
    int64_t const interval = intervalMs < 1 ? 1 : intervalMs;
    int64_t const now = ZnTimerQueueNow();
    std::lock_guard<std::mutex> lock(q.mutex);
    int const id = q.nextId++;
    q.timers.push_back(Timer{id, interval, now + interval, callback, context});
    return id;
}

void ZnTimerQueueRemove(int id)
{
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [id](Timer const& t) { return t.id == id; }),
                   q.timers.end());
}

int ZnTimerQueuePump()
{
    Queue& q = TheQueue();
    int ran = 0;
    for (;;)
    {
        // One callback at a time, outside the lock, so a callback may add or
        // remove timers (itself included).
        Timer next{};
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            int64_t const now = ZnTimerQueueNow();
            Timer* earliest = nullptr;
            for (Timer& t : q.timers)
                if (t.due <= now && (earliest == nullptr || t.due < earliest->due))
                    earliest = &t;
            if (earliest == nullptr)
                return ran;
            next = *earliest;
            earliest->due += earliest->interval;
        }
        next.callback(next.context);
        ++ran;
    }
}
