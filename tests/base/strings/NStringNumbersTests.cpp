/*
 * Checks the conversion between numbers and string text in both directions, with exact expected
 * texts and values. Two helpers format a number into a fresh string and narrow it, so that tables
 * of cases can compare plain text. Besides the digits, the tests watch where the text is stored,
 * inline or in a block, and that reading a number leaves the string as it was. A larger random run
 * compares the floating-point texts with the C library's printf.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "base/core/NException.h"
#include "base/strings/NString.h"
#include "tests/support/NStringTestUtil.h"

namespace {

// Radix and places are passed on as char, so the cases must stay within that type's range.
std::string IntText(long long value, int radix, int places, char fill)
{
    NStringT<60> s;
    s.InitializeInt(value, char(radix), char(places), NChar(uint16_t(fill)));
    return Narrow(s);
}

std::string FloatText(double value, int precision)
{
    NStringT<60> s;
    s.InitializeFloat(value, char(precision));
    return Narrow(s);
}

double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(NStringNumbers, IntegerTexts)
{
    struct Case { char const* name; long long value; int radix; int places; char fill; char const* expected; };
    // The places count digits only; the sign comes on top and stands before the fill, as in "-
    // 42". Places are a minimum, so 12345 with 3 places is not cut. LLONG_MIN is the edge case for
    // the magnitude: 9223372036854775808 does not fit in a signed 64-bit value.
    Case const cases[] = {
        {"zero", 0, 10, 0, ' ', "0"},
        {"zero filled", 7, 10, 3, '0', "007"},
        {"sign outside the places", -7, 10, 3, '0', "-007"},
        {"digits never cut", 12345, 10, 3, '0', "12345"},
        {"negative places add nothing", 42, 10, -5, '0', "42"},
        {"zero fill", -42, 10, 5, '0', "-00042"},
        {"space fill", -42, 10, 5, ' ', "-   42"},
        {"hexadecimal upper case", 255, 16, 0, ' ', "FF"},
        {"hexadecimal magnitude, not two's complement", -255, 16, 0, ' ', "-FF"},
        {"largest", LLONG_MAX, 10, 0, ' ', "9223372036854775807"},
        {"most negative", LLONG_MIN, 10, 0, ' ', "-9223372036854775808"},
        {"most negative hexadecimal", LLONG_MIN, 16, 0, ' ', "-8000000000000000"},
        {"binary", 10, 2, 8, '0', "00001010"},
        {"radix outside 2-16 reads as 10", 123, 0, 0, ' ', "123"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntText(c.value, c.radix, c.places, c.fill), c.expected);
    }
    // 64 binary digits and a sign exceed 63 places; they must still come out whole.
    EXPECT_EQ(IntText(LLONG_MIN, 2, 0, ' '), "-1" + std::string(63, '0'));
    // 127 is the largest count a signed char can hold, and it gives 126 fill digits and the
    // value's single one.
    EXPECT_EQ(IntText(1, 10, 127, '0'), std::string(126, '0') + "1");
}

TEST(NStringNumbers, IntegerTextsAreStoredByWidth)
{
    struct Case { char const* name; int width; int places; int kind; int blockSize; };
    // The pairs sit on both sides of the inline limit, which is one unit less than the width: 59
    // of 60 and 23 of 24. One unit more moves the text to a block, whose size also depends on the
    // width.
    Case const cases[] = {
        {"60: 59 units inline", 60, 59, 1, 0}, {"60: 60 units in a block", 60, 60, 2, 256},
        {"24: 23 units inline", 24, 23, 1, 0}, {"24: 24 units in a block", 24, 24, 2, 64},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The width is a template argument and must be known at compile time, so a table value can
        // only choose between two written-out branches.
        if (c.width == 60)
        {
            NStringT<60> s;
            s.InitializeInt(5, 10, char(c.places), NChar('0'));
            EXPECT_EQ(s.GetLength(), c.places);
            EXPECT_EQ(s.GetStorageKind(), c.kind);
            EXPECT_EQ(s.GetBlockSize(), c.blockSize);
            // The fill must stand in front: the value's digit is the last unit in either kind of
            // storage.
            EXPECT_EQ(s[c.places - 1], NChar('5'));
        }
        else
        {
            NStringT<24> s;
            s.InitializeInt(5, 10, char(c.places), NChar('0'));
            EXPECT_EQ(s.GetLength(), c.places);
            EXPECT_EQ(s.GetStorageKind(), c.kind);
            EXPECT_EQ(s.GetBlockSize(), c.blockSize);
        }
    }
}

TEST(NStringNumbers, FloatTexts)
{
    struct Case { char const* name; double value; int precision; char const* expected; };
    // Precision 0 gives an integer, rounded half to even and held within the 32-bit range.
    // Precisions 1 to 9 use fixed notation, where not-a-number and magnitudes below 1e-6 read as
    // zero: -0.0000001 gives "0.000", while -0.001 at two places keeps its sign as "-0.00". Higher
    // precisions count significant digits, may use an exponent and print "nan".
    Case const cases[] = {
        {"p0 half to even down", 2.5, 0, "2"},     {"p0 half to even up", 3.5, 0, "4"},
        {"p0 half of zero", 0.5, 0, "0"},          {"p0 one and a half", 1.5, 0, "2"},
        {"p0 small negative", -0.4, 0, "0"},       {"p0 negative", -2.5, 0, "-2"},
        {"p0 not a number", kNaN, 0, "0"},         {"p0 saturates high", 1e10, 0, "2147483647"},
        {"p0 saturates low", -1e10, 0, "-2147483648"},
        {"p2 rounds", 3.14159, 2, "3.14"},         {"p2 negative zero", -0.0, 2, "0.00"},
        {"p2 not a number", kNaN, 2, "0.00"},      {"p2 tiny negative", -0.001, 2, "-0.00"},
        {"p3 below 1e-6 is zero", -0.0000001, 3, "0.000"}, {"p2 infinity", kInf, 2, "inf"},
        {"p2 minus infinity", -kInf, 2, "-inf"},   {"p9 keeps zeros", 1.0, 9, "1.000000000"},
        {"p12 not a number", kNaN, 12, "nan"},     {"p12 small stays", 1e-7, 12, "1e-07"},
        {"p12 plain", 1234.5, 12, "1234.5"},       {"p12 exponent", 1e20, 12, "1e+20"},
        {"p17 round trip", 0.1, 17, "0.10000000000000001"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FloatText(c.value, c.precision), c.expected);
    }
}

TEST(NStringNumbers, FloatTextsMatchPrintf)
{
    // The C library's printf in the C locale is the reference for both notations.
    std::mt19937_64 random(20240611);
    // The distribution's exact output may differ between standard libraries, which is harmless
    // here, because the text and its reference are made from the same value.
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 25);
    // The longest text is 1e300 with nine places: 301 digits, the point and 9 decimals, 311
    // characters and the terminator.
    char expected[512];
    for (int i = 0; i < 4000; ++i)
    {
        double const value = mantissa(random) * std::pow(10.0, exponent(random));
        // Cycles through precisions 1 to 30, so both notations are reached again and again over
        // the whole range of exponents.
        int const precision = 1 + i % 30;
        // The reference has to repeat two rules of the tested code: fixed notation ends at
        // precision 9, and within it magnitudes under 1e-6 are written as zero.
        if (precision <= 9)
            std::snprintf(expected, sizeof(expected), "%.*f", precision, std::fabs(value) < 1e-6 ? 0.0 : value);
        else
            std::snprintf(expected, sizeof(expected), "%.*g", precision, value);
        ASSERT_EQ(FloatText(value, precision), expected) << value << " p" << precision;
    }
    std::snprintf(expected, sizeof(expected), "%.*f", 9, 1e300);
    EXPECT_EQ(FloatText(1e300, 9), expected);
    NStringT<24> longText;
    longText.InitializeFloat(1e300, 9);
    // 311 units cannot fit inline at width 24, so a block is required.
    EXPECT_EQ(longText.GetStorageKind(), 2);
}

TEST(NStringNumbers, GetDoubleReadsLikeAtof)
{
    struct Case { char const* name; char const* text; double expected; };
    // The number ends at the first unit that cannot continue it. A comma counts as a full stop, so
    // "1,000.5" reads like "1.000.5" and stops at the second one with 1.0. The expected values are
    // all exact doubles or infinities, so they can be compared without a tolerance.
    Case const cases[] = {
        {"comma as full stop", "1,5", 1.5},          {"second full stop ends", "1,000.5", 1.0},
        {"leading space", " 12abc", 12.0},           {"no number", "abc", 0.0},
        {"empty", "", 0.0},                          {"exponent and unit", "-3.25e2 dB", -325.0},
        {"plus sign and tab", "\t+7", 7.0},          {"hexadecimal float", "0x1p4", 16.0},
        {"infinity", "  inf", kInf},                 {"long infinity", "-Infinity", -kInf},
        {"overflow", "1e400", kInf},                 {"underflow", "1e-400", 0.0},
        {"trailing comma", "2,", 2.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NStringT<60> literal(c.text);
        EXPECT_EQ(literal.GetDouble(), c.expected);
        NStringT<24> owned;
        // The same text is read once more from a string of the other width, assigned from a plain
        // char*.
        owned = const_cast<char*>(c.text);
        EXPECT_EQ(owned.GetDouble(), c.expected);
        EXPECT_EQ(literal.GetStorageKind(), 0); // reading never changes the text
    }
    // Kept out of the table because not-a-number is unequal to itself and EXPECT_EQ would fail.
    EXPECT_TRUE(std::isnan(NStringT<60>("NaN").GetDouble()));
}

TEST(NStringNumbers, GetDoubleOfSixteenBitText)
{
    NStringT<60> euro("2.5");
    // The euro sign does not fit in a byte, so the text can no longer be 8-bit; the number must
    // still be read up to that sign.
    euro.AppendCharacters(NChar(0x20AC), 1);
    EXPECT_EQ(euro.GetDouble(), 2.5);

    // A unit whose low byte is a comma ends the number; only real commas read as full stops.
    NStringT<60> cjk("1");
    // The low byte of 0x4E2C is 0x2C, the comma. Cutting units down to bytes before parsing would
    // read "1,5" and give 1.5.
    cjk.AppendCharacters(NChar(0x4E2C), 1);
    cjk.AppendString("5", 1);
    EXPECT_EQ(cjk.GetDouble(), 1.0);

    // Longer than any local buffer.
    NStringT<60> tiny("0,");
    // 300 zeros after the comma put the 1 at decimal place 301, hence 1e-301. Losing the tail of
    // the text would give 0.
    tiny.AppendCharacters('0', 300);
    tiny.AppendString("1", 1);
    EXPECT_DOUBLE_EQ(tiny.GetDouble(), 1e-301);
}

TEST(NStringNumbers, HexaDigitValues)
{
    std::string const digits = "0123456789abcdefABCDEF";
    // Matches the digits string index by index; the values 10 to 15 come twice, for small and for
    // capital letters.
    int const values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(NChar(uint16_t(digits[i])).ConvertHexaToNumber(), values[i]) << digits[i];
    EXPECT_EQ(std::string(NChar::HexaCharacters), "0123456789ABCDEF");

    // Mostly the direct neighbours of the valid ranges: '/' and ':' around the digits, '@' and 'G'
    // around the capitals, '`' and 'g' around the small letters. The fullwidth zero 0xFF10 shows
    // that only ASCII digits count.
    for (uint16_t bad : {uint16_t('g'), uint16_t('G'), uint16_t('/'), uint16_t(':'), uint16_t('@'), uint16_t('`'),
                         uint16_t(0xFF10), uint16_t(0)})
    {
        SCOPED_TRACE(bad);
        try
        {
            NChar(bad).ConvertHexaToNumber();
            // Records the failure without leaving the loop, so the remaining units are still
            // tried.
            ADD_FAILURE() << "no exception";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Narrow(e.context), "");
            EXPECT_EQ(Narrow(e.message), "Invalid character to be converted to a number.");
            EXPECT_EQ(e.code, 0);
        }
    }
}
