#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/au/NAUText.h"
#include "testhost/NTestHostAU.h"
#include "tests/hosts/NFaceParameterSupport.h"
#include "tests/hosts/NFaceProductSupport.h"

using namespace zn::audiotoolbox;

namespace
{

// Flags every parameter carries: readable, writable, element meta, a name
// string the host releases, values with texts.
constexpr UInt32 kParameterFlags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
                                   kAudioUnitParameterFlag_IsElementMeta | kAudioUnitParameterFlag_HasCFNameString |
                                   kAudioUnitParameterFlag_ValuesHaveStrings | kAudioUnitParameterFlag_CFNameRelease;

std::string Text(zn::corefoundation::CFStringRef s)
{
    return s == nullptr ? std::string() : NFaceNarrow(NAUText::CFStringRefToNString(s));
}

// The information of every host parameter against the parameter's value
// type: flags, name (whole, and cut to the C field), unit (Boolean for an
// on/off value type, else a custom unit named by the parameter, switch macro controls too), range 0..1 and
// the parameter's own default.
void ExpectAnnouncedByValueType(AudioUnit u, NAudioPlugin& plugin)
{
    for (NFaceParameterExpectation const& e : NFaceExpectedParameters(plugin))
    {
        AudioUnitParameterInfo info{};
        UInt32 size = sizeof info;
        ASSERT_EQ(AudioUnitGetProperty(u, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global,
                                       AudioUnitElement(e.index), &info, &size),
                  noErr)
            << e.index;
        EXPECT_EQ(info.flags, kParameterFlags) << e.index;
        EXPECT_EQ(Text(info.cfNameString), e.title) << e.index;
        EXPECT_EQ(std::string(info.name), e.title.substr(0, 51)) << e.index;
        if (e.onOffType)
        {
            EXPECT_EQ(info.unit, kAudioUnitParameterUnit_Boolean) << e.index;
            EXPECT_EQ(info.unitName, nullptr) << e.index;
        }
        else
        {
            EXPECT_EQ(info.unit, kAudioUnitParameterUnit_CustomUnit) << e.index;
            EXPECT_EQ(Text(info.unitName), e.units) << e.index;
        }
        EXPECT_EQ(info.minValue, 0.0f) << e.index;
        EXPECT_EQ(info.maxValue, 1.0f) << e.index;
        EXPECT_EQ(info.defaultValue, float(e.defaultRatio)) << e.index << " " << e.title;
        zn::corefoundation::CFRelease(info.cfNameString);
        if (info.unitName != nullptr)
            zn::corefoundation::CFRelease(info.unitName);
    }
}

double Read(AudioUnit u, int index)
{
    AudioUnitParameterValue v = -1.0f;
    EXPECT_EQ(AudioUnitGetParameter(u, AudioUnitParameterID(index), kAudioUnitScope_Global, 0, &v), noErr);
    return double(v);
}

// Every host parameter set by the host reads back by its value type's law
// (a macro switch as the host set it: the face answers its host values);
// outside 0..1 the nearer end.
void ExpectReadBackByValueType(NTestHostAU& face, NAudioPlugin& plugin)
{
    AudioUnit u = face.Unit();
    NFaceExpectReadBack(
        face, NFaceExpectedParameters(plugin), [u](int i) { return Read(u, i); }, 1e-7, true, 32, {}, true);
    for (float const v : {-0.25f, 1.25f})
    {
        ASSERT_EQ(AudioUnitSetParameter(u, 2, kAudioUnitScope_Global, 0, v, 0), noErr);
        NFaceSilentBlock(face);
        EXPECT_EQ(Read(u, 2), v < 0.0f ? 0.0 : 1.0) << v;
    }
}

class NAUProductParametersTest : public NFaceProductSuite<NAUProductParametersTest, NTestHostAU>
{
public:
    static void Attach(NTestHostAU& host)
    {
        plugin = NFaceProduct();
        std::string error;
        EXPECT_TRUE(host.AttachPlugin(plugin, NTestHostAU::Way::Factory, error)) << error;
        EXPECT_TRUE(host.Start(48000.0, 2, 512, false, error)) << error;
    }
    static void Detach() { plugin = nullptr; }

protected:
    static inline NAudioPlugin* plugin = nullptr;
};

// A plug-in with a parameter of every kind around a unit of its own.
class NAUKindsTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        plugin = new NTestPlugin;
        plugin->mix.SetParameterEdited(0.9);
        plugin->active.SetParameterEdited(0.0);
        std::string error;
        ASSERT_TRUE(face.AttachPlugin(plugin, NTestHostAU::Way::Factory, error)) << error;
        ASSERT_TRUE(face.Start(48000.0, 2, 512, false, error)) << error;
    }
    void TearDown() override
    {
        face.Close();
        NPluginTest::TearDown();
    }
    NTestHostAU face;
    NTestPlugin* plugin = nullptr;
};

} // namespace

// A continuous, an integer, a list, an on/off and a group parameter.
TEST_F(NAUKindsTest, ParameterInfoFollowsTheValueType)
{
    ExpectAnnouncedByValueType(face.Unit(), *plugin);
}

// Values on and off each kind's steps read back by the kind's law.
TEST_F(NAUKindsTest, HostValuesReadBackByTheValueType)
{
    ExpectReadBackByValueType(face, *plugin);
}

// Every product parameter's information.
TEST_F(NAUProductParametersTest, ParameterInfoFollowsTheValueType)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    ExpectAnnouncedByValueType(face->Unit(), *plugin);
}

// Every product parameter reads back what the host set.
TEST_F(NAUProductParametersTest, HostValuesReadBackByTheValueType)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    ExpectReadBackByValueType(*face, *plugin);
}

// The class information's state asked twice is the same bytes; restored into
// a fresh product's unit it comes back byte for byte.
TEST_F(NAUProductParametersTest, StateIsStableAndRoundTripsByteForByte)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    NFaceGlobalsScope globals;
    NTestHostAU other;
    std::string error;
    ASSERT_TRUE(other.AttachPlugin(NFaceProduct(), NTestHostAU::Way::Factory, error)) << error;
    std::vector<uint8_t> defaults;
    ASSERT_TRUE(other.SaveState(defaults, error)) << error;
    // From a fresh product's state, away from the defaults.
    ASSERT_TRUE(face->LoadState(defaults, error)) << error;
    AudioUnit u = face->Unit();
    for (int i : {0, 3, 14, 40, 100})
        ASSERT_EQ(AudioUnitSetParameter(u, AudioUnitParameterID(i), kAudioUnitScope_Global, 0, 0.3125f, 0), noErr);
    NFaceSilentBlock(*face);

    NFaceExpectStableStateRoundTrip(*face, other, defaults);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(Read(other.Unit(), 14), 0.3125);
    other.Close();
}
