#pragma once

#include <cmath>

#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueStereo.h"

// A level parameter whose value is the square root of a linear gain: it can
// scale its gain by a factor and hand the audio code a per-block gain ramp.
// Threads as NParameterDoubleT: SetGain on the setting thread,
// ProcessGainParameter on the audio thread (no allocation).
template <class V>
class NParameterVolumeSqrT : public NParameterDoubleT<V, double>
{
    using Base = NParameterDoubleT<V, double>;

public:
    using Base::Base;
    ~NParameterVolumeSqrT() override = default;

    // Multiplies the gain (value squared) by the factor; always true.
    bool SetGain(double factor) override
    {
        double level = std::fabs(double(*this->value.value)) * std::sqrt(factor);
        level = level > double(this->value.maximum) ? double(this->value.maximum) : level;
        level = level < double(this->value.minimum) ? double(this->value.minimum) : level;
        *this->processing = level;
        this->processingChanged = true;
        this->value.changed = true;
        if (*this->value.value != level)
            *this->value.value = level;
        return true;
    }

    // The gain at the block's first sample (start) and its change per sample
    // (step), reaching processing^2 * scale after the block; false when the
    // gain holds still.
    bool ProcessGainParameter(int samples, double& start, double& step, double scale) override
    {
        double const current = *this->processing;
        double const last = this->previous;
        if (std::fabs(current - last) < 1e-10)
        {
            start = current * current * scale;
            step = 0.0;
            return false;
        }
        start = last * last * scale;
        double const end = current * current * scale;
        step = (end - start) / double(samples < 1 ? 1 : samples);
        this->previous = current;
        return true;
    }
};
