#include "system/timers/NTimer.h"

#include <utility>

#include "platform/layers/carbon/ZnTimerQueue.h"

void NTimer::Start(int intervalMs, std::function<void()> handler_)
{
    Stop();
    handler = std::move(handler_);
    id = ZnTimerQueueAdd(intervalMs, &NTimer::Fire, this);
}

void NTimer::Stop()
{
    if (id != 0)
        ZnTimerQueueRemove(id);
    id = 0;
}

void NTimer::Fire(void* context)
{
    auto* timer = static_cast<NTimer*>(context);
    if (timer->handler)
        timer->handler();
}

int NTimer::Pump()
{
    return ZnTimerQueuePump();
}

int64_t NTimer::Now()
{
    return ZnTimerQueueNow();
}

void NTimer::SetClock(int64_t (*clock)())
{
    ZnTimerQueueSetClock(clock);
}
