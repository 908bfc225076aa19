/*
 * Writes times and ratios as short display texts, choosing precision and layout from the arguments
 * and building each result in a fresh string.
 */
#include "base/strings/NLocale.h"

#include <cmath>
#include <cstdlib>

#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"

NLocale Locale;
NLocale LocaleC;

NStringT<60> NLocale::TimeToStringMS(double seconds) const
{
    double const magnitude = std::fabs(seconds);
    // Written as a negated >= so that NaN ends up here too.
    if (!(magnitude >= 1e-10))
        return NStringT<60>("0 ms");
    double const ms = seconds * 1000.0;
    NStringT<60> text;
    // Shorter times get more decimals: 0.00001234 s reads 0.012 ms, 0.00012345 s reads 0.12 ms and
    // 0.0012345 s reads 1.2 ms.
    if (magnitude < 0.0001)
        text.InitializeFloat(ms, 3);
    else if (magnitude < 0.001)
        text.InitializeFloat(ms, 2);
    else if (magnitude < 0.01)
        text.InitializeFloat(ms, 1);
    else
        text.InitializeInt(NRoundToInt32(ms), 10, 0, NChar(' '));
    text << " ms";
    return text;
}

NStringT<60> NLocale::TimeToStringMSInt(int milliseconds, char compact) const
{
    if (milliseconds == 0)
        return NStringT<60>("0 s");
    // Division truncates toward zero, so both parts carry the sign: -1500 gives -1 and -500.
    int const seconds = milliseconds / 1000;
    int const rest = milliseconds - seconds * 1000;
    NStringT<60> text;
    if (rest == 0)
    {
        text.InitializeInt(seconds, 10, 0, NChar(' '));
        text << " s";
        return text;
    }
    // Whole seconds have already returned, so 2000 reads "2 s" even when compact.
    if (compact != 0)
    {
        text.InitializeInt(milliseconds, 10, 0, NChar(' '));
        text << "ms";
        return text;
    }
    // Negative times keep one sign in front; the digits come from the
    // magnitudes (-1500 reads -1,5 and -250 reads -0,25).
    int const digits = std::abs(rest);
    if (milliseconds < 0)
        text = "-";
    NStringT<60> whole;
    whole.InitializeInt(std::abs(seconds), 10, 0, NChar(' '));
    text << whole;
    // Trailing zeros are dropped but inner ones stay: 1050 gives ",05" and 1005 gives ",005".
    // Three digits fill the buffer without a terminator, so the length is passed on.
    char fraction[4] = {',', char('0' + digits / 100), 0, 0};
    int length = 2;
    if (digits % 100 != 0)
        fraction[length++] = char('0' + digits / 10 % 10);
    if (digits % 10 != 0)
        fraction[length++] = char('0' + digits % 10);
    text.AppendString(fraction, length);
    return text;
}

NStringT<60> NLocale::PercentsToString(double ratio) const
{
    // The threshold applies to the ratio, not the percentage: 0.1234 reads 12.3% and 0.00512 reads
    // 0.51%.
    return NStringT<60>::Format(std::fabs(ratio) >= 0.01 ? "{0.1}%" : "{0.2}%").arg(ratio * 100.0);
}

NStringT<60> NLocale::PercentsToStringPlus(double ratio) const
{
    return NStringT<60>::Format(std::fabs(ratio) >= 0.01 ? "{0+.1}%" : "{0+.2}%").arg(ratio * 100.0);
}
