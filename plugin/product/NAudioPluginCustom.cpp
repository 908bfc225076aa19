// The product's definition data and the product's operations on it.

#include <algorithm>

#include "base/core/NException.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/modular/NAudioPluginModular.h"
#include "plugin/product/NCustomPlugin.h"

namespace
{
NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

// Both loops narrow the half-open range from begin to end. Their bounds tests stop a text made
// only of blanks from running past its ends: the range becomes empty and a zero-length piece is
// returned.
NStringT<60> Trimmed(NStringT<60> const& text)
{
    int begin = 0, end = text.GetLength();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r' || text[begin] == '\n'))
        ++begin;
    while (end > begin
           && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return text.GetSubString(begin, end - begin);
}

NStringList Split(NStringT<60> const& text)
{
    NStringList pieces;
    text.SplitT(NStringT<60>::CutOffClassificators::SpecificCharacter(NChar(uint16_t(','))), pieces, NStringT<60>());
    return pieces;
}

// The topmost item carries the preset manager's mark in a preset document.
bool IsPresetDocument(NXmlItem const* item)
{
    // Climbs the parent links, so an item at any depth gives the same answer as its root. A null
    // item gives false.
    while (item != nullptr && item->parent != nullptr)
        item = item->parent;
    return item != nullptr && (item->marks & 1u) != 0;
}
} // namespace

NAudioPlugin::NCustomPluginData::NCustomPluginData()
    : indicators{{NTypeStorage<char, char>(&indicatorState[0]), 0, 1},
                 {NTypeStorage<char, char>(&indicatorState[1]), 0, 1}},
      oversampling(NTypeStorage<int, int>(&oversamplingExponent), 0, 3)
{
    for (auto& indicator : indicators)
        indicator.OnRangeChanged();
    oversampling.OnRangeChanged();
    // Adds one entry ahead of those FinalizeCustomPlugin appends. That method also pushes an index
    // list and a module list for each ID; none is pushed here.
    AddPresetID(NStringT<60>());
}

int NAudioPlugin::NCustomPluginData::GetPublicMulti() const
{
    // HasAttribute selects the attribute that the GetAttribute call without a key then reads, so
    // each pair must stay together.
    auto& root = const_cast<NXmlItem&>(definition);
    int32_t p = root.HasAttribute(Key("publicmulti")) ? root.GetAttribute().GetInt32() : 0;
    // More public macro controls than there are would take the slot copies
    // past the last one: no more than "multi".
    int32_t const m = root.HasAttribute(Key("multi")) ? root.GetAttribute().GetInt32() : 0;
    // With "publicmulti" 12 and "multi" 8 the result is 8. A missing "multi" gives 0, and a
    // negative count is raised to 0 below.
    if (p > m)
        p = m;
    return p < 0 ? 0 : p;
}

bool NAudioPlugin::NCustomPluginData::IsEnablePresetFolders() const
{
    auto& root = const_cast<NXmlItem&>(definition);
    // Only the low byte counts, so a stored 256 reads as off. A missing attribute reads as on.
    return root.HasAttribute(Key("presetfolders")) ? (root.GetAttribute().GetInt32() & 0xFF) != 0 : true;
}

// Grows the ID, folder and name lists together, so one index fits them all.
void NAudioPlugin::NCustomPluginData::AddPresetID(NStringT<60> const& id)
{
    presetIDs.Add(id);
    for (int s = 0; s < 2; ++s)
    {
        presetFolders[s].Add(NStringT<60>());
        presetNames[s].Add(NStringT<60>("INIT"));
    }
}

void NCustomPlugin::InitializeCustomPlugin()
{
    NCustomPluginData& data = *customData;
    int const p = data.GetPublicMulti();
    // Restarts each slot with one zero per public control; values held before are lost.
    for (auto& slot : data.slotValues)
        slot.assign(size_t(std::max(p, 0)), 0.0);
    NXmlItem& root = data.definition;
    int32_t const m = root.HasAttribute(Key("maxoversampling")) ? root.GetAttribute().GetInt32() : 8;
    // Ends as the whole part of log2 m. For 8 the loop passes 8 and 4 and stops at 2 with n = 2,
    // and the extra step makes it 3; 6 gives 2, and anything below 2 gives 0.
    int n = 0;
    if (m >= 2)
        for (int32_t v = m; v > 3; v /= 2)
            ++n;
    if (m >= 2)
        ++n;
    data.oversampling.maximum = n;
    data.oversampling.OnRangeChanged();
    data.resizableEditor = root.HasAttribute(Key("resizable")) ? (root.GetAttribute().GetInt32() & 0xFF) != 0 : true;
}

// Turns each "presetid" item into one ID, one index list and one module list. It only appends, so
// a second call would add every entry again.
void NCustomPlugin::FinalizeCustomPlugin()
{
    NCustomPluginData& data = *customData;
    auto* const grid = dynamic_cast<NAudioPluginModular*>(this);
    for (NXmlItem::IteratorName it(data.definition, NStringT<60>("presetid")); ++it;)
    {
        NXmlItem& item = *it.GetCurrent();
        data.AddPresetID(item.GetExistingAttribute(Key("name")).GetString());
        std::vector<int32_t> indices;
        for (NStringT<60> const& piece : Split(item.value.GetString()))
        {
            NStringT<60> const trimmed = Trimmed(piece);
            // The text counts controls from 1 and the list from 0: "1, 3" becomes 0 and 2. Blank
            // pieces are skipped, so a stray comma adds no index.
            if (!trimmed.IsEmpty())
                indices.push_back(NXmlStore::ParseLeadingInt32(trimmed) - 1);
        }
        data.presetMultiParameters.push_back(std::move(indices));
        NCustomPluginData::ModuleList modules;
        for (NStringT<60> const& piece : Split(item.GetAttribute(Key("Modules"), NStringT<60>())))
        {
            NStringT<60> const id = Trimmed(piece);
            NAudioPlugin* module = nullptr;
            // Only a modular plugin can look up a module by ID; in another product a listed module
            // ends in the exception.
            if (grid != nullptr)
                module = grid->GetPluginByID(id)->Plugin;
            else
                throw NException(NStringT<60>("NAudioPlugin::FinalizeCustomPlugin"),
                                 NStringT<60>::Format("Module with id {0} has not been found.").arg(id), 0);
            modules.push_back(std::make_unique<NModuleToStore>(id, module, true));
        }
        data.presetModules.push_back(std::move(modules));
    }
}

// Works in both directions, since the sub-store takes over the caller's flags. In a preset
// document, records not marked for presets are passed over, so a preset neither saves nor changes
// those modules.
void NCustomPlugin::CustomStoreModules(NXmlStore& store, std::vector<std::unique_ptr<NModuleToStore>>& modules)
{
    bool const preset = IsPresetDocument(store.GetItem());
    for (auto& record : modules)
    {
        if (!record->presets && preset)
            continue;
        if (record->plugin == nullptr)
            continue;
        NXmlStore sub(store.GetItem()->GetSubItem(record->id), store.flags);
        record->plugin->Store(sub);
    }
}

void NCustomPlugin::CustomUpdateSelectedBValues()
{
    NCustomPluginData& data = *customData;
    // Slot 0 lights the first indicator and slot 1 the second; another value clears both.
    data.indicatorState[0] = data.selectedSlot == 0 ? 1 : 0;
    data.indicatorState[1] = data.selectedSlot == 1 ? 1 : 0;
}

void NCustomPlugin::CustomUpdateOversampling(char updateLatency)
{
    // The limit keeps the shift valid and the factor at 1, 2, 4 or 8; exponent 2 gives 4.
    int const e = std::clamp(customData->oversamplingExponent, 0, 3);
    SetOversamplingFactor(1 << e);
    if (updateLatency != 0)
        SetupAndUpdateLatency();
}

void NCustomPlugin::CustomCopyMultiToAB()
{
    NCustomPluginData& data = *customData;
    int const p = std::min(data.GetPublicMulti(), multiParameters.GetCount());
    std::vector<double>& selected = data.slotValues[data.selectedSlot != 0 ? 1 : 0];
    // The slot may be shorter than the public count; it is grown, never cut.
    if (int(selected.size()) < p)
        selected.resize(size_t(p), 0.0);
    for (int i = 0; i < p; ++i)
        selected[size_t(i)] = multiParameters[i]->value.GetParameterEdited();
    // The first copy also fills the other slot, so switching to it brings the same values instead
    // of zeros.
    if (!data.otherSlotInitialized)
    {
        data.slotValues[data.selectedSlot != 0 ? 0 : 1] = selected;
        data.otherSlotInitialized = true;
    }
}

void NCustomPlugin::CustomCopyABToMulti(char notify)
{
    NCustomPluginData& data = *customData;
    int const p = std::min(data.GetPublicMulti(), multiParameters.GetCount());
    std::vector<double> const& selected = data.slotValues[data.selectedSlot != 0 ? 1 : 0];
    // Controls beyond the end of a short slot keep their present values.
    for (int i = 0; i < p && i < int(selected.size()); ++i)
    {
        NMultiParameter& mp = *multiParameters[i];
        // CustomCopyMultiToAB saves these controls too, but their slot values are not put back.
        if (!mp.Storable)
            continue;
        double v = selected[size_t(i)];
        // Slot values come from stored documents: limited to the range.
        v = v != v ? mp.GetDefaultValue() : std::clamp(v, 0.0, 1.0);
        mp.value.SetParameterProcessing(v);
        // Host edits within 1e-8 of the value are dropped; a stored value is
        // restored exactly, so a state loads back to the same bytes.
        if (!mp.value.SetParameterEdited(v))
            mp.value.NParameterDoubleT<NValueMultiParameter, double>::SetParameterEdited(v);
        mp.UpdateAfterLoading();
        // The value is restored, but a randomizing trigger stops here, before the change is posted
        // or processed.
        if (mp.Mode == NMultiParameterMode::kTrigger && mp.Randomizer)
            continue;
        mp.PostChange();
        // A macro control that drives others takes its value unprocessed: applied, it would
        // overwrite the controls it drives, which the slot or state restores as well.
        if (!mp.ControlsMPs)
            mp.Process(notify != 0, true);
    }
}
