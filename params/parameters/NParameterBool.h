#pragma once

#include <cstdint>

#include "params/parameters/NParameter.h"

class NPresetManager;
class NValueCompanion;

// Shared state of the two-state kinds: the state (own or an outside
// variable), the set flag, the default and an optionally owned companion.
class NParameterSwitchBase : public NParameterWithGUI
{
public:
    // Binds the state to an outside variable when one is given.
    explicit NParameterSwitchBase(bool* outside = nullptr) : state(outside != nullptr ? outside : &ownState) {}
    // Deletes an owned companion first.
    ~NParameterSwitchBase() override;

    double GetParameterProcessing() override { return *state ? 1.0 : 0.0; }
    double GetParameterEdited() override { return *state ? 1.0 : 0.0; }
    double GetParameterDefaultValue() override { return defaultState ? 1.0 : 0.0; }
    int GetParameterValueCount() override { return 2; }
    NStringT<60> GetParameterValueText() override { return *state ? "On" : "Off"; }
    NStringT<60> GetParameterValueTextFrom01(double ratio) override { return ratio >= 0.5 ? "On" : "Off"; }
    // "0", "Off" and "false" (any case, surrounding blanks ignored) read as
    // off, so the own texts round-trip; every other text reads as on.
    double ParseParameterValueText(NStringT<60> const& text) override;

    // Saves the state as an 8-bit 0 or 1 under the parameter's key (skipped
    // at the default unless group-relative); loads it as an integer, on when
    // not 0, the default when missing. Main thread.
    void StoreState(NXmlStore& store, bool groupRelative);
    // Keyed storage under a name and default of the owner's choosing.
    void StoreValue(NXmlStore& store, NStringT<60> const& key, char defaultOn);
    void StoreValue(NXmlStore& store);

    // Replaces (deleting an owned) earlier companion. Main thread.
    void SetCompanion(NValueCompanion* object, bool owned);
    bool GetState() const { return *state; }

    bool* state;
    bool changed = false;
    bool defaultState = false;
    NValueCompanion* companion = nullptr;
    bool ownsCompanion = false;

private:
    bool ownState = false;
};

// An on/off switch. Setting it runs OnChange (queued) and OnChangeProcessing
// (at once), so it may run on the audio thread only as host automation does.
class NParameterBool : public NParameterSwitchBase
{
public:
    // Button option bits.
    static constexpr uint8_t kFlagOption = 1u << 0;
    static constexpr uint8_t kNoFlagOption = 1u << 2;
    static constexpr uint8_t kSetUpOption = 1u << 3;
    static constexpr uint8_t kKeptOptions = 0xF0u;

    using NParameterSwitchBase::NParameterSwitchBase;
    ~NParameterBool() override = default;

    int GetParameterType() override { return NParameterKind::OnOff; }
    // On at 0.5 and above; false without any notification when unchanged.
    bool SetParameterEdited(double ratio) override;
    void Store(NXmlStore& store, char groupRelative) override { StoreState(store, groupRelative); }

    // Set-up: binds to the owner, sets Discrete, default and state, button options and type.
    void SetB(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier,
              NStringT<60> const& help, char defaultOn, NParameterButtonType::Enum type, char flag);

    uint8_t buttonOptions = 0;
    NParameterButtonType::Enum buttonType = NParameterButtonType::Plain;
    double setUpNumber = 0.0;
};

// A caption parameter with an on/off state that gathers the parameters after
// it. Setting it only queues OnChange.
class NParameterGroup : public NParameterSwitchBase
{
public:
    using NParameterSwitchBase::NParameterSwitchBase;
    ~NParameterGroup() override = default;

    int GetParameterType() override { return NParameterKind::Group; }
    bool SetParameterEdited(double ratio) override;
    // Randomize of the group's preset manager (a merge of the group's stored presets loaded into
    // the group and its members): its result, 0 without a manager. Main thread.
    int GenerateRandomSettingsSmart() override;
    // Saves or loads the group with its members through the owner (a group
    // preset); nothing without an owner.
    void StoreWithMembers(NXmlStore& store)
    {
        if (owner != nullptr)
            owner->StoreGroupMembers(*this, store);
    }
    // Stores the group's own state when StateStored is set; the owner stores
    // the members that follow it.
    void Store(NXmlStore& store, char groupRelative) override;

    // Set-up with a stored state.
    void SetG(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier,
              NStringT<60> const& help, char flag, char initialOn);
    // Set-up without a stored state: starts off.
    void SetG(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier,
              NStringT<60> const& help, char flag);
    // A group without ID that acts as a container.
    void SetGContainer(NParameterOwner* plugin, NStringT<60> const& name_, char option1, char option2);

    uint16_t groupFlags = 0;
    uint8_t groupOptions = 0;
    // The group-preset store's manager while one is attached (its constructor sets it, its
    // destructor clears it); not owned.
    NPresetManager* presetManager = nullptr;

private:
    void PrepareSetG();
};

// The tab selector of an editor page: the selected tab and its two editor controls.
class NParameterTab : public NParameterWithGUI
{
public:
    NParameterTab() = default;
    ~NParameterTab() override = default;

    int GetParameterType() override { return NParameterKind::Tab; }
    // No editor state to refresh.
    void UpdateEditorState() override {}
    void RemoveEditorReferences() override;
    // Saves the selected tab under the key + "Tab" (from index 1 on unless
    // group-relative); only with an ID.
    void Store(NXmlStore& store, char groupRelative) override;

    int32_t selectedTab = 0;
    NControl* tabEditor = nullptr;
    NControl* pageEditor = nullptr;
};
