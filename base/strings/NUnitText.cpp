/*
 * Formats audio quantities as short texts. Decibels serves both volume texts, and the three texts
 * about the nearest note go through NearestNotePlus1200. That helper works on note numbers raised
 * by 1200, so a negative result marks a frequency too low to name and the rest can be split by
 * plain division. Several tests are written as !(x >= limit) so that NaN takes the fallback branch
 * too.
 */
#include "base/strings/NUnitText.h"

#include <cmath>
#include <cstdint>

#include "base/strings/NStringFormatter.h"

namespace {

NStringT<60> Number(double value, char precision)
{
    NStringT<60> text;
    text.InitializeFloat(value, precision);
    return text;
}

NStringT<60> Integer(long long value)
{
    NStringT<60> text;
    text.InitializeInt(value, 10, 0, NChar(' '));
    return text;
}

NStringT<60> DegreeSign()
{
    NStringT<60> text;
    text.AppendCharacters(NChar(0x00B0), 1);
    return text;
}

// Name and octave of a note number that may lie below 0; flooring keeps the
// name table indexed by 0..11 and the octave steps even across 0.
NStringT<60> NoteText(long long note)
{
    // C++ division truncates toward zero, so negative notes are mirrored: -1 gives -(12 / 12) - 1
    // = -2 and index -1 + 12 = 11, which is B-2.
    long long const octave = (note >= 0 ? note / 12 : -((11 - note) / 12)) - 1;
    long long const index = note - (octave + 1) * 12;
    NStringT<60> text(NNoteNames[index]);
    text << Integer(octave);
    return text;
}

// 1200 + the fractional note number of f relative to A4, or NaN when f has no
// usable logarithm (zero, negative, NaN, infinite).
double NoteNumberPlus1200(double frequencyHz)
{
    if (!(frequencyHz > 0.0) || std::isinf(frequencyHz))
        return std::nan("");
    // A4 lies at note 69: 440 Hz makes the logarithm about 0 and the result about 1269.
    return std::fma(std::log(frequencyHz * 0.0022727272727272726), 17.31234049066756, 1269.0);
}

// The note number plus 1200 (exact and rounded) of f; false when f has none
// or lies below the lowest nameable note.
bool NearestNotePlus1200(double frequencyHz, double& exact, int& nearest)
{
    exact = NoteNumberPlus1200(frequencyHz);
    if (exact != exact)
        return false;
    nearest = NRoundToInt32(exact);
    return nearest >= 0;
}

NStringT<60> Decibels(double gain, char const* unit, char const* silence)
{
    if (!(gain >= 1e-10))
        return NStringT<60>(silence);
    // A gain of 0.5 gives -0.693 * 8.686 = -6.02, below 10 in size and so printed with precision
    // 2.
    double const db = std::log(gain) * 8.685889638065037;
    NStringT<60> text = Number(db, std::fabs(db) >= 10.0 ? 1 : 2);
    text << unit;
    return text;
}

} // namespace

int NRoundToInt32(double value) noexcept
{
    double const rounded = std::nearbyint(value);
    // Range and NaN are settled before the cast, which is undefined for values an int cannot hold;
    // NaN fails both range comparisons and reaches the third test.
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    if (rounded <= -2147483648.0)
        return INT32_MIN;
    if (rounded != rounded)
        return 0;
    return int(rounded);
}

char const* const NNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

NStringT<60> NNoteToString(int note)
{
    return NoteText(note);
}

NStringT<60> NVOLUMETOSTRING(double gain)
{
    return Decibels(gain, " dB", "silence");
}

NStringT<60> NVOLUMETOSTRING_NODB(double gain)
{
    return Decibels(gain, "", "-inf");
}

NStringT<60> NFREQUENCYTOSTRING(double frequencyHz)
{
    // The size picks unit and precision while the sign stays in the printed value. The limits lie
    // just under powers of ten, so a value that misses 10 or 1000 by a rounding error is formatted
    // like the full value. 440 gets precision 1; 1234.5 becomes 1234 Hz.
    double const magnitude = std::fabs(frequencyHz);
    if (!(magnitude >= 9.9999e-6))
        return NStringT<60>("0 Hz");
    if (magnitude >= 9999.9999999999)
    {
        NStringT<60> text = Number(frequencyHz * 0.001, 1);
        text << " kHz";
        return text;
    }
    NStringT<60> text;
    if (magnitude >= 999.9999999999)
        text = Integer(NRoundToInt32(frequencyHz));
    else
        text = Number(frequencyHz, magnitude >= 99.9999999999 ? 1 : magnitude >= 9.9999999999 ? 2 : magnitude >= 0.9999999999 ? 3 : 4);
    text << " Hz";
    return text;
}

double NSTRINGTOFREQUENCY(NStringT<60> const& text)
{
    double const value = text.GetDouble();
    return text.SearchT(NStringT<60>("kHz"), 0) >= 0 ? value * 1000.0 : value;
}

NStringT<60> NFREQUENCYTOSTRINGASNOTE(double frequencyHz)
{
    double x;
    int u;
    if (!NearestNotePlus1200(frequencyHz, x, u))
        return NStringT<60>();
    return NoteText(u - 1200LL);
}

NStringT<60> NFREQUENCYTOSTRINGASCENTS(double frequencyHz)
{
    double x;
    int n;
    if (!NearestNotePlus1200(frequencyHz, x, n))
        return NStringT<60>();
    // Rounding to the nearest note keeps the difference within half a note, so the cents run from
    // -50 to 50.
    return NStringT<60>::Format("{0+} cents").arg((long long)NRoundToInt32((x - n) * 100.0));
}

NStringT<60> NFREQUENCYTOSTRINGASNOTEWITHCENTS(double frequencyHz)
{
    double x;
    int n;
    if (!NearestNotePlus1200(frequencyHz, x, n))
        return NStringT<60>();
    // n is not negative here, so % and / need no flooring. 1200 is 100 octaves, and one more comes
    // off because note 0 is in octave -1: 1269 / 12 - 101 = 4.
    return NStringT<60>::Format("{0}{1} ({2+} cents)")
        .arg(NStringT<60>(NNoteNames[n % 12]))
        .arg((long long)(n / 12 - 101))
        .arg((long long)NRoundToInt32((x - n) * 100.0));
}

NStringT<60> NPANTOSTRING(double pan)
{
    if (!(std::fabs(pan) >= 1e-10)) // NaN has no side
        return NStringT<60>("center");
    NStringT<60> text;
    if (pan >= 0.0)
    {
        text = Integer(NRoundToInt32(pan * 100.0));
        text << "% right";
    }
    else
    {
        // Negated so that the word, not a sign, tells the side: -0.25 gives 25% left.
        text = Integer(NRoundToInt32(-pan * 100.0));
        text << "% left";
    }
    return text;
}

NStringT<60> NPHASETOSTRING(double phase)
{
    if (!(std::fabs(phase) >= 1e-10))
        return NStringT<60>::Format("0{0} (0%)").arg(DegreeSign());
    // The phase is not wrapped: 0.25 gives 90 degrees, 1.5 gives 540.
    return NStringT<60>::Format("{0}{1} ({2.1}%)")
        .arg((long long)NRoundToInt32(phase * 360.0))
        .arg(DegreeSign())
        .arg(phase * 100.0);
}
