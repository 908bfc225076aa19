#include <cmath>
#include <string>
#include <vector>

#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/multiband/NMultibandTestSupport.h"

namespace
{
class NAudioPluginMBParameters : public NPluginTest
{
};

std::vector<std::string> Registered(NAudioPluginMB& mb)
{
    // Registration order, before the host ordering moves host-facing parameters first.
    mb.ClearParameters();
    mb.AddParameters();
    std::vector<std::string> names;
    for (int i = 0; i < mb.GetRegisteredCount(); ++i)
        names.push_back(Narrow(mb.GetEntry(i)->GetName()));
    return names;
}

double LimitHz(NAudioPluginMB& mb, int k)
{
    return std::pow(10.0, *mb.bandLimits[size_t(k)]->value.value);
}
} // namespace

TEST_F(NAudioPluginMBParameters, BaseMaskRegistersItsParametersInOrder)
{
    auto mb = MakeMB();
    EXPECT_EQ(mb->featureMask, 0x4168);
    EXPECT_EQ(mb->bandCount, 3);
    std::vector<std::string> expected = {"Dry/Wet",
                                         "Input gain",
                                         "Output gain",
                                         "Crossover type",
                                         "Crossover analog mode",
                                         "Level crossover slope",
                                         "Level crossover value",
                                         "Crossover tone",
                                         "Crossover smoothing",
                                         "Crossover transient release",
                                         "Crossover transient resolution",
                                         "Crossover spectral resolution"};
    for (int n = 1; n <= 6; ++n)
        expected.push_back("Band gain " + std::to_string(n));
    for (int n = 1; n <= 5; ++n)
        expected.push_back("Band limit " + std::to_string(n));
    for (int n = 1; n <= 6; ++n)
        expected.push_back("Band panorama " + std::to_string(n));
    for (int n = 1; n <= 6; ++n)
    {
        expected.push_back("Band mute " + std::to_string(n));
        expected.push_back("Band bypass " + std::to_string(n));
    }
    std::vector<std::string> names = Registered(*mb);
    ASSERT_GE(names.size(), expected.size());
    names.resize(expected.size());
    EXPECT_EQ(names, expected);
    // Then every band's own parameters under its section.
    EXPECT_GE(IndexOf(*mb, "Band 1 - Bypass"), int(expected.size()));
    EXPECT_GE(IndexOf(*mb, "Band 6 - Bypass"), int(expected.size()));

    EXPECT_EQ(IdOf(mb->bandGains[1].get()), "Gain1");
    EXPECT_EQ(NameOf(mb->bandGains[1].get()), "Band gain 2");
    EXPECT_EQ(IdOf(mb->bandLimits[2].get()), "Limit2");
    EXPECT_EQ(NameOf(mb->bandLimits[2].get()), "Band limit 3");
    EXPECT_NEAR(LimitHz(*mb, 0), 200.0, 1e-9);
    EXPECT_NEAR(LimitHz(*mb, 1), 2000.0, 1e-9);
    for (int k = 2; k < 5; ++k)
        EXPECT_NEAR(LimitHz(*mb, k), 440.0, 1e-9) << k;
    for (auto& l : mb->bandLimits)
        EXPECT_DOUBLE_EQ(l->value.defaultValue, std::log10(440.0));
    // Mutes and bypasses never reach the host; gains, limits and pans do.
    EXPECT_TRUE(mb->bandGains[0]->HasFlag(NParameterFlags::HostVisible));
    EXPECT_FALSE(mb->bandMutes[0]->HasFlag(NParameterFlags::HostVisible));
    EXPECT_FALSE(mb->bandPans[0]->HasFlag(NParameterFlags::ForwardTouch));
    EXPECT_TRUE(mb->bandLimits[0]->HasFlag(NParameterFlags::SubBlockAutomation));
    EXPECT_TRUE(mb->spectralResolution.HasFlag(NParameterFlags::Discrete));
    // Group numbers: the crossover's own settings 110000, the level crossover's 92000.
    EXPECT_EQ(mb->crossoverType.groupNumber, 110000);
    EXPECT_EQ(mb->analogMode.groupNumber, 110000);
    EXPECT_EQ(mb->spectralResolution.groupNumber, 110000);
    EXPECT_EQ(mb->transientResolution.groupNumber, 110000);
    EXPECT_EQ(mb->levelSlope.groupNumber, 92000);
    EXPECT_EQ(mb->levelValue.groupNumber, 92000);
    EXPECT_EQ(mb->outputGain.groupNumber, 0);
    // A subclass's output gain group (the delay and comb forms set 1) reaches the parameter.
    NPluginCreateParams params;
    NTestMB<NTestPassBand> grouped(params);
    grouped.outputGainGroup = 1;
    grouped.InitializePlugin();
    EXPECT_EQ(grouped.outputGain.groupNumber, 1);
}

TEST_F(NAudioPluginMBParameters, SeparateDryComesAfterWetAndIsSilentInsideABand)
{
    auto mb = MakeMB<NTestPassBand>({6, NAudioPluginMB::HasSeparateDry});
    std::vector<std::string> names = Registered(*mb);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Wet");
    EXPECT_EQ(names[1], "Dry");
    EXPECT_EQ(IdOf(&mb->dry), "DryWet2");
    EXPECT_DOUBLE_EQ(mb->dry.value.defaultValue, 1.0);

    // The same module as a band of another one.
    NPluginCreateParams params;
    NTestMB<NTestPassBand> inner(params, 6, NAudioPluginMB::HasSeparateDry);
    inner.markFlags |= NPluginMarkFlags::SubPlugin;
    inner.InitializePlugin();
    EXPECT_DOUBLE_EQ(inner.dry.value.defaultValue, 0.0);
    EXPECT_DOUBLE_EQ(inner.dry.GetEdited(), 0.0);
    EXPECT_EQ(inner.featureMask & NAudioPluginMB::NotInsideBand, 0);
}

TEST_F(NAudioPluginMBParameters, DefaultLayoutsForEveryBandCount)
{
    struct Row
    {
        int count;
        std::vector<double> hz;
    };
    std::vector<Row> const rows = {{2, {1000}},
                                   {3, {200, 2000}},
                                   {4, {200, 1000, 5000}},
                                   {5, {100, 500, 2000, 8000}},
                                   {6, {100, 300, 1000, 3000, 8000}}};
    auto mb = MakeMB({6, 0, 0, 1}, false);
    EXPECT_EQ(mb->bandCount, 1);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(LimitHz(*mb, k), 440.0, 1e-9);
    for (Row const& row : rows)
    {
        *mb->bandGains[0]->value.value = 5.0;
        *mb->bandMutes[0]->state = true;
        mb->CreateDefaultBands(row.count);
        EXPECT_EQ(mb->bandCount, row.count);
        for (size_t k = 0; k < row.hz.size(); ++k)
            EXPECT_NEAR(LimitHz(*mb, int(k)), row.hz[k], 1e-9) << row.count << " bands, limit " << k;
        EXPECT_DOUBLE_EQ(mb->bandGains[0]->GetEdited(), 0.0);
        EXPECT_FALSE(mb->bandMutes[0]->GetState());
    }
    mb->CreateDefaultBands(0);
    EXPECT_EQ(mb->bandCount, 0);
}

TEST_F(NAudioPluginMBParameters, FixedBandsSpreadTheSplitsEvenly)
{
    auto six = MakeMB({6, NAudioPluginMB::FixedBands});
    EXPECT_EQ(six->bandCount, 6);
    double const expected[] = {63.246, 200.0, 632.456, 2000.0, 6324.555};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(LimitHz(*six, k), expected[k], 1e-3) << k;
    for (auto& g : six->bandGains)
        EXPECT_FALSE(g->HasFlag(NParameterFlags::HostVisible));
    for (auto& l : six->bandLimits)
        EXPECT_FALSE(l->HasFlag(NParameterFlags::HostVisible));
    std::vector<std::string> const names = Registered(*six);
    for (std::string const& n : names)
        EXPECT_EQ(n.find("Band "), std::string::npos) << n;

    auto two = MakeMB({2, NAudioPluginMB::FixedBands});
    EXPECT_EQ(two->bandCount, 2);
    EXPECT_NEAR(LimitHz(*two, 0), 632.456, 1e-3);
}

TEST_F(NAudioPluginMBParameters, LinkedEditingFollowsTheBandsInUseOnce)
{
    for (int count : {3, 2})
    {
        auto mb = MakeMB<NTestGainBand>();
        mb->bandCount = count;
        mb->linkBands = 1;
        int const edited = IndexOf(*mb, "Band 1 - Gain");
        ASSERT_GE(edited, 0);
        mb->GetParameter(edited)->SetParameterEdited(0.4);
        mb->SendAutomation(edited, 0.4);
        for (int band = 2; band <= 6; ++band)
        {
            std::string const id = "Band " + std::to_string(band) + " - Gain";
            NParameter* p = mb->GetParameter(IndexOf(*mb, id.c_str()));
            ASSERT_NE(p, nullptr) << id;
            double const want = band <= count ? 0.4 : p->GetParameterDefaultValue();
            EXPECT_NEAR(p->GetParameterEdited(), want, 1e-12) << "count " << count << ", " << id;
        }
        EXPECT_EQ(mb->bandEditGuard.load(), 0);
        // Without the link nothing follows.
        mb->linkBands = 0;
        mb->SendAutomation(edited, 0.9);
        EXPECT_NEAR(mb->GetParameter(IndexOf(*mb, "Band 2 - Gain"))->GetParameterEdited(), 0.4, 1e-12);
    }
}

TEST_F(NAudioPluginMBParameters, UsedParametersFollowTheBandCount)
{
    auto mb = MakeMB<NTestGainBand>();
    mb->bandCount = 2;
    EXPECT_EQ(mb->IsParameterUsed(IndexOf(*mb, "Band 2 - Gain")), 1);
    EXPECT_EQ(mb->IsParameterUsed(IndexOf(*mb, "Band 3 - Gain")), 0);
    EXPECT_EQ(mb->IsParameterUsed(IndexOf(*mb, "Gain5")), 1);
    EXPECT_EQ(mb->IsParameterUsed(IndexOf(*mb, "DryWet")), 1);
}

TEST_F(NAudioPluginMBParameters, ChangeHandlersOnlyMarkTheRebuild)
{
    auto mb = MakeMB();
    NOnNotifyParams params(nullptr, 0);
    SetCrossover(*mb, NAudioPluginMB::NCrossoverType::Level);
    mb->crossoverReinitPending = 0;
    mb->OnCrossoverLevelSlopeChange(params);
    EXPECT_EQ(mb->crossoverReinitPending.load(), 0);
    SetCrossover(*mb, NAudioPluginMB::NCrossoverType::Analog);
    mb->OnCrossoverLevelSlopeChange(params);
    EXPECT_EQ(mb->crossoverReinitPending.load(), 1);

    mb->crossoverReinitPending = 0;
    mb->pendingLatencyReport = -1;
    mb->OnCrossoverAccuracyChange(params);
    EXPECT_EQ(mb->crossoverReinitPending.load(), 1);
    EXPECT_EQ(mb->pendingLatencyReport, 12000);
}

TEST_F(NAudioPluginMBParameters, GainReductionMeterShowsTheMix)
{
    auto mb = MakeMB();
    float left[4] = {0.5f, 0.5f, 1.0f, 0.0f};
    float right[4] = {0.5f, 0.5f, 1.0f, 0.0f};
    mb->gainReductionBuffers[0] = left;
    mb->gainReductionBuffers[1] = right;
    *mb->dryWet.processing = 0.25;
    mb->ProcessMeterGainReduction(2, 4);
    EXPECT_FLOAT_EQ(left[0], 0.875f);
    EXPECT_FLOAT_EQ(right[1], 0.875f);
    EXPECT_FLOAT_EQ(left[2], 1.0f);
    EXPECT_FLOAT_EQ(left[3], 0.75f);
    mb->wetPinned1 = 1;
    mb->ProcessMeterGainReduction(2, 1);
    EXPECT_FLOAT_EQ(left[0], 0.875f);
    mb->gainReductionBuffers[0] = nullptr;
    mb->gainReductionBuffers[1] = nullptr;
}

TEST_F(NAudioPluginMBParameters, MeterGainsUseTheEditedValues)
{
    auto mb = MakeMB();
    *mb->inputGain.value.value = 6.0;
    *mb->outputGain.value.value = -6.0;
    mb->outputCompensationFactor = 2.0f;
    EXPECT_NEAR(mb->GetMeterInputGain(), std::pow(10.0, 6.0 / 20.0), 1e-6);
    EXPECT_NEAR(mb->GetMeterOutputGain(), 2.0 * std::pow(10.0, -6.0 / 20.0), 1e-6);
}

// A module with a master plug-in lists itself, the master, then all six bands.
TEST_F(NAudioPluginMBParameters, PluginListHoldsModuleMasterAndBands)
{
    NPluginCreateParams params;
    NTestMB<NTestPassBand> mb(params);
    mb.masterPlugin = std::make_unique<NTestPassBand>(params);
    mb.InitializePlugin();
    NPointerList<NAudioPlugin, 0> list;
    mb.GetAudioPluginList(list);
    ASSERT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list[0], static_cast<NAudioPlugin*>(&mb));
    EXPECT_EQ(list[1], mb.masterPlugin.get());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list[i + 2], &mb.GetBand(i));
    EXPECT_EQ(mb.masterPlugin->bandIndex, -1);
    EXPECT_EQ(mb.GetBand(3).bandIndex, 3);
    EXPECT_NE(mb.GetBand(3).featureFlags & NPluginFeatureFlags::BandMember, 0u);
    EXPECT_EQ(mb.GetBand(3).markFlags & NPluginMarkFlags::Primary, 0);
    EXPECT_EQ(mb.masterPlugin->featureFlags & NPluginFeatureFlags::StandAloneMeters, 0u);
}
