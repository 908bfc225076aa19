/*
 * Turns a band's normalised width into display text and parses typed text back into a width. Both
 * directions ask UsesQForm first, so a text has to be parsed under the same kind of band that
 * printed it. The percentage is linear, while the Q form goes through a fourth power.
 */
#include "params/eq/NValueQ.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The leading number of a text; 0 when there is none.
double Number(NStringT<60> const& text)
{
    std::string s;
    for (int i = 0; i < text.GetLength() && i < 64; ++i)
    {
        // Characters outside ASCII become spaces, so strtod stops at them instead of meeting a
        // truncated code.
        const uint32_t c = uint32_t(text.GetCharacter(i).value);
        s += c < 128 ? char(c) : ' ';
    }
    return std::strtod(s.c_str(), nullptr);
}

NStringT<60> Trimmed(double v, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s(text);
    if (s.find('.') != std::string::npos)
    {
        // Drops the padding of the fixed decimals: 2.50 becomes 2.5 and 3.00 becomes 3.
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    std::snprintf(text, sizeof text, "%s", s.c_str());
    return NStringT<60>(static_cast<char*>(text));
}
} // namespace

bool NValueQ::UsesQForm() const
{
    if (!band || !band->dynamic)
        return true;
    const int t = std::clamp(int(band->type), 0, NDynamicEqFilterType::KeywordCount - 1);
    const int bank = NDynamicEqFilterBankTypes[t];
    return !(bank >= 2 && bank <= 5);
}

NStringT<60> NValueQ::RatioToQText(double ratio)
{
    return Trimmed(NEqualizerBase::WidthToQ(ratio), 2);
}

NStringT<60> NValueQ::GetRatioText(double ratio) const
{
    if (UsesQForm())
        return RatioToQText(ratio);
    char text[32];
    std::snprintf(text, sizeof text, "%s%%", "");
    NStringT<60> n = Trimmed(ratio * 100.0, 1);
    std::string s;
    for (int i = 0; i < n.GetLength(); ++i)
        s += char(n.GetCharacter(i).value);
    std::snprintf(text, sizeof text, "%s%%", s.c_str());
    return NStringT<60>(static_cast<char*>(text));
}

double NValueQ::ParseRatioText(NStringT<60> const& text) const
{
    const double x = Number(text);
    if (!UsesQForm())
        return std::clamp(x * 0.01, 0.0, 1.0);
    // Q 20 and more is the narrowest band; below 0.05 the widest.
    double t = x * 0.050125313283208024 - 1.0025062656641606;
    // Written as a negation so that NaN also ends here.
    if (!(t < 0.0))
        return 0.0;
    // For Q 10, t is about -0.501 and the width about 0.063. Q 0 gives slightly more than 1, hence
    // the cap.
    return std::min(t * t * t * t, 1.0);
}

bool NValueQ::SetText_(NStringT<60> const& text)
{
    const double old = *value;
    const double r = ParseRatioText(text);
    *value = r;
    // Set even when the width stays the same; the return value tells whether it moved.
    changed = true;
    return std::fabs(r - old) >= 1e-10;
}
