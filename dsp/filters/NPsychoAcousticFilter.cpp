/*
 * Fills caller-owned filter sections with one of two fixed loudness weightings, one table-driven
 * and one written out as a shelf and a high-pass. The caller supplies kCount sections and runs the
 * signal through them itself.
 */
#include "dsp/filters/NPsychoAcousticFilter.h"

#include <cmath>

NPsychoAcousticFilter::FilterDefinition const NPsychoAcousticFilter::FilterDefinitions[kCount] = {
    {0.273167, NFilterType::HighPass, 1.973123, 0.0},
    {0.457839, NFilterType::LowShelf, 1.347759, -17.494531},
    {2.248291, NFilterType::Peak, 3.137128, -3.0},
    {0.41, NFilterType::HighShelf, 3.805944, 13.152},
};

void NPsychoAcousticFilter::Initialize(NFilter* sections, double sampleRate)
{
    for (int i = 0; i < kCount; ++i)
    {
        FilterDefinition const& d = FilterDefinitions[i];
        // Ten to the power of the stored logarithm: 1.973123 gives about 94 Hz.
        const double f = std::exp(d.log10Frequency * std::log(10.0));
        NFilter& s = sections[i];
        // At a 12000 Hz rate the limit is 6000 Hz, so the high shelf near 6.4 kHz becomes a plain
        // copy.
        if (f > sampleRate / 2)
        {
            s.b0 = 1.0;
            s.b1 = s.b2 = s.negA1 = s.negA2 = 0.0;
            s.changed = true;
        }
        else
            s.Initialize(d.type, d.gainDb, f, sampleRate, d.q);
    }
}

void NPsychoAcousticFilterITU1770::Initialize(NFilter* sections, double sampleRate)
{
    sections[0].Initialize(NFilterType::HighShelf, 4.0, 1501.5, sampleRate, 0.7072);
    sections[1].Initialize(NFilterType::HighPass, 0.0, 38.05, sampleRate, 0.5);
    // Brings the high-pass to the standard's unity gain in the pass band.
    constexpr double kPassBandGain = 1.0049859725991726;
    // Scaling only the feed-forward terms changes the level and leaves the poles alone. It must
    // follow Initialize, which sets these coefficients afresh, so repeated set-up does not
    // compound the gain.
    sections[1].b0 *= kPassBandGain;
    sections[1].b1 *= kPassBandGain;
    sections[1].b2 *= kPassBandGain;
    sections[1].changed = true;
}
