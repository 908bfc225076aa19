#pragma once

#include "params/values/NValueNumber.h"

// Numbers shown through a fixed format; typed text is read back through the
// same pattern. One thread at a time; texts may allocate.

// Gain in decibels: "+3.00 dB", "0.00 dB", "-6.00 dB"; linear in decibels.
class NValueGain : public NValueNumber<double, double, 0, 0>
{
public:
    NValueGain(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValueNumber(storage, minimumValue, maximumValue)
    {
        format = "{+0.2} dB";
    }
    ~NValueGain() override = default;
};

// A gain whose origin is the centre of the range.
class NValueGainCO : public NValueGain
{
public:
    NValueGainCO(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValueGain(storage, minimumValue, maximumValue)
    {
        origin = 0.5;
    }
    ~NValueGainCO() override = default;
};

// A number with two decimals.
class NValueDouble2 : public NValueNumber<double, double, 0, 0>
{
public:
    NValueDouble2(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValueNumber(storage, minimumValue, maximumValue)
    {
        format = "{0.2}";
    }
    ~NValueDouble2() override = default;
};

// A number with four decimals.
class NValueDouble4 : public NValueNumber<double, double, 0, 0>
{
public:
    NValueDouble4(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValueNumber(storage, minimumValue, maximumValue)
    {
        format = "{0.4}";
    }
    ~NValueDouble4() override = default;
};

// A signed integer ("+3", "0", "-2"); the owner sets the real range.
class NValueIntSigned : public NValueNumber<int, int, 1, 0>
{
public:
    NValueIntSigned() : NValueNumber(NTypeStorage<int, int>(), 0, 1) { format = "{+0}"; }
    NValueIntSigned(NTypeStorage<int, int> const& storage, int minimumValue, int maximumValue)
        : NValueNumber(storage, minimumValue, maximumValue)
    {
        format = "{+0}";
    }
    ~NValueIntSigned() override = default;
};
