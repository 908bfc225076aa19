#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "testhost/NTestHostVST2.h"
#include "tests/hosts/NFaceParameterSupport.h"
#include "tests/hosts/NFaceProductSupport.h"
#include "tests/support/NFaceBlock.h"

using namespace Vst2;

namespace
{

VstIntPtr Master(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::string Text(AEffect* e, VstInt32 opcode, VstInt32 index)
{
    char text[128];
    std::memset(text, 'Z', sizeof text);
    e->dispatcher(e, opcode, index, 0, text, 0);
    return std::string(text, strnlen(text, sizeof text));
}

// A text as the host's field holds it: cut to the field less its terminator.
std::string Fitted(std::string const& text, int field)
{
    return text.substr(0, size_t(field - 1));
}

// Name, unit and value text of every host parameter against the plug-in's
// own parameter objects; every one automatable; no properties record, so
// hosts keep to these texts.
void ExpectAnnouncedByValueType(AEffect* e, NAudioPlugin& plugin)
{
    ASSERT_EQ(e->numParams, plugin.GetParameterCount());
    for (NFaceParameterExpectation const& p : NFaceExpectedParameters(plugin))
    {
        std::string const name = Text(e, effGetParamName, p.index);
        if (int(p.title.size()) < NAudioPluginVSTAdapter::kParamNameSize)
            EXPECT_EQ(name, p.title) << p.index;
        else
        {
            // Shortened to fit: never empty, never over the field.
            EXPECT_FALSE(name.empty()) << p.index;
            EXPECT_LT(int(name.size()), NAudioPluginVSTAdapter::kParamNameSize) << p.index;
        }
        EXPECT_EQ(Text(e, effGetParamLabel, p.index), Fitted(p.units, NAudioPluginVSTAdapter::kValueTextSize))
            << p.index;
        EXPECT_EQ(Text(e, effGetParamDisplay, p.index), Fitted(p.text, NAudioPluginVSTAdapter::kValueTextSize))
            << p.index << " " << p.title;
        EXPECT_EQ(e->dispatcher(e, effCanBeAutomated, p.index, 0, nullptr, 0), 1) << p.index;
        VstParameterProperties properties{};
        EXPECT_EQ(e->dispatcher(e, effGetParameterProperties, p.index, 0, &properties, 0), 0) << p.index;
        EXPECT_EQ(e->getParameter(e, p.index), float(plugin.GetParameter(p.index)->GetParameterEdited())) << p.index;
    }
    EXPECT_EQ(Text(e, effGetParamName, plugin.GetParameterCount()), "");
}

// Every host parameter set with setParameter between blocks reads back
// through getParameter by its value type's law; outside 0..1 the nearer end.
void ExpectReadBackByValueType(NTestHostVST2& face, NAudioPlugin& plugin)
{
    AEffect* e = face.Effect();
    NFaceExpectReadBack(
        face, NFaceExpectedParameters(plugin), [e](int i) { return double(e->getParameter(e, i)); }, 1e-7, true);
    std::string error;
    for (double const v : {-0.25, 1.25})
    {
        NTestHostEvent set;
        set.verb = NTestHostEvent::Verb::Set;
        set.target = "#2";
        set.number = v;
        ASSERT_TRUE(face.Apply(set, 0, error)) << error;
        std::vector<float> silence(64, 0.0f), o0(64), o1(64);
        float* in[2] = {silence.data(), silence.data()};
        float* out[2] = {o0.data(), o1.data()};
        face.Process(in, out, 64, NTestHostTransport{});
        EXPECT_EQ(e->getParameter(e, 2), v < 0.0 ? 0.0f : 1.0f) << v;
    }
}

std::vector<uint8_t> Chunk(AEffect* e)
{
    void* data = nullptr;
    VstIntPtr const size = e->dispatcher(e, effGetChunk, 0, 0, &data, 0);
    EXPECT_GT(size, 0);
    if (size <= 0 || data == nullptr)
        return {};
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

class NVST2ProductParametersTest : public NFaceProductSuite<NVST2ProductParametersTest, NTestHostVST2>
{
public:
    static void Attach(NTestHostVST2& host)
    {
        plugin = NFaceProduct();
        std::string error;
        EXPECT_TRUE(zntest::AttachVST2(host, plugin, error, ZnFourCC('Z', 'e', 'n', 't'))) << error;
        EXPECT_TRUE(host.Start(48000.0, 2, 4096, false, error)) << error;
    }
    static void Detach() { plugin = nullptr; }

protected:
    static inline NAudioPlugin* plugin = nullptr;
};

// A plug-in with a parameter of every kind around a face of its own.
class NVST2KindsTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        plugin = new NTestPlugin;
        plugin->mix.SetParameterEdited(0.9);
        plugin->mode.SetParameterEdited(1.0);
        std::string error;
        ASSERT_TRUE(zntest::AttachVST2(face, plugin, error)) << error;
        ASSERT_TRUE(face.Start(48000.0, 2, 512, false, error)) << error;
    }
    void TearDown() override
    {
        face.Close();
        NPluginTest::TearDown();
    }
    NTestHostVST2 face;
    NTestPlugin* plugin = nullptr;
};

} // namespace

// Names, units, value texts and values of a continuous, an integer, a list,
// an on/off and a group parameter.
TEST_F(NVST2KindsTest, ParameterTextsFollowTheParameters)
{
    ExpectAnnouncedByValueType(face.Effect(), *plugin);
}

// Values on and off each kind's steps read back by the kind's law.
TEST_F(NVST2KindsTest, HostValuesReadBackByTheValueType)
{
    ExpectReadBackByValueType(face, *plugin);
}

// Every product parameter's name, unit and value text.
TEST_F(NVST2ProductParametersTest, ParameterTextsFollowTheParameters)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    ExpectAnnouncedByValueType(face->Effect(), *plugin);
}

// Every product parameter reads back what the host set.
TEST_F(NVST2ProductParametersTest, HostValuesReadBackByTheValueType)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    ExpectReadBackByValueType(*face, *plugin);
}

// Two chunk requests give the same bytes; the chunk set into a fresh
// product's effect comes back from it byte for byte.
TEST_F(NVST2ProductParametersTest, ChunkIsStableAndRoundTripsByteForByte)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    NFaceGlobalsScope globals;
    auto* other = new NAudioPluginVSTAdapter(Master, *NFaceProduct(), 1);
    AEffect* fresh = other->getAeffect();
    std::vector<uint8_t> defaults = Chunk(fresh);
    ASSERT_FALSE(defaults.empty());

    // The suite's effect starts from a fresh product's state, then moves away
    // from the defaults, so a chunk that drops values differs; the phaser's
    // mix ends at its default 0.4 as a 32-bit host value gives it, 6e-9
    // above, which a load must restore exactly too.
    AEffect* e = face->Effect();
    ASSERT_EQ(e->dispatcher(e, effSetChunk, 0, VstIntPtr(defaults.size()), defaults.data(), 0), 1);
    std::string error;
    std::vector<float> silence(64, 0.0f), o0(64), o1(64);
    float* in[2] = {silence.data(), silence.data()};
    float* out[2] = {o0.data(), o1.data()};
    for (double const mix : {0.9, double(0.4f)})
    {
        for (int i : {0, 3, 14, 40, 100, 24})
        {
            NTestHostEvent set;
            set.verb = NTestHostEvent::Verb::Set;
            set.target = "#" + std::to_string(i);
            set.number = i == 24 ? mix : 0.3125;
            ASSERT_TRUE(face->Apply(set, 0, error)) << error;
        }
        face->Process(in, out, 64, NTestHostTransport{});
    }
    ASSERT_EQ(e->getParameter(e, 24), 0.4f);

    std::vector<uint8_t> const first = Chunk(e);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Chunk(e), first);
    EXPECT_NE(first, defaults);
    std::vector<uint8_t> given = first;
    ASSERT_EQ(fresh->dispatcher(fresh, effSetChunk, 0, VstIntPtr(given.size()), given.data(), 0), 1);
    EXPECT_EQ(Chunk(fresh), first);
    EXPECT_FLOAT_EQ(fresh->getParameter(fresh, 14), 0.3125f);
    fresh->dispatcher(fresh, effClose, 0, 0, nullptr, 0);
}
