#pragma once

#include "plugin/core/NAudioPlugin.h"

// The product's plug-in object. For now it passes its input through; the
// product definition, module graph and editor come with the product's own
// parts. Main thread unless a member says otherwise.
class NCustomPlugin : public NAudioPlugin
{
public:
    explicit NCustomPlugin(NPluginCreateParams& params);
    ~NCustomPlugin() override;

    // Audio thread: copies every input channel to its output. No allocation.
    void ProcessBasicPlugin(float** inputs, float** outputs, int count) override;
};
