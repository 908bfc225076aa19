#pragma once

#include "base/strings/NString.h"

// A named horizontal line drawn on a meter graph at the decibel value it
// points to. The graph draws it; its owner keeps the value alive.
class NLineGraphHorizontaldBLR1
{
public:
    NLineGraphHorizontaldBLR1(NStringT<60> const& name_, double const* value_) : name(name_), value(value_) {}

    NStringT<60> name;
    double const* value;
};
