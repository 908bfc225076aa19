/*
 * Checks text building from patterns with numbered placeholders, and the scanner that reads values
 * back by the same kind of pattern. A formatter is built from a pattern, receives its values
 * through chained arg calls in index order, and yields the text when it is converted to a string.
 * The scanner takes a pattern and a text, and its arg calls write the fields found into the
 * caller's variables in turn. Broken patterns raise an exception from the constructors of both
 * classes, before a value is passed.
 */
#include "base/strings/NStringFormatter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "base/core/NException.h"
#include "tests/support/NStringTestUtil.h"

namespace {

using Args = std::function<void(NStringFormatter&)>;

// The arguments are held as a function that is applied to the formatter inside the test, since
// their number and types differ from case to case. The pointers are not copies, so the texts
// behind them have to outlive the tests.
struct FormatCase
{
    char const* name;
    char const* pattern;
    Args args;
    char const* expected;
};

class FormatterCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatterCases, BuildsExpectedText)
{
    FormatCase const& c = GetParam();
    NStringFormatter f = NStringT<60>::Format(c.pattern);
    c.args(f);
    NStringT<60> result;
    // Goes through assignment to an existing string; other tests below convert while constructing
    // one.
    result = f;
    EXPECT_EQ(ToStdAscii(result), c.expected) << "pattern " << c.pattern;
}

// Text arguments fill the placeholder of their index. With "{0}, {0}" only the last one is filled,
// giving ", x"; a placeholder without an argument stays empty, and an argument without a
// placeholder is dropped.
Args S(char const* a) { return [=](NStringFormatter& f) { f.arg(NStringT<60>(a)); }; }
Args S2(char const* a, char const* b) { return [=](NStringFormatter& f) { f.arg(NStringT<60>(a)).arg(NStringT<60>(b)); }; }
Args S3(char const* a, char const* b, char const* c)
{
    return [=](NStringFormatter& f) { f.arg(NStringT<60>(a)).arg(NStringT<60>(b)).arg(NStringT<60>(c)); };
}
// Separate helpers for signed, unsigned and double select the matching arg overload. Negative hex
// is a sign followed by the magnitude, so -255 gives -FF, and the width counts digits only: -7
// with width 3 gives -007.
Args I(long long v) { return [=](NStringFormatter& f) { f.arg(v); }; }
Args U(unsigned long long v) { return [=](NStringFormatter& f) { f.arg(v); }; }
// Without a precision four decimals are written, and 2.0 gives 2.0000. A large precision does not
// add zeros: 1234.5 with 12 stays 1234.5. Fill and width have no effect on doubles.
Args D(double v) { return [=](NStringFormatter& f) { f.arg(v); }; }
// For patterns that hold literal text only. A doubled opening brace gives one brace, and a closing
// brace is dropped while the character after it is copied, so "a}xb" gives axb.
Args None() { return [](NStringFormatter&) {}; }

// The cases keep c_str() pointers into these strings, so they have to live at namespace scope, and
// the joined strings must follow the two they are built from.
std::string const kLongA(300, 'a');
std::string const kLongB(300, 'b');
std::string const kLongPattern = kLongA + "{0}" + kLongB;
std::string const kLongExpected = kLongA + "X" + kLongB;
// 98 zeros and a 1 make the 99 digits that the pattern {0:099} asks for.
std::string const kWide = std::string(98, '0') + "1";

// After the index come an optional plus, an x for hex, and fill and width, which may follow a
// colon or semicolon; a dot starts the precision. The fill character is needed for the width to
// count: {0:03} pads, {0:2} leaves 7 as it is. The plus is written only for values above zero, and
// 1e-11 shown as 0.00 gets none.
INSTANTIATE_TEST_SUITE_P(
    Formatter, FormatterCases,
    ::testing::Values(
        FormatCase{"IntegerWithUnit", "{0} Hz", I(440), "440 Hz"},
        FormatCase{"HexBytes", "{0x;02}{1x;02}{2x;02}{3x;02}",
                   [](NStringFormatter& f) { f.arg(255LL).arg(0LL).arg(16LL).arg(1LL); }, "FF001001"},
        FormatCase{"PlusPositive", "{0+}", I(5), "+5"},
        FormatCase{"PlusZero", "{0+}", I(0), "0"},
        FormatCase{"PlusNegative", "{0+}", I(-5), "-5"},
        FormatCase{"ZeroFillNegative", "{0:03}", I(-7), "-007"},
        FormatCase{"SpaceFill", "{0 3}", I(7), "  7"},
        FormatCase{"WidthBelowDigits", "{0:03}", I(12345), "12345"},
        FormatCase{"WidthWithoutFillIgnored", "{0:2}", I(7), "7"},
        FormatCase{"HexNegative", "{0x}", I(-255), "-FF"},
        FormatCase{"HexNegativeZeroFill", "{0x04}", I(-255), "-00FF"},
        FormatCase{"UnsignedPlusHex", "{0+x}", U(255), "+FF"},
        FormatCase{"UnsignedZeroNoPlus", "{0+}", U(0), "0"},
        FormatCase{"UnsignedFullRange", "{0}", U(ULLONG_MAX), "18446744073709551615"},
        FormatCase{"MostNegative", "{0}", I(LLONG_MIN), "-9223372036854775808"},
        FormatCase{"WidestWidth", "{0:099}", I(1), kWide.c_str()},
        FormatCase{"DoublePrecision2", "{0.2}", D(3.14159), "3.14"},
        FormatCase{"DoubleDefaultPrecision", "{0}", D(3.14159), "3.1416"},
        FormatCase{"DoubleTwo", "{0}", D(2.0), "2.0000"},
        FormatCase{"DoublePlusPercent", "{0+.1}%", D(12.34), "+12.3%"},
        FormatCase{"DoublePlusTinyHasNoSign", "{0+.2}", D(1e-11), "0.00"},
        FormatCase{"DoublePlusFillIgnored", "{0+0.2}", D(1.5), "+1.50"},
        FormatCase{"DoubleNegativeDb", "{0.2} dB", D(-3.0), "-3.00 dB"},
        FormatCase{"DoubleSignificant", "{0.12}", D(1234.5), "1234.5"},
        FormatCase{"DoublePrecision0", "{0.0}", D(2.5), "2"},
        FormatCase{"EscapedBraces", "{{0}}", None(), "{0}"},
        FormatCase{"ClosingBraceTakesNext", "a}xb", None(), "axb"},
        FormatCase{"ClosingBraceAtEnd", "ab}", None(), "ab"},
        FormatCase{"EmptyIndexIsZero", "<{}>", S("v"), "<v>"},
        FormatCase{"RepeatedIndexLastWins", "{0}, {0}", S("x"), ", x"},
        FormatCase{"UnplacedArgumentDropped", "{1}", S2("a", "b"), "b"},
        FormatCase{"ReversedOrder", "{1}-{0}", S2("a", "b"), "b-a"},
        FormatCase{"AdjacentPlaceholders", "{0}{1}", S2("a", "b"), "ab"},
        FormatCase{"ThreeMeetInPatternOrder", "{2}{0}{1}", S3("a", "b", "c"), "cab"},
        FormatCase{"MissingArgumentEmpty", "a{0}b{1}c", S("X"), "aXbc"},
        FormatCase{"SurplusArgumentIgnored", "plain", S("X"), "plain"},
        FormatCase{"Date", "{0:04}-{1:02}-{2:02}", [](NStringFormatter& f) { f.arg(2024LL).arg(3LL).arg(7LL); },
                   "2024-03-07"},
        FormatCase{"NoteCents", "{0}{1} ({2+} cents)",
                   [](NStringFormatter& f) { f.arg(NStringT<60>("C")).arg(4LL).arg(12LL); }, "C4 (+12 cents)"},
        FormatCase{"LongLiteralsAroundPlaceholder", kLongPattern.c_str(), S("X"), kLongExpected.c_str()}),
    [](auto const& test) { return std::string(test.param.name); });

struct ErrorCase
{
    char const* name;
    char const* pattern;
    char const* message;
};

class FormatterErrors : public ::testing::TestWithParam<ErrorCase> {};

// Runs each pattern through the formatter first and the scanner second, so that both must report
// the same message.
TEST_P(FormatterErrors, RaisesFromBothClasses)
{
    ErrorCase const& c = GetParam();
    for (int scanner = 0; scanner < 2; ++scanner)
    {
        try
        {
            if (scanner)
                NStringScanner(c.pattern, NStringT<60>("1 2 3"));
            else
                NStringFormatter f(c.pattern);
            // Reached only if the constructor returned. Without it, a pattern accepted by mistake
            // would pass unnoticed.
            ADD_FAILURE() << "no exception for " << c.pattern;
        }
        catch (NException& e)
        {
            EXPECT_EQ(ToStdAscii(e.message), c.message);
            EXPECT_EQ(e.context.GetLength(), 0);
            EXPECT_EQ(e.code, 0);
        }
    }
}

char const kEnds[] = "Formatting string ends in an argument specification.";
// The slot table has 32 entries; a larger index used to write past it.
char const kRange[] = "Index out of range.";

// 32 is the first index beyond the table. The patterns that break off do so after the brace, the
// index, the width and the precision, so that each stage of reading meets the end of the text.
INSTANTIATE_TEST_SUITE_P(Formatter, FormatterErrors,
                         ::testing::Values(ErrorCase{"BraceAndIndex", "{0", kEnds},
                                           ErrorCase{"BraceOnly", "{", kEnds},
                                           ErrorCase{"InsideWidth", "{0:0", kEnds},
                                           ErrorCase{"InsidePrecision", "{0.2", kEnds},
                                           ErrorCase{"Index32", "{32}", kRange},
                                           ErrorCase{"Index999", "{999}", kRange},
                                           ErrorCase{"NegativeIndex", "{-1}", kRange}),
                         [](auto const& test) { return std::string(test.param.name); });

// Index 31 is the last valid one. The first 31 arguments belong to indexes 0 to 30, which have no
// placeholder, so they vanish and only the 32nd is shown.
TEST(Formatter, HighestValidIndexWorks)
{
    NStringT<60> s = NStringT<60>::Format("[{31}]");
    EXPECT_EQ(ToStdAscii(s), "[]");
    NStringFormatter f("[{31}]");
    for (int i = 0; i < 31; ++i)
        f.arg(NStringT<60>("-"));
    f.arg(NStringT<60>("z"));
    EXPECT_EQ(ToStdAscii(f.GetString()), "[z]");
}

// Integer texts against the C library's printf for the same width and radix.
TEST(Formatter, IntegersMatchPrintf)
{
    // The fixed seed repeats the same values in each run, so a failure can be reproduced.
    std::mt19937_64 rng(1234);
    for (int i = 0; i < 2000; ++i)
    {
        // The random shift spreads the values over all magnitudes, from full 64-bit numbers down
        // to 0 and -1, where plain random values would nearly all be long.
        long long const v = static_cast<long long>(rng()) >> (rng() % 64);
        int const width = int(rng() % 25);
        bool const hex = (i & 1) != 0;
        char pattern[32];
        // Hex with width 7 gives the pattern {0;x07}.
        std::snprintf(pattern, sizeof pattern, "{0;%s0%d}", hex ? "x" : "", width);
        NStringT<60> s = NStringT<60>::Format(pattern).arg(v);

        // Negating in unsigned arithmetic also works for the smallest long long, whose magnitude
        // does not fit the signed type.
        unsigned long long const mag = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        char expected[64];
        std::snprintf(expected, sizeof expected, hex ? "%s%0*llX" : "%s%0*llu", v < 0 ? "-" : "", width, mag);
        ASSERT_EQ(ToStdAscii(s), expected) << pattern << " " << v;
    }
}

TEST(Formatter, ObjectsWithGetStringAndWiderTargets)
{
    NStringAndHashT<24> const name("Gain");
    NStringT<24> shortText = NStringT<60>::Format("<{0}>").arg(name);
    EXPECT_EQ(ToStdAscii(shortText), "<Gain>");
    NStringT<4> tiny;
    // The first {0} stays empty, so the text is x plus eight letters. These nine characters exceed
    // the 4 of the target type, which has to use a block.
    tiny = NStringT<60>::Format("{0}{0}{1}").arg(NStringT<60>("x")).arg(NStringT<60>("abcdefgh"));
    EXPECT_EQ(ToStdAscii(NStringT<60>(tiny)), "xabcdefgh");
    EXPECT_EQ(tiny.GetStorageKind(), NStringT<4>::kBlock);
}

TEST(Formatter, ExceptionCarriesFormattedText)
{
    try
    {
        // The formatter is passed where the exception takes its message, so the finished text has
        // to be in place once the exception is caught.
        throw NException(NStringT<60>(), NStringT<60>::Format("File {0} has {1} bytes.").arg(NStringT<60>("a.txt")).arg(12LL), 256);
    }
    catch (NException& e)
    {
        EXPECT_EQ(ToStdAscii(e.message), "File a.txt has 12 bytes.");
    }
}

TEST(Formatter, LongArgumentGoesToBlock)
{
    std::string const big(500, 'q');
    // The result has 1 + 500 + 1 + 1 = 503 characters, far more than the 60 of the type.
    NStringT<60> s = NStringT<60>::Format("<{0}>{1}").arg(NStringT<60>(big.c_str())).arg(7LL);
    EXPECT_EQ(ToStdAscii(s), "<" + big + ">7");
}

// ---------------------------------------------------------------- scanner

TEST(Scanner, TimeFields)
{
    // The -1 tells a variable that was not written from one that received a 0; the tests below use
    // the same means.
    int h = -1, m = -1, sec = -1;
    NStringScanner("{0:02}:{1:02}:{2:02}", NStringT<60>("12:34:56")).arg(h).arg(m).arg(sec);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(m, 34);
    EXPECT_EQ(sec, 56);

    h = m = sec = -1;
    NStringScanner("{0:02}:{1:02}:{2:02}", NStringT<60>("12:34")).arg(h).arg(m).arg(sec);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(m, 34);
    EXPECT_EQ(sec, -1) << "the scan stopped before the third field";
}

TEST(Scanner, NarrowReadStopsOnEmptyNumberWideReadGoesOn)
{
    int a = -1, b = -1;
    NStringScanner("{0} {1}", NStringT<60>("abc 5")).arg(a).arg(b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, -1);

    // The input is the same as above and only the target type differs. Changing a variable from
    // int to long long therefore changes what later fields receive.
    long long la = -1, lb = -1;
    NStringScanner("{0} {1}", NStringT<60>("abc 5")).arg(la).arg(lb);
    EXPECT_EQ(la, 0);
    EXPECT_EQ(lb, 5);
}

TEST(Scanner, WhiteSpaceRunsAndHex)
{
    int a = 0, b = 0;
    // One space in the pattern matches the whole run of three in the text.
    NStringScanner("{0} {1}", NStringT<60>("5   7")).arg(a).arg(b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 7);

    long long x = 0, y = 0;
    // Hex digits are accepted in both cases and may follow a minus: -1A is -(16 + 10) = -26.
    NStringScanner("{0x}/{1x}", NStringT<60>("ff/-1A")).arg(x).arg(y);
    EXPECT_EQ(x, 255);
    EXPECT_EQ(y, -26);
}

TEST(Scanner, FloatsNarrowingAndEscapes)
{
    double d = 0;
    float f = 0;
    // A floating-point field takes an exponent, and a comma as decimal sign, so "1,5" is read as
    // 1.5.
    NStringScanner("{0} dB; {1}", NStringT<60>("-3.25e1 dB; 1,5")).arg(d).arg(f);
    EXPECT_DOUBLE_EQ(d, -32.5);
    EXPECT_FLOAT_EQ(f, 1.5f);

    short s = 0;
    char c = 0;
    // For integer fields the comma ends the number and matches the literal. Values too large for
    // the target keep their low bits: 70000 gives 4464 and 300 gives 44, stored in the char as a
    // number and not as a digit.
    NStringScanner("{0},{1}", NStringT<60>("70000,300")).arg(s).arg(c);
    EXPECT_EQ(s, short(70000 & 0xFFFF));
    EXPECT_EQ(c, char(300 & 0xFF));

    int v = 0;
    // The pattern reads as an escaped brace, the field, and then a closing brace that makes the x
    // a literal, so it matches "{42x".
    NStringScanner("{{{0}}x", NStringT<60>("{42x")).arg(v);
    EXPECT_EQ(v, 42);

    int w = -1;
    NStringScanner("[{0}]", NStringT<60>("(1)")).arg(w);
    EXPECT_EQ(w, -1) << "mismatch at the first literal";
}

// More placeholders than slots: reading past the 32 slots must not happen.
TEST(Scanner, MorePlaceholdersThanSlots)
{
    std::string pattern, text;
    for (int i = 0; i < 40; ++i)
    {
        // Each field uses index 0, so the range check on indexes stays out of play and only the
        // number of fields exceeds the slots.
        pattern += "{0} ";
        text += std::to_string(i) + " ";
    }
    NStringScanner scanner(NStringT<60>(pattern.c_str()), NStringT<60>(text.c_str()));
    // All 40 fields are already counted before the first arg call.
    EXPECT_EQ(scanner.reached, 40);
    long long v = -1;
    for (int i = 0; i < 40; ++i)
        scanner.arg(v);
    // The last eight arg calls must not move the position beyond the slot table.
    EXPECT_EQ(scanner.current, NStringFormatter::SlotCount);
}

} // namespace
