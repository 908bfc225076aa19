#pragma once

#include <semaphore.h>

#include <atomic>
#include <cstdint>

#include "base/core/NSynchronizer.h"

// Counting semaphore over the system's semaphore (at most 65535 units).
class NSemaphore : public NSynchronizer
{
public:
    static constexpr int kMaximumCount = 65535;

    // Any thread. Throws NException when the system refuses a semaphore.
    explicit NSemaphore(int initialCount = 0);
    NSemaphore(NSemaphore const&) = delete;
    NSemaphore& operator=(NSemaphore const&) = delete;
    // Virtual: the fast semaphore and the signal are kinds of it.
    virtual ~NSemaphore();

    // Any thread. wait: blocks until a unit is free; otherwise takes one only
    // if free at once. Mode and noYield are ignored. True when a unit was taken.
    bool Enter(bool wait, int mode, bool noYield) override;
    // Any thread. Frees one unit; beyond the maximum nothing is added.
    void Exit(int mode) override;

    sem_t handle;
};

// Semaphore with a user-space counter in front: no system call while units
// are available. The counter is the free units minus the threads that went
// to wait on the system semaphore.
class NFastSemaphore final : public NSemaphore
{
public:
    // Any thread. The system semaphore starts empty; units come from Exit.
    NFastSemaphore() : NSemaphore(0) {}

    // Any thread. A failed try leaves the counter decremented; the unit a
    // later Exit hands to the system semaphore goes to the next waiter.
    bool Enter(bool wait, int mode, bool noYield) override;
    // Any thread. Signals the system semaphore only when a thread waits.
    void Exit(int mode) override;

    std::atomic<int32_t> counter{0};
};
