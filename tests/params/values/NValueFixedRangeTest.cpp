/*
 * Drives a general number type and its fixed-range counterpart through one shared list of
 * operations and compares what they report. Steps builds the operations against the NValue
 * interface, Answers and Mapping turn a value's state and its conversions into strings, and
 * ExpectSameAnswers applies the steps to both objects in order, letting the numbers carry over
 * from step to step. Another test feeds the same ratios and texts to the parameter classes built
 * on these values. The remaining ones pin a few literal texts and limit the object sizes.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterInt.h"
#include "params/values/NValueFixedRange.h"
#include "params/values/NValueOffT.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"
#include "tests/support/NStringTestUtil.h"

// The fixed-range kinds answer as the general number types over the same
// range did, bit for bit: both run the same operations side by side and
// every answer is compared after each step.
namespace
{
using GeneralTime = NValueScalePowerT<NValueTimeMS, 2>;
using GeneralCount = NValueMinOffT<NValueNumber<int, int, 1, 0>>;

// Compares the bytes, since == would call two identical NaNs different and 0.0 and -0.0 equal.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Reaches below 0, above 1 and to NaN, so the handling of ratios outside the valid range is
// compared too.
double const kRatios[] = {-0.5, 0.0, 1e-11, 1e-10, 2e-10, 0.001, 0.25, 0.3333333333333333, 0.5, 0.7071067811865476,
                          0.999, 1.0, 1.5, std::numeric_limits<double>::quiet_NaN()};
// Besides plain numbers these hold texts around the range ends: 1000 and 1001 for the count, and
// 10000.0001 and 60000 for the times, which are read in milliseconds. "1e999" is too large for a
// double and "2500000000" for a 32-bit int.
char const* const kTexts[] = {"",     "Off",  " off ", "OFF x", "0",     "1",     "2",   "12.5",     "-5",
                              "abc",  "1e999", "nan",  "inf",   "999",   "1000",  "1001", "99999",   "2500000000",
                              "-2500000000", "59999.9", "60000", "10000.0001", " 7 ms", "0.0004"};
double const kNumbers[] = {-1.0, 0.0, 0.5, 1.0, 7.0, 9.99, 10.0, 59.0, 60.0, 61.0, 999.0, 1000.0, 1e300,
                           std::numeric_limits<double>::quiet_NaN()};

// What an operation does to a value, by its interface only.
struct Step
{
    // Goes into the failure message, to tell which step made the two sides differ.
    std::string name;
    // Takes the base class, so one step object can be applied to both types. The result is
    // compared between them.
    std::function<bool(NValue&)> apply;
};

// The order matters: the steps run on the same two objects, so each one starts from the number
// left by the one before. The lambdas capture their arguments by value because they run after the
// loops have ended.
std::vector<Step> Steps()
{
    std::vector<Step> steps;
    for (double r : kRatios)
        steps.push_back({"SetRatio " + std::to_string(r), [r](NValue& v) { return v.SetRatio(r); }});
    for (char const* t : kTexts)
        steps.push_back({std::string("SetText_ '") + t + "'", [t](NValue& v) { return v.SetText_(NStringT<60>(t)); }});
    for (char const* t : kTexts)
        steps.push_back({std::string("ParseString '") + t + "'", [t](NValue& v) {
                             // The operation's effect shows only in the Answers compared
                             // afterwards; the constant false just fits the Step signature.
                             v.ParseString(NStringT<60>(t));
                             return false;
                         }});
    int const updown[][2] = {{1, 0}, {-3, 2}, {7, 5}, {1000000, 30}, {-1000000, 30}, {2, -3}, {0, 0}, {-1, 10}};
    for (auto const& u : updown)
        steps.push_back({"UpDown " + std::to_string(u[0]) + " " + std::to_string(u[1]),
                         [c = u[0], s = u[1]](NValue& v) { return v.UpDown(c, s); }});
    for (int a : {1, -1, 3, 5, -5, 17, 4000, -100000, 0})
        steps.push_back({"Increase " + std::to_string(a), [a](NValue& v) { return v.Increase(a); }});
    for (double s : {0.0125, -2.0, 5.0, 100.0})
        steps.push_back({"SetTime " + std::to_string(s), [s](NValue& v) { return v.SetTime(s); }});
    // Comes last, so the default is restored from whatever number the earlier steps left.
    steps.push_back({"SetDefault", [](NValue& v) {
                         v.SetDefault();
                         return false;
                     }});
    return steps;
}

// Every answer of the interface, as text.
template <class V>
std::string Answers(V& v)
{
    // Works on the concrete type because it also reads the value member directly, beside the calls
    // on the interface.
    std::string out;
    // %a prints a double in hexadecimal without rounding, so a difference in the last bit changes
    // the string. NaN becomes ordinary text and can be compared for equality, which it could not
    // be as a number.
    auto number = [&out](char const* what, double x) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s=%a ", what, x);
        out += buffer;
    };
    number("value", double(*v.value));
    out += v.changed ? "changed " : "unchanged ";
    out += "text=" + Utf8(v.GetText_()) + " string=" + Utf8(v.GetString()) + " ";
    number("ratio", v.GetRatio());
    number("visual", v.GetRatioVisual());
    number("origin", v.GetOrigin());
    out += v.IsDefault() ? "default " : "not-default ";
    out += "count=" + std::to_string(v.GetAvailableValueCount()) + " discrete=" + std::to_string(int(v.discrete));
    return out;
}

// Collects the conversions that take their input as an argument. The value is const here, so
// asking for them does not move it on to another state between steps.
template <class V>
std::string Mapping(V const& v)
{
    std::string out;
    char buffer[96];
    for (double r : kRatios)
    {
        std::snprintf(buffer, sizeof buffer, "[%a: %a %a %a ", r, double(v.RatioToValue(r)), v.ConvertRatio(r),
                      v.ConvertRatioBack(r));
        out += buffer + Utf8(v.GetRatioText(r)) + "]";
    }
    for (char const* t : kTexts)
    {
        std::snprintf(buffer, sizeof buffer, "{%s: %a}", t, v.ParseRatioText(NStringT<60>(t)));
        out += buffer;
    }
    for (double x : kNumbers)
    {
        std::snprintf(buffer, sizeof buffer, "(%a: %a)", x, v.ValueToRatio(x));
        out += buffer;
    }
    // The float and double overloads both overwrite the array they are given, so they work on
    // local arrays that are printed afterwards.
    float fs[] = {0.0f, 0.1f, 0.5f, 0.9f, 1.0f, 0.33f, 0.77f, 0.25f, 0.125f};
    double ds[] = {0.0, 0.1, 0.5, 0.9, 1.0, 0.33};
    v.ConvertRatioBackArray(fs, int(std::size(fs)));
    v.ConvertRatioBackArray(ds, int(std::size(ds)));
    for (float f : fs)
        out += std::to_string(f) + ",";
    for (double d : ds)
    {
        std::snprintf(buffer, sizeof buffer, "%a,", d);
        out += buffer;
    }
    return out;
}

// Expects two objects newly built with the same range, number and default. Both are left changed,
// in the state after the last step.
template <class General, class Fixed>
void ExpectSameAnswers(General& general, Fixed& fixed, char const* kind)
{
    EXPECT_EQ(Answers(general), Answers(fixed)) << kind << " fresh";
    EXPECT_EQ(Mapping(general), Mapping(fixed)) << kind;
    // Compares addresses: both kinds must hand out the very same filter object, not just an equal
    // one.
    EXPECT_EQ(&general.GetCharFilter(), &fixed.GetCharFilter()) << kind;
    EXPECT_EQ(general.minimum, fixed.minimum) << kind;
    EXPECT_EQ(general.maximum, fixed.maximum) << kind;
    EXPECT_EQ(general.increment, fixed.increment) << kind;
    EXPECT_EQ(general.largeIncrement, fixed.largeIncrement) << kind;
    EXPECT_EQ(general.defaultValue, fixed.defaultValue) << kind;
    // Each step from every state the steps before it left.
    for (Step const& step : Steps())
    {
        // Both sides take the step before anything is compared. As EXPECT does not stop the loop,
        // one divergence can make later steps fail as well; the first failure reported is the one
        // to look at.
        bool const a = step.apply(general);
        bool const b = step.apply(fixed);
        EXPECT_EQ(a, b) << kind << " " << step.name;
        EXPECT_EQ(Answers(general), Answers(fixed)) << kind << " after " << step.name;
        // Cleared on both sides so that the flag seen after the next step was raised by that step.
        general.changed = false;
        fixed.changed = false;
    }
    // Repeated after all steps, to show that the conversions still agree once the numbers have
    // moved.
    EXPECT_EQ(Mapping(general), Mapping(fixed)) << kind;
}

TEST(NValueFixedRange, TimesAnswerAsTheGeneralSquareLawTime)
{
    // The general type gets its range at run time, the fixed one from its template argument; both
    // ranges are in seconds.
    GeneralTime speed(NTypeStorage<double, double>(0.0), 0.0, 10.0);
    NValueFixedTimeT<10> fixedSpeed;
    ExpectSameAnswers(speed, fixedSpeed, "0..10 s");
    GeneralTime switchTime(NTypeStorage<double, double>(0.0), 0.0, 60.0);
    NValueFixedTimeT<60> fixedSwitchTime;
    ExpectSameAnswers(switchTime, fixedSwitchTime, "0..60 s");
}

TEST(NValueFixedRange, CountsAnswerAsTheGeneralCountWithOff)
{
    // Starts at 1, the minimum, which this kind shows as "Off".
    GeneralCount count(NTypeStorage<int, int>(1), 1, 1000);
    NValueFixedCountOffT<1, 1000> fixedCount;
    ExpectSameAnswers(count, fixedCount, "1..1000");
    // A set-up with another default keeps it, as the general one does.
    count.defaultValue = fixedCount.defaultValue = 5;
    count.SetDefault();
    fixedCount.SetDefault();
    EXPECT_EQ(Answers(count), Answers(fixedCount));
}

// A known text or two, so both cannot drift together.
TEST(NValueFixedRange, KnownTexts)
{
    NValueFixedTimeT<10> time;
    NValueFixedCountOffT<1, 1000> count;
    // Off has no number of its own: ratio 0 stands for the minimum 1, and that is the number shown
    // as "Off".
    EXPECT_EQ(Utf8(count.GetRatioText(0.0)), "Off");
    EXPECT_EQ(Utf8(count.GetRatioText(1.0)), "1000");
    EXPECT_TRUE(count.SetText_(NStringT<60>("12")));
    EXPECT_EQ(Utf8(count.GetText_()), "12");
    EXPECT_TRUE(count.SetText_(NStringT<60>(" off ")));
    // Reading "off" stores the minimum, so the 12 set before becomes 1.
    EXPECT_EQ(*count.value, 1);
    // The square law gives 0.5 * 0.5 * 10 = 2.5 seconds. The next line goes back: "2500" is read
    // as milliseconds, so 2.5 s, and the root of 2.5 / 10 is 0.5.
    EXPECT_DOUBLE_EQ(time.RatioToValue(0.5), 2.5);
    EXPECT_DOUBLE_EQ(time.ParseRatioText(NStringT<60>("2500")), 0.5);
}

// An instance holds its number, its set flag and the interface's own parts.
TEST(NValueFixedRange, InstancesHoldTheirNumberAlone)
{
    // The limits are relative to sizeof(NValue), so a larger base class does not break them, while
    // a new member in the fixed kinds may.
    EXPECT_LE(sizeof(NValueFixedTimeT<10>), sizeof(NValue) + 24);
    EXPECT_LE(sizeof(NValueFixedCountOffT<1, 1000>), sizeof(NValue) + 24);
    EXPECT_LE(sizeof(NValueFixedTimeT<10>) + 64, sizeof(GeneralTime));
    EXPECT_LE(sizeof(NValueFixedCountOffT<1, 1000>) + 64, sizeof(GeneralCount));
}

// The parameters over them face hosts and documents as before.
TEST(NValueFixedRange, ParametersOverThemAnswerAsBefore)
{
    // The general parameters pass storage and range on to their value; the fixed ones need no
    // arguments. The set-up calls must match in each pair, or the answers would differ for that
    // reason alone.
    NParameterDoubleT<GeneralTime, double> general(NTypeStorage<double, double>(0.0), 0.0, 60.0);
    NParameterDoubleT<NValueFixedTimeT<60>, double> fixed;
    general.SetD(nullptr, "Switch time", "~", NStringT<60>(""));
    fixed.SetD(nullptr, "Switch time", "~", NStringT<60>(""));
    NParameterIntT<GeneralCount> generalCount(NTypeStorage<int, int>(1), 1, 1000);
    NParameterIntT<NValueFixedCountOffT<1, 1000>> fixedCount;
    generalCount.SetI(nullptr, "Step count", "~", NStringT<60>(""), 1);
    fixedCount.SetI(nullptr, "Step count", "~", NStringT<60>(""), 1);
    // Takes the common base class, so the same questions can be put to all four parameters.
    auto answers = [](NParameter& p) {
        std::string out;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%a %a %a %d ", p.GetParameterEdited(), p.GetParameterProcessing(),
                      p.GetParameterDefaultValue(), p.GetParameterValueCount());
        out += buffer + Utf8(p.GetParameterValueText()) + " ";
        for (double r : kRatios)
            out += Utf8(p.GetParameterValueTextFrom01(r)) + "|";
        for (char const* t : kTexts)
        {
            std::snprintf(buffer, sizeof buffer, "%a|", p.ParseParameterValueText(NStringT<60>(t)));
            out += buffer;
        }
        return out;
    };
    EXPECT_EQ(answers(general), answers(fixed));
    EXPECT_EQ(answers(generalCount), answers(fixedCount));
    // The parameters are not reset between ratios, so each round starts from the last one's state.
    for (double r : kRatios)
    {
        EXPECT_EQ(general.SetParameterEdited(r), fixed.SetParameterEdited(r)) << r;
        general.SetParameterProcessing(r);
        fixed.SetParameterProcessing(r);
        // The ratios include NaN, for which EXPECT_EQ on the two numbers would fail even if they
        // were identical.
        EXPECT_TRUE(SameBits(*general.processing, *fixed.processing)) << r;
        EXPECT_EQ(answers(general), answers(fixed)) << r;
        EXPECT_EQ(generalCount.SetParameterEdited(r), fixedCount.SetParameterEdited(r)) << r;
        EXPECT_EQ(answers(generalCount), answers(fixedCount)) << r;
    }
}
} // namespace
