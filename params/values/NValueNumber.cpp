/*
 * Implements a bounded number, kept in the object or in a variable of the owner, with its
 * conversions to text, ratio and steps. Typed text and steps write through the value pointer,
 * raise the changed flag and finish in EnsureRange, whose result decides whether the edit counts
 * as a difference. Ratios pass through ConvertRatio on the way out and ConvertRatioBack on the way
 * in. After a change of the bounds, OnRangeChanged has to run: it clamps the number, then derives
 * the step sizes from the new range.
 */
#include "params/values/NValueNumber.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "dsp/kernels/NArray.h"

namespace
{
constexpr double kEqualTolerance = 1e-10;
// Share of the range that one step covers, used for the derived increment and for wheel movement
// in ratio mode.
constexpr double kStepFraction = 0.00025;

// Integer part of x as T, wrapping like the stored integer types do; values
// outside the 64-bit range (and NaN) give 0 rather than undefined behaviour.
template <class T>
T TruncateToInteger(double x)
{
    // Written as a negated range test because a NaN fails both comparisons and so lands in the
    // branch that returns 0.
    if (!(x > -9.2e18 && x < 9.2e18))
        return T(0);
    return static_cast<T>(static_cast<long long>(x));
}

// step x count, held at the ends of the 64-bit range.
inline long long SaturatingProduct(long long step, int count)
{
    long long product = 0;
    // The wrapped product no longer shows its direction, so the signs of the operands give it: a
    // step of 2^62 times -4 ends at the 64-bit minimum.
    if (__builtin_mul_overflow(step, static_cast<long long>(count), &product))
        return (step < 0) != (count < 0) ? std::numeric_limits<long long>::min()
                                         : std::numeric_limits<long long>::max();
    return product;
}

// v + delta held at the ends of T: a step past the type's limit stops there
// instead of wrapping to the other end of the range.
template <class T>
T AddClamped(T v, long long delta)
{
    long long sum = 0;
    if (__builtin_add_overflow(static_cast<long long>(v), delta, &sum))
        return delta < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    // The 64-bit sum is exact here and only has to be held to the narrower type: for a short,
    // 32760 + 10 gives 32770 and stops at 32767.
    if (sum > static_cast<long long>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (sum < static_cast<long long>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(sum);
}

// A floating-point attribute that holds no finite number counts as missing.
template <class T>
bool HasNumber(NXmlItem& item, NStringAndHashT<24> const& key)
{
    // GetAttribute takes no key and reads the attribute this call has just found, so no other
    // lookup may come between the two. LoadDefinition counts on the same order when it reads right
    // after a HasNumber test.
    if (!item.HasAttribute(key))
        return false;
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(item.GetAttribute().GetDouble());
    else
        return true;
}

// Reads at the width of T. The char, long long and short cases must stand before the general
// integral one, which would read them as 32-bit numbers.
template <class T>
T ReadVariant(NVariant const& v)
{
    if constexpr (std::is_same_v<T, char>)
        return static_cast<T>(v.GetInt8());
    else if constexpr (std::is_same_v<T, long long>)
        return static_cast<T>(v.GetInt64());
    else if constexpr (std::is_same_v<T, short>)
        return static_cast<T>(v.GetInt16());
    else if constexpr (std::is_integral_v<T>)
        return static_cast<T>(v.GetInt32());
    else if constexpr (std::is_same_v<T, float>)
        return v.GetFloat();
    else
        return v.GetDouble();
}
} // namespace

double NValueTextNumber(NStringT<60> const& text)
{
    double const number = text.GetDouble();
    return std::isfinite(number) ? number : 0.0;
}

// Trims a copy and then demands equal length as well as equal characters, so a longer text that
// merely begins with the end text does not match. Text made of whitespace alone has length 0 after
// trimming and never matches.
bool NValueIsEndText(NStringT<60> const& text, NStringT<60> const& endText)
{
    NStringT<60> t(text);
    t.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::Whitespace());
    t.CutOffFromEndT(NStringT<60>::CutOffClassificators::Whitespace());
    int const length = t.GetLength();
    return length > 0 && length == endText.GetLength() && NStringT<60>::CompareStrings(t, 0, endText, 0, length) == 0;
}

// Reads an optional minus and the digits up to the first other character: "-12abc" gives -12, and
// text without a leading digit gives 0. Expects lowest <= 0 <= highest, since a number without a
// minus is compared with highest alone and one with a minus with lowest alone.
long long NValueReadIntegerClamped(NStringT<60> const& text, long long lowest, long long highest)
{
    int const length = text.GetLength();
    int k = 0;
    bool isNegative = false;
    if (k < length && text[k] == '-')
    {
        isNegative = true;
        ++k;
    }
    // Past 2^63 every further digit only confirms that the number is out of range.
    constexpr unsigned long long kBeyond = (1ull << 63) + 1ull;
    // Unsigned, so that 2^63, the magnitude of the lowest 64-bit number, fits.
    unsigned long long magnitude = 0;
    for (; k < length; ++k)
    {
        NChar const c = text[k];
        if (c < '0' || c > '9')
            break;
        // The test leaves room for ten times the magnitude plus a digit, so the multiplication
        // cannot wrap. kBeyond itself passes the test, so once reached it stays through any number
        // of further digits.
        magnitude = magnitude > (kBeyond - 9u) / 10u ? kBeyond : magnitude * 10u + unsigned(c - '0');
    }
    if (!isNegative)
        return magnitude > static_cast<unsigned long long>(highest) ? highest : static_cast<long long>(magnitude);
    // Adding 1 before the negation avoids overflow at the 64-bit minimum, whose positive
    // counterpart does not exist; the unsigned + 1 then restores it. A lowest of -128 gives 128,
    // so "-200" returns -128.
    unsigned long long const lowestMagnitude = static_cast<unsigned long long>(-(lowest + 1)) + 1ull;
    if (magnitude >= lowestMagnitude)
        return lowest;
    return -static_cast<long long>(magnitude);
}

long long NValueReadInteger(NStringT<60> const& text)
{
    return NValueReadIntegerClamped(text, LLONG_MIN, LLONG_MAX);
}

template <class T, class S, int I, int R>
NValueNumber<T, S, I, R>::NValueNumber(NTypeStorage<T, S> const& storage, S minimumValue, S maximumValue)
    : NValue(NStringT<60>("value")),
      value(&ownNumber),
      changed(storage.isSet),
      minimum(static_cast<T>(minimumValue)),
      maximum(static_cast<T>(maximumValue)),
      increment(T(1)),
      largeIncrement(T(10)),
      defaultValue(),
      ownNumber()
{
    discrete = kIsInteger ? 1 : 0;
    // Bound storage takes precedence: the owner's variable is then used directly and ownNumber
    // stays at zero.
    if (storage.IsBound())
        value = storage.pointer;
    else if (storage.isSet)
        ownNumber = storage.value;
    // The number found in storage, before clamping, becomes the default. SetDefault runs
    // EnsureRange after copying it, so the range still applies then.
    defaultValue = *value;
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
    // Non-virtual on purpose: a derived type's version runs once it exists.
    NValueNumber::OnRangeChanged();
}

template <class T, class S, int I, int R>
double NValueNumber<T, S, I, R>::GetRange() const
{
    if constexpr (std::is_integral_v<T>)
    {
        // The unsigned difference of an ordered range is exact at any width (a
        // 16-bit range reaches 65535, a 64-bit one 2^64 - 1); a reversed range
        // wraps in the passing width.
        unsigned long long const span =
            static_cast<unsigned long long>(maximum) - static_cast<unsigned long long>(minimum);
        if (maximum >= minimum)
            return double(span);
        // A reversed range comes out negative: for an int range from 10 down to 5 the difference
        // wraps to 2^64 - 5, and the cast to S makes it -5.
        return double(static_cast<S>(span));
    }
    else
        return double(T(maximum - minimum));
}

// Leaves out the format string, unlike NumberText, because ParseString does not know the format
// either and has to read this text back.
template <class T, class S, int I, int R>
NStringT<60> NValueNumber<T, S, I, R>::GetString() const
{
    NStringT<60> text;
    if constexpr (kIsInteger)
        text.InitializeInt(static_cast<long long>(*value), 10, 0, ' ');
    else if constexpr (kIsFloat)
        text.InitializeFloat(double(*value), 8);
    else
        text.InitializeFloat(*value, 10);
    return text;
}

// A flag looks at the first character alone: "" and "0" give 0, "1" gives 1. An integer is first
// held at the ends of its type, then at the usually narrower range by EnsureRange.
template <class T, class S, int I, int R>
void NValueNumber<T, S, I, R>::ParseString(NStringT<60> const& text)
{
    // Loading never raises the set flag unless the number has to be clamped.
    if constexpr (kIsFlag)
        *value = T(!text.IsEmpty() && text[0] != '0' ? 1 : 0);
    else if constexpr (kIsInteger)
        *value = ReadDecimal(text);
    else
    {
        // A non-finite number in a document counts as a missing entry.
        double const number = text.GetDouble();
        if (!std::isfinite(number))
        {
            SetDefault();
            return;
        }
        *value = static_cast<T>(number);
    }
    EnsureRange();
}

template <class T, class S, int I, int R>
void NValueNumber<T, S, I, R>::SetDefault()
{
    // Raised even when the number already equals the default. An equal number is not written
    // again, which leaves the owner's variable untouched.
    changed = true;
    if (*value != defaultValue)
        *value = defaultValue;
    EnsureRange();
}

template <class T, class S, int I, int R>
bool NValueNumber<T, S, I, R>::IsDefault() const
{
    // Flags compare by truth, so 1 and 2 both count as on. Floating-point numbers get a tolerance,
    // because a number reached through ratios or steps may miss the default by a rounding error.
    if constexpr (kIsFlag)
        return (*value != 0) == (defaultValue != 0);
    else if constexpr (kIsInteger)
        return *value == defaultValue;
    else if constexpr (kIsFloat)
        return std::fabs(double(float(*value - defaultValue))) < kEqualTolerance;
    else
        return std::fabs(*value - defaultValue) < kEqualTolerance;
}

// Numbers are stored raw at first; the clamp waits for OnRangeChanged, when both bounds and the
// number are in place. A missing attribute leaves its member as it was.
template <class T, class S, int I, int R>
void NValueNumber<T, S, I, R>::LoadDefinition(NXmlItem& item)
{
    // The keys are built once for each instantiated type, on its first load, and reused
    // afterwards.
    static NStringAndHashT<24> const kMin("min");
    static NStringAndHashT<24> const kMax("max");
    static NStringAndHashT<24> const kDefault("default");
    static NStringAndHashT<24> const kValue("value");
    static NStringAndHashT<24> const kFormat("format");
    static NStringAndHashT<24> const kInc("inc");
    static NStringAndHashT<24> const kMaxInc("maxinc");

    NValue::LoadDefinition(item);
    if (HasNumber<T>(item, kMin))
        minimum = ReadVariant<T>(item.GetAttribute());
    if (HasNumber<T>(item, kMax))
        maximum = ReadVariant<T>(item.GetAttribute());
    bool const hasDefault = HasNumber<T>(item, kDefault);
    if (hasDefault)
    {
        defaultValue = ReadVariant<T>(item.GetAttribute());
        *value = defaultValue;
        changed = true;
    }
    // Overrides the number that a default has just set. A value of 5 alone makes 5 the default
    // too, while a default of 3 with a value of 5 keeps 3 as the default.
    if (HasNumber<T>(item, kValue))
    {
        *value = ReadVariant<T>(item.GetAttribute());
        if (!hasDefault)
            defaultValue = *value;
    }
    if (item.HasAttribute(kFormat))
        format = item.GetAttribute().GetString();
    // The range gives the steps; the definition's own steps then win.
    OnRangeChanged();
    // Remembered for definitions without a large step of their own, which get the larger of the
    // two: an increment of 50 over a derived 10 gives 50. UpDown caps its step at largeIncrement,
    // so a smaller one would cut the defined increment short.
    T const derivedLarge = largeIncrement;
    if (HasNumber<T>(item, kInc))
        increment = ReadVariant<T>(item.GetAttribute());
    if (HasNumber<T>(item, kMaxInc))
        largeIncrement = ReadVariant<T>(item.GetAttribute());
    else
        largeIncrement = increment > derivedLarge ? increment : derivedLarge;
}

template <class T, class S, int I, int R>
NCharFilter::Interface const& NValueNumber<T, S, I, R>::GetCharFilter() const
{
    if constexpr (kIsInteger)
        return NCharFilter::Integer;
    else
        return NCharFilter::Float;
}

template <class T, class S, int I, int R>
NStringT<60> NValueNumber<T, S, I, R>::NumberText(T number) const
{
    // A format alone decides the text. The number goes in as long long or double, whatever the
    // width of T, so the formatter sees just two kinds of argument.
    if (!format.IsEmpty())
    {
        NStringFormatter formatter{NStringT<60>(format)};
        if constexpr (kIsInteger)
            formatter.arg(static_cast<long long>(number));
        else
            formatter.arg(double(number));
        return formatter.GetString();
    }
    NStringT<60> text;
    if constexpr (kIsInteger)
        text.InitializeInt(static_cast<long long>(number), 10, 0, ' ');
    else
        text.InitializeFloat(double(number), 4);
    return text;
}

template <class T, class S, int I, int R>
NStringT<60> NValueNumber<T, S, I, R>::GetText_() const
{
    return NumberText(*value);
}

// Previews the text a ratio would show; the stored number and the changed flag are not touched.
template <class T, class S, int I, int R>
NStringT<60> NValueNumber<T, S, I, R>::GetRatioText(double ratio) const
{
    return NumberText(RatioToValue(ratio));
}

// False means that the text does not fit the format, and number is then left alone. Without a
// format the result is true for every text, and text that holds no number reads as 0.
template <class T, class S, int I, int R>
bool NValueNumber<T, S, I, R>::ReadTypedNumber(NStringT<60> const& text, T& number) const
{
    if (!format.IsEmpty())
    {
        NStringScanner scanner(NStringT<60>(format), text);
        if (scanner.reached != 1)
            return false;
        if constexpr (std::is_same_v<T, long long> || std::is_same_v<T, int> || std::is_same_v<T, short> ||
                      std::is_same_v<T, char> || std::is_same_v<T, double> || std::is_same_v<T, float>)
        {
            T field = T(0);
            if constexpr (kIsInteger && !kIsFlag)
            {
                // A decimal field is read whole and clamped to the type, as typed
                // text without a format is; a hexadecimal one is the scanner's.
                NStringScanner::Slot const& slot = scanner.slots[scanner.current];
                if ((slot.flags & NStringFormatter::kHexadecimal) == 0)
                    field = ReadDecimal(slot.text);
                else
                    scanner.arg(field);
            }
            else
                scanner.arg(field);
            if constexpr (std::is_floating_point_v<T>)
            {
                // "nan" or "inf" in the field matches nothing.
                if (!std::isfinite(field))
                    return false;
            }
            number = field;
        }
        return true;
    }
    if constexpr (kIsFlag)
        number = T(!text.IsEmpty() && text[0] != '0' ? 1 : 0);
    else if constexpr (kIsInteger)
        number = ReadDecimal(text);
    else
        number = static_cast<T>(NValueTextNumber(text));
    return true;
}

// Clamps at the limits of T before the cast, so "40000" read as a short gives 32767 instead of
// wrapping to a negative number. The range of the value is not applied here; that is left to
// EnsureRange.
template <class T, class S, int I, int R>
T NValueNumber<T, S, I, R>::ReadDecimal(NStringT<60> const& text)
{
    if constexpr (kIsInteger)
        return static_cast<T>(NValueReadIntegerClamped(text, static_cast<long long>(std::numeric_limits<T>::min()),
                                                       static_cast<long long>(std::numeric_limits<T>::max())));
    else
        return static_cast<T>(NValueTextNumber(text));
}

template <class T, class S, int I, int R>
bool NValueNumber<T, S, I, R>::StoreNumber(T number)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        // A NaN would pass every range check; it changes nothing.
        if (std::isnan(number))
            return false;
    }
    // Compared with the number after clamping: with 100 stored and a maximum of 100, storing 150
    // raises the flag but returns false.
    T const before = *value;
    changed = true;
    *value = number;
    EnsureRange();
    return *value != before;
}

template <class T, class S, int I, int R>
bool NValueNumber<T, S, I, R>::SetText_(NStringT<60> const& text)
{
    T number = T(0);
    if (!ReadTypedNumber(text, number))
        return false;
    return StoreNumber(number);
}

template <class T, class S, int I, int R>
double NValueNumber<T, S, I, R>::ParseRatioText(NStringT<60> const& text) const
{
    T number = T(0);
    // Text that does not fit the format gives 0.0. A number outside the range is not refused;
    // ValueToRatio clamps it to the nearer end.
    if (!ReadTypedNumber(text, number))
        return 0.0;
    return ValueToRatio(double(number));
}

// Raises the flag only when it has to move the number. A NaN fails both comparisons and would
// stay, which is why StoreNumber and ParseString turn it away beforehand.
template <class T, class S, int I, int R>
void NValueNumber<T, S, I, R>::EnsureRange()
{
    // With minimum above maximum the minimum wins.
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

template <class T, class S, int I, int R>
void NValueNumber<T, S, I, R>::OnRangeChanged()
{
    // Clamps first, so the number fits the new bounds before the steps are worked out.
    EnsureRange();
    double const product = GetRange() * kStepFraction;
    if constexpr (kIsInteger)
    {
        // Cut down, then held at 1 or more, since a zero step would leave the number stuck: 0 ..
        // 127 gives about 0.03 and so 1, while 0 .. 50000 gives 12.5 and so 12.
        T step = TruncateToInteger<T>(product);
        if (step < T(1))
            step = T(1);
        increment = step;
    }
    else if constexpr (kIsFloat)
    {
        // An empty or reversed range yields no positive step, so 1 takes its place.
        float const step = float(product);
        increment = step > 0.0f ? step : 1.0f;
    }
    else
    {
        increment = product > 0.0 ? product : 1.0;
    }
    // Ten small steps: an increment of 12 gives 120, which is also the cap that UpDown puts on
    // shifted steps.
    largeIncrement = static_cast<T>(increment * T(10));
}

template <class T, class S, int I, int R>
bool NValueNumber<T, S, I, R>::UpDown(int count, int shift)
{
    T const before = *value;
    // Scales the increment by a power of two: increment 4 gives 16 at shift 2 and 2 at shift -1.
    // With the derived large step of 40, shift 4 would give 64 and is held at 40.
    double step = std::ldexp(double(increment), shift);
    if (step > double(largeIncrement))
        step = double(largeIncrement);
    if constexpr (kIsInteger)
    {
        // The largest 64-bit step turns into 2^63 as a double: held, not converted.
        long long const whole = step >= 9.2233720368547758e18    ? std::numeric_limits<long long>::max()
                                : step <= -9.2233720368547758e18 ? std::numeric_limits<long long>::min()
                                                                 : static_cast<long long>(step);
        // Multiplied with saturation and then added with AddClamped, so a huge count stops at an
        // end of the type. A wrapped sum could land inside the range, where EnsureRange would not
        // notice it.
        long long const move = SaturatingProduct(whole, count);
        if (move != 0)
            *value = AddClamped(*value, move);
    }
    else
    {
        *value = static_cast<T>(*value + static_cast<T>(step) * T(count));
    }
    changed = true;
    EnsureRange();
    return *value != before;
}

template <class T, class S, int I, int R>
bool NValueNumber<T, S, I, R>::Increase(int amount)
{
    // With R at 1 the wheel moves the ratio rather than the number, so equal turns cover equal
    // ratio distances whatever ConvertRatio does to the scale. The ratio is held to 0 .. 1 before
    // SetRatio receives it.
    if constexpr (R == 1)
    {
        double r = GetRatio() + amount * kStepFraction;
        r = r > 1.0 ? 1.0 : r;
        r = r < 0.0 ? 0.0 : r;
        return SetRatio(r);
    }
    else
    {
        T const before = *value;
        if constexpr (kIsInteger)
        {
            if (amount != 0)
            {
                int const magnitude = amount < 0 ? -amount : amount;
                // Deltas below 4 count as one increment, larger ones as a quarter of the delta:
                // 120 gives 30, which with an increment of 12 moves the number by 360.
                // Floating-point types multiply the full delta instead.
                int const m = magnitude < 4 ? 1 : magnitude / 4;
                *value = AddClamped(*value, SaturatingProduct(static_cast<long long>(increment), amount < 0 ? -m : m));
            }
        }
        else
        {
            *value = static_cast<T>(*value + T(amount) * increment);
        }
        changed = true;
        EnsureRange();
        return *value != before;
    }
}

template <class T, class S, int I, int R>
double NValueNumber<T, S, I, R>::ValueToRatio(double number) const
{
    double q = (number - double(minimum)) / GetRange();
    // In an empty range a number equal to the minimum divides 0 by 0. The NaN has to be replaced
    // before the clamps, because it would pass both of them.
    if (std::isnan(q))
        q = 1.0;
    q = q > 1.0 ? 1.0 : q;
    q = q < 0.0 ? 0.0 : q;
    // Applied after the clamps, so ConvertRatio receives a linear share within 0 .. 1: in 0 ..
    // 200, the number 50 arrives as 0.25.
    return ConvertRatio(q);
}

template <class T, class S, int I, int R>
double NValueNumber<T, S, I, R>::GetRatio() const
{
    // Equal bounds leave no distance to divide by, so the answer is given before ValueToRatio is
    // reached.
    if (minimum == maximum)
        return 0.0;
    return ValueToRatio(double(*value));
}

template <class T, class S, int I, int R>
double NValueNumber<T, S, I, R>::GetRatioVisual() const
{
    double const ratio = GetRatio();
    if constexpr (kIsInteger)
        return ratio;
    // Fewer than two steps means no snapping; with exactly one, the divisor below would be 0.
    if (visualSteps < 2)
        return ratio;
    double const last = double(visualSteps - 1);
    // Snaps to evenly spaced positions that include both ends: with 5 steps, 0.3 * 4 = 1.2 rounds
    // to 1 and gives 0.25.
    return std::nearbyint(ratio * last) / last;
}

template <class T, class S, int I, int R>
bool NValueNumber<T, S, I, R>::SetRatio(double ratio)
{
    return StoreChecked(*this, RatioToValue(ratio));
}

template <class T, class S, int I, int R>
T NValueNumber<T, S, I, R>::RatioToValue(double ratio) const
{
    double const p = ConvertRatioBack(ratio);
    if constexpr (kIsInteger)
    {
        // Cut toward zero, in a width that holds every sum of a 64-bit minimum and offset;
        // a number past what the type holds ends at the type's end instead of wrapping.
        double const x = p * GetRange() + 0.5;
        if (std::isnan(x))
            return minimum;
        // The offset is cut before the minimum is added, so ranges below zero round like the
        // others. In -10 .. 10 a share of 0.26 gives 5.7, cut to 5, and so -5; cutting the sum of
        // -4.3 would give -4.
        long double const n = static_cast<long double>(minimum) + static_cast<long double>(std::trunc(x));
        if (n <= static_cast<long double>(std::numeric_limits<T>::lowest()))
            return std::numeric_limits<T>::lowest();
        // Equality is included because the largest 64-bit number may round up to 2^63 where long
        // double is no wider than double, and converting that back would overflow.
        if (n >= static_cast<long double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return static_cast<T>(static_cast<long long>(n));
    }
    else if constexpr (kIsFloat)
        return minimum + float(GetRange() * p);
    else
        return minimum + GetRange() * p;
}

// Overwrites the ratios in place with minimum + range * ratio. The results stay floating point, so
// for integer types they are not rounded as in RatioToValue.
template <class T, class S, int I, int R>
void NValueNumber<T, S, I, R>::RatioToValueArray(float* ratios, int count) const
{
    if (count < 1)
        return;
    ConvertRatioBackArray(ratios, count);
    NArray_MultiplyThenAdd_Float(ratios, ratios, count, float(GetRange()), float(minimum));
}

// Keeps range and minimum in double, where the float version narrows both before the kernel runs.
template <class T, class S, int I, int R>
void NValueNumber<T, S, I, R>::RatioToValueArray(double* ratios, int count) const
{
    if (count < 1)
        return;
    ConvertRatioBackArray(ratios, count);
    NArray_MultiplyThenAdd_Double(ratios, ratios, count, GetRange(), double(minimum));
}

template <class T, class S, int I, int R>
double NValueNumber<T, S, I, R>::GetOrigin() const
{
    // The origin gets the same conversion as the linear share in ValueToRatio, which puts it on
    // the scale of GetRatio.
    return ConvertRatio(origin);
}

template <class T, class S, int I, int R>
int NValueNumber<T, S, I, R>::GetAvailableValueCount() const
{
    // From the low 32 bits: a 64-bit range wider than a count can hold does not
    // overflow the conversion.
    if constexpr (kIsInteger)
        return static_cast<int>(static_cast<uint32_t>(static_cast<uint32_t>(maximum) - static_cast<uint32_t>(minimum)) +
                                1u);
    else
        return 0;
}

// The member definitions live in this file, so a type combination used elsewhere needs its own
// line here to link.
template class NValueNumber<int, int, 1, 0>;
template class NValueNumber<char, char, 1, 0>;
template class NValueNumber<short, int, 1, 0>;
template class NValueNumber<long long, long long, 1, 0>;
template class NValueNumber<double, double, 0, 0>;
// The one combination here with R at 1, hence the one whose Increase works on the ratio.
template class NValueNumber<double, double, 0, 1>;
template class NValueNumber<float, double, 0, 0>;
