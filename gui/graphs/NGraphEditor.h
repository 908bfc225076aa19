#pragma once

#include "base/strings/NString.h"

// Graph editors. Only the unit-name callbacks exist so far: each turns a
// number into the text the editor shows for it. Any thread; they allocate
// only for long texts.
class NGraphEditor
{
public:
    // The number with two decimals.
    static NStringT<60> NumberUnitNameCallback(double number);
    // The decibel text of the number squared (a square-root gain).
    static NStringT<60> VolumeUnitNameCallback(double number);
    // The percent text of a fraction.
    static NStringT<60> PercentsUnitNameCallback(double number);
    // The frequency text of 10^value (a logarithmic frequency axis).
    static NStringT<60> LogFrequencyUnitNameCallback(NGraphEditor* editor, double value);
    // The value as a gain: "+3.00 dB".
    static NStringT<60> GainUnitNameCallback(NGraphEditor* editor, double value);
};
