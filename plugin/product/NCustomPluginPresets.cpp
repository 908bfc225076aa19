// Custom presets: small files of the public macro values under the user's documents.

#include "base/xml/NXmlItem.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"

int NAudioPlugin::NCustomPluginData::IsShowPresetFolders() const
{
    return 0;
}

NStringT<60> NCustomPlugin::GetCustomPresetsPath(NStringT<60> const&, char)
{
    return NStringT<60>();
}

NStringT<60>& NCustomPlugin::GetCustomPresetName(NStringT<60> const&)
{
    static NStringT<60> none;
    return none;
}

NStringT<60> NCustomPlugin::GetCustomPresetFileName(NStringT<60> const&, NStringT<60> const&, NStringT<60> const&)
{
    return NStringT<60>();
}

void NCustomPlugin::CustomSavePreset(NXmlItem&, NStringT<60> const&)
{
}

void NCustomPlugin::CustomSavePreset(NStringT<60> const&, NStringT<60> const&, NStringT<60> const&)
{
}

void NCustomPlugin::CustomLoadPreset(NXmlItem&, NStringT<60> const&)
{
}

void NCustomPlugin::CustomLoadPreset(NStringT<60> const&)
{
}

void NCustomPlugin::CustomLoadPresetPrevNext(int, NStringT<60> const&)
{
}
