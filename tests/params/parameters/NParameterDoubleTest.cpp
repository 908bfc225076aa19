/*
 * Checks a parameter that holds a double: its conversion between ratio and number, range handling,
 * text, change events and storage in XML. Two numbers are followed throughout, the edited value
 * and the processing value, which are set separately and brought together by InitializeByEdited
 * and by loading. Many tests write through p.value.value, which skips clamping and change marks,
 * so that the effect of the next call can be seen alone. The storage tests share a fixture whose
 * Save and Load work on one XML item.
 */
#include "params/modulation/NModulationProcessorData.h"
#include "params/parameters/NParameterDouble.h"

#include <gtest/gtest.h>

#include <cmath>

#include "params/values/NValuePercents.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/params/values/NValueTestSupport.h"

namespace
{

using Linear = NParameterDoubleT<NTestLinearValue>;
using Power4 = NParameterDoubleT<NTestPower4Value>;

// The power 4 type raises the ratio to the fourth power before scaling: 0.5 becomes 0.0625 and the
// number is -10 + 20 * 0.0625 = -8.75. The number and the ratio read back are both checked, so the
// curve and its inverse have to match.
TEST(NParameterDoubleRatios, EditedProcessingAndDefaultFollowTheCurve)
{
    struct Case
    {
        char const* name;
        bool power4;
        double ratio;
        double number;
    };
    Case const cases[] = {
        {"linear start", false, 0.0, -10.0},
        {"linear middle", false, 0.5, 0.0},
        {"linear quarter", false, 0.25, -5.0},
        {"linear end", false, 1.0, 10.0},
        {"power 4 half", true, 0.5, -10.0 + 20.0 * 0.0625},
        {"power 4 end", true, 1.0, 10.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Linear lin(-10.0, 10.0, 2.0);
        Power4 pow4(-10.0, 10.0, 2.0);
        // The ratio methods are called through the common base, while the numbers are read from
        // the concrete objects.
        NParameterDoubleBase& p = c.power4 ? static_cast<NParameterDoubleBase&>(pow4) : lin;
        double const edited = [&] {
            p.SetParameterEdited(c.ratio);
            return c.power4 ? pow4.GetEdited() : lin.GetEdited();
        }();
        EXPECT_NEAR(edited, c.number, 1e-12);
        EXPECT_NEAR(p.GetParameterEdited(), c.ratio, 1e-12);
        p.SetParameterProcessing(c.ratio);
        EXPECT_NEAR(c.power4 ? pow4.GetProcessing() : lin.GetProcessing(), c.number, 1e-12);
        EXPECT_NEAR(p.GetParameterProcessing(), c.ratio, 1e-12);
        // The default 2 lies 12 above the minimum of -10 in a range of 20, so its linear ratio is
        // 0.6. The power 4 type needs the fourth root of that, about 0.88.
        double const defaultFraction = 12.0 / 20.0;
        EXPECT_NEAR(p.GetParameterDefaultValue(), c.power4 ? std::pow(defaultFraction, 0.25) : defaultFraction, 1e-12);
    }
}

// With minimum equal to maximum the ratio would be 0 / 0, so 0 is returned instead. Setting a
// ratio still works and gives the one number in the range.
TEST(NParameterDoubleRatios, EmptyRangeGivesRatioZeroNotNaN)
{
    Linear p(5.0, 5.0, 5.0);
    p.InitializeByEdited();
    EXPECT_EQ(p.GetParameterEdited(), 0.0);
    EXPECT_EQ(p.GetParameterProcessing(), 0.0);
    EXPECT_EQ(p.GetParameterDefaultValue(), 0.0);
    p.SetParameterProcessing(0.7);
    EXPECT_EQ(p.GetProcessing(), 5.0);
}

// Regression: the processing and default ratios skipped the empty-range
// guard of the edited ratio, so a curved or logarithmic value type over an
// empty range gave its curve's value at 0 or a NaN instead of 0.
TEST(NParameterDoubleRatios, EmptyRangeGuardHoldsForEveryRatio)
{
    // A curve that does not pass through 0: ConvertRatioBack(0) is -1 and ConvertRatio(0) is 0.5.
    // If the curve were applied after the guard, the result would not be 0.
    class Shifted : public NTestLinearValue
    {
    public:
        using NTestLinearValue::NTestLinearValue;
        double ConvertRatio(double f) const override { return 0.5 + 0.5 * f; }
        double ConvertRatioBack(double r) const override { return 2.0 * r - 1.0; }
    };
    NParameterDoubleT<Shifted> shifted(3.0, 3.0, 3.0);
    // For the logarithmic type, equal limits would make both the value's logarithm and the range's
    // logarithm 0.
    NParameterDoubleT<NTestLogFrequencyValue> log(100.0, 100.0, 100.0);
    NParameter* params[] = {&shifted, &log};
    for (NParameter* p : params)
    {
        p->InitializeByEdited();
        EXPECT_EQ(p->GetParameterEdited(), 0.0);
        EXPECT_EQ(p->GetParameterProcessing(), 0.0);
        EXPECT_EQ(p->GetParameterDefaultValue(), 0.0);
    }
}

// Walks through the state of one parameter, so each step relies on the values left by the one
// before.
TEST(NParameterDoubleState, SetUpEnsureRangeAndPrevious)
{
    NPlugin owner;
    Linear p(0.0, 1.0, 0.25);
    // Set beforehand to show that SetD removes it. SetD also copies the default to processing and
    // previous and adds the parameter to its owner.
    p.flags |= NParameterFlags::Discrete;
    p.SetD(&owner, "Mix", "Mix", "");
    EXPECT_FALSE(p.HasFlag(NParameterFlags::Discrete));
    EXPECT_EQ(p.GetProcessing(), 0.25);
    EXPECT_EQ(p.previous, 0.25);
    EXPECT_TRUE(p.processingChanged);
    EXPECT_EQ(owner.parameters.GetCount(), 1);

    p.SetParameterEdited(1.0);
    EXPECT_EQ(p.GetProcessing(), 0.25) << "the edited value does not reach processing";
    p.SetParameterProcessing(0.5);
    EXPECT_EQ(p.GetEdited(), 1.0) << "processing leaves the edited value";
    // Previous takes the edited value 1, not the 0.5 held by processing at this point.
    p.CopyValueToPrevious();
    EXPECT_EQ(p.previous, 1.0);
    p.SetParameterEdited(0.0);
    // Copies the edited value to both processing and previous, which differed from it until now.
    p.InitializeByEdited();
    EXPECT_EQ(p.GetProcessing(), 0.0);
    EXPECT_EQ(p.previous, 0.0);

    *p.value.value = 3.0;
    // Cleared so that the mark seen afterwards can only come from EnsureRange, which pulls 3 back
    // to the maximum of 1.
    p.value.changed = false;
    p.EnsureRange();
    EXPECT_EQ(p.GetEdited(), 1.0);
    EXPECT_TRUE(p.value.changed);

    // An inverted range ends at the minimum.
    p.value.minimum = 2.0;
    // With a minimum of 2 and a maximum of 1 no number fits. The value 5 ends at 2, so the lower
    // limit has the last word.
    p.value.maximum = 1.0;
    *p.value.value = 5.0;
    p.EnsureRange();
    EXPECT_EQ(p.GetEdited(), 2.0);
}

// Making text for another ratio, here 20 in a range of 0 to 100, and parsing it again must not
// disturb the number being edited.
TEST(NParameterDoubleText, RatioTextLeavesTheEditedValue)
{
    Linear p(0.0, 100.0, 50.0);
    NStringT<60> const text = p.GetParameterValueTextFrom01(0.2);
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(p.GetEdited(), 50.0);
    EXPECT_NEAR(p.ParseParameterValueText(text), 0.2, 1e-9);
    EXPECT_EQ(p.GetEdited(), 50.0);
}

// Percent instances show the ratio's number as percent and read typed percent back.
TEST(NParameterDoubleText, PercentInstancesShowAndParsePercent)
{
    using Storage = NTypeStorage<double, double>;
    NParameterDoubleT<NValuePercents, double> plain(Storage(0.0), 0.0, 1.0);
    // The centred type covers -1 to 1, so ratio 0.25 is -0.5 and shows as -50.0%. Typed text takes
    // the reverse path, with or without the percent sign.
    NParameterDoubleT<NValuePercentsCO, double> centred(Storage(0.0), -1.0, 1.0);
    struct Case
    {
        char const* name;
        NParameter* parameter;
        double ratio;
        char const* text;
        char const* typed;
        double parsed;
    };
    Case const cases[] = {
        {"plain quarter", &plain, 0.25, "25.0%", "40", 0.4},
        {"centred below the origin", &centred, 0.25, "-50.0%", "-50", 0.25},
        {"centred at the origin", &centred, 0.5, "0.00%", "0", 0.5},
        {"centred top", &centred, 1.0, "100.0%", "100%", 1.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8(c.parameter->GetParameterValueTextFrom01(c.ratio)), c.text);
        EXPECT_NEAR(c.parameter->ParseParameterValueText(NStringT<60>(c.typed)), c.parsed, 1e-12);
    }
    // Zero lies halfway between -1 and 1, so the origin is at ratio 0.5.
    EXPECT_EQ(centred.value.GetOrigin(), 0.5);
}

using NParameterDoubleEvents = NParameterEventTest;

// The return value tells whether the number changed, while the event is sent either way. Events
// wait until ExecuteEvents runs; calling it after each edit lets both arrive separately.
TEST_F(NParameterDoubleEvents, SameRatioReturnsFalseButStillNotifies)
{
    Linear p(0.0, 1.0, 0.0);
    NTestListener gui;
    p.OnChange.Add(&gui, &NTestListener::On);
    EXPECT_TRUE(p.SetParameterEdited(0.5));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_FALSE(p.SetParameterEdited(0.5));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(gui.count, 2);
}

// Holds one parameter with a range of -24 to 24 and default 0, and the item it is saved to and
// loaded from. A test may save, change the value and load again.
class NParameterDoubleStore : public ::testing::Test
{
protected:
    NParameterDoubleStore() { p.SetD(nullptr, "Gain", "Gain", ""); }

    // The store lives only for this call, so each save works through a new one on the same item.
    void Save(char groupRelative = 0)
    {
        NXmlStore store(&item, NXmlStore::kStoring);
        p.Store(store, groupRelative);
    }
    void Load(bool newIDs, char groupRelative = 0)
    {
        // The flag selects which key is looked up: the short one with the leading # or the older
        // one with the prefix parameter.
        NXmlStore store(&item, newIDs ? NXmlStore::kNewParameterIDs : 0u);
        p.Store(store, groupRelative);
    }

    NXmlItem item;
    Linear p{-24.0, 24.0, 0.0};
};

// A value within 1e-10 of the default is left out, and 5e-11 is. The group-relative form skips
// that test and writes it.
TEST_F(NParameterDoubleStore, DefaultIsOmittedAndOtherValuesUseTheShortKey)
{
    *p.value.value = 5e-11;
    Save();
    EXPECT_EQ(item.attributes.first, nullptr) << "within 1e-10 of the default";
    Save(1);
    EXPECT_EQ(NTestAttribute(item, "#Gain"), "5e-11") << "group-relative always writes";

    // A second item is used because the first already holds the attribute from the group-relative
    // save.
    NXmlItem fresh;
    *p.value.value = 6.5;
    NXmlStore store(&fresh, NXmlStore::kStoring);
    p.Store(store, 0);
    EXPECT_EQ(NTestAttribute(fresh, "#Gain"), "6.5");
    EXPECT_EQ(NTestAttribute(fresh, "parameterGain"), "<none>");
}

TEST_F(NParameterDoubleStore, LoadingClampsAndFallsBackToTheDefault)
{
    struct Case
    {
        char const* name;
        char const* key;
        double stored;
        bool newIDs;
        double expected;
    };
    // The last two rows show that the two key forms are not mixed: a key of the wrong kind counts
    // as missing and gives the default 0.
    Case const cases[] = {
        {"new key", "#Gain", 3.5, true, 3.5},
        {"above the maximum", "#Gain", 99.0, true, 24.0},
        {"below the minimum", "#Gain", -99.0, true, -24.0},
        {"old key in an old document", "parameterGain", -7.0, false, -7.0},
        {"old key ignored in a new document", "parameterGain", -7.0, true, 0.0},
        {"new key ignored in an old document", "#Gain", 3.5, false, 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        item.Clear();
        item.SetAttribute(NStringAndHashT<24>(NStringT<60>(c.key)), NVariant(c.stored));
        *p.value.value = 11.0;
        // The value 11 differs from the default and from every stored number, and the mark is
        // cleared, so a load that did nothing would be noticed.
        p.value.changed = false;
        Load(c.newIDs);
        EXPECT_EQ(p.GetEdited(), c.expected);
        EXPECT_EQ(p.GetProcessing(), c.expected);
        EXPECT_TRUE(p.value.changed);
        EXPECT_TRUE(p.processingChanged);
    }
}

// A parameter that is not stored is skipped in both directions: nothing is written, and loading
// leaves 6 instead of falling back to the default.
TEST_F(NParameterDoubleStore, SkippedWhenNotStoredOrOutsidePresets)
{
    p.SetFlag(NParameterFlags::Stored, false);
    *p.value.value = 6.0;
    Save();
    EXPECT_EQ(item.attributes.first, nullptr);
    Load(true);
    EXPECT_EQ(p.GetEdited(), 6.0);

    // A preset document (root marked) skips parameters kept out of presets.
    p.SetFlag(NParameterFlags::Stored, true);
    p.SetFlag(NParameterFlags::InPresets, false);
    NXmlItem* child = item.GetSubItem(NStringT<60>("Module"));
    // The mark is set on the root while the store works on the child, so the parameter has to look
    // further up than its own item.
    item.marks = 1;
    NXmlStore store(child, NXmlStore::kStoring);
    p.Store(store, 0);
    EXPECT_EQ(child->attributes.first, nullptr);
    // The same store now writes, which shows that the mark is read on each call and not remembered
    // when the store is created.
    item.marks = 0;
    p.Store(store, 0);
    EXPECT_EQ(NTestAttribute(*child, "#Gain"), "6");
}

// The child item for modulation must not appear in a saved document unless the setup differs from
// its defaults. The test goes from no processor to an empty one and then to one with a depth.
TEST_F(NParameterDoubleStore, ModulationChildOnlyWhenItHoldsSomething)
{
    *p.value.value = 1.0;
    Save();
    EXPECT_EQ(item.children.first, nullptr) << "no processor, no child";

    NModulationManager manager;
    p.EnableModulation(manager);
    EXPECT_TRUE(p.HasFlag(NParameterFlags::Modulated));
    Save();
    EXPECT_EQ(item.children.first, nullptr) << "an empty setup leaves no child";
    // Loading needs a child item to look into and creates it when there is none, so it also has to
    // take it away again.
    Load(true);
    EXPECT_EQ(item.children.first, nullptr) << "loading removes the item made for the lookup";

    NModulationDepthParameter& depth = p.modulationProcessor->data->Depth;
    *depth.value.value = 0.75;
    Save();
    // The child's name is MOD followed by the parameter's own storage key.
    NXmlItem* mod = item.GetExistingSubItem(NStringT<60>("MOD#Gain"));
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(NTestAttribute(*mod, "Depth"), "0.75");
    *depth.value.value = 0.0;
    // Depth was set to 0 first, so 0.75 can only come from the document, and it has to reach both
    // the edited and the processing value.
    Load(true);
    EXPECT_EQ(depth.GetEdited(), 0.75);
    EXPECT_EQ(depth.GetProcessing(), 0.75);
}

// StoreValue lets the caller choose the key and the default. Without them it uses the parameter's
// id, with no leading #, and its own default.
TEST(NParameterDoubleStoreValue, KeyedValueWithTheOwnersDefault)
{
    Linear p(0.0, 1.0, 0.2);
    p.SetD(nullptr, "Amount", "Amt", "");
    NXmlItem item;
    *p.value.value = 0.5;
    {
        NXmlStore store(&item, NXmlStore::kStoring);
        // 0.5 equals the default passed in and is left out, although the parameter's own default
        // is 0.2.
        p.StoreValue(store, "Depth", 0.5);
    }
    EXPECT_EQ(item.attributes.first, nullptr);
    *p.value.value = 0.9;
    {
        NXmlStore store(&item, 0);
        // The item has no such attribute, so 0.9 is replaced by the default passed in, for both
        // the edited and the processing value.
        p.StoreValue(store, "Depth", 0.5);
    }
    EXPECT_EQ(p.GetEdited(), 0.5);
    EXPECT_EQ(p.GetProcessing(), 0.5);

    item.SetAttribute(NStringAndHashT<24>(NStringT<60>("Amt")), NVariant(7.0));
    NXmlStore store(&item, 0);
    p.StoreValue(store);
    EXPECT_EQ(p.GetEdited(), 1.0) << "clamped into the range";
    *p.value.value = 0.3;
    NXmlItem out;
    NXmlStore save(&out, NXmlStore::kStoring);
    // 0.3 differs from the parameter's own default of 0.2, so it is written under the plain id.
    p.StoreValue(save);
    EXPECT_EQ(NTestAttribute(out, "Amt"), "0.3");
}

} // namespace
