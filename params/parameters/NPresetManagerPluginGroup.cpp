/*
 * Routes saving and loading through the same StoreWithMembers call; the flags given to NXmlStore
 * alone set the direction.
 */
#include "params/parameters/NPresetManagerPluginGroup.h"

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

NPresetManagerPluginGroup::NPresetManagerPluginGroup(NParameterGroup& group_, NStringT<60> const& identifier_,
                                                     int kind_)
    : group(group_), identifier(identifier_), kind(kind_)
{
    manager.Initialize(*this, identifier, nullptr, NStringT<60>());
    group.presetManager = &manager;
}

NPresetManagerPluginGroup::~NPresetManagerPluginGroup()
{
    // A manager put in its place since is left attached.
    if (group.presetManager == &manager)
        group.presetManager = nullptr;
}

bool NPresetManagerPluginGroup::SavePreset(NXmlItem& preset, int index, NControl& control, char noDialog,
                                           NStringT<60> const& name)
{
    // When the base refuses, the preset receives none of the group's values.
    if (!NPresetBase::SavePreset(preset, index, control, noDialog, name))
        return false;
    NXmlStore store(&preset, NXmlStore::kStoring | NXmlStore::kNewParameterIDs);
    group.StoreWithMembers(store);
    return true;
}

bool NPresetManagerPluginGroup::LoadPreset(NXmlItem& preset, NControl*)
{
    // Without kStoring the store loads. kNewParameterIDs must match SavePreset, or the lookup
    // would use other keys.
    NXmlStore store(&preset, NXmlStore::kNewParameterIDs);
    group.StoreWithMembers(store);
    return true;
}
