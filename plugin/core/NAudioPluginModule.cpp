#include "plugin/core/NAudioPluginModule.h"

#include "plugin/core/NPluginWindowLayer.h"

void NAudioPluginModule::Initialize()
{
    SoftwareNameInitialization(0);
    NModule::Initialize();
}

void NAudioPluginModule::SoftwareNameInitialization(int)
{
    documentationName = "DocEffects";
    perModuleStyleSettings = false;
    if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
        layer->SetCloseModalWindowsOnDeactivation(true);
}
