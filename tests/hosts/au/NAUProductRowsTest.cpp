/*
 * Asks for the product's global parameter list in the order a host does: first the size, then the
 * identifiers, then the information for each identifier. NFaceProductSuite calls Attach with the
 * host, and the test finds it in `face`, already opened through the factory and started. The last
 * check reads the count from the test host's own announcement.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testhost/NTestHostAU.h"
#include "tests/hosts/NFaceProductSupport.h"
#include "tests/hosts/au/NAUTestSupport.h"

using namespace zn::audiotoolbox;

namespace
{

class NAUProductRowsTest : public NFaceProductSuite<NAUProductRowsTest, NTestHostAU>
{
public:
    static void Attach(NTestHostAU& host)
    {
        std::string error;
        EXPECT_TRUE(host.AttachPlugin(NFaceProduct(), NTestHostAU::Way::Factory, error)) << error;
        EXPECT_TRUE(host.Start(48000.0, 2, 512, false, error)) << error;
    }
};

} // namespace

// The parameter list holds the product's 135 host parameters, identifiers 0
// to 134 in order, each with its information; the identifier past them has none.
TEST_F(NAUProductRowsTest, ParameterListIsTheHostParameters)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    AudioUnit u = face->Unit();
    UInt32 size = 0;
    uint8_t writable = 1;
    ASSERT_EQ(
        AudioUnitGetPropertyInfo(u, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size, &writable),
        noErr);
    EXPECT_EQ(size, 135u * sizeof(AudioUnitParameterID));
    EXPECT_EQ(writable, 0);
    // Four spare entries filled with 9999 leave room for a list that is too long. `got` goes in as
    // the room for 139 identifiers and must come back as the bytes of 135.
    std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID) + 4, 9999);
    UInt32 got = UInt32(ids.size() * sizeof(AudioUnitParameterID));
    ASSERT_EQ(AudioUnitGetProperty(u, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.data(), &got),
              noErr);
    ASSERT_EQ(got, 135u * sizeof(AudioUnitParameterID));
    for (UInt32 i = 0; i < 135; ++i)
    {
        EXPECT_EQ(ids[i], i);
        AudioUnitParameterInfo info{};
        UInt32 infoSize = sizeof info;
        ASSERT_EQ(
            AudioUnitGetProperty(u, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, i, &info, &infoSize),
            noErr)
            << i;
        ASSERT_NE(info.cfNameString, nullptr) << i;
        EXPECT_GT(zn::corefoundation::CFStringGetLength(info.cfNameString), 0) << i;
        // Each information call hands over strings of its own, so they are released in every pass.
        zn::corefoundation::CFRelease(info.cfNameString);
        zn::corefoundation::CFRelease(info.unitName);
    }
    AudioUnitParameterInfo beyond{};
    UInt32 beyondSize = sizeof beyond;
    EXPECT_NE(
        AudioUnitGetProperty(u, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 135, &beyond, &beyondSize),
        noErr);
    // The announcement is text, and the newline in the pattern keeps a count such as 1350 from
    // matching.
    std::string const a = face->Announcement();
    EXPECT_NE(a.find("parameters\t135\n"), std::string::npos) << a;
}
