#pragma once

#include "params/values/NValueNumber.h"

// A number whose texts go through its ratio: subclasses define only the two
// ratio text operations. One thread at a time; texts may allocate.
class NValueDouble_TextViaRatio : public NValueNumber<double, double, 0, 0>
{
public:
    using NValueNumber::NValueNumber;
    ~NValueDouble_TextViaRatio() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
};

// A compression-style ratio: numbers from 1 up read "v : 1", numbers below 1
// read "1 : (2 - v)", and N reads "Infinity".
template <int N>
class NValueRatioT : public NValueDouble_TextViaRatio
{
public:
    using NValueDouble_TextViaRatio::NValueDouble_TextViaRatio;
    ~NValueRatioT() override = default;

    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};

// An exponent e shown as 2^e; typed text is the power, rounded down to a
// power of two.
class NValueIntPow2 : public NValueNumber<int, int, 1, 0>
{
public:
    using NValueNumber::NValueNumber;
    ~NValueIntPow2() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    // Rounds the linear position without the ratio curve.
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;

    // Largest k with 2^k <= n for n >= 2; 0 below.
    static int ExponentOf(long long n);

private:
    NStringT<60> PowerText(int exponent) const;
};

// An exponent x shown as the factor 2^x with two decimals ("4.00x").
class NValuePower2x : public NValueNumber<double, double, 0, 0>
{
public:
    using NValueNumber::NValueNumber;
    ~NValuePower2x() override = default;

    NStringT<60> GetText_() const override;
    // Typed text is the factor; 0 and below give the minimum.
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;

private:
    static double ExponentOfText(NStringT<60> const& text);
};

// An integer shown one-based: the number 0 reads "1".
class NValueIntPlus1 : public NValueNumber<int, int, 1, 0>
{
public:
    using NValueNumber::NValueNumber;
    ~NValueIntPlus1() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
    // Entry i reads minimum + i + 1.
    NContent GetAvailableValueContent(int index) const override;
    // Entry i sets minimum + i, clamped.
    bool SetAvailableValue(int index) override;
};

extern template class NValueRatioT<20>;
