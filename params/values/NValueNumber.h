#pragma once

#include <type_traits>

#include "base/core/NTypeStorage.h"
#include "params/values/NValue.h"

// A number of type T bound to a storage slot, with a range, a default, a
// small and a large step, a display format and an origin, mapped linearly to
// and from the ratio 0..1 (the ConvertRatio hooks bend that mapping).
// S: the type the storage passes values in. I: 1 for integer instances.
// R: 1 when wheel steps move the ratio instead of the number.
// One thread at a time (the owning parameter orders access); the ratio
// mapping never allocates, the texts may.
template <class T, class S, int I, int R>
class NValueNumber : public NValue
{
public:
    static constexpr bool kIsInteger = I == 1;
    // int8 values are flags: any non-zero number means on.
    static constexpr bool kIsFlag = std::is_same_v<T, char>;
    static constexpr bool kIsFloat = std::is_same_v<T, float>;

    // Binds to the storage's outside number, or keeps its own slot (holding
    // the storage's number when that carries one); the number read becomes
    // the default and is clamped into minimum..maximum.
    NValueNumber(NTypeStorage<T, S> const& storage, S minimumValue, S maximumValue);
    NValueNumber(NValueNumber const&) = delete;
    NValueNumber& operator=(NValueNumber const&) = delete;
    ~NValueNumber() override = default;

    NStringT<60> GetString() const override;
    void ParseString(NStringT<60> const& text) override;
    void SetDefault() override;
    bool IsDefault() const override;
    // Reads "id", "min", "max", "default", "value" and "format", derives the
    // steps from the range, then reads "inc" and "maxinc". Main thread.
    void LoadDefinition(NXmlItem& item) override;
    NCharFilter::Interface const& GetCharFilter() const override;
    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    void EnsureRange() override;
    bool UpDown(int count, int shift) override;
    bool Increase(int amount) override;
    double ValueToRatio(double number) const override;
    double GetRatio() const override;
    double GetRatioVisual() const override;
    bool SetRatio(double ratio) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
    double GetOrigin() const override;
    int GetAvailableValueCount() const override;

    // Clamps the number and derives both steps from the range; call after
    // changing minimum or maximum.
    virtual void OnRangeChanged();
    // Ratio to number through ConvertRatioBack. Audio thread safe.
    virtual T RatioToValue(double ratio) const;
    // Ratios to numbers in place, without rounding. Audio thread safe.
    virtual void RatioToValueArray(float* ratios, int count) const;
    virtual void RatioToValueArray(double* ratios, int count) const;

    // maximum - minimum computed in T, as double.
    double GetRange() const;
    T GetValue() const { return *value; }

    T* value;
    bool changed;
    T minimum;
    T maximum;
    T increment;
    T largeIncrement;
    T defaultValue;
    int visualSteps = 0;
    double origin = 0.0;
    NStringT<4> format;

protected:
    // The text of a number: through the format when one is set.
    NStringT<60> NumberText(T number) const;
    // The number a typed text stands for; false when a format scan fails.
    bool ReadTypedNumber(NStringT<60> const& text, T& number) const;
    // Stores a number set by an operation: raises the set flag, clamps and
    // reports whether the number differs from before.
    bool StoreNumber(T number);
    // Decimal text as T: integers read up to the first non-digit and clamped
    // to T's range (never wrapped), reals as NValueTextNumber.
    static T ReadDecimal(NStringT<60> const& text);

private:
    T ownNumber;
};

// The number a typed text starts with. A text that starts with no number, or
// with one that is not finite ("nan", "inf", "1e999"), reads as 0: nothing
// typed or pasted can carry a NaN into a value. Any thread; may allocate.
double NValueTextNumber(NStringT<60> const& text);

// Whether a text is the one a value shows at an end of its range ("Off",
// "silence", ...), ignoring case and the blanks around it, so that it reads
// back as that end and not as the number 0. Any thread; may allocate.
bool NValueIsEndText(NStringT<60> const& text, NStringT<60> const& endText);

// The plain reading of typed or stored integer text: an optional "-" and
// decimal digits up to the first non-digit, 0 when there are none; a digit run
// beyond 64 bits gives the end it runs past.
long long NValueReadInteger(NStringT<60> const& text);
// The same reading clamped to lowest..highest (lowest <= 0 <= highest), so that
// an overlong digit run gives the end it runs past instead of a wrapped number.
long long NValueReadIntegerClamped(NStringT<60> const& text, long long lowest, long long highest);

extern template class NValueNumber<int, int, 1, 0>;
extern template class NValueNumber<char, char, 1, 0>;
extern template class NValueNumber<short, int, 1, 0>;
extern template class NValueNumber<long long, long long, 1, 0>;
extern template class NValueNumber<double, double, 0, 0>;
extern template class NValueNumber<double, double, 0, 1>;
extern template class NValueNumber<float, double, 0, 0>;
