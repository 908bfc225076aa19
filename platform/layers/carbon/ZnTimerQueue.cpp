/*
 * Two structures behind one mutex describe the timers: a map from id to timer record, and a set
 * ordered by due time that holds a key for each timer still waiting to fire. Adding fills both;
 * the pump takes the earliest eligible key, reschedules or retires its timer under the lock, then
 * calls out with the lock released. The event-loop calls at the end are a thin shell over the same
 * queue, passing the integer id as an opaque reference.
 */
#include "platform/layers/carbon/ZnTimerQueue.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

namespace
{
struct Timer
{
    int64_t due;
    int64_t interval; // 0: one-shot
    uint64_t seq;     // installation order, for ties and for telling new timers in a pump
    ZnTimerCallback callback;
    // Null for timers from ZnTimerQueueAdd; the pump picks between the two function pointers by
    // this field.
    zn::carbon::EventLoopTimerUPP proc;
    void* context;
    bool queued; // false once a one-shot has fired
};

using Key = std::tuple<int64_t, uint64_t, int>; // due, seq, id

struct Queue
{
    std::mutex mutex;
    std::unordered_map<int, Timer> timers;
    // Holds one key per timer with queued set, and its due and seq must match the record, since
    // removal rebuilds the key from those fields.
    std::set<Key> byDue;
    int nextId = 1;
    uint64_t nextSeq = 0;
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

// Under the lock. Ids wrap around, never to 0 nor to one still installed.
int TakeId(Queue& q)
{
    for (;;)
    {
        int const id = q.nextId;
        q.nextId = id == INT_MAX ? 1 : id + 1;
        if (q.timers.find(id) == q.timers.end())
            return id;
    }
}

int Add(int64_t delayMs, int64_t intervalMs, ZnTimerCallback callback, zn::carbon::EventLoopTimerUPP proc,
        void* context)
{
    Queue& q = TheQueue();
    int64_t const delay = delayMs < 0 ? 0 : delayMs;
    int64_t const interval = intervalMs < 0 ? 0 : intervalMs;
    // Read before locking: the mutex is not recursive, so an injected clock that calls the queue
    // would otherwise deadlock.
    int64_t const now = ZnTimerQueueNow();
    std::lock_guard<std::mutex> lock(q.mutex);
    int const id = TakeId(q);
    uint64_t const seq = q.nextSeq++;
    // Saturates instead of overflowing; delay is never negative here, so the subtraction itself
    // cannot overflow.
    int64_t const due = now > INT64_MAX - delay ? INT64_MAX : now + delay;
    q.timers.emplace(id, Timer{due, interval, seq, callback, proc, context, true});
    q.byDue.emplace(due, seq, id);
    return id;
}

zn::carbon::EventLoopTimerRef RefOf(int id)
{
    // Ids start at 1, so a valid reference is never null.
    return reinterpret_cast<zn::carbon::EventLoopTimerRef>(static_cast<uintptr_t>(id));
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

int ZnTimerQueueAdd(int64_t delayMs, int64_t intervalMs, ZnTimerCallback callback, void* context)
{
    return Add(delayMs, intervalMs, callback, nullptr, context);
}

void ZnTimerQueueRemove(int id)
{
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    auto const it = q.timers.find(id);
    if (it == q.timers.end())
        return;
    // A fired one-shot has already left the due set and remains only in the map.
    if (it->second.queued)
        q.byDue.erase(Key{it->second.due, it->second.seq, id});
    q.timers.erase(it);
}

int ZnTimerQueueCount()
{
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return static_cast<int>(q.timers.size());
}

int64_t ZnTimerQueueNextDue()
{
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.byDue.empty() ? INT64_MAX : std::get<0>(*q.byDue.begin());
}

int ZnTimerQueuePump()
{
    Queue& q = TheQueue();
    // One reading of the clock: a callback slower than its interval must not
    // keep the pump catching up for ever.
    int64_t const now = ZnTimerQueueNow();
    uint64_t firstNew = 0;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        // Timers installed from here on get this number or higher, which is how the loop below
        // recognises them.
        firstNew = q.nextSeq;
    }
    int ran = 0;
    for (;;)
    {
        // One callback at a time, outside the lock, so a callback may add or
        // remove timers (itself included).
        Timer next{};
        int id = 0;
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            auto it = q.byDue.begin();
            // Steps over due timers that are too new: with now 100 and firstNew 5, key (90, 6) is
            // passed and (100, 3) runs.
            while (it != q.byDue.end() && std::get<0>(*it) <= now && std::get<1>(*it) >= firstNew)
                ++it;
            if (it == q.byDue.end() || std::get<0>(*it) > now)
                return ran;
            id = std::get<2>(*it);
            // The node is reused for the next due time: a periodic tick allocates nothing.
            auto node = q.byDue.extract(it);
            Timer& t = q.timers.at(id);
            if (t.interval > 0)
            {
                // Counts from the previous due time, not from now, so missed ticks are made up:
                // due 100, interval 10 and now 125 run three times and leave 130.
                t.due = t.due > INT64_MAX - t.interval ? INT64_MAX : t.due + t.interval;
                node.value() = Key(t.due, t.seq, id);
                q.byDue.insert(std::move(node));
            }
            else
            {
                t.queued = false;
            }
            // Copied because the callback may remove its own timer, which would leave the
            // reference dangling.
            next = t;
        }
        if (next.proc != nullptr)
            next.proc(RefOf(id), next.context);
        else
            next.callback(next.context);
        ++ran;
    }
}

namespace zn::carbon
{

EventLoopRef GetMainEventLoop() noexcept
{
    // Only the address matters, as a unique identity for the loop.
    static char mainLoop;
    return reinterpret_cast<EventLoopRef>(&mainLoop);
}

OSStatus InstallEventLoopTimer(EventLoopRef loop, double delaySeconds, double intervalSeconds,
                               EventLoopTimerUPP callback, void* userData, EventLoopTimerRef* outTimer)
{
    if (loop != GetMainEventLoop() || callback == nullptr || outTimer == nullptr || !std::isfinite(delaySeconds) ||
        !std::isfinite(intervalSeconds))
        return paramErr;
    // Whole milliseconds, clamped far beyond any timer a person waits for.
    auto const toMs = [](double seconds) {
        double const ms = std::round(seconds * 1000.0);
        // Clamped before the cast, as converting an out-of-range double is undefined. 0.25 s gives
        // 250; an interval of 0.0004 s rounds to 0 and so fires once.
        return ms <= 0.0 ? int64_t(0) : ms >= 9.0e15 ? int64_t(9'000'000'000'000'000) : int64_t(ms);
    };
    *outTimer = RefOf(Add(toMs(delaySeconds), toMs(intervalSeconds), nullptr, callback, userData));
    return noErr;
}

OSStatus RemoveEventLoopTimer(EventLoopTimerRef timer)
{
    if (timer == nullptr)
        return paramErr;
    ZnTimerQueueRemove(static_cast<int>(reinterpret_cast<uintptr_t>(timer)));
    return noErr;
}

} // namespace zn::carbon
