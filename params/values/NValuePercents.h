#pragma once

#include "params/values/NValueNumber.h"

// A fraction shown as percent (1 is 100 %). Typed text is a percent number:
// 50 and "50%" both give 0.5. One thread at a time; texts may allocate.
class NValuePercents : public NValueNumber<double, double, 0, 0>
{
public:
    NValuePercents(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValueNumber(storage, minimumValue, maximumValue)
    {
    }
    ~NValuePercents() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};

// A percent whose origin is the centre of the range, for settings that swing
// both ways around zero (-100% .. +100%).
class NValuePercentsCO : public NValuePercents
{
public:
    NValuePercentsCO(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValuePercents(storage, minimumValue, maximumValue)
    {
        origin = 0.5;
    }
    ~NValuePercentsCO() override = default;
};

// NValuePercents kept in single precision.
class NValuePercentsF : public NValueNumber<float, double, 0, 0>
{
public:
    NValuePercentsF(NTypeStorage<float, double> const& storage, double minimumValue, double maximumValue)
        : NValueNumber(storage, minimumValue, maximumValue)
    {
    }
    ~NValuePercentsF() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};

// A dry/wet pair over 0..2: up to 1 the wet side rises, beyond 1 the dry
// side falls ("50% wet, 100% dry"). Typed text is a percent number.
class NValueDryWet : public NValuePercents
{
public:
    NValueDryWet(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue);
    ~NValueDryWet() override = default;

    NStringT<60> GetText_() const override;
    NStringT<60> GetRatioText(double ratio) const override;

private:
    NStringT<60> PairText(double number) const;
};

// One signed amount d that sets wet and dry together: wet = d limited to
// -1..1 (negative inverts), dry = min(2 - |d|, 1). Shown as whole percents
// ("-100% wet, 75% dry"); typed text is a percent number.
class NValueDryWetAbs : public NValuePercents
{
public:
    NValueDryWetAbs(NTypeStorage<double, double> const& storage = NTypeStorage<double, double>(),
                    double minimumValue = 0.0, double maximumValue = 1.0);
    ~NValueDryWetAbs() override = default;

    NStringT<60> GetText_() const override;
    NStringT<60> GetRatioText(double ratio) const override;

    // The two gains of an amount.
    static double WetGain(double amount) { return amount < -1.0 ? -1.0 : (amount > 1.0 ? 1.0 : amount); }
    static double DryGain(double amount)
    {
        double const dry = 2.0 - (amount < 0.0 ? -amount : amount);
        return dry < 1.0 ? dry : 1.0;
    }

private:
    NStringT<60> PairText(double number) const;
};

// A fraction shown as a signed percent ("+50.0%", "-0.50%").
class NValuePercentsWithSign : public NValuePercents
{
public:
    NValuePercentsWithSign(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValuePercents(storage, minimumValue, maximumValue)
    {
    }
    // Over its own number, holding the initial value (which becomes the default).
    NValuePercentsWithSign(double minimumValue, double maximumValue, double initialValue)
        : NValuePercents(NTypeStorage<double, double>(initialValue), minimumValue, maximumValue)
    {
    }
    ~NValuePercentsWithSign() override = default;

    NStringT<60> GetText_() const override;
    // The text of the value that the ratio stands for, through the value's curve.
    NStringT<60> GetRatioText(double ratio) const override;
};

// A signed percent whose origin is the centre of the range.
class NValuePercentsWithSignCO : public NValuePercentsWithSign
{
public:
    NValuePercentsWithSignCO(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValuePercentsWithSign(storage, minimumValue, maximumValue)
    {
        origin = 0.5;
    }
    ~NValuePercentsWithSignCO() override = default;
};
