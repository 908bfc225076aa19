#pragma once

#include "params/values/NValueNumber.h"

// Wrappers that show a text ("Off", "Auto", "Mono") at one end of the range
// of a value type V. Only the texts change: the shown text reads back as the
// end it stands for, any other text goes to V's parser. One thread at a time.

// The off text at the minimum: the number within 1e-10 of the minimum
// (exactly at it for integers), or a ratio of at most 1e-10.
template <class V>
class NValueMinOffT : public V
{
public:
    template <class... A>
    NValueMinOffT(A&&... arguments) : V(static_cast<A&&>(arguments)...), offText("Off")
    {
    }
    ~NValueMinOffT() override = default;

    NStringT<60> GetText_() const override
    {
        bool isOff;
        if constexpr (V::kIsInteger)
            isOff = *this->value <= this->minimum;
        else
            isOff = double(this->minimum) + 1e-10 >= double(*this->value);
        return isOff ? NStringT<60>(offText) : V::GetText_();
    }
    NStringT<60> GetRatioText(double ratio) const override
    {
        return ratio <= 1e-10 ? NStringT<60>(offText) : V::GetRatioText(ratio);
    }
    bool SetText_(NStringT<60> const& text) override
    {
        return NValueIsEndText(text, offText) ? this->StoreNumber(this->minimum) : V::SetText_(text);
    }
    double ParseRatioText(NStringT<60> const& text) const override
    {
        return NValueIsEndText(text, offText) ? 0.0 : V::ParseRatioText(text);
    }

    // Narrow: the end texts are literals, which take no inline room.
    NStringT<4> offText;
};

// The off text at the maximum: the number within 1e-10 of the maximum, or a
// ratio within 1e-10 of 1.
template <class V>
class NValueMaxOffT : public V
{
public:
    template <class... A>
    NValueMaxOffT(A&&... arguments) : V(static_cast<A&&>(arguments)...), offText("Off")
    {
    }
    ~NValueMaxOffT() override = default;

    NStringT<60> GetText_() const override
    {
        return double(*this->value) + 1e-10 >= double(this->maximum) ? NStringT<60>(offText) : V::GetText_();
    }
    NStringT<60> GetRatioText(double ratio) const override
    {
        return ratio + 1e-10 >= 1.0 ? NStringT<60>(offText) : V::GetRatioText(ratio);
    }
    bool SetText_(NStringT<60> const& text) override
    {
        return NValueIsEndText(text, offText) ? this->StoreNumber(this->maximum) : V::SetText_(text);
    }
    double ParseRatioText(NStringT<60> const& text) const override
    {
        return NValueIsEndText(text, offText) ? 1.0 : V::ParseRatioText(text);
    }

    // Narrow: the end texts are literals, which take no inline room.
    NStringT<4> offText;
};

// "Auto" at the minimum.
template <class V>
class NValueMinAutoT : public NValueMinOffT<V>
{
public:
    // Over the range 0..1; the owner sets the real range afterwards.
    explicit NValueMinAutoT(NTypeStorage<double, double> const& storage) : NValueMinOffT<V>(storage, 0.0, 1.0)
    {
        this->offText = "Auto";
    }
    NValueMinAutoT(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValueMinOffT<V>(storage, minimumValue, maximumValue)
    {
        this->offText = "Auto";
    }
    ~NValueMinAutoT() override = default;
};

// The off text for numbers below the threshold N (in value units).
template <class V, int N>
class NValueBelowOffT : public V
{
public:
    template <class... A>
    NValueBelowOffT(A&&... arguments) : V(static_cast<A&&>(arguments)...), offText("Off")
    {
    }
    ~NValueBelowOffT() override = default;

    NStringT<60> GetText_() const override
    {
        return double(*this->value) < double(N) - 1e-10 ? NStringT<60>(offText) : V::GetText_();
    }
    NStringT<60> GetRatioText(double ratio) const override
    {
        // An empty range has no region below the threshold.
        double const range = this->GetRange();
        double fraction = range == 0.0 ? 0.0 : (double(N) - double(this->minimum)) / range;
        fraction = fraction > 1.0 ? 1.0 : (fraction < 0.0 ? 0.0 : fraction);
        double const threshold = this->ConvertRatio(fraction);
        return threshold - 1e-10 > ratio ? NStringT<60>(offText) : V::GetRatioText(ratio);
    }
    // The off text stands for the region below the threshold: it reads back
    // as the minimum.
    bool SetText_(NStringT<60> const& text) override
    {
        return NValueIsEndText(text, offText) ? this->StoreNumber(this->minimum) : V::SetText_(text);
    }
    double ParseRatioText(NStringT<60> const& text) const override
    {
        return NValueIsEndText(text, offText) ? 0.0 : V::ParseRatioText(text);
    }

    // Narrow: the end texts are literals, which take no inline room.
    NStringT<4> offText;
};
