// Numbers kept on a step grid, the oscillator shape selector built on them, and the texts
// of the logarithmic frequencies.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/xml/NXmlItem.h"
#include "dsp/generators/NOscillator.h"
#include "params/values/NValueSignalGeneratorShape.h"
#include "params/values/NValueStepDouble.h"
#include "params/values/NValueTime.h"
#include "tests/params/values/NValueTestSupport.h"

namespace valuestepdoubletest
{
NTypeStorage<double, double> Holding(double number)
{
    return NTypeStorage<double, double>(number);
}

// Builds a definition that holds just the listed attributes. Whatever a list leaves out is not set
// here, so a second load shows what a value keeps from the first one.
NXmlItem Definition(std::initializer_list<std::pair<char const*, NVariant>> attributes)
{
    NXmlItem item;
    for (auto const& [key, value] : attributes)
        item.SetAttribute(NStringAndHashT<24>(key), value);
    return item;
}

TEST(ValueStepDouble, EveryWriteLandsOnTheGridThenInTheRange)
{
    struct Row
    {
        char const* name;
        double minimum, maximum;
        char const* written;
        double kept;
    };
    // With a step of 0.25, 0.374 is 1.496 steps and goes to 1, while 0.375 is exactly 1.5 steps
    // and goes to 2. The tied inputs are exact in binary, so they are real ties. Rounding comes
    // before clamping: 0.95 is 3.8 steps, rounds to 1.0 and is then cut to 0.9, which is off the
    // grid. The other order would leave 1.0, above the maximum.
    Row const rows[] = {
        {"0.374 rounds down", 0.0, 1.0, "0.374", 0.25},
        {"0.375 rounds half away from zero", 0.0, 1.0, "0.375", 0.5},
        {"1.2 is clamped", 0.0, 1.0, "1.2", 1.0},
        {"-0.375 rounds away from zero", -1.0, 1.0, "-0.375", -0.5},
        {"-0.374", -1.0, 1.0, "-0.374", -0.25},
        {"-0.125 is a half below zero", -1.0, 1.0, "-0.125", -0.25},
        {"a grid point outside the range is clamped", 0.1, 0.9, "0.95", 0.9},
        {"below the minimum", 0.1, 0.9, "0.0", 0.1},
    };
    for (Row const& row : rows)
    {
        NValueStepDouble v(Holding(0.5), row.minimum, row.maximum, 0.25);
        // Through each writer: the ratio, the text and the stored text.
        v.SetText_(Chars("0.5"));
        // Cleared after the 0.5 so that the check below sees the row's own write. In the 0.375 row
        // the kept number is 0.5 again and the flag is still expected, so it does not stand for a
        // difference between the old and the new number.
        v.changed = false;
        v.SetText_(Chars(row.written));
        EXPECT_DOUBLE_EQ(v.GetValue(), row.kept) << row.name << " typed";
        EXPECT_TRUE(v.changed) << row.name;
        v.ParseString(Chars(row.written));
        EXPECT_DOUBLE_EQ(v.GetValue(), row.kept) << row.name << " stored";
        NValueStepDouble fresh(Holding(std::stod(row.written)), row.minimum, row.maximum, 0.25);
        EXPECT_DOUBLE_EQ(fresh.GetValue(), row.kept) << row.name << " constructed";
    }
    NValueStepDouble v(Holding(0.0), 0.0, 1.0, 0.25);
    v.SetRatio(0.374);
    EXPECT_DOUBLE_EQ(v.GetValue(), 0.25);
    // The step is added first and the sum rounded afterwards, so a sum below 0.375 falls back to
    // 0.25.
    v.UpDown(1, 0);
    EXPECT_DOUBLE_EQ(v.GetValue(), 0.25) << "a step below half the grid stays put";
    v.changed = false;
    v.EnsureRange();
    EXPECT_FALSE(v.changed) << "a number on the grid is not marked again";
    // NaN compares false with both limits, so a plain clamp would let it through. The exact
    // comparison with 0.0 also fails on a NaN.
    v.SetRatio(std::nan(""));
    EXPECT_EQ(v.GetValue(), 0.0) << "a ratio that is no number ends at the minimum";
}

TEST(ValueStepDouble, TheDefinitionsStepReplacesTheGrid)
{
    NValueStepDouble v(Holding(0.0), 0.0, 1.0);
    EXPECT_DOUBLE_EQ(v.GetStep(), 0.01);
    // 3.3 is 6.6 steps of 0.5, rounds to 7 and gives 3.5. The new maximum has to count before the
    // value is limited, since the constructor's maximum of 1 would cut it to 1.
    NXmlItem item = Definition({{"max", NVariant(10.0)}, {"value", NVariant(3.3)}, {"step", NVariant(0.5)}});
    v.LoadDefinition(item);
    EXPECT_DOUBLE_EQ(v.GetStep(), 0.5);
    EXPECT_DOUBLE_EQ(v.GetValue(), 3.5) << "the loaded value is put on the new grid";
    // Attributes given as text are read as numbers. 5 is 2.5 steps of 2, the tie goes up to 3, and
    // the resulting 6 fits because the maximum of 10 from the first definition still holds.
    NXmlItem text = Definition({{"step", NVariant(NStringT<60>("2"))}, {"value", NVariant(NStringT<60>("5"))}});
    v.LoadDefinition(text);
    EXPECT_DOUBLE_EQ(v.GetValue(), 6.0);
}

// A step of 0 or below would reach the grid's division; the step stays what it was.
TEST(ValueStepDouble, AStepThatIsNotAPositiveNumberIsIgnored)
{
    // An infinite step would lead to 0 times infinity, which is NaN. 1e-320 is above zero, but 0.6
    // divided by it overflows to infinity, so it is refused as well.
    NVariant const steps[] = {NVariant(0.0),
                              NVariant(-0.25),
                              NVariant(std::nan("")),
                              NVariant(std::numeric_limits<double>::infinity()),
                              NVariant(NStringT<60>("abc")),
                              NVariant(1e-320)};
    for (NVariant const& step : steps)
    {
        NValueStepDouble v(Holding(0.0), 0.0, 1.0, 0.25);
        // The value still loads when the step beside it is refused: 0.6 is 2.4 steps of the old
        // 0.25 and lands on 0.5.
        NXmlItem item = Definition({{"value", NVariant(0.6)}, {"step", step}});
        v.LoadDefinition(item);
        EXPECT_DOUBLE_EQ(v.GetStep(), 0.25) << Utf8(step.GetString());
        EXPECT_DOUBLE_EQ(v.GetValue(), 0.5) << Utf8(step.GetString());
        EXPECT_TRUE(std::isfinite(v.GetValue()));
    }
    NValueStepDouble v(Holding(0.0), 0.0, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(v.GetStep(), 0.01) << "the constructor refuses it too";
    EXPECT_FALSE(v.SetStep(-1.0));
    EXPECT_TRUE(v.SetStep(0.125));
}

TEST(ValueSignalGeneratorShape, RangeGridStepsAndTexts)
{
    // 20 is cut to the upper limit of 15 inside the constructor, and that correction already sets
    // the changed flag.
    NValueSignalGeneratorShape over(Holding(20.0));
    EXPECT_EQ(over.GetValue(), 15.0);
    EXPECT_TRUE(over.changed);
    NValueSignalGeneratorShape under(Holding(-3.0));
    EXPECT_EQ(under.GetValue(), 0.0);
    NValueSignalGeneratorShape shape;
    EXPECT_EQ(shape.GetValue(), 5.0);
    EXPECT_DOUBLE_EQ(shape.increment, 0.01);
    EXPECT_DOUBLE_EQ(shape.largeIncrement, 0.1);
    EXPECT_DOUBLE_EQ(shape.GetStep(), 0.01);
    EXPECT_EQ(Utf8(shape.name), "value");

    shape.SetRatio(0.5);
    EXPECT_DOUBLE_EQ(shape.GetValue(), 7.5);
    EXPECT_EQ(Utf8(shape.GetRatioText(0.5)), Utf8(NOscillator::GetText(7.5)));
    EXPECT_EQ(Utf8(shape.GetText_()), Utf8(NOscillator::GetText(7.5)));
    EXPECT_NE(Utf8(NOscillator::GetText(7.5)), Utf8(NOscillator::GetText(7.0))) << "a blend has its own text";
    shape.SetRatio(0.4321);
    EXPECT_DOUBLE_EQ(shape.GetValue(), 6.48) << "6.4815 is put on the grid of 0.01";
    shape.Increase(1);
    EXPECT_DOUBLE_EQ(shape.GetValue(), 6.49);
    shape.UpDown(1, 10);
    EXPECT_DOUBLE_EQ(shape.GetValue(), 6.59) << "capped at the large step";
}

TEST(FrequencyLogValues, TextsTimesAndRatiosInBothBases)
{
    NValueFrequencyLog lg;
    // The number and both limits are base-2 logarithms of hertz, so 2 has to be raised to the
    // number before a frequency can be shown.
    NValueFrequencyLog2 lb(Holding(std::log2(440.0)), std::log2(20.0), std::log2(20000.0));
    CheckTextRows({
        {"log10 1000", [&] { return lg.GetRatioText(lg.ValueToRatio(3.0)); }, "1000 Hz"},
        {"log10 ratio 0", [&] { return lg.GetRatioText(0.0); }, "20.00 Hz"},
        {"log2 ratio 0", [&] { return lb.GetRatioText(0.0); }, "20.00 Hz"},
        {"log2 ratio 1", [&] { return lb.GetRatioText(1.0); }, "20.0 kHz"},
        {"log2 440", [&] { return lb.GetText_(); }, "440.0 Hz"},
    });
    // Typed frequencies, in both bases.
    EXPECT_TRUE(lb.SetText_(Chars("2 kHz")));
    // 2000 is 2048 / 1.024, so its base-2 logarithm is 11 - log2(1.024).
    EXPECT_NEAR(lb.GetValue(), 11.0 - std::log2(1.024), 1e-12);
    EXPECT_FALSE(lb.SetText_(Chars("2 kHz"))) << "the same frequency again";
    EXPECT_FALSE(lb.SetText_(Chars("0")));
    EXPECT_FALSE(lb.SetText_(Chars("-40 Hz")));
    EXPECT_FALSE(lb.SetText_(Chars("abc")));
    EXPECT_NEAR(std::exp2(lb.GetValue()), 2000.0, 1e-9) << "refused texts keep the value";
    EXPECT_TRUE(lb.SetText_(Chars("1e9")));
    EXPECT_DOUBLE_EQ(lb.GetValue(), std::log2(20000.0)) << "clamped";
    EXPECT_NEAR(lb.ParseRatioText(Chars("632.45553")), 0.5, 1e-7) << "the geometric middle of 20..20000";
    // A returned ratio leaves no way to refuse, so a frequency without a logarithm gives the
    // bottom of the range, where SetText_ returns false and keeps the value.
    EXPECT_EQ(lb.ParseRatioText(Chars("0")), 0.0);
    EXPECT_EQ(lb.ParseRatioText(Chars("-1")), 0.0);

    // A period becomes its frequency; periods of 1e-10 s or less are refused.
    EXPECT_TRUE(lb.SetTime(0.004));
    EXPECT_DOUBLE_EQ(lb.GetValue(), std::log2(250.0));
    EXPECT_FALSE(lb.SetTime(1e-10));
    EXPECT_FALSE(lb.SetTime(0.0));
    EXPECT_FALSE(lb.SetTime(-1.0));
    EXPECT_DOUBLE_EQ(lb.GetValue(), std::log2(250.0));
    EXPECT_TRUE(lg.SetTime(0.004));
    EXPECT_DOUBLE_EQ(lg.GetValue(), std::log10(250.0));
}
} // namespace valuestepdoubletest
