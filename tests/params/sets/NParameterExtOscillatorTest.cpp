#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/sets/NParameterExtOscillator.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/params/values/NValueTestSupport.h"

namespace
{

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
        uint8_t switches[5];
        uint32_t features;
        size_t count;
        bool generator;
    };
    Case const cases[] = {
        {"all switches off", {0, 0, 0, 0, 0}, 15, 22, true},
        {"a modulator's set: no generator groups", {0, 0, 0, 0, 0}, 2, 12, false},
        {"every group", {1, 1, 1, 1, 1}, 15, 22 + 64 + 7 * 2 + 3 * 128 + 128, true},
        {"envelopes not registered without feature bit 1", {0, 1, 1, 0, 0}, 13, 22, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NOscillator oscillator;
        NParameterExtOscillator set;
        set.features = c.features;
        set.Create(oscillator, NStringT<60>("LFO"), c.switches);
        Registry r;
        set.AddParametersToPlugin(r);
        EXPECT_EQ(r.names.size(), c.count);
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
    oscillator.edited.Phase = 0.3;
    EXPECT_DOUBLE_EQ(a.Phase.GetEdited(), 0.3) << "reads the oscillator's own field";
    EXPECT_EQ(a.Phase.Minimum(), -1.0);
    EXPECT_EQ(a.Phase.Maximum(), 1.0);
    set.CustomMorph.SetParameterProcessing(0.5);
    EXPECT_DOUBLE_EQ(oscillator.processing.EnvelopeDepth, 0.5);
    EXPECT_FALSE(oscillator.GeneratorPending);
    a.Harmonicity.SetParameterProcessing(1.0);
    EXPECT_DOUBLE_EQ(oscillator.processingHarmonics.Harmonicity, 1.0);
    EXPECT_TRUE(oscillator.GeneratorPending) << "generator settings ask for the harmonics again";
    a.stepValues[3].SetParameterEdited(0.0);
    EXPECT_DOUBLE_EQ(oscillator.edited.Steps[3], -1.0);
    int const type = oscillator.settings.StepTypes[2];
    a.stepTypes[2].SetParameterProcessing(0.9);
    EXPECT_EQ(oscillator.settings.StepTypes[2], type) << "a step type's processing write changes nothing";
    a.levels[5].SetParameterProcessing(0.25);
    EXPECT_FLOAT_EQ(oscillator.processingHarmonics.magnitudes[5], 0.25f);
    EXPECT_EQ(a.Invert.version, 150000);
    EXPECT_FALSE(a.CustomSample.HasFlag(NParameterFlags::HostVisible)) << "never host-facing";
    EXPECT_EQ(Utf8(NStringT<60>(a.stepValues[31].name)), "Value 32");
    EXPECT_EQ(Utf8(NStringT<60>(a.levels[63].name)), "Level 64");

    NOscillator other;
    NParameterExtOscillator prefixed;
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
        uint8_t const switches[5] = {0, 0, 0, 0, 1};
        set.Create(oscillator, NStringT<60>("LFO"), switches);
        Registry r;
        NParameter* targets[] = {nullptr, &set.advanced->phases[9], &set.advanced->levels[9], &set.advanced->Skew};
        r.attached = targets[c.which];
        set.DetectAssignable(r);
        EXPECT_EQ(set.UpdateParameterSet(), true);
        EXPECT_EQ(set.advanced != nullptr, c.kept);
        EXPECT_EQ(set.UpdateParameterSet(), c.kept) << "false once there is none and none is wanted";
    }
}

} // namespace
