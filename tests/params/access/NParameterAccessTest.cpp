/*
 * Follows a macro-control or modulator value through one parameter access: expression, optional
 * shape curve, inversion and range mode, down to the value for the target. An expression has to be
 * set and enabled before ParseParameterExpression compiles it, and RefreshReferences must run
 * before a transfer that reads other targets or macro controls. The store tests send the same
 * settings through XML and compare what is written, left out and filled in on load. Several tests
 * write bounds straight into their storage, as in *a->Value.value.value, to get exact numbers
 * without going through the setters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/access/NRangeMode.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/params/access/NAccessTestSupport.h"

namespace
{

// Keeps the order of registration, so the comparisons below check position as well as content: x
// comes first whenever an expression has variables.
std::vector<std::string> VariableNames(NParameterAccess::NParameterExpression const& e)
{
    std::vector<std::string> names;
    for (int i = 0; i < e.parameters.names.GetCount(); ++i)
        names.push_back(Utf8(e.parameters.names[i]));
    return names;
}

TEST(NParameterExpressionText, ReferencesBecomeVariables)
{
    struct Case
    {
        char const* text;
        bool identity;
        std::vector<std::string> variables;
    };
    // Identity texts register no variables, and "1+", which does not parse, falls back to identity
    // too. "p1+p1" registers p1 once. The scan also picks up the p inside "exp", so p becomes a
    // variable although the function still works. At most four digits are taken, so "p12345"
    // yields p1234.
    Case const cases[] = {
        {"  X ", true, {}},
        {"x", true, {}},
        {"p1+p1", false, {"x", "p1"}},
        {"mp1*p1", false, {"x", "mp1", "p1"}},
        {"exp(x)", false, {"x", "p"}},
        {"P2 + mP-2", false, {"x", "p2", "mp-2"}},
        {"p12345", false, {"x", "p1234"}},
        {"1+", true, {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        NParameterAccess::NParameterExpression e{NStringT<60>(c.text)};
        EXPECT_EQ(e.identity, c.identity);
        EXPECT_EQ(VariableNames(e), c.variables);
        EXPECT_EQ(Utf8(e.text), c.text) << "the text stays as typed";
    }
    NParameterAccess::NParameterExpression e{NStringT<60>("mp-2")};
    ASSERT_EQ(e.references.GetCount(), 1);
    // The index is the typed number less one: -2 becomes -3. Negative numbers are kept as they
    // are, so code that reads a reference must check the index before using it.
    EXPECT_EQ(e.references[0].index, -3);
    EXPECT_EQ(e.references[0].isMultiParameter, 1);
    NParameterAccess::NParameterExpression p{NStringT<60>("exp(x)")};
    // Sets the stray variable p to a known 0. Evaluate(1.0) passes 1 as x, so the result must be
    // e.
    p.references[0].value = 0.0;
    EXPECT_DOUBLE_EQ(p.Evaluate(1.0), std::exp(1.0)) << "exp is the function, p reads 0";
}

TEST(NParameterAccessTransfer, ExpressionResultsAreClamped)
{
    struct Case
    {
        char const* text;
        double in;
        double out;
    };
    // Each result is limited to 0..1: 0.5 + 1.2 = 1.7 gives 1 and 0.5 - 0.7 = -0.2 gives 0.
    // asin(2) is NaN, which no ordinary comparison would limit, and it comes out as 1.
    Case const cases[] = {{"x+1.2", 0.5, 1.0}, {"x-0.7", 0.5, 0.0}, {"asin(2)", 0.5, 1.0}, {"x*x", 0.5, 0.25},
                          {"x", 0.3, 0.3}};
    NAccessFixture f;
    for (Case const& c : cases)
    {
        auto a = f.Access("Mix");
        a->ParameterExpression = NStringT<60>(c.text);
        a->ParameterExpressionEnabled = true;
        // Compiling comes after the text and the flag are set, since it works from what the access
        // holds at that moment.
        a->ParseParameterExpression(NStringT<60>(), false);
        EXPECT_DOUBLE_EQ(a->ApplyExpression(c.in, false), c.out) << c.text;
        EXPECT_DOUBLE_EQ(a->ApplyExpression(c.in, true), c.in) << "only in the chosen place";
    }
}

TEST(NParameterAccessTransfer, RangeModesSpreadTheControl)
{
    // Here a stands for Value, b for MaxValue and r for Range. The last three fields are the
    // results at the control positions -1, 0 and +1.
    struct Case
    {
        int mode;
        double a, b, r;
        double atMinus1, atZero, atPlus1;
    };
    // Mode 0 keeps the centre and gives up width: 0.9 leaves 0.1 above it, so the spread is
    // 0.8..1.0. Mode 1 keeps the width of 1 and moves the centre to 0.5. Mode 2 at 0 gives 0.2 +
    // 0.5 / 2 = 0.45, and mode 3 mirrors it to 0.6 - 0.25 = 0.35. Modes 0 to 3 ignore MaxValue in
    // the sense that Range sets their width. An unknown mode such as 9 returns Value at each
    // position.
    Case const cases[] = {
        {0, 0.9, 1.0, 1.0, 0.8, 0.9, 1.0},  // around 0.9, narrowed to fit
        {1, 0.9, 1.0, 1.0, 0.0, 0.5, 1.0},  // centre pushed in to 0.5
        {2, 0.2, 1.0, 0.5, 0.2, 0.45, 0.7}, // upwards
        {3, 0.6, 1.0, 0.5, 0.6, 0.35, 0.1}, // downwards
        {4, 0.2, 0.6, 1.0, 0.2, 0.4, 0.6},  // from Value to MaxValue
        {9, 0.3, 0.6, 1.0, 0.3, 0.3, 0.3},
    };
    for (Case const& c : cases)
    {
        EXPECT_NEAR(NRangeMode::GetValue(-1.0, c.a, c.b, c.r, c.mode, 0), c.atMinus1, 1e-12) << c.mode;
        EXPECT_NEAR(NRangeMode::GetValue(0.0, c.a, c.b, c.r, c.mode, 0), c.atZero, 1e-12) << c.mode;
        EXPECT_NEAR(NRangeMode::GetValue(1.0, c.a, c.b, c.r, c.mode, 0), c.atPlus1, 1e-12) << c.mode;
        // Inversion swaps the ends, so position +1 with the last argument set must give what -1
        // gives without it.
        EXPECT_NEAR(NRangeMode::GetValue(1.0, c.a, c.b, c.r, c.mode, 1), c.atMinus1, 1e-12) << "inverted";
    }
    double const nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(NRangeMode::GetValue(0.0, nan, 0.0, 1.0, 4, 0), 1.0) << "a NaN result gives 1";
}

TEST(NParameterAccessTransfer, UseFirstRangeTakesBoundsButNotInvert)
{
    NAccessFixture f;
    auto first = f.Access("Mix");
    auto second = f.Access("Time");
    *first->Value.value.value = 0.2;
    *first->MaxValue.value.value = 0.6;
    second->UseFirstRange = true;
    second->Invert = true;
    // The bounds 0.2..0.6 come from the first access but the inversion is the second one's own, so
    // full control gives the lower bound 0.2. The first access, not inverted, gives 0.6 for the
    // same input.
    EXPECT_NEAR(second->TransferMacroControl(1.0, first.get()), 0.2, 1e-12);
    EXPECT_NEAR(first->TransferMacroControl(1.0, first.get()), 0.6, 1e-12);
    second->UseFirstRange = false;
    EXPECT_NEAR(second->TransferMacroControl(1.0, first.get()), 0.0, 1e-12) << "own 0..1, inverted";
    // The bipolar 0.5 maps to 0.5 * 0.5 + 0.5 = 0.75 and is then inverted to 0.25 in the access's
    // own range 0..1.
    EXPECT_NEAR(second->TransferModulator(0.5, first.get()), 0.25, 1e-12);
}

// The transfer curve law: a macro control's value v becomes Shape(v) before its range; a
// modulator's bipolar c becomes 2 Shape(c / 2 + 1 / 2) - 1. The curve here is a broken line
// through (0, 0), (0.2, 0.7), (1, 1), sampled away from its ends and its middle, and the
// range Value 0.2 .. MaxValue 0.6 maps y to 0.2 + 0.4 y.
TEST(NParameterAccessTransfer, TransferCurveShapesTheTargetValue)
{
    // The slopes are 0.7 / 0.2 = 3.5 up to the knee and 0.3 / 0.8 beyond it.
    auto brokenLine = [](double x) { return x < 0.2 ? 3.5 * x : 0.7 + 0.3 * (x - 0.2) / 0.8; };
    NAccessFixture f;
    auto a = f.Access("Mix");
    *a->Value.value.value = 0.2;
    *a->MaxValue.value.value = 0.6;
    a->rangeMode = 4;
    EXPECT_EQ(a->shape, nullptr) << "an access without a shape holds none";
    NEnvelope& shape = a->MakeShape();
    EXPECT_EQ(&a->MakeShape(), &shape) << "made once";
    auto* knee = new NEnvelopeItem(0.2, 0.7, 0.0);
    shape.points.Add(knee);
    // The knee is appended behind the end points a new shape already has, so the points need
    // sorting by position before the evaluator reads them. Initialize comes last, as it takes the
    // curve in its final state.
    shape.Sort();
    shape.BumpChangeStamp();
    ASSERT_TRUE(a->shapeEvaluator->Initialize(shape, 0, 1));
    a->ShapeEnabled = true;
    // At v = 0.1 the curve gives 0.35 and the range 0.2 + 0.4 * 0.35 = 0.34.
    for (double const v : {0.1, 0.3, 0.8})
        EXPECT_NEAR(a->TransferMacroControl(v, a.get()), 0.2 + 0.4 * brokenLine(v), 1e-9) << "macro control at " << v;
    // At c = 0.1 the curve is read at 0.55 and gives 0.83125, so the target value is 0.5325.
    for (double const c : {-0.7, 0.1, 0.9})
        EXPECT_NEAR(a->TransferModulator(c, a.get()), 0.2 + 0.4 * brokenLine(0.5 * c + 0.5), 1e-9)
            << "modulator at " << c;
    // A document's shape is made on load and gives the same transfer, bit for bit.
    NXmlItem saved;
    {
        NXmlStore store(&saved, NXmlStore::kStoring);
        a->Store(store, nullptr);
    }
    auto b = f.Access("Mix");
    {
        NXmlStore store(&saved, 0);
        b->Store(store, nullptr);
    }
    // No MakeShape or Initialize is called on b, so loading alone has to create the curve and
    // prepare its evaluator.
    ASSERT_NE(b->shape, nullptr);
    ASSERT_TRUE(b->ShapeEnabled);
    for (double const v : {0.1, 0.3, 0.8})
        EXPECT_EQ(b->TransferMacroControl(v, b.get()), a->TransferMacroControl(v, a.get())) << "loaded, at " << v;
    // Switched off, the curve is the identity.
    a->ShapeEnabled = false;
    // -0.7 maps to 0.15 and passes unshaped, giving 0.26. With the curve on, 0.15 would become
    // 0.525 and the result 0.41.
    EXPECT_NEAR(a->TransferModulator(-0.7, a.get()), 0.2 + 0.4 * 0.15, 1e-9);
}

TEST(NParameterAccessTransfer, ReferencesReadTargetsAndMacroControls)
{
    NAccessFixture f;
    // The two values differ so that reading the wrong macro control would show: mp2 must give 0.1,
    // not 0.7.
    f.host.macros = {0.7, 0.1};
    auto a = f.Access("Mix");
    auto b = f.Access("Time");
    a->ParameterExpression = NStringT<60>("p2+mp2+p7+mp9");
    a->ParameterExpressionEnabled = true;
    a->ParseParameterExpression(NStringT<60>(), false);
    // References to p are resolved by position in this array, so p2 is its second entry, b. Its
    // two entries leave p7 without a target, and the expression then reads 0 for it.
    NParameterAccess* set[2] = {a.get(), b.get()};
    a->RefreshReferences(set, 2);
    EXPECT_NEAR(a->ApplyExpression(0.0, false), 0.2 + 0.1, 1e-12) << "time 2 of 10 and macro 2; the rest read 0";

    a->ManageDependency(5, true);
    // mp2, then the target's index (0) read as a macro-control number.
    std::vector<std::pair<int, int>> const expected{{1, 5}, {0, 5}};
    EXPECT_EQ(f.host.dependents, expected);
}

// Store handles both directions. The kStoring flag makes it write the access into the item, and
// the flag 0 used by Load makes it read.
void Save(NParameterAccess& a, NXmlItem& item)
{
    NXmlStore store(&item, NXmlStore::kStoring);
    a.Store(store, nullptr);
}

void Load(NParameterAccess& a, NXmlItem& item)
{
    NXmlStore store(&item, 0);
    a.Store(store, nullptr);
}

// Builds documents attribute by attribute, so that a test can leave some out or give values that
// saving would not produce.
void Set(NXmlItem& item, char const* key, NVariant const& v)
{
    item.SetAttribute(NStringAndHashT<24>(NStringT<60>(key)), v);
}

TEST(NParameterAccessStore, LoadingFollowsTheDocument)
{
    NAccessFixture f;
    NParameterAccess a(&f.host);
    EXPECT_EQ(a.rangeMode, 4) << "a new access spreads from Value to MaxValue";
    NXmlItem item;
    // The document names the parameter "OldCutoff", which the host resolves to index 1. The access
    // then takes the current name, so saving does not write the old one again.
    Set(item, "ParameterName", NVariant("OldCutoff"));
    Load(a, item);
    // A missing attribute does not keep the constructed value: the constructor sets mode 4, while
    // loading without FullRange sets 0. Changing either default must leave the other alone, or
    // saved documents will load differently.
    EXPECT_EQ(a.rangeMode, 0) << "no FullRange in the document loads mode 0";
    EXPECT_EQ(a.parameterIndex, 1);
    EXPECT_EQ(Utf8(a.ParameterName), "Cutoff") << "saved again under the current identifier";
    EXPECT_DOUBLE_EQ(a.Value.GetEdited(), 0.5) << "the stored default of Value";
    EXPECT_TRUE(a.ParameterEnabled);

    NParameterAccess b(&f.host);
    NXmlItem empty;
    // An empty name ends loading early. Name and FullRange follow it with real values, so the
    // unchanged Name and the mode still at 4, neither 2 nor 0, show that they were not read.
    Set(empty, "ParameterName", NVariant(""));
    Set(empty, "Name", NVariant("Label"));
    Set(empty, "FullRange", NVariant(int32_t(2)));
    Load(b, empty);
    EXPECT_FALSE(b.ParameterEnabled);
    EXPECT_EQ(b.parameterIndex, 0);
    EXPECT_TRUE(b.Name.IsEmpty()) << "an empty name stops reading";
    EXPECT_EQ(b.rangeMode, 4);
}

TEST(NParameterAccessStore, SettingsRoundTrip)
{
    NAccessFixture f;
    NParameterAccess a(&f.host);
    // Only the name is set, not the index. Loading looks the name up, and so b ends with index 2.
    a.ParameterName = NStringT<60>("Time");
    a.Name = NStringT<60>("Delay");
    *a.Value.value.value = 0.9;
    *a.Range.value.value = 0.25;
    a.rangeMode = 1;
    a.Invert = true;
    a.ParameterExpression = NStringT<60>("x*x");
    a.ParameterExpressionEnabled = true;
    a.ParameterEnabled = false;
    NXmlItem item;
    Save(a, item);
    EXPECT_EQ(NTestAttribute(item, "ParameterEnabled"), "0");
    EXPECT_EQ(NTestAttribute(item, "FullRange"), "1");
    // Settings equal to their default are left out of the document, so a default used on load has
    // to match the one used on save.
    EXPECT_EQ(NTestAttribute(item, "MaxValue"), "<none>");
    EXPECT_EQ(NTestAttribute(item, "UseFirstRange"), "<none>");
    EXPECT_EQ(item.GetExistingSubItem(NStringT<60>("Shape")), nullptr) << "no shape while it is off";

    NParameterAccess b(&f.host);
    Load(b, item);
    EXPECT_FALSE(b.ParameterEnabled);
    EXPECT_EQ(b.parameterIndex, 2);
    EXPECT_EQ(Utf8(b.Name), "Delay");
    EXPECT_DOUBLE_EQ(b.Value.GetEdited(), 0.9);
    EXPECT_DOUBLE_EQ(b.Range.GetEdited(), 0.25);
    EXPECT_EQ(b.rangeMode, 1);
    EXPECT_TRUE(b.Invert);
    ASSERT_NE(b.expression, nullptr) << "an enabled expression is compiled on load";
    EXPECT_DOUBLE_EQ(b.ApplyExpression(0.5, false), 0.25);
    NXmlItem again;
    Save(b, again);
    // Saving what was loaded must give the same document. This also catches a setting that is read
    // wrongly but has no check of its own above.
    EXPECT_EQ(again.CompareTheEntireXML(item), 0) << NTestXml(again) << "\n" << NTestXml(item);
}

TEST(NParameterAccessProxyText, ValueBoundShowsTheTargetsText)
{
    NAccessFixture f;
    auto a = f.Access("Cutoff");
    *a->Value.value.value = 0.25;
    // The bound holds a 0..1 number, and its text comes from the target: 0.25 is shown as Cutoff
    // would show it.
    EXPECT_EQ(Utf8(a->Value.GetParameterValueText()), Utf8(f.cutoff.GetParameterValueTextFrom01(0.25)));
    // No parameter has index 7 here, so the bound has no target left to ask for its text.
    a->parameterIndex = 7;
    EXPECT_EQ(Utf8(a->Value.GetParameterValueText()), Utf8(a->Value.value.RatioTextHoldingBusy(0.25)))
        << "without a target it is a percentage";
}

} // namespace

namespace
{

TEST(NParameterAccessTransfer, AudioPathAllocatesNothing)
{
    NAccessFixture f;
    f.host.macros = {0.4};
    auto a = f.Access("Mix");
    auto b = f.Access("Time");
    a->ParameterExpression = NStringT<60>("sqrt(x)*p2+mp1");
    a->ParameterExpressionEnabled = true;
    a->ParseParameterExpression(NStringT<60>(), false);
    a->ShapeEnabled = true;
    a->rangeMode = 0;
    b->UseFirstRange = true;
    NParameterAccess* set[2] = {a.get(), b.get()};
    double sum = 0.0;
    // Counting begins after the setup, because creating accesses and compiling expressions may
    // allocate. What runs inside the loop is what must stay free of allocation.
    zntest::AllocationScope scope;
    for (int i = 0; i <= 100; ++i)
    {
        a->RefreshReferences(set, 2);
        // Over the 101 steps the macro control runs from 0 to 1 and the modulator from -1 to 1.
        // The second access reads its bounds from the first.
        sum += a->TransferMacroControl(i * 0.01, a.get()) + b->TransferModulator(i * 0.02 - 1.0, a.get());
    }
    EXPECT_EQ(scope.Count(), 0);
    // Uses the sum, so the transfers have a checked result: one NaN or infinity in 202 values
    // would make it non-finite.
    EXPECT_TRUE(std::isfinite(sum));
}

} // namespace
