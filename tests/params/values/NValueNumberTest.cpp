/*
 * Builds small NValueNumber instances directly over a storage object, drives them through their
 * public calls and compares the numbers, texts and flags that come out. The aliases at the top
 * pick the stored type, the shown type and two integer arguments. Table rows hold lambdas that
 * capture a value by reference, so a row sees the state the value has when the row is run. Several
 * tests go on from what an earlier line left in the value, so the order of their statements
 * matters.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/values/NValueNumber.h"
#include "tests/params/values/NValueTestSupport.h"

namespace
{
using NValueInt = NValueNumber<int, int, 1, 0>;
using NValueFlag = NValueNumber<char, char, 1, 0>;
using NValueReal = NValueNumber<double, double, 0, 0>;
using NValueRealByRatio = NValueNumber<double, double, 0, 1>;
using NValueSingle = NValueNumber<float, double, 0, 0>;

// The small step is the range times 0.00025 and the large step is ten times the small one. For
// integers the small step does not drop below 1: 100 * 0.00025 = 0.025 gives 1, while 40000 *
// 0.00025 gives 10.
TEST(ValueNumber, StepsFollowTheRange)
{
    NValueReal unit(NTypeStorage<double, double>(0.5), 0.0, 1.0);
    NValueInt percent(NTypeStorage<int, int>(50), 0, 100);
    NValueInt wide(NTypeStorage<int, int>(0), 0, 40000);
    NValueReal empty(NTypeStorage<double, double>(3.0), 3.0, 3.0);
    CheckNumberRows({
        {"double 0..1 small step", [&] { return unit.increment; }, 0.00025, 1e-15},
        {"double 0..1 large step", [&] { return unit.largeIncrement; }, 0.0025, 1e-15},
        {"int 0..100 small step", [&] { return percent.increment; }, 1, 0},
        {"int 0..100 large step", [&] { return percent.largeIncrement; }, 10, 0},
        {"int 0..40000 small step", [&] { return wide.increment; }, 10, 0},
        {"int 0..40000 large step", [&] { return wide.largeIncrement; }, 100, 0},
        {"empty range steps by 1", [&] { return empty.increment; }, 1, 0},
    });

    EXPECT_TRUE(unit.UpDown(1, 0));
    EXPECT_NEAR(unit.GetValue(), 0.50025, 1e-12);
    // Twenty small steps would add 0.005 and reach 0.50525; the cap adds one large step of 0.0025
    // to the 0.50025 left by the call above.
    unit.UpDown(1, 20);
    EXPECT_NEAR(unit.GetValue(), 0.50275, 1e-12) << "a large shift is capped at the large step";
}

// Up to three notches move an integer by 1, and larger amounts are divided by 4 with the rest
// dropped: 8 / 4 = 2 and -9 / 4 = -2. A new value is built for each row, so moves do not add up.
TEST(ValueNumber, IntegerWheelAndRatioRounding)
{
    struct Row
    {
        char const* name;
        int amount;
        int moved;
    };
    Row const rows[] = {{"3 moves 1", 3, 1}, {"8 moves 2", 8, 2}, {"-9 moves -2", -9, -2}, {"0 stays", 0, 0}};
    for (Row const& row : rows)
    {
        NValueInt v(NTypeStorage<int, int>(50), 0, 100);
        v.Increase(row.amount);
        EXPECT_EQ(v.GetValue(), 50 + row.moved) << row.name;
    }
    NValueInt v(NTypeStorage<int, int>(0), 0, 100);
    // 0.505 of 0..100 is 50.5 and goes up to 51; 50.4 goes down to 50.
    EXPECT_EQ(v.RatioToValue(0.505), 51);
    EXPECT_EQ(v.RatioToValue(0.504), 50);
    // Both ends count, so -5..5 has 11 entries. A real number has no list of entries and reports
    // 0.
    EXPECT_EQ(NValueInt(NTypeStorage<int, int>(0), -5, 5).GetAvailableValueCount(), 11);
    EXPECT_EQ(NValueReal(NTypeStorage<double, double>(0.0), 0.0, 9.0).GetAvailableValueCount(), 0);
}

// GetText_ and GetRatioText show four decimals, while GetString gives a text meant for storing. In
// -1..1 the ratio 0.5 - 1.5e-7 is the number -3e-7, which must show as 0.0000 without a minus
// sign.
TEST(ValueNumber, TextsWithoutFormat)
{
    NValueReal real(NTypeStorage<double, double>(0.5), -1.0, 1.0);
    NValueSingle single(NTypeStorage<float, double>(0.25f), 0.0, 1.0);
    NValueInt integer(NTypeStorage<int, int>(0), -100, 100);
    CheckTextRows({
        {"double 0.5", [&] { return real.GetText_(); }, "0.5000"},
        {"double 3e-7", [&] { return real.GetRatioText(0.5 + 1.5e-7); }, "0.0000"},
        {"double -3e-7", [&] { return real.GetRatioText(0.5 - 1.5e-7); }, "0.0000"},
        {"double storable 0.1", [&] { real.ParseString(Chars("0.1")); return real.GetString(); }, "0.1"},
        {"float storable 0.25", [&] { return single.GetString(); }, "0.25000000"},
        {"float shown as double", [&] { return single.GetText_(); }, "0.2500"},
        {"int ratio text", [&] { return integer.GetRatioText(0.25); }, "-50"},
    });

    struct Row
    {
        char const* name;
        char const* text;
        int number;
    };
    // Reading stops at the first character that is no digit. The row "letters" follows -12, so its
    // 0 comes from the text and is not a number kept from before.
    Row const typed[] = {{"digits then letters", "-12abc", -12}, {"letters", "abc", 0}, {"lone minus", "-", 0},
                         {"plain", "42", 42}};
    for (Row const& row : typed)
    {
        integer.SetText_(Chars(row.text));
        EXPECT_EQ(integer.GetValue(), row.number) << row.name;
    }
}

TEST(ValueNumber, FlagsReadAnyNonZeroAsOn)
{
    NValueFlag flag(NTypeStorage<char, char>(char(0)), 0, 1);
    EXPECT_EQ(flag.increment, 1);
    EXPECT_EQ(flag.largeIncrement, 10);
    struct Row
    {
        char const* name;
        char const* text;
        char number;
    };
    Row const rows[] = {{"zero", "0", 0}, {"empty", "", 0}, {"one", "1", 1}, {"seven", "7", 1}, {"letter", "x", 1}};
    for (Row const& row : rows)
    {
        flag.ParseString(Chars(row.text));
        EXPECT_EQ(flag.GetValue(), row.number) << row.name;
    }
    // The stored 5 lies inside 0..10 and is not cut to 1, so IsDefault has to compare on and off
    // rather than the numbers 5 and 1.
    NValueNumber<char, char, 1, 0> wide(NTypeStorage<char, char>(char(5)), 0, 10);
    wide.defaultValue = 1;
    EXPECT_TRUE(wide.IsDefault()) << "both non-zero count as the same flag";
}

// A text that does not fit the format leaves both the number and the changed flag alone. A fitting
// one gives its captured field: "x2.5" in 0..10 is ratio 0.25.
TEST(ValueNumber, FormatScanMustCaptureExactlyOneField)
{
    NValueReal v(NTypeStorage<double, double>(2.0), 0.0, 10.0);
    v.format = "x{0}";
    // Cleared by hand so that the check below sees the effect of SetText_ alone.
    v.changed = false;
    EXPECT_FALSE(v.SetText_(Chars("abc")));
    EXPECT_EQ(v.GetValue(), 2.0);
    EXPECT_FALSE(v.changed);
    EXPECT_EQ(v.ParseRatioText(Chars("abc")), 0.0);

    EXPECT_TRUE(v.SetText_(Chars("x5")));
    EXPECT_EQ(v.GetValue(), 5.0);
    EXPECT_DOUBLE_EQ(v.ParseRatioText(Chars("x2.5")), 0.25);
    EXPECT_EQ(Utf8(v.GetText_()), "x5.0000");
}

TEST(ValueNumber, RangeEdgesAndReversedRange)
{
    NValueReal v(NTypeStorage<double, double>(0.5), 0.0, 1.0);
    EXPECT_EQ(v.ValueToRatio(-3.0), 0.0);
    EXPECT_EQ(v.ValueToRatio(7.0), 1.0);

    // With minimum equal to maximum there is no width to divide by. GetRatio then answers 0, while
    // ValueToRatio answers 1 for the number itself and 0 for anything tested below it.
    NValueReal empty(NTypeStorage<double, double>(4.0), 4.0, 4.0);
    EXPECT_EQ(empty.GetRatio(), 0.0) << "an empty range has ratio 0, not NaN";
    EXPECT_EQ(empty.ValueToRatio(4.0), 1.0);
    EXPECT_EQ(empty.ValueToRatio(3.0), 0.0);
    empty.SetRatio(0.7);
    EXPECT_EQ(empty.GetValue(), 4.0);

    // With minimum 10 and maximum 0 every setter ends at 10.
    NValueReal reversed(NTypeStorage<double, double>(5.0), 10.0, 0.0);
    // The constructor clamps too, so 5 is already 10 before the first setter runs.
    EXPECT_EQ(reversed.GetValue(), 10.0);
    reversed.SetRatio(1.0);
    EXPECT_EQ(reversed.GetValue(), 10.0);
    reversed.UpDown(-3, 2);
    EXPECT_EQ(reversed.GetValue(), 10.0);
    reversed.SetText_(Chars("3"));
    EXPECT_EQ(reversed.GetValue(), 10.0);
}

// Five visual steps leave four gaps: 0.3 * 4 = 1.2 rounds to 1, and 1 / 4 = 0.25. A single step
// has no gaps, so the ratio passes through unrounded.
TEST(ValueNumber, VisualStepsAndOrigin)
{
    NValueReal v(NTypeStorage<double, double>(0.3), 0.0, 1.0);
    v.visualSteps = 5;
    EXPECT_DOUBLE_EQ(v.GetRatioVisual(), 0.25);
    v.visualSteps = 1;
    EXPECT_DOUBLE_EQ(v.GetRatioVisual(), 0.3);
    v.origin = 0.5;
    EXPECT_EQ(v.GetOrigin(), 0.5);
}

// A storage built from a pointer works on the caller's variable, which therefore has to outlive
// the value. The default is taken before clamping, so it may lie outside the range, as 7 does for
// 0..5.
TEST(ValueNumber, StorageBindingAndDefault)
{
    double outside = 7.0;
    NValueReal bound(NTypeStorage<double, double>(&outside), 0.0, 5.0);
    EXPECT_EQ(outside, 5.0) << "the outside number is clamped in place";
    EXPECT_EQ(bound.defaultValue, 7.0) << "the default is the number as given";
    EXPECT_TRUE(bound.changed);

    NValueReal unset(NTypeStorage<double, double>(), -1.0, 1.0);
    EXPECT_EQ(unset.GetValue(), 0.0);
    EXPECT_FALSE(unset.changed);

    bound.defaultValue = 2.0;
    bound.SetDefault();
    EXPECT_EQ(outside, 2.0);
    EXPECT_TRUE(bound.IsDefault());
    // Written behind the value's back. IsDefault allows a small difference, here 5e-11, instead of
    // asking for equal bits.
    outside = 2.0 + 5e-11;
    EXPECT_TRUE(bound.IsDefault());
}

// With a last template argument of 1, Increase moves the ratio and not the number: 4 * 0.00025 =
// 0.001 of 0..100 is 0.1. Going below ratio 0 stops at exactly 0.
TEST(ValueNumber, RatioStepsForRatioSpaceInstances)
{
    NValueRealByRatio v(NTypeStorage<double, double>(0.0), 0.0, 100.0);
    EXPECT_TRUE(v.Increase(4));
    EXPECT_NEAR(v.GetValue(), 0.1, 1e-12);
    v.Increase(-100);
    EXPECT_EQ(v.GetValue(), 0.0);
}

// Both overloads replace ratios by numbers in place, here -2 + 8 * r, so 0.125 becomes -1.
TEST(ValueNumber, RatioToValueArrayMatchesScalar)
{
    NValueReal v(NTypeStorage<double, double>(0.0), -2.0, 6.0);
    std::vector<double> d{0.0, 0.125, 0.5, 1.0};
    std::vector<float> f{0.0f, 0.125f, 0.5f, 1.0f};
    v.RatioToValueArray(d.data(), int(d.size()));
    v.RatioToValueArray(f.data(), int(f.size()));
    double const expected[] = {-2.0, -1.0, 2.0, 6.0};
    for (size_t i = 0; i < d.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(d[i], expected[i]) << i;
        EXPECT_FLOAT_EQ(f[i], float(expected[i])) << i;
    }
    v.RatioToValueArray(d.data(), 0);
    EXPECT_EQ(d[0], -2.0) << "an empty buffer is left alone";
}

TEST(ValueNumber, DefinitionAndStoreRoundTrip)
{
    NXmlItem definition;
    definition.SetAttribute(NStringAndHashT<24>("id"), NVariant(NStringT<60>("Depth")));
    definition.SetAttribute(NStringAndHashT<24>("min"), NVariant(-4.0));
    definition.SetAttribute(NStringAndHashT<24>("max"), NVariant(4.0));
    definition.SetAttribute(NStringAndHashT<24>("value"), NVariant(9.0));
    definition.SetAttribute(NStringAndHashT<24>("format"), NVariant(NStringT<60>("{0.2}")));
    NValueReal v(NTypeStorage<double, double>(0.0), 0.0, 1.0);
    v.LoadDefinition(definition);
    EXPECT_EQ(Utf8(v.name), "Depth");
    EXPECT_EQ(v.GetValue(), 4.0) << "clamped into the loaded range";
    EXPECT_EQ(v.defaultValue, 9.0) << "value stands in for a missing default";
    // Steps are worked out again from the loaded range: 8 * 0.00025 = 0.002, not the 0.00025 of
    // the range given to the constructor.
    EXPECT_DOUBLE_EQ(v.increment, 0.002);
    EXPECT_EQ(Utf8(v.GetText_()), "4.00");

    v.SetText_(Chars("-1.25"));
    NXmlItem item;
    NXmlStore saving(&item, NXmlStore::kStoring);
    v.Store(saving);
    // Built without the definition, so its name is set by hand below. It starts at 0, which shows
    // that the -1.25 comes from the stored item.
    NValueReal back(NTypeStorage<double, double>(0.0), -4.0, 4.0);
    back.name = "Depth";
    NXmlStore loading(&item, 0);
    back.Store(loading);
    EXPECT_EQ(back.GetValue(), -1.25);
}
} // namespace
