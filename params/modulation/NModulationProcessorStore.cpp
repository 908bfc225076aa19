/*
 * Saves and loads a modulation processor's settings through one routine, so both directions walk
 * the same keys in the same order. The store's mode picks the direction at each value; storing
 * leaves out most values that equal their default, and loading puts the default back where an
 * attribute is absent. Store handles the processor's own values first, then each used row with its
 * slots in a sub-item, then the output curve. The preset members wrap a preset item in a store and
 * hand it to Store.
 */
#include "base/core/NLockerT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/modulation/NModulationProcessorData.h"

namespace {

// Builds per-index keys such as R0 or src3. These are stored names, so a changed prefix or number
// format would no longer find settings already saved.
NStringT<60> Numbered(char const* prefix, int i)
{
    NStringT<60> key(prefix);
    NStringT<60> number;
    number.InitializeInt(i, 10, 0, NChar(' '));
    key << number;
    return key;
}

// A flag written only when it differs from its default.
void StoreFlag(NXmlStore& store, NStringT<60> const& key, bool& flag, bool defaultValue)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const k(key);
    // GetAttribute takes no key: it returns what HasAttribute has just found, so the two calls
    // must stay together. A missing attribute resets the flag instead of keeping its old value.
    if (store.IsLoading())
        flag = item->HasAttribute(k) ? item->GetAttribute().GetInt8() != 0 : defaultValue;
    else if (flag != defaultValue)
        item->SetAttribute(k, NVariant(int8_t(flag ? 1 : 0)));
}

// A count written when not 0; loading keeps it inside 0..limit so that no
// document can index past the four rows or slots.
void StoreCount(NXmlStore& store, int32_t& count, int limit)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const k("Count");
    if (store.IsLoading())
    {
        // With a limit of 4, a stored 9 becomes 4, and −3 or a missing attribute becomes 0.
        int32_t c = item->HasAttribute(k) ? item->GetAttribute().GetInt32() : 0;
        count = c < 0 ? 0 : (c > limit ? limit : c);
    }
    else if (count != 0)
        item->SetAttribute(k, NVariant(int32_t(count)));
}

NStringT<60> ReadText(NXmlItem* item, NStringT<60> const& key, NStringT<60> const& defaultText)
{
    NStringAndHashT<24> const k(key);
    return item->HasAttribute(k) ? item->GetAttribute().GetString() : defaultText;
}

// The curve's own storage in the given sub-item.
void StoreCurve(NEnvelope& curve, NXmlStore& outer, NXmlItem* sub)
{
    // Passes on just the direction and the parameter-ID flag; any other flag of the outer store
    // stays out of the curve's storage.
    NXmlStore store(sub, outer.flags & (NXmlStore::kStoring | NXmlStore::kNewParameterIDs));
    curve.Store(store, 1);
}

} // namespace

void NModulationProcessor::Store(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    bool const loading = store.IsLoading();
    StoreFlag(store, "Enabled", enabled, true);
    StoreFlag(store, "Circular", circular, false);
    if (loading)
        domain = NModulationProcessorDomain::ParseString(ReadText(item, "Domain", ""));
    else if (domain != NModulationProcessorDomain::kOff && domain >= 0 && domain < NModulationProcessorDomain::KeywordCount)
        item->SetAttribute(NStringAndHashT<24>("Domain"), NVariant(NModulationProcessorDomain::Names[domain]));
    data->Depth.StoreValue(store, NStringT<60>("Depth"), data->Depth.value.defaultValue);
    data->AnalogDrift.StoreValue(store, NStringT<60>("Analog"), data->AnalogDrift.value.defaultValue);
    // Must come before the row loop: when loading, it sets how many rows are read.
    StoreCount(store, rowCount, kRows);

    for (int r = 0; r < rowCount; ++r)
    {
        NXmlStore rowStore(item->GetSubItem(Numbered("R", r)), store.flags);
        NXmlItem* rowItem = rowStore.GetItem();
        StoreCount(rowStore, itemCounts[r], kSlots);
        StoreFlag(rowStore, "UpAndDown", data->UpAndDown[r], false);
        for (int i = 0; i < itemCounts[r]; ++i)
        {
            NModulationProcessorData::Item& slot = data->rows[r][i];
            NStringT<60> const srcKey = Numbered("src", i);
            if (loading)
            {
                // An absent name is looked up as Env 1. A name the manager doesn't find, or a null
                // manager, falls back to source 0, so a loaded slot never keeps a negative source.
                int const s = manager != nullptr ? manager->GetSourceByName(ReadText(rowItem, srcKey, "Env 1")) : -1;
                slot.source = s < 0 ? 0 : s;
            }
            else
            {
                // The name is stored, not the index, so a document survives a change in the order
                // of the sources.
                NModulationSource* src = manager != nullptr ? manager->GetSource(slot.source) : nullptr;
                rowItem->SetAttribute(NStringAndHashT<24>(srcKey), NVariant(src != nullptr ? src->name : NStringT<60>()));
            }
            {
                // Held while the curve and its evaluator are replaced or read, because the audio
                // thread brings the evaluator up to date under this lock. The amount and operation
                // below are outside its scope.
                NLockerT<0> locked(slot.lock, true, 1);
                NStringT<60> const curveKey = Numbered("Transformation", i);
                if (loading)
                {
                    if (rowItem->HasSubItem(curveKey))
                    {
                        NXmlItem* sub = rowItem->GetSubItem();
                        NXmlStore subStore(sub, store.flags);
                        StoreFlag(subStore, "Enabled", slot.transformationEnabled, false);
                        slot.CreateTransformation();
                        StoreCurve(*slot.transformation, store, sub);
                    }
                    else
                    {
                        // No stored curve means none in the slot, so a curve left from earlier
                        // settings is removed together with its evaluator.
                        slot.transformationEnabled = false;
                        delete slot.evaluator;
                        slot.evaluator = nullptr;
                        delete slot.transformation;
                        slot.transformation = nullptr;
                    }
                }
                else if (slot.transformation != nullptr)
                {
                    NXmlItem* sub = rowItem->GetSubItem(curveKey);
                    NXmlStore subStore(sub, store.flags);
                    StoreFlag(subStore, "Enabled", slot.transformationEnabled, false);
                    StoreCurve(*slot.transformation, store, sub);
                }
            }
            slot.amount.StoreValue(rowStore, Numbered("x", i), 1.0);
            NStringT<60> const opKey = Numbered("op", i);
            if (loading)
                slot.op = NModulationProcessorOp::ParseString(ReadText(rowItem, opKey, ""));
            else if (slot.op != NModulationProcessorOp::kMul && slot.op >= 0 && slot.op < NModulationProcessorOp::KeywordCount)
                rowItem->SetAttribute(NStringAndHashT<24>(opKey), NVariant(NModulationProcessorOp::Names[slot.op]));
            StoreFlag(rowStore, Numbered("invert", i), slot.invert, false);
        }
        // Slots past the loaded count would otherwise keep sources and curves from the previous
        // settings.
        if (loading)
            for (int i = itemCounts[r]; i < kSlots; ++i)
                data->rows[r][i].Clear();
    }

    StoreFlag(store, "TransformationEnabled", transformationEnabled, false);
    // A disabled output curve isn't stored at all, unlike a slot's curve, which is stored with its
    // own flag whenever it exists.
    if (transformationEnabled)
    {
        NLockerT<0> locked(lock, true, 1);
        StoreCurve(transformation, store, item->GetSubItem(NStringT<60>("Transformation")));
        if (transformation.GetCount() == 0)
            transformation.AddEnvelopePoints(0.0, 1.0);
    }
    else if (loading)
    {
        NLockerT<0> locked(lock, true, 1);
        transformation.AddEnvelopePoints(0.0, 1.0);
    }
    if (loading)
    {
        for (int r = rowCount; r < kRows; ++r)
        {
            itemCounts[r] = 0;
            for (int i = 0; i < kSlots; ++i)
                data->rows[r][i].Clear();
        }
    }
}

bool NModulationProcessor::SavePreset(NXmlItem& preset, int index, NControl& control, char noDialog,
                                      NStringT<60> const& name)
{
    // The base goes first and can refuse; none of the settings are written then.
    if (!NPresetBase::SavePreset(preset, index, control, noDialog, name))
        return false;
    NXmlStore store(&preset, NXmlStore::kStoring | NXmlStore::kNewParameterIDs);
    Store(store);
    return true;
}

bool NModulationProcessor::LoadPreset(NXmlItem& preset, NControl*)
{
    // Leaving out kStoring makes this a loading store.
    NXmlStore store(&preset, NXmlStore::kNewParameterIDs);
    Store(store);
    return true;
}
