#pragma once

#include <cmath>
#include <cstdint>

#include "base/xml/NXmlItem.h"
#include "params/values/NContent.h"
#include "params/values/NValue.h"

// The number of members of a keyword enumeration E: E::MemberCount where the
// enumeration holds members without a keyword, else E::KeywordCount.
template <class E>
constexpr int NEnumMemberCount()
{
    if constexpr (requires { E::MemberCount; })
        return E::MemberCount;
    else
        return E::KeywordCount;
}

// A value whose number is the position of one member of a keyword enumeration
// E (E::Names, E::KeywordCount, E::ParseString giving E::Fallback for an empty
// or unknown word, and E::MemberCount where members outnumber keywords). The
// text of a member is its keyword, taken from the static table; a member
// without a keyword shows an empty text and no text names it. Members map
// onto the ratio in equal parts and are all offered as menu entries.
// One thread at a time (the owner orders access); no operation allocates, and
// the keyword lookup takes no lock once its resolver is built.
template <class E>
class NValueEnumT : public NValue
{
public:
    static constexpr int kCount = NEnumMemberCount<E>();
    static constexpr int kKeywordCount = E::KeywordCount;
    static_assert(kCount >= kKeywordCount, "every keyword names a member");

    // The value of a definition: its own cell at member 0, default 0, ID
    // "value", changed and value-set marks set.
    NValueEnumT() : NValue(NStringT<60>("value")), value(&ownPosition), changed(true), defaultPosition(0)
    {
        discrete = 1;
    }
    // Bound to the owner's cell, which it leaves as it is.
    explicit NValueEnumT(int32_t* storage, int32_t defaultValue = 0) : value(storage), defaultPosition(defaultValue)
    {
        discrete = 1;
    }
    NValueEnumT(NValueEnumT const&) = delete;
    NValueEnumT& operator=(NValueEnumT const&) = delete;
    ~NValueEnumT() override = default;

    void SetDefault() override
    {
        changed = true;
        if (*value != defaultPosition)
            *value = defaultPosition;
        EnsureRange();
    }
    bool IsDefault() const override { return *value == defaultPosition; }
    // Reads "id", "default" and "value" (keywords; empty or unknown ones give
    // the fallback member). Main thread.
    void LoadDefinition(NXmlItem& item) override
    {
        NValue::LoadDefinition(item);
        static NStringAndHashT<24> const kDefault("default");
        static NStringAndHashT<24> const kValue("value");
        bool const hasDefault = item.HasAttribute(kDefault);
        if (hasDefault)
        {
            defaultPosition = E::ParseString(item.GetAttribute().GetString());
            *value = defaultPosition;
            changed = true;
        }
        if (item.HasAttribute(kValue))
        {
            *value = E::ParseString(item.GetAttribute().GetString());
            changed = true;
            if (!hasDefault)
                defaultPosition = *value;
        }
        EnsureRange();
    }
    NStringT<60> GetText_() const override { return MemberText(*value); }
    bool SetText_(NStringT<60> const& text) override
    {
        changed = true;
        return Store(E::ParseString(text));
    }
    void EnsureRange() override
    {
        if (*value < 0 || *value > kCount - 1)
        {
            *value = Clamp(*value);
            changed = true;
        }
    }
    // Adds count members, clamped to the ends; the shift has no effect.
    bool UpDown(int count, int) override
    {
        changed = true;
        int32_t const before = *value;
        if (count != 0)
            *value = Clamp(int64_t(*value) + count);
        EnsureRange();
        return *value != before;
    }
    // 1 to 3 notches move one member, more move notches / 4; no wrap-around.
    bool Increase(int notches) override
    {
        int64_t const magnitude = notches < 0 ? -int64_t(notches) : int64_t(notches);
        int64_t const members = magnitude == 0 ? 0 : (magnitude < 4 ? 1 : magnitude / 4);
        int64_t const step = notches < 0 ? -members : members;
        // Clamped first: a step of more than 2^31 members stays an int.
        return UpDown(int(step < -kCount ? -kCount : (step > kCount ? kCount : step)), 0);
    }
    double GetRatio() const override { return PositionRatio(Clamp(*value)); }
    bool SetRatio(double ratio) override
    {
        changed = true;
        bool const result = Store(PositionOfRatio(ratio));
        EnsureRange();
        return result;
    }
    NStringT<60> GetRatioText(double ratio) const override { return MemberText(PositionOfRatio(ratio)); }
    double ParseRatioText(NStringT<60> const& text) const override { return PositionRatio(E::ParseString(text)); }
    int GetAvailableValueCount() const override { return kCount; }
    NContent GetAvailableValueContent(int index) const override
    {
        return NContent(MemberText(index), NSet<char>(char(24)));
    }
    // Entry i of the value set is member i; an index outside the set stores the
    // nearest member, so the position always names one.
    bool SetAvailableValue(int index) override
    {
        changed = true;
        return Store(Clamp(index));
    }

    // The keyword of a member; empty for a member without one or a position
    // outside the enumeration. Never copies the keyword.
    static NStringT<60> MemberText(int64_t position)
    {
        if (position < 0 || position >= kKeywordCount)
            return NStringT<60>();
        return NStringT<60>(E::Names[position]);
    }
    // The member of a ratio's bin: ratio x N - 0.5 to the nearest integer
    // (halves to even), clamped; NaN gives the first member.
    static int PositionOfRatio(double ratio)
    {
        double const x = double(kCount) * ratio - 0.5;
        if (!(x > 0.0))
            return 0;
        if (x >= double(kCount - 1))
            return kCount - 1;
        return Clamp(int64_t(std::nearbyint(x)));
    }
    static double PositionRatio(int position) { return kCount < 2 ? 0.0 : double(position) / double(kCount - 1); }
    static int Clamp(int64_t position)
    {
        return int(position < 0 ? 0 : (position > kCount - 1 ? kCount - 1 : position));
    }

    int32_t* value;
    // Set by every write, also one that stores the same member; nothing here
    // clears it.
    bool changed = false;
    int32_t defaultPosition;

private:
    // Whether the stored position changes.
    bool Store(int position)
    {
        if (*value == position)
            return false;
        *value = position;
        return true;
    }

    int32_t ownPosition = 0;
};
