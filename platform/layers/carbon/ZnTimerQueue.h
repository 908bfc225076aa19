#pragma once

#include <cstdint>

// The main loop's timer queue. Timers are registered from any thread; they
// fire only inside ZnTimerQueuePump, which the main loop (or a test host, or a
// test driving an injected clock) calls. Nothing here runs on the audio thread.

using ZnTimerCallback = void (*)(void* context);
using ZnTimerClock = int64_t (*)();

// Adds a periodic timer firing every intervalMs (at least 1) from now on.
// Returns its id (> 0). Allocates.
int ZnTimerQueueAdd(int64_t intervalMs, ZnTimerCallback callback, void* context);
// Removes a timer; unknown ids are ignored. Safe inside a callback.
void ZnTimerQueueRemove(int id);
// Runs every due timer once per due tick, in due order; returns how many
// callbacks ran. Main thread.
int ZnTimerQueuePump();
// Milliseconds on the queue's clock (the steady clock unless one is injected).
int64_t ZnTimerQueueNow();
// Replaces the clock; null restores the steady clock. For tests and offline hosts.
void ZnTimerQueueSetClock(ZnTimerClock clock);
