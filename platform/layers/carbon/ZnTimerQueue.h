#pragma once

#include <cstdint>

// The main loop's timer queue, ordered by due time. Timers are registered
// from any thread; they fire only inside ZnTimerQueuePump, which the main loop
// (or a test host, or a test driving an injected clock) calls. Nothing here
// runs on the audio thread.

using ZnTimerCallback = void (*)(void* context);
using ZnTimerClock = int64_t (*)();

// Adds a timer firing first delayMs from now (negative reads as 0), then every
// intervalMs; an interval of 0 or less fires once and then stays installed,
// silent, until removed. Returns its id (> 0). Any thread; allocates.
int ZnTimerQueueAdd(int64_t delayMs, int64_t intervalMs, ZnTimerCallback callback, void* context);
// Removes a timer; unknown ids are ignored. Safe inside a callback, and a
// removed timer's callback never runs afterwards. Any thread.
void ZnTimerQueueRemove(int id);
// Runs the timers due at the pump's start once per due tick, in due order
// (ties in order of installation); returns how many callbacks ran. Timers
// installed while it runs wait for the next pump, so a callback restarting
// itself cannot keep a pump from ending. Reentrant; main thread. A callback's
// exception leaves the queue consistent and reaches the caller.
int ZnTimerQueuePump();
// Milliseconds on the queue's clock (the steady clock unless one is injected).
int64_t ZnTimerQueueNow();
// Replaces the clock; null restores the steady clock. For tests and offline hosts.
void ZnTimerQueueSetClock(ZnTimerClock clock);
// Installed timers, fired one-shots included. Any thread.
int ZnTimerQueueCount();
// When the earliest queued timer is due on the queue's clock; INT64_MAX when none is.
// Any thread.
int64_t ZnTimerQueueNextDue();

// The event-loop timer calls of the main loop, in their platform shape, over
// the queue above. Delays and intervals are seconds, kept to whole milliseconds.
namespace zn::carbon
{

using OSStatus = int32_t;
constexpr OSStatus noErr = 0;
constexpr OSStatus paramErr = -50;

struct OpaqueEventLoopRef;
using EventLoopRef = OpaqueEventLoopRef*;
struct OpaqueEventLoopTimerRef;
using EventLoopTimerRef = OpaqueEventLoopTimerRef*;
using EventLoopTimerUPP = void (*)(EventLoopTimerRef timer, void* userData);

// The one loop there is: the main thread's.
EventLoopRef GetMainEventLoop() noexcept;
// Installs a timer (interval 0: fires once) and stores its reference in
// outTimer; paramErr for another loop, no callback or output, or a delay or
// interval that is not a finite number. Any thread; allocates.
OSStatus InstallEventLoopTimer(EventLoopRef loop, double delaySeconds, double intervalSeconds,
                               EventLoopTimerUPP callback, void* userData, EventLoopTimerRef* outTimer);
// Removes an installed timer; paramErr for null. Any thread.
OSStatus RemoveEventLoopTimer(EventLoopTimerRef timer);

} // namespace zn::carbon
