/*
 * Covers values that bend the line between ratio and number (powers, squares, a curve around the
 * centre, logarithms) and wrappers that show a word such as "Off" at an end of the range. A
 * wrapper takes another value type as its template argument, so curves, units and end texts are
 * stacked, and the tests check both the pieces and the stacks. Ratios go through the curve before
 * they reach the range, and texts are made from the number that results. The last test runs the
 * way back, from a shown or typed word to the ratio of its end.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/NException.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueOffT.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueRatio.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "tests/params/values/NValueTestSupport.h"

namespace
{
using Storage = NTypeStorage<double, double>;
using LogFrequency = NValueScaleLogT<NValueFrequencyLinear>;
using PowerTime4 = NValueScalePowerT<NValueTimeMS, 4>;

TEST(ScaleValue, PowerCurves)
{
    PowerTime4 time4(Storage(0.0), 0.0, 2.0);
    NValueScalePowerT<NValueTimeMS, 2> time2(Storage(0.0), 0.0, 2.0);
    NValueScaleSqrT<NValuePercents> sqr(Storage(0.0), 0.0, 1.0);
    // Bends both halves away from the middle. Ratio 0.25 lies -0.5 of the way from the centre to
    // the edge; squared with its sign kept that is -0.25, which gives 0.5 - 0.125 = 0.375. For
    // this type ConvertRatioBack is the direction that squares.
    NValueScalePower11T<NValuePercents, 2> centre(Storage(0.0), 0.0, 1.0);
    CheckNumberRows({
        {"power 4 ratio 0.5", [&] { return time4.RatioToValue(0.5); }, 0.125, 1e-15},
        {"power 4 value 0.125", [&] { return time4.ValueToRatio(0.125); }, 0.5, 1e-15},
        {"power 4 ratio 1", [&] { return time4.RatioToValue(1.0); }, 2.0, 0},
        {"power 4 ratio 0", [&] { return time4.RatioToValue(0.0); }, 0.0, 0},
        {"power 4 quarter of range", [&] { return time4.ValueToRatio(0.5); }, std::sqrt(0.5), 1e-15},
        {"power 2 ratio 0.5", [&] { return time2.RatioToValue(0.5); }, 0.5, 1e-15},
        {"square ratio 0.5", [&] { return sqr.RatioToValue(0.5); }, 0.25, 1e-15},
        {"square value 0.25", [&] { return sqr.ValueToRatio(0.25); }, 0.5, 1e-15},
        {"square of negative", [&] { return sqr.ConvertRatio(-0.3); }, 0.0, 0},
        {"square of nan", [&] { return sqr.ConvertRatio(std::nan("")); }, 0.0, 0},
        {"centre r 0.25", [&] { return centre.ConvertRatioBack(0.25); }, 0.375, 1e-15},
        {"centre r 0.75", [&] { return centre.ConvertRatioBack(0.75); }, 0.625, 1e-15},
        {"centre r 0.5", [&] { return centre.ConvertRatioBack(0.5); }, 0.5, 0},
        {"centre back 0.375", [&] { return centre.ConvertRatio(0.375); }, 0.25, 1e-15},
    });
    // The step is a power of two, so x has no rounding error and the loop reaches 1.0 itself.
    for (double x = 0.0; x <= 1.0; x += 0.0625)
    {
        EXPECT_NEAR(time4.ConvertRatioBack(time4.ConvertRatio(x)), x, 1e-15) << x;
        EXPECT_NEAR(centre.ConvertRatioBack(centre.ConvertRatio(x)), x, 1e-15) << x;
    }
}

TEST(ScaleValue, ArraysMatchTheScalarCurve)
{
    PowerTime4 time4(Storage(0.0), 0.0, 2.0);
    NValueScalePowerT<NValueTimeMS, 2> time2(Storage(0.0), 0.0, 2.0);
    NValueScaleSqrT<NValuePercents> sqr(Storage(0.0), 0.0, 1.0);
    NValueScalePower11T<NValuePercents, 2> centre(Storage(0.0), -1.0, 1.0);
    LogFrequency frequency(Storage(20.0), 20.0, 20000.0);
    // Values stepped by number and values stepped by ratio are different instances of NValueNumber
    // with no shared pointer type used here, so a row has one pointer for each kind and sets
    // exactly one of them.
    struct Row
    {
        char const* name;
        NValueNumber<double, double, 0, 0> const* value;
        NValueNumber<double, double, 0, 1> const* ratioValue;
    };
    Row const rows[] = {{"power 4", &time4, nullptr}, {"power 2", &time2, nullptr}, {"square", &sqr, nullptr},
                        {"centre", &centre, nullptr}, {"log", nullptr, &frequency}};
    for (Row const& row : rows)
    {
        std::vector<double> d;
        std::vector<float> f;
        for (int i = 0; i <= 16; ++i)
        {
            // Sixteenths are exact in float as well as double, so both arrays start from the same
            // ratios as the scalar call.
            d.push_back(i / 16.0);
            f.push_back(float(i / 16.0));
        }
        auto scalar = [&](double r) { return row.value ? double(row.value->RatioToValue(r)) : row.ratioValue->RatioToValue(r); };
        if (row.value)
        {
            row.value->RatioToValueArray(d.data(), int(d.size()));
            row.value->RatioToValueArray(f.data(), int(f.size()));
        }
        else
        {
            row.ratioValue->RatioToValueArray(d.data(), int(d.size()));
            row.ratioValue->RatioToValueArray(f.data(), int(f.size()));
        }
        for (int i = 0; i <= 16; ++i)
        {
            double const expected = scalar(i / 16.0);
            // The relative part vanishes where the expected number is 0, as in the middle of the
            // centre curve over -1..1, so a small fixed part is added.
            EXPECT_NEAR(d[size_t(i)], expected, 1e-12 * std::fabs(expected) + 1e-15) << row.name << " " << i;
            EXPECT_NEAR(f[size_t(i)], expected, 1e-6 * std::fabs(expected) + 1e-7) << row.name << " " << i;
        }
    }
}

// Ratio 0.5 is the geometric middle, the square root of 20 * 20000, about 632.46 Hz, and not the
// 10010 Hz halfway along the range.
TEST(ScaleValue, LogarithmicFrequency)
{
    LogFrequency v(Storage(20.0), 20.0, 20000.0);
    CheckNumberRows({
        {"ratio 0", [&] { return v.RatioToValue(0.0); }, 20.0, 1e-12},
        {"ratio 1", [&] { return v.RatioToValue(1.0); }, 20000.0, 1e-9},
        {"ratio 0.5", [&] { return v.RatioToValue(0.5); }, 632.4555320336759, 1e-9},
        {"1000 Hz", [&] { return v.ValueToRatio(1000.0); }, std::log(50.0) / std::log(1000.0), 1e-15},
        {"1000 Hz is about 0.56632", [&] { return v.ValueToRatio(1000.0); }, 0.56632, 1e-5},
        {"below the range", [&] { return v.ValueToRatio(10.0); }, 0.0, 0},
    });
    EXPECT_EQ(Utf8(v.GetRatioText(0.5)), "632.5 Hz");
    // The increment field still follows the width of the range in hertz, 4.995 here, although the
    // wheel moves this value by ratio.
    EXPECT_DOUBLE_EQ(v.increment, 19980.0 * 0.00025);

    v.minimum = 100.0;
    v.maximum = 1000.0;
    // Needed after writing the two fields: it brings the curve in line with the new ends and
    // clamps the number, here from 20 up to 100.
    v.OnRangeChanged();
    EXPECT_NEAR(v.RatioToValue(0.0), 100.0, 1e-10);
    EXPECT_NEAR(v.RatioToValue(1.0), 1000.0, 1e-9);
    EXPECT_EQ(v.GetValue(), 100.0) << "the number follows the new range";
}

// The curve needs the logarithm of its ends, which does not exist at 0 or below. The constructor
// and OnRangeChanged both refuse such a range, so a minimum written later is caught when the
// change is announced.
TEST(ScaleValue, LogarithmicRangeMustLieAboveZero)
{
    EXPECT_THROW(LogFrequency(Storage(0.0), 0.0, 20000.0), NException);
    EXPECT_THROW(LogFrequency(Storage(0.0), -5.0, 20000.0), NException);
    LogFrequency v(Storage(20.0), 20.0, 20000.0);
    v.minimum = 0.0;
    EXPECT_THROW(v.OnRangeChanged(), NException);

    // An empty logarithmic range maps every number to ratio 0.
    LogFrequency empty(Storage(50.0), 50.0, 50.0);
    // Unlike the linear NValueReal, whose empty range gives ratio 1 for its own number, the
    // logarithmic one gives 0.
    EXPECT_EQ(empty.ValueToRatio(50.0), 0.0);
    EXPECT_EQ(empty.GetRatio(), 0.0);
    EXPECT_DOUBLE_EQ(empty.RatioToValue(0.7), 50.0);
}

// One notch is 0.00025 of the ratio whatever the curve, so its size in the value's own unit
// changes along the range.
TEST(ScaleValue, WheelStepsMoveTheRatio)
{
    LogFrequency frequency(Storage(20.0), 20.0, 20000.0);
    EXPECT_TRUE(frequency.Increase(1));
    EXPECT_NEAR(frequency.GetRatio(), 0.00025, 1e-12);
    frequency.SetRatio(0.0);
    frequency.changed = false;
    // The result tells whether the number moved, while the changed flag is raised by the attempt
    // itself.
    EXPECT_FALSE(frequency.Increase(-1));
    EXPECT_TRUE(frequency.changed);

    // 4000 notches add up to ratio 1 and 5000 to 1.25; both must end at the maximum exactly.
    for (int steps : {4000, 5000})
    {
        PowerTime4 t(Storage(0.0), 0.0, 2.0);
        t.Increase(steps);
        EXPECT_EQ(t.GetValue(), 2.0) << steps;
    }
    PowerTime4 top(Storage(2.0), 0.0, 2.0);
    EXPECT_FALSE(top.Increase(1));

    NValueScaleSqrT<NValuePercents> sqr(Storage(0.0), 0.0, 1.0);
    EXPECT_TRUE(sqr.Increase(1));
    // The first notch goes through the square: 0.00025 * 0.00025 = 6.25e-8.
    EXPECT_NEAR(sqr.GetValue(), 6.25e-8, 1e-20);
    sqr.SetRatio(0.0);
    EXPECT_FALSE(sqr.Increase(-1));
    sqr.Increase(10000);
    EXPECT_EQ(sqr.GetValue(), 1.0);

    NValueScaleSqrT<NValuePercents> empty(Storage(0.5), 0.5, 0.5);
    EXPECT_FALSE(empty.Increase(3)) << "an empty range starts from ratio 0";
}

TEST(OffValue, MinimumAndMaximumTexts)
{
    NValueMinOffT<PowerTime4> minOff(Storage(0.0), 0.0, 2.0);
    // Built without a range, so the maximum is set by hand and announced. The increment of 0.0005
    // checked below, 2 * 0.00025, shows that the steps followed.
    NValueMinAutoT<PowerTime4> minAuto(Storage(0.0));
    minAuto.maximum = 2.0;
    minAuto.OnRangeChanged();
    NValueMaxOffT<LogFrequency> maxOff(Storage(20000.0), 20.0, 20000.0);
    NValueMinOffT<NValueNumber<int, int, 1, 0> > intOff(NTypeStorage<int, int>(0), 0, 10);
    // The word belongs to the end and a tiny margin around it: 1e-10 above the minimum is still
    // "Off", 1e-9 is a number. Near the top, ratio 0.9999 is about 19986 Hz and only rounds to
    // "20.0 kHz", so it keeps its number. Rows that write through the value pointer set the state
    // they then read.
    CheckTextRows({
        {"min-off at minimum", [&] { *minOff.value = 0.0; return minOff.GetText_(); }, "Off"},
        {"min-off 1e-10 above", [&] { *minOff.value = 1e-10; return minOff.GetText_(); }, "Off"},
        {"min-off 1e-9 above", [&] { *minOff.value = 1e-9; return minOff.GetText_(); }, "0.000 ms"},
        {"min-off ratio 0", [&] { return minOff.GetRatioText(0.0); }, "Off"},
        {"min-off ratio 1e-10", [&] { return minOff.GetRatioText(1e-10); }, "Off"},
        {"min-off ratio 0.5", [&] { return minOff.GetRatioText(0.5); }, "125 ms"},
        {"auto at minimum", [&] { return minAuto.GetText_(); }, "Auto"},
        {"auto ratio 0", [&] { return minAuto.GetRatioText(0.0); }, "Auto"},
        {"auto ratio 1", [&] { return minAuto.GetRatioText(1.0); }, "2000 ms"},
        {"max-off at maximum", [&] { return maxOff.GetText_(); }, "Off"},
        {"max-off ratio 1", [&] { return maxOff.GetRatioText(1.0); }, "Off"},
        {"max-off ratio 0.99999999995", [&] { return maxOff.GetRatioText(0.99999999995); }, "Off"},
        {"max-off ratio 0.9999", [&] { return maxOff.GetRatioText(0.9999); }, "20.0 kHz"},
        {"max-off ratio 0.999", [&] { return maxOff.GetRatioText(0.999); }, "19.9 kHz"},
        {"max-off set to ratio 1", [&] { maxOff.SetRatio(1.0); return maxOff.GetText_(); }, "Off"},
        {"int min-off at minimum", [&] { return intOff.GetText_(); }, "Off"},
        {"int min-off above", [&] { *intOff.value = 1; return intOff.GetText_(); }, "1"},
    });
    EXPECT_DOUBLE_EQ(minAuto.increment, 0.0005);
    minOff.SetText_(Chars("Off"));
    EXPECT_EQ(minOff.GetValue(), 0.0) << "the off text reads as the number 0";
}

// Here the word covers a stretch of the range and not just its end. In -1.1..1 ratio 0.04 is
// -1.016, below the threshold of -1, and ratio 0.05 is -0.995, shown as -99.5%. The threshold
// itself, and a number 5e-11 below it, still show as numbers.
TEST(OffValue, BelowThreshold)
{
    NValueBelowOffT<NValuePercents, -1> v(Storage(-1.1), -1.1, 1.0);
    CheckTextRows({
        {"start value", [&] { return v.GetText_(); }, "Off"},
        {"-1", [&] { *v.value = -1.0; return v.GetText_(); }, "-100.0%"},
        {"-1.00000000005", [&] { *v.value = -1.00000000005; return v.GetText_(); }, "-100.0%"},
        {"ratio 0.04", [&] { return v.GetRatioText(0.04); }, "Off"},
        {"ratio 0.05", [&] { return v.GetRatioText(0.05); }, "-99.5%"},
    });
    EXPECT_NEAR(v.ValueToRatio(-1.0), 0.1 / 2.1, 1e-15);

    NValueBelowOffT<NValuePercents, -1> empty(Storage(0.0), 0.0, 0.0);
    EXPECT_EQ(Utf8(empty.GetRatioText(0.0)), "0.00%") << "an empty range has no off region";
}
} // namespace

namespace
{
// The wrapped instances the modules use, built and asked for one text each.
TEST(WrappedValueInstances, BuildAndShowTheirEnds)
{
    NValueScalePowerT<NValueDouble2, 4> double2(Storage(0.0), 0.0, 16.0);
    NValueScalePowerT<NValueDouble4, 4> double4(Storage(0.0), 0.0, 1.0);
    NValueScalePowerT<NValueRatioT<20>, 4> ratio(Storage(1.0), 1.0, 20.0);
    // Passed by address, so it has to outlive the value. Half the ratio is 0.0625 s, and 0.0625 *
    // 48000 = 3000 samples.
    double rate = 48000.0;
    NValueScalePowerT<NValueTimeMSWithSamples, 4> samples(Storage(0.0), 0.0, 1.0, &rate);
    // Two squares are stacked: ratio 0.5 becomes level 0.25, whose square 0.0625 is the gain, and
    // 20 * log10(0.0625) is about -24.1 dB.
    NValueScalePowerT<NValueVolumeSqr, 2> volume(Storage(1.0), 0.0, 1.0);
    NValueMinOffT<NValueFrequencyLog> minOffLog;
    NValueMaxOffT<NValueFrequencyLog> maxOffLog;
    NValueMinOffT<NValuePercents> percentOff(Storage(0.0), 0.0, 1.0);
    NValueMaxOffT<NValueDegrees01> angleOff(Storage(0.0), 0.0, 1.0);
    NValueScaleSqrT<NValueNumber<double, double, 0, 0> > plain(Storage(0.0), 0.0, 4.0);
    CheckTextRows({
        {"double2 ratio 0.5", [&] { return double2.GetRatioText(0.5); }, "1.00"},
        {"double4 ratio 0.5", [&] { return double4.GetRatioText(0.5); }, "0.0625"},
        {"ratio at the top", [&] { return ratio.GetRatioText(1.0); }, "Infinity"},
        {"samples ratio 0.5", [&] { return samples.GetRatioText(0.5); }, "62 ms (3000 samples)"},
        {"squared volume ratio 0.5", [&] { return volume.GetRatioText(0.5); }, "-24.1 dB"},
        {"min-off log frequency", [&] { return minOffLog.GetRatioText(0.0); }, "Off"},
        {"max-off log frequency", [&] { return maxOffLog.GetRatioText(0.5); }, "632.5 Hz"},
        {"percent off", [&] { return percentOff.GetText_(); }, "Off"},
        {"angle off at the top", [&] { return angleOff.GetRatioText(1.0); }, "Off"},
        {"plain square law", [&] { return plain.GetRatioText(0.5); }, "1.0000"},
    });
}
} // namespace

namespace
{
// Regression: texts shown at a range end parsed back to the other end, so a
// host turning "silence" back into a value set full volume, and "Off" at the
// top of a frequency went to the bottom. Each reads back as the end it names,
// in any case and with blanks around it; typing it sets that end too.
TEST(EndTexts, ReadBackAsTheEndTheyName)
{
    // The values built from a Storage start away from the end they are tested for, so typing the
    // word has to move them.
    NValueVolumeSqr squared;
    NValueVolume volume;
    NValueMaxOffT<LogFrequency> maxOffFrequency(Storage(1000.0), 20.0, 20000.0);
    NValueMinOffT<PowerTime4> minOffTime(Storage(1.0), 0.0, 2.0);
    NValueMinAutoT<PowerTime4> autoTime(Storage(1.0), 0.0, 2.0);
    NValueWidening widening;
    NValueMaxOffT<NValueDegrees01> angleOff(Storage(0.5), 0.0, 1.0);
    NValueBelowOffT<NValuePercents, -1> belowOff(Storage(0.0), -1.1, 1.0);
    NValueRatioT<20> ratio(Storage(1.0), 0.0, 20.0);
    struct Row
    {
        char const* name;
        NValue* value;
        double endRatio;
        char const* shown;
        char const* typed;
    };
    Row const rows[] = {
        {"squared volume at 0", &squared, 0.0, "silence", " SILENCE "},
        {"volume at 0", &volume, 0.0, "silence", "Silence"},
        {"max-off frequency at the top", &maxOffFrequency, 1.0, "Off", "off"},
        {"min-off time at the bottom", &minOffTime, 0.0, "Off", "OFF "},
        {"auto time at the bottom", &autoTime, 0.0, "Auto", "auto"},
        {"widening at the bottom", &widening, 0.0, "Mono", "mono"},
        {"angle off at the top", &angleOff, 1.0, "Off", "Off"},
        {"below-threshold off", &belowOff, 0.0, "Off", "off"},
        {"ratio at the top", &ratio, 1.0, "Infinity", "infinity"},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        NStringT<60> const shown = row.value->GetRatioText(row.endRatio);
        // A wrong text ends the whole test here, since reading it back would prove nothing.
        ASSERT_EQ(Utf8(shown), row.shown);
        EXPECT_NEAR(row.value->ParseRatioText(shown), row.endRatio, 1e-12);
        EXPECT_NEAR(row.value->ParseRatioText(Text(row.typed)), row.endRatio, 1e-12);
        // Parsing does not set the number, so the word is also typed to check that editing reaches
        // the same end.
        row.value->SetText_(Text(row.typed));
        EXPECT_NEAR(row.value->GetRatio(), row.endRatio, 1e-12);
    }
    // A text that merely contains the word is read as a number, as before.
    EXPECT_NEAR(maxOffFrequency.ParseRatioText(Text("Off 20 Hz")), 0.0, 1e-12);
}
} // namespace
