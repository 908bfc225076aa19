#pragma once

#include "base/strings/NString.h"

// Texts of audio quantities as users read them on knobs, graphs and axes.
// All functions may be called from any thread and allocate only for texts
// too long to stay inline; none raises.

// v rounded to the nearest integer, halfway cases to even, as a signed 32-bit
// number: NaN gives 0 and values past the range saturate.
int NRoundToInt32(double value) noexcept;

// Note names by note number modulo 12; sharps only.
extern char const* const NNoteNames[12];

// Note name and octave; 60 is C4. Negative numbers count down by flooring
// (-1 is B-2).
NStringT<60> NNoteToString(int note);

// Linear gain as decibels with " dB"; "silence" below 1e-10 and for NaN.
NStringT<60> NVOLUMETOSTRING(double gain);
// The decibel number alone; "-inf" below 1e-10 and for NaN.
NStringT<60> NVOLUMETOSTRING_NODB(double gain);

// Hertz with " Hz", or " kHz" from 10 kHz up; decimals shrink as the value grows.
NStringT<60> NFREQUENCYTOSTRING(double frequencyHz);
// The number the text starts with, times 1000 when it names kHz (any case).
double NSTRINGTOFREQUENCY(NStringT<60> const& text);

// The nearest note (A4 = 440 Hz); empty for frequencies with no usable note
// (zero, negative, NaN, infinite, or more than 100 octaves below C-1).
NStringT<60> NFREQUENCYTOSTRINGASNOTE(double frequencyHz);
// Deviation from the nearest note, "+20 cents"; empty as above.
NStringT<60> NFREQUENCYTOSTRINGASCENTS(double frequencyHz);
// "A4 (+20 cents)"; empty as above.
NStringT<60> NFREQUENCYTOSTRINGASNOTEWITHCENTS(double frequencyHz);

// Pan position -1..1: "50% right", "25% left" or "center".
NStringT<60> NPANTOSTRING(double pan);
// Phase in cycles: degrees and percent, "90° (25.0%)".
NStringT<60> NPHASETOSTRING(double phase);
