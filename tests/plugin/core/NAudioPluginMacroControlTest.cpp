/*
 * Drives one macro control at a time and compares what reaches the plug-in's targets with values
 * worked out by hand. A test configures the control, adds its targets, edits its value and then
 * either reads the target at once or runs silent blocks until a smoothed move has taken effect.
 * Tables of named cases share one control, so each pass resets it before applying its settings.
 * The storage tests run the same settings through an XML item in both directions, and the later
 * tests count calls, allocations and pending events to pin when the per-part work runs and on
 * which side a change is reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "base/streams/NMemoryStream.h"
#include "plugin/core/NPluginFlags.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

// Macro controls driving the eight targets of a plug-in, one table per group
// of behaviour: range modes and steps, banks, the XY pad and time, value
// texts, the stored form and the host face.

namespace
{
class NMacroControlTest : public NPluginTest
{
protected:
    // The base fixture is set up before the plug-in is initialized. The sample rate must be in
    // place before Setup, because the durations in these tests are counted in samples at 48000 Hz.
    void SetUp() override
    {
        NPluginTest::SetUp();
        plugin.InitializePlugin();
        plugin.sampleRate = 48000.0;
        plugin.Setup();
    }
    NMultiParameter& Mp(int i) { return *plugin.multiParameters[i]; }
    // Full blocks of silence through the pipeline (the per-part work runs).
    void Blocks(int count, int n)
    {
        // Both buffers are sized once per call and serve as input and output, so a later block
        // reads what the plug-in wrote in the one before. Repeating a call with the same n reuses
        // the vectors' memory, which the allocation test depends on.
        left.assign(size_t(n), 0.0f);
        right.assign(size_t(n), 0.0f);
        float* io[2] = {left.data(), right.data()};
        NMIDIState state;
        for (int k = 0; k < count; ++k)
            plugin.Full_Process(io, io, n, state);
    }

    NMacroTestPlugin plugin;
    std::vector<float> left, right;
};

// Turns an item into text so that two saved states can be compared in one expectation. The copy
// leaves the caller's item unchanged, and its fixed name keeps the root element from making a
// difference. The length is passed explicitly, so the stream needs no terminating zero.
std::string XmlText(NXmlItem const& item)
{
    NXmlItem copy(item);
    copy.name = NStringT<60>("State");
    NMemoryStream out;
    copy.SaveXML(out, 0, 1);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

// The drand48 step, computed here independently: bits 16..47 of the new state.
double Drand(uint64_t& state)
{
    // The product may wrap at 64 bits without harm: 2^48 divides 2^64, so the masked low 48 bits
    // are still right. The caller's state moves on with each call. From state 0 the new state is
    // 11, whose upper 32 bits are 0, giving 0.0.
    state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1);
    uint32_t const r = uint32_t(state >> 16);
    // The largest 32-bit value would divide to exactly 1.0, so it is mapped to 0.0 and the result
    // stays below 1.
    return r == 4294967295u ? 0.0 : double(r) / 4294967295.0;
}

TEST_F(NMacroControlTest, RangeModesAndSteps)
{
    struct Case
    {
        char const* name;
        int mode;
        double a, b, r;
        bool invert;
        int steps;
        double control;
        double expected;
    };
    // Centered at 0.2 can reach only 0.2 to either side before it meets 0, hence 0.0 to 0.4, while
    // CenteredShifted moves the whole range inside 0..1. Upward from 0.8 by 0.5 would be 1.3 and
    // stops at 1. MinToMax runs from a to b even when a is the larger. With 5 steps the control is
    // rounded on a grid of 4 intervals: 0.6 * 4 = 2.4 gives 2, so 0.5; 0.625 * 4 = 2.5 also gives
    // 2; 0.875 * 4 = 3.5 gives 4, so 1.
    Case const cases[] = {
        {"Centered low end", NRangeMode::Centered, 0.2, 0.0, 1.0, false, 1, 0.0, 0.0},
        {"Centered middle", NRangeMode::Centered, 0.2, 0.0, 1.0, false, 1, 0.5, 0.2},
        {"Centered high end", NRangeMode::Centered, 0.2, 0.0, 1.0, false, 1, 1.0, 0.4},
        {"CenteredShifted low end", NRangeMode::CenteredShifted, 0.2, 0.0, 1.0, false, 1, 0.0, 0.0},
        {"CenteredShifted middle", NRangeMode::CenteredShifted, 0.2, 0.0, 1.0, false, 1, 0.5, 0.5},
        {"CenteredShifted high end", NRangeMode::CenteredShifted, 0.2, 0.0, 1.0, false, 1, 1.0, 1.0},
        {"Upward from 0.8", NRangeMode::Upward, 0.8, 0.0, 0.5, false, 1, 0.0, 0.8},
        {"Upward reaches 1", NRangeMode::Upward, 0.8, 0.0, 0.5, false, 1, 1.0, 1.0},
        {"Downward from 0.3", NRangeMode::Downward, 0.3, 0.0, 0.5, false, 1, 0.0, 0.3},
        {"Downward reaches 0", NRangeMode::Downward, 0.3, 0.0, 0.5, false, 1, 1.0, 0.0},
        {"MinToMax falls at the top", NRangeMode::MinToMax, 0.9, 0.1, 1.0, false, 1, 1.0, 0.1},
        {"MinToMax falls from the bottom", NRangeMode::MinToMax, 0.9, 0.1, 1.0, false, 1, 0.0, 0.9},
        {"MinToMax inverted rises", NRangeMode::MinToMax, 0.9, 0.1, 1.0, true, 1, 1.0, 0.9},
        {"MinToMax inverted bottom", NRangeMode::MinToMax, 0.9, 0.1, 1.0, true, 1, 0.0, 0.1},
        {"5 steps: 0.6 gives 0.5", NRangeMode::MinToMax, 0.0, 1.0, 1.0, false, 5, 0.6, 0.5},
        {"5 steps: 0.625 gives 0.5 (half to even)", NRangeMode::MinToMax, 0.0, 1.0, 1.0, false, 5, 0.625, 0.5},
        {"5 steps: 0.875 gives 1 (half to even)", NRangeMode::MinToMax, 0.0, 1.0, 1.0, false, 5, 0.875, 1.0},
    };
    for (Case const& c : cases)
    {
        NMultiParameter& mp = Mp(0);
        // The reset comes first because all cases share control 0. The mode, inversion and step
        // count of the case are written after it and would be lost the other way round.
        mp.SetUndefined();
        NMultiParameterItem& item = plugin.AddTarget(mp, 0, c.mode, c.a, c.b, c.r);
        item.Invert = c.invert;
        *mp.StepCount.value.value = c.steps;
        // An edit to the value already held can count as no change, so the detour makes the second
        // edit a real one. It uses 0.25 when the case itself asks for 0.5, and 0.5 otherwise.
        NMacroTestPlugin::Edit(mp, c.control == 0.5 ? 0.25 : 0.5); // move away first
        NMacroTestPlugin::Edit(mp, c.control);
        EXPECT_NEAR(plugin.Target(0), c.expected, 1e-12) << c.name;
        EXPECT_NEAR(plugin.targets[0].GetProcessing(), c.expected, 1e-12) << c.name;
    }
}

TEST_F(NMacroControlTest, BanksXYAndTime)
{
    // Four banks at 0.1, 0.2, 0.3, 0.4: the top of the range is bank 3,
    // or bank 0 again in cyclic mode.
    struct BankCase
    {
        char const* name;
        bool cyclic;
        double control;
        double expected;
    };
    // Four banks span 3 intervals, or 4 in cyclic mode. Value 1 is position 3 and reads 0.4; in
    // cyclic mode it is position 4, which wraps to bank 0 and reads 0.1. Value 0.5 is position
    // 1.5, halfway between 0.2 and 0.3. The bank count is not set here because a reset control
    // already has four.
    for (BankCase const& c :
         {BankCase{"value 1 reads bank 3", false, 1.0, 0.4}, BankCase{"cyclic: value 1 reads bank 0", true, 1.0, 0.1},
          BankCase{"halfway between banks 1 and 2", false, 0.5, 0.25}})
    {
        NMultiParameter& mp = Mp(0);
        mp.SetUndefined();
        mp.Mode = NMultiParameterMode::kBanks;
        mp.CyclicMode = c.cyclic;
        NMultiParameterItem& item = plugin.AddTarget(mp, 0);
        for (int k = 0; k < 4; ++k)
            item.BankValues[k] = 0.1 * (k + 1);
        NMacroTestPlugin::Edit(mp, 0.3);
        NMacroTestPlugin::Edit(mp, c.control);
        EXPECT_NEAR(plugin.Target(0), c.expected, 1e-12) << c.name;
    }
}

TEST_F(NMacroControlTest, XYPadAppliesBilinearWeights)
{
    // With XYPad4Banks on, the control supplies the horizontal position and the next control the
    // vertical one. Only x has a target, yet an edit of y must move it as well.
    NMultiParameter& x = Mp(0);
    NMultiParameter& y = Mp(1);
    x.Mode = NMultiParameterMode::kBanks;
    x.XYPad4Banks = true;
    NMultiParameterItem& item = plugin.AddTarget(x, 0);
    double const corners[4] = {0.1, 0.9, 0.3, 0.7};
    for (int k = 0; k < 4; ++k)
        item.BankValues[k] = corners[k];
    // Corner weights of the point (u, 1 - v), as numpy would give them.
    auto expected = [&](double u, double v) {
        // The weights come from the pad geometry itself, so the comparison covers the choice of
        // axes, the flip of v and the weighted sum over the banks. For (0.25, 0.75) the pad is
        // asked about the point (0.25, 0.25).
        double w[4];
        NXYPadGeometry::GetCornerWeights(4, NVector2DT<double>(u, 1.0 - v), w, nullptr, 3.0);
        double s = 0.0;
        for (int k = 0; k < 4; ++k)
            s += w[k] * corners[k];
        return s;
    };
    struct Case
    {
        double u, v;
    };
    for (Case const c : {Case{0.25, 0.75}, Case{0.0, 0.0}, Case{1.0, 1.0}, Case{0.6, 0.2}})
    {
        NMacroTestPlugin::Edit(x, c.u);
        NMacroTestPlugin::Edit(y, c.v);
        EXPECT_NEAR(plugin.Target(0), expected(c.u, c.v), 1e-12) << c.u << " " << c.v;
    }
    // The Y control drives nothing of its own.
    EXPECT_EQ(y.items.GetCount(), 0);
    // At the corners the weights are bilinear: the pad's (0, 0) is one bank.
    NMacroTestPlugin::Edit(x, 0.0);
    // The vertical axis is flipped, so v = 1 lands on the pad's (0, 0).
    NMacroTestPlugin::Edit(y, 1.0);
    double w[4];
    NXYPadGeometry::GetCornerWeights(4, NVector2DT<double>(0.0, 0.0), w, nullptr, 3.0);
    // Picks the bank with the largest weight instead of assuming the corner order. The target must
    // then equal that bank's value within 1e-12, which holds only if the other three banks
    // contribute practically nothing.
    int corner = 0;
    for (int k = 1; k < 4; ++k)
        corner = w[k] > w[corner] ? k : corner;
    EXPECT_NEAR(plugin.Target(0), corners[corner], 1e-12);
}

TEST_F(NMacroControlTest, SpeedOfOneSecondTakes100BlocksOf480)
{
    NMultiParameter& mp = Mp(0);
    plugin.AddTarget(mp, 0);
    NMacroTestPlugin::Edit(mp, 0.0);
    // The speed is set on the edited side and on the processing side, since the blocks work from
    // the latter. RatioForNumber converts one second into the position that the setters take.
    mp.Speed.SetParameterEdited(mp.Speed.RatioForNumber(1.0));
    mp.Speed.SetParameterProcessing(mp.Speed.RatioForNumber(1.0));
    ASSERT_NEAR(mp.Speed.GetProcessing(), 1.0, 1e-12);
    EXPECT_TRUE(plugin.anyMultiParameterProcessing.load()) << "the speed's change raised the plug-in's flag";
    NMacroTestPlugin::Edit(mp, 1.0);
    EXPECT_DOUBLE_EQ(plugin.Target(0), 0.0) << "a smoothing control waits for the blocks";
    int blocks = 0;
    // The target has to reach exactly 1.0, not just come near it. The limit of 1000 ends the loop
    // if the control never arrives. One second is 48000 samples, or 100 blocks of 480, so 50
    // blocks are half the way.
    while (plugin.Target(0) < 1.0 && blocks < 1000)
    {
        Blocks(1, 480);
        ++blocks;
        if (blocks == 50)
        {
            EXPECT_NEAR(plugin.Target(0), 0.5, 1e-9) << "halfway after half a second";
        }
    }
    EXPECT_EQ(blocks, 100);
}

TEST_F(NMacroControlTest, SwitchMovesOverSwitchTime)
{
    NMultiParameter& mp = Mp(0);
    mp.Mode = NMultiParameterMode::kSwitch;
    plugin.AddTarget(mp, 0);
    *mp.SwitchTime.value.value = 0.1; // 4800 samples
    *mp.SwitchTime.processing = 0.1;
    // The switch time was written straight into the parameter's storage, past the setters, so
    // Setup runs again to let the plug-in act on it. The tests below that write Speed this way do
    // the same.
    plugin.Setup();
    NMacroTestPlugin::Edit(mp, 0.0);
    // 20 blocks are 9600 samples, twice the switch time, so the move started by this first edit
    // has ended before the measured one begins.
    Blocks(20, 480);
    ASSERT_DOUBLE_EQ(plugin.Target(0), 0.0);
    NMacroTestPlugin::Edit(mp, 1.0);
    std::vector<double> seen;
    for (int k = 0; k < 12; ++k)
    {
        Blocks(1, 480);
        seen.push_back(plugin.Target(0));
    }
    // The move takes 4800 samples, or 10 blocks. The first ten readings must rise strictly, the
    // ninth is still below 1, and the eleventh is checked for arrival, which leaves one block of
    // slack. The way back uses the same numbers: 5 blocks are midway, and 6 more go one past the
    // end.
    for (int k = 0; k < 9; ++k)
        EXPECT_LT(seen[size_t(k)], seen[size_t(k + 1)]) << "rising in block " << k;
    EXPECT_GT(seen[0], 0.0);
    EXPECT_LT(seen[8], 1.0);
    EXPECT_DOUBLE_EQ(seen[10], 1.0) << "arrived after 0.1 s";
    EXPECT_FALSE(mp.SwitchMoving);
    // And back down.
    NMacroTestPlugin::Edit(mp, 0.0);
    Blocks(5, 480);
    EXPECT_GT(plugin.Target(0), 0.0);
    EXPECT_LT(plugin.Target(0), 1.0);
    Blocks(6, 480);
    EXPECT_DOUBLE_EQ(plugin.Target(0), 0.0);
}

TEST_F(NMacroControlTest, RandomTriggerScattersOnThePressOnly)
{
    NMultiParameter& mp = Mp(0);
    mp.Mode = NMultiParameterMode::kTrigger;
    mp.Randomizer = true;
    for (int i = 0; i < 8; ++i)
        plugin.AddTarget(mp, i);
    // Choosing the trigger mode has to change the flags of the value parameter too, so that a
    // press is not spread over a block as sub-block automation.
    EXPECT_TRUE(mp.value.HasFlag(NParameterFlags::Discrete)) << "host presses apply at once";
    EXPECT_FALSE(mp.value.HasFlag(NParameterFlags::SubBlockAutomation));
    NRandT<NRandBase, unsigned int>::Global.SetSeed(0x5DEECE66Dull);
    mp.random = &NRandT<NRandBase, unsigned int>::Global;
    // The state is read after seeding and before the press, because the press advances the
    // generator. Starting from it, the test can predict the draws without knowing how SetSeed
    // turns a seed into a state.
    uint64_t state = NRandT<NRandBase, unsigned int>::Global.GetState();
    NMacroTestPlugin::Edit(mp, 1.0); // the press
    double pressed[8];
    for (int i = 0; i < 8; ++i)
    {
        pressed[i] = plugin.Target(i);
        // Drand moves the state on, so this loop must visit the targets in order: target i has to
        // receive draw number i, one draw each.
        EXPECT_DOUBLE_EQ(pressed[i], Drand(state)) << "target " << i;
    }
    struct Step
    {
        char const* name;
        std::function<void()> act;
    };
    // The steps run in sequence and build on each other. The release returns the control to 0, so
    // the last step is a genuine press that differs from the first only in the undo counter, and
    // it must leave the scattered values alone.
    Step const steps[] = {
        {"holding", [&] { Blocks(4, 256); }},
        {"releasing", [&] { NMacroTestPlugin::Edit(mp, 0.0); }},
        {"pressing during an undo",
         [&] {
             // The counter is static and shared by all plug-ins, so the increment needs its
             // matching decrement or later presses would still count as part of an undo.
             NAudioPluginBase::UndoInProgress.fetch_add(1);
             NMacroTestPlugin::Edit(mp, 1.0);
             NAudioPluginBase::UndoInProgress.fetch_sub(1);
         }},
    };
    for (Step const& s : steps)
    {
        s.act();
        for (int i = 0; i < 8; ++i)
            EXPECT_DOUBLE_EQ(plugin.Target(i), pressed[i]) << s.name << ", target " << i;
    }
}

TEST_F(NMacroControlTest, ValueTexts)
{
    struct Case
    {
        char const* name;
        std::function<void(NMultiParameter&)> setUp;
        double position;
        char const* expected;
    };
    auto banks = [](int count, std::vector<char const*> names, int valueMode) {
        // Captures by value because the closure runs after this call has returned. The names are
        // written last, after SetBankCount and UpdateBankNames have prepared the list for the new
        // count.
        return [count, names, valueMode](NMultiParameter& mp) {
            mp.Mode = NMultiParameterMode::kBanks;
            mp.SetBankCount(count);
            mp.UpdateBankNames();
            for (size_t k = 0; k < names.size(); ++k)
                mp.BankNames[int(k)] = NStringT<60>(names[k]);
            mp.ValueMode = valueMode;
        };
    };
    auto none = [](NMultiParameter&) {};
    // Signed percent maps 0..1 to -100..100, so 0.75 shows +50%. With four banks 0.5 is position
    // 1.5, shown as 2.50 because numbers count from 1, and 0.7 is position 2.1, which names the
    // third bank. At 1.0 in cyclic mode position 4 wraps to the first. Halfway from 100 to 1000 is
    // 550 linearly and sqrt(100 * 1000) = 316.2 logarithmically. The Off limit includes 1e-10
    // itself.
    Case const cases[] = {
        {"percent", none, 0.5, "50.0%"},
        {"small percent", none, 0.005, "0.50%"},
        {"signed percent", [](NMultiParameter& mp) { mp.ValueMode = NMultiParameterValueMode::kPercentsSigned; }, 0.75,
         "+50.0%"},
        {"between banks A and B", banks(2, {"A", "B"}, NMultiParameterValueMode::kByBankNamesWithPercents), 0.3,
         "70% A, 30% B"},
        {"at bank A exactly", banks(2, {"A", "B"}, NMultiParameterValueMode::kByBankNamesWithPercents), 0.0, "A"},
        {"bank number 1.5", banks(4, {}, NMultiParameterValueMode::kByBankNumber), 0.5, "2.50"},
        {"bank name", banks(4, {"a", "b", "c", "d"}, NMultiParameterValueMode::kByBankName), 0.7, "c"},
        {"cyclic bank name wraps",
         [&](NMultiParameter& mp) {
             banks(4, {"a", "b", "c", "d"}, NMultiParameterValueMode::kByBankName)(mp);
             mp.CyclicMode = true;
         },
         1.0, "a"},
        {"linear between 100 Hz and 1000 Hz",
         banks(2, {"100 Hz", "1000 Hz"}, NMultiParameterValueMode::kByBankNameInterpolated), 0.5, "550.0 Hz"},
        {"log between 100 Hz and 1000 Hz",
         banks(2, {"100 Hz", "1000 Hz"}, NMultiParameterValueMode::kByBankNameInterpolatedLog), 0.5, "316.2 Hz"},
        {"linear at the first bank", banks(2, {"100 Hz", "1000 Hz"}, NMultiParameterValueMode::kByBankNameInterpolated),
         0.0, "100.0 Hz"},
        {"linear at the second bank",
         banks(2, {"100 Hz", "1000 Hz"}, NMultiParameterValueMode::kByBankNameInterpolated), 1.0, "1000 Hz"},
        {"a lone brace",
         [](NMultiParameter& mp) {
             // A broken template does not fail the call; the error message itself becomes the
             // value text.
             mp.ValueMode = NMultiParameterValueMode::kExpression;
             mp.VMExpression = NStringT<60>("{");
         },
         0.5, "Missing '}'"},
        {"a template",
         [](NMultiParameter& mp) {
             // Each brace holds an expression in x and, after the semicolon, the number of
             // decimals. At x = 0.5 the parts are 50 without decimals and 4.0 with one; the text
             // outside the braces is copied.
             mp.ValueMode = NMultiParameterValueMode::kExpression;
             mp.VMExpression = NStringT<60>("{x*100;0}% of {x*8;1} dB");
         },
         0.5, "50% of 4.0 dB"},
        {"an empty template", [](NMultiParameter& mp) { mp.ValueMode = NMultiParameterValueMode::kExpression; }, 0.5,
         ""},
        {"MinIsOff at 1e-10", [](NMultiParameter& mp) { mp.MinIsOff = true; }, 1e-10, "Off"},
        {"MinIsOff not at 2e-10", [](NMultiParameter& mp) { mp.MinIsOff = true; }, 2e-10, "0.00%"},
        {"5 steps show 0.25 at 0.3", [](NMultiParameter& mp) { *mp.StepCount.value.value = 5; }, 0.3, "25.0%"},
    };
    for (Case const& c : cases)
    {
        NMultiParameter& mp = Mp(0);
        mp.SetUndefined();
        c.setUp(mp);
        // The position is passed in, so the text does not depend on the control's current value
        // and no edit is needed.
        EXPECT_EQ(Utf8(mp.GetRatioText(c.position)), c.expected) << c.name;
    }
}

// Fault pinned: with one bank and no cyclic mode the bank span is 0, and
// parsing a bank text divided by it (a NaN reached the targets).
TEST_F(NMacroControlTest, ParsingWithOneBankGivesZero)
{
    NMultiParameter& mp = Mp(0);
    mp.Mode = NMultiParameterMode::kBanks;
    mp.SetBankCount(1);
    mp.UpdateBankNames();
    mp.BankNames[0] = NStringT<60>("100 Hz");
    for (int valueMode :
         {NMultiParameterValueMode::kByBankName, NMultiParameterValueMode::kByBankNumber,
          NMultiParameterValueMode::kByBankNamesWithPercents, NMultiParameterValueMode::kByBankNameInterpolated})
    {
        mp.ValueMode = valueMode;
        double const p = mp.ParseRatioText(NStringT<60>("3"));
        EXPECT_TRUE(std::isfinite(p)) << valueMode;
        EXPECT_EQ(p, valueMode == NMultiParameterValueMode::kByBankNameInterpolated ? 0.03 : 0.0) << valueMode;
    }
}

TEST_F(NMacroControlTest, StoredForm)
{
    // A fresh control writes exactly six attributes.
    {
        NXmlItem item;
        NXmlStore store(&item, NXmlStore::kStoring);
        Mp(0).StoreSettings(store);
        int attributes = 0;
        // Counts the attributes instead of only looking for the six known ones, so a further
        // setting written at its default value fails here.
        for (NAttribute* a = item.attributes.first; a != nullptr; a = a->next)
            ++attributes;
        EXPECT_EQ(attributes, 6);
        struct Key
        {
            char const* key;
            char const* text;
        };
        for (Key const k :
             {Key{"Mode", "Normal"}, Key{"ValueMode", "Percents"}, Key{"Speed", "0"}, Key{"GUIEditorMode2", "Normal"},
              Key{"GUISameRow", "0"}, Key{"ParameterRangesEnabled", "0"}})
        {
            // HasAttribute also selects the attribute it finds, and the GetAttribute call below
            // reads that selection. The two calls must stay in this order with no other lookup
            // between them.
            ASSERT_TRUE(item.HasAttribute(NStringAndHashT<24>(NStringT<60>(k.key)))) << k.key;
            EXPECT_EQ(Utf8(item.GetAttribute().GetString()), k.text) << k.key;
        }
    }
    struct LoadCase
    {
        char const* name;
        std::vector<std::pair<char const*, NVariant>> attributes;
        std::function<void(NMultiParameter&)> check;
    };
    // Each case loads a small item and checks one rule of reading. The old editor names match by
    // exact case, while mode names do not care about case. Numbers out of range are limited to the
    // nearest allowed value instead of being rejected: 100000 banks become 128, 0 becomes 1, 5000
    // steps become 1000 and the value 7 becomes 1.
    LoadCase const loads[] = {
        {"legacy big XY pad",
         {{"GUIEditorMode", NVariant("XY-pad big")}},
         [](NMultiParameter& mp) { EXPECT_EQ(mp.GUIEditorMode, NMultiParameterEditorMode::kXYPad3); }},
        {"legacy short XY pad",
         {{"GUIEditorMode", NVariant("XY-pad")}},
         [](NMultiParameter& mp) { EXPECT_EQ(mp.GUIEditorMode, NMultiParameterEditorMode::kXYPad3); }},
        {"legacy XY pad 1",
         {{"GUIEditorMode", NVariant("XY-pad 1")}},
         [](NMultiParameter& mp) { EXPECT_EQ(mp.GUIEditorMode, NMultiParameterEditorMode::kXYPad1); }},
        {"legacy lower case is looked up",
         {{"GUIEditorMode", NVariant("xy-pad big")}},
         [](NMultiParameter& mp) { EXPECT_EQ(mp.GUIEditorMode, 0); }},
        {"the newer key wins",
         {{"GUIEditorMode2", NVariant("Slider")}, {"GUIEditorMode", NVariant("XY-pad big")}},
         [](NMultiParameter& mp) { EXPECT_EQ(mp.GUIEditorMode, 5); }},
        {"oldest check-boxes",
         {{"GUICheckBoxes", NVariant(int8_t(1))}, {"GUISize", NVariant(int8_t(1))}},
         [](NMultiParameter& mp) { EXPECT_EQ(mp.GUIEditorMode, NMultiParameterEditorMode::kCheckBoxes); }},
        {"an empty item",
         {},
         [](NMultiParameter& mp) {
             EXPECT_EQ(mp.Mode, NMultiParameterMode::kNormal);
             // A missing speed reads as 0.2, although a fresh control stores 0. That is why Speed
             // has to be written even when nobody has changed it.
             EXPECT_DOUBLE_EQ(mp.Speed.GetProcessing(), 0.2);
             EXPECT_DOUBLE_EQ(mp.value.GetEdited(), 0.5);
             EXPECT_EQ(mp.GUIEditorMode, NMultiParameterEditorMode::kBig);
             EXPECT_FALSE(mp.ParameterRangesEnabled);
         }},
        {"mode names ignore case",
         {{"Mode", NVariant("banks")}},
         [](NMultiParameter& mp) { EXPECT_EQ(mp.Mode, NMultiParameterMode::kBanks); }},
        {"unknown mode names read as Normal",
         {{"Mode", NVariant("Bank")}},
         [](NMultiParameter& mp) { EXPECT_EQ(mp.Mode, NMultiParameterMode::kNormal); }},
        // Fault pinned: the bank count reached the 129 bank slots unchecked.
        {"bank count above 128",
         {{"Mode", NVariant("Banks")}, {"BankCount", NVariant(int32_t(100000))}},
         [](NMultiParameter& mp) {
             EXPECT_EQ(mp.GetBankCount(), 128);
             EXPECT_EQ(mp.BankNames.GetCount(), 128);
         }},
        {"bank count 0",
         {{"Mode", NVariant("Banks")}, {"BankCount", NVariant(int32_t(0))}},
         [](NMultiParameter& mp) { EXPECT_EQ(mp.GetBankCount(), 1); }},
        {"step count outside 1..1000",
         {{"StepCount", NVariant(int32_t(5000))}},
         [](NMultiParameter& mp) { EXPECT_EQ(mp.StepCount.GetInt(), 1000); }},
        {"value outside 0..1",
         {{"Value", NVariant(7.0)}},
         [](NMultiParameter& mp) { EXPECT_DOUBLE_EQ(mp.value.GetEdited(), 1.0); }},
        {"six colour digits are opaque",
         {{"GUIColor", NVariant("FF0000")}},
         [](NMultiParameter& mp) { EXPECT_TRUE(mp.GUIColor == NColor(255, 0, 0, 255)); }},
    };
    for (LoadCase const& c : loads)
    {
        NXmlItem item;
        for (auto const& a : c.attributes)
            item.SetAttribute(NStringAndHashT<24>(NStringT<60>(a.first)), a.second);
        NMultiParameter& mp = Mp(1);
        // Control 1 serves all the cases, so without the reset a setting from an earlier case
        // could pass for one that was just loaded.
        mp.SetUndefined();
        // StoreSettings works in both directions: with 0 it reads from the item, with kStoring it
        // writes to it.
        NXmlStore store(&item, 0);
        mp.StoreSettings(store);
        // The expectations sit inside the case's lambda and do not print its name, so the trace
        // adds it to a failure.
        SCOPED_TRACE(c.name);
        c.check(mp);
    }
}

TEST_F(NMacroControlTest, PresetValuesAndBankItems)
{
    struct Case
    {
        char const* name;
        int steps;
        double value;
        char const* expected;
    };
    // The preset receives the stepped value, not the raw one. With 5 steps 0.3 * 4 = 1.2 rounds to
    // 1, giving 0.25; with 4 steps 0.4 * 3 = 1.2 rounds to 1, giving a third, written with ten
    // decimals.
    for (Case const c :
         {Case{"plain", 1, 0.25, "0.25"}, Case{"5 steps", 5, 0.3, "0.25"}, Case{"4 steps", 4, 0.4, "0.3333333333"}})
    {
        NMultiParameter& mp = Mp(2);
        mp.SetUndefined();
        *mp.StepCount.value.value = c.steps;
        NMacroTestPlugin::Edit(mp, c.value);
        NXmlItem preset;
        mp.SaveValue(preset, 1);
        // Presets name a control by its number counted from 1, so the third control is found under
        // "3".
        ASSERT_TRUE(preset.HasAttribute(NStringAndHashT<24>(NStringT<60>("3")))) << c.name;
        EXPECT_EQ(Utf8(preset.GetAttribute().GetString()), c.expected) << c.name;
    }
    // Bank values of documents written before "ExtRes": floats, limited to 0..1.
    NMultiParameter& mp = Mp(0);
    mp.Mode = NMultiParameterMode::kBanks;
    NXmlItem parameter;
    float const floats[4] = {1.7f, 0.25f, -3.0f, 0.5f};
    // The size is given in bytes: four floats are 16. The two values inside the range are exact in
    // binary, so they can be compared as doubles after the conversion.
    parameter.SetValue(floats, sizeof floats, 0);
    NMultiParameterItem item(&plugin);
    NXmlStore load(&parameter, 0);
    item.Store(load, &mp);
    double const expected[4] = {1.0, 0.25, 0.0, 0.5};
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(item.BankValues[k], expected[k]) << k;
}

// Fault pinned: a preset's ratio reached the value unlimited; NaN gives the default.
TEST_F(NMacroControlTest, LoadedPresetRatiosAreLimited)
{
    struct Case
    {
        char const* name;
        NVariant stored;
        double expected;
    };
    NMultiParameter& mp = Mp(0);
    mp.SetDefaultValue(0.7);
    // The order matters for the NaN case: the load before it leaves the value at 0, so reading 0.7
    // proves that the default was applied and not that the old value was kept.
    for (Case const& c : {Case{"7", NVariant("7"), 1.0}, Case{"-2", NVariant("-2"), 0.0},
                          Case{"NaN", NVariant("nan"), 0.7}, Case{"0.4", NVariant("0.4"), 0.4}})
    {
        NXmlItem preset;
        preset.SetAttribute(NStringAndHashT<24>(NStringT<60>("1")), c.stored);
        mp.LoadValue(preset, nullptr, 1);
        EXPECT_DOUBLE_EQ(mp.value.GetEdited(), c.expected) << c.name;
    }
}

TEST_F(NMacroControlTest, HostFace)
{
    struct Case
    {
        char const* name;
        std::function<void(NMultiParameter&)> setUp;
        int values;
        bool typing = true;
    };
    // A count of 0 tells the host that the parameter is continuous. Four cyclic banks in a
    // switcher give 5 values, because the top position, which returns to the first bank, counts as
    // one of its own. Text entry is refused exactly where the mode or the editor offers a fixed
    // choice.
    Case const cases[] = {
        {"switch", [](NMultiParameter& mp) { mp.Mode = NMultiParameterMode::kSwitch; }, 2, false},
        {"trigger", [](NMultiParameter& mp) { mp.Mode = NMultiParameterMode::kTrigger; }, 2, false},
        {"4 cyclic banks in a switcher",
         [](NMultiParameter& mp) {
             mp.Mode = NMultiParameterMode::kBanks;
             mp.CyclicMode = true;
             mp.GUIEditorMode = NMultiParameterEditorMode::ParseString(NStringT<60>("Switcher"));
         },
         5, false},
        {"4 banks on a knob", [](NMultiParameter& mp) { mp.Mode = NMultiParameterMode::kBanks; }, 0},
        {"2 steps are continuous", [](NMultiParameter& mp) { *mp.StepCount.value.value = 2; }, 0},
        {"4 steps", [](NMultiParameter& mp) { *mp.StepCount.value.value = 4; }, 4},
    };
    for (Case const& c : cases)
    {
        NMultiParameter& mp = Mp(0);
        mp.SetUndefined();
        c.setUp(mp);
        EXPECT_EQ(mp.value.GetParameterValueCount(), c.values) << c.name;
        EXPECT_EQ(mp.IsAllowTextEdit(), c.typing) << c.name;
    }
    NMultiParameter& mp = Mp(0);
    mp.SetUndefined();
    *mp.StepCount.value.value = 4;
    NMacroTestPlugin::Edit(mp, 0.4);
    // The host reads the stepped value: 0.4 * 3 = 1.2 rounds to 1, which is a third.
    EXPECT_DOUBLE_EQ(mp.value.GetParameterEdited(), 1.0 / 3.0);
    *mp.StepCount.value.value = 1;
    NMacroTestPlugin::Edit(mp, 0.5);
    // A difference of 5e-9 does not count as a change: the setter returns false and the stored
    // value stays exactly 0.5.
    EXPECT_FALSE(mp.value.SetParameterEdited(0.500000005));
    EXPECT_DOUBLE_EQ(mp.value.GetEdited(), 0.5);

    // Names and help.
    mp.Name = NStringT<60>("Cutoff");
    mp.Group = NStringT<60>("Filter");
    // The argument selects the form: 0 puts the group in brackets after the name, 1 puts it in
    // front. A name starting with an asterisk gives an empty text.
    EXPECT_EQ(Utf8(mp.value.GetParameterIDForHost(0)), "Cutoff (Filter)");
    EXPECT_EQ(Utf8(mp.value.GetParameterIDForHost(1)), "Filter -> Cutoff");
    mp.Name = NStringT<60>("*hidden");
    EXPECT_EQ(Utf8(mp.value.GetParameterIDForHost(0)), "");
    mp.Info = NStringT<60>("first\nsecond");
    EXPECT_EQ(Utf8(mp.value.GetHelpMessage()), "first<p>second");
    mp.GUIEditorMode = NMultiParameterEditorMode::kOrder;
    // The control's own help is empty in the order editor, even though Info is still set.
    EXPECT_EQ(Utf8(mp.GetHelpMessage()), "");
}

TEST_F(NMacroControlTest, RegistersItsAutomation)
{
    NMacroTestPlugin fresh;
    fresh.InitializePlugin();
    // The value first, then its section.
    int const value = fresh.GetParameterIndex(fresh.multiParameters[0]->value);
    int const enabled = fresh.GetParameterIndex(fresh.multiParameters[0]->Enabled);
    int const speed = fresh.GetParameterIndex(fresh.multiParameters[0]->Speed);
    ASSERT_GE(value, 0);
    ASSERT_GT(enabled, value);
    ASSERT_GT(speed, enabled);
    EXPECT_EQ(fresh.multiParameters[0]->Enabled.version, 100500);
    EXPECT_EQ(fresh.multiParameters[0]->Speed.version, 80501);
    EXPECT_EQ(fresh.multiParameters[0]->StepCount.version, 100400);
    EXPECT_EQ(fresh.multiParameters[0]->SwitchTime.version, 3);
    EXPECT_EQ(Utf8(NStringT<60>(fresh.multiParameters[3]->value.GetID())), "Param 4");
}

// The plug-in's state keeps the controls' settings and targets.
TEST_F(NMacroControlTest, StateRoundTrip)
{
    NMultiParameter& mp = Mp(1);
    mp.Name = NStringT<60>("Colour");
    mp.Mode = NMultiParameterMode::kBanks;
    mp.SetBankCount(3);
    mp.UpdateBankNames();
    mp.BankNames[2] = NStringT<60>("Dark");
    NMultiParameterItem& item = plugin.AddTarget(mp, 4);
    item.BankValues[2] = 0.75;
    NMacroTestPlugin::Edit(mp, 1.0);
    NXmlItem saved;
    {
        NXmlStore store(&saved, NXmlStore::kStoring);
        plugin.PerformStoreAndUpdate(store, 0, 0);
    }
    NMacroTestPlugin other;
    other.InitializePlugin();
    {
        NXmlStore store(&saved, 0);
        other.PerformStoreAndUpdate(store, 0, 0);
    }
    NMultiParameter& loaded = *other.multiParameters[1];
    EXPECT_EQ(Utf8(loaded.Name), "Colour");
    EXPECT_EQ(loaded.GetBankCount(), 3);
    EXPECT_EQ(Utf8(loaded.BankNames[2]), "Dark");
    ASSERT_EQ(loaded.items.GetCount(), 1);
    EXPECT_DOUBLE_EQ(loaded.items[0]->BankValues[2], 0.75);
    // Saving the loaded plug-in again and comparing the whole text also catches stored settings
    // that were lost or altered on loading but have no check of their own above.
    NXmlItem again;
    {
        NXmlStore store(&again, NXmlStore::kStoring);
        other.PerformStoreAndUpdate(store, 0, 0);
    }
    EXPECT_EQ(XmlText(saved), XmlText(again));
}

TEST_F(NMacroControlTest, PartsAllocateNothing)
{
    NMultiParameter& mp = Mp(0);
    plugin.AddTarget(mp, 0);
    *mp.Speed.value.value = 1.0;
    *mp.Speed.processing = 1.0;
    plugin.Setup();
    NMacroTestPlugin::Edit(mp, 1.0);
    // The warm-up lets buffers reach their size before counting starts. Together with the 20
    // measured blocks it makes 7680 samples, far less than the 48000 needed for the whole range,
    // so the control is still moving while allocations are counted.
    Blocks(10, 256);
    zntest::AllocationScope scope;
    Blocks(20, 256);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_GT(plugin.Target(0), 0.0);
}
} // namespace

namespace
{
// A change applied on the audio thread reaches the GUI through the plug-in's
// main-thread heartbeat, never through the event lock on the audio thread.
TEST_F(NMacroControlTest, AudioThreadChangesReachTheGUIFromTheHeartbeat)
{
    NMultiParameter& mp = Mp(0);
    plugin.AddTarget(mp, 0);
    // Events left over from the setup are run first, so that the pending count starts at 0 and the
    // later 1 belongs to this change.
    NEventProcessor::Global.ExecuteEvents();
    ASSERT_EQ(mp.value.OnChange.GetPendingCount(), 0);
    mp.value.SetParameterProcessing(0.7); // as a scheduled host point does
    EXPECT_DOUBLE_EQ(plugin.targets[0].GetProcessing(), 0.7);
    EXPECT_EQ(mp.value.OnChange.GetPendingCount(), 0);
    plugin.ProcessUpdate();
    EXPECT_EQ(mp.value.OnChange.GetPendingCount(), 1);
    plugin.ProcessUpdate();
    EXPECT_EQ(mp.value.OnChange.GetPendingCount(), 1) << "once per change";
    // Runs the pending event while the plug-in it concerns still exists.
    NEventProcessor::Global.ExecuteEvents();
}
} // namespace

namespace
{
// The plug-in runs in parts only while a control moves its targets.
TEST_F(NMacroControlTest, PartsOnlyWhileAControlMoves)
{
    NMultiParameter& mp = Mp(0);
    plugin.AddTarget(mp, 0);
    *mp.Speed.value.value = 0.01; // 480 samples for the whole range
    *mp.Speed.processing = 0.01;
    plugin.Setup();
    // This flag alone does not split a block: it is already set here, and the resting control
    // still costs only one call.
    ASSERT_TRUE(plugin.anyMultiParameterProcessing.load());
    // The counter also includes the earlier blocks, so only differences are compared.
    int64_t calls = plugin.basicCalls;
    Blocks(1, 512);
    EXPECT_EQ(plugin.basicCalls - calls, 1) << "at rest: one block";
    NMacroTestPlugin::Edit(mp, 0.0);
    calls = plugin.basicCalls;
    Blocks(1, 512);
    // Half the range at 32/480 a part: 8 parts, the last one (where the
    // control arrives) ending on the grid too, then the rest in one call.
    EXPECT_EQ(plugin.basicCalls - calls, 9) << "moving: one call a part";
    EXPECT_DOUBLE_EQ(plugin.Target(0), 0.0) << "arrived within the block";
    calls = plugin.basicCalls;
    Blocks(1, 512);
    EXPECT_EQ(plugin.basicCalls - calls, 1) << "at rest again";
}
} // namespace

namespace
{
// Range proxies: created when the settings ask, registered with their
// versions, and a host move of one applies the control again.
TEST_F(NMacroControlTest, RangeProxiesFollowTheSettings)
{
    NMultiParameter& mp = Mp(0);
    plugin.AddTarget(mp, 0);
    EXPECT_TRUE(plugin.IsParameterAttached(plugin.targets[0]));
    EXPECT_FALSE(plugin.IsParameterAttached(plugin.targets[1]));
    EXPECT_EQ(mp.GetRangeProxy(0, 0), nullptr);
    mp.ParameterRangesEnabled = true;
    // Setting the flag alone creates nothing; the proxies appear once the parameter set is
    // updated.
    plugin.RequestUpdateParameterSet(0);
    ASSERT_NE(mp.GetRangeProxy(0, 0), nullptr);
    struct Case
    {
        int row, field, version;
    };
    // The row is a target slot and the field one of its range settings. Row 7 is covered although
    // the control has a single target, so proxies exist for unused slots too.
    for (Case const c : {Case{0, 0, 3}, Case{0, 2, 3}, Case{1, 0, 71}, Case{7, 2, 120000}})
    {
        NParameter* proxy = mp.GetRangeProxy(c.row, c.field);
        EXPECT_GE(plugin.GetParameterIndex(*proxy), 0) << c.row << "," << c.field;
        EXPECT_EQ(proxy->version, c.version) << c.row << "," << c.field;
    }
    // Registering the proxies may shift the positions of other parameters, so the index kept in
    // the item must be resolved again to still point at its target.
    EXPECT_EQ(plugin.GetParameterIndex(plugin.targets[0]), mp.items[0]->parameterIndex) << "targets found again";
    NMacroTestPlugin::Edit(mp, 0.5);
    ASSERT_DOUBLE_EQ(plugin.Target(0), 0.5);
    // Field 1 is the upper bound. With the control at 0.5 and the range cut to 0..0.5 the target
    // becomes 0.5 * 0.5 = 0.25, without another edit of the control.
    NParameter* maxValue = mp.GetRangeProxy(0, 1);
    maxValue->SetParameterEdited(0.5);
    maxValue->SetParameterProcessing(0.5);
    EXPECT_DOUBLE_EQ(plugin.Target(0), 0.25) << "the new bound applies at once";
}
} // namespace
