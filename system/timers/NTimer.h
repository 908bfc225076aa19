#pragma once

#include <cstdint>
#include <functional>

#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "platform/layers/carbon/ZnTimerQueue.h"

// The main event loop's callback of every NTimer; the user data is the timer.
void NTimerCallback(zn::carbon::EventLoopTimerRef timer, void* userData);

// A periodic timer on the main event loop: each tick calls the virtual
// OnTimer, whose default runs the handler given to Start and then raises
// OnTimerEvent. Ticks run inside NTimer::Pump (the main loop, a test host or a
// test with an injected clock); never on the audio thread. Main thread.
class NTimer
{
public:
    NTimer() = default;
    NTimer(NTimer const&) = delete;
    NTimer& operator=(NTimer const&) = delete;
    // Virtual, unlike a timer that is only ever a member: with OnTimer
    // overridable, a derived timer may be deleted through this base.
    virtual ~NTimer();

    // (Re)starts the timer: the first tick one period from now, then every
    // period; 0 (or less) ticks once. Keeps the handler. Allocates.
    void Start(int intervalMs);
    // As Start, replacing the handler too.
    void Start(int intervalMs, std::function<void()> handler);
    // Removes the platform timer; nothing ticks afterwards.
    void Stop();
    // True while a platform timer is installed (a fired one-shot included).
    bool IsRunning() const noexcept { return timer != nullptr; }

    // Each tick. The default runs the handler, then raises OnTimerEvent at once
    // with a record naming no sender; an override replaces both.
    virtual void OnTimer();

    // Runs every due timer of the process; returns how many ran.
    static int Pump();
    // Milliseconds on the queue's clock.
    static int64_t Now();
    // Replaces the queue's clock (null: the steady clock).
    static void SetClock(int64_t (*clock)());

private:
    zn::carbon::EventLoopTimerRef timer = nullptr;
    std::function<void()> handler;
    // Set while the handler runs; cleared by the destructor.
    bool* firing = nullptr;

public:
    // The OnTimer event (a member cannot share the virtual's name); handlers
    // run in the order they were added.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnTimerEvent;
};
