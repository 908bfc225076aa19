/*
 * Starts the product's module: the sample codec and the product's settings come first, then the
 * base module's own initialization.
 */
#include "plugin/core/NAudioPluginModule.h"

#include "audio/NOscillatorSampleCodecFLAC.h"
#include "plugin/core/NPluginWindowLayer.h"

void NAudioPluginModule::Initialize()
{
    // Oscillators store custom samples as FLAC; the codec lives above them.
    NOscillatorSampleCodecFLAC::Install();
    SoftwareNameInitialization(0);
    NModule::Initialize();
}

void NAudioPluginModule::SoftwareNameInitialization(int)
{
    documentationName = "DocEffects";
    perModuleStyleSettings = false;
    // Without a window layer only the module's own two fields are set.
    if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
    {
        layer->SetPerModuleStyleSettings(false);
        layer->SetCloseModalWindowsOnDeactivation(true);
    }
}
