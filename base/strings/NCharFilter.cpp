/*
 * Tests characters against fixed sets, through five stateless filters shared as static objects.
 * Each pairs its test with a mask telling which kinds of characters to offer. A test sees one
 * character without its neighbours, so every character of "5-3" passes Integer although the whole
 * is no number.
 */
#include "base/strings/NCharFilter.h"

// Mask bit 0 offers letters and bit 1 digits; 23 is the full keyboard.
bool NCharFilter::AllFilter::IsGoodCharacter(NChar) const
{
    return true;
}
int NCharFilter::AllFilter::GetCharacterMask() const
{
    return 23;
}
bool NCharFilter::AlphaStrictFilter::IsGoodCharacter(NChar c) const
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
int NCharFilter::AlphaStrictFilter::GetCharacterMask() const
{
    return 3;
}
bool NCharFilter::IntegerFilter::IsGoodCharacter(NChar c) const
{
    return (c >= '0' && c <= '9') || c == '-';
}
int NCharFilter::IntegerFilter::GetCharacterMask() const
{
    return 2;
}
bool NCharFilter::FloatFilter::IsGoodCharacter(NChar c) const
{
    // The range from ',' to '.' covers the comma, minus and period, codes 44 to 46.
    return (c >= '0' && c <= '9') || (c >= ',' && c <= '.');
}
int NCharFilter::FloatFilter::GetCharacterMask() const
{
    return 6;
}
bool NCharFilter::FrequencyFilter::IsGoodCharacter(NChar c) const
{
    switch (c)
    {
    case ' ':
    case 'k':
    case 'K':
    case 'h':
    case 'H':
    case 'z':
    case 'Z': return true;
    // Digits, separators and the minus are left to Float, so each character of "1.5 kHz" passes.
    default: return Float.IsGoodCharacter(c);
    }
}
int NCharFilter::FrequencyFilter::GetCharacterMask() const
{
    return 6;
}

NCharFilter::AllFilter NCharFilter::All;
NCharFilter::AlphaStrictFilter NCharFilter::AlphaStrict;
NCharFilter::IntegerFilter NCharFilter::Integer;
NCharFilter::FloatFilter NCharFilter::Float;
NCharFilter::FrequencyFilter NCharFilter::Frequency;
