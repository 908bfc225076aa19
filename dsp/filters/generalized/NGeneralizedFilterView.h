#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/filters/generalized/NGeneralizedFilter.h"

class NSynchronizer;

// What a response display reads of an owner's two generalized filters in series for one
// audio channel: per filter its switch, type and the parameter block the audio path used
// last. The audio thread fills `filters` as it runs and publishes the whole record once per
// run; a display reads the last published record. The hand-over is a triple buffer, so the
// writer never waits and the reader never sees half a record (the audio side takes no lock).
struct NGeneralizedFilterView
{
    static constexpr int kFilters = 2;

    struct Filter
    {
        bool enabled = false;
        int32_t type = -1;
        NGeneralizedFilter<float>::Parameters parameters;
    };

    // The writer's working record: audio thread only (or set-up while no audio runs).
    Filter filters[kFilters];
    // The channel shown (0 or 1).
    int32_t channel = 0;
    // The owner's sample rate; below 1 nothing is drawn. Written at set-up, read by displays.
    std::atomic<double> sampleRate{0.0};
    // The owner's synchronizer; null: none.
    NSynchronizer* synchronizer = nullptr;
    std::atomic<bool> changed{false};

    // Audio thread. Never waits or allocates: copies `filters` into the free slot and hands
    // it over; raises changed.
    void Publish() noexcept
    {
        Filter* const slot = slots[back];
        for (int f = 0; f < kFilters; ++f)
            slot[f] = filters[f];
        unsigned const previous = middle.exchange(unsigned(back) | kFresh, std::memory_order_acq_rel);
        back = uint8_t(previous & kIndex);
        changed.store(true, std::memory_order_release);
    }

    // Display thread (one at a time). Never waits: the last published record into out
    // (defaults before the first publish).
    void Read(Filter (&out)[kFilters]) noexcept
    {
        if ((middle.load(std::memory_order_acquire) & kFresh) != 0)
        {
            unsigned const previous = middle.exchange(unsigned(front), std::memory_order_acq_rel);
            front = uint8_t(previous & kIndex);
        }
        Filter const* const slot = slots[front];
        for (int f = 0; f < kFilters; ++f)
            out[f] = slot[f];
    }

private:
    static constexpr unsigned kIndex = 3u;
    static constexpr unsigned kFresh = 4u;
    // Each slot is owned by exactly one of: the writer (back), the hand-over (middle), the
    // reader (front).
    Filter slots[3][kFilters];
    uint8_t back = 0;
    std::atomic<unsigned> middle{1u};
    uint8_t front = 2;
};
