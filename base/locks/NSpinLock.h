#pragma once

#include <atomic>
#include <cstdint>

// 32-bit spin lock word, 0 when free.
using NSpinLockWord = std::atomic<int32_t>;

// Any thread. Gives the processor a short rest inside a spin loop.
inline void NSpinPause() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Any thread. Gives up the processor (a system call; contended paths only).
void NYieldThread() noexcept;

// Any thread. One attempt; true when taken. No system call.
inline bool NSpinLockTry(NSpinLockWord& word) noexcept
{
    return word.load(std::memory_order_relaxed) == 0 && word.exchange(1, std::memory_order_acquire) == 0;
}

// Any thread. Spins until taken; yields now and then so a preempted holder can
// run, but never sleeps.
void NSpinLockLockSlow(NSpinLockWord& word) noexcept;
inline void NSpinLockLock(NSpinLockWord& word) noexcept
{
    if (!NSpinLockTry(word)) [[unlikely]]
        NSpinLockLockSlow(word);
}

inline void NSpinLockUnlock(NSpinLockWord& word) noexcept
{
    word.store(0, std::memory_order_release);
}

// Unlocks a spin lock that the code locked when the scope ends.
class NSpinLocker
{
public:
    explicit NSpinLocker(NSpinLockWord* locked = nullptr) noexcept : lock(locked) {}
    NSpinLocker(NSpinLocker const&) = delete;
    NSpinLocker& operator=(NSpinLocker const&) = delete;
    ~NSpinLocker()
    {
        if (lock != nullptr)
            NSpinLockUnlock(*lock);
        lock = nullptr;
    }

    NSpinLockWord* lock;
};
