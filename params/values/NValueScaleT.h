#pragma once

#include <cmath>

#include "base/core/NException.h"
#include "dsp/kernels/NArray.h"
#include "params/values/NValueNumber.h"
#include "platform/layers/vdsp/ZnVdspVector.h"

// Wrappers that reshape the mapping between ratio and number of a
// double-valued value type V, keeping V's texts. Wheel steps move the ratio
// by 1/4000 of the knob travel whatever the range. One thread at a time; the
// conversions never allocate and are audio thread safe.

// Shared wheel stepping in ratio space: raises the set flag even when
// nothing moves; returns whether the number changed.
template <class V>
bool NValueIncreaseInRatio(V& v, int amount)
{
    double r = v.minimum == v.maximum ? 0.0 : v.ValueToRatio(double(*v.value));
    r += amount * 0.00025;
    r = r > 1.0 ? 1.0 : r;
    r = r < 0.0 ? 0.0 : r;
    auto const number = v.RatioToValue(r);
    auto const before = *v.value;
    v.changed = true;
    if (number != before)
        *v.value = number;
    // Judged after clamping: exp(ln minimum) may land a unit in the last
    // place outside the range, which is no move.
    v.EnsureRange();
    return *v.value != before;
}

// Value fraction = ratio^N (N = 2 or 4): most of the travel goes to the
// lower part of the range.
template <class V, int N>
class NValueScalePowerT : public V
{
    static_assert(N == 2 || N == 4, "power curves of 2 and 4 only");

public:
    using V::V;
    ~NValueScalePowerT() override = default;

    bool Increase(int amount) override { return NValueIncreaseInRatio(*this, amount); }
    double ConvertRatio(double fraction) const override
    {
        return N == 4 ? std::sqrt(std::sqrt(fraction)) : std::sqrt(fraction);
    }
    double ConvertRatioBack(double ratio) const override
    {
        return N == 4 ? (ratio * ratio) * (ratio * ratio) : ratio * ratio;
    }
    void ConvertRatioBackArray(float* ratios, int count) const override
    {
        if (N == 4)
            NArray_Sqr4_Float(ratios, ratios, count);
        else
            zn::vdsp::vsq(ratios, ratios, count);
    }
    void ConvertRatioBackArray(double* ratios, int count) const override
    {
        if (N == 4)
            NArray_Sqr4_Double(ratios, ratios, count);
        else
            for (int i = 0; i < count; ++i)
                ratios[i] *= ratios[i];
    }
};

// Logarithmic travel: equal ratio steps multiply the number by equal
// factors. The range must lie above 0; set-up raises an error otherwise.
template <class V>
class NValueScaleLogT : public V
{
public:
    template <class... A>
    NValueScaleLogT(A&&... arguments) : V(static_cast<A&&>(arguments)...)
    {
        NValueScaleLogT::OnRangeChanged();
    }
    ~NValueScaleLogT() override = default;

    bool Increase(int amount) override { return NValueIncreaseInRatio(*this, amount); }

    // Values below the minimum give 0; an empty range gives 0.
    double ValueToRatio(double number) const override
    {
        double const span = lnMaximum - lnMinimum;
        if (span == 0.0)
            return 0.0;
        double const clamped = number > double(this->minimum) ? number : double(this->minimum);
        return (std::log(clamped) - lnMinimum) / span;
    }

    // Main thread. Raises when the minimum or the maximum is not above 0: either would make
    // every ratio a NaN.
    void OnRangeChanged() override
    {
        if (!(double(this->minimum) > 0.0))
            throw NException(NStringT<60>(), NStringT<60>("The minimum of a logarithmic range must be above 0."), 0);
        if (!(double(this->maximum) > 0.0))
            throw NException(NStringT<60>(), NStringT<60>("The maximum of a logarithmic range must be above 0."), 0);
        this->EnsureRange();
        double const step = (double(this->maximum) - double(this->minimum)) * 0.00025;
        this->increment = step > 0.0 ? step : 1.0;
        this->largeIncrement = this->increment * 10.0;
        lnMinimum = std::log(double(this->minimum));
        lnMaximum = std::log(double(this->maximum));
    }

    double RatioToValue(double ratio) const override { return std::exp(lnMinimum + (lnMaximum - lnMinimum) * ratio); }
    void RatioToValueArray(float* ratios, int count) const override
    {
        if (count < 1)
            return;
        this->ConvertRatioBackArray(ratios, count);
        double const span = lnMaximum - lnMinimum;
        for (int i = 0; i < count; ++i)
            ratios[i] = float(lnMinimum + span * double(ratios[i]));
        zn::vdsp::vexp(ratios, ratios, count);
    }
    void RatioToValueArray(double* ratios, int count) const override
    {
        if (count < 1)
            return;
        this->ConvertRatioBackArray(ratios, count);
        double const span = lnMaximum - lnMinimum;
        for (int i = 0; i < count; ++i)
            ratios[i] = std::exp(lnMinimum + span * ratios[i]);
    }

    double lnMinimum = 0.0;
    double lnMaximum = 0.0;
};

// Square law: ratio 0.5 is a quarter of the range.
template <class V>
class NValueScaleSqrT : public V
{
public:
    using V::V;
    ~NValueScaleSqrT() override = default;

    bool Increase(int amount) override { return NValueIncreaseInRatio(*this, amount); }
    // Negative and NaN fractions give 0.
    double ConvertRatio(double fraction) const override { return fraction > 0.0 ? std::sqrt(fraction) : 0.0; }
    double ConvertRatioBack(double ratio) const override { return ratio * ratio; }
    void ConvertRatioBackArray(float* ratios, int count) const override { zn::vdsp::vsq(ratios, ratios, count); }
    void ConvertRatioBackArray(double* ratios, int count) const override
    {
        for (int i = 0; i < count; ++i)
            ratios[i] *= ratios[i];
    }
};

// A curve symmetric about the middle: flat at the centre, steep at both
// ends, through (0, 0), (0.5, 0.5) and (1, 1).
template <class V, int N>
class NValueScalePower11T : public V
{
    static_assert(N == 2, "the centre-symmetric curve is quadratic");

public:
    using V::V;
    ~NValueScalePower11T() override = default;

    bool Increase(int amount) override { return NValueIncreaseInRatio(*this, amount); }
    double ConvertRatio(double fraction) const override
    {
        double const y = 2.0 * fraction - 1.0;
        double const s = y >= 0.0 ? std::sqrt(y) : -std::sqrt(-y);
        return 0.5 + 0.5 * s;
    }
    double ConvertRatioBack(double ratio) const override { return Curve(ratio); }
    void ConvertRatioBackArray(float* ratios, int count) const override
    {
        for (int i = 0; i < count; ++i)
            ratios[i] = float(Curve(double(ratios[i])));
    }
    void ConvertRatioBackArray(double* ratios, int count) const override
    {
        for (int i = 0; i < count; ++i)
            ratios[i] = Curve(ratios[i]);
    }

private:
    static double Curve(double r) { return 0.5 + (r - 0.5) * std::fabs(2.0 * r - 1.0); }
};
