#include "gui/presets/NPresetStore.h"

void NPresetStore::GetPresetList(NPresetManager&, NXmlItem&, NPointerList<NXmlItem, 0>&, char)
{
}
int NPresetStore::GetPresetIndexByID(NPresetManager&, NXmlItem&, NPointerList<NXmlItem, 0>&, NStringT<60> const&)
{
    return -1;
}
NStringT<60> NPresetStore::GetPresetID(NPresetManager&, NXmlItem&, NPointerList<NXmlItem, 0>&)
{
    return {};
}
NStringT<60> NPresetStore::GetPresetIDBase(NXmlItem&)
{
    return {};
}
NStringT<60> NPresetStore::GetPresetIDFromAttributes(NXmlItem&)
{
    return {};
}
NStringT<60> NPresetStore::GetPresetName(NXmlItem&)
{
    return {};
}
int NPresetStore::SetExchangeIndex(NXmlItem&, char, NStringT<60> const&)
{
    return 0;
}
