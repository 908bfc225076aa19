#include "modules/building_blocks/comb/NCombMBPlugin.h"

NCombMBPlugin::NCombMBPlugin(NPluginCreateParams& params) : NAudioPluginMB(params)
{
    InitializePluginID(NStringT<60>("CombMB"), NStringT<60>("Filter"));
    CreateBandPlugins<NCombPluginBasic>(6);
    modulatorCount = 4;
    mbDryWetAffectsInputGain = true;
    mbDryWetAffectsOutputGain = true;
    multiParameterCount = 64;
}

NCombMBPlugin::~NCombMBPlugin()
{
    Clear();
}

NAudioPlugin& NCombMBPluginInterface_Create(NPluginCreateParams& params)
{
    return *new NCombMBPlugin(params);
}
