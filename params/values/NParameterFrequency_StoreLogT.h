#pragma once

#include <cmath>

#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueOffT.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"

// 10^stored, moved by a few units in the last place onto a number whose log10
// is stored again when there is one, so that a value loaded and saved again
// writes the same bytes. Any thread.
inline double NValueLog10Inverse(double stored)
{
    double const x = NValuePow10(stored);
    if (!std::isfinite(x) || x <= 0.0 || std::log10(x) == stored)
        return x;
    double up = x;
    double down = x;
    for (int step = 0; step < 64; ++step)
    {
        up = std::nextafter(up, HUGE_VAL);
        if (std::log10(up) == stored)
            return up;
        down = std::nextafter(down, 0.0);
        if (std::log10(down) == stored)
            return down;
    }
    return x;
}

// A logarithmic frequency parameter (20..20000 Hz as constructed) that
// stores log10 of its hertz value in presets and snaps values read back
// within 0.0001 Hz of a range end onto that end, so the ends survive the
// round trip exactly; other values come back as a number whose log10 is the
// stored one, so saving again writes the same text. P is an
// NParameterDoubleT over NValueScaleLogT<NValueFrequencyLinear>, possibly
// min- or max-off wrapped. Threads as NParameterDoubleT.
template <class P>
class NParameterFrequency_StoreLogT : public P
{
public:
    NParameterFrequency_StoreLogT() : P(NTypeStorage<double, double>(), 20.0, 20000.0) {}
    ~NParameterFrequency_StoreLogT() override = default;

    double TransformToStore(double hertz) override { return std::log10(hertz); }
    double TransformFromStore(double stored) override
    {
        // The hertz whose log10 is the stored number, so a reload writes the same text.
        double const hertz = NValueLog10Inverse(stored);
        double const lowest = double(this->value.minimum);
        double const highest = double(this->value.maximum);
        if (hertz < lowest + 0.0001)
            return lowest;
        if (hertz > highest - 0.0001)
            return highest;
        return hertz;
    }
};

using NParameterFrequencyLog =
    NParameterFrequency_StoreLogT<NParameterDoubleT<NValueScaleLogT<NValueFrequencyLinear>, double> >;
using NParameterFrequencyLogMinOff =
    NParameterFrequency_StoreLogT<NParameterDoubleT<NValueMinOffT<NValueScaleLogT<NValueFrequencyLinear> >, double> >;
using NParameterFrequencyLogMaxOff =
    NParameterFrequency_StoreLogT<NParameterDoubleT<NValueMaxOffT<NValueScaleLogT<NValueFrequencyLinear> >, double> >;
