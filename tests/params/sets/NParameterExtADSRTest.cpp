#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/sets/NParameterExtADSR.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/params/values/NValueTestSupport.h"

namespace
{

// Collects registrations as the plug-in would receive them.
struct Registry
{
    std::vector<std::string> names;
    std::vector<NParameter*> parameters;
    void AddParameter(NParameter& p, NStringT<60> const&)
    {
        names.push_back(Utf8(p.GetParameterName(0)));
        parameters.push_back(&p);
    }
};

TEST(NParameterExtADSR, RegistrationOrders)
{
    struct Case
    {
        char const* name;
        bool full;
        bool firstInList;
        std::vector<std::string> expected;
    };
    // A placeholder's number is its zero-based position in the list, so "Reserved 6" sits at index
    // 6 and Tremolo rate stays at 18. Dropping the seven placeholders leaves 14 names from 21;
    // dropping the full set also removes the hold level and the three tremolo entries, leaving 10.
    Case const cases[] = {
        {"full set with placeholders", true, true,
         {"Delay", "Attack", "Hold", "Decay", "Release", "Tremolo fade-in", "Reserved 6", "Sustain", "Smoothing",
          "Hold level", "Tremolo", "Reserved 11", "Reserved 12", "Attack shape", "Decay shape", "Release shape",
          "Reserved 16", "Reserved 17", "Tremolo rate", "Reserved 19", "Reserved 20"}},
        {"full set, the modulator's choice", true, false,
         {"Delay", "Attack", "Hold", "Decay", "Release", "Tremolo fade-in", "Sustain", "Smoothing", "Hold level",
          "Tremolo", "Attack shape", "Decay shape", "Release shape", "Tremolo rate"}},
        {"without the full set", false, false,
         {"Delay", "Attack", "Hold", "Decay", "Release", "Sustain", "Smoothing", "Attack shape", "Decay shape",
          "Release shape"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the set, so the set is destroyed first, while the envelope it is bound
        // to still exists.
        NADSR adsr;
        NParameterExtADSR ext;
        // The choices must be in place before Create, because the check right after it expects the
        // placeholders to be made or left out already.
        ext.firstInList = c.firstInList ? 1 : 0;
        if (c.firstInList)
            ext.options |= NParameterExtADSR::kPlaceholders;
        if (!c.full)
            ext.options &= uint8_t(~NParameterExtADSR::kFullSet);
        ext.Create(adsr, NStringT<60>("Env"), nullptr);
        EXPECT_EQ(ext.Reserved.IsMade(), c.firstInList) << "placeholders take memory only where they are kept";
        Registry r;
        ext.AddParametersToPlugin(r);
        EXPECT_EQ(r.names, c.expected);
    }
}

TEST(NParameterExtADSR, ParametersReadAndWriteTheEnvelope)
{
    NADSR adsr;
    NParameterExtADSR ext;
    ext.Create(adsr, NStringT<60>("Env"), nullptr);
    ext.Attack.SetParameterProcessing(0.5);
    EXPECT_DOUBLE_EQ(adsr.Processing.Attack, 0.625) << "0.5^4 of 10 s";
    EXPECT_TRUE(adsr.NeedsInitialize);
    EXPECT_DOUBLE_EQ(adsr.Settings.Attack, 0.01) << "only the processing side moved";
    EXPECT_DOUBLE_EQ(ext.Attack.value.defaultValue, 0.01) << "the envelope's value at Create";
    EXPECT_DOUBLE_EQ(ext.Sustain.value.defaultValue, 1.0) << "not the envelope's 0.5";
    // The edited setter takes a ratio, so the wanted value 0.25 is converted first.
    ext.Sustain.SetParameterEdited(ext.Sustain.value.ValueToRatio(0.25));
    EXPECT_DOUBLE_EQ(adsr.Settings.Sustain, 0.25);
    // This one call on Sustain copies all the Settings, so the 0.625 written to the processing
    // Attack above is replaced by the edited 0.01.
    ext.Sustain.InitializeByEdited();
    EXPECT_DOUBLE_EQ(adsr.Processing.Sustain, 0.25);
    EXPECT_DOUBLE_EQ(adsr.Processing.Attack, 0.01) << "the whole Settings set reaches Processing";
    EXPECT_EQ(ext.AttackShape.Minimum(), -1.0);
    EXPECT_EQ(ext.TremoloRate.Maximum(), 2.0);
}

using NParameterExtADSREvents = NParameterEventTest;

TEST_F(NParameterExtADSREvents, FieldsWithoutParametersRequestARebuild)
{
    NADSR adsr;
    NParameterExtADSR ext;
    ext.options &= uint8_t(~NParameterExtADSR::kFullSet);
    ext.Create(adsr, NStringT<60>("Env"), nullptr);
    adsr.Settings.Tremolo = 0.3;
    // With the full set off there is no Tremolo parameter to carry the edit, so the field's change
    // event has to copy it to Processing and request the rebuild.
    adsr.OnFieldChange[NADSR::kTremolo].ExecuteImmediately(NOnNotifyParams(&adsr, 0));
    EXPECT_DOUBLE_EQ(adsr.Processing.Tremolo, 0.3);
    EXPECT_TRUE(adsr.NeedsInitialize);
    EXPECT_EQ(ext.GetParameter(NADSR::kTremolo), nullptr);
}

TEST(NParameterExtADSR, ModulationWithDefaultDrift)
{
    NModulationManager manager;
    NADSR adsr;
    NParameterExtADSR ext;
    ext.Create(adsr, NStringT<60>("Env"), &manager);
    for (int f = 0; f < NADSR::ParameterSet::kFieldCount; ++f)
    {
        NParameterDoubleBase* p = ext.GetParameter(f);
        // An assertion rather than an expectation, because the pointer is dereferenced below.
        ASSERT_NE(p->modulationProcessor, nullptr) << f;
        bool const drifts = f == NADSR::kAttack || f == NADSR::kHold || f == NADSR::kDecay || f == NADSR::kRelease ||
                            f == NADSR::kSustain || f == NADSR::kAttackShape || f == NADSR::kDecayShape ||
                            f == NADSR::kReleaseShape;
        EXPECT_EQ(p->modulationProcessor->data->AnalogDrift.GetEdited(), drifts ? 0.1 : 0.0) << f;
    }
    Registry r;
    ext.AddParametersToPlugin(r);
    // Placeholders are off here, so 14 parameters register, each followed by 18 for its
    // modulation: 14 x 19 = 266.
    EXPECT_EQ(r.parameters.size(), 14u * 19u) << "each with its 18 modulation parameters";
}

} // namespace
