#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "testhost/NTestHostAAX.h"
#include "tests/hosts/NFaceParameterSupport.h"
#include "tests/hosts/NFaceProductSupport.h"

namespace
{

// The kinds plug-in's description: one or two channels each way.
AAX_Result DescribeKinds(AAX_ICollection* collection)
{
    AAX_IEffectDescriptor* effect = collection->NewDescriptor();
    NAAXPluginInformation info;
    info.inputBusCount = info.outputBusCount = 1;
    info.minChannels = 1;
    info.maxChannels = 2;
    effect->AddName("Kinds");
    NAAXForEachLayout(1, 2,
                      [&](int i, int o, int k, char a) { NAAXDescribeAlgorithmComponent(*effect, info, i, o, k, a); });
    collection->AddEffect("Kinds", effect);
    return 0;
}

// The description of every host parameter against the parameter's value
// type: the host name within 32 characters, automatable, the
// value count as steps of a discrete type (0) or the taper's 128 steps of a
// continuous one (1), and the parameter's own default through the effect.
void ExpectDescribedByValueType(AAX_CEffectParameters& e, NAudioPlugin& plugin)
{
    int32_t count = 0;
    ASSERT_EQ(e.GetNumberOfParameters(&count), AAX_SUCCESS);
    ASSERT_EQ(count, plugin.GetParameterCount() + 1);
    for (NFaceParameterExpectation const& p : NFaceExpectedParameters(plugin))
    {
        std::string const id = std::to_string(p.index);
        AAX_IParameter* described = e.ParameterManager().GetParameterByID(id.c_str());
        ASSERT_NE(described, nullptr) << id;
        // The host name, shortened to the field when longer; the effect
        // answers the name its description gives.
        std::string const name = described->Name();
        if (p.title.size() <= 32)
            EXPECT_EQ(name, p.title) << id;
        else
        {
            EXPECT_FALSE(name.empty()) << id;
            EXPECT_LE(name.size(), 32u) << id;
        }
        AAX_CString text;
        ASSERT_EQ(e.GetParameterName(id.c_str(), &text), AAX_SUCCESS);
        EXPECT_EQ(std::string(text.Get()), name) << id;
        EXPECT_TRUE(described->Automatable()) << id;
        if (p.values >= 2)
        {
            EXPECT_EQ(described->GetNumberOfSteps(), uint32_t(p.values)) << id << " " << p.title;
            EXPECT_EQ(described->GetType(), 0) << id;
        }
        else
        {
            EXPECT_EQ(described->GetNumberOfSteps(), 128u) << id;
            EXPECT_EQ(described->GetType(), 1) << id;
        }
        double def = -1.0;
        ASSERT_EQ(e.GetParameterDefaultNormalizedValue(id.c_str(), &def), AAX_SUCCESS);
        EXPECT_EQ(def, p.defaultRatio) << id << " " << p.title;
    }
    AAX_IParameter* bypass = e.ParameterManager().GetParameterByID(cDefaultMasterBypassID);
    ASSERT_NE(bypass, nullptr);
    EXPECT_EQ(bypass->GetNumberOfSteps(), 2u);
    EXPECT_EQ(bypass->GetType(), 0);
    EXPECT_TRUE(bypass->Automatable());
}

double Read(AAX_CEffectParameters& e, char const* id)
{
    double v = -1.0;
    EXPECT_EQ(e.GetParameterNormalizedValue(id, &v), AAX_SUCCESS);
    return v;
}

// Every host parameter set between blocks reads back by its value type's
// law; outside 0..1 the nearer end; the master bypass set by the host reads
// back both ways.
void ExpectReadBackByValueType(NTestHostAAX& face, NAudioPlugin& plugin)
{
    AAX_CEffectParameters& e = *face.Effect(0);
    NFaceExpectReadBack(
        face, NFaceExpectedParameters(plugin), [&e](int i) { return Read(e, std::to_string(i).c_str()); }, 1e-12,
        false);
    for (double const v : {-0.25, 1.25})
    {
        ASSERT_EQ(e.SetParameterNormalizedValue("2", v), AAX_SUCCESS);
        NFaceSilentBlock(face);
        EXPECT_EQ(Read(e, "2"), v < 0.0 ? 0.0 : 1.0) << v;
    }
    std::string error;
    for (bool const on : {true, false})
    {
        NTestHostEvent bypass;
        bypass.verb = NTestHostEvent::Verb::Bypass;
        bypass.on = on;
        ASSERT_TRUE(face.Apply(bypass, 0, error)) << error;
        EXPECT_EQ(Read(e, cDefaultMasterBypassID), on ? 1.0 : 0.0) << "before the block";
        NFaceSilentBlock(face);
        EXPECT_EQ(plugin.IsBypassed(), on);
        EXPECT_EQ(Read(e, cDefaultMasterBypassID), on ? 1.0 : 0.0) << "after the block";
    }
}

class NAAXProductParametersTest : public NFaceProductSuite<NAAXProductParametersTest, NTestHostAAX>
{
public:
    static void Attach(NTestHostAAX& host)
    {
        NRegisterModules();
        std::string error;
        EXPECT_TRUE(host.Attach(&NAAXGetEffectDescriptionsFace, error)) << error;
        EXPECT_TRUE(host.Start(48000.0, 2, 512, false, error)) << error;
    }

protected:
    static NAudioPlugin& Plugin() { return *static_cast<NAudioPluginAAXAdapter*>(face->Effect(0))->plugin; }
};

// A plug-in with a parameter of every kind around an effect of its own.
class NAAXKindsTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        std::string error;
        ASSERT_TRUE(face.AttachEffect(
            &DescribeKinds,
            [this] {
                plugin = new NTestPlugin;
                plugin->mix.SetParameterEdited(0.9);
                plugin->mode.SetParameterEdited(1.0);
                return new NAudioPluginAAXAdapter(*plugin);
            },
            error))
            << error;
        ASSERT_TRUE(face.Start(48000.0, 2, 512, false, error)) << error;
    }
    void TearDown() override
    {
        face.Close();
        NPluginTest::TearDown();
    }
    NTestHostAAX face;
    NTestPlugin* plugin = nullptr;
};

} // namespace

// A continuous, an integer, a list, an on/off and a group parameter.
TEST_F(NAAXKindsTest, ParameterDescriptionsFollowTheValueType)
{
    ExpectDescribedByValueType(*face.Effect(0), *plugin);
}

// Values on and off each kind's steps read back by the kind's law.
TEST_F(NAAXKindsTest, HostValuesReadBackByTheValueType)
{
    ExpectReadBackByValueType(face, *plugin);
}

// Every product parameter's description.
TEST_F(NAAXProductParametersTest, ParameterDescriptionsFollowTheValueType)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    ExpectDescribedByValueType(*face->Effect(0), Plugin());
}

// Every product parameter and the master bypass read back what the host set.
TEST_F(NAAXProductParametersTest, HostValuesReadBackByTheValueType)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    ExpectReadBackByValueType(*face, Plugin());
}

// The state chunk asked twice is the same bytes; set into a fresh product's
// effect it comes back byte for byte.
TEST_F(NAAXProductParametersTest, ChunkIsStableAndRoundTripsByteForByte)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    NFaceGlobalsScope globals;
    NTestHostAAX other;
    std::string error;
    ASSERT_TRUE(other.Attach(&NAAXGetEffectDescriptionsFace, error)) << error;
    ASSERT_TRUE(other.Start(48000.0, 2, 512, false, error)) << error;
    std::vector<uint8_t> defaults;
    ASSERT_TRUE(other.SaveState(defaults, error)) << error;
    // From a fresh product's state, away from the defaults.
    ASSERT_TRUE(face->LoadState(defaults, error)) << error;
    AAX_CEffectParameters& e = *face->Effect(0);
    for (char const* id : {"0", "3", "14", "40", "100"})
        ASSERT_EQ(e.SetParameterNormalizedValue(id, 0.3125), AAX_SUCCESS);
    NFaceSilentBlock(*face);

    NFaceExpectStableStateRoundTrip(*face, other, defaults);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(Read(*other.Effect(0), "14"), 0.3125);
    other.Close();
}
