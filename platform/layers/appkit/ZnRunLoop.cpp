#include "platform/layers/appkit/ZnRunLoop.h"

#include <poll.h>

#include <atomic>
#include <climits>
#include <ctime>

#include "platform/layers/carbon/ZnTimerQueue.h"

namespace zn::appkit
{
namespace
{
struct Source
{
    int id = 0;
    int fd = -1;
    ZnRunLoopPump pump = nullptr;
    void* context = nullptr;
};

Source sources[kRunLoopMaxSources];
int nextId = 1;
ZnRunLoopObserver passObserver = nullptr;
ZnRunLoopHandler passHandler = nullptr;
void* passHandlerContext = nullptr;
void* passObserverContext = nullptr;

std::atomic<int64_t> virtualNow{0};
bool virtualClock = false;
ZnRunLoopDriver driver = nullptr;
void* driverContext = nullptr;
int nesting = 0;
ZnEventTargeter targeter = nullptr;
void* targeterContext = nullptr;

int64_t VirtualClock()
{
    return virtualNow.load(std::memory_order_relaxed);
}

// Waits up to timeoutMs (negative: without end) for a source; pumps the ready ones.
// True when one was ready.
bool PollSources(int timeoutMs)
{
    pollfd fds[kRunLoopMaxSources];
    int slot[kRunLoopMaxSources];
    nfds_t n = 0;
    for (int i = 0; i < kRunLoopMaxSources; ++i)
        if (sources[i].id != 0)
        {
            fds[n] = pollfd{sources[i].fd, POLLIN, 0};
            slot[n] = i;
            ++n;
        }
    if (n == 0)
    {
        if (timeoutMs > 0)
        {
            timespec const t{timeoutMs / 1000, long(timeoutMs % 1000) * 1000000L};
            nanosleep(&t, nullptr);
        }
        return false;
    }
    if (poll(fds, n, timeoutMs) <= 0)
        return false;
    bool any = false;
    for (nfds_t k = 0; k < n; ++k)
    {
        Source const s = sources[slot[k]];
        // A pump may remove its own source; only a source still registered runs.
        if (fds[k].revents != 0 && sources[slot[k]].id == s.id)
        {
            s.pump(s.context);
            any = true;
            // Closed, hung up or broken: the descriptor stays ready for ever.
            if ((fds[k].revents & (POLLNVAL | POLLHUP | POLLERR)) != 0)
                ZnRunLoopRemoveSource(s.id);
        }
    }
    return any;
}

// Every source's pump, ready or not: a pump takes only what its connection holds.
void PumpAll()
{
    for (int i = 0; i < kRunLoopMaxSources; ++i)
    {
        Source const s = sources[i];
        if (s.id != 0)
            s.pump(s.context);
    }
}

int HandleQueued(ZnRunLoopHandler handler, void* context)
{
    ZnEventQueue& queue = ZnMainEventQueue();
    int handled = 0;
    // Only what is queued now: a handler that queues more cannot hold the loop here.
    for (size_t pending = queue.Count(); pending > 0; --pending)
    {
        ZnNativeEvent event;
        if (!queue.Pop(event))
            break;
        if (handler != nullptr)
            handler(event, context);
        ++handled;
    }
    return handled;
}
} // namespace

int ZnRunLoopAddSource(int fd, ZnRunLoopPump pump, void* context) noexcept
{
    if (fd < 0 || pump == nullptr)
        return 0;
    for (Source& s : sources)
        if (s.id == 0)
        {
            s = Source{nextId, fd, pump, context};
            nextId = nextId == INT_MAX ? 1 : nextId + 1;
            return s.id;
        }
    return 0;
}

void ZnRunLoopRemoveSource(int id) noexcept
{
    if (id <= 0)
        return;
    for (Source& s : sources)
        if (s.id == id)
            s = Source{};
}

int ZnRunLoopSourceCount() noexcept
{
    int n = 0;
    for (Source const& s : sources)
        n += s.id != 0 ? 1 : 0;
    return n;
}

bool ZnRunLoopRunOnce(ZnRunLoopHandler handler, void* context)
{
    bool const ready = PollSources(0);
    int const handled = HandleQueued(handler, context);
    int const ran = ZnTimerQueuePump();
    if (ready || handled > 0 || ran > 0)
    {
        // Before the loop waits again, as the system's display cycle runs.
        if (passObserver != nullptr)
            passObserver(passObserverContext);
        return true;
    }
    int64_t const due = ZnTimerQueueNextDue();
    if (virtualClock)
    {
        // Nothing outside can happen on the virtual clock: the driver says what comes next,
        // else the next timer is all there is.
        if (driver != nullptr)
            return driver(driverContext);
        if (due == INT64_MAX)
            return ZnMainEventQueue().Count() > 0;
        if (due > VirtualClock())
            virtualNow.store(due, std::memory_order_relaxed);
        return true;
    }
    if (due == INT64_MAX && ZnRunLoopSourceCount() == 0)
        return ZnMainEventQueue().Count() > 0;
    // A connection library may hold events it read while answering a request made in this
    // pass; no descriptor shows them any more, so each source looks before the wait.
    PumpAll();
    if (ZnMainEventQueue().Count() > 0)
        return true;
    int64_t const wait = due == INT64_MAX ? -1 : due - ZnTimerQueueNow();
    PollSources(wait < 0 ? (due == INT64_MAX ? -1 : 0) : wait > INT_MAX ? INT_MAX : int(wait));
    return true;
}

void ZnRunLoopSetPassHandler(ZnRunLoopHandler handler, void* context) noexcept
{
    passHandler = handler;
    passHandlerContext = handler != nullptr ? context : nullptr;
}

bool ZnRunLoopPoll(bool display)
{
    bool const ready = PollSources(0);
    // A connection library may already hold events it read while answering a request,
    // which no descriptor shows any more: the host-driven pass pumps every source.
    PumpAll();
    int const handled = HandleQueued(passHandler, passHandlerContext);
    bool const any = ready || handled > 0;
    if ((any || display) && passObserver != nullptr)
        passObserver(passObserverContext);
    return any;
}

int ZnRunLoopSourceDescriptors(int* fds, int capacity) noexcept
{
    int n = 0;
    for (Source const& s : sources)
        if (s.id != 0 && n < capacity && fds != nullptr)
            fds[n++] = s.fd;
    return n;
}

void ZnRunLoopSetPassObserver(ZnRunLoopObserver observer, void* context) noexcept
{
    passObserver = observer;
    passObserverContext = observer != nullptr ? context : nullptr;
}

void ZnRunLoopRemovePassObserver(void* context) noexcept
{
    if (passObserverContext == context)
        ZnRunLoopSetPassObserver(nullptr, nullptr);
}

void ZnRunLoopUseVirtualClock(bool on, int64_t startMs) noexcept
{
    virtualClock = on;
    virtualNow.store(startMs, std::memory_order_relaxed);
    ZnTimerQueueSetClock(on ? &VirtualClock : nullptr);
}

bool ZnRunLoopHasVirtualClock() noexcept
{
    return virtualClock;
}

void ZnRunLoopAdvanceVirtualClock(int64_t ms) noexcept
{
    if (ms > 0)
        virtualNow.fetch_add(ms, std::memory_order_relaxed);
}

void ZnRunLoopSetVirtualDriver(ZnRunLoopDriver d, void* context) noexcept
{
    driver = d;
    driverContext = d != nullptr ? context : nullptr;
}

void ZnRunLoopRemoveVirtualDriver(void* context) noexcept
{
    if (driverContext == context)
        ZnRunLoopSetVirtualDriver(nullptr, nullptr);
}

ZnRunLoopNesting::ZnRunLoopNesting() noexcept
{
    ++nesting;
}

ZnRunLoopNesting::~ZnRunLoopNesting()
{
    --nesting;
}

int ZnRunLoopNestingDepth() noexcept
{
    return nesting;
}

void ZnRunLoopSetEventTargeter(ZnEventTargeter t, void* context) noexcept
{
    targeter = t;
    targeterContext = t != nullptr ? context : nullptr;
}

void ZnRunLoopRemoveEventTargeter(void* context) noexcept
{
    if (targeterContext == context)
        ZnRunLoopSetEventTargeter(nullptr, nullptr);
}

void ZnRunLoopTargetEvent(ZnNativeEvent& event)
{
    if (targeter != nullptr)
        targeter(event, targeterContext);
}
} // namespace zn::appkit
