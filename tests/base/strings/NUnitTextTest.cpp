/*
 * Compares the texts shown for notes, gains, frequencies, pan, phase, times and percentages with
 * the exact strings expected, and reads frequency texts back into numbers. Most checks are table
 * rows, each pairing a function that makes a text with its expected UTF-8, and one parameterized
 * test runs them all. The rows sit around the points where the number of decimals, the unit or the
 * wording changes, and also cover zero, negative and not-a-number input. Separate tests cover
 * parsing, the whole MIDI note range and a percent value whose curve is overridden by a derived
 * class.
 */
#include "base/strings/NUnitText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "base/strings/NLocale.h"
#include "params/values/NValuePercents.h"

namespace {

// UTF-8 of the units, so expected texts with the degree sign read naturally.
std::string Utf8(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
    {
        // Each unit is encoded on its own in one to three bytes, and surrogate pairs are not
        // joined. The degree sign 0xB0 becomes 0xC2 0xB0.
        unsigned const u = uint16_t(s[i]);
        if (u < 0x80)
            out += char(u);
        else if (u < 0x800)
        {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        }
        else
        {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kInf = std::numeric_limits<double>::infinity();

struct TextCase
{
    char const* name;
    // The text is made when the test runs, not when the table is built. The tables are built
    // during static initialization, when global objects of other source files, such as the locale,
    // might not be constructed yet.
    std::function<NStringT<60>()> make;
    char const* expected;
};

// The class needs no state; it only lets every table below be instantiated under its own prefix.
class UnitTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(UnitTexts, MatchesUserText)
{
    EXPECT_EQ(Utf8(GetParam().make()), GetParam().expected);
}

// The expression lands in a lambda without captures, so it can use only constants and globals. The
// name becomes part of the test name: letters, digits and underscores only, and unique within its
// table.
#define ROW(name, expr, expected) TextCase{name, [] { return NStringT<60>(expr); }, expected}

// The octave is floor(note / 12) - 1: note 61 gives 5 - 1 = 4 and one step above C. Note -1 gives
// -1 - 1 = -2, where a truncating division would give -1.
TextCase const kNoteCases[] = {
    ROW("Note0", NNoteToString(0), "C-1"),
    ROW("Note11", NNoteToString(11), "B-1"),
    ROW("Note60", NNoteToString(60), "C4"),
    ROW("Note61", NNoteToString(61), "C#4"),
    ROW("Note69", NNoteToString(69), "A4"),
    ROW("Note127", NNoteToString(127), "G9"),
    // Below 0 the octave floors, as for the frequency texts.
    ROW("NoteMinus1", NNoteToString(-1), "B-2"),
    ROW("NoteMinus12", NNoteToString(-12), "C-2"),
    ROW("NoteMinus13", NNoteToString(-13), "B-3"),
};
INSTANTIATE_TEST_SUITE_P(Notes, UnitTexts, ::testing::ValuesIn(kNoteCases), [](auto const& p) { return std::string(p.param.name); });

// Decibels are 20 * log10(gain), with two decimals below a magnitude of 10 and one from there on.
// The choice is made before rounding, so a value just under 10 reads "10.00 dB". Gains below
// 1e-10, which is -200 dB, and NaN have no number and get a word, or "-inf" in the form without a
// unit.
TextCase const kVolumeCases[] = {
    ROW("Unity", NVOLUMETOSTRING(1.0), "0.00 dB"),
    ROW("Half", NVOLUMETOSTRING(0.5), "-6.02 dB"),
    ROW("Tenth", NVOLUMETOSTRING(0.1), "-20.0 dB"),
    ROW("Double", NVOLUMETOSTRING(2.0), "6.02 dB"),
    ROW("Floor", NVOLUMETOSTRING(1e-10), "-200.0 dB"),
    ROW("BelowFloor", NVOLUMETOSTRING(9.9e-11), "silence"),
    ROW("Zero", NVOLUMETOSTRING(0.0), "silence"),
    ROW("Negative", NVOLUMETOSTRING(-1.0), "silence"),
    ROW("NotANumber", NVOLUMETOSTRING(kNaN), "silence"),
    // Gains whose decibel value is exactly +10 and -10, and one just under +10.
    ROW("ExactlyPlus10", NVOLUMETOSTRING(3.162277660168379), "10.0 dB"),
    ROW("ExactlyMinus10", NVOLUMETOSTRING(0.31622776601683794), "-10.0 dB"),
    ROW("JustUnder10", NVOLUMETOSTRING(3.162277660168378), "10.00 dB"),
    ROW("NoUnitHalf", NVOLUMETOSTRING_NODB(0.5), "-6.02"),
    ROW("NoUnitTenth", NVOLUMETOSTRING_NODB(0.1), "-20.0"),
    ROW("NoUnitZero", NVOLUMETOSTRING_NODB(0.0), "-inf"),
    ROW("NoUnitNaN", NVOLUMETOSTRING_NODB(kNaN), "-inf"),
};
INSTANTIATE_TEST_SUITE_P(Volume, UnitTexts, ::testing::ValuesIn(kVolumeCases), [](auto const& p) { return std::string(p.param.name); });

TextCase const kFrequencyCases[] = {
    ROW("A440", NFREQUENCYTOSTRING(440.0), "440.0 Hz"),
    ROW("Thousand", NFREQUENCYTOSTRING(1000.0), "1000 Hz"),
    ROW("Kilo", NFREQUENCYTOSTRING(12345.0), "12.3 kHz"),
    ROW("Half", NFREQUENCYTOSTRING(0.5), "0.5000 Hz"),
    ROW("TwoDecimals", NFREQUENCYTOSTRING(25.5), "25.50 Hz"),
    ROW("ThreeDecimals", NFREQUENCYTOSTRING(5.0), "5.000 Hz"),
    ROW("StillOneDecimal", NFREQUENCYTOSTRING(999.99), "1000.0 Hz"),
    ROW("RoundedInteger", NFREQUENCYTOSTRING(9999.6), "10000 Hz"),
    ROW("TenKilo", NFREQUENCYTOSTRING(10000.0), "10.0 kHz"),
    ROW("Negative", NFREQUENCYTOSTRING(-440.0), "-440.0 Hz"),
    ROW("NegativeKilo", NFREQUENCYTOSTRING(-12345.0), "-12.3 kHz"),
    ROW("Zero", NFREQUENCYTOSTRING(0.0), "0 Hz"),
    ROW("Tiny", NFREQUENCYTOSTRING(9.9e-6), "0 Hz"),
    ROW("SmallestShown", NFREQUENCYTOSTRING(9.9999e-6), "0.0000 Hz"),
    ROW("NotANumber", NFREQUENCYTOSTRING(kNaN), "0 Hz"),
};
INSTANTIATE_TEST_SUITE_P(Frequency, UnitTexts, ::testing::ValuesIn(kFrequencyCases), [](auto const& p) { return std::string(p.param.name); });

// The nearest note is 69 + 12 * log2(f / 440), and the cents are the distance left over: 445 Hz is
// 1200 * log2(445 / 440) = 19.6 cents above A4, shown as +20. Zero, negative, infinite and NaN
// input has no logarithm to use and gives an empty text. An exact hit shows 0 without a sign.
TextCase const kNoteFromFrequencyCases[] = {
    ROW("NoteA4", NFREQUENCYTOSTRINGASNOTE(440.0), "A4"),
    ROW("NoteC4", NFREQUENCYTOSTRINGASNOTE(261.63), "C4"),
    ROW("NoteBelowZero", NFREQUENCYTOSTRINGASNOTE(8.1758 / 2.0), "C-2"),
    // 1200 notes below C-1 is the last note with a text.
    ROW("NoteLowest", NFREQUENCYTOSTRINGASNOTE(8.175798915643707 * std::exp2(-100.0)), "C-101"),
    ROW("NoteTooLow", NFREQUENCYTOSTRINGASNOTE(8.175798915643707 * std::exp2(-100.1)), ""),
    ROW("NoteZero", NFREQUENCYTOSTRINGASNOTE(0.0), ""),
    ROW("NoteNegative", NFREQUENCYTOSTRINGASNOTE(-440.0), ""),
    ROW("NoteNaN", NFREQUENCYTOSTRINGASNOTE(kNaN), ""),
    ROW("NoteInfinite", NFREQUENCYTOSTRINGASNOTE(kInf), ""),
    ROW("CentsSharp", NFREQUENCYTOSTRINGASCENTS(445.0), "+20 cents"),
    ROW("CentsExact", NFREQUENCYTOSTRINGASCENTS(440.0), "0 cents"),
    ROW("CentsFlat", NFREQUENCYTOSTRINGASCENTS(435.0), "-20 cents"),
    ROW("CentsZero", NFREQUENCYTOSTRINGASCENTS(0.0), ""),
    ROW("CentsNaN", NFREQUENCYTOSTRINGASCENTS(kNaN), ""),
    ROW("WithCentsExact", NFREQUENCYTOSTRINGASNOTEWITHCENTS(440.0), "A4 (0 cents)"),
    ROW("WithCentsSharp", NFREQUENCYTOSTRINGASNOTEWITHCENTS(445.0), "A4 (+20 cents)"),
    ROW("WithCentsNote0", NFREQUENCYTOSTRINGASNOTEWITHCENTS(8.1758), "C-1 (0 cents)"),
    ROW("WithCentsNegative", NFREQUENCYTOSTRINGASNOTEWITHCENTS(-1.0), ""),
    ROW("WithCentsInfinite", NFREQUENCYTOSTRINGASNOTEWITHCENTS(kInf), ""),
};
INSTANTIATE_TEST_SUITE_P(NoteOfFrequency, UnitTexts, ::testing::ValuesIn(kNoteFromFrequencyCases),
                         [](auto const& p) { return std::string(p.param.name); });

// The side is chosen before rounding, so 0.004 reads "0% right", and "center" is left for values
// as tiny as 1e-11 and for NaN. A phase of 1.0 is a full turn and stays 360 degrees instead of
// wrapping to 0.
TextCase const kPanPhaseCases[] = {
    ROW("PanHalfRight", NPANTOSTRING(0.5), "50% right"),
    ROW("PanQuarterLeft", NPANTOSTRING(-0.25), "25% left"),
    ROW("PanNearlyCenter", NPANTOSTRING(0.004), "0% right"),
    ROW("PanFullLeft", NPANTOSTRING(-1.0), "100% left"),
    ROW("PanTiny", NPANTOSTRING(1e-11), "center"),
    ROW("PanZero", NPANTOSTRING(0.0), "center"),
    ROW("PanNaN", NPANTOSTRING(kNaN), "center"),
    ROW("PhaseZero", NPHASETOSTRING(0.0), "0\u00B0 (0%)"),
    ROW("PhaseQuarter", NPHASETOSTRING(0.25), "90\u00B0 (25.0%)"),
    ROW("PhaseFull", NPHASETOSTRING(1.0), "360\u00B0 (100.0%)"),
    ROW("PhaseMinusHalf", NPHASETOSTRING(-0.5), "-180\u00B0 (-50.0%)"),
};
INSTANTIATE_TEST_SUITE_P(PanPhase, UnitTexts, ::testing::ValuesIn(kPanPhaseCases), [](auto const& p) { return std::string(p.param.name); });

// TimeToStringMS takes seconds, while TimeToStringMSInt takes whole milliseconds. In the latter,
// whole seconds win over the second argument: 2000 with 1 is "2 s", but 1500 with 1 is "1500ms".
// With 0, the fraction follows a comma and loses its trailing zeros, so 1050 gives "1,05".
// Percentages get two decimals below 1% and one from exactly 1% up; the plus form leaves zero
// unsigned.
TextCase const kLocaleCases[] = {
    ROW("MsHalfSecond", Locale.TimeToStringMS(0.5), "500 ms"),
    ROW("MsTwoSeconds", Locale.TimeToStringMS(2.0), "2000 ms"),
    ROW("MsOneDecimal", Locale.TimeToStringMS(0.005), "5.0 ms"),
    ROW("MsTwoDecimals", Locale.TimeToStringMS(0.0005), "0.50 ms"),
    ROW("MsThreeDecimals", Locale.TimeToStringMS(0.00005), "0.050 ms"),
    ROW("MsZero", Locale.TimeToStringMS(0.0), "0 ms"),
    ROW("MsNegative", Locale.TimeToStringMS(-0.5), "-500 ms"),
    ROW("IntZero", Locale.TimeToStringMSInt(0, 0), "0 s"),
    ROW("IntWholeSeconds", Locale.TimeToStringMSInt(2000, 1), "2 s"),
    ROW("IntCompact", Locale.TimeToStringMSInt(1500, 1), "1500ms"),
    ROW("IntTenths", Locale.TimeToStringMSInt(1500, 0), "1,5"),
    ROW("IntHundredths", Locale.TimeToStringMSInt(1050, 0), "1,05"),
    ROW("IntThousandths", Locale.TimeToStringMSInt(1005, 0), "1,005"),
    ROW("IntTensAndUnits", Locale.TimeToStringMSInt(1510, 0), "1,51"),
    ROW("IntBelowSecond", Locale.TimeToStringMSInt(250, 0), "0,25"),
    ROW("IntNegativeWhole", Locale.TimeToStringMSInt(-2000, 0), "-2 s"),
    ROW("IntNegativeCompact", Locale.TimeToStringMSInt(-1500, 1), "-1500ms"),
    // One sign in front, digits from the magnitude.
    ROW("IntNegativeTenths", Locale.TimeToStringMSInt(-1500, 0), "-1,5"),
    ROW("IntNegativeBelowSecond", Locale.TimeToStringMSInt(-250, 0), "-0,25"),
    ROW("PercentHalf", Locale.PercentsToString(0.5), "50.0%"),
    ROW("PercentFull", Locale.PercentsToString(1.0), "100.0%"),
    ROW("PercentSmall", Locale.PercentsToString(0.005), "0.50%"),
    ROW("PercentNegative", Locale.PercentsToString(-0.25), "-25.0%"),
    ROW("PercentBoundary", Locale.PercentsToString(0.01), "1.0%"),
    ROW("PlusHalf", Locale.PercentsToStringPlus(0.5), "+50.0%"),
    ROW("PlusSmall", Locale.PercentsToStringPlus(0.005), "+0.50%"),
    ROW("PlusSmallNegative", Locale.PercentsToStringPlus(-0.005), "-0.50%"),
    ROW("PlusZero", Locale.PercentsToStringPlus(0.0), "0.00%"),
    ROW("PlusNegative", Locale.PercentsToStringPlus(-0.25), "-25.0%"),
    ROW("MachineLocaleSame", LocaleC.PercentsToString(0.5), "50.0%"),
};
INSTANTIATE_TEST_SUITE_P(Locale, UnitTexts, ::testing::ValuesIn(kLocaleCases), [](auto const& p) { return std::string(p.param.name); });

#undef ROW

// Both dot and comma separate decimals, the unit is matched in any case, and leading spaces are
// skipped. A text without a number gives 0, even when it has a unit.
TEST(FrequencyFromText, ReadsNumberAndKiloUnit)
{
    struct Case { char const* text; double hz; } const cases[] = {
        {"12.3 kHz", 12300.0}, {"12,3 khz", 12300.0}, {"440 Hz", 440.0}, {"1KHZ", 1000.0},
        {"  25.5Hz", 25.5},    {"abc", 0.0},          {"", 0.0},         {"kHz", 0.0},
    };
    for (auto const& c : cases)
        EXPECT_DOUBLE_EQ(NSTRINGTOFREQUENCY(NStringT<60>(c.text)), c.hz) << c.text;
}

TEST(FrequencyFromText, ReadsBackEveryFrequencyText)
{
    // The shown text loses only the digits it rounds away.
    for (double f : {0.5, 5.0, 25.5, 440.0, 1000.0, 12345.0, 19999.0})
    {
        double const back = NSTRINGTOFREQUENCY(NFREQUENCYTOSTRING(f));
        // From 10000 Hz the text has steps of 0.1 kHz, so rounding can move the value by up to 50
        // Hz: 12345 is shown as "12.3 kHz" and read back as 12300.
        EXPECT_NEAR(back, f, f >= 10000.0 ? 50.0 : 0.5) << f;
    }
}

TEST(NoteFromFrequency, EveryMidiNoteIsFoundAtItsPitch)
{
    for (int n = 0; n <= 127; ++n)
    {
        // Equal temperament with note 69 at 440 Hz. The pitch is rarely an exact double, so the
        // small error must neither pick a neighbouring note nor put a sign before the 0 cents.
        double const f = 440.0 * std::exp2((n - 69) / 12.0);
        EXPECT_EQ(Utf8(NFREQUENCYTOSTRINGASNOTE(f)), Utf8(NNoteToString(n))) << n;
        EXPECT_EQ(Utf8(NFREQUENCYTOSTRINGASNOTEWITHCENTS(f)), Utf8(NNoteToString(n)) + " (0 cents)") << n;
    }
}

TEST(NoteFromFrequency, CentsStayWithinHalfASemitone)
{
    // 49 cents above A4 is still A4; 51 cents above is A#4, 49 cents flat.
    EXPECT_EQ(Utf8(NFREQUENCYTOSTRINGASNOTEWITHCENTS(440.0 * std::exp2(0.49 / 12.0))), "A4 (+49 cents)");
    EXPECT_EQ(Utf8(NFREQUENCYTOSTRINGASNOTEWITHCENTS(440.0 * std::exp2(0.51 / 12.0))), "A#4 (-49 cents)");
}

// Replaces the straight line from ratio to value with a square, to show that the ratio text goes
// through the virtual conversion.
class SquaredPercents : public NValuePercentsWithSign
{
public:
    using NValuePercentsWithSign::NValuePercentsWithSign;
    double ConvertRatioBack(double ratio) const override { return ratio * ratio; }
};

TEST(SignedPercentValue, ShowsCurrentValueAndRatioThroughTheCurve)
{
    // The arguments are the lower end, the upper end and the current value. The current text
    // follows a later write through the value pointer, while a ratio text depends on the range:
    // 0.25 gives -1 + 0.25 * 2 = -0.5.
    NValuePercentsWithSign value(-1.0, 1.0, 0.25);
    EXPECT_EQ(Utf8(value.GetText_()), "+25.0%");
    *value.value = -0.005;
    EXPECT_EQ(Utf8(value.GetText_()), "-0.50%");
    EXPECT_EQ(Utf8(value.GetRatioText(0.25)), "-50.0%");
    EXPECT_EQ(Utf8(value.GetRatioText(0.5)), "0.00%");
    EXPECT_EQ(Utf8(value.GetRatioText(1.0)), "+100.0%");

    // A derived curve is used: 0.5 squared is a quarter of the range.
    SquaredPercents squared(-1.0, 1.0, 0.0);
    // The call goes through the base type, so the derived curve takes effect only by virtual
    // dispatch. The ratio 0.5 becomes 0.25, which is -0.5 in this range; the plain line would give
    // "0.00%".
    NValuePercentsWithSign const& base = squared;
    EXPECT_EQ(Utf8(base.GetRatioText(0.5)), "-50.0%");
}

} // namespace
