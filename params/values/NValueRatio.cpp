/*
 * Converts between numbers and texts for compression ratios, powers of two, factors and one-based
 * integers. Typed text becomes a number that is either stored through StoreNumber, which clamps
 * it, or mapped to a knob position by ValueToRatio. The compression ratio takes another path: its
 * stored number is shown and set through the knob position, so one pair of ratio text operations
 * serves both uses.
 */
#include "params/values/NValueRatio.h"

#include <bit>
#include <cmath>

#include "base/strings/NStringFormatter.h"
#include "params/values/NContent.h"

namespace
{
constexpr double kTolerance = 1e-10;
constexpr char kValueContentFlags = 24;
} // namespace

NStringT<60> NValueDouble_TextViaRatio::GetText_() const
{
    return GetRatioText(GetRatio());
}

bool NValueDouble_TextViaRatio::SetText_(NStringT<60> const& text)
{
    return SetRatio(ParseRatioText(text));
}

template <int N>
NStringT<60> NValueRatioT<N>::GetRatioText(double ratio) const
{
    double const v = RatioToValue(ratio);
    // The number may come from a round trip through the ratio and miss N by a rounding error,
    // hence the tolerance.
    if (std::fabs(v - double(N)) < kTolerance)
        return NStringT<60>("Infinity");
    if (v + kTolerance >= 1.0)
        return NStringFormatter(NStringT<60>("{0.2} : 1")).arg(v).GetString();
    // Below 1 the distance is mirrored: 0.5 shows as 1 : 1.5, and ParseRatioText undoes it with 2
    // - 1.5.
    return NStringFormatter(NStringT<60>("1 : {0.2}")).arg(2.0 - v).GetString();
}

template <int N>
double NValueRatioT<N>::ParseRatioText(NStringT<60> const& text) const
{
    // The text shown at the maximum reads back as the maximum.
    if (NValueIsEndText(text, NStringT<60>("Infinity")))
        return ValueToRatio(double(N));
    NStringScanner scanner(NStringT<60>("1 : {0}"), text);
    double number;
    if (scanner.reached == 1)
    {
        double x = 0.0;
        scanner.arg(x);
        number = 2.0 - x;
    }
    else
    {
        // Text outside the "1 : x" pattern counts by its leading number, so "4 : 1" gives 4.
        number = NValueTextNumber(text);
    }
    return ValueToRatio(number);
}

// The template bodies are in this source file, so another N needs its own instantiation here.
template class NValueRatioT<20>;

int NValueIntPow2::ExponentOf(long long n)
{
    // Keeps 0 from giving -1 and a negative number, cast to unsigned, from giving 63. Above that,
    // 100 has 7 significant bits and gives 6, the exponent of 64.
    if (n < 2)
        return 0;
    return int(std::bit_width(static_cast<unsigned long long>(n))) - 1;
}

NStringT<60> NValueIntPow2::PowerText(int exponent) const
{
    // A 32-bit shift: exponents wrap modulo 32.
    int32_t const power = static_cast<int32_t>(uint32_t(1) << (unsigned(exponent) & 31u));
    if (!format.IsEmpty())
        return NStringFormatter(NStringT<60>(format)).arg(static_cast<long long>(power)).GetString();
    NStringT<60> text;
    text.InitializeInt(power, 10, 0, ' ');
    return text;
}

NStringT<60> NValueIntPow2::GetText_() const
{
    return PowerText(*value);
}

bool NValueIntPow2::SetText_(NStringT<60> const& text)
{
    return StoreNumber(ExponentOf(NValueReadInteger(text)));
}

NStringT<60> NValueIntPow2::GetRatioText(double ratio) const
{
    // Ties round to even: the middle of 0..5 is 2.5, which becomes exponent 2 and the power 4.
    double const e = std::nearbyint(double(minimum) + GetRange() * ratio);
    // Converting a NaN or an oversized double to int is undefined, so those fall back to exponent
    // 0.
    return PowerText(std::isfinite(e) && std::fabs(e) < 2e9 ? int(e) : 0);
}

double NValueIntPow2::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(ExponentOf(NValueReadInteger(text)));
}

namespace
{
NStringT<60> FactorText(double exponent)
{
    NStringT<60> text;
    text.InitializeFloat(std::exp2(exponent), 2);
    text << "x";
    return text;
}
} // namespace

double NValuePower2x::ExponentOfText(NStringT<60> const& text)
{
    double const n = NValueTextNumber(text);
    // The floor keeps log2 from returning minus infinity or NaN; it gives about -33.2, which
    // StoreNumber then clamps.
    return std::log2(n > 1e-10 ? n : 1e-10);
}

NStringT<60> NValuePower2x::GetText_() const
{
    return FactorText(*value);
}

bool NValuePower2x::SetText_(NStringT<60> const& text)
{
    return StoreNumber(ExponentOfText(text));
}

NStringT<60> NValuePower2x::GetRatioText(double ratio) const
{
    return FactorText(RatioToValue(ratio));
}

double NValuePower2x::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(ExponentOfText(text));
}

NStringT<60> NValueIntPlus1::GetText_() const
{
    return NumberText(*value + 1);
}

bool NValueIntPlus1::SetText_(NStringT<60> const& text)
{
    return StoreNumber(static_cast<int>(NValueReadInteger(text) - 1));
}

NStringT<60> NValueIntPlus1::GetRatioText(double ratio) const
{
    double const v = std::nearbyint(double(minimum) + GetRange() * ratio);
    // The 2e9 limit also leaves room for adding 1 without overflowing int.
    return NumberText((std::isfinite(v) && std::fabs(v) < 2e9 ? int(v) : 0) + 1);
}

double NValueIntPlus1::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(double(NValueReadInteger(text) - 1));
}

NContent NValueIntPlus1::GetAvailableValueContent(int index) const
{
    NStringT<60> text;
    // Widened before adding, so a minimum near the top of int does not overflow.
    text.InitializeInt(static_cast<long long>(minimum) + index + 1, 10, 0, ' ');
    return NContent(text, NSet<char>(kValueContentFlags));
}

bool NValueIntPlus1::SetAvailableValue(int index)
{
    // Stores one less than the entry's text: with minimum 0, entry 3 reads 4 and stores 3.
    return StoreNumber(static_cast<int>(minimum + index));
}
