#pragma once

#include <cstdint>

#include "base/strings/NString.h"

// Dates and times in UTC on the proleptic Gregorian calendar; no time zones.
// Plain values: any thread, one thread per object; the text members allocate
// only for texts too long to stay inline.

class NTime
{
public:
    // "07:08:09", or "07:08:09.5" with the fraction when withFraction is non-zero.
    NStringT<60> GetString(int withFraction) const;
    // Reads "h:m:s.f"; fields the text does not reach stay 0. Never raises.
    static NTime ParseString(NStringT<60> const& text);

    int8_t hour = 0;
    int8_t minute = 0;
    int8_t second = 0;
    int32_t fraction = 0;   // microseconds in DateTimeToNanoSeconds
};

class NDate
{
public:
    // "2024-03-05".
    NStringT<60> GetString() const;
    // Reads "y-m-d"; fields the text does not reach stay at 1980-01-01. Never raises.
    static NDate ParseString(NStringT<60> const& text);

    int16_t year = 1980;
    int8_t month = 1;
    int8_t day = 1;
};

// A time followed by a date; 00:00:00 on 1980-01-01 by default.
class NDateTime : public NTime, public NDate
{
public:
    // "2024-03-05 07:08:09" (no fraction).
    NStringT<60> GetString() const;
    // Date, one space, time; white space around the text is ignored. Raises
    // NException "Invalid datetime format." (code 0) when no space remains.
    static NDateTime ParseString(NStringT<60> const& text);
    // The system clock in whole seconds.
    static NDateTime GetCurrentUTC();

    // Sets every field from seconds since 0001-01-01 00:00:00; the fraction
    // becomes 0. Counts outside years 1 to 32767 are held at the first or
    // last second of that span.
    void SecondsToDateTime(long long seconds);
    // Microseconds since 0001-01-01 00:00:00 plus the fraction: one number
    // for comparing stored times. Months outside 1..12 count as January or
    // December; the day is used as it stands.
    int64_t DateTimeToNanoSeconds() const;
    // -1, 0 or 1 as this time is earlier than, equal to or later than other,
    // by their DateTimeToNanoSeconds counts.
    int Compare(NDateTime const& other) const;
};
