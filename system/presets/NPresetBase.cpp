/*
 * Default behaviour for preset owners: list entries and the name prompt go to the registered store
 * backend, and loading reports false until an owner overrides it.
 */
#include "system/presets/NPresetBase.h"

#include "base/xml/NXmlItem.h"
#include "system/presets/NPresetManager.h"

bool NPresetBase::GetPresetContent(NXmlItem& preset, NContent& content, NControl& control)
{
    if (!preset.HasAttribute("name"))
        return false;
    if (NPresetStoreBackend* backend = NPresetManager::GetStoreBackend())
        backend->FillPresetContent(preset, content, control);
    return true;
}

bool NPresetBase::SavePreset(NXmlItem& preset, int index, NControl& parent, char noDialog, NStringT<60> const& name)
{
    if (noDialog)
        return true;
    NPresetStoreBackend* const backend = NPresetManager::GetStoreBackend();
    // Without a backend nobody can be asked, so the answer is the same as a cancel and the owner
    // adds no settings.
    return backend != nullptr && backend->AskPresetName(preset, index, parent, name);
}

bool NPresetBase::LoadPreset(NXmlItem&, NControl*)
{
    return false;
}
