#pragma once

#include "modules/modulation/phaser/NPhaserPlugin.h"
#include "plugin/multiband/NAudioPluginMB.h"

// "PhaserMB": the multiband base running one phaser per band, with its own four modulators
// and 64 macro controls. No processing of its own. Main thread unless the base says otherwise.
class NPhaserMBPlugin : public NAudioPluginMB
{
public:
    explicit NPhaserMBPlugin(NPluginCreateParams& params);
    ~NPhaserMBPlugin() override;
};
