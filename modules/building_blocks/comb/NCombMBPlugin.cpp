/*
 * Fills the bands with comb plug-ins and, on each update, lets them serve their pending delay-line
 * growth.
 */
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

void NCombMBPlugin::ProcessUpdate()
{
    NAudioPluginMB::ProcessUpdate();
    // The cast skips a band holding another kind of plug-in. ServiceGrowth does only the growth,
    // not the band's whole ProcessUpdate.
    for (int b = 0; b < GetBandPluginCount(); ++b)
        if (auto* band = dynamic_cast<NCombPlugin*>(&GetBand(b)))
            band->ServiceGrowth();
}

NAudioPlugin& NCombMBPluginInterface_Create(NPluginCreateParams& params)
{
    return *new NCombMBPlugin(params);
}
