#include "gui/presets/NPresetManagerCaptionButton.h"
#include "gui/presets/NPresetStore.h"

NPresetManager::NPresetManagerCaptionButton::NPresetManagerCaptionButton(NPresetManager& manager_,
                                                                         NStringT<60> buttonName,
                                                                         NContent const& buttonContent)
    : NCaptionButton(buttonName, buttonContent, 0, NTypeStorage<char, char>()), Manager(manager_)
{
}

NPresetManager::NPresetManagerCaptionButton::~NPresetManagerCaptionButton()
{
    OnDestroy.ExecuteImmediately(NOnNotifyParams(this, 0));
}

NCaptionButton* NPresetStore::CreateCaptionButton(NPresetManager&, NControl&, int, char, char, char)
{
    return nullptr;
}

void NPresetStore::CreateCaptionButtonsCopyPaste(NPresetManager&, NControl&)
{
}

NCaptionButton* NPresetStore::CreateCaptionButtonRandom(NPresetManager&, NControl&, char, char)
{
    return nullptr;
}

void NPresetStore::UpdatePresetName(NPresetManager&)
{
}

void NPresetStore::OnSelectPreset(NPresetManager&, NOnNotifyParams&)
{
}

void NPresetStore::OnSelectPresetSimple(NPresetManager&, NOnNotifyParams&)
{
}
