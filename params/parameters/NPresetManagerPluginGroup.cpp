#include "params/parameters/NPresetManagerPluginGroup.h"

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

NPresetManagerPluginGroup::NPresetManagerPluginGroup(NParameterGroup& group_, NStringT<60> const& identifier_,
                                                     int kind_)
    : group(group_), identifier(identifier_), kind(kind_)
{
    manager.Initialize(*this, identifier, nullptr, NStringT<60>());
}

bool NPresetManagerPluginGroup::SavePreset(NXmlItem& preset, int, NControl&, char, NStringT<60> const& name)
{
    if (!name.IsEmpty())
        preset.SetAttribute(NStringAndHashT<24>(NStringT<60>("name")), NVariant(name));
    NXmlStore store(&preset, NXmlStore::kStoring | NXmlStore::kNewParameterIDs);
    group.StoreWithMembers(store);
    return true;
}

bool NPresetManagerPluginGroup::LoadPreset(NXmlItem& preset, NControl*)
{
    NXmlStore store(&preset, NXmlStore::kNewParameterIDs);
    group.StoreWithMembers(store);
    return true;
}
