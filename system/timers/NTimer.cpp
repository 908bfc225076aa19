#include "system/timers/NTimer.h"

#include <utility>

void NTimerCallback(zn::carbon::EventLoopTimerRef, void* userData)
{
    static_cast<NTimer*>(userData)->OnTimer();
}

NTimer::~NTimer()
{
    // Before the event goes, so no tick reaches a half-destroyed timer.
    Stop();
    if (firing != nullptr)
        *firing = false;
}

void NTimer::Start(int intervalMs)
{
    Stop();
    double const period = double(intervalMs) * 0.001;
    // Cannot fail: the loop is the main one and the period a finite number.
    zn::carbon::InstallEventLoopTimer(zn::carbon::GetMainEventLoop(), period, period, &NTimerCallback, this, &timer);
}

void NTimer::Start(int intervalMs, std::function<void()> handler_)
{
    Stop();
    handler = std::move(handler_);
    Start(intervalMs);
}

void NTimer::Stop()
{
    if (timer != nullptr)
        zn::carbon::RemoveEventLoopTimer(timer);
    timer = nullptr;
}

void NTimer::OnTimer()
{
    if (handler)
    {
        // A copy: the handler may restart this timer with another handler, or
        // destroy it, while it runs.
        std::function<void()> const run = handler;
        bool alive = true;
        struct Watch
        {
            NTimer& timer;
            bool& alive;
            bool* outer;
            ~Watch()
            {
                if (alive)
                    timer.firing = outer;
                else if (outer != nullptr)
                    *outer = false;
            }
        } watch{*this, alive, firing};
        firing = &alive;
        run();
        if (!alive)
            return;
    }
    OnTimerEvent.ExecuteImmediately(NOnNotifyParams());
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
