#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "hosts/vst3/NVST3Conversions.h"
#include "testhost/NTestHostVST3.h"
#include "tests/hosts/NFaceParameterSupport.h"
#include "tests/hosts/NFaceProductSupport.h"
#include "tests/hosts/vst3/NVST3TestHost.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NTestData.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace NVST3Conversions;

namespace
{

using vst3test::Narrow;

// What the controller announces for each host parameter against the
// parameter's value type: steps, default, flags, units, title.
void ExpectAnnouncedByValueType(IEditController& controller, NAudioPlugin& plugin)
{
    std::vector<NFaceParameterExpectation> const expected = NFaceExpectedParameters(plugin);
    ASSERT_EQ(int(expected.size()), plugin.GetParameterCount());
    for (NFaceParameterExpectation const& e : expected)
    {
        ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(e.index, info), kResultOk) << e.index;
        EXPECT_EQ(info.id, ParamID(e.index));
        EXPECT_EQ(info.stepCount, e.StepCount()) << e.index << " " << e.title;
        EXPECT_EQ(info.defaultNormalizedValue, double(float(e.defaultRatio))) << e.index << " " << e.title;
        // Automatable, never read-only, a list or the bypass.
        EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate) << e.index;
        EXPECT_EQ(Narrow(info.units), e.units) << e.index;
        EXPECT_EQ(Narrow(info.title), e.title) << e.index;
        EXPECT_EQ(info.unitId, kRootUnitId) << e.index;
    }
    ParameterInfo bypass{};
    ASSERT_EQ(controller.getParameterInfo(plugin.GetParameterCount(), bypass), kResultOk);
    EXPECT_EQ(bypass.id, kBypassParameter);
    EXPECT_EQ(Narrow(bypass.title), "Bypass");
    EXPECT_EQ(bypass.stepCount, 1);
    EXPECT_EQ(bypass.defaultNormalizedValue, 0.0);
    EXPECT_EQ(bypass.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
}

// Every host parameter set through the host's normalised values: before the
// block the controller answers what the host set, after it what the plug-in
// made of it by its value type's law (a macro switch as the host set it: the
// controller keeps its host values). Ends at the defaults.
void ExpectReadBackByValueType(NTestHostVST3& face, IEditController& controller, NAudioPlugin& plugin)
{
    std::vector<NFaceParameterExpectation> const expected = NFaceExpectedParameters(plugin);
    // The controller answers what the host set until the block takes it.
    NFaceExpectReadBack(
        face, expected, [&](int i) { return controller.getParamNormalized(ParamID(i)); }, 1e-12, false, 32,
        [&](int i, double sent) { EXPECT_EQ(controller.getParamNormalized(ParamID(i)), sent) << i; }, true);
    // Host values outside 0..1 read back as the nearer end.
    for (double const v : {-0.25, 1.25})
    {
        EXPECT_EQ(controller.setParamNormalized(0, v), kResultOk);
        EXPECT_EQ(controller.getParamNormalized(0), v < 0.0 ? 0.0 : 1.0);
    }
    EXPECT_EQ(controller.setParamNormalized(0, expected[0].defaultRatio), kResultOk);
}

std::vector<uint8_t> State(IComponent& component)
{
    vst3test::Bytes bytes;
    EXPECT_EQ(component.getState(&bytes), kResultOk);
    return bytes.data;
}

std::vector<uint8_t> State(IEditController& controller)
{
    vst3test::Bytes bytes;
    EXPECT_EQ(controller.getState(&bytes), kResultOk);
    return bytes.data;
}

class NVST3ProductParametersTest : public NFaceProductSuite<NVST3ProductParametersTest, NTestHostVST3>
{
public:
    static void Attach(NTestHostVST3& host)
    {
        plugin = NFaceProduct();
        adapter = new NAudioPluginVST3Adapter(*plugin);
        std::string error;
        EXPECT_TRUE(host.AttachComponent(static_cast<IComponent*>(adapter), error)) << error;
        EXPECT_TRUE(host.Start(48000.0, 2, 4096, false, error)) << error;
    }
    static void Detach()
    {
        adapter->release();
        adapter = nullptr;
        plugin = nullptr;
    }

protected:
    static IEditController& Controller() { return *static_cast<IEditController*>(adapter); }
    static IComponent& Component() { return *static_cast<IComponent*>(adapter); }

    static inline NAudioPlugin* plugin = nullptr;
    static inline NAudioPluginVST3Adapter* adapter = nullptr;
};

// A plug-in with a parameter of every kind around a face of its own.
class NVST3KindsTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        plugin = new NTestPlugin;
        // Values away from the defaults, so a default is not the value in force.
        plugin->mix.SetParameterEdited(0.9);
        plugin->mode.SetParameterEdited(1.0);
        plugin->active.SetParameterEdited(0.0);
        adapter = new NAudioPluginVST3Adapter(*plugin);
        std::string error;
        ASSERT_TRUE(face.AttachComponent(static_cast<IComponent*>(adapter), error)) << error;
        ASSERT_TRUE(face.Start(48000.0, 2, 512, false, error)) << error;
    }
    void TearDown() override
    {
        face.Close();
        adapter->release();
        NPluginTest::TearDown();
    }
    NTestHostVST3 face;
    NTestPlugin* plugin = nullptr;
    NAudioPluginVST3Adapter* adapter = nullptr;
};

} // namespace

// Steps, default, flags, units and title of a continuous, an integer, a
// list, an on/off and a group parameter as their value types give them.
TEST_F(NVST3KindsTest, ParameterInfoFollowsTheValueType)
{
    ExpectAnnouncedByValueType(*static_cast<IEditController*>(adapter), *plugin);
    // The kinds are all there (mix, gain, depth, count, mode, active, filter,
    // cutoff), so each rule above was checked.
    ParameterInfo info{};
    std::vector<int32> steps;
    for (int32 i = 0; i < 8; ++i)
        if (adapter->getParameterInfo(i, info) == kResultOk)
            steps.push_back(info.stepCount);
    EXPECT_EQ(steps, (std::vector<int32>{0, 0, 0, 15, 3, 1, 1, 0}));
}

// Values on and off each kind's steps read back by the kind's law.
TEST_F(NVST3KindsTest, HostValuesReadBackByTheValueType)
{
    ExpectReadBackByValueType(face, *static_cast<IEditController*>(adapter), *plugin);
}

// Every product parameter as its value type announces it, and the bypass.
TEST_F(NVST3ProductParametersTest, ParameterInfoFollowsTheValueType)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    ExpectAnnouncedByValueType(Controller(), *plugin);
}

// Every product parameter reads back what the host set, by its value type.
TEST_F(NVST3ProductParametersTest, HostValuesReadBackByTheValueType)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    ExpectReadBackByValueType(*face, Controller(), *plugin);
}

// The host's bypass reads back at once and after the block, and once the
// fade is over the output is the input sample for sample (no latency); off
// again, the product's own sound comes back.
TEST_F(NVST3ProductParametersTest, BypassReadsBackAndPassesTheInput)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(plugin->GetLatencyToReportToDAW(), 0);
    std::string error;
    NTestHostTransport transport;
    transport.rate = 48000.0;
    int const n = 2048;
    zntest::Channels const input = {zntest::Noise(n, 21), zntest::Noise(n, 22)};
    // The input trim well away from unity, so the product's own sound differs.
    NTestHostEvent trim;
    trim.verb = NTestHostEvent::Verb::Set;
    trim.target = "#0";
    trim.number = 0.2;
    ASSERT_TRUE(face->Apply(trim, 0, error)) << error;

    auto play = [&](bool on) {
        NTestHostEvent bypass;
        bypass.verb = NTestHostEvent::Verb::Bypass;
        bypass.on = on;
        EXPECT_EQ(Controller().setParamNormalized(kBypassParameter, on ? 1.0 : 0.0), kResultOk);
        EXPECT_EQ(Controller().getParamNormalized(kBypassParameter), on ? 1.0 : 0.0) << "before the block";
        EXPECT_TRUE(face->Apply(bypass, 0, error)) << error;
        zntest::Channels out(2, std::vector<float>(size_t(n)));
        zntest::Channels in = input;
        for (int block = 0; block < 2; ++block)
        {
            float* ip[2] = {in[0].data(), in[1].data()};
            float* op[2] = {out[0].data(), out[1].data()};
            face->Process(ip, op, n, transport);
            transport.sample += n;
        }
        EXPECT_EQ(Controller().getParamNormalized(kBypassParameter), on ? 1.0 : 0.0) << "after the block";
        EXPECT_EQ(plugin->IsBypassed(), on);
        return out;
    };
    zntest::Channels const bypassed = play(true);
    EXPECT_TRUE(bypassed == input);
    zntest::Channels const playing = play(false);
    EXPECT_FALSE(playing == input);
    trim.number = NFaceExpectedParameters(*plugin)[0].defaultRatio;
    ASSERT_TRUE(face->Apply(trim, 0, error)) << error;
}

// The state asked twice is the same bytes, through the component and the
// controller alike; set into a fresh product it comes back byte for byte.
TEST_F(NVST3ProductParametersTest, StateIsStableAndRoundTripsByteForByte)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    std::string error;
    // Away from the defaults, so a state that drops values differs.
    for (int i : {0, 3, 14, 40, 100})
    {
        NTestHostEvent set;
        set.verb = NTestHostEvent::Verb::Set;
        set.target = "#" + std::to_string(i);
        set.number = 0.3125;
        ASSERT_TRUE(face->Apply(set, 0, error)) << error;
    }
    std::vector<float> silence(64, 0.0f), o0(64), o1(64);
    float* in[2] = {silence.data(), silence.data()};
    float* out[2] = {o0.data(), o1.data()};
    NTestHostTransport transport;
    face->Process(in, out, 64, transport);

    std::vector<uint8_t> const first = State(Component());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(State(Component()), first);
    EXPECT_EQ(State(Controller()), first);

    NFaceGlobalsScope globals;
    NAudioPlugin* fresh = NFaceProduct();
    auto* other = new NAudioPluginVST3Adapter(*fresh);
    ASSERT_EQ(other->initialize(nullptr), kResultOk);
    EXPECT_NE(State(*static_cast<IComponent*>(other)), first);
    vst3test::Bytes bytes;
    bytes.data = first;
    ASSERT_EQ(static_cast<IComponent*>(other)->setState(&bytes), kResultOk);
    EXPECT_EQ(State(*static_cast<IComponent*>(other)), first);
    bytes.position = 0;
    ASSERT_EQ(static_cast<IEditController*>(other)->setState(&bytes), kResultOk);
    EXPECT_EQ(State(*static_cast<IEditController*>(other)), first);
    EXPECT_NEAR(other->getParamNormalized(14), 0.3125, 1e-12);
    other->terminate();
    other->release();
}
