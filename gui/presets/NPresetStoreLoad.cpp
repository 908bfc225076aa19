#include "gui/presets/NPresetStore.h"

void NPresetStore::FillPresetContent(NXmlItem&, NContent&, NControl&)
{
}
bool NPresetStore::AskPresetName(NXmlItem&, int, NControl&, NStringT<60> const&)
{
    return false;
}
bool NPresetStore::LoadPreset(NPresetManager&, NXmlItem&, NControl*)
{
    return false;
}
bool NPresetStore::LoadNextPreset(NPresetManager&, NControl*, int)
{
    return false;
}
bool NPresetStore::SelectRandomPreset(NPresetManager&, NControl*)
{
    return false;
}
void NPresetStore::AddPreset(NPresetManager&, NControl&, NStringT<60> const&)
{
}
void NPresetStore::AddNamedPreset(NPresetManager&, NControl&, NStringT<60> const&, char, char)
{
}
bool NPresetStore::ReplaceCurrentPreset(NPresetManager&, NControl*, char)
{
    return false;
}
bool NPresetStore::ClipboardCopy(NPresetManager&, NControl&)
{
    return false;
}
bool NPresetStore::ClipboardPaste(NPresetManager&, NControl&)
{
    return false;
}
void NPresetStore::CopySharedAttributes(NXmlItem&, NXmlItem&)
{
}
void NPresetStore::LoadPresetXML(NXmlItem&, NXmlItem&)
{
}
void NPresetStore::OnCreatePreset(NPresetManager&, NOnNotifyParams&)
{
}
