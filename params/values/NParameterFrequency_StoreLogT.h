#pragma once

#include <cmath>

#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueOffT.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"

// A logarithmic frequency parameter (20..20000 Hz as constructed) that
// stores log10 of its hertz value in presets and snaps values read back
// within 0.0001 Hz of a range end onto that end, so the ends survive the
// round trip exactly. P is an NParameterDoubleT over
// NValueScaleLogT<NValueFrequencyLinear>, possibly min- or max-off wrapped.
// Threads as NParameterDoubleT.
template <class P>
class NParameterFrequency_StoreLogT : public P
{
public:
    NParameterFrequency_StoreLogT() : P(NTypeStorage<double, double>(), 20.0, 20000.0) {}
    ~NParameterFrequency_StoreLogT() override = default;

    double TransformToStore(double hertz) override { return std::log10(hertz); }
    double TransformFromStore(double stored) override
    {
        // pow, not exp(x·ln 10): a stored log10 reads back as the same hertz
        // and is written again unchanged, so documents do not drift.
        double const hertz = std::pow(10.0, stored);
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
