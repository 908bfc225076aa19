#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>

// A fixed set of small indices that any thread marks without a lock or an
// allocation, and one thread (the reader) walks in ascending order and
// empties. A count of the marked indices lets the reader skip the walk when
// nothing is marked.
//
// Threads: Resize is set-up (main thread, no reader running) and allocates.
// Mark runs on any thread. ForEach and Unmark run on the reader's thread.
class NAtomicBitSet
{
public:
    NAtomicBitSet() = default;
    NAtomicBitSet(NAtomicBitSet const&) = delete;
    NAtomicBitSet& operator=(NAtomicBitSet const&) = delete;

    // Set-up; allocates. Room for indices 0..count-1; the marks below count
    // are kept.
    void Resize(int count)
    {
        count = count > 0 ? count : 0;
        int const words = (count + 63) / 64;
        std::unique_ptr<std::atomic<uint64_t>[]> made(words > 0 ? new std::atomic<uint64_t>[size_t(words)] : nullptr);
        int kept = 0;
        for (int w = 0; w < words; ++w)
        {
            uint64_t bits = w < wordCount ? bits_[w].load(std::memory_order_relaxed) : 0;
            // Only the indices below count stay.
            int const used = count - w * 64;
            if (used < 64)
                bits &= (uint64_t(1) << used) - 1;
            made[w].store(bits, std::memory_order_relaxed);
            kept += std::popcount(bits);
        }
        bits_ = std::move(made);
        wordCount = words;
        size = count;
        marked.store(kept, std::memory_order_relaxed);
    }
    int GetSize() const noexcept { return size; }

    // Any thread; no lock, no allocation. An index outside the set is ignored.
    void Mark(int index) noexcept
    {
        if (index < 0 || index >= size)
            return;
        uint64_t const bit = uint64_t(1) << (index & 63);
        if ((bits_[index >> 6].fetch_or(bit, std::memory_order_acq_rel) & bit) == 0)
            marked.fetch_add(1, std::memory_order_release);
    }
    // The reader's thread. Unmarking before a last look at the state the mark
    // stands for never loses a mark set meanwhile: that look sees its cause.
    void Unmark(int index) noexcept
    {
        if (index < 0 || index >= size)
            return;
        uint64_t const bit = uint64_t(1) << (index & 63);
        if ((bits_[index >> 6].fetch_and(~bit, std::memory_order_acq_rel) & bit) != 0)
            marked.fetch_sub(1, std::memory_order_acq_rel);
    }
    bool IsMarked(int index) const noexcept
    {
        if (index < 0 || index >= size)
            return false;
        return (bits_[index >> 6].load(std::memory_order_acquire) >> (index & 63) & 1) != 0;
    }
    int GetMarkedCount() const noexcept { return marked.load(std::memory_order_acquire); }
    bool IsEmpty() const noexcept { return GetMarkedCount() == 0; }

    // The reader's thread. Calls f(index) for every marked index in ascending
    // order; an index above the current one marked during the walk (by f
    // itself or any thread) is visited in the same walk, one at or below it
    // waits for the next walk.
    template <class F>
    void ForEach(F&& f)
    {
        if (IsEmpty())
            return;
        for (int w = 0; w < wordCount; ++w)
        {
            uint64_t bits = bits_[w].load(std::memory_order_acquire);
            while (bits != 0)
            {
                int const b = std::countr_zero(bits);
                f(w * 64 + b);
                uint64_t const above = b == 63 ? 0 : ~uint64_t(0) << (b + 1);
                bits = bits_[w].load(std::memory_order_acquire) & above;
            }
        }
    }

private:
    std::unique_ptr<std::atomic<uint64_t>[]> bits_;
    int wordCount = 0;
    int size = 0;
    std::atomic<int> marked{0};
};
