#pragma once

#include "modules/modulation/flanger/NFlangerPlugin.h"
#include "plugin/multiband/NAudioPluginMB.h"

// The multiband flanger: six flanger modules, one per band of the multiband base.
class NFlangerMBPlugin : public NAudioPluginMB
{
public:
    static constexpr int kBands = 6;

    explicit NFlangerMBPlugin(NPluginCreateParams& params);
    ~NFlangerMBPlugin() override;
};

NAudioPlugin& NFlangerMBPluginInterface_Create(NPluginCreateParams& params);
