#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/filters/generalized/NGeneralizedFilter.h"

class NSynchronizer;

// What a response display reads of an owner's two generalized filters in series for one
// audio channel: per filter its switch, type and the parameter block the audio path used
// last. The audio thread writes the fields without a lock and raises changed; a display
// copies them under the owner's synchronizer and clears it.
struct NGeneralizedFilterView
{
    static constexpr int kFilters = 2;

    struct Filter
    {
        bool enabled = false;
        int32_t type = -1;
        NGeneralizedFilter<float>::Parameters parameters;
    };

    Filter filters[kFilters];
    // The channel shown (0 or 1).
    int32_t channel = 0;
    // The owner's sample rate; below 1 nothing is drawn.
    double sampleRate = 0.0;
    // The owner's synchronizer; null: none.
    NSynchronizer* synchronizer = nullptr;
    std::atomic<bool> changed{false};
};
