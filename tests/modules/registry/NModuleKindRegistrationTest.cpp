// A module kind added the way a family adds one: its own class and factory,
// one record, one registration line. The registry lists it in its group's
// place, the test host creates it by its name, and it passes the checks every
// module passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/modular/NModuleKind.h"
#include "tests/support/NModuleChecks.h"

namespace
{
// Fixes the 0.5 start value and the 0 to 1 range in a default constructor, so the type alone
// carries them into NParameterDoubleT.
class NHalfLinear : public NValueNumber<double, double, 0, 0>
{
public:
    NHalfLinear() : NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(0.5), 0.0, 1.0) {}
};

// Every input channel times its gain (0.5 unless set).
class NHalfGainModule : public NAudioPlugin
{
public:
    explicit NHalfGainModule(NPluginCreateParams& params) : NAudioPlugin(params)
    {
        // The registry does not list this "Tools" group: the descriptor checked below carries
        // "Test kinds" from the kHalfGain record.
        InitializePluginID(NStringT<60>("HalfGain"), NStringT<60>("Tools"));
        gain.SetD(this, "Gain", "Gain", "Gain");
        AddParameter(gain, NStringT<60>());
        gain.InitializeByEdited();
    }
    // Clear runs here because gain is destroyed right after this body, before the base destructor
    // starts.
    ~NHalfGainModule() override { Clear(); }
    int GetTailSamples() override { return 0; }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        // Read once, so one gain holds for the whole block; 0.5 is exact in float, which lets the
        // render test compare with equality.
        float const g = float(gain.GetProcessing());
        // Bounded by the stride too, as the pointer arrays hold channelStride entries per bus and
        // a larger k would reach the next bus.
        for (int k = 0; k < channelCount && k < channelStride; ++k)
            for (int i = 0; i < n; ++i)
                out[k][i] = in[k][i] * g;
    }

    NParameterDoubleT<NHalfLinear> gain;
};

// Hands out a heap object by reference; the caller takes ownership and must delete it.
NAudioPlugin& NHalfGainPluginBasicInterface_Create(NPluginCreateParams& params)
{
    auto* plugin = new NHalfGainModule(params);
    plugin->SetBasic(true);
    return *plugin;
}

NModuleKind const kHalfGain = {"HalfGain", "", "Half gain", "Test kinds", NHalfGainPluginBasicInterface_Create,
                               nullptr, 1, 1, 0, "Halves its input."};

class NModuleKindRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override { NRegisterModuleKind(kHalfGain); }
    // The registry outlives a test, so a kind left behind would upset the exact counts other tests
    // expect.
    void TearDown() override { NUnregisterModuleKind(kHalfGain.name); }
};

TEST_F(NModuleKindRegistrationTest, TheRegistryListsAnAddedKindInItsGroupsPlace)
{
    std::vector<std::string> const kinds = zntest::RegistryKinds();
    // The 29 kinds present without this fixture plus HalfGain; adding a kind to the product
    // changes this number and the 31 and 29 below.
    ASSERT_EQ(kinds.size(), 30u);
    // An unknown group follows the product's groups.
    EXPECT_EQ(kinds.back(), "HalfGain");

    // In a group of the product, by name among that group's kinds.
    NModuleKind early = kHalfGain;
    early.name = "Gainer";
    early.category = "Dynamics";
    NRegisterModuleKind(early);
    std::vector<std::string> const withEarly = zntest::RegistryKinds();
    // Taken out before the assertions: a failing ASSERT returns at once, and TearDown removes only
    // HalfGain.
    NUnregisterModuleKind(early.name);
    ASSERT_EQ(withEarly.size(), 31u);
    EXPECT_EQ(withEarly[0], "Gainer");
    EXPECT_EQ(withEarly[1], "Limiter");

    NPluginCreateParams params;
    std::unique_ptr<NAudioPlugin> rack(&NRackPluginBasicInterface(params));
    auto const& registry = dynamic_cast<NAudioPluginModularBase const&>(*rack);
    // The lower-case ID finds "HalfGain", so the lookup ignores case.
    NPluginDescriptor const* d = registry.GetPluginDescriptorByID(NStringT<60>("halfgain"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Utf8(d->FullName), "Half gain");
    EXPECT_EQ(Utf8(d->Category), "Test kinds");
    EXPECT_EQ(d->DefaultInputCount, 1);
    EXPECT_EQ(d->DefaultOutputCount, 1);
}

TEST_F(NModuleKindRegistrationTest, TheTestHostCreatesItByNameAndItRendersItsLaw)
{
    zntest::ModuleHost m("HalfGain");
    ASSERT_NE(m.plugin, nullptr);
    NTestHostAudio const in = zntest::StereoNoise(48000.0, 2000);
    NTestHostAudio const out = m.Render(in, "", {64, 511});
    ASSERT_EQ(out.channels.size(), 2u);
    for (size_t c = 0; c < 2; ++c)
    {
        // Equal lengths are asserted first, since the loop indexes both channels by the input's
        // size.
        ASSERT_EQ(out.channels[c].size(), in.channels[c].size());
        for (size_t i = 0; i < in.channels[c].size(); ++i)
            ASSERT_EQ(out.channels[c][i], in.channels[c][i] * 0.5f) << "channel " << c << " sample " << i;
    }
}

TEST_F(NModuleKindRegistrationTest, PassesTheChecksOfEveryModule)
{
    zntest::ExpectModuleInvariants("HalfGain", "");
}

TEST_F(NModuleKindRegistrationTest, AnUnregisteredKindIsGone)
{
    // TearDown unregisters the same name again, so removing an absent kind has to stay harmless.
    NUnregisterModuleKind(kHalfGain.name);
    std::vector<std::string> const kinds = zntest::RegistryKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "HalfGain"), 0);
    EXPECT_EQ(kinds.size(), 29u);
    EXPECT_EQ(NTestHostCreatePlugin("HalfGain"), nullptr);
}
} // namespace
