#pragma once

// The static equaliser: the bands become a flat list of second- or first-order sections
// (bands, harmonics, cascades, or the one filter used for listening) run in series per
// channel, followed by the shared high-pass/low-pass section.

#include <vector>

#include "dsp/eq/NEqualizerBase.h"

struct NEqualizerProcessorFilter
{
    // One section with the channels it runs on and the band it was built from.
    struct Filter : NFilter
    {
        bool left = true;
        bool right = true;
        NEqualizerBandPoint* band = nullptr;
    };
};

template <char Kind>
class NEqualizerProcessor;

template <>
class NEqualizerProcessor<0> : public NEqualizerBase
{
public:
    using Filter = NEqualizerProcessorFilter::Filter;
    // Sections one band can build: the band and 16 harmonics or cascade sections.
    static constexpr int kSectionsPerBand = 17;

    // One channel's filter memory, with room for the largest design so that processing never
    // allocates.
    class State
    {
    public:
        State() { bandStates.reserve(size_t(kMaxBands * kSectionsPerBand + 1)); }
        // Audio-safe: zeroes every memory.
        void Reset();
        // Set-up: releases nothing but forgets the band states.
        void Clear() { bandStates.clear(); Reset(); }

        std::vector<NFilterState> bandStates;
        NFilterState highPass[kMaxSections];
        NFilterState lowPass[kMaxSections];
    };

    NEqualizerProcessor();

    // Set-up: as the base, and reserves the filter list for the band count.
    void Setup(int channels, double rate) override;
    // Processing thread before a block (or the user interface with the owner's lock held);
    // never allocates after Setup. Rebuilds the section list from the bands under the lock.
    void Initialize() override;
    // The same design for a caller that already holds the owner's processing lock (the
    // processing thread right before a block); never allocates after Setup.
    void Design();
    // Audio thread; never allocates. One channel's block; in and out may be the same.
    void ProcessSamples(int channel, State& state, float const* in, float* out, int n);
    // Audio-safe.
    void ResetState(State& state) { state.Reset(); }
    void InitializeState(State&) {}

    std::vector<Filter> filters;

private:
    void ProcessBand(NEqualizerBandPoint& band, int& count, float scale);
    Filter& Append(int& count, NEqualizerBandPoint& band, NFilterType::Enum type, double gain, double frequency,
                   double q);
};
