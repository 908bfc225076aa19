#pragma once

#include "modules/modulation/chorus/NChorusPlugin.h"
#include "plugin/multiband/NAudioPluginMB.h"

// "ChorusMB": the multiband base running one chorus per band; the output gain is the
// multiband base's (-6 dB), the bands have none. No processing of its own. Main thread.
class NChorusMBPlugin : public NAudioPluginMB
{
public:
    explicit NChorusMBPlugin(NPluginCreateParams& params);
    ~NChorusMBPlugin() override;
    void InitializePluginFeatures() override;
    // Also grows the lines the bands' blocks asked for.
    void ProcessUpdate() override;
};

NAudioPlugin& NChorusMBPluginInterface_Create(NPluginCreateParams& params);
