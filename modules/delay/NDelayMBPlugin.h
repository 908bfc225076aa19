#pragma once

#include "modules/delay/NDelayPlugin.h"
#include "plugin/multiband/NAudioPluginMB.h"

// "DelayMB": the multiband base running one full Delay per band, with its own four
// modulators and 64 macro controls, a separate "Dry" beside "Wet" and no oversampling
// parameters. No processing of its own. Main thread unless the base says otherwise.
class NDelayMBPlugin : public NAudioPluginMB
{
public:
    explicit NDelayMBPlugin(NPluginCreateParams& params);
    ~NDelayMBPlugin() override;
    // Main-thread heartbeat; the bands' lines grow here too.
    void ProcessUpdate() override;
};
