/*
 * Checks the parameter set of an oscillator: which groups of parameters it builds and registers,
 * how its holders read and write the oscillator, and when their memory exists. Create binds the
 * set using five group switches and the set's feature bits, and registration then hands the
 * parameters to a recorder. Processing writes store a value and leave a mark; RaisePendingChange
 * later turns the marks into one change on the main thread, and the event processor delivers the
 * queued notifications. The advanced part, which owns all holders beyond the basic ones, can be
 * dropped when nothing is attached to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/sets/NParameterExtOscillator.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/params/values/NValueTestSupport.h"
#include "base/events/NEventProcessor.h"
#include "tests/support/NCountingAllocator.h"

namespace
{

// Records registrations in call order. It also answers whether a parameter is attached, comparing
// addresses with the single one a test chose, so null means that nothing is attached.
struct Registry
{
    std::vector<std::string> names;
    std::vector<NParameter*> parameters;
    NParameter* attached = nullptr;
    void AddParameter(NParameter& p, NStringT<60> const&)
    {
        names.push_back(Utf8(p.GetParameterName(0)));
        parameters.push_back(&p);
    }
    bool IsParameterAttached(NParameter& p) { return &p == attached; }
};

std::vector<std::string> const kAlwaysThere = {
    "Shape", "Custom morph", "Step sequencer", "Smoothness", "Custom sample", "Phase", "Skew", "Full skew", "Halve",
    "Invert", "Scale", "Offset"};
std::vector<std::string> const kGenerator = {"Harmonicity", "Slope", "Fullness", "Fundamental minimum",
                                             "Sample ratio", "Sharpen", "Noise", "Clean", "Compress", "Harmonize"};

TEST(NParameterExtOscillator, SwitchesAndFeaturesChooseTheGroups)
{
    struct Case
    {
        char const* name;
        // By index: 0 is the step sequencer, 1 and 2 concern the envelopes, 3 the shape harmonics
        // and 4 the harmonics.
        uint8_t switches[5];
        uint32_t features;
        size_t count;
        bool generator;
    };
    // Every group on gives 22 basic parameters, 64 for the steps, 14 for the shape harmonics, 384
    // for three envelopes of 128 each and 128 for the harmonics, 612 in all. Features 15 has its
    // four low bits set; 13 is binary 1101, so bit 1 is clear and the two envelope switches add
    // nothing.
    Case const cases[] = {
        {"all switches off", {0, 0, 0, 0, 0}, 15, 22, true},
        {"a modulator's set: no generator groups", {0, 0, 0, 0, 0}, 2, 12, false},
        {"every group", {1, 1, 1, 1, 1}, 15, 22 + 64 + 7 * 2 + 3 * 128 + 128, true},
        {"envelopes not registered without feature bit 1", {0, 1, 1, 0, 0}, 13, 22, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the set, so the set is destroyed first, while the oscillator it is bound
        // to still exists.
        NOscillator oscillator;
        NParameterExtOscillator set;
        // Create reads the features to decide whether the generator holders are made, so they are
        // set before it.
        set.features = c.features;
        set.Create(oscillator, NStringT<60>("LFO"), c.switches);
        Registry r;
        set.AddParametersToPlugin(r);
        EXPECT_EQ(r.names.size(), c.count);
        EXPECT_EQ(set.advanced->generator != nullptr, c.generator) << "generator holders only with their groups";
        // Only the small sets are compared name by name; the set with every group is checked by
        // its count alone.
        if (c.count == 22 || c.count == 12)
        {
            std::vector<std::string> expected = {"Shape", "Custom morph", "Step sequencer", "Smoothness",
                                                 "Custom sample", "Phase", "Skew", "Full skew", "Halve", "Invert",
                                                 "Scale", "Offset"};
            if (c.generator)
                expected.insert(expected.end(), kGenerator.begin(), kGenerator.end());
            EXPECT_EQ(r.names, expected);
        }
        EXPECT_EQ(oscillator.BoundParameters, &set);
        // Both the switch and feature bit 1 are needed. In the last case the switch is on but 13 &
        // 2 is 0, so the envelope must not claim parameters.
        EXPECT_EQ(oscillator.settings.CustomShape.HasParameters, c.switches[1] != 0 && (c.features & 2) != 0 ? 1 : 0)
            << "an envelope whose points were registered says so";
    }
}

TEST(NParameterExtOscillator, HoldersReadAndWriteTheOscillator)
{
    NOscillator oscillator;
    NParameterExtOscillator set;
    uint8_t const switches[5] = {1, 0, 0, 0, 1};
    set.Create(oscillator, NStringT<60>("LFO"), switches);
    ASSERT_TRUE(set.advanced);
    NParameterExtOscillator::NAdvanced& a = *set.advanced;
    // The field is written behind the holder's back: the holder has to read the oscillator rather
    // than a copy of its own.
    oscillator.edited.Phase = 0.3;
    EXPECT_DOUBLE_EQ(a.Phase.GetEdited(), 0.3) << "reads the oscillator's own field";
    EXPECT_EQ(a.Phase.Minimum(), -1.0);
    EXPECT_EQ(a.Phase.Maximum(), 1.0);
    set.CustomMorph.SetParameterProcessing(0.5);
    EXPECT_DOUBLE_EQ(oscillator.processing.EnvelopeDepth, 0.5);
    EXPECT_TRUE(oscillator.RenderNeeded.load()) << "a processing write only marks the oscillator";
    // The custom morph needs only a new render. The harmonics mark belongs to generator settings
    // such as Harmonicity below, and mixing the two up would recompute harmonics for every shape
    // change.
    EXPECT_FALSE(oscillator.HarmonicsNeeded.load());
    a.generator->Harmonicity.SetParameterProcessing(1.0);
    EXPECT_DOUBLE_EQ(oscillator.processingHarmonics.Harmonicity, 1.0);
    EXPECT_TRUE(oscillator.HarmonicsNeeded.load());
    EXPECT_FALSE(oscillator.GeneratorPending) << "nothing renders inside a processing call";
    EXPECT_TRUE(oscillator.RaisePendingChange()) << "the owner takes the marks on the main thread";
    EXPECT_TRUE(oscillator.GeneratorPending) << "generator settings ask for the harmonics again";
    // The first call consumed the marks, so without a new write there is nothing left to raise.
    EXPECT_FALSE(oscillator.RaisePendingChange()) << "one change for a burst of marks";
    a.stepValues[3].SetParameterEdited(0.0);
    // Step values run from -1 upwards, so the ratio 0.0 is stored as -1.0, not as 0.
    EXPECT_DOUBLE_EQ(oscillator.edited.Steps[3], -1.0);
    int const type = oscillator.settings.StepTypes[2];
    a.stepTypes[2].SetParameterProcessing(0.9);
    EXPECT_EQ(oscillator.settings.StepTypes[2], type) << "a step type's processing write changes nothing";
    // Level holders write single-precision magnitudes, hence the float comparison.
    a.levels[5].SetParameterProcessing(0.25);
    EXPECT_FLOAT_EQ(oscillator.processingHarmonics.magnitudes[5], 0.25f);
    EXPECT_EQ(a.Invert.version, 150000);
    EXPECT_FALSE(a.CustomSample.HasFlag(NParameterFlags::HostVisible)) << "never host-facing";
    EXPECT_EQ(Utf8(NStringT<60>(a.stepValues[31].name)), "Value 32");
    EXPECT_EQ(Utf8(NStringT<60>(a.levels[63].name)), "Level 64");

    NOscillator other;
    NParameterExtOscillator prefixed;
    // The prefix has to be set before Create, which builds the holders' names from it.
    prefixed.namePrefix = NStringT<60>("Mod ");
    prefixed.Create(other, NStringT<60>("Chorus"), switches);
    EXPECT_EQ(Utf8(NStringT<60>(prefixed.Shape.name)), "Mod Shape");
    EXPECT_EQ(Utf8(NStringT<60>(prefixed.advanced->stepTypes[0].name)), "Mod Shape 1");
}

TEST(NParameterExtOscillator, HarmonicsBeyondTheParametersReachProcessingDirectly)
{
    NOscillator oscillator;
    NParameterExtOscillator set;
    uint8_t const switches[5] = {0, 0, 0, 0, 1};
    set.Create(oscillator, NStringT<60>("LFO"), switches);
    // Parameters cover harmonics 0 to 63, so index 70 has no holder to carry the edit and the set
    // must copy it to processing itself.
    oscillator.editedHarmonics.magnitudes[70] = 0.6f;
    NOnItemParams<int> item(&oscillator, 70);
    set.OnHarmonicsChange(item);
    EXPECT_FLOAT_EQ(oscillator.processingHarmonics.magnitudes[70], 0.6f);
}

TEST(NParameterExtOscillator, AdvancedPartLivesWhileSomethingIsAttached)
{
    struct Case
    {
        char const* name;
        int which; // 0 none, 1 a harmonic phase, 2 a harmonic level, 3 Skew
        bool kept;
    };
    for (Case c : {Case{"nothing attached", 0, false}, Case{"a harmonic phase alone", 1, false},
                   Case{"a harmonic level", 2, true}, Case{"Skew", 3, true}})
    {
        SCOPED_TRACE(c.name);
        NOscillator oscillator;
        NParameterExtOscillator set;
        // The harmonics group is on so that phases[9] and levels[9] exist when their addresses are
        // taken below.
        uint8_t const switches[5] = {0, 0, 0, 0, 1};
        set.Create(oscillator, NStringT<60>("LFO"), switches);
        Registry r;
        NParameter* targets[] = {nullptr, &set.advanced->phases[9], &set.advanced->levels[9], &set.advanced->Skew};
        r.attached = targets[c.which];
        // The set asks the registry about its parameters and remembers whether the advanced part
        // is wanted. A harmonic phase alone does not count; a harmonic level or Skew does.
        set.DetectAssignable(r);
        // The first update returns true in all four cases, so the result alone does not tell
        // whether the advanced part was kept; the pointer does.
        EXPECT_EQ(set.UpdateParameterSet(), true);
        EXPECT_EQ(set.advanced != nullptr, c.kept);
        EXPECT_EQ(set.UpdateParameterSet(), c.kept) << "false once there is none and none is wanted";
    }
}

} // namespace

namespace
{
// Counts deliveries. It derives from NEventTarget so that its member function can be added to the
// oscillator's and the holders' events.
struct ChangeCounter : NEventTarget
{
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};
} // namespace

// A holder listens to its own setting's event and raises its group's event;
// processing writes from the audio thread take no lock and allocate nothing,
// even with listeners on the oscillator's change event.
TEST(NParameterExtOscillator, SettingAndGroupEventsLinkHoldersAndOscillator)
{
    NOscillator oscillator;
    NParameterExtOscillator set;
    uint8_t const switches[5] = {1, 0, 0, 0, 1};
    set.Create(oscillator, NStringT<60>("LFO"), switches);
    NParameterExtOscillator::NAdvanced& a = *set.advanced;

    ChangeCounter shapeGroup, generatorGroup, changes;
    oscillator.OnGroupChange[NOscillator::kShapeGroup].Add(&shapeGroup, &ChangeCounter::On);
    oscillator.OnGroupChange[NOscillator::kGeneratorGroup].Add(&generatorGroup, &ChangeCounter::On);
    oscillator.OnChange.Add(&changes, &ChangeCounter::On);
    ChangeCounter refreshed;
    a.Skew.OnChange.Add(&refreshed, &ChangeCounter::On);

    a.Phase.SetParameterEdited(0.75);
    a.Phase.NotifyChanged(1, 0, 1); // as an editor control does after an edit
    NEventProcessor::Global.ExecuteEvents(); // the parameter's change raises its group
    NEventProcessor::Global.ExecuteEvents(); // and the oscillator's change it queued
    // Phase belongs to the shape group, so the generator group must stay silent.
    EXPECT_EQ(shapeGroup.count, 1);
    EXPECT_EQ(generatorGroup.count, 0);
    EXPECT_EQ(changes.count, 1) << "the group's change makes the oscillator render again";

    oscillator.edited.Skew = 0.5;
    // The field was written directly, so the setting's event is raised by hand. The holder's own
    // change is delivered by the event round that follows.
    oscillator.OnSettingChange[NOscillator::kSkewSetting].ExecuteImmediately(NOnNotifyParams(&oscillator, 0));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_GE(refreshed.count, 1) << "the setting's event refreshes its parameter";
    EXPECT_DOUBLE_EQ(a.Skew.GetEdited(), 0.5);

    int64_t allocations = 0;
    {
        // The count is copied out before the scope ends and checked outside it, so the test's own
        // expectations cannot add allocations to it.
        zntest::AllocationScope scope;
        for (int i = 0; i < 100; ++i)
        {
            a.Phase.SetParameterProcessing(0.01 * i);
            a.generator->Harmonicity.SetParameterProcessing(0.01 * i);
            a.Invert.SetParameterProcessing(i % 2);
        }
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    // The 300 processing writes above raised no change by themselves; the count taken here must
    // grow only once the marks are raised and two event rounds have run.
    int const before = changes.count;
    EXPECT_TRUE(oscillator.RaisePendingChange());
    NEventProcessor::Global.ExecuteEvents();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_GT(changes.count, before) << "the marks become a change on the main thread";

    // Switching the first oscillator after its set was made leaves its parameter versions at
    // 90000. The second is switched before Create, and that is when the lower version is taken.
    oscillator.Variant = true;
    NOscillator variantOscillator;
    variantOscillator.Variant = true;
    NParameterExtOscillator variantSet;
    variantSet.Create(variantOscillator, NStringT<60>("LFO"), switches);
    EXPECT_EQ(variantSet.advanced->generator->Harmonicity.version, 78) << "the variant lowers the harmonics parameters' version";
    EXPECT_EQ(a.generator->Harmonicity.version, 90000);
}

// The step and harmonic holders exist only for the groups a set automates;
// a group switched on later is made on the main thread when the set
// registers, and its holders then take processing writes without allocating.
TEST(NParameterExtOscillator, OptionalGroupsTakeMemoryOnlyWhenAutomated)
{
    using Set = NParameterExtOscillator;
    struct Case
    {
        char const* name;
        uint8_t switches[5];
        bool steps, shapeHarmonics, harmonics;
    };
    // The order matters: the case without groups comes first because the later ones subtract its
    // byte count, and cases[4] must stay the one with every group on for the warm-up below.
    Case const cases[] = {
        {"no group", {0, 0, 0, 0, 0}, false, false, false},
        {"steps", {1, 0, 0, 0, 0}, true, false, false},
        {"shape harmonics", {0, 0, 0, 1, 0}, false, true, false},
        {"harmonics", {0, 0, 0, 0, 1}, false, false, true},
        {"every group", {1, 1, 1, 1, 1}, true, true, true},
    };
    // Lower bounds from the holder sizes: 32 values and 32 types for the steps, 14 for the shape
    // harmonics, 64 levels and 64 phases for the harmonics.
    size_t const stepBytes = 32 * (sizeof(Set::Percent) + sizeof(Set::NCPTList));
    size_t const shapeBytes = 14 * sizeof(Set::Percent);
    size_t const harmonicBytes = 128 * sizeof(Set::PercentF);
    int64_t baseBytes = 0;
    {
        // Texts every set shares are pooled by the first set made: make one before counting.
        NOscillator warm;
        Set first;
        // Every group is on, so the texts of the optional groups are pooled as well and do not
        // distort the later counts.
        first.Create(warm, NStringT<60>("LFO"), cases[4].switches);
    }
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NOscillator oscillator;
        Set set;
        int64_t bytes = 0;
        {
            zntest::AllocationScope scope;
            set.Create(oscillator, NStringT<60>("LFO"), c.switches);
            // Read inside the scope, before the checks below can allocate.
            bytes = scope.Bytes();
        }
        ASSERT_TRUE(set.advanced);
        Set::NAdvanced& a = *set.advanced;
        // Holders of one group are made together: step values with step types, and levels with
        // phases.
        EXPECT_EQ(a.stepValues.IsMade(), c.steps);
        EXPECT_EQ(a.stepTypes.IsMade(), c.steps);
        EXPECT_EQ(a.shapeLevels.IsMade(), c.shapeHarmonics);
        EXPECT_EQ(a.levels.IsMade(), c.harmonics);
        EXPECT_EQ(a.phases.IsMade(), c.harmonics);
        size_t const groups = (c.steps ? stepBytes : 0) + (c.shapeHarmonics ? shapeBytes : 0) +
                              (c.harmonics ? harmonicBytes : 0);
        if (!c.steps && !c.shapeHarmonics && !c.harmonics)
        {
            baseBytes = bytes;
            // The whole Create must stay below the advanced part plus one step group, a limit it
            // would pass if the step holders were made regardless.
            EXPECT_LT(size_t(bytes), sizeof(Set::NAdvanced) + stepBytes) << "the groups' holders are not made";
        }
        else
            EXPECT_GE(size_t(bytes - baseBytes), groups) << "an automated group's holders are made";
    }

    NOscillator oscillator;
    Set set;
    uint8_t const off[5] = {0, 0, 0, 0, 0};
    set.Create(oscillator, NStringT<60>("LFO"), off);
    Registry before;
    set.AddParametersToPlugin(before);
    // The groups are switched on after Create, so the next registration has to make their holders
    // before it can register them.
    set.automate[Set::kHarmonics] = 1;
    set.automate[Set::kStepSequencer] = 1;
    Registry after;
    set.AddParametersToPlugin(after);
    // The second registry starts empty and receives the full list again, now with 128 harmonic and
    // 64 step parameters more, 192 in all.
    EXPECT_EQ(after.names.size(), before.names.size() + 128 + 64) << "the late groups register in full";
    ASSERT_TRUE(set.advanced->levels.IsMade());
    ASSERT_TRUE(set.advanced->stepValues.IsMade());
    int64_t allocations = 0;
    {
        // The holders were made by the registration above, so these 96 writes have nothing left to
        // create.
        zntest::AllocationScope scope;
        for (int k = 0; k < 64; ++k)
            set.advanced->levels[k].SetParameterProcessing(0.5);
        for (int k = 0; k < 32; ++k)
            set.advanced->stepValues[k].SetParameterProcessing(0.25);
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
}
