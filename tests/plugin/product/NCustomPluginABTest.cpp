// The product's A/B comparison and random settings, on the product with its own definition
// and default graph, rendered through the test host.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"
#include "testhost/NTestHost.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
class CustomABTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { NRegisterModules(); }

    void SetUp() override
    {
        NPluginCreateParams params("Zentrave", NStringT<60>());
        product = new NCustomPlugin(params);
        host = std::make_unique<NTestHost>(product);
        ASSERT_TRUE(host->initialized);
        ASSERT_EQ(product->GetData().GetPublicMulti(), 135);
    }

    NAudioPlugin::NCustomPluginData& Data() { return product->GetData(); }
    NMultiParameter& MP(int number) { return *product->multiParameters[number - 1]; }
    double Value(int number) { return MP(number).value.GetParameterEdited(); }
    // A user's edit of the value: applied to the targets as a knob drag applies it.
    void Edit(int number, double v)
    {
        MP(number).value.SetParameterProcessing(v);
        MP(number).value.SetParameterEdited(v);
        MP(number).Process(true, true);
    }

    // An edit that leaves no undo step of its own.
    void EditQuietly(int number, double v)
    {
        product->SuppressUndo(true);
        Edit(number, v);
        product->SuppressUndo(false);
    }

    // What the macro control's first target holds.
    double TargetValue(int number)
    {
        NMultiParameter& mp = MP(number);
        EXPECT_GT(mp.items.GetCount(), 0) << number;
        NParameter* const target = product->GetAccessParameter(mp.items[0]->parameterIndex);
        EXPECT_NE(target, nullptr) << number;
        return target != nullptr ? target->GetParameterEdited() : -1.0;
    }

    // The sound of the current settings: the first render after a change still glides
    // from the previous one (the engine's smoothing), so the second is the one compared.
    std::vector<std::vector<float>> Sound()
    {
        Render();
        return Render();
    }
    // One second of the same noise through the product.
    std::vector<std::vector<float>> Render()
    {
        NTestHostAudio in;
        in.rate = 48000.0;
        in.channels = {zntest::Noise(48000, 11), zntest::Noise(48000, 12)};
        NTestHostAudio out;
        std::string error;
        EXPECT_TRUE(host->Render(in, {}, NTestHostOptions(), out, error)) << error;
        return out.channels;
    }

    NCustomPlugin* product = nullptr;
    std::unique_ptr<NTestHost> host;
};

// The largest sample difference of two renders of the same length.
double MaxDifference(std::vector<std::vector<float>> const& x, std::vector<std::vector<float>> const& y)
{
    EXPECT_EQ(x.size(), y.size());
    double largest = 0.0;
    for (size_t c = 0; c < x.size() && c < y.size(); ++c)
    {
        EXPECT_EQ(x[c].size(), y[c].size());
        for (size_t i = 0; i < x[c].size() && i < y[c].size(); ++i)
            largest = std::max(largest, double(std::abs(x[c][i] - y[c][i])));
    }
    return largest;
}

// The values chosen in slot A: input trim, output level and width away from their defaults.
struct Setting
{
    int number;
    double value;
};
Setting const kSettingA[] = {{1, 0.3}, {14, 0.4}, {15, 0.8}};

// The first switch finds A's values in B, so nothing is heard to change; an edit in B is
// heard, and switching back restores A's values exactly and A's sound.
TEST_F(CustomABTest, TheFirstSwitchKeepsTheSoundAndSwitchingBackRestoresA)
{
    // Every macro control applied to its targets once, as the switch applies them: the
    // graph's own target values differ from what the macro controls give by rounding.
    for (int i = 1; i <= 135; ++i)
        MP(i).Process(false, true);
    for (Setting const& s : kSettingA)
        Edit(s.number, s.value);
    std::vector<std::vector<float>> const a = Sound();

    product->CustomPerformAB();
    EXPECT_EQ(Data().selectedSlot, 1);
    for (Setting const& s : kSettingA)
        EXPECT_EQ(Value(s.number), s.value) << s.number;
    EXPECT_EQ(MaxDifference(Render(), a), 0.0) << "slot B was filled with slot A's values: no glide either";

    Edit(14, 0.9);
    Edit(1, 0.6);
    EXPECT_GT(MaxDifference(Sound(), a), 0.1) << "the edit in B is heard";

    product->CustomPerformAB();
    EXPECT_EQ(Data().selectedSlot, 0);
    for (Setting const& s : kSettingA)
        EXPECT_EQ(Value(s.number), s.value) << s.number;
    EXPECT_EQ(MaxDifference(Sound(), a), 0.0);

    product->CustomPerformAB();
    EXPECT_EQ(Value(14), 0.9) << "B kept its own values";
    EXPECT_EQ(Value(1), 0.6);
}

// The indicators follow the selected slot: exactly one of them is on.
TEST_F(CustomABTest, TheIndicatorsShowTheSelectedSlot)
{
    struct Case
    {
        int switches;
        int slot;
    } const cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    int done = 0;
    for (Case const& c : cases)
    {
        for (; done < c.switches; ++done)
            product->CustomPerformAB();
        EXPECT_EQ(Data().selectedSlot, c.slot) << c.switches;
        EXPECT_EQ(Data().indicatorState[0], c.slot == 0 ? 1 : 0) << c.switches;
        EXPECT_EQ(Data().indicatorState[1], c.slot == 1 ? 1 : 0) << c.switches;
        EXPECT_EQ(Data().indicators[c.slot].GetRatio(), 1.0);
        EXPECT_EQ(Data().indicators[1 - c.slot].GetRatio(), 0.0);
    }
}

// A stored slot value outside 0..1 (from a host's state) arrives clamped.
TEST_F(CustomABTest, ASlotValueIsClampedIntoTheRange)
{
    product->CustomPerformAB();
    Data().slotValues[0][13] = 7.0;
    Data().slotValues[0][0] = -3.0;
    product->CustomPerformAB();
    EXPECT_EQ(Value(14), 1.0);
    EXPECT_EQ(Value(1), 0.0);
}

// A macro control that is not "Storable" is not part of the comparison: it keeps the value
// it has across switches. One that "ControlsMPs" takes the slot's value, but is not applied
// to its targets (it would overwrite the controls it drives, which the slot restores too).
TEST_F(CustomABTest, NotStorableKeepsItsValueAndControlsMPsIsNotProcessed)
{
    MP(15).Storable = false;
    MP(14).ControlsMPs = true;
    Edit(15, 0.2);
    Edit(14, 0.4);
    product->CustomPerformAB();
    Edit(15, 0.7);
    Edit(14, 0.9);
    double const appliedInB = TargetValue(14);
    Edit(14, 0.4);
    double const appliedInA = TargetValue(14);
    ASSERT_NE(appliedInA, appliedInB);
    Edit(14, 0.9);

    product->CustomPerformAB();
    EXPECT_EQ(Value(15), 0.7) << "not storable: B's edit stays";
    EXPECT_EQ(Value(14), 0.4) << "the slot's value";
    EXPECT_EQ(TargetValue(14), appliedInB) << "not processed: the target keeps what B applied";

    MP(14).ControlsMPs = false;
    product->CustomPerformAB();
    EXPECT_EQ(Value(14), 0.9);
    EXPECT_EQ(TargetValue(14), appliedInB) << "a plain control is applied";
    product->CustomPerformAB();
    EXPECT_EQ(TargetValue(14), appliedInA);
}

// A state load restores a "ControlsMPs" macro control's value without applying it, as an
// A/B switch does: the macro controls it drives are restored by the state themselves. Its
// own target is left as it was; a plain macro control's is set from the loaded value.
TEST_F(CustomABTest, AStateLoadDoesNotProcessAControlsMPsMacroControl)
{
    MP(14).ControlsMPs = true;
    Edit(14, 0.9);
    double const appliedAt09 = TargetValue(14);
    tooltest::TempFolder dir("zn_ab_state");
    std::string why;
    ASSERT_TRUE(host->SaveState(dir.File("state.bin"), why)) << why;
    Edit(14, 0.1);
    double const appliedAt01 = TargetValue(14);
    ASSERT_NE(appliedAt01, appliedAt09);

    ASSERT_TRUE(host->LoadState(dir.File("state.bin"), why)) << why;
    EXPECT_EQ(Value(14), 0.9) << "the state's value";
    EXPECT_EQ(TargetValue(14), appliedAt01) << "not processed: the target is untouched";

    MP(14).ControlsMPs = false;
    Edit(14, 0.1);
    ASSERT_TRUE(host->LoadState(dir.File("state.bin"), why)) << why;
    EXPECT_EQ(Value(14), 0.9);
    EXPECT_EQ(TargetValue(14), appliedAt09) << "a plain control is applied";
}

// Copy A to B: values, preset names and folders of every preset ID; the macro controls and
// the selected slot stay.
TEST_F(CustomABTest, CopyABCopiesValuesNamesAndFolders)
{
    Data().AddPresetID(Text("Drums"));
    Data().presetNames[0][0] = Text("Warm");
    Data().presetFolders[0][0] = Text("Pads");
    Data().presetNames[0][1] = Text("Kit");
    Data().presetNames[1][0] = Text("Other");
    Edit(1, 0.25);
    product->CustomPerformAB();
    Edit(1, 0.75);
    product->CustomPerformAB();
    ASSERT_EQ(Value(1), 0.25);

    product->CustomPerformCopyAB();
    EXPECT_EQ(Data().selectedSlot, 0);
    EXPECT_EQ(Value(1), 0.25);
    EXPECT_EQ(Data().slotValues[1], Data().slotValues[0]);
    ASSERT_EQ(Data().presetNames[1].GetCount(), 2);
    ASSERT_EQ(Data().presetFolders[1].GetCount(), 2);
    EXPECT_EQ(Utf8(Data().presetNames[1][0]), "Warm");
    EXPECT_EQ(Utf8(Data().presetFolders[1][0]), "Pads");
    EXPECT_EQ(Utf8(Data().presetNames[1][1]), "Kit");

    product->CustomPerformAB();
    EXPECT_EQ(Value(1), 0.25) << "B now holds A's values";
    EXPECT_EQ(Utf8(Data().presetNames[1][0]), "Warm") << "and shows the same preset";
}

// The switch stores no undo step; random stores one before it changes anything, also when
// the preset ID's list is empty; an unknown preset ID raises after that step.
TEST_F(CustomABTest, UndoStepsOfTheSwitchAndOfRandom)
{
    NRandT<NRandBase, unsigned int>::Global.SetSeed(1234);
    Data().AddPresetID(Text("None"));
    Data().presetMultiParameters.push_back({});
    Data().AddPresetID(Text("Chorus"));
    Data().presetMultiParameters.push_back({20});
    // Edits without steps of their own: a new step shows that a snapshot was taken (the
    // history ignores one equal to its newest).
    EditQuietly(1, 0.5);
    int const start = product->GetUndoStepCount();

    product->CustomPerformAB();
    product->CustomPerformAB();
    EXPECT_EQ(product->GetUndoStepCount(), start) << "the switch stores no undo step";

    std::vector<double> before;
    for (int i = 1; i <= 135; ++i)
        before.push_back(Value(i));
    product->CustomPerformRandom(Text("none"), 0);
    EXPECT_EQ(product->GetUndoStepCount(), start + 1) << "a step even for an empty list";
    for (int i = 1; i <= 135; ++i)
        EXPECT_EQ(Value(i), before[size_t(i - 1)]) << i;

    EditQuietly(21, 0.25);
    product->CustomPerformRandom(Text("CHORUS"), 0);
    EXPECT_EQ(product->GetUndoStepCount(), start + 3) << "the state before random and its result";
    EXPECT_NE(Value(21), 0.25) << "the ID's one macro control was drawn anew";
    for (int i = 1; i <= 135; ++i)
    {
        if (i == 21)
            continue;
        EXPECT_EQ(Value(i), before[size_t(i - 1)]) << i;
    }
    ASSERT_TRUE(product->Undo());
    EXPECT_EQ(Value(21), 0.25) << "undo returns to the values before random";

    product->CustomPerformRandom(NStringT<60>(), 0);
    int changed = 0;
    for (int i = 1; i <= 135; ++i)
        changed += Value(i) != before[size_t(i - 1)] ? 1 : 0;
    EXPECT_GT(changed, 10) << "the main ID randomises the public macro controls";
    // Levels, balances and the ceiling are not randomised: input trim, input balance,
    // output level, balance, output trim, ceiling.
    for (int const kept : {1, 2, 14, 16, 17, 19})
        EXPECT_EQ(Value(kept), before[size_t(kept - 1)]) << kept;

    EditQuietly(1, 0.75);
    int const steps = product->GetUndoStepCount();
    std::string message;
    try
    {
        product->CustomPerformRandom(Text("Nope"), 0);
    }
    catch (NException const& e)
    {
        message = Utf8(e.message);
    }
    EXPECT_EQ(message, "Unknown preset ID.");
    EXPECT_EQ(product->GetUndoStepCount(), steps + 1) << "the undo step came first";
    EXPECT_EQ(Value(1), 0.75);
}

// Slight random moves each value by at most 0.1.
TEST_F(CustomABTest, SlightRandomStaysNearTheCurrentValues)
{
    NRandT<NRandBase, unsigned int>::Global.SetSeed(99);
    std::vector<double> before;
    for (int i = 1; i <= 135; ++i)
        before.push_back(Value(i));
    product->CustomPerformRandom(NStringT<60>(), 1);
    int changed = 0;
    for (int i = 1; i <= 135; ++i)
    {
        double const d = Value(i) - before[size_t(i - 1)];
        EXPECT_LE(std::abs(d), 0.1 + 1e-9) << i;
        changed += d != 0.0 ? 1 : 0;
    }
    EXPECT_GT(changed, 10);
}

// Preset IDs compare ignoring case; entry 0 is the main, empty ID.
TEST_F(CustomABTest, PresetIDIndexIgnoresCaseAndRaisesForAnUnknownID)
{
    Data().AddPresetID(Text("Drums"));
    Data().AddPresetID(Text("Bass"));
    struct Case
    {
        char const* id;
        int index;
    } const cases[] = {{"", 0}, {"Drums", 1}, {"drums", 1}, {"BASS", 2}, {"Bas", -1}, {"Basses", -1}, {"x", -1}};
    for (Case const& c : cases)
    {
        int index = -1;
        std::string message;
        try
        {
            index = Data().GetPresetIDIndex(Text(c.id));
        }
        catch (NException const& e)
        {
            message = Utf8(e.message);
        }
        EXPECT_EQ(index, c.index) << c.id;
        EXPECT_EQ(message, c.index < 0 ? "Unknown preset ID." : "") << c.id;
    }
}
} // namespace
