#pragma once

#include "modules/building_blocks/comb/NCombPlugin.h"
#include "plugin/multiband/NAudioPluginMB.h"

// The multiband comb: six comb modules, one per band of the multiband base.
class NCombMBPlugin : public NAudioPluginMB
{
public:
    explicit NCombMBPlugin(NPluginCreateParams& params);
    ~NCombMBPlugin() override;
    // Also grows the lines the bands' blocks asked for.
    void ProcessUpdate() override;
};

NAudioPlugin& NCombMBPluginInterface_Create(NPluginCreateParams& params);
