#pragma once

#include "base/strings/NString.h"
#include "params/parameters/NParameterBool.h"
#include "system/presets/NPresetBase.h"
#include "system/presets/NPresetManager.h"

// The group-preset store of one parameter group: a preset holds the group
// and the parameters that follow it, stored through the group's owner
// (StoreWithMembers). The preset window and files belong to the presets
// area, which reaches the manager through NPresetStoreBackend. Main thread;
// loading runs under the owner's exclusive lock, which the caller holds.
class NPresetManagerPluginGroup final : public NPresetBase
{
public:
    // Binds a manager to the group under the store name identifier; kind
    // selects the store's options (0 plain).
    NPresetManagerPluginGroup(NParameterGroup& group_, NStringT<60> const& identifier_, int kind_);
    // Detaches the manager from the group, which may outlive it.
    ~NPresetManagerPluginGroup() override;
    NPresetManagerPluginGroup(NPresetManagerPluginGroup const&) = delete;
    NPresetManagerPluginGroup& operator=(NPresetManagerPluginGroup const&) = delete;

    // Lets the preset base name the preset (false when it refuses), then writes the group's
    // settings into it.
    bool SavePreset(NXmlItem& preset, int mode, NControl& control, char ask, NStringT<60> const& name) override;
    // Reads the group's settings from preset; missing values take their defaults.
    bool LoadPreset(NXmlItem& preset, NControl* control) override;

    NParameterGroup& group;
    NStringT<60> identifier;
    int kind;
    NPresetManager manager;
};
