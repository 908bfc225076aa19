#pragma once

#include <cstdint>

#include "base/core/NListT.h"

// Sends a signal to one of B bands by a level given per sample in dB: band 0 below the first
// threshold, band B - 1 above the last, with soft transitions of a chosen slope (each
// neighbour is 6 dB down exactly at the threshold between them). No running state; one object
// serves every channel.
class NCrossoverLevel
{
public:
    using Thresholds = NListT<double, NItemType::Value, 1, 8>;

    // Main thread; allocates above eight bands. bands B, the B - 1 ascending thresholds in dB,
    // slope in dB of attenuation per dB of level (its magnitude is kept; must not be 0).
    void Initialize(int bands, double const* thresholds, double slope);

    // Audio thread; never allocates. Writes band (0 = lowest) of one channel: each sample times
    // the band's gain at that sample's level (levels in dB, n of them). in and out may be the same.
    template <typename T>
    void Process(int band, T const* in, T* out, int n, T const* levels) const;

    // Any thread: the band's gain in dB at a level in dB (0 at full level, negative below).
    double GainDb(int band, double levelDb) const;
    // Any thread: the same as an amplitude factor, the dB sum rounded to single precision first
    // (what Process applies; owners with a constant level compute it once per block).
    float Gain(int band, double levelDb) const;

    int32_t bandCount = 0;
    // Place j: threshold j + 6 / slope (upper) and threshold j - 6 / slope (lower); B places.
    Thresholds upperThresholds;
    Thresholds lowerThresholds;
    double slope = 1.0;
};

template <>
void NCrossoverLevel::Process<float>(int band, float const* in, float* out, int n, float const* levels) const;

// Resizes a value list to n places; new places are zero. Allocates only beyond its inline room.
template <class List>
void NCrossoverResizeList(List& list, int n)
{
    if (list.GetCount() > n)
        list.DeleteAllFrom(n);
    if (list.GetCount() < n)
        list.AddMultiple(n - list.GetCount(), typename List::Slot{});
}
