#include "gui/presets/NPresetStore.h"

#include "base/xml/NXmlItem.h"

NPresetStore& NPresetStore::Instance()
{
    static NPresetStore store;
    return store;
}

void NPresetStore::Register()
{
    NPresetManager::RegisterStoreBackend(&Instance());
}

void NPresetStore::OnInitialize(NPresetManager&)
{
}

void NPresetStore::OnDestroy(NPresetManager& manager)
{
    DestroyWindow(manager);
}

// The randomiser, the caption buttons, the window and random names are the next pieces of this
// area; until they land the store offers none of them.
bool NPresetStore::GetRandomMerge(NPresetManager&, NXmlItem&)
{
    return false;
}

NCaptionButton* NPresetStore::CreateCaptionButton(NPresetManager&, NControl&, int, char, char, char)
{
    return nullptr;
}

void NPresetStore::CreateCaptionButtonsCopyPaste(NPresetManager&, NControl&)
{
}

void NPresetStore::UpdatePresetName(NPresetManager&)
{
}

void NPresetStore::DestroyWindow(NPresetManager&)
{
}

NStringT<60> NPresetStore::GenerateRandomName()
{
    return NStringT<60>("New preset");
}
