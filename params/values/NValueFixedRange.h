#pragma once

#include <cmath>

#include "params/values/NValue.h"

// Value types whose range, default and steps are the same in every instance
// of a kind: they live in the type, so an instance holds its number and its
// set flag alone. Objects that exist by the thousand (every macro control's
// speed, switch time and step count) use them; each answers every operation
// as the general number type over the same range does. The range is fixed:
// a definition's "min", "max" or "default" is not read. One thread at a
// time; the ratio mapping never allocates, the texts may.

// A time of 0..M seconds, default 0, shown and typed in milliseconds; the
// value fraction is the ratio squared, wheel steps move the ratio.
template <int M>
class NValueFixedTimeT : public NValue
{
public:
    static constexpr double minimum = 0.0;
    static constexpr double maximum = double(M);
    static constexpr double defaultValue = 0.0;
    // A 4000th of the range, ten of them for a large step.
    static constexpr double increment = (maximum - minimum) * 0.00025;
    static constexpr double largeIncrement = increment * 10.0;
    static constexpr double origin = 0.0;

    NValueFixedTimeT();
    ~NValueFixedTimeT() override = default;

    NStringT<60> GetString() const override;
    void ParseString(NStringT<60> const& text) override;
    void SetDefault() override;
    bool IsDefault() const override;
    NCharFilter::Interface const& GetCharFilter() const override;
    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    // Adds the tempo-sync and tap panel. Main thread.
    void CustomizeTextEditor(NEditTextDialog& dialog) override;
    void EnsureRange() override;
    bool UpDown(int count, int shift) override;
    bool Increase(int amount) override;
    bool SetTime(double seconds) override;
    double ConvertRatio(double fraction) const override { return std::sqrt(fraction); }
    double ConvertRatioBack(double ratio) const override { return ratio * ratio; }
    void ConvertRatioBackArray(float* ratios, int count) const override;
    void ConvertRatioBackArray(double* ratios, int count) const override;
    double ValueToRatio(double number) const override;
    double GetRatio() const override;
    bool SetRatio(double ratio) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
    double GetOrigin() const override { return ConvertRatio(origin); }
    int GetAvailableValueCount() const override { return 0; }

    // Ratio to seconds. Audio thread safe.
    double RatioToValue(double ratio) const { return minimum + GetRange() * ConvertRatioBack(ratio); }
    static constexpr double GetRange() { return maximum - minimum; }
    double GetValue() const { return *value; }

    double* value;
    bool changed = true;

private:
    bool StoreNumber(double number);
    double ownNumber = 0.0;
};

// An integer of N..X, default N, whose minimum shows "Off" (and reads back
// from it). The default is the set-up's: the parameter that holds it may
// set another.
template <int N, int X>
class NValueFixedCountOffT : public NValue
{
public:
    static constexpr bool kIsInteger = true;
    static constexpr int minimum = N;
    static constexpr int maximum = X;
    // A 4000th of the range, at least 1; ten of them for a large step.
    static constexpr int increment = int((double(X) - double(N)) * 0.00025) < 1 ? 1 : int((double(X) - double(N)) * 0.00025);
    static constexpr int largeIncrement = increment * 10;
    static constexpr double origin = 0.0;

    NValueFixedCountOffT();
    ~NValueFixedCountOffT() override = default;

    NStringT<60> GetString() const override;
    void ParseString(NStringT<60> const& text) override;
    void SetDefault() override;
    bool IsDefault() const override { return *value == defaultValue; }
    NCharFilter::Interface const& GetCharFilter() const override;
    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    void EnsureRange() override;
    bool UpDown(int count, int shift) override;
    bool Increase(int amount) override;
    double ValueToRatio(double number) const override;
    double GetRatio() const override;
    bool SetRatio(double ratio) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
    double GetOrigin() const override { return ConvertRatio(origin); }
    int GetAvailableValueCount() const override { return X - N + 1; }

    int RatioToValue(double ratio) const;
    static constexpr double GetRange() { return double(X) - double(N); }
    int GetValue() const { return *value; }

    int* value;
    bool changed = true;
    int defaultValue = N;

private:
    bool StoreNumber(int number);
    int ownNumber = N;
};

extern template class NValueFixedTimeT<10>;
extern template class NValueFixedTimeT<60>;
extern template class NValueFixedCountOffT<1, 1000>;
