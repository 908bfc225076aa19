/*
 * Prints fractions as percents and reads typed percents back. GetText_ formats the stored number,
 * while GetRatioText first turns a knob position into a number with RatioToValue and formats that
 * the same way, so both texts agree. Parsing scales the typed number by 0.01, then either stores
 * it with StoreNumber or maps it to a position with ValueToRatio. The dry/wet and signed types
 * replace the printing and inherit this parsing.
 */
#include "params/values/NValuePercents.h"

#include <algorithm>
#include <cmath>

#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"

NStringT<60> NValuePercents::GetText_() const
{
    return Locale.PercentsToString(*value);
}

bool NValuePercents::SetText_(NStringT<60> const& text)
{
    // StoreNumber clamps: over a range of 0..1, typed 250 becomes 2.5 and is stored as 1.
    return StoreNumber(NValueTextNumber(text) * 0.01);
}

NStringT<60> NValuePercents::GetRatioText(double ratio) const
{
    return Locale.PercentsToString(RatioToValue(ratio));
}

double NValuePercents::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(NValueTextNumber(text) * 0.01);
}

NStringT<60> NValuePercentsF::GetText_() const
{
    return Locale.PercentsToString(double(*value));
}

bool NValuePercentsF::SetText_(NStringT<60> const& text)
{
    return StoreNumber(float(NValueTextNumber(text) * 0.01));
}

NStringT<60> NValuePercentsF::GetRatioText(double ratio) const
{
    return Locale.PercentsToString(double(RatioToValue(ratio)));
}

double NValuePercentsF::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(NValueTextNumber(text) * 0.01);
}

NValueDryWet::NValueDryWet(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
    : NValuePercents(storage, minimumValue, maximumValue)
{
    // The inherited format holds the pair pattern. PairText passes wet first and dry second, so a
    // replacement must keep {0} for wet.
    format = "{0}% wet, {1}% dry";
}

NStringT<60> NValueDryWet::PairText(double number) const
{
    // Each side is capped on its own: 0.5 gives 50 wet and 100 dry, 1.5 gives 100 wet and 50 dry.
    long long const wet = static_cast<long long>(std::nearbyint(std::min(number, 1.0) * 100.0));
    long long const dry = static_cast<long long>(std::nearbyint(std::min(2.0 - number, 1.0) * 100.0));
    NStringFormatter formatter{NStringT<60>(format)};
    formatter.arg(wet).arg(dry);
    return formatter.GetString();
}

NStringT<60> NValueDryWet::GetText_() const
{
    return PairText(*value);
}

NStringT<60> NValueDryWet::GetRatioText(double ratio) const
{
    return PairText(RatioToValue(ratio));
}

NValueDryWetAbs::NValueDryWetAbs(NTypeStorage<double, double> const& storage, double minimumValue,
                                 double maximumValue)
    : NValuePercents(storage, minimumValue, maximumValue)
{
    format = "{0}% wet, {1}% dry";
}

NStringT<60> NValueDryWetAbs::PairText(double number) const
{
    // Whole percents, ties to even (12.5 shows as 12).
    long long const wet = static_cast<long long>(std::nearbyint(WetGain(number) * 100.0));
    // At -1.5 the wet side stops at -100 while dry is 2 - 1.5, shown as 50.
    long long const dry = static_cast<long long>(std::nearbyint(DryGain(number) * 100.0));
    NStringFormatter formatter{NStringT<60>(format)};
    formatter.arg(wet).arg(dry);
    return formatter.GetString();
}

NStringT<60> NValueDryWetAbs::GetText_() const
{
    return PairText(*value);
}

NStringT<60> NValueDryWetAbs::GetRatioText(double ratio) const
{
    return PairText(RatioToValue(ratio));
}

NStringT<60> NValuePercentsWithSign::GetText_() const
{
    return Locale.PercentsToStringPlus(*value);
}

NStringT<60> NValuePercentsWithSign::GetRatioText(double ratio) const
{
    return Locale.PercentsToStringPlus(RatioToValue(ratio));
}
