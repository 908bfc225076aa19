#include "base/strings/NDateTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr long long kMicrosPerDay = kSecondsPerDay * 1000000;

NDateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int fraction = 0)
{
    NDateTime t;
    t.year = int16_t(year);
    t.month = int8_t(month);
    t.day = int8_t(day);
    t.hour = int8_t(hour);
    t.minute = int8_t(minute);
    t.second = int8_t(second);
    t.fraction = fraction;
    return t;
}

long long DayNumberOf(int year, int month, int day)
{
    return MakeDateTime(year, month, day).DateTimeToNanoSeconds() / kMicrosPerDay;
}

NDateTime FromDayNumber(long long days, long long secondOfDay = 0)
{
    NDateTime t;
    t.SecondsToDateTime(days * kSecondsPerDay + secondOfDay);
    return t;
}

// Runs a Python snippet with Debian's interpreter; empty on failure.
std::string RunPython(std::string const& script, std::string& interpreter)
{
    tooltest::ToolResult const result = tooltest::RunPython(script);
    if (result.status != 0)
        return std::string();
    interpreter = tooltest::kPython;
    return result.output;
}

TEST(DayNumber, AgreesWithPythonOrdinalsAcrossYears1To9999)
{
    // Python's ordinal counts 0001-01-01 as 1; our day number counts it as 0.
    std::string const script =
        "import datetime, random\n"
        "random.seed(20240305)\n"
        "top = datetime.date.max.toordinal()\n"
        "ords = [1, 2, 59, 60, 365, 366, 1461, 36524, 36525, 146097, 146098, top - 1, top]\n"
        "ords += [datetime.date(y, m, d).toordinal() for (y, m, d) in [(4, 2, 29), (4, 12, 31), (100, 2, 28), (100, 3, 1),"
        " (400, 2, 29), (400, 12, 31), (1900, 2, 28), (1900, 3, 1), (1970, 1, 1), (2000, 2, 29), (2000, 12, 31), (2024, 3, 5)]]\n"
        "ords += [random.randint(1, top) for _ in range(4000)]\n"
        "for o in ords:\n"
        "    d = datetime.date.fromordinal(o)\n"
        "    print(d.year, d.month, d.day, o)\n";
    std::string interpreter;
    std::string const out = RunPython(script, interpreter);
    ASSERT_FALSE(out.empty()) << "this test needs Python 3 (/usr/bin/python3) to produce reference "
                                 "ordinals; install the Debian package python3";

    std::istringstream lines(out);
    int year, month, day;
    long long ordinal;
    int count = 0;
    while (lines >> year >> month >> day >> ordinal)
    {
        ++count;
        ASSERT_EQ(DayNumberOf(year, month, day), ordinal - 1) << year << "-" << month << "-" << day << " (" << interpreter << ")";
        NDateTime const back = FromDayNumber(ordinal - 1);
        ASSERT_EQ(back.year, year) << "ordinal " << ordinal;
        ASSERT_EQ(back.month, month) << "ordinal " << ordinal;
        ASSERT_EQ(back.day, day) << "ordinal " << ordinal;
    }
    EXPECT_GT(count, 4000) << "unexpected output from " << interpreter;
}

TEST(DayNumber, EveryDayOfYears1To32767RoundTripsInOrder)
{
    // Walks the whole span day by day: each day is the calendar successor of
    // the one before and converts back to its own number.
    NDateTime previous = FromDayNumber(0);
    ASSERT_EQ(Narrow(previous.GetString()), "0001-01-01 00:00:00");
    long long days = 1;
    for (;; ++days)
    {
        NDateTime const t = FromDayNumber(days);
        if (t.year == previous.year && t.month == previous.month && t.day == previous.day)
            break; // the clamp at the last day
        bool const nextDay = t.year == previous.year && t.month == previous.month && t.day == previous.day + 1;
        bool const nextMonth = t.year == previous.year && t.month == previous.month + 1 && t.day == 1;
        bool const nextYear = t.year == previous.year + 1 && t.month == 1 && t.day == 1 && previous.month == 12 && previous.day == 31;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << "day " << days << ": " << Narrow(t.GetString());
        ASSERT_EQ(t.DateTimeToNanoSeconds(), days * kMicrosPerDay) << Narrow(t.GetString());
        previous = t;
    }
    EXPECT_EQ(Narrow(previous.GetString()), "32767-12-31 00:00:00");
    EXPECT_EQ(days - 1, DayNumberOf(32767, 12, 31));
}

TEST(SecondsToDateTime, KnownInstants)
{
    struct Case { char const* name; long long seconds; char const* text; } const cases[] = {
        {"first second", 0, "0001-01-01 00:00:00"},
        {"unix epoch", 719162LL * kSecondsPerDay, "1970-01-01 00:00:00"},
        {"end of 2000-01-01", DayNumberOf(2000, 1, 1) * kSecondsPerDay + 86399, "2000-01-01 23:59:59"},
        {"time of day", 719162LL * kSecondsPerDay + 3 * 3600 + 25 * 60 + 7, "1970-01-01 03:25:07"},
        {"last day of leap 2000", DayNumberOf(2000, 12, 31) * kSecondsPerDay, "2000-12-31 00:00:00"},
        {"last day of leap 4", DayNumberOf(4, 12, 31) * kSecondsPerDay, "0004-12-31 00:00:00"},
        {"1900 is common", DayNumberOf(1900, 3, 1) * kSecondsPerDay, "1900-03-01 00:00:00"},
        {"2000 is leap", DayNumberOf(2000, 3, 1) * kSecondsPerDay, "2000-03-01 00:00:00"},
        {"leap day 2000", DayNumberOf(2000, 2, 29) * kSecondsPerDay, "2000-02-29 00:00:00"},
        // Outside years 1 to 32767 the count is held at the span's ends.
        {"negative", -1, "0001-01-01 00:00:00"},
        {"past 32767", (DayNumberOf(32767, 12, 31) + 5) * kSecondsPerDay, "32767-12-31 23:59:59"},
    };
    for (auto const& c : cases)
    {
        NDateTime t = MakeDateTime(1999, 9, 9, 9, 9, 9, 99);
        t.SecondsToDateTime(c.seconds);
        EXPECT_EQ(Narrow(t.GetString()), c.text) << c.name;
        EXPECT_EQ(t.fraction, 0) << c.name;
    }
    EXPECT_EQ(DayNumberOf(1970, 1, 1), 719162);
    EXPECT_EQ(DayNumberOf(1900, 3, 1) - DayNumberOf(1900, 2, 28), 1);
    EXPECT_EQ(DayNumberOf(2000, 3, 1) - DayNumberOf(2000, 2, 28), 2);
}

TEST(DateTimeCount, MicrosecondUnitsAndClampedMonths)
{
    EXPECT_EQ(MakeDateTime(1, 1, 1).DateTimeToNanoSeconds(), 0);
    EXPECT_EQ(MakeDateTime(1970, 1, 1).DateTimeToNanoSeconds(), 62135596800000000LL);
    EXPECT_EQ(MakeDateTime(1970, 1, 1, 1, 2, 3).DateTimeToNanoSeconds(), 62135596800000000LL + 3723000000LL);

    NDateTime const a = MakeDateTime(2024, 3, 5, 7, 8, 9, 0);
    NDateTime const b = MakeDateTime(2024, 3, 5, 7, 8, 9, 123456);
    EXPECT_EQ(b.DateTimeToNanoSeconds() - a.DateTimeToNanoSeconds(), 123456);

    EXPECT_EQ(MakeDateTime(2024, 0, 5).DateTimeToNanoSeconds(), MakeDateTime(2024, 1, 5).DateTimeToNanoSeconds());
    EXPECT_EQ(MakeDateTime(2024, 13, 5).DateTimeToNanoSeconds(), MakeDateTime(2024, 12, 5).DateTimeToNanoSeconds());
    // The day is used as it stands: 2024-01-32 is 2024-02-01.
    EXPECT_EQ(MakeDateTime(2024, 1, 32).DateTimeToNanoSeconds(), MakeDateTime(2024, 2, 1).DateTimeToNanoSeconds());
}

TEST(DateTimeCompare, OrdersByTheCount)
{
    struct Case
    {
        char const* name;
        NDateTime a, b;
        int expected;
    };
    Case const cases[] = {
        {"equal", MakeDateTime(2024, 3, 5, 7, 8, 9, 5), MakeDateTime(2024, 3, 5, 7, 8, 9, 5), 0},
        {"sub-second only", MakeDateTime(2024, 3, 5, 7, 8, 9, 5), MakeDateTime(2024, 3, 5, 7, 8, 9, 6), -1},
        {"one second", MakeDateTime(2024, 3, 5, 7, 8, 10), MakeDateTime(2024, 3, 5, 7, 8, 9, 999999), 1},
        {"month above 12 is December", MakeDateTime(2024, 13, 5), MakeDateTime(2024, 12, 5), 0},
        {"month above 12 before next year", MakeDateTime(2024, 14, 31), MakeDateTime(2025, 1, 1), -1},
        {"month below 1 is January", MakeDateTime(2024, 0, 5), MakeDateTime(2024, 1, 5), 0},
        {"leap day before March", MakeDateTime(2024, 2, 29, 23, 59, 59), MakeDateTime(2024, 3, 1), -1},
        {"time of day never outweighs the date", MakeDateTime(2024, 3, 4, 23, 59, 59, 999999), MakeDateTime(2024, 3, 5), -1},
        {"year outweighs month", MakeDateTime(1999, 12, 31), MakeDateTime(2000, 1, 1), -1},
        {"first instant", MakeDateTime(1, 1, 1), MakeDateTime(1, 1, 1, 0, 0, 0, 1), -1},
        {"last year", MakeDateTime(32767, 12, 31, 23, 59, 59), MakeDateTime(32767, 12, 31, 23, 59, 58), 1},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.a.Compare(c.b), c.expected) << c.name;
        EXPECT_EQ(c.b.Compare(c.a), -c.expected) << c.name << " (reversed)";
    }
}

TEST(DateTimeText, WritesFixedForms)
{
    NDateTime t = MakeDateTime(2024, 3, 5, 7, 8, 9, 5);
    EXPECT_EQ(Narrow(t.NTime::GetString(0)), "07:08:09");
    EXPECT_EQ(Narrow(t.NTime::GetString(1)), "07:08:09.5");
    EXPECT_EQ(Narrow(t.NDate::GetString()), "2024-03-05");
    EXPECT_EQ(Narrow(t.GetString()), "2024-03-05 07:08:09");
    EXPECT_EQ(Narrow(NDateTime().GetString()), "1980-01-01 00:00:00");
    EXPECT_EQ(Narrow(MakeDateTime(12, 11, 30, 23, 59, 58).GetString()), "0012-11-30 23:59:58");
}

TEST(DateTimeText, ReadsTimesAndDatesLeavingUnreachedFieldsAtDefaults)
{
    struct TimeCase { char const* text; int hour, minute, second, fraction; } const times[] = {
        {"07:08:09", 7, 8, 9, 0},
        {"07:08:09.5", 7, 8, 9, 5},
        {"12:34:56.789012", 12, 34, 56, 789012},
        {"7:8", 7, 8, 0, 0},
        {"x:10:20", 0, 0, 0, 0},   // no digit in the hour stops the reading
        {"10:x:20", 10, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (auto const& c : times)
    {
        NTime const t = NTime::ParseString(NStringT<60>(c.text));
        EXPECT_EQ(t.hour, c.hour) << c.text;
        EXPECT_EQ(t.minute, c.minute) << c.text;
        EXPECT_EQ(t.second, c.second) << c.text;
        EXPECT_EQ(t.fraction, c.fraction) << c.text;
    }

    struct DateCase { char const* text; int year, month, day; } const dates[] = {
        {"2024-03-05", 2024, 3, 5},
        {"2024-3-5", 2024, 3, 5},
        {"2024", 2024, 1, 1},
        {"0001-12-31", 1, 12, 31},
        // A field without digits reads as 0 and ends the reading; an empty
        // text reaches no field at all.
        {"abc", 0, 1, 1},
        {"2024-xy-7", 2024, 0, 1},
        {"", 1980, 1, 1},
    };
    for (auto const& c : dates)
    {
        NDate const d = NDate::ParseString(NStringT<60>(c.text));
        EXPECT_EQ(d.year, c.year) << c.text;
        EXPECT_EQ(d.month, c.month) << c.text;
        EXPECT_EQ(d.day, c.day) << c.text;
    }
}

TEST(DateTimeText, ReadsDateTimeAndRejectsTextWithoutSpace)
{
    NDateTime const t = NDateTime::ParseString(NStringT<60>(" \t 2024-03-05 07:08:09  \n"));
    EXPECT_EQ(Narrow(t.GetString()), "2024-03-05 07:08:09");
    EXPECT_EQ(Narrow(NDateTime::ParseString(NStringT<60>("2024-3-5 7:8")).GetString()), "2024-03-05 07:08:00");

    for (char const* bad : {"2024-03-05", "  2024-03-05  ", "", "   "})
    {
        try
        {
            NDateTime::ParseString(NStringT<60>(bad));
            ADD_FAILURE() << "no exception for \"" << bad << "\"";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Narrow(e.message), "Invalid datetime format.");
            EXPECT_EQ(Narrow(e.context), "");
            EXPECT_EQ(e.code, 0);
        }
    }

    // Every written text reads back to the same instant (fraction aside).
    for (long long day : {0LL, 719162LL, 738950LL, 3652058LL})
    {
        NDateTime const original = FromDayNumber(day, 45296);
        EXPECT_EQ(NDateTime::ParseString(original.GetString()).DateTimeToNanoSeconds(), original.DateTimeToNanoSeconds());
    }
}

TEST(CurrentUTC, MatchesTheSystemClock)
{
    std::time_t const before = std::time(nullptr);
    NDateTime const now = NDateTime::GetCurrentUTC();
    std::time_t const after = std::time(nullptr);

    long long const unixSeconds = now.DateTimeToNanoSeconds() / 1000000 - 719162LL * kSecondsPerDay;
    EXPECT_GE(unixSeconds, static_cast<long long>(before));
    EXPECT_LE(unixSeconds, static_cast<long long>(after));
    EXPECT_EQ(now.fraction, 0);

    std::tm fields{};
    std::time_t const shown = static_cast<std::time_t>(unixSeconds);
    gmtime_r(&shown, &fields);
    EXPECT_EQ(now.year, fields.tm_year + 1900);
    EXPECT_EQ(now.month, fields.tm_mon + 1);
    EXPECT_EQ(now.day, fields.tm_mday);
    EXPECT_EQ(now.hour, fields.tm_hour);
    EXPECT_EQ(now.minute, fields.tm_min);
    EXPECT_EQ(now.second, fields.tm_sec);
}

} // namespace
