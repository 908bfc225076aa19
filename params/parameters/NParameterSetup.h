#pragma once

#include "base/core/NTypeStorage.h"
#include "params/parameters/NParameter.h"
#include "params/parameters/NParameterFlags.h"

// Set-up helpers the modules share while building their parameters.
// Main thread, before registration.

// Storage of a continuous parameter starting at v.
inline NTypeStorage<double, double> NParameterStorage(double v)
{
    return NTypeStorage<double, double>(v);
}

// Default of a continuous parameter, with the edited and processing values at it.
template <class P>
void NParameterDefault(P& p, double defaultValue)
{
    p.value.defaultValue = defaultValue;
    *p.value.value = defaultValue;
    *p.processing = defaultValue;
    p.previous = defaultValue;
}

// Range and default of a continuous parameter, with the edited and processing values at the default.
template <class P>
void NParameterRange(P& p, double minimum, double maximum, double defaultValue)
{
    p.value.minimum = minimum;
    p.value.maximum = maximum;
    p.value.OnRangeChanged();
    NParameterDefault(p, defaultValue);
}

// Whether a change is notified to the owner; parameters read every block need none.
inline void NParameterNotifyOwner(NParameter& p, bool on)
{
    p.SetFlag(NParameterFlags::NotifyOwner, on);
}
