/*
 * Sets up the multiband flanger by giving the multiband base one NFlangerPluginBasic for each of
 * its kBands bands.
 */
#include "modules/modulation/flanger/NFlangerMBPlugin.h"

#include "modules/modulation/NModulationIDs.h"

NFlangerMBPlugin::NFlangerMBPlugin(NPluginCreateParams& params) : NAudioPluginMB(params)
{
    InitializePluginID(NStringT<60>(NModulationIDs::kFlangerMB), NStringT<60>("Modulation"));
    CreateBandPlugins<NFlangerPluginBasic>(kBands);
    modulatorCount = 4;
    multiParameterCount = 32;
    derivedNames[0] = NStringT<60>(NModulationIDs::kFlangerMB);
    derivedNames[1] = NStringT<60>(NModulationIDs::kFlangerMB);
}

NFlangerMBPlugin::~NFlangerMBPlugin()
{
    Clear();
}

NAudioPlugin& NFlangerMBPluginInterface_Create(NPluginCreateParams& params)
{
    // Created with new and returned by reference; no pointer is kept here to delete it by.
    return *new NFlangerMBPlugin(params);
}
