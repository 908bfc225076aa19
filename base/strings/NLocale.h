#pragma once

#include <cstdint>

#include "base/keywords/NSystemKeywords.h"
#include "base/strings/NString.h"

// Number and time texts of the value types. The members read nothing from
// the instance, so every object gives the same fixed English texts; callers
// go through the global Locale.
class NLocale
{
public:
    // The keyword enumerations of languages and countries (layout values "language"
    // and "country").
    using Language = NLocaleLanguage;
    using Country = NLocaleCountry;

    // Any thread; allocates only for texts too long to stay inline.

    // Seconds as milliseconds: "0 ms", 3/2/1 decimals for short times, else a
    // rounded integer.
    NStringT<60> TimeToStringMS(double seconds) const;
    // Whole milliseconds: "2 s"; "1500ms" when compact; "1,5" (seconds, comma,
    // the significant digits of the rest) otherwise.
    NStringT<60> TimeToStringMSInt(int milliseconds, char compact) const;
    // A ratio as percent: 1 decimal from 1 % up, else 2.
    NStringT<60> PercentsToString(double ratio) const;
    // As PercentsToString, with '+' for values above 1e-10.
    NStringT<60> PercentsToStringPlus(double ratio) const;

    // Eight bytes of locale state, 1 at construction; nothing here reads it.
    int64_t content = 1;
};

// The locale of every number and time text shown to users.
extern NLocale Locale;
// The locale of texts written for machines.
extern NLocale LocaleC;
