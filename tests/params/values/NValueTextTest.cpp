/*
 * Checks the texts that parameter values show and the numbers they read back from typed text, for
 * gains, percentages, mixes, ratios, powers of two, times, frequencies, stereo settings and
 * volumes. Most cases store a number with TextAt or pass a ratio to GetRatioText, and
 * CheckTextRows compares the result with the exact text. Typed text then goes the other way,
 * through SetText_ into the value or through ParseRatioText into a ratio. The rows of a table
 * share their values and run in order, so a row that types or stores a number leaves it behind for
 * the checks that follow. A round trip at the end joins both directions, and a last test covers
 * the unit texts of the graph editor.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "params/values/NContent.h"
#include "params/values/NValueGain.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueRatio.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "tests/params/values/NValueTestSupport.h"

namespace
{
using Storage = NTypeStorage<double, double>;

// Sets the number and returns the text of the current value.
template <class V, class N>
NStringT<60> TextAt(V& value, N number)
{
    *value.value = number;
    // The number went in through the value's storage and not through a setter, so the text belongs
    // to that very number. Rows such as 5e-11 or 0.999999999999 depend on this, because a write
    // that rounds would turn them into 0 or 1 before the text is made.
    return value.GetText_();
}

TEST(GainValueText, SignedDecibelsLinearInDecibels)
{
    NValueGain gain(Storage(0.0), -24.0, 24.0);
    NValueGainCO centred(Storage(0.0), -24.0, 24.0);
    NValueDouble2 two(Storage(0.0), 0.0, 10.0);
    NValueDouble4 four(Storage(0.0), 0.0, 10.0);
    // A plus sign marks gains above zero, while zero itself has no sign. Ratio 0.5 is -24 + 0.5 *
    // 48, which is 0 dB.
    CheckTextRows({
        {"-24", [&] { return TextAt(gain, -24.0); }, "-24.00 dB"},
        {"0", [&] { return TextAt(gain, 0.0); }, "0.00 dB"},
        {"+24", [&] { return TextAt(gain, 24.0); }, "+24.00 dB"},
        {"+3", [&] { return TextAt(gain, 3.0); }, "+3.00 dB"},
        {"ratio 0.5 is 0 dB", [&] { return gain.GetRatioText(0.5); }, "0.00 dB"},
        {"two decimals", [&] { return TextAt(two, 1.234); }, "1.23"},
        {"four decimals", [&] { return TextAt(four, 1.23456); }, "1.2346"},
    });
    // The two gains have the same range and differ in their origin: the middle for one, the bottom
    // for the other.
    EXPECT_EQ(centred.GetOrigin(), 0.5);
    EXPECT_EQ(gain.GetOrigin(), 0.0);
    EXPECT_TRUE(gain.SetText_(Chars("-6.00 dB")));
    EXPECT_DOUBLE_EQ(gain.GetValue(), -6.0);
    // 12 dB lies 36 above the minimum of -24, and 36 / 48 is 0.75.
    EXPECT_DOUBLE_EQ(gain.ParseRatioText(Chars("+12.00 dB")), 0.75);
}

TEST(PercentValueText, FractionsShownAndTypedAsPercent)
{
    NValuePercents p(Storage(0.0), 0.0, 1.0);
    // The storage is a float while the limits stay double, so this value covers the conversion
    // between the two.
    NValuePercentsF f(NTypeStorage<float, double>(0.0f), 0.0, 1.0);
    NValuePercentsWithSignCO signedValue(Storage(0.0), -1.0, 1.0);
    NValuePercentsCO centred(Storage(0.0), -1.0, 1.0);
    // Below one percent the text has two decimals, from there on one. The typed 250 means 2.5 and
    // is cut to the maximum of 1. For the signed value, ratio 0.25 is -1 + 0.25 * 2 = -0.5, shown
    // as -50.0%.
    CheckTextRows({
        {"0.25", [&] { return TextAt(p, 0.25); }, "25.0%"},
        {"0.001", [&] { return TextAt(p, 0.001); }, "0.10%"},
        {"0.005", [&] { return TextAt(p, 0.005); }, "0.50%"},
        {"0", [&] { return TextAt(p, 0.0); }, "0.00%"},
        {"typed 250 clamps", [&] { p.SetText_(Chars("250")); return p.GetText_(); }, "100.0%"},
        {"float 0.5", [&] { return TextAt(f, 0.5f); }, "50.0%"},
        {"signed +0.25", [&] { return TextAt(signedValue, 0.25); }, "+25.0%"},
        {"signed ratio 0.25", [&] { return signedValue.GetRatioText(0.25); }, "-50.0%"},
        {"centred -0.5", [&] { return TextAt(centred, -0.5); }, "-50.0%"},
        {"centred ratio 0.75", [&] { return centred.GetRatioText(0.75); }, "50.0%"},
    });
    EXPECT_DOUBLE_EQ(p.ParseRatioText(Chars("30")), 0.3);
    EXPECT_TRUE(f.SetText_(Chars("12.5%")));
    // 0.125 is exact in a float, so the comparison needs no tolerance.
    EXPECT_EQ(f.GetValue(), 0.125f);
    EXPECT_EQ(signedValue.GetOrigin(), 0.5);
    EXPECT_EQ(centred.GetOrigin(), 0.5);
    EXPECT_EQ(p.GetOrigin(), 0.0);
    // -50 percent is -0.5, a quarter of the way from -1 to 1.
    EXPECT_DOUBLE_EQ(centred.ParseRatioText(Chars("-50")), 0.25);
}

TEST(DryWetValueText, BothSidesOverTheWholeSweep)
{
    NValueDryWet v(Storage(0.0), 0.0, 1.0);
    // The constructor gave the range 0 to 1. The sweep needs 0 to 2, so the limit is set directly
    // and OnRangeChanged is called after it to tell the value.
    v.maximum = 2.0;
    v.OnRangeChanged();
    // Wet rises to 100% at 1 and stays there, while dry stays at 100% up to 1 and then falls as 2
    // minus the number: 1.5 leaves 50% dry. The whole percents are rounded, not cut off, so 0.999
    // already shows 100% wet, and 1.998 with 0.2% dry left shows 0%.
    CheckTextRows({
        {"0", [&] { return TextAt(v, 0.0); }, "0% wet, 100% dry"},
        {"0.5", [&] { return TextAt(v, 0.5); }, "50% wet, 100% dry"},
        {"1", [&] { return TextAt(v, 1.0); }, "100% wet, 100% dry"},
        {"1.5", [&] { return TextAt(v, 1.5); }, "100% wet, 50% dry"},
        {"2", [&] { return TextAt(v, 2.0); }, "100% wet, 0% dry"},
        {"0.999 rounds up", [&] { return TextAt(v, 0.999); }, "100% wet, 100% dry"},
        {"1.998", [&] { return TextAt(v, 1.998); }, "100% wet, 0% dry"},
        {"ratio 0.75", [&] { return v.GetRatioText(0.75); }, "100% wet, 50% dry"},
    });
    // 150 percent is 1.5, which fits because the maximum was raised to 2.
    v.SetText_(Chars("150"));
    EXPECT_DOUBLE_EQ(v.GetValue(), 1.5);
}

TEST(DryWetAbsValueText, SignedWetAndFallingDryInWholePercents)
{
    NValueDryWetAbs v(Storage(0.0), 0.0, 1.0);
    // Both limits are set before OnRangeChanged, so the steps checked further down come from the
    // full width of 4 and not from the constructor's 1.
    v.minimum = -2.0;
    v.maximum = 2.0;
    v.OnRangeChanged();
    // Wet follows the number with its sign and stops at -100% and 100%; dry is 2 minus the
    // magnitude, at most 100%. So -1.25 gives -100% wet and 75% dry. 12.5 and 13.5 percent go to
    // the even neighbours 12 and 14. Ratio 0.125 is -2 + 0.125 * 4 = -1.5.
    CheckTextRows({
        {"1", [&] { return TextAt(v, 1.0); }, "100% wet, 100% dry"},
        {"0", [&] { return TextAt(v, 0.0); }, "0% wet, 100% dry"},
        {"2", [&] { return TextAt(v, 2.0); }, "100% wet, 0% dry"},
        {"1.5", [&] { return TextAt(v, 1.5); }, "100% wet, 50% dry"},
        {"-1.25", [&] { return TextAt(v, -1.25); }, "-100% wet, 75% dry"},
        {"-2", [&] { return TextAt(v, -2.0); }, "-100% wet, 0% dry"},
        {"0.125 ties to even", [&] { return TextAt(v, 0.125); }, "12% wet, 100% dry"},
        {"0.135", [&] { return TextAt(v, 0.135); }, "14% wet, 100% dry"},
        {"ratio 0.5 is 0", [&] { return v.GetRatioText(0.5); }, "0% wet, 100% dry"},
        {"ratio 0.125 is -1.5", [&] { return v.GetRatioText(0.125); }, "-100% wet, 50% dry"},
    });
    // Fine step 0.00025 of the range, coarse ten of them.
    EXPECT_DOUBLE_EQ(v.increment, 0.001);
    EXPECT_DOUBLE_EQ(v.largeIncrement, 0.01);
    EXPECT_DOUBLE_EQ(v.ValueToRatio(0.0), 0.5);
    // Typed text reads its leading number as percent.
    EXPECT_DOUBLE_EQ(v.ParseRatioText(Chars("50")), v.ValueToRatio(0.5));
    // The whole shown text can be typed back: the leading 50 counts and the dry part does not.
    // Both texts mean 0.5, which is (0.5 + 2) / 4 = 0.625 as a ratio.
    EXPECT_DOUBLE_EQ(v.ParseRatioText(Chars("50% wet, 100% dry")), v.ValueToRatio(0.5));
    // The static gain functions follow the same curve as the texts: wet stops at -1, and dry is 2
    // - 1.5 = 0.5.
    EXPECT_DOUBLE_EQ(NValueDryWetAbs::WetGain(-1.5), -1.0);
    EXPECT_DOUBLE_EQ(NValueDryWetAbs::DryGain(-1.5), 0.5);
}

TEST(RatioValueText, CompressionRatios)
{
    NValueRatioT<20> v(Storage(1.0), 0.0, 20.0);
    // Below 1 the text turns round and its right side is 2 minus the number: 0.5 shows 1 : 1.50
    // and 0 shows 1 : 2.00. A number a rounding error below 1 must keep the normal form and not
    // become 1 : 1.00.
    CheckTextRows({
        {"20 is infinity", [&] { return TextAt(v, 20.0); }, "Infinity"},
        {"19.99", [&] { return TextAt(v, 19.99); }, "19.99 : 1"},
        {"4", [&] { return TextAt(v, 4.0); }, "4.00 : 1"},
        {"1", [&] { return TextAt(v, 1.0); }, "1.00 : 1"},
        {"just below 1", [&] { return TextAt(v, 0.999999999999); }, "1.00 : 1"},
        {"0.5", [&] { return TextAt(v, 0.5); }, "1 : 1.50"},
        {"0", [&] { return TextAt(v, 0.0); }, "1 : 2.00"},
    });
    // The side on which the 1 stands decides the meaning. 1 : 1.50 is read as 2 - 1.5 = 0.5, then
    // divided by the range of 20.
    CheckNumberRows({
        {"1 : 1.50 means 0.5", [&] { return v.ParseRatioText(Chars("1 : 1.50")); }, 0.5 / 20.0, 1e-12},
        {"4.00 : 1 means 4", [&] { return v.ParseRatioText(Chars("4.00 : 1")); }, 4.0 / 20.0, 1e-12},
        {"plain 8", [&] { return v.ParseRatioText(Chars("8")); }, 8.0 / 20.0, 1e-12},
    });
    EXPECT_TRUE(v.SetText_(Chars("1 : 1.25")));
    EXPECT_NEAR(v.GetValue(), 0.75, 1e-12);
}

TEST(PowerOfTwoValueText, ExponentsShownAsPowers)
{
    // The value holds the exponent, 0 to 3, and its text is 2 raised to it, 1 to 8.
    NValueIntPow2 v(NTypeStorage<int, int>(0), 0, 3);
    // Ratio 0.34 is 1.02 on the exponent range, so exponent 1 and text 2. A typed number that is
    // no power of two goes down to the next one: 3 becomes 2. 1000 has exponent 9, cut to 3, and
    // -4 ends at the lowest exponent.
    CheckTextRows({
        {"ratio 0", [&] { return v.GetRatioText(0.0); }, "1"},
        {"ratio 0.34", [&] { return v.GetRatioText(0.34); }, "2"},
        {"ratio 0.5 rounds to even", [&] { return v.GetRatioText(0.5); }, "4"},
        {"ratio 1", [&] { return v.GetRatioText(1.0); }, "8"},
        {"typed 3", [&] { v.SetText_(Chars("3")); return v.GetText_(); }, "2"},
        {"typed 1000 clamps", [&] { v.SetText_(Chars("1000")); return v.GetText_(); }, "8"},
        {"typed -4", [&] { v.SetText_(Chars("-4")); return v.GetText_(); }, "1"},
    });
    // The exponent is rounded down: log2 of 6 is about 2.58 and gives 2, and 1000 lies between 512
    // and 1024 and gives 9.
    EXPECT_EQ(NValueIntPow2::ExponentOf(6), 2);
    EXPECT_EQ(NValueIntPow2::ExponentOf(1000), 9);
    EXPECT_EQ(NValueIntPow2::ExponentOf(1), 0);
    // The ratio is measured on the exponents, not on the powers: 4 is exponent 2 of 3.
    EXPECT_DOUBLE_EQ(v.ParseRatioText(Chars("4")), 2.0 / 3.0);
}

TEST(IntegerVariantText, SignedPlusOneAndFactor)
{
    NValueIntSigned s;
    s.minimum = -5;
    s.maximum = 5;
    s.OnRangeChanged();
    NValueIntPlus1 one(NTypeStorage<int, int>(0), 0, 7);
    // A minimum other than 0 tells the menu index apart from the number: entry 0 is the number 2,
    // and its text is 3.
    NValueIntPlus1 fromTwo(NTypeStorage<int, int>(2), 2, 9);
    // The number is the exponent of a factor, so -2 to 2 covers 0.25x to 4.00x, and 0 means 1.00x.
    NValuePower2x factor(Storage(0.0), -2.0, 2.0);
    CheckTextRows({
        {"signed +3", [&] { return TextAt(s, 3); }, "+3"},
        {"signed 0", [&] { return TextAt(s, 0); }, "0"},
        {"signed -2", [&] { return TextAt(s, -2); }, "-2"},
        {"one-based 0", [&] { return TextAt(one, 0); }, "1"},
        {"one-based ratio 1", [&] { return one.GetRatioText(1.0); }, "8"},
        {"menu entry 0 from 2", [&] { return fromTwo.GetAvailableValueContent(0).GetText(); }, "3"},
        {"factor 1", [&] { return TextAt(factor, 0.0); }, "1.00x"},
        {"factor 4", [&] { return TextAt(factor, 2.0); }, "4.00x"},
        {"factor ratio 0", [&] { return factor.GetRatioText(0.0); }, "0.25x"},
    });
    struct Row
    {
        char const* name;
        char const* text;
        int number;
    };
    // Typed numbers are one above the stored ones. -2 would be stored as -3, so the lower limit
    // catches it.
    Row const typed[] = {{"8 sets 7", "8", 7}, {"-2 clamps to 0", "-2", 0}, {"no digits clamps to 0", "x", 0}};
    for (Row const& row : typed)
    {
        one.SetText_(Chars(row.text));
        EXPECT_EQ(one.GetValue(), row.number) << row.name;
    }
    // Entry 0 is the number already held, so the call returns false although the index is valid.
    EXPECT_FALSE(fromTwo.SetAvailableValue(0));
    EXPECT_EQ(fromTwo.GetValue(), 2);
    // Factor 2 is exponent 1, and (1 + 2) / 4 is 0.75.
    EXPECT_DOUBLE_EQ(factor.ParseRatioText(Chars("2")), 0.75);
    EXPECT_EQ(factor.ParseRatioText(Chars("-3")), 0.0) << "factors at or below 0 give the minimum";
}

TEST(TimeValueText, MillisecondsBySize)
{
    NValueTimeMS t(Storage(0.0), 0.0, 3.0);
    // The sample rate is handed over by address, so this variable has to live as long as the value
    // that reads it.
    double rate = 44100.0;
    NValueTimeMSWithSamples withSamples(Storage(0.0), 0.0, 1.0, &rate);
    // The numbers are seconds and the texts milliseconds, with more decimals the smaller they get.
    // The sample count is the time multiplied by the rate: 0.012 * 44100 = 529.2 shows 529, and
    // 0.00001 * 44100 = 0.441 is raised to 1.
    CheckTextRows({
        {"0", [&] { return TextAt(t, 0.0); }, "0 ms"},
        {"0.5 ms", [&] { return TextAt(t, 0.0005); }, "0.50 ms"},
        {"0.05 ms", [&] { return TextAt(t, 0.00005); }, "0.050 ms"},
        {"2.5 s", [&] { return TextAt(t, 2.5); }, "2500 ms"},
        {"ratio 0.5", [&] { return t.GetRatioText(0.5); }, "1500 ms"},
        {"samples never below 1", [&] { return TextAt(withSamples, 0.00001); }, "0.010 ms (1 samples)"},
        {"samples", [&] { return TextAt(withSamples, 0.012); }, "12 ms (529 samples)"},
    });
    EXPECT_TRUE(t.SetText_(Chars("250")));
    EXPECT_DOUBLE_EQ(t.GetValue(), 0.25);
    // SetTime takes seconds, while the typed 250 above is in milliseconds.
    EXPECT_TRUE(t.SetTime(0.125));
    EXPECT_DOUBLE_EQ(t.GetValue(), 0.125);
    // Without a rate there is nothing to count, so the part in brackets goes away. The number is
    // still the 0.012 of the last row.
    withSamples.sampleRate = nullptr;
    EXPECT_EQ(Utf8(withSamples.GetText_()), "12 ms");
}

TEST(FrequencyValueText, LinearLogAndLog2)
{
    NValueFrequencyLinear linear(Storage(440.0), 20.0, 20000.0);
    NValueFrequencyLog log10Hz;
    NValueFrequencyLog2 log2Hz(Storage(std::log2(440.0)), std::log2(20.0), std::log2(20000.0));
    CheckTextRows({
        {"12345", [&] { return TextAt(linear, 12345.0); }, "12.3 kHz"},
        {"1234.4", [&] { return TextAt(linear, 1234.4); }, "1234 Hz"},
        {"440", [&] { return TextAt(linear, 440.0); }, "440.0 Hz"},
        {"log default", [&] { return log10Hz.GetText_(); }, "440.0 Hz"},
        {"log ratio 0", [&] { return log10Hz.GetRatioText(0.0); }, "20.00 Hz"},
        {"log ratio 1", [&] { return log10Hz.GetRatioText(1.0); }, "20.0 kHz"},
        {"log2 440", [&] { return log2Hz.GetText_(); }, "440.0 Hz"},
    });
    // From 20 to 20000 Hz the base-10 logarithm grows by 3. The fine step is 0.00025 of that and
    // the coarse one is ten times as large.
    EXPECT_DOUBLE_EQ(log10Hz.increment, 0.00075);
    EXPECT_DOUBLE_EQ(log10Hz.largeIncrement, 0.0075);

    EXPECT_TRUE(linear.SetText_(Chars("2 kHz")));
    EXPECT_EQ(linear.GetValue(), 2000.0);
    // A period of 0.002 s is 1 / 0.002 = 500 Hz. A period of 0 has no frequency, so the later call
    // returns false and the 500 stays.
    EXPECT_TRUE(linear.SetTime(0.002));
    EXPECT_DOUBLE_EQ(linear.GetValue(), 500.0);
    EXPECT_FALSE(linear.SetTime(0.0));
    EXPECT_DOUBLE_EQ(linear.GetValue(), 500.0);

    EXPECT_TRUE(log10Hz.SetText_(Chars("100")));
    EXPECT_DOUBLE_EQ(log10Hz.GetValue(), 2.0);
    // Neither 0 nor a negative frequency has a logarithm. SetText_ refuses both and keeps the 2.0
    // that stands for 100 Hz.
    EXPECT_FALSE(log10Hz.SetText_(Chars("0")));
    EXPECT_FALSE(log10Hz.SetText_(Chars("-5")));
    EXPECT_DOUBLE_EQ(log10Hz.GetValue(), 2.0);
    EXPECT_EQ(log10Hz.ParseRatioText(Chars("0")), 0.0);
    EXPECT_TRUE(log10Hz.SetTime(0.001));
    EXPECT_DOUBLE_EQ(log10Hz.GetValue(), 3.0);
    EXPECT_FALSE(log10Hz.SetTime(1e-10));
    EXPECT_TRUE(log2Hz.SetText_(Chars("1 kHz")));
    EXPECT_NEAR(std::exp2(log2Hz.GetValue()), 1000.0, 1e-9);
}

TEST(StereoValueText, PanoramaWideningPitchAngle)
{
    NValuePanorama pan;
    NValueWidening width;
    NValuePitch pitch;
    NValueDegrees01 angle;
    // Near zero, pan and pitch show their neutral text: 5e-11 counts as zero, but 0.001 still
    // names a side although it rounds to 0%. Half percents go to the even neighbour, 12.5 to 12
    // and 37.5 to 38. Width has a similar margin at its minimum, which ends between the ratios
    // 1e-10 and 2e-10. Angles are fractions of a full turn, so 0.25 is 90 degrees.
    CheckTextRows({
        {"pan 0", [&] { return TextAt(pan, 0.0); }, "center"},
        {"pan 5e-11", [&] { return TextAt(pan, 5e-11); }, "center"},
        {"pan 0.125 to even", [&] { return TextAt(pan, 0.125); }, "12% right"},
        {"pan 0.375", [&] { return TextAt(pan, 0.375); }, "38% right"},
        {"pan -0.125", [&] { return TextAt(pan, -0.125); }, "12% left"},
        {"pan 0.001", [&] { return TextAt(pan, 0.001); }, "0% right"},
        {"width minimum", [&] { return TextAt(width, -1.0); }, "Mono"},
        {"width just above minimum", [&] { return TextAt(width, -1.0 + 1e-11); }, "Mono"},
        {"width ratio 1e-10", [&] { return width.GetRatioText(1e-10); }, "Mono"},
        {"width ratio 2e-10", [&] { return width.GetRatioText(2e-10); }, "-100.0%"},
        {"width 0.5", [&] { return TextAt(width, 0.5); }, "50.0%"},
        {"pitch 0", [&] { return TextAt(pitch, 0.0); }, "0"},
        {"pitch 5e-11", [&] { return TextAt(pitch, 5e-11); }, "0"},
        {"pitch 1.5", [&] { return TextAt(pitch, 1.5); }, "+1.50"},
        {"pitch -3.25", [&] { return TextAt(pitch, -3.25); }, "-3.25"},
        {"pitch ratio 0.5", [&] { return pitch.GetRatioText(0.5); }, "0"},
        {"angle 0.25", [&] { return TextAt(angle, 0.25); }, "90° (25.0%)"},
        {"angle 0.125", [&] { return TextAt(angle, 0.125); }, "45° (12.5%)"},
        {"angle 0", [&] { return TextAt(angle, 0.0); }, "0° (0%)"},
    });
    pan.SetText_(Chars("-50"));
    EXPECT_DOUBLE_EQ(pan.GetValue(), -0.5);
    pan.SetText_(Chars("25% right"));
    EXPECT_DOUBLE_EQ(pan.GetValue(), 0.25);
    // The shown left texts used to read back as right.
    pan.SetText_(Chars("40% left"));
    EXPECT_DOUBLE_EQ(pan.GetValue(), -0.4);
    // The side is found whatever its case: 50% LEFT is -0.5, which is 0.25 on the range from -1 to
    // 1.
    EXPECT_DOUBLE_EQ(pan.ParseRatioText(Chars("50% LEFT")), 0.25);
    pan.SetText_(Chars("-30% left"));
    EXPECT_DOUBLE_EQ(pan.GetValue(), -0.3) << "an explicit minus stays left";
    // A typed angle is in degrees, not in the percent also shown: 180 / 360 is 0.5.
    angle.SetText_(Chars("180"));
    EXPECT_DOUBLE_EQ(angle.GetValue(), 0.5);
    EXPECT_TRUE(pitch.SetText_(Chars("+2.50")));
    EXPECT_DOUBLE_EQ(pitch.GetValue(), 2.5);
    EXPECT_EQ(pan.GetOrigin(), 0.5);
    // 1/3 is where zero lies in a range from -1 to 2.
    EXPECT_DOUBLE_EQ(width.GetOrigin(), 1.0 / 3.0);
    EXPECT_EQ(pitch.GetOrigin(), 0.5);
    EXPECT_EQ(pitch.minimum, -12.0);
}

TEST(VolumeValueText, DecibelsOfGainAndSquaredGain)
{
    NValueVolume volume(NTypeStorage<double, double>(1.0), 0.0, 2.0);
    NValueVolumeSqr squared;
    // Plain gain is shown as 20 * log10, so 0.5 gives -6.02 dB. The squared volume doubles the
    // decibels of the same number, so 0.5 gives -12.0 dB. Zero gain has no finite logarithm and
    // gets a word instead.
    CheckTextRows({
        {"gain 1", [&] { return TextAt(volume, 1.0); }, "0.00 dB"},
        {"gain 0.5", [&] { return TextAt(volume, 0.5); }, "-6.02 dB"},
        {"gain 2", [&] { return TextAt(volume, 2.0); }, "6.02 dB"},
        {"gain 0.01", [&] { return TextAt(volume, 0.01); }, "-40.0 dB"},
        {"gain 0", [&] { return TextAt(volume, 0.0); }, "silence"},
        {"squared 1", [&] { return TextAt(squared, 1.0); }, "0.00 dB"},
        {"squared 0.5", [&] { return TextAt(squared, 0.5); }, "-12.0 dB"},
        {"squared 0", [&] { return TextAt(squared, 0.0); }, "silence"},
        {"squared ratio 0.5", [&] { return squared.GetRatioText(0.5); }, "-12.0 dB"},
    });
    volume.SetText_(Chars("-6"));
    // -6 dB is 10^(-6/20). The squared volume below needs the square root of that, 10^(-6/40).
    EXPECT_NEAR(volume.GetValue(), 0.5011872336272722, 1e-15);
    squared.SetText_(Chars("-6"));
    EXPECT_NEAR(squared.GetValue(), 0.7079457843841379, 1e-15);
    squared.SetText_(Chars("no number"));
    EXPECT_DOUBLE_EQ(squared.GetValue(), 1.0) << "text without a number reads 0 dB";
}

// What a value writes, parsed back, is the value again.
TEST(ValueTextRoundTrip, ParsingTheShownTextGivesTheRatioBack)
{
    NValueGain gain(Storage(0.0), -24.0, 24.0);
    NValuePercents percents(Storage(0.0), 0.0, 1.0);
    NValueDryWet dryWet(Storage(0.0), 0.0, 1.0);
    NValueTimeMS time(Storage(0.0), 0.0, 2.0);
    NValueFrequencyLinear linear(Storage(20.0), 20.0, 20000.0);
    NValueFrequencyLog log10Hz;
    NValuePanorama pan;
    NValueDegrees01 angle;
    NValueVolume volume;
    NValueVolumeSqr squared;
    NValuePitch pitch;
    NValueRatioT<20> ratio(Storage(1.0), 0.0, 20.0);
    struct Row
    {
        char const* name;
        NValue* value;
        double tolerance;   // the shown texts round
    };
    // The tolerances are ratios, so an error in shown units is divided by the width of the range.
    // Large linear frequencies appear in kHz with one decimal and can be off by 50 Hz, hence 50 /
    // 19980. Dry/wet shows whole percents, hence half a percent.
    Row const rows[] = {
        {"gain", &gain, 0.0005 / 48.0}, {"percents", &percents, 0.0005},  {"dry/wet", &dryWet, 0.005},
        {"time", &time, 0.0005 / 2.0},  {"linear frequency", &linear, 50.0 / 19980.0},
        {"log frequency", &log10Hz, 0.002}, {"pan", &pan, 0.005},         {"angle", &angle, 0.003},
        {"volume", &volume, 0.002},     {"squared volume", &squared, 0.002}, {"pitch", &pitch, 0.005 / 24.0},
        {"ratio", &ratio, 0.005 / 20.0},
    };
    for (Row const& row : rows)
    {
        // Special texts are part of this as well: at 0.5 pan writes the word center, which has to
        // read back as the middle.
        for (double r : {0.1, 0.37, 0.5, 0.82, 1.0})
        {
            NStringT<60> const text = row.value->GetRatioText(r);
            EXPECT_NEAR(row.value->ParseRatioText(text), r, row.tolerance) << row.name << " " << Utf8(text);
        }
    }
}
} // namespace

#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
TEST(GraphEditorUnitNames, NumberVolumeAndPercent)
{
    // The callbacks get nullptr as their first argument, so these texts must come from the number
    // alone. The volume callback treats 0.5 as the squared volume does and gives -12.0 dB, not
    // -6.02 dB.
    CheckTextRows({
        {"number", [] { return NGraphEditor::NumberUnitNameCallback(nullptr, 1.234); }, "1.23"},
        {"volume of 0.5 squared", [] { return NGraphEditor::VolumeUnitNameCallback(nullptr, 0.5); }, "-12.0 dB"},
        {"percent", [] { return NGraphEditor::PercentsUnitNameCallback(nullptr, 0.25); }, "25.0%"},
    });
}
} // namespace
