/*
 * Builds a multiband chorus by handing each band of the multiband base its own chorus instance.
 * Signal flow stays in the base; the code here sets identity, band type and default output level,
 * and passes the main-thread heartbeat on to the bands so their delay lines can grow.
 */
#include "modules/modulation/chorus/NChorusMBPlugin.h"

#include <algorithm>

#include "modules/modulation/NModulationIDs.h"

NChorusMBPlugin::NChorusMBPlugin(NPluginCreateParams& params) : NAudioPluginMB(params)
{
    InitializePluginID(NStringT<60>(NModulationIDs::kChorusMB), NStringT<60>("Modulation"));
    // The variant passed here is what NChorusPlugin::InitializePluginFeatures tests to leave out a
    // band's own Gain.
    CreateBandPlugins<NChorusPluginBasic>(6, NModulationIDs::kChorusVariantMultibandBand);
    modulatorCount = 4;
    multiParameterCount = 32;
    outputGain.version = 1;
    outputGainGroup = 1;
    compatibilityA = true;
    derivedNames[0] = NStringT<60>(NModulationIDs::kChorusMBHost);
    derivedNames[1] = NStringT<60>(NModulationIDs::kChorusMBHost);
}

NChorusMBPlugin::~NChorusMBPlugin()
{
    Clear();
}

void NChorusMBPlugin::InitializePluginFeatures()
{
    NAudioPluginMB::InitializePluginFeatures();
    double const gain = std::clamp(-6.0, outputGain.Minimum(), outputGain.Maximum());
    outputGain.value.defaultValue = gain;
    *outputGain.value.value = gain;
    *outputGain.processing = gain;
    outputGain.previous = gain;
}

void NChorusMBPlugin::ProcessUpdate()
{
    NAudioPluginMB::ProcessUpdate();
    // A band that is not an NChorusPlugin casts to null and is skipped.
    for (int b = 0; b < GetBandPluginCount(); ++b)
        if (auto* band = dynamic_cast<NChorusPlugin*>(&GetBand(b)))
            band->ServiceGrowth();
}

NAudioPlugin& NChorusMBPluginInterface_Create(NPluginCreateParams& params)
{
    return *new NChorusMBPlugin(params);
}
