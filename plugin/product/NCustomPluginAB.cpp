// The editor's A/B comparison and random settings.

#include <algorithm>
#include <vector>

#include "base/core/NException.h"
#include "params/access/NMultiParameter.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/core/NEditorChange.h"
#include "plugin/product/NCustomPlugin.h"
#include "plugin/product/NUndoPause.h"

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

namespace
{
// The listed macro controls of a preset ID (index 1 on), else every public one.
void RandomizeFor(NCustomPlugin& plugin, int index, char slight)
{
    NAudioPlugin::NCustomPluginData& data = plugin.GetData();
    auto& multiParameters = plugin.multiParameters;
    if (index >= 1 && size_t(index - 1) < data.presetMultiParameters.size())
    {
        for (int32_t const k : data.presetMultiParameters[size_t(index - 1)])
            if (k >= 0 && k < multiParameters.GetCount())
                multiParameters[k]->Randomize(slight);
    }
    else
    {
        int const p = std::min(data.GetPublicMulti(), multiParameters.GetCount());
        for (int i = 0; i < p; ++i)
            multiParameters[i]->Randomize(slight);
    }
}
} // namespace

void NCustomPlugin::CustomPerformAB()
{
    NCustomPluginData& data = *customData;
    NEditorChange const change(*this);
    NUndoPause const paused(*this);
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
    NEditorChange const change(*this);
    UndoStoreSettings(0);
    NCustomPluginData& data = *customData;
    int const index = data.GetPresetIDIndex(id);
    {
        // Each randomised control's edit would join the step just stored.
        NUndoPause const paused(*this);
        RandomizeFor(*this, index, slight);
    }
    // The history holds the state after each change: without the result as its newest
    // step, undo would skip past the state before random.
    UndoStoreSettings(0);
}
