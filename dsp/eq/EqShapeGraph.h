#pragma once

// The exact magnitude response of an equaliser (or of one band), from a snapshot of its
// designed sections: each section's transfer function evaluated on the unit circle.

#include <limits>
#include <vector>

#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"

class EqShapeGraph
{
public:
    // Main or user-interface thread; allocates only while the records grow. Under the
    // equaliser's lock (exclusive, waiting) runs a pending design, then copies the designed
    // filters: those of bands in the band list that are not muted, or with band set only
    // that band's, while it is enabled and not muted, and no section. Throws NException
    // "Could not acquire lock." before changing anything when the lock cannot be entered.
    void Refresh(NEqualizerProcessor<0>& equalizer, NEqualizerBandPoint const* band = nullptr);
    void Refresh(NDynamicEqProcessor& equalizer, NEqualizerBandPoint const* band = nullptr);
    // Any thread; reads the snapshot only. Magnitude in dB at 10^x Hz; -200 at or above half
    // the sample rate. Throws NException "Complex division by zero." for a degenerate section.
    double GetValue(double x) const;
    // User-interface thread; allocates only while the records grow. Refreshes from the owner
    // (all its bands, or the source band alone), or only takes the owner's sample rate while
    // it is below 1 Hz. Nothing without an owner. A source band no longer in the owner's list
    // leaves no filter. Throws NException: "Could not acquire lock." as Refresh does, and
    // "SYSTEM EXCEPTION! EqShapeGraph::Paint" for any other failure.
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
    // Before the first snapshot with a rate, nothing lies above it: the curve is flat.
    double top = std::numeric_limits<double>::infinity();
    bool oneBand = false;
    bool dynamicForm = false;
    struct Entry
    {
        bool left = true, right = true;
        std::vector<NFilter> sections; // static: one section; dynamic: the bank of the channel
    };
    // The records: the first filterCount are the snapshot; the rest are kept for reuse, so
    // a paint only allocates when an equaliser designs more filters than ever before.
    std::vector<Entry> filters;
    int filterCount = 0;
    bool highPassOn = false, lowPassOn = false;
    std::vector<NFilter> highPass, lowPass;

private:
    Entry& NextRecord(int index);
};
