#pragma once

#include "dsp/filters/NFilter.h"

// Loudness weighting of a level detector: four sections shaped after the ear's sensitivity.
struct NPsychoAcousticFilter
{
    struct FilterDefinition
    {
        double q;
        NFilterType::Enum type;
        double log10Frequency;
        double gainDb;
    };
    static constexpr int kCount = 4;
    static FilterDefinition const FilterDefinitions[kCount];

    // Set-up, any thread owning the sections; never allocates. A section above the Nyquist
    // frequency becomes a pass-through section.
    static void Initialize(NFilter* sections, double sampleRate);
};

// The K-weighting pre-filter of ITU-R BS.1770: a high shelf and a high-pass.
struct NPsychoAcousticFilterITU1770
{
    static constexpr int kCount = 2;
    // Set-up, any thread owning the sections; never allocates.
    static void Initialize(NFilter* sections, double sampleRate);
};
