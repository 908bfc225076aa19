#pragma once

#include "params/parameters/NParameter.h"
#include "params/parameters/NParameterFlags.h"

// Registers the factories of the building-block modules with the module
// registry. Main thread; once per process (NRegisterModules calls it).
void NRegisterBuildingBlockModules();

// Range and default of a continuous parameter, with the edited and
// processing values at the default. Main thread, before registration.
template <class P>
void NBuildingBlockRange(P& p, double minimum, double maximum, double def)
{
    p.value.minimum = minimum;
    p.value.maximum = maximum;
    p.value.OnRangeChanged();
    p.value.defaultValue = def;
    *p.value.value = def;
    *p.processing = def;
    p.previous = def;
}

// Parameters a module reads every block need no any-change notification.
inline void NBuildingBlockReadEveryBlock(NParameter& p)
{
    p.SetFlag(NParameterFlags::NotifyOwner, false);
}
