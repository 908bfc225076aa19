#include "gui/presets/NPresetStore.h"

NStringT<60> NPresetStore::GetPresetFileName(NPresetManager const&)
{
    return {};
}
NStringT<60> NPresetStore::GetPresetFilePath(NPresetManager const&, char)
{
    return {};
}
NStringT<60> NPresetStore::GetPresetFileNamePrev(NPresetManager const&)
{
    return {};
}
NStringT<60> NPresetStore::GetPresetFilePathPrev(NPresetManager const&)
{
    return {};
}
void NPresetStore::LoadXML(NPresetManager&)
{
}
void NPresetStore::LoadXMLForced(NPresetManager&)
{
}
void NPresetStore::UpdateXMLTime(NPresetManager&)
{
}
void NPresetStore::SaveXML(NPresetManager&)
{
}
