/*
 * Carries out storing, stepping, text and ratio conversion for two kinds of number whose limits
 * are compile-time constants: a time in seconds, and an integer whose lowest number reads as
 * "Off". Writers put the number into the cell behind the value pointer first and then call
 * EnsureRange, which pulls it back between the limits and sets the changed mark. Ratios pass
 * through ValueToRatio in one direction and RatioToValue in the other, so the text, ratio and
 * store methods share one mapping. The templates are defined here and instantiated at the end for
 * the ranges in use.
 */
#include "params/values/NValueFixedRange.h"

#include <climits>
#include <cmath>
#include <limits>

#include "base/strings/NLocale.h"
#include "params/values/NValueEditorPanels.h"
#include "params/values/NValueNumber.h"
#include "params/values/NValueScaleT.h"
#include "platform/layers/vdsp/ZnVdspVector.h"

namespace
{
// Absolute and in seconds: IsDefault counts a time less than a tenth of a nanosecond from the
// default as equal to it.
constexpr double kEqualTolerance = 1e-10;

// v + delta held at the ends of int instead of wrapping.
int AddClamped(int v, long long delta)
{
    long long sum = 0;
    // An int added to a 64-bit number can only overflow in the direction of delta, so the sign of
    // delta alone picks the end.
    if (__builtin_add_overflow(static_cast<long long>(v), delta, &sum))
        return delta < 0 ? INT_MIN : INT_MAX;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return int(sum);
}

// step x count, held at the ends of the 64-bit range.
long long SaturatingProduct(long long step, int count)
{
    long long product = 0;
    // An overflowing product has two nonzero factors, so their signs decide the end: differing
    // signs give the lowest number, equal signs the highest.
    if (__builtin_mul_overflow(step, static_cast<long long>(count), &product))
        return (step < 0) != (count < 0) ? std::numeric_limits<long long>::min()
                                         : std::numeric_limits<long long>::max();
    return product;
}

int ReadDecimalInt(NStringT<60> const& text)
{
    return int(NValueReadIntegerClamped(text, INT_MIN, INT_MAX));
}

NStringT<60> IntText(int number)
{
    NStringT<60> text;
    text.InitializeInt(static_cast<long long>(number), 10, 0, ' ');
    return text;
}

// The end text of a count: a literal, held by no instance.
NStringT<60> OffText()
{
    return NStringT<60>("Off");
}
} // namespace

// ---- times ----

template <int M>
NValueFixedTimeT<M>::NValueFixedTimeT() : NValue(NStringT<60>("value")), value(&ownNumber)
{
}

template <int M>
NStringT<60> NValueFixedTimeT<M>::GetString() const
{
    NStringT<60> text;
    text.InitializeFloat(*value, 10);
    return text;
}

template <int M>
void NValueFixedTimeT<M>::ParseString(NStringT<60> const& text)
{
    // A non-finite number in a document counts as a missing entry.
    double const number = text.GetDouble();
    if (!std::isfinite(number))
    {
        SetDefault();
        return;
    }
    *value = number;
    // A number already in range leaves the changed mark as it was; only a clamp sets it here,
    // whereas SetText_ marks every number it stores.
    EnsureRange();
}

template <int M>
void NValueFixedTimeT<M>::SetDefault()
{
    changed = true;
    if (*value != defaultValue)
        *value = defaultValue;
    EnsureRange();
}

template <int M>
bool NValueFixedTimeT<M>::IsDefault() const
{
    return std::fabs(*value - defaultValue) < kEqualTolerance;
}

template <int M>
NCharFilter::Interface const& NValueFixedTimeT<M>::GetCharFilter() const
{
    return NCharFilter::Float;
}

template <int M>
NStringT<60> NValueFixedTimeT<M>::GetText_() const
{
    return Locale.TimeToStringMS(*value);
}

template <int M>
bool NValueFixedTimeT<M>::SetText_(NStringT<60> const& text)
{
    // Text is in milliseconds and the cell in seconds: 250 is stored as 0.25.
    return StoreNumber(NValueTextNumber(text) * 0.001);
}

template <int M>
void NValueFixedTimeT<M>::CustomizeTextEditor(NEditTextDialog& dialog)
{
    // The dialog's control tree takes ownership of the panel.
    if (auto add = NGetValueEditorPanels().addTimePanel)
        add(dialog);
}

template <int M>
void NValueFixedTimeT<M>::EnsureRange()
{
    if (*value > maximum)
    {
        *value = maximum;
        changed = true;
    }
    if (*value < minimum)
    {
        *value = minimum;
        changed = true;
    }
}

template <int M>
bool NValueFixedTimeT<M>::UpDown(int count, int shift)
{
    double const before = *value;
    // Each shift doubles the step and a negative one halves it, up to largeIncrement. With M = 10
    // the step is 0.0025 s; shift 1 gives 0.005 s, and shift 4 would give 0.04 s but is held at
    // 0.025 s.
    double step = std::ldexp(increment, shift);
    if (step > largeIncrement)
        step = largeIncrement;
    *value = *value + step * double(count);
    changed = true;
    EnsureRange();
    return *value != before;
}

template <int M>
bool NValueFixedTimeT<M>::Increase(int amount)
{
    return NValueIncreaseInRatio(*this, amount);
}

template <int M>
bool NValueFixedTimeT<M>::SetTime(double seconds)
{
    // The result is dropped: the caller gets true even when the time stays the same.
    StoreNumber(seconds);
    return true;
}

template <int M>
void NValueFixedTimeT<M>::ConvertRatioBackArray(float* ratios, int count) const
{
    // Squares in place, the same curve as ConvertRatioBack, and must change together with it. The
    // results are fractions of the range, not seconds.
    zn::vdsp::vsq(ratios, ratios, count);
}

template <int M>
void NValueFixedTimeT<M>::ConvertRatioBackArray(double* ratios, int count) const
{
    for (int i = 0; i < count; ++i)
        ratios[i] *= ratios[i];
}

template <int M>
double NValueFixedTimeT<M>::ValueToRatio(double number) const
{
    // With M = 10, 2.5 s is the fraction 0.25 and so the ratio 0.5. The fraction is limited before
    // ConvertRatio because the square root of a negative one would be NaN.
    double q = (number - minimum) / GetRange();
    // NaN needs its own test, since it would slip through both comparisons below.
    if (std::isnan(q))
        q = 1.0;
    q = q > 1.0 ? 1.0 : q;
    q = q < 0.0 ? 0.0 : q;
    return ConvertRatio(q);
}

template <int M>
double NValueFixedTimeT<M>::GetRatio() const
{
    return ValueToRatio(*value);
}

template <int M>
bool NValueFixedTimeT<M>::SetRatio(double ratio)
{
    return StoreChecked(*this, RatioToValue(ratio));
}

template <int M>
NStringT<60> NValueFixedTimeT<M>::GetRatioText(double ratio) const
{
    return Locale.TimeToStringMS(RatioToValue(ratio));
}

template <int M>
double NValueFixedTimeT<M>::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(NValueTextNumber(text) * 0.001);
}

template <int M>
bool NValueFixedTimeT<M>::StoreNumber(double number)
{
    // A NaN would pass every range check; it changes nothing.
    if (std::isnan(number))
        return false;
    double const before = *value;
    changed = true;
    *value = number;
    // Comparing after the clamp means that storing 99 s over a 10 s maximum already held returns
    // false, though changed is set.
    EnsureRange();
    return *value != before;
}

// ---- counts ----

template <int N, int X>
NValueFixedCountOffT<N, X>::NValueFixedCountOffT() : NValue(NStringT<60>("value")), value(&ownNumber)
{
    discrete = 1;
}

template <int N, int X>
NStringT<60> NValueFixedCountOffT<N, X>::GetString() const
{
    return IntText(*value);
}

template <int N, int X>
void NValueFixedCountOffT<N, X>::ParseString(NStringT<60> const& text)
{
    *value = ReadDecimalInt(text);
    EnsureRange();
}

template <int N, int X>
void NValueFixedCountOffT<N, X>::SetDefault()
{
    changed = true;
    if (*value != defaultValue)
        *value = defaultValue;
    // The default belongs to the instance and can be set by its owner, so the number copied from
    // it is clamped too.
    EnsureRange();
}

template <int N, int X>
NCharFilter::Interface const& NValueFixedCountOffT<N, X>::GetCharFilter() const
{
    return NCharFilter::Integer;
}

template <int N, int X>
NStringT<60> NValueFixedCountOffT<N, X>::GetText_() const
{
    // The minimum never shows as a number: in 1..1000, 1 reads "Off", as does anything lower that
    // the cell may hold.
    return *value <= minimum ? OffText() : IntText(*value);
}

template <int N, int X>
bool NValueFixedCountOffT<N, X>::SetText_(NStringT<60> const& text)
{
    return NValueIsEndText(text, OffText()) ? StoreNumber(minimum) : StoreNumber(ReadDecimalInt(text));
}

template <int N, int X>
void NValueFixedCountOffT<N, X>::EnsureRange()
{
    if (*value > maximum)
    {
        *value = maximum;
        changed = true;
    }
    if (*value < minimum)
    {
        *value = minimum;
        changed = true;
    }
}

template <int N, int X>
bool NValueFixedCountOffT<N, X>::UpDown(int count, int shift)
{
    int const before = *value;
    // For 1..1000 the step is 1 and the cap 10: shift 3 gives 8, shift 4 is held at 10. A negative
    // shift gives a fraction, which the cast below cuts to 0, so nothing moves. Capping before the
    // cast keeps a huge shift from exceeding the integer type.
    double step = std::ldexp(double(increment), shift);
    if (step > double(largeIncrement))
        step = double(largeIncrement);
    long long const move = SaturatingProduct(static_cast<long long>(step), count);
    if (move != 0)
        *value = AddClamped(*value, move);
    changed = true;
    EnsureRange();
    return *value != before;
}

template <int N, int X>
bool NValueFixedCountOffT<N, X>::Increase(int amount)
{
    int const before = *value;
    if (amount != 0)
    {
        int const magnitude = amount < 0 ? -amount : amount;
        // One to seven notches move one increment and eight move two, since the division drops the
        // remainder.
        int const m = magnitude < 4 ? 1 : magnitude / 4;
        *value = AddClamped(*value, SaturatingProduct(static_cast<long long>(increment), amount < 0 ? -m : m));
    }
    changed = true;
    EnsureRange();
    return *value != before;
}

template <int N, int X>
double NValueFixedCountOffT<N, X>::ValueToRatio(double number) const
{
    double q = (number - double(minimum)) / GetRange();
    if (std::isnan(q))
        q = 1.0;
    q = q > 1.0 ? 1.0 : q;
    q = q < 0.0 ? 0.0 : q;
    return ConvertRatio(q);
}

template <int N, int X>
double NValueFixedCountOffT<N, X>::GetRatio() const
{
    return ValueToRatio(double(*value));
}

template <int N, int X>
bool NValueFixedCountOffT<N, X>::SetRatio(double ratio)
{
    return StoreChecked(*this, RatioToValue(ratio));
}

template <int N, int X>
int NValueFixedCountOffT<N, X>::RatioToValue(double ratio) const
{
    // Cut toward zero; a number past what int holds ends at its end.
    double const x = ConvertRatioBack(ratio) * GetRange() + 0.5;
    if (std::isnan(x))
        return minimum;
    // The half added above turns the cut into rounding: a fraction of 0.25 over 1..1000 gives
    // 249.75 + 0.5, cut to 250, plus the minimum 1 is 251. Only the ends of int are applied here,
    // not those of the range.
    long double const n = static_cast<long double>(minimum) + static_cast<long double>(std::trunc(x));
    if (n <= static_cast<long double>(INT_MIN))
        return INT_MIN;
    if (n >= static_cast<long double>(INT_MAX))
        return INT_MAX;
    return int(static_cast<long long>(n));
}

template <int N, int X>
NStringT<60> NValueFixedCountOffT<N, X>::GetRatioText(double ratio) const
{
    return ratio <= 1e-10 ? OffText() : IntText(RatioToValue(ratio));
}

template <int N, int X>
double NValueFixedCountOffT<N, X>::ParseRatioText(NStringT<60> const& text) const
{
    // "Off" maps straight to 0, the ratio for which GetRatioText gives "Off".
    return NValueIsEndText(text, OffText()) ? 0.0 : ValueToRatio(double(ReadDecimalInt(text)));
}

template <int N, int X>
bool NValueFixedCountOffT<N, X>::StoreNumber(int number)
{
    int const before = *value;
    changed = true;
    *value = number;
    EnsureRange();
    return *value != before;
}

// The header declares these same instantiations extern, and the member bodies are visible only
// here, so a new range needs a line in both places or it fails to link.
template class NValueFixedTimeT<10>;
template class NValueFixedTimeT<60>;
template class NValueFixedCountOffT<1, 1000>;
