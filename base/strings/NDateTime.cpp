/*
 * Converts between calendar fields, text and a running count of seconds from 0001-01-01 00:00:00.
 * That count is the meeting point: GetCurrentUTC shifts the system clock onto it and
 * SecondsToDateTime splits it into fields, while DateTimeToNanoSeconds goes back through
 * DayNumber, and Compare builds on that. Both directions share the month table and the leap rule,
 * so a change to one must hold for the other. The text members work on the fields alone and check
 * no ranges themselves.
 */
#include "base/strings/NDateTime.h"

#include <ctime>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"

namespace {

constexpr int kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};
constexpr long long kSecondsPerDay = 86400;
constexpr long long kDaysBefore1970 = 719162;
constexpr long long kDaysPer400Years = 146097;
constexpr long long kDaysPer100Years = 36524;
constexpr long long kDaysPer4Years = 1461;
// Day number of 32767-12-31, the last day a 16-bit year holds.
constexpr long long kLastDay = 32767LL * 365 + 32767 / 4 - 32767 / 100 + 32767 / 400 - 1;

bool IsLeapYear(long long year)
{
    return year >= 1 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Days from 0001-01-01, which is day 0. For 2024-03-05 y is 2023: the whole years give 738395 +
// 505 - 20 + 5 = 738885, then the 60 days before March in a leap year and 5 - 1 make 738949. A day
// past the end of its month runs on into the next one.
long long DayNumber(long long year, int month, int day)
{
    int const m = month < 1 ? 1 : month > 12 ? 12 : month;
    long long const y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[IsLeapYear(year)][m - 1] + day - 1;
}

} // namespace

NStringT<60> NTime::GetString(int withFraction) const
{
    // int8_t is a character type, so the casts hand the formatter plain numbers.
    if (withFraction == 0)
        return NStringT<60>::Format("{0:02}:{1:02}:{2:02}").arg((long long)hour).arg((long long)minute).arg((long long)second);
    return NStringT<60>::Format("{0:02}:{1:02}:{2:02}.{3}")
        .arg((long long)hour)
        .arg((long long)minute)
        .arg((long long)second)
        .arg((long long)fraction);
}

NTime NTime::ParseString(NStringT<60> const& text)
{
    char h = 0, m = 0, s = 0;
    int f = 0;
    NStringScanner("{0:02}:{1:02}:{2:02}.{3}", text).arg(h).arg(m).arg(s).arg(f);
    NTime time;
    time.hour = int8_t(h);
    time.minute = int8_t(m);
    time.second = int8_t(s);
    time.fraction = f;
    return time;
}

NStringT<60> NDate::GetString() const
{
    return NStringT<60>::Format("{0:04}-{1:02}-{2:02}").arg((long long)year).arg((long long)month).arg((long long)day);
}

NDate NDate::ParseString(NStringT<60> const& text)
{
    NDate date;
    short y = date.year;
    char m = char(date.month), d = char(date.day);
    NStringScanner("{0:04}-{1:02}-{2:02}", text).arg(y).arg(m).arg(d);
    date.year = int16_t(y);
    date.month = int8_t(m);
    date.day = int8_t(d);
    return date;
}

NStringT<60> NDateTime::GetString() const
{
    NStringT<60> text = NDate::GetString();
    text << " " << NTime::GetString(0);
    return text;
}

NDateTime NDateTime::ParseString(NStringT<60> const& text)
{
    NStringT<60> trimmed = text;
    trimmed.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::Whitespace());
    trimmed.CutOffFromEndT(NStringT<60>::CutOffClassificators::Whitespace());
    // Only a space divides date from time; a tab is trimmed at the ends but does not divide.
    // "2024-03-05 07:08:09" splits at 10, and GetSubString cuts the huge count below down to the 8
    // characters left.
    int const space = trimmed.SearchCST(NStringT<60>(" "), 0);
    if (space < 0)
        throw NException(NStringT<60>(), NStringT<60>("Invalid datetime format."), 0);
    NDateTime result;
    static_cast<NDate&>(result) = NDate::ParseString(trimmed.GetSubString(0, space));
    static_cast<NTime&>(result) = NTime::ParseString(trimmed.GetSubString(space + 1, 2147483647));
    return result;
}

NDateTime NDateTime::GetCurrentUTC()
{
    NDateTime result;
    result.SecondsToDateTime(static_cast<long long>(std::time(nullptr)) + kDaysBefore1970 * kSecondsPerDay);
    return result;
}

void NDateTime::SecondsToDateTime(long long seconds)
{
    // Clamped so the year fits its 16 bits and every field stays in range.
    long long const last = (kLastDay + 1) * kSecondsPerDay - 1;
    long long const s = seconds < 0 ? 0 : seconds > last ? last : seconds;
    long long days = s / kSecondsPerDay;
    long long const rest = s - days * kSecondsPerDay;
    hour = int8_t(rest / 3600);
    minute = int8_t(rest / 60 % 60);
    second = int8_t(rest % 60);
    fraction = 0;

    // Whole 400-, 100-, 4- and 1-year spans; the last day of a 400-year or
    // 4-year span would count as a fifth century or year, so those stay at 3.
    long long const n400 = days / kDaysPer400Years;
    days -= n400 * kDaysPer400Years;
    long long n100 = days / kDaysPer100Years;
    if (n100 > 3)
        n100 = 3;
    days -= n100 * kDaysPer100Years;
    // No limit is needed here: at most 36524 days are left, and 36524 / 1461 is 24. Day 146096,
    // the last of a 400-year span, gives 3 centuries, 24 four-year spans and 3 years, hence year
    // 400 with 365 days left, which is 31 December.
    long long const n4 = days / kDaysPer4Years;
    days -= n4 * kDaysPer4Years;
    long long n1 = days / 365;
    if (n1 > 3)
        n1 = 3;
    days -= n1 * 365;
    long long const y = n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1;

    int const* const before = kDaysBeforeMonth[IsLeapYear(y)];
    int m = 12;
    // Stops at January at the latest, because its entry is 0 and days is not negative.
    while (before[m - 1] > days)
        --m;
    year = int16_t(y);
    month = int8_t(m);
    day = int8_t(days - before[m - 1] + 1);
}

int64_t NDateTime::DateTimeToNanoSeconds() const
{
    // The result counts microseconds. 32767 years come to about 1.03e18, which fits 64 bits.
    long long const daySeconds = DayNumber(year, month, day) * kSecondsPerDay;
    return (daySeconds + hour * 3600LL + minute * 60LL + second) * 1000000LL + fraction;
}

int NDateTime::Compare(NDateTime const& other) const
{
    int64_t const a = DateTimeToNanoSeconds();
    int64_t const b = other.DateTimeToNanoSeconds();
    // Compared rather than subtracted, since a 64-bit difference may not fit the int result.
    // Different fields can be equal here: 2024-01-32 and 2024-02-01 have the same day number.
    return a < b ? -1 : a > b ? 1 : 0;
}
