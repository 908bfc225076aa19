#include "base/core/NException.h"
#include "system/presets/NPresetManager.h"

NXmlItem* NPresetManager::Lister::GetItemRaw(int)
{
    throw NException(NStringT<60>(), NStringT<60>("Preset hasn't been found."), 0);
}

void NPresetManager::Lister::GetItemExtracted(int index, NXmlItem&)
{
    GetItemRaw(index);
}
