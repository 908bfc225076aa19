// The parameter bundles of the parameter layer register with the plug-in
// through their generic registration; here the plug-in type is known.
#include "params/sets/NParameterExtADSR.h"
#include "params/sets/NParameterExtEnvelope.h"
#include "params/sets/NParameterExtOscillator.h"
#include "plugin/core/NAudioPluginBase.h"

void NParameterExtADSR::AddParametersToPlugin(NAudioPluginBase& plugin)
{
    AddParametersToPlugin<NAudioPluginBase>(plugin);
}

void NParameterExtEnvelope::AddParametersToPlugin(NAudioPluginBase& plugin)
{
    AddParametersToPlugin<NAudioPluginBase>(plugin);
}

void NParameterExtOscillator::AddParametersToPlugin(NAudioPluginBase& plugin)
{
    AddParametersToPlugin<NAudioPluginBase>(plugin);
}
