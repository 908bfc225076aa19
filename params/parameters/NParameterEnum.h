#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/parameters/NParameter.h"
#include "params/values/NValueList.h"

// A choice from a list of texts over the list value type V (index through
// the pointer `value`, `count`, `defaultIndex`, set flag `changed`, entry
// texts by GetEntryText and FindEntry). No processing value of its own.
// Threads: SetParameterEdited may run on the audio thread (it queues OnChange
// under the event lock); Store and StoreValue run on the main thread.
template <class V>
class NParameterEnumBaseT : public NParameterWithGUI
{
public:
    // Option byte bits: store the entry's text instead of its index, and two
    // editor options the set-up turns on.
    static constexpr uint8_t kStoreByName = 1u << 0;
    static constexpr uint8_t kSetUpOption4 = 1u << 2;
    static constexpr uint8_t kSetUpOption16 = 1u << 4;
    static constexpr uint8_t kKeptOptions = 0xE0u;

    // The arguments build the value object (entries, count, index storage).
    template <class... A>
    explicit NParameterEnumBaseT(A&&... args) : value(std::forward<A>(args)...)
    {
    }
    ~NParameterEnumBaseT() override = default;

    int GetParameterType() override { return NParameterKind::List; }
    NValue* GetValue() override { return &value; }

    // The entry the ratio selects; nothing happens and false comes back when
    // it is the current one.
    bool SetParameterEdited(double ratio) override
    {
        // A non-finite ratio is ignored, as host automation ignores it.
        if (!std::isfinite(ratio))
            return false;
        int const k = IndexOfRatio(ratio);
        if (k == int(*value.value))
            return false;
        value.changed = true;
        *value.value = k;
        value.EnsureRange();
        NParameter::SetParameterEdited(ratio);
        return true;
    }
    double GetParameterProcessing() override { return RatioOfIndex(int(*value.value)); }
    double GetParameterEdited() override { return RatioOfIndex(int(*value.value)); }
    double GetParameterDefaultValue() override { return RatioOfIndex(value.defaultIndex); }
    int GetParameterValueCount() override { return value.count; }
    void EnsureRange() override { value.EnsureRange(); }
    NStringT<60> GetParameterValueText() override { return value.GetText_(); }
    NStringT<60> GetParameterValueTextFrom01(double ratio) override { return value.GetRatioText(ratio); }
    double ParseParameterValueText(NStringT<60> const& text) override { return value.ParseRatioText(text); }

    // Position of the first entry equal to the text (case and diacritics
    // ignored), -1 when none.
    int ParseEName(NStringT<60> const& text) const { return value.FindEntry(text); }

    void Store(NXmlStore& store, char groupRelative) override
    {
        if (IsStoreSkipped(store))
            return;
        NXmlItem* item = store.GetItem();
        bool const byName = (options & kStoreByName) != 0;
        if (store.IsLoading())
        {
            bool const isNew = store.UsesNewParameterIDs();
            NStringT<60> const keyText = GetStorageIdentifier(isNew ? 1 : 0, groupRelative);
            NStringAndHashT<24> const key(keyText);
            int i = value.defaultIndex;
            bool done = false;
            if (byName)
            {
                if (isNew)
                {
                    if (item->HasAttribute(key))
                        i = ParseEName(item->GetAttribute().GetString());
                    done = true;
                }
                else
                {
                    NStringT<60> enumKeyText(keyText);
                    enumKeyText << "Enum";
                    NStringAndHashT<24> const enumKey(enumKeyText);
                    if (item->HasAttribute(enumKey))
                    {
                        i = ParseEName(item->GetAttribute().GetString());
                        done = true;
                    }
                }
            }
            if (!done)
                i = ClampIndex(item->HasAttribute(key) ? item->GetAttribute().GetInt32() : value.defaultIndex);
            LoadIndex(i);
        }
        else
        {
            value.EnsureRange();
            if (groupRelative != 0 || int(*value.value) != value.defaultIndex)
                item->SetAttribute(NStringAndHashT<24>(GetStorageIdentifier(1, groupRelative)), SavedForm(byName));
        }
    }

    // Keyed storage under a name of the owner's choosing, the default index
    // as default.
    void StoreValue(NXmlStore& store, NStringT<60> const& key)
    {
        NXmlItem* item = store.GetItem();
        NStringAndHashT<24> const attribute(key);
        bool const byName = (options & kStoreByName) != 0;
        if (store.IsLoading())
        {
            int i = value.defaultIndex;
            if (item->HasAttribute(attribute))
            {
                NVariant const& v = item->GetAttribute();
                i = byName ? ParseEName(v.GetString()) : ClampIndex(v.GetInt32());
            }
            LoadIndex(i);
        }
        else if (int(*value.value) != value.defaultIndex)
        {
            item->SetAttribute(attribute, SavedForm(byName));
        }
    }
    void StoreValue(NXmlStore& store) { StoreValue(store, id.IsEmpty() ? NStringT<60>(name) : NStringT<60>(id)); }

    // Set-up: binds to the owner, sets Discrete, the selection, the default
    // and the options (store by name among them).
    void SetE(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier, NStringT<60> const& help,
              int defaultIndex)
    {
        Initialize(plugin, name_, identifier, help);
        flags |= NParameterFlags::Discrete;
        value.changed = true;
        *value.value = defaultIndex;
        value.EnsureRange();
        value.defaultIndex = defaultIndex;
        options = uint8_t((options & kKeptOptions) | kStoreByName | kSetUpOption4 | kSetUpOption16);
        setUpNumber = 0;
    }

    int GetIndex() const { return int(*value.value); }

    V value;
    uint8_t options = 0;
    int32_t setUpNumber = 0;

private:
    // round_half_even(count * r - 0.5), limited to the entries.
    int IndexOfRatio(double ratio) const
    {
        int const n = value.count;
        if (n < 1)
            return 0;
        double const x = std::nearbyint(double(n) * ratio - 0.5);
        if (!(x > 0.0))
            return 0;
        return x < double(n - 1) ? int(x) : n - 1;
    }
    // A list of fewer than two entries reports ratio 0.
    double RatioOfIndex(int i) const
    {
        int const n = value.count;
        if (n < 2)
            return 0.0;
        return double(ClampIndex(i)) / double(n - 1);
    }
    int ClampIndex(int i) const
    {
        if (i > value.count - 1)
            i = value.count - 1;
        return i < 0 ? 0 : i;
    }
    // A name that matches no entry (-1) ends at entry 0.
    void LoadIndex(int i)
    {
        value.changed = true;
        *value.value = i;
        value.EnsureRange();
    }
    NVariant SavedForm(bool byName) const
    {
        // An empty list has no entry text to save.
        if (byName && value.count > 0)
            return NVariant(value.GetEntryText(int(*value.value)));
        return NVariant(int32_t(*value.value));
    }
};

// A list parameter over an enumeration E; the entries are E's names.
template <class E, class V = NValueStaticStringList>
class NParameterEnumT : public NParameterEnumBaseT<V>
{
public:
    using NParameterEnumBaseT<V>::NParameterEnumBaseT;
    // Over E's own name table (E::Names, E::Count); the index lives in the storage (bound to
    // the owner's variable, or the list's own slot).
    explicit NParameterEnumT(NTypeStorage<int, int> storage = NTypeStorage<int, int>())
        requires requires { E::Names[0]; E::Count; }
        : NParameterEnumBaseT<V>(E::Names, int(E::Count), storage)
    {
    }
    ~NParameterEnumT() override = default;
};
