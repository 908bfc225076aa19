/*
 * Fills in the multiband base from its constructor: IDs, phaser bands built by CreateBandPlugins,
 * modulator and parameter counts. The destructor calls Clear before the base goes.
 */
#include "modules/modulation/phaser/NPhaserMBPlugin.h"

#include "modules/modulation/NModulationIDs.h"

NPhaserMBPlugin::NPhaserMBPlugin(NPluginCreateParams& params) : NAudioPluginMB(params)
{
    InitializePluginID(NStringT<60>(NModulationIDs::kPhaserMB), NStringT<60>("Modulation"));
    CreateBandPlugins<NPhaserPluginBasic>(6);
    modulatorCount = 4;
    derivedNames[0] = NStringT<60>(NModulationIDs::kPhaserMBHost);
    derivedNames[1] = NStringT<60>(NModulationIDs::kPhaserMBHost);
    multiParameterCount = 64;
}

NPhaserMBPlugin::~NPhaserMBPlugin()
{
    Clear();
}
