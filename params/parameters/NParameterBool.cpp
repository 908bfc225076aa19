/*
 * Implements two-state parameters, captions that group other parameters, and a tab selector, from
 * set-up through changes to XML storage. The two-state kinds read and write through one pointer,
 * which leads to an own bool or an outside variable. A ratio is cut at 0.5, and announcements go
 * out only when the state really flips. Loading and set-up write the state directly and raise no
 * event here. Saving usually leaves out values equal to the default, so loading must fall back to
 * that same default.
 */
#include "params/parameters/NParameterBool.h"

#include <cmath>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/values/NValue.h"
#include "system/presets/NPresetManager.h"

namespace
{
// The lengths are compared first, so "Offset" can never match "Off" on its beginning alone.
bool IsSameTextIgnoringCase(NStringT<60> const& text, char const* literal)
{
    NStringT<60> const other(literal);
    return text.GetLength() == other.GetLength() &&
           NStringT<60>::CompareStrings(text, 0, other, 0, text.GetLength()) == 0;
}

// Group options the set-up writes: bits 4 and 6 over the kept top bits.
constexpr uint16_t kGroupSetUpFlags = NParameterGroupFlags::SetupBit4 | NParameterGroupFlags::SetupBit6;
} // namespace

// Only an owned companion is deleted; an outside state variable stays with whoever supplied it.
NParameterSwitchBase::~NParameterSwitchBase()
{
    if (ownsCompanion)
        delete companion;
}

// Works on a trimmed copy and matches whole words, not numbers: " off " gives 0.0, while "0.0" and
// an empty text give 1.0.
double NParameterSwitchBase::ParseParameterValueText(NStringT<60> const& text)
{
    NStringT<60> t(text);
    t.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::Whitespace());
    t.CutOffFromEndT(NStringT<60>::CutOffClassificators::Whitespace());
    if (IsSameTextIgnoringCase(t, "0") || IsSameTextIgnoringCase(t, "Off") || IsSameTextIgnoringCase(t, "false"))
        return 0.0;
    return 1.0;
}

// With a default of on, an off state is written as 0 and an on state is left out, unless
// groupRelative forces it. Changing a parameter's default therefore changes what stores without
// its attribute load as.
void NParameterSwitchBase::StoreState(NXmlStore& store, bool groupRelative)
{
    if (IsStoreSkipped(store))
        return;
    NXmlItem* item = store.GetItem();
    if (store.IsLoading())
    {
        // Loading picks the key form by the store's ID scheme, whereas saving always uses the
        // short form.
        NStringAndHashT<24> const key(GetStorageIdentifier(store.UsesNewParameterIDs() ? 1 : 0, groupRelative));
        bool on = defaultState;
        // GetAttribute takes no key and reads what HasAttribute has just found, so keep the two
        // calls together.
        if (item->HasAttribute(key))
            on = item->GetAttribute().GetInt32() != 0;
        changed = true;
        *state = on;
    }
    else if (groupRelative || *state != defaultState)
    {
        item->SetAttribute(NStringAndHashT<24>(GetStorageIdentifier(1, groupRelative)),
                           NVariant(int8_t(*state ? 1 : 0)));
    }
}

// Takes the key exactly as given, without GetStorageIdentifier, and defaultOn stands in for
// defaultState. Pass the same defaultOn for saving and loading, or a left-out value comes back
// flipped.
void NParameterSwitchBase::StoreValue(NXmlStore& store, NStringT<60> const& key, char defaultOn)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const attribute(key);
    bool const byDefault = defaultOn != 0;
    if (store.IsLoading())
    {
        bool on = byDefault;
        if (item->HasAttribute(attribute))
            on = item->GetAttribute().GetInt8() != 0;
        *state = on;
    }
    else if (*state != byDefault)
    {
        item->SetAttribute(attribute, NVariant(int8_t(*state ? 1 : 0)));
    }
}

void NParameterSwitchBase::StoreValue(NXmlStore& store)
{
    StoreValue(store, id.IsEmpty() ? NStringT<60>(name) : NStringT<60>(id), defaultState ? 1 : 0);
}

void NParameterSwitchBase::SetCompanion(NValueCompanion* object, bool owned)
{
    // Passing the current companion again keeps the object and only updates its ownership.
    if (object != companion && ownsCompanion)
        delete companion;
    companion = object;
    ownsCompanion = owned;
}

bool NParameterBool::SetParameterEdited(double ratio)
{
    // A non-finite ratio is ignored, as host automation ignores it.
    if (!std::isfinite(ratio))
        return false;
    // NaN would compare as false here and switch the parameter off, hence the check above.
    bool const on = ratio >= 0.5;
    if (on == *state)
        return false;
    *state = on;
    changed = true;
    // The state is already updated, so handlers that read it back see the new value. From off, 0.7
    // switches on and announces the raw 0.7; a following 0.9 returns false and announces nothing.
    NParameter::SetParameterEdited(ratio);
    NParameter::SetParameterProcessing(ratio);
    return true;
}

void NParameterBool::SetB(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier,
                          NStringT<60> const& help, char defaultOn, NParameterButtonType::Enum type, char flag)
{
    Initialize(plugin, name_, identifier, help);
    flags |= NParameterFlags::Discrete;
    // Also overwrites the value of an outside variable when the state is bound to one.
    defaultState = defaultOn != 0;
    *state = defaultState;
    changed = true;
    // Keeps the upper four bits and rebuilds the lower ones: 0x35 becomes 0x39 with flag set and
    // 0x3C without.
    uint8_t b = uint8_t((buttonOptions & kKeptOptions) | kSetUpOption);
    b |= flag != 0 ? kFlagOption : kNoFlagOption;
    buttonOptions = b;
    buttonType = type;
    setUpNumber = 0.0;
}

int NParameterGroup::GenerateRandomSettingsSmart()
{
    return presetManager != nullptr ? presetManager->Randomize() : 0;
}

bool NParameterGroup::SetParameterEdited(double ratio)
{
    // A non-finite ratio is ignored, as host automation ignores it.
    if (!std::isfinite(ratio))
        return false;
    bool const on = ratio >= 0.5;
    if (on == *state)
        return false;
    *state = on;
    changed = true;
    // Unlike the on/off switch, a group does not run OnChangeProcessing.
    NParameter::SetParameterEdited(ratio);
    return true;
}

void NParameterGroup::Store(NXmlStore& store, char groupRelative)
{
    // Without StateStored, loading leaves the state untouched as well.
    if ((groupFlags & NParameterGroupFlags::StateStored) != 0)
        StoreState(store, groupRelative);
}

void NParameterGroup::PrepareSetG()
{
    // The addition equals a bitwise or only while KeptBySetup shares no bit with kGroupSetUpFlags.
    groupFlags = uint16_t((groupFlags & NParameterGroupFlags::KeptBySetup) + kGroupSetUpFlags);
    flags &= ~NParameterFlags::ForwardTouch;
    groupOptions = 0;
    editorControlType = NParameterControlType::Group;
}

// The extra initialOn argument alone selects this overload, and with it a stored state.
void NParameterGroup::SetG(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier,
                           NStringT<60> const& help, char flag, char initialOn)
{
    PrepareSetG();
    Initialize(plugin, name_, identifier, help);
    flags |= NParameterFlags::Discrete;
    if (flag != 0)
        groupFlags |= NParameterGroupFlags::SetupFlag;
    else
        groupFlags &= uint16_t(~NParameterGroupFlags::SetupFlag);
    groupFlags |= NParameterGroupFlags::StateStored;
    defaultState = initialOn != 0;
    *state = defaultState;
    changed = true;
}

void NParameterGroup::SetG(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier,
                           NStringT<60> const& help, char flag)
{
    PrepareSetG();
    Initialize(plugin, name_, identifier, help);
    flags |= NParameterFlags::Discrete | NParameterFlags::GroupWithoutState;
    if (flag != 0)
        groupFlags |= NParameterGroupFlags::SetupFlag;
    else
        groupFlags &= uint16_t(~NParameterGroupFlags::SetupFlag);
    defaultState = false;
    *state = false;
    changed = true;
}

void NParameterGroup::SetGContainer(NParameterOwner* plugin, NStringT<60> const& name_, char option1, char option2)
{
    // Must come first, because SetG rewrites the group flags adjusted below. For option1 any
    // nonzero value counts, but for option2 only the lowest bit: 2 reads as off, 3 as on.
    SetG(plugin, name_, "~", NStringT<60>(), option1);
    guiFlags &= uint16_t(~NParameterGUIFlags::EndsGroup);
    uint16_t g = groupFlags;
    g &= uint16_t(~(NParameterGroupFlags::SetupBit4 | NParameterGroupFlags::ContainerOption));
    if ((option2 & 1) != 0)
        g |= NParameterGroupFlags::ContainerOption;
    g |= NParameterGroupFlags::Container;
    groupFlags = g;
}

void NParameterTab::RemoveEditorReferences()
{
    // Only the pointers are dropped; no control is deleted here.
    NParameterWithGUI::RemoveEditorReferences();
    tabEditor = nullptr;
    pageEditor = nullptr;
}

void NParameterTab::Store(NXmlStore& store, char groupRelative)
{
    if (IsStoreSkipped(store) || id.IsEmpty() || NParameterTextEquals(id, NStringT<4>("~")))
        return;
    NXmlItem* item = store.GetItem();
    if (store.IsLoading())
    {
        NStringT<60> key(GetStorageIdentifier(store.UsesNewParameterIDs() ? 1 : 0, groupRelative));
        key << "Tab";
        NStringAndHashT<24> const attribute(key);
        // A missing attribute selects tab 0, which is why saving may leave index 0 out.
        selectedTab = item->HasAttribute(attribute) ? item->GetAttribute().GetInt32() : 0;
    }
    else if (groupRelative != 0 || selectedTab >= 1)
    {
        NStringT<60> key(GetStorageIdentifier(1, groupRelative));
        key << "Tab";
        item->SetAttribute(NStringAndHashT<24>(key), NVariant(int32_t(selectedTab)));
    }
}
