#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// The framework's own 48-bit linear congruential generator (multiplier
// 0x5DEECE66D, increment 11), kept apart from libc's generators so that no
// library call disturbs the sequence and tests can seed it.
class NRandBase
{
public:
    static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr uint64_t kIncrement = 11;
    static constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;

    constexpr NRandBase() noexcept = default;
    constexpr explicit NRandBase(uint64_t seed) noexcept : state(seed & kMask) {}

    // Any thread; no allocation, no lock. The state is read and advanced
    // atomically, so threads drawing at once (objects whose constructors draw
    // from the global generator) each get a distinct step of the sequence.
    void SetSeed(uint64_t seed) noexcept { std::atomic_ref<uint64_t>(state).store(seed & kMask, std::memory_order_relaxed); }
    uint64_t GetState() const noexcept
    {
        return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(state)).load(std::memory_order_relaxed);
    }

    // Advances the state; the draw is bits 16 to 47. 4294967295 is delivered
    // as 0 so that a draw never equals the largest unsigned value.
    uint32_t NextBits32() noexcept
    {
        std::atomic_ref<uint64_t> shared(state);
        uint64_t current = shared.load(std::memory_order_relaxed);
        uint64_t next = 0;
        do
            next = (current * kMultiplier + kIncrement) & kMask;
        while (!shared.compare_exchange_weak(current, next, std::memory_order_relaxed));
        uint32_t const r = uint32_t(next >> 16);
        return r == 0xFFFFFFFFu ? 0u : r;
    }

    // The low 32 bits of the absolute time in milliseconds: the load-time seed.
    static uint64_t GetClockSeed() noexcept
    {
        auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        return uint64_t(uint32_t(int64_t(ms)));
    }

protected:
    alignas(std::atomic_ref<uint64_t>::required_alignment) uint64_t state = 0;
};

// A generator delivering draws of type T. Global is the process-wide one,
// seeded from the clock when the library is loaded; draws from several
// threads are safe (each takes its own step), though their order is not.
template <class B, class T>
class NRandT : public B
{
public:
    using B::B;

    // No allocation. The next draw.
    T Get() noexcept { return T(this->NextBits32()); }

    static NRandT Global;
};

template <class B, class T>
NRandT<B, T> NRandT<B, T>::Global{B::GetClockSeed()};
