// The editor's A/B comparison and random settings.

#include "base/core/NException.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"

int NAudioPlugin::NCustomPluginData::GetPresetIDIndex(NStringT<60> const&) const
{
    return 0;
}

void NCustomPlugin::CustomPerformAB()
{
}

void NCustomPlugin::CustomPerformCopyAB()
{
}

void NCustomPlugin::CustomPerformRandom(NStringT<60> const&, char)
{
}
