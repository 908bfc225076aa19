#pragma once

#include "params/parameters/NParameterEnum.h"

// A tempo-sync choice: a list parameter over the 25 tempo-sync names, "Off" first.
class NAudioPluginSyncSingleParam : public NParameterEnumBaseT<NValueStaticStringList>
{
public:
    NAudioPluginSyncSingleParam();
    ~NAudioPluginSyncSingleParam() override = default;

    // Main thread; allocates. Sets the choice list and registers the parameter
    // with default "Off"; an empty help text becomes the standard one.
    void InitParameters(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier,
                        NStringT<60> const& help);
};
