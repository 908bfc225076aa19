#pragma once

#include "params/values/NValueNumber.h"

// A tempo in beats per minute. Fine step a 4000th of the range, coarse ten
// of them; text "{0} bpm". SetTime takes a beat length in seconds (at least
// one second counts). One thread at a time; texts may allocate.
class NValueTempo : public NValueNumber<double, double, 0, 0>
{
public:
    NValueTempo(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValueNumber(storage, minimumValue, maximumValue)
    {
        double const range = maximumValue - minimumValue;
        increment = range > 0.0 ? range * 0.00025 : 1.0;
        largeIncrement = 10.0 * increment;
    }
    ~NValueTempo() override = default;

    NStringT<60> GetText_() const override
    {
        NStringT<60> text = NumberText(*value);
        text << " bpm";
        return text;
    }
    NStringT<60> GetRatioText(double ratio) const override
    {
        NStringT<60> text = NumberText(RatioToValue(ratio));
        text << " bpm";
        return text;
    }
    bool SetTime(double periodSeconds) override
    {
        *value = 60.0 / (periodSeconds > 1.0 ? periodSeconds : 1.0);
        changed = true;
        EnsureRange();
        return true;
    }
};
