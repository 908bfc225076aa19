/*
 * Wraps the single-band delay in the multiband base: the constructor requests six band plugins and
 * sets the base's options, and each update is passed on to the bands.
 */
#include "modules/delay/NDelayMBPlugin.h"

NDelayMBPlugin::NDelayMBPlugin(NPluginCreateParams& params) : NAudioPluginMB(params)
{
    InitializePluginID(NStringT<60>("DelayMB"), NStringT<60>("Delay"));
    CreateBandPlugins<NDelayPluginBasic>(6);
    modulatorCount = 4;
    // A separate dry level beside "Wet"; the base drops NotInsideBand again inside a band.
    featureMask = uint16_t(featureMask | HasSeparateDry | NotInsideBand);
    outputGain.version = 1;
    outputGainGroup = 1;
    oversamplingParameters = false;
    compatibilityA = true;
    derivedNames[0] = NStringT<60>("DelayMultiband");
    derivedNames[1] = NStringT<60>("DelayMultiband");
    multiParameterCount = 64;
}

NDelayMBPlugin::~NDelayMBPlugin()
{
    Clear();
}

void NDelayMBPlugin::ProcessUpdate()
{
    NAudioPluginMB::ProcessUpdate();
    // The base update runs first. The cast skips a band that is not an NDelayPlugin.
    for (int b = 0; b < GetBandPluginCount(); ++b)
        if (auto* band = dynamic_cast<NDelayPlugin*>(&GetBand(b)))
            band->ServiceGrowth();
}
