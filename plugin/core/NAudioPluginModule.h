#pragma once

#include "system/module/NModule.h"

// The product's module: the module system's object with the product's
// documentation name and style choice. The window system's share of the
// module (per-module styles, modal windows) is reached through the window
// layer. Under the module registry lock.
class NAudioPluginModule : public NModule
{
public:
    NAudioPluginModule() = default;
    ~NAudioPluginModule() override = default;

    // The product's start-up settings, then the module's own initialisation.
    void Initialize() override;
    // Documentation name "DocEffects"; the shared style settings instead of
    // per-module ones; modal windows close when the host deactivates us.
    void SoftwareNameInitialization(int);

    // Whether the module keeps its own style settings file.
    bool perModuleStyleSettings = true;
};
