/*
 * Turns pan, width, pitch, angle and gain numbers into display text and typed text back into
 * numbers. GetText_ and SetText_ work on the stored number, while GetRatioText and ParseRatioText
 * map a position through RatioToValue or ValueToRatio and store nothing. Where a class reads its
 * own kind of text, both of its parsers use the same conversion, so a typed text means the same
 * number on either path.
 */
#include "params/values/NValueStereo.h"

#include <cmath>

#include "base/strings/NUnitText.h"

namespace
{
// ln(10) / 20, so exp(dB * kDecibelsToLn) equals 10^(dB / 20): -6 dB gives a gain of about 0.501.
constexpr double kDecibelsToLn = 0.11512925464970228;
// 1 / 360: 90 degrees become 0.25 turns.
constexpr double kDegreesToTurns = 0.002777777777777778;

// The ratio of the number 0: where a bipolar range has its centre.
double OriginOfZero(double minimum, double maximum)
{
    // A range of -1..2 gives -1 / -3, a third of the way up. An empty range would divide by zero,
    // so it gets 0.
    return minimum == maximum ? 0.0 : minimum / (minimum - maximum);
}
// The pan number of a text: a percentage, negative or followed by "left"
// for the left side, so the shown texts read back as what they show.
double PanOfText(NStringT<60> const& text)
{
    double const number = NValueTextNumber(text) * 0.01;
    // Only a positive number is flipped: 30 with "left" gives -0.3, while -30 with "left" is
    // negative already and stays -0.3.
    if (number > 0.0 && text.SearchT(NStringT<60>("left"), 0) >= 0)
        return -number;
    return number;
}
// The linear gain of a decibel text; the text shown for no gain at all reads
// back as gain 0, not as 0 dB.
double GainOfText(NStringT<60> const& text)
{
    // exp of a finite number of decibels is meant for gains above 0, so gain 0 needs its own word.
    if (NValueIsEndText(text, NStringT<60>("silence")))
        return 0.0;
    return std::exp(NValueTextNumber(text) * kDecibelsToLn);
}
} // namespace

NValuePanorama::NValuePanorama(NTypeStorage<double, double> const& storage) : NValueNumber(storage, -1.0, 1.0)
{
    origin = 0.5;
}

NStringT<60> NValuePanorama::GetText_() const
{
    return NPANTOSTRING(*value);
}

bool NValuePanorama::SetText_(NStringT<60> const& text)
{
    return StoreNumber(PanOfText(text));
}

NStringT<60> NValuePanorama::GetRatioText(double ratio) const
{
    // The trip through float keeps about seven significant digits of the mapped number.
    return NPANTOSTRING(double(float(RatioToValue(ratio))));
}

double NValuePanorama::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(PanOfText(text));
}

NValueWidening::NValueWidening() : NValueWidening(NTypeStorage<double, double>(), -1.0, 2.0) {}

NValueWidening::NValueWidening(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
    : NValueMinOffT<NValuePercents>(storage, minimumValue, maximumValue)
{
    offText = "Mono";
    origin = OriginOfZero(minimum, maximum);
}

NValuePitch::NValuePitch() : NValuePitch(NTypeStorage<double, double>(), -12.0, 12.0) {}

NValuePitch::NValuePitch(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
    : NValueNumber(storage, minimumValue, maximumValue)
{
    // The middle of the range, which is 0 semitones when the range is symmetric, as -12..12 is.
    origin = 0.5;
    format = "{0;+.02}";
}

NStringT<60> NValuePitch::GetText_() const
{
    // Rounding residue around 0 would otherwise go through the signed two-decimal format.
    return std::fabs(*value) < 1e-10 ? NStringT<60>("0") : NumberText(*value);
}

NStringT<60> NValuePitch::GetRatioText(double ratio) const
{
    double const semitones = RatioToValue(ratio);
    return std::fabs(semitones) < 1e-10 ? NStringT<60>("0") : NumberText(semitones);
}

NValueDegrees01::NValueDegrees01(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
    : NValueNumber(storage, minimumValue, maximumValue)
{
    origin = OriginOfZero(minimum, maximum);
}

NStringT<60> NValueDegrees01::GetText_() const
{
    return NPHASETOSTRING(*value);
}

bool NValueDegrees01::SetText_(NStringT<60> const& text)
{
    return StoreNumber(NValueTextNumber(text) * kDegreesToTurns);
}

NStringT<60> NValueDegrees01::GetRatioText(double ratio) const
{
    return NPHASETOSTRING(RatioToValue(ratio));
}

double NValueDegrees01::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(NValueTextNumber(text) * kDegreesToTurns);
}

NStringT<60> NValueVolume::GetText_() const
{
    return NVOLUMETOSTRING(*value);
}

bool NValueVolume::SetText_(NStringT<60> const& text)
{
    return StoreNumber(GainOfText(text));
}

NStringT<60> NValueVolume::GetRatioText(double ratio) const
{
    return NVOLUMETOSTRING(RatioToValue(ratio));
}

double NValueVolume::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(GainOfText(text));
}

NStringT<60> NValueVolumeSqr::GetText_() const
{
    // The stored number is squared first: 0.5 is a gain of 0.25, about -12 dB.
    return NVOLUMETOSTRING(*value * *value);
}

bool NValueVolumeSqr::SetText_(NStringT<60> const& text)
{
    // Inverse of the squaring in GetText_. GainOfText does not return a negative gain, so the root
    // is defined.
    return StoreNumber(std::sqrt(GainOfText(text)));
}

NStringT<60> NValueVolumeSqr::GetRatioText(double ratio) const
{
    double const level = RatioToValue(ratio);
    return NVOLUMETOSTRING(level * level);
}

double NValueVolumeSqr::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(std::sqrt(GainOfText(text)));
}
