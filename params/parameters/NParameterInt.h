#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "base/core/NRandT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/parameters/NParameter.h"

// An integer parameter over the integer value type V (value through the
// pointer `value`, minimum, maximum, default, set flag `changed`). No
// processing value of its own: processing reads the edited value.
// Threads: SetParameterEdited may run on the audio thread (it queues OnChange
// under the event lock); Store, StoreValue and the random draw run on the
// main thread.
template <class V>
class NParameterIntT : public NParameterWithGUI
{
public:
    // Option byte bits.
    static constexpr uint8_t kRandomAllowed = 1u << 4;
    static constexpr uint8_t kSetUpOption = 1u << 5;
    static constexpr uint8_t kKeptOption = 1u << 7;

    // The arguments build the value object (range, default).
    template <class... A>
    explicit NParameterIntT(A&&... args) : value(std::forward<A>(args)...)
    {
    }
    ~NParameterIntT() override = default;

    int GetParameterType() override { return NParameterKind::Integer; }
    NValue* GetValue() override { return &value; }

    // Nearest integer of the ratio's number, ties to even; nothing happens
    // and false comes back when it equals the current value.
    bool SetParameterEdited(double ratio) override
    {
        // A non-finite ratio is ignored, as host automation ignores it.
        if (!std::isfinite(ratio))
            return false;
        double const lo = double(value.minimum);
        double const hi = double(value.maximum);
        double x = lo + (hi - lo) * ratio;
        if (x > hi)
            x = hi;
        if (x < lo)
            x = lo;
        if (std::isnan(x))
            x = lo;
        int32_t const n = int32_t(std::nearbyint(x));
        if (n == int32_t(*value.value))
            return false;
        value.changed = true;
        *value.value = n;
        NParameter::SetParameterEdited(ratio);
        return true;
    }
    double GetParameterProcessing() override { return RatioOf(double(*value.value)); }
    double GetParameterEdited() override { return RatioOf(double(*value.value)); }
    double GetParameterDefaultValue() override { return RatioOf(double(value.defaultValue)); }
    int GetParameterValueCount() override { return int(int64_t(value.maximum) - int64_t(value.minimum) + 1); }
    void EnsureRange() override
    {
        if (*value.value > value.maximum)
        {
            *value.value = value.maximum;
            value.changed = true;
        }
        if (*value.value < value.minimum)
        {
            *value.value = value.minimum;
            value.changed = true;
        }
    }
    // Draws min + (draw mod count) from the shared generator when randomising
    // is allowed. Main thread; no event runs.
    void GenerateRandomSettings() override
    {
        if ((options & kRandomAllowed) == 0)
            return;
        int64_t const count = int64_t(value.maximum) - int64_t(value.minimum) + 1;
        uint32_t const u = NRandT<NRandBase, unsigned int>::Global.Get();
        int64_t const x = count < 1 ? int64_t(value.minimum) : int64_t(value.minimum) + int64_t(u % uint64_t(count));
        value.changed = true;
        *value.value = decltype(value.minimum)(x);
    }
    NStringT<60> GetParameterValueText() override { return value.GetText_(); }
    NStringT<60> GetParameterValueTextFrom01(double ratio) override { return value.GetRatioText(ratio); }
    double ParseParameterValueText(NStringT<60> const& text) override { return value.ParseRatioText(text); }

    void Store(NXmlStore& store, char groupRelative) override
    {
        if (IsStoreSkipped(store))
            return;
        NXmlItem* item = store.GetItem();
        if (store.IsLoading())
        {
            NStringAndHashT<24> const key(GetStorageIdentifier(store.UsesNewParameterIDs() ? 1 : 0, groupRelative));
            int32_t n = int32_t(value.defaultValue);
            if (item->HasAttribute(key))
                n = item->GetAttribute().GetInt32();
            LoadNumber(n);
        }
        else if (groupRelative != 0 || *value.value != value.defaultValue)
        {
            NStringAndHashT<24> const key(GetStorageIdentifier(1, groupRelative));
            item->SetAttribute(key, NVariant(int32_t(*value.value)));
        }
    }

    // Keyed storage under a name and default of the owner's choosing. A
    // loaded number is limited to the range: callers index arrays with it.
    void StoreValue(NXmlStore& store, NStringT<60> const& key, int defaultNumber)
    {
        NXmlItem* item = store.GetItem();
        NStringAndHashT<24> const attribute(key);
        if (store.IsLoading())
        {
            int32_t n = defaultNumber;
            if (item->HasAttribute(attribute))
                n = item->GetAttribute().GetInt32();
            LoadNumber(n);
        }
        else if (int32_t(*value.value) != defaultNumber)
        {
            item->SetAttribute(attribute, NVariant(int32_t(*value.value)));
        }
    }
    void StoreValue(NXmlStore& store)
    {
        StoreValue(store, id.IsEmpty() ? NStringT<60>(name) : NStringT<60>(id), int(value.defaultValue));
    }

    // Set-up: binds to the owner, sets Discrete, the options and the default.
    void SetI(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier, NStringT<60> const& help,
              int defaultNumber)
    {
        Initialize(plugin, name_, identifier, help);
        flags |= NParameterFlags::Discrete;
        options = uint8_t((options & kKeptOption) | kSetUpOption);
        value.defaultValue = defaultNumber;
        value.changed = true;
        *value.value = defaultNumber;
    }

    int32_t GetInt() const { return int32_t(*value.value); }

    V value;
    uint8_t options = 0;

private:
    // A range of one value reports ratio 1.
    double RatioOf(double x) const
    {
        double const lo = double(value.minimum);
        double const hi = double(value.maximum);
        if (hi == lo)
            return 1.0;
        double const f = (x - lo) / (hi - lo);
        if (!(f > 0.0))
            return 0.0;
        return f < 1.0 ? f : 1.0;
    }
    void LoadNumber(int32_t n)
    {
        if (n > int32_t(value.maximum))
            n = int32_t(value.maximum);
        if (n < int32_t(value.minimum))
            n = int32_t(value.minimum);
        value.changed = true;
        *value.value = n;
    }
};
