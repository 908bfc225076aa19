/*
 * Converts times and frequencies between stored numbers and text. Times are stored in seconds and
 * shown in milliseconds; frequencies are stored as hertz, log10 of hertz or log2 of hertz, and the
 * methods apply or undo that logarithm on the way in and out. Typed frequencies pass through
 * TextFrequency and periods through IsUsablePeriod before they are converted. The editor's extra
 * panels are reached through one shared table of hooks, which may be empty.
 */
#include "params/values/NValueTime.h"

#include <cmath>

#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"
#include "params/values/NValueEditorPanels.h"

namespace
{
// The frequency a typed text names, 0 for a non-finite one as for no number.
double TextFrequency(NStringT<60> const& text)
{
    // The logarithmic classes treat the 0 as a refusal, while the linear class passes it on as a
    // frequency.
    double const hertz = NSTRINGTOFREQUENCY(text);
    return std::isfinite(hertz) ? hertz : 0.0;
}

bool IsUsablePeriod(double seconds)
{
    // This also refuses NaN, which fails the comparison, and keeps the reciprocal below about 1e10
    // Hz.
    return seconds - 1e-10 > 0.0;
}

// The piano panel, for a range that reaches into 20..20000 Hz, once the editor registered it.
void AddPiano(NEditTextDialog& dialog, double lowestHz, double highestHz)
{
    auto add = NGetValueEditorPanels().addFrequencyPiano;
    // Both limits are strict: a range that only touches the band, such as 1..20 Hz, gets no panel.
    if (add != nullptr && highestHz > 20.0 && lowestHz < 20000.0)
        add(dialog, lowestHz, highestHz);
}
} // namespace

NStringT<60> NValueTimeMS::GetText_() const
{
    return Locale.TimeToStringMS(*value);
}

bool NValueTimeMS::SetText_(NStringT<60> const& text)
{
    return StoreNumber(NValueTextNumber(text) * 0.001);
}

void NValueTimeMS::CustomizeTextEditor(NEditTextDialog& dialog)
{
    // The dialog's control tree takes ownership of the panel.
    if (auto add = NGetValueEditorPanels().addTimePanel)
        add(dialog);
}

bool NValueTimeMS::SetTime(double seconds)
{
    // The outcome of StoreNumber is not passed on; the result is true either way.
    StoreNumber(seconds);
    return true;
}

NStringT<60> NValueTimeMS::GetRatioText(double ratio) const
{
    return Locale.TimeToStringMS(RatioToValue(ratio));
}

double NValueTimeMS::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(NValueTextNumber(text) * 0.001);
}

NStringT<60> NValueTimeMSWithSamples::GetText_() const
{
    // Going through the ratio lets the stored number and a ratio share one text routine, sample
    // count included.
    return GetRatioText(GetRatio());
}

NStringT<60> NValueTimeMSWithSamples::GetRatioText(double ratio) const
{
    double const seconds = RatioToValue(ratio);
    NStringT<60> const time = Locale.TimeToStringMS(seconds);
    if (sampleRate == nullptr)
        return time;
    // Whole samples only: 0.012 s at 44100 samples per second is 529.2, shown as 529.
    double samples = std::trunc(*sampleRate * seconds);
    // Written as a negation so that NaN also ends up as 1.
    if (!(samples >= 1.0))
        samples = 1.0;
    // A long long ends near 9.22e18, and converting a larger double to it is undefined.
    if (samples > 9.2e18)
        samples = 9.2e18;
    return NStringFormatter(NStringT<60>("{0} ({1} samples)"))
        .arg(time)
        .arg(static_cast<long long>(samples))
        .GetString();
}

NStringT<60> NValueFrequencyLinear::GetText_() const
{
    return NFREQUENCYTOSTRING(*value);
}

bool NValueFrequencyLinear::SetText_(NStringT<60> const& text)
{
    return StoreNumber(TextFrequency(text));
}

void NValueFrequencyLinear::CustomizeTextEditor(NEditTextDialog& dialog)
{
    AddPiano(dialog, minimum, maximum);
}

bool NValueFrequencyLinear::SetTime(double periodSeconds)
{
    if (!IsUsablePeriod(periodSeconds))
        return false;
    // A period of 0.002 s gives 500 Hz.
    StoreNumber(1.0 / periodSeconds);
    return true;
}

NStringT<60> NValueFrequencyLinear::GetRatioText(double ratio) const
{
    return NFREQUENCYTOSTRING(RatioToValue(ratio));
}

double NValueFrequencyLinear::ParseRatioText(NStringT<60> const& text) const
{
    return ValueToRatio(TextFrequency(text));
}

// The range and the default are logarithms too: about 1.301 to 4.301, starting at about 2.643.
NValueFrequencyLog::NValueFrequencyLog()
    : NValueNumber(NTypeStorage<double, double>(std::log10(440.0)), std::log10(20.0), std::log10(20000.0))
{
}

NStringT<60> NValueFrequencyLog::GetText_() const
{
    return NFREQUENCYTOSTRING(NValuePow10(*value));
}

bool NValueFrequencyLog::SetText_(NStringT<60> const& text)
{
    double const hz = TextFrequency(text);
    // Zero and negative frequencies have no usable logarithm; returning here leaves the stored
    // number as it was.
    if (!(hz > 0.0))
        return false;
    return StoreNumber(std::log10(hz));
}

void NValueFrequencyLog::CustomizeTextEditor(NEditTextDialog& dialog)
{
    // AddPiano compares hertz, so the logarithmic limits are converted back first.
    AddPiano(dialog, NValuePow10(minimum), NValuePow10(maximum));
}

bool NValueFrequencyLog::SetTime(double periodSeconds)
{
    if (!IsUsablePeriod(periodSeconds))
        return false;
    // A period of 0.001 s is 1000 Hz and is stored as 3.
    StoreNumber(std::log10(1.0 / periodSeconds));
    return true;
}

NStringT<60> NValueFrequencyLog::GetRatioText(double ratio) const
{
    return NFREQUENCYTOSTRING(NValuePow10(RatioToValue(ratio)));
}

double NValueFrequencyLog::ParseRatioText(NStringT<60> const& text) const
{
    double const hz = TextFrequency(text);
    // This method has no way to report a refusal, so such a text gives ratio 0.
    if (!(hz > 0.0))
        return 0.0;
    return ValueToRatio(std::log10(hz));
}

NStringT<60> NValueFrequencyLog2::GetText_() const
{
    // One unit is one octave: 10 is 1024 Hz and 11 is 2048 Hz.
    return NFREQUENCYTOSTRING(std::exp2(*value));
}

bool NValueFrequencyLog2::SetText_(NStringT<60> const& text)
{
    double const hz = TextFrequency(text);
    if (!(hz > 0.0))
        return false;
    return StoreNumber(std::log2(hz));
}

void NValueFrequencyLog2::CustomizeTextEditor(NEditTextDialog& dialog)
{
    AddPiano(dialog, std::exp2(minimum), std::exp2(maximum));
}

bool NValueFrequencyLog2::SetTime(double periodSeconds)
{
    if (!IsUsablePeriod(periodSeconds))
        return false;
    StoreNumber(std::log2(1.0 / periodSeconds));
    return true;
}

NStringT<60> NValueFrequencyLog2::GetRatioText(double ratio) const
{
    return NFREQUENCYTOSTRING(std::exp2(RatioToValue(ratio)));
}

double NValueFrequencyLog2::ParseRatioText(NStringT<60> const& text) const
{
    // An unusable frequency gives ratio 0 here, whereas SetText_ returns false for it.
    double const hz = TextFrequency(text);
    if (!(hz > 0.0))
        return 0.0;
    return ValueToRatio(std::log2(hz));
}

NValueEditorPanels& NGetValueEditorPanels() noexcept
{
    // Built on the first call and returned by reference, so a hook set by one caller is seen by
    // later ones.
    static NValueEditorPanels panels;
    return panels;
}
