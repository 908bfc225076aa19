#pragma once

// The exact magnitude response of an equaliser (or of one band), from a snapshot of its
// designed sections: each section's transfer function evaluated on the unit circle.

#include <vector>

#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"

class EqShapeGraph
{
public:
    // Main or user-interface thread; allocates. Copies the designed filters under the
    // equaliser's lock (shared), running a pending design first. With band set, only that
    // band's filters and no section.
    void Refresh(NEqualizerProcessor<0>& equalizer, NEqualizerBandPoint const* band = nullptr);
    void Refresh(NDynamicEqProcessor& equalizer, NEqualizerBandPoint const* band = nullptr);
    // Any thread; reads the snapshot only. Magnitude in dB at 10^x Hz; -200 at or above half
    // the sample rate. Throws NException "Complex division by zero." for a degenerate section.
    double GetValue(double x) const;
    // User-interface thread; allocates. Refreshes from the owner (all its bands, or the source
    // band alone), or only takes the owner's sample rate while it is below 1 Hz. Nothing
    // without an owner. Throws NException "Could not acquire lock." as Refresh does.
    void Snapshot();
    // The curve's ranges: X log10 20 .. log10 20000, Y the display range, which is the
    // owner's band list's (-24 .. 24 dB); the same without an owner.
    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) const
    {
        minX = owner != nullptr ? owner->bands.minX : MINEQFREQUENCYLOG;
        maxX = owner != nullptr ? owner->bands.maxX : MAXEQFREQUENCYLOG;
        minY = owner != nullptr ? owner->bands.minY : -24.0;
        maxY = owner != nullptr ? owner->bands.maxY : 24.0;
    }

    // The equaliser a response graph shows, and the band of a band curve (null: all bands).
    NEqualizerBase* owner = nullptr;
    NEqualizerBandPoint const* sourceBand = nullptr;

    int channel = 0;
    double sampleRate = 0.0;
    double top = 0.0;
    bool oneBand = false;
    bool dynamicForm = false;
    struct Entry
    {
        bool left = true, right = true;
        std::vector<NFilter> sections; // static: one section; dynamic: the bank of the channel
    };
    std::vector<Entry> filters;
    bool highPassOn = false, lowPassOn = false;
    std::vector<NFilter> highPass, lowPass;
};
