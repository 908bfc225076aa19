#pragma once

#include "base/strings/NString.h"

// A named horizontal line drawn on a meter graph at the decibel value it points to, on the
// 80 dB meter scale (0 at -80 dB, 1 at 0 dB). Its owner keeps the value alive; the editor's
// graph layer (Layer, gui/analysis) draws it.
class NLineGraphHorizontaldBLR1
{
public:
    class Layer;

    NLineGraphHorizontaldBLR1(NStringT<60> const& name_, double const* value_) : name(name_), value(value_) {}

    // dB -> 0 ... 1 and back.
    static double PutValueInto01(double dB) noexcept { return 1.0 + dB * 0.0125; }
    static double GetValueFrom01(double position) noexcept { return 80.0 * position - 80.0; }

    NStringT<60> name;
    double const* value;
};
