#pragma once

#include <cmath>
#include <cstdint>

#include "base/xml/NXmlItem.h"
#include "params/values/NContent.h"
#include "params/values/NValue.h"

// A value over an enumeration E with a static names table (E::Names,
// E::KeywordCount) and a case-insensitive keyword resolver (E::ParseString,
// giving E::Fallback for an empty or unknown word). The index lives in the
// owner's storage; every change sets the modified marker. Least form of the
// template family for the owners that use it now; its owner completes it.
template <class E>
class NValueEnumT : public NValue
{
public:
    static constexpr int kCount = E::KeywordCount;

    explicit NValueEnumT(int32_t* storage, int32_t defaultValue = 0) : value(storage), defaultIndex(defaultValue)
    {
        discrete = 1;
    }
    ~NValueEnumT() override = default;

    void SetDefault() override { Set(defaultIndex); }
    bool IsDefault() const override { return *value == defaultIndex; }
    void LoadDefinition(NXmlItem& item) override
    {
        NValue::LoadDefinition(item);
        static NStringAndHashT<24> const kDefault("default");
        static NStringAndHashT<24> const kValue("value");
        bool const hasDefault = item.HasAttribute(kDefault);
        if (hasDefault)
        {
            defaultIndex = E::ParseString(item.GetAttribute().GetString());
            Set(defaultIndex);
        }
        if (item.HasAttribute(kValue))
        {
            Set(E::ParseString(item.GetAttribute().GetString()));
            if (!hasDefault)
                defaultIndex = *value;
        }
        EnsureRange();
    }
    NStringT<60> GetText_() const override { return NStringT<60>(E::Names[Clamp(*value)]); }
    bool SetText_(NStringT<60> const& text) override { return Set(E::ParseString(text)); }
    void EnsureRange() override { Set(Clamp(*value)); }
    bool UpDown(int count, int) override { return Set(Clamp(*value + count)); }
    bool Increase(int amount) override
    {
        int const sign = amount < 0 ? -1 : (amount > 0 ? 1 : 0);
        int const magnitude = amount < 0 ? -amount : amount;
        return Set(Clamp(*value + sign * (magnitude < 4 ? 1 : magnitude / 4)));
    }
    double GetRatio() const override { return kCount < 2 ? 0.0 : double(*value) / double(kCount - 1); }
    bool SetRatio(double ratio) override { return Set(IndexOfRatio(ratio)); }
    NStringT<60> GetRatioText(double ratio) const override { return NStringT<60>(E::Names[IndexOfRatio(ratio)]); }
    // The parsed index itself, not a ratio.
    double ParseRatioText(NStringT<60> const& text) const override { return double(E::ParseString(text)); }
    int GetAvailableValueCount() const override { return kCount; }
    NContent GetAvailableValueContent(int index) const override
    {
        return NContent(NStringT<60>(E::Names[Clamp(index)]), NSet<char>(char(24)));
    }
    bool SetAvailableValue(int index) override { return Set(Clamp(index)); }

    // Index of a ratio: nearest integer to count x ratio - 0.5 (halves to even), clamped.
    static int IndexOfRatio(double ratio) { return Clamp(int(std::nearbyint(kCount * ratio - 0.5))); }
    static int Clamp(int index) { return index < 0 ? 0 : (index >= kCount ? kCount - 1 : index); }

    int32_t* value;
    bool modified = false;
    int32_t defaultIndex;

private:
    bool Set(int index)
    {
        if (*value == index)
            return false;
        *value = index;
        modified = true;
        return true;
    }
};
