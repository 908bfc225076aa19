// The number value types that definitions name: what each creator builds before the element
// is read, and the 16-bit and 64-bit integers read from "value" elements through the loader.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>

#include "base/core/NException.h"
#include "gui/loader/NControlXmlLoader.h"
#include "params/values/NContent.h"
#include "params/values/NValueNumber.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueSignalGeneratorShape.h"
#include "params/values/NValueStepDouble.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace numbervaluetypestest
{
using NValueInt32 = NValueNumber<int, int, 1, 0>;
using NValueInt64 = NValueNumber<long long, long long, 1, 0>;
using NValueInt16 = NValueNumber<short, int, 1, 0>;
using NValueFloat = NValueNumber<float, double, 0, 0>;
using NValueDouble = NValueNumber<double, double, 0, 0>;

// A value built by the loader from a text element.
std::unique_ptr<NValue> Load(NControlXmlLoader& loader, std::string const& element)
{
    // The parsed item is gone when this returns, so a value may not point into it. An unknown type
    // gives a null pointer, which callers have to check or pass through As.
    return std::unique_ptr<NValue>(loader.CreateValue(*loadertest::ParseXml(element)));
}

// The reference points into the object the unique_ptr owns, so it is valid only as long as that
// pointer keeps the value.
template <class T>
T& As(std::unique_ptr<NValue> const& value)
{
    T* const typed = dynamic_cast<T*>(value.get());
    // A function returning a reference cannot use ASSERT, so a wrong class ends the test by
    // throwing. The null case is told apart first, because typeid must not be given a dereferenced
    // null.
    if (typed == nullptr)
        throw std::string("the value is a ") + (value ? typeid(*value).name() : "null");
    return *typed;
}

// The text a user sees, format included. Stored state comes from GetString instead, which leaves
// the format out.
std::string Shown(NValue const& v)
{
    return Utf8(v.GetText_());
}

// Every number-like type's creator defaults: class, number, range, steps, value-set mark,
// origin, and the own cell (the value's number is kept inside it).
TEST(NNumberValueTypesTest, CreatorsBuildTheirClassesWithTheTableDefaults)
{
    NControlXmlLoader loader;
    struct Row
    {
        char const* type;
        std::type_info const& cls;
        // The steps follow from the range for the fractional types: inc is a 4000th and maxinc a
        // 400th. A range of 1 gives 0.00025 and 0.0025; pitch, from -12 to 12, gives 24 / 4000 =
        // 0.006.
        double number, minimum, maximum, inc, maxinc;
        int discrete;
        // Origin is a ratio, not a number: 0 on the range -12 to 12 lies at 12 / 24 = 0.5.
        double origin;
    };
    // The base 10 logarithms of 20 and 20000. The logarithmic frequency keeps its range as
    // exponents, and its default of about 2.643 is the logarithm of 440.
    double const lg20 = 1.3010299956639813, lg20000 = 4.301029995663981;
    Row const rows[] = {
        {"int", typeid(NValueInt32), 0, 0, 1, 1, 10, 1, 0},
        {"int32", typeid(NValueInt32), 0, 0, 1, 1, 10, 1, 0},
        {"int64", typeid(NValueInt64), 0, 0, 1, 1, 10, 1, 0},
        {"int16", typeid(NValueInt16), 0, 0, 1, 1, 10, 1, 0},
        {"float", typeid(NValueFloat), 0, 0, 1, 0.00025, 0.0025, 0, 0},
        {"double", typeid(NValueDouble), 0, 0, 1, 0.00025, 0.0025, 0, 0},
        {"stepdouble", typeid(NValueStepDouble), 0, 0, 1, 0.00025, 0.0025, 0, 0},
        {"percents", typeid(NValuePercents), 0, 0, 1, 0.00025, 0.0025, 0, 0},
        // The definition's range hook derives the shape's steps anew.
        {"signalgeneratorshape", typeid(NValueSignalGeneratorShape), 5, 0, 15, 0.00375, 0.0375, 0, 0},
        {"frequency", typeid(NValueScaleLogT<NValueFrequencyLinear>), 20, 20, 20000, 4.995, 49.95, 0, 0},
        {"frequencylog", typeid(NValueFrequencyLog), 2.6434526764861874, lg20, lg20000, 0.00075, 0.0075, 0, 0},
        {"frequencylinear", typeid(NValueFrequencyLinear), 1000, 20, 20000, 4.995, 49.95, 0, 0},
        {"volume", typeid(NValueVolume), 1, 0, 1, 0.00025, 0.0025, 0, 0},
        {"panorama", typeid(NValuePanorama), 0, -1, 1, 0.0005, 0.005, 0, 0.5},
        {"pitch", typeid(NValuePitch), 0, -12, 12, 0.006, 0.06, 0, 0.5},
        {"timems", typeid(NValueTimeMS), 1, 0, 1, 0.00025, 0.0025, 0, 0},
    };
    // Counts the values that reached the number checks, since a class matching none of the casts
    // below would otherwise pass unchecked.
    int checked = 0;
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.type);
        std::unique_ptr<NValue> const v = Load(loader, std::string(R"(<value type=")") + row.type + R"("/>)");
        ASSERT_NE(v, nullptr);
        // Comparing the type names as strings lets a failure print both classes.
        EXPECT_EQ(std::string(typeid(*v).name()), row.cls.name());
        EXPECT_EQ(Utf8(v->name), "value") << "the type name is not the ID";
        EXPECT_EQ(int(v->discrete), row.discrete) << "value-set mark";
        EXPECT_DOUBLE_EQ(v->GetOrigin(), row.origin);
        // The number and range through the ratio interface, whatever the class's width.
        auto check = [&](auto& n) {
            // The lambda is generic and compiled once for each number class, so the fields are
            // read in their own width and only widened for the comparison.
            EXPECT_TRUE(n.changed);
            EXPECT_DOUBLE_EQ(double(n.GetValue()), row.number);
            EXPECT_TRUE(n.IsDefault()) << "a fresh value stands at its default";
            EXPECT_DOUBLE_EQ(double(n.minimum), row.minimum);
            EXPECT_DOUBLE_EQ(double(n.maximum), row.maximum);
            // The tolerance is relative to the step: for 0.00025 it is 2.5e-11. A fixed one would
            // be too loose for small steps or too tight for large ones.
            EXPECT_NEAR(double(n.increment), row.inc, 1e-7 * row.inc);
            EXPECT_NEAR(double(n.largeIncrement), row.maxinc, 1e-7 * row.maxinc);
            // The address of the number must fall inside the object's own bytes. Storage bound
            // from elsewhere would lie outside this span.
            char const* const self = reinterpret_cast<char const*>(&n);
            char const* const cell = reinterpret_cast<char const*>(n.value);
            EXPECT_TRUE(cell >= self && cell < self + sizeof(n)) << "the number lives in the value's own cell";
            ++checked;
        };
        // The casts aim at the number templates, so classes derived from them are caught too. The
        // last one covers the double variant with a different final template argument.
        if (auto* i32 = dynamic_cast<NValueInt32*>(v.get()))
            check(*i32);
        else if (auto* i64 = dynamic_cast<NValueInt64*>(v.get()))
            check(*i64);
        else if (auto* i16 = dynamic_cast<NValueInt16*>(v.get()))
            check(*i16);
        else if (auto* f = dynamic_cast<NValueFloat*>(v.get()))
            check(*f);
        else if (auto* d = dynamic_cast<NValueDouble*>(v.get()))
            check(*d);
        else if (auto* r = dynamic_cast<NValueNumber<double, double, 0, 1>*>(v.get()))
            check(*r);
    }
    // One check for each of the 16 rows.
    EXPECT_EQ(checked, 16);
}

TEST(NNumberValueTypesTest, TheCreatorsOfStepsAndShapesKeepTheirGrids)
{
    NControlXmlLoader loader;
    // 0.123 lies between two grid points of 0.01 and settles on the nearer one, 0.12.
    std::unique_ptr<NValue> const step = Load(loader, R"(<value type="stepdouble" value="0.123"/>)");
    EXPECT_DOUBLE_EQ(As<NValueStepDouble>(step).GetStep(), 0.01);
    EXPECT_DOUBLE_EQ(As<NValueStepDouble>(step).GetValue(), 0.12) << "text step 0.01";
    std::unique_ptr<NValue> const shape = Load(loader, R"(<value type="signalgeneratorshape" value="20"/>)");
    // 20 is above the shape's maximum of 15, so the definition's own value is clamped while it is
    // read.
    EXPECT_DOUBLE_EQ(As<NValueSignalGeneratorShape>(shape).GetValue(), 15.0);
    EXPECT_DOUBLE_EQ(As<NValueSignalGeneratorShape>(shape).GetStep(), 0.01);
}

// Names of one class share the class; type names fold case.
TEST(NNumberValueTypesTest, NamesOfOneClassAndNamesInCapitals)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const a = Load(loader, R"(<value type="int"/>)");
    std::unique_ptr<NValue> const b = Load(loader, R"(<value type="INT32"/>)");
    std::unique_ptr<NValue> const c = Load(loader, R"(<value type="DOUBLE"/>)");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(typeid(*a).name()), typeid(*b).name());
    EXPECT_NE(dynamic_cast<NValueDouble*>(c.get()), nullptr);
    // An unknown type is not an error for the loader: it returns null and does not raise.
    EXPECT_EQ(Load(loader, R"(<value type="int8"/>)"), nullptr) << "8-bit values have no name";
}

// The worked example: a 16-bit value from -12 to 12 that starts at 0.
TEST(NNumberValueTypesTest, Int16TextsWithAndWithoutFormat)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const plain = Load(loader, R"(<value type="int16" min="-12" max="12" default="0"/>)");
    // A reference into the loaded value, so the checks below all act on the same object.
    NValueInt16& v = As<NValueInt16>(plain);
    EXPECT_EQ(Shown(v), "0");
    struct Row
    {
        char const* name;
        char const* text;
        bool changed;
        short number;
    };
    // The rows run in order on one value, and each "changed" depends on the row before. " 5" reads
    // as 0 and changes the 12 left by "99"; "+5" also reads as 0 and so changes nothing.
    Row const rows[] = {
        {"-5", "-5", true, -5},
        {"-5 again", "-5", false, -5},
        {"letters", "abc", true, 0},
        {"99 is clamped", "99", true, 12},
        {"a blank ends it", " 5", true, 0},
        {"+5", "+5", false, 0},
        {"12.7", "12.7", true, 12},
        {"unit", "-3 bpm", true, -3},
    };
    for (Row const& row : rows)
    {
        // SetText_ reports whether the number moved, not whether the text was understood: "abc"
        // returns true because it turned -5 into 0.
        EXPECT_EQ(v.SetText_(Text(row.text)), row.changed) << row.name;
        EXPECT_EQ(v.GetValue(), row.number) << row.name;
    }

    std::unique_ptr<NValue> const formatted =
        Load(loader, R"(<value type="int16" min="-12" max="12" default="0" format="{0} bpm"/>)");
    NValueInt16& f = As<NValueInt16>(formatted);
    EXPECT_EQ(Shown(f), "0 bpm");
    // The unit is optional when typing: a bare "7" is accepted although the format shows "7 bpm".
    EXPECT_TRUE(f.SetText_(Text("7")));
    EXPECT_EQ(f.GetValue(), 7);
    EXPECT_EQ(Shown(f), "7 bpm");
    // Moves the number away from 7, so that the next call has something to change.
    f.SetText_(Text("3"));
    EXPECT_TRUE(f.SetText_(Text("7 bpm")));
    EXPECT_EQ(f.GetValue(), 7);
    EXPECT_TRUE(f.SetText_(Text("abc")));
    EXPECT_EQ(f.GetValue(), 0) << "a field of letters reads 0";
    f.SetText_(Text("4"));
    // The mark is cleared by hand, because the calls before have set it and the next check asks
    // whether it stays down.
    f.changed = false;
    EXPECT_FALSE(f.SetText_(Text("")));
    EXPECT_EQ(f.GetValue(), 4);
    EXPECT_FALSE(f.changed) << "an empty text matches no field and leaves the mark";
    EXPECT_EQ(Utf8(f.GetString()), "4") << "stored state ignores the format";
    // ParseString accepts the unit although GetString does not write it.
    f.ParseString(Text("-2 bpm"));
    EXPECT_EQ(f.GetValue(), -2);
    // From -12 to 12, 6 lies 18 of 24 steps up, which is 0.75.
    EXPECT_DOUBLE_EQ(f.ParseRatioText(Text("6 bpm")), 0.75);
    EXPECT_EQ(Utf8(f.GetRatioText(1.0)), "12 bpm");
}

TEST(NNumberValueTypesTest, TheDefinitionsDefaultRule)
{
    NControlXmlLoader loader;
    // No "default" is given, so 7 serves as both the number and the default.
    std::unique_ptr<NValue> const only = Load(loader, R"(<value type="int16" value="7" max="10"/>)");
    NValueInt16& v = As<NValueInt16>(only);
    EXPECT_EQ(v.GetValue(), 7);
    EXPECT_EQ(v.defaultValue, 7) << "a value without default is the default";
    EXPECT_TRUE(v.IsDefault());
    v.SetText_(Text("2"));
    EXPECT_FALSE(v.IsDefault());
    // Cleared first, to show that SetDefault raises the mark itself.
    v.changed = false;
    v.SetDefault();
    EXPECT_EQ(v.GetValue(), 7);
    EXPECT_TRUE(v.changed);

    std::unique_ptr<NValue> const both = Load(loader, R"(<value type="int64" default="3" value="8" max="10"/>)");
    // With both attributes given, "value" sets the number and "default" only the number to return
    // to.
    EXPECT_EQ(As<NValueInt64>(both).GetValue(), 8);
    EXPECT_EQ(As<NValueInt64>(both).defaultValue, 3);
    std::unique_ptr<NValue> const out = Load(loader, R"(<value type="int16" default="50" max="10"/>)");
    EXPECT_EQ(As<NValueInt16>(out).GetValue(), 10) << "clamped by the range hook";
    // An "id" replaces the name; without one the name is "value", as the table of defaults shows.
    EXPECT_EQ(Utf8(Load(loader, R"(<value type="int16" id="Beats"/>)")->name), "Beats");
}

TEST(NNumberValueTypesTest, RatioMappingRoundsHalfUp)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const loaded = Load(loader, R"(<value type="int16" min="0" max="10" value="5"/>)");
    NValueInt16& v = As<NValueInt16>(loaded);
    // 5 of 10. The rows below use the same range, so a ratio times 10 is the number before
    // rounding.
    EXPECT_DOUBLE_EQ(v.GetRatio(), 0.5);
    struct Row
    {
        double ratio;
        short number;
    };
    // 0.25 gives 2.5 and rounds up to 3, 0.24 gives 2.4 and falls to 2, and 0.05 gives 0.5 and
    // becomes 1. Ratios outside 0 to 1 end at the limits.
    Row const rows[] = {{0.25, 3}, {0.24, 2}, {1.7, 10}, {-0.3, 0}, {0.05, 1}, {0.049, 0}};
    for (Row const& row : rows)
    {
        v.SetRatio(row.ratio);
        EXPECT_EQ(v.GetValue(), row.number) << row.ratio;
    }
    EXPECT_EQ(Utf8(v.GetRatioText(0.25)), "3");
    EXPECT_EQ(Utf8(v.GetRatioText(1.7)), "17") << "the ratio text is not clamped";
    // Going from text to ratio does clamp: 20 on a range up to 10 gives 1, not 2.
    EXPECT_DOUBLE_EQ(v.ParseRatioText(Text("20")), 1.0);

    std::unique_ptr<NValue> const single = Load(loader, R"(<value type="int64" min="5" max="5"/>)");
    // An empty range would divide by 0, so the ratio is defined as 0 while the single number still
    // counts as one.
    EXPECT_EQ(single->GetRatio(), 0.0);
    EXPECT_EQ(single->GetAvailableValueCount(), 1);

    // A 16-bit range wider than 16 bits can count maps through 32 bits.
    std::unique_ptr<NValue> const wide = Load(loader, R"(<value type="int16" min="-30000" max="30000"/>)");
    wide->SetRatio(1.0);
    EXPECT_EQ(As<NValueInt16>(wide).GetValue(), 30000);
    EXPECT_DOUBLE_EQ(wide->GetRatio(), 1.0);
    // The span of 60000 does not fit in a short, so the arithmetic has to be wider: -30000 + 0.75
    // * 60000 = 15000.
    wide->SetRatio(0.75);
    EXPECT_EQ(As<NValueInt16>(wide).GetValue(), 15000);
    EXPECT_EQ(wide->GetAvailableValueCount(), 60001);
    // 60000 / 4000 = 15.
    EXPECT_EQ(As<NValueInt16>(wide).increment, 15);

    // The whole 64-bit range: ratios at and near 1 reach the top, not the bottom.
    std::unique_ptr<NValue> const whole =
        Load(loader, R"(<value type="int64" min="-9223372036854775807" max="9223372036854775807"/>)");
    struct Far
    {
        double ratio;
        char const* shown;
    };
    // The span is close to 2^64 and fits neither a signed 64-bit integer nor, exactly, a double.
    // Converting without a guard at the top could flip the sign, so both ends and ratios beyond
    // them are checked.
    Far const far[] = {{1.0, "9223372036854775807"},
                       {1.3, "9223372036854775807"},
                       {0.0, "-9223372036854775807"},
                       {-0.5, "-9223372036854775807"}};
    for (Far const& f : far)
    {
        whole->SetRatio(f.ratio);
        EXPECT_EQ(Shown(*whole), f.shown) << f.ratio;
    }
    // 0.99 of the way up is about 9.04e18, so the bound of 9.0e18 proves the result is near the
    // top without depending on the last digits.
    whole->SetRatio(0.99);
    EXPECT_GT(As<NValueInt64>(whole).GetValue(), 9000000000000000000LL);
    EXPECT_EQ(Utf8(whole->GetRatioText(1.0)), "9223372036854775807");
}

TEST(NNumberValueTypesTest, StepsFromTheRangeAndFromTheDefinition)
{
    NControlXmlLoader loader;
    struct Row
    {
        char const* element;
        long long inc, maxinc;
    };
    // Without "inc" the step is the range divided by 4000, cut to a whole number and at least 1:
    // 7999 gives 1, 8000 gives 2. The large step is ten times that. A given "inc" above the large
    // step raises it, as 20 does, but an explicit "maxinc" stands even below the step.
    Row const rows[] = {
        {R"(<value type="int16" max="10"/>)", 1, 10},
        {R"(<value type="int16" max="10" inc="2"/>)", 2, 10},
        {R"(<value type="int16" max="10" inc="20"/>)", 20, 20},
        {R"(<value type="int16" max="10" inc="2" maxinc="5"/>)", 2, 5},
        {R"(<value type="int64" max="100000"/>)", 25, 250},
        {R"(<value type="int64" max="7999"/>)", 1, 10},
        {R"(<value type="int64" max="8000"/>)", 2, 20},
        {R"(<value type="int" max="40000" maxinc="3"/>)", 10, 3},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.element);
        std::unique_ptr<NValue> const v = Load(loader, row.element);
        // The rows mix three widths, so the fields are read through whichever class was built. As
        // in the last branch throws if it is none of them.
        if (auto* i16 = dynamic_cast<NValueInt16*>(v.get()))
        {
            EXPECT_EQ(i16->increment, row.inc);
            EXPECT_EQ(i16->largeIncrement, row.maxinc);
        }
        else if (auto* i32 = dynamic_cast<NValueInt32*>(v.get()))
        {
            EXPECT_EQ(i32->increment, row.inc);
            EXPECT_EQ(i32->largeIncrement, row.maxinc);
        }
        else
        {
            EXPECT_EQ(As<NValueInt64>(v).increment, row.inc);
            EXPECT_EQ(As<NValueInt64>(v).largeIncrement, row.maxinc);
        }
    }
    std::unique_ptr<NValue> const d = Load(loader, R"(<value type="double" max="2" inc="0.5"/>)");
    EXPECT_DOUBLE_EQ(As<NValueDouble>(d).increment, 0.5);
    // The range of 2 alone would give a large step of 0.005. It is raised to 0.5 so as not to be
    // smaller than the step.
    EXPECT_DOUBLE_EQ(As<NValueDouble>(d).largeIncrement, 0.5);
    std::unique_ptr<NValue> const n = Load(loader, R"(<value type="double" inc="nan"/>)");
    EXPECT_DOUBLE_EQ(As<NValueDouble>(n).increment, 0.00025) << "a step that is no number is ignored";
}

TEST(NNumberValueTypesTest, WheelAndKeySteps)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const loaded = Load(loader, R"(<value type="int16" max="10" value="5"/>)");
    NValueInt16& v = As<NValueInt16>(loaded);
    struct Row
    {
        char const* name;
        int notches;
        short moved;
    };
    // With a step of 1, the rows fit a quarter of the notches cut toward 0, but at least one step
    // for any turn: 3 gives 1, 8 gives 2, -9 gives -2. Zero notches move nothing.
    Row const wheel[] = {{"3 notches", 3, 1},    {"8 notches", 8, 2},  {"5 notches", 5, 1},
                         {"-9 notches", -9, -2}, {"-1 notch", -1, -1}, {"0 notches", 0, 0}};
    for (Row const& row : wheel)
    {
        v.SetText_(Text("5"));
        v.changed = false;
        v.Increase(row.notches);
        EXPECT_EQ(v.GetValue(), 5 + row.moved) << row.name;
        // The mark is raised even by 0 notches, so it does not prove that the number moved.
        EXPECT_TRUE(v.changed) << row.name;
    }
    v.SetText_(Text("5"));
    // The second argument doubles the step that many times: 2 gives 4, taking 5 to 1, and 3 gives
    // 8, taking 1 to 9.
    EXPECT_TRUE(v.UpDown(-1, 2));
    EXPECT_EQ(v.GetValue(), 1);
    v.UpDown(1, 3);
    EXPECT_EQ(v.GetValue(), 9);
    v.SetText_(Text("0"));
    v.UpDown(1, 4);
    EXPECT_EQ(v.GetValue(), 10) << "the doubled step is capped at the large step";
    v.changed = false;
    // The result tells whether the number moved, while the mark is raised either way.
    EXPECT_FALSE(v.UpDown(1, 0)) << "at the maximum";
    EXPECT_TRUE(v.changed);
}

TEST(NNumberValueTypesTest, A64BitValueWithMinimumAboveMaximumEndsAtTheMinimum)
{
    NControlXmlLoader loader;
    // The limits are reversed on purpose. Each way of setting the number below ends at 100000, so
    // the minimum wins when both limits cannot hold.
    std::unique_ptr<NValue> const loaded = Load(loader, R"(<value type="int64" min="100000" max="0"/>)");
    NValueInt64& v = As<NValueInt64>(loaded);
    EXPECT_EQ(v.GetValue(), 100000);
    v.SetText_(Text("5"));
    EXPECT_EQ(v.GetValue(), 100000);
    // Here the span is negative, and the ratio path must still come out at the minimum.
    v.SetRatio(0.0);
    EXPECT_EQ(v.GetValue(), 100000);
    v.UpDown(-1, 0);
    EXPECT_EQ(v.GetValue(), 100000);
    v.Increase(8);
    EXPECT_EQ(v.GetValue(), 100000);
    v.ParseString(Text("7"));
    EXPECT_EQ(v.GetValue(), 100000);
    v.SetDefault();
    EXPECT_EQ(v.GetValue(), 100000);
}

TEST(NNumberValueTypesTest, A64BitRangeCountsItsLow32Bits)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const v = Load(loader, R"(<value type="int64" max="4294967296"/>)");
    EXPECT_EQ(As<NValueInt64>(v).maximum, 4294967296LL);
    // The count is 4294967296 + 1 = 2^32 + 1, and its low 32 bits are 1.
    EXPECT_EQ(v->GetAvailableValueCount(), 1);
    std::unique_ptr<NValue> const w = Load(loader, R"(<value type="int64" min="-3" max="4294967299"/>)");
    // From -3 to 4294967299 there are 2^32 + 7 numbers, which leaves 7.
    EXPECT_EQ(w->GetAvailableValueCount(), 7);
    v->SetText_(Text("4294967295"));
    EXPECT_EQ(Shown(*v), "4294967295") << "64-bit texts are whole";
    // This ratio is only about 2.3e-10 below 1, so a tolerance of 1e-15 is needed to tell it from
    // the maximum.
    EXPECT_NEAR(v->GetRatio(), 4294967295.0 / 4294967296.0, 1e-15);
}

TEST(NNumberValueTypesTest, TheValueSetMenu)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const v = Load(loader, R"(<value type="int16" min="-2" max="2"/>)");
    // Five numbers from -2 to 2, both ends included. An assertion, because the loop asks for
    // exactly these indices.
    ASSERT_EQ(v->GetAvailableValueCount(), 5);
    char const* const texts[] = {"-2", "-1", "0", "1", "2"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Utf8(v->GetAvailableValueContent(i).GetText()), texts[i]) << i;
    // An index counts from the minimum: -2 + 3 = 1.
    v->SetAvailableValue(3);
    EXPECT_EQ(As<NValueInt16>(v).GetValue(), 1);
    EXPECT_EQ(int(v->discrete), 1);
}

// Digits beyond what the type holds used to wrap ("99999" into a 16-bit value read -31073);
// the number is now held at the type's end before the range applies.
TEST(NNumberValueTypesTest, OverlongDecimalTextIsClampedNotWrapped)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const small = Load(loader, R"(<value type="int16" max="100"/>)");
    std::unique_ptr<NValue> const big =
        Load(loader, R"(<value type="int64" min="-9223372036854775807" max="9223372036854775807"/>)");
    std::unique_ptr<NValue> const formatted =
        Load(loader, R"(<value type="int16" min="-50" max="100" format="{0} bpm"/>)");
    std::unique_ptr<NValue> const int32 = Load(loader, R"(<value type="int" min="-50" max="100"/>)");
    struct Row
    {
        char const* name;
        // A borrowed pointer; the four values above own the objects and outlive the table.
        NValue* value;
        char const* text;
        char const* shown;
    };
    // Many of these texts would wrap to an innocent number: 65537 and -65535 both become 1 in 16
    // bits, and 2^64 + 5 becomes 5 in 64 bits. The expected results are the limits of the range.
    Row const rows[] = {
        {"int16 99999999999", small.get(), "99999999999", "100"},
        {"int16 99999", small.get(), "99999", "100"},
        {"int16 65537", small.get(), "65537", "100"},
        {"int16 -65535", small.get(), "-65535", "0"},
        {"int64 huge", big.get(), "99999999999999999999", "9223372036854775807"},
        {"int64 huge negative", big.get(), "-99999999999999999999", "-9223372036854775807"},
        {"int64 2^64 + 5", big.get(), "18446744073709551621", "9223372036854775807"},
        {"int64 fits", big.get(), "-9223372036854775806", "-9223372036854775806"},
        {"formatted 70000 bpm", formatted.get(), "70000 bpm", "100 bpm"},
        {"formatted -4294967296", formatted.get(), "-4294967296", "-50 bpm"},
        {"int32 4294967297", int32.get(), "4294967297", "100"},
        {"int32 -2147483649", int32.get(), "-2147483649", "-50"},
    };
    for (Row const& row : rows)
    {
        // Starting from 1 makes the outcome telling: a text that was ignored, or 65537 wrapped to
        // 1, would still show 1 instead of the limit.
        row.value->SetText_(Text("1"));
        row.value->SetText_(Text(row.text));
        EXPECT_EQ(Shown(*row.value), row.shown) << row.name << " typed";
        // Reset again, so the stored path cannot pass on the result of the typed one.
        row.value->SetText_(Text("1"));
        row.value->ParseString(Text(row.text));
        if (row.value != formatted.get())
        {
            EXPECT_EQ(Shown(*row.value), row.shown) << row.name << " stored";
        }
    }
    // The text is held at the end of the type, then at the range 0 to 100, and so gives the ratio
    // 1.
    EXPECT_EQ(small->ParseRatioText(Text("99999")), 1.0);
    EXPECT_EQ(small->ParseRatioText(Text("-99999")), 0.0);
    EXPECT_EQ(formatted->ParseRatioText(Text("99999 bpm")), 1.0);
    std::unique_ptr<NValue> const wide = Load(loader, R"(<value type="int64" min="-99" max="99"/>)");
    EXPECT_EQ(wide->ParseRatioText(Text("-99999999999999999999")), 0.0);
    // A wrapped -1 would give 98 / 198, about 0.49, on this range.
    EXPECT_EQ(wide->ParseRatioText(Text("18446744073709551615")), 1.0) << "2^64 - 1 used to wrap to -1";
}

// Stepping past the ends of the type holds there instead of wrapping to the other end.
TEST(NNumberValueTypesTest, StepsAtTheTypesLimitsHoldThere)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const v = Load(loader, R"(<value type="int16" min="-32768" max="32767" value="32760"/>)");
    // 65535 / 4000 is 16.38, cut to 16.
    EXPECT_EQ(As<NValueInt16>(v).increment, 16);
    // Only 7 remain to the top. A step of 16 doubled ten times, even when capped at the large
    // step, goes past 32767, where a short would turn negative.
    v->UpDown(1, 10);
    EXPECT_EQ(As<NValueInt16>(v).GetValue(), 32767);
    v->SetText_(Text("-32760"));
    // The same at the other end: -32760 has only 8 left above the lowest short, less than one step
    // of 16.
    v->Increase(-40);
    EXPECT_EQ(As<NValueInt16>(v).GetValue(), -32768);
    std::unique_ptr<NValue> const w = Load(
        loader,
        R"(<value type="int64" min="-9223372036854775807" max="9223372036854775807" value="9223372036854775000"/>)");
    // 807 below the top, with a step of about 4.6e15, so the sum would overflow 64 bits if it were
    // formed unchecked.
    w->UpDown(3, 30);
    EXPECT_EQ(Shown(*w), "9223372036854775807");
    std::unique_ptr<NValue> const huge = Load(
        loader,
        R"(<value type="int64" min="-9223372036854775808" max="9223372036854775807" inc="9223372036854775807" maxinc="9223372036854775807"/>)");
    // Doubling the largest step would overflow before any addition, so the cap at the large step
    // has to come first. From 0 one such step down gives the number expected below.
    huge->UpDown(-1, 3);
    EXPECT_EQ(Shown(*huge), "-9223372036854775807");
    // Only 1 is left to the minimum now, and the same step must stop there.
    huge->UpDown(-1, 3);
    EXPECT_EQ(Shown(*huge), "-9223372036854775808") << "a second largest step holds at the minimum";
}

TEST(NNumberValueTypesTest, FrequencyTypesReadTheirDefinitions)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const log = Load(loader, R"(<value type="frequencylog" value="3"/>)");
    // The stored number is the exponent and the text shows the frequency: 10^3 = 1000.
    EXPECT_EQ(Shown(*log), "1000 Hz");
    std::unique_ptr<NValue> const scaled =
        Load(loader, R"(<value type="frequency" min="100" max="10000" value="1000"/>)");
    // Between 100 and 10000, 1000 is the middle of the exponents 2, 3 and 4. Linear travel would
    // give about 0.09.
    EXPECT_NEAR(scaled->GetRatio(), 0.5, 1e-12) << "logarithmic travel";
    struct Refused
    {
        char const* definition;
        char const* message;
    };
    // A logarithm needs limits above 0, so these definitions raise while loading. The message says
    // which limit is wrong.
    Refused const refused[] = {
        {R"(<value type="frequency" min="0"/>)", "The minimum of a logarithmic range must be above 0."},
        // A maximum of 0 or below would make every ratio a NaN.
        {R"(<value type="frequency" min="1" max="-1"/>)", "The maximum of a logarithmic range must be above 0."},
        {R"(<value type="frequency" max="0"/>)", "The maximum of a logarithmic range must be above 0."},
    };
    for (Refused const& r : refused)
    {
        SCOPED_TRACE(r.definition);
        try
        {
            // The result is dropped because only the exception counts. If nothing is raised, the
            // temporary pointer frees the value and the next line reports it.
            Load(loader, r.definition);
            ADD_FAILURE() << "no exception";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Utf8(e.message), r.message);
        }
    }
    std::unique_ptr<NValue> const linear = Load(loader, R"(<value type="frequencylinear"/>)");
    // The linear type starts at 1000 without any attribute, unlike "frequency", which starts at
    // its minimum of 20.
    EXPECT_EQ(Shown(*linear), "1000 Hz");
}
} // namespace numbervaluetypestest
