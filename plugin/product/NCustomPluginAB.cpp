// The editor's A/B comparison and random settings.

#include <algorithm>

#include "base/core/NException.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"

int NAudioPlugin::NCustomPluginData::GetPresetIDIndex(NStringT<60> const& id) const
{
    for (int i = 0; i < presetIDs.GetCount(); ++i)
    {
        NStringT<60> const& entry = const_cast<NStringList&>(presetIDs)[i];
        if (entry.GetLength() == id.GetLength() && NStringT<60>::CompareStrings(entry, 0, id, 0, id.GetLength()) == 0)
            return i;
    }
    throw NException(NStringT<60>(), NStringT<60>("Unknown preset ID."), 0);
}

void NCustomPlugin::CustomPerformAB()
{
    NCustomPluginData& data = *customData;
    CustomCopyMultiToAB();
    data.selectedSlot = data.selectedSlot != 0 ? 0 : 1;
    CustomUpdateSelectedBValues();
    CustomCopyABToMulti(1);
}

void NCustomPlugin::CustomPerformCopyAB()
{
    NCustomPluginData& data = *customData;
    CustomCopyMultiToAB();
    int const from = data.selectedSlot != 0 ? 1 : 0;
    int const to = 1 - from;
    data.slotValues[to] = data.slotValues[from];
    data.presetNames[to].Clear();
    data.presetFolders[to].Clear();
    for (int i = 0; i < data.presetNames[from].GetCount(); ++i)
        data.presetNames[to].Add(data.presetNames[from][i]);
    for (int i = 0; i < data.presetFolders[from].GetCount(); ++i)
        data.presetFolders[to].Add(data.presetFolders[from][i]);
}

void NCustomPlugin::CustomPerformRandom(NStringT<60> const& id, char slight)
{
    UndoStoreSettings(0);
    NCustomPluginData& data = *customData;
    int const index = data.GetPresetIDIndex(id);
    if (index >= 1 && size_t(index - 1) < data.presetMultiParameters.size())
    {
        for (int32_t const k : data.presetMultiParameters[size_t(index - 1)])
            if (k >= 0 && k < multiParameters.GetCount())
                multiParameters[k]->Randomize(slight);
        return;
    }
    int const p = std::min(data.GetPublicMulti(), multiParameters.GetCount());
    for (int i = 0; i < p; ++i)
        multiParameters[i]->Randomize(slight);
}
