#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NSynchronizer.h"
#include "base/locks/NSpinLock.h"

// Recursive spin lock. Re-entry by the owner costs a compare and an atomic
// increment; nothing allocates and no uncontended path makes a system call.
class NLock final : public NSynchronizer
{
public:
    NLock() noexcept = default;
    NLock(NLock const&) = delete;
    NLock& operator=(NLock const&) = delete;
    ~NLock() = default;

    // Any thread. Mode and noYield are ignored. Without wait, false when another
    // thread holds the lock.
    bool Enter(bool wait, int mode, bool noYield) override;
    // Owner only, once per successful Enter.
    void Exit(int mode) override;
    // Does nothing.
    void Clear() noexcept {}

    NSpinLockWord lockWord{0};
    std::atomic<int32_t> recursion{0};
    std::atomic<uint32_t> owner{0};
};
