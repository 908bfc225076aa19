#pragma once

#include <cstdint>

#include "platform/layers/appkit/ZnNativeEvent.h"

// The main thread's run loop: descriptors of a display connection with their pumps, the
// application's event queue and the timer queue, and the wait between them. Standalone
// it sleeps until the next timer or a ready descriptor; on the virtual clock a wait moves
// the clock to the next timer instead, so modal loops run in tests without sleeping.
// Main thread.
namespace zn::appkit
{
// Reads what is ready on a descriptor and pushes the native events it makes; it must not
// block when nothing is ready (a host-driven pass calls it regardless).
using ZnRunLoopPump = void (*)(void* context);
// Handles one event of the application's queue.
using ZnRunLoopHandler = void (*)(ZnNativeEvent const& event, void* context);

// Runs at the end of each pass that did something: the display cycle of marked views.
using ZnRunLoopObserver = void (*)(void* context);

constexpr int kRunLoopMaxSources = 8;

// Returns the source's id (> 0), or 0 when the descriptor is negative, the pump is null
// or every slot is taken. A source whose descriptor is closed, hung up or in error gets
// one last call of its pump and is then removed, so the loop never spins on it.
int ZnRunLoopAddSource(int fd, ZnRunLoopPump pump, void* context) noexcept;
// Unknown ids are ignored.
void ZnRunLoopRemoveSource(int id) noexcept;
int ZnRunLoopSourceCount() noexcept;

// One pass: pumps ready sources, hands every queued event to the handler and runs the
// due timers; when none of that did anything and no source holds events already read,
// waits for the next timer or descriptor.
// False when nothing could ever wake the loop (no timer, no source, no event).
bool ZnRunLoopRunOnce(ZnRunLoopHandler handler, void* context);

// Hosts that run their own loop: the handler a host-driven pass hands queued events to (the
// window system sets it when it starts; null removes it).
void ZnRunLoopSetPassHandler(ZnRunLoopHandler handler, void* context) noexcept;
// One pass that never waits, for a host's timer or descriptor callback: pumps every
// source (ready or not: a connection may hold events it has already read) and hands the
// queued events to the pass handler; the pass observer runs when that did something, or
// always with display (a host's timer, after the main loop's timers marked views). The
// timers stay with whoever runs the main loop's timer queue. True when a source was ready
// or an event handled.
bool ZnRunLoopPoll(bool display = false);
// The descriptors of the sources now, for a host's loop to watch; returns how many were
// written (at most capacity).
int ZnRunLoopSourceDescriptors(int* fds, int capacity) noexcept;

// One observer; null removes it. Removing with a context removes only that context's.
void ZnRunLoopSetPassObserver(ZnRunLoopObserver observer, void* context) noexcept;
void ZnRunLoopRemovePassObserver(void* context) noexcept;

// The virtual clock: installed into the timer queue from the given time, or removed.
void ZnRunLoopUseVirtualClock(bool on, int64_t startMs = 0) noexcept;
bool ZnRunLoopHasVirtualClock() noexcept;
// Moves the virtual clock on (never back).
void ZnRunLoopAdvanceVirtualClock(int64_t ms) noexcept;

// What drives the virtual clock instead of its next timer (a script player): called by a
// pass that found nothing to do; it moves the clock, queues an event or does something
// else that lets the loop go on and answers true, or answers false when it has nothing
// more, so the loop can never wake. Null removes it; removing with a context removes only
// that context's.
using ZnRunLoopDriver = bool (*)(void* context);
void ZnRunLoopSetVirtualDriver(ZnRunLoopDriver driver, void* context) noexcept;
void ZnRunLoopRemoveVirtualDriver(void* context) noexcept;

// Nested loops (a modal loop) count themselves while they run, so a driver knows how many
// would have to end before the outermost loop is reached again.
class ZnRunLoopNesting
{
public:
    ZnRunLoopNesting() noexcept;
    ~ZnRunLoopNesting();
    ZnRunLoopNesting(ZnRunLoopNesting const&) = delete;
    ZnRunLoopNesting& operator=(ZnRunLoopNesting const&) = delete;
};
int ZnRunLoopNestingDepth() noexcept;

// The window server's routing of an event made for a view, for events made up by a
// program (a script): a pointer event goes to the topmost visible window at its point and
// the pointer moves there, a key event goes to the key window; the location follows into
// the view it lands on. The window system registers it; without one events stay as made.
using ZnEventTargeter = void (*)(ZnNativeEvent& event, void* context);
void ZnRunLoopSetEventTargeter(ZnEventTargeter targeter, void* context) noexcept;
void ZnRunLoopRemoveEventTargeter(void* context) noexcept;
void ZnRunLoopTargetEvent(ZnNativeEvent& event);
} // namespace zn::appkit
