/*
 * Checks the product through its VST3 adapter: the rows of its parameter list, and the rendering
 * of host blocks longer than 4096 samples. Both tests use one product and one adapter, held in
 * statics that Attach fills and Detach clears. The list is read two ways, as the host's text
 * announcement and row by row from the controller, which is the same adapter object seen through
 * another interface.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "hosts/vst3/NVST3Conversions.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostVST3.h"
#include "tests/hosts/NFaceProductSupport.h"
#include "tests/hosts/vst3/NVST3TestHost.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NModuleChecks.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace NVST3Conversions;

namespace
{

using vst3test::Narrow;

class NVST3ProductRowsTest : public NFaceProductSuite<NVST3ProductRowsTest, NTestHostVST3>
{
public:
    static void Attach(NTestHostVST3& host)
    {
        plugin = NFaceProduct();
        adapter = new NAudioPluginVST3Adapter(*plugin);
        std::string error;
        EXPECT_TRUE(host.AttachComponent(static_cast<IComponent*>(adapter), error)) << error;
    }
    static void Detach()
    {
        // Gives back the reference that new left with the test.
        adapter->release();
        adapter = nullptr;
        plugin = nullptr;
    }

protected:
    static inline NAudioPlugin* plugin = nullptr;
    static inline NAudioPluginVST3Adapter* adapter = nullptr;
};

} // namespace

// The product's 135 host parameters, then the bypass, then one pseudo-parameter
// for each of the 130 MIDI controllers of the effect's one channel: 266 in all.
TEST_F(NVST3ProductRowsTest, ParameterCountIsTheHostParametersPlusTheFixedOnes)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(plugin->GetParameterCount(), 135);
    std::string const a = face->Announcement();
    // The tab and the newline pin the whole number: 1266 or 2660 would not match.
    EXPECT_NE(a.find("parameters\t266\n"), std::string::npos) << a;

    auto* controller = static_cast<IEditController*>(adapter);
    // Fatal on a mismatch, since the fixed row numbers below rest on this count.
    ASSERT_EQ(controller->getParameterCount(), 266);
    for (int32 i = 0; i < 135; ++i)
    {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk) << i;
        EXPECT_EQ(info.id, ParamID(i));
        EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate) << i;
        EXPECT_FALSE(Narrow(info.title).empty()) << i;
    }
    ParameterInfo bypass{};
    ASSERT_EQ(controller->getParameterInfo(135, bypass), kResultOk);
    EXPECT_EQ(bypass.id, kBypassParameter);
    EXPECT_EQ(bypass.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
    for (int32 c = 0; c < kControllersPerChannel; ++c)
    {
        ParameterInfo info{};
        // The parameters take rows 0 to 134 and the bypass row 135, so controller 0 is row 136 and
        // controller 129 is row 265.
        ASSERT_EQ(controller->getParameterInfo(136 + c, info), kResultOk) << c;
        EXPECT_EQ(info.id, MIDIControllerParameter(0, c, false));
        EXPECT_EQ(Narrow(info.title), "MIDI CC " + std::to_string(c));
        // Not even kCanAutomate, unlike the rows before.
        EXPECT_EQ(info.flags, 0);
    }
    ParameterInfo beyond{};
    // Rows count from 0, so 266 is the first index past the end.
    EXPECT_NE(controller->getParameterInfo(266, beyond), kResultOk);
}

// Host blocks of 5000 and 8192 samples, automation and notes beyond their
// first 4096 samples: bit for bit the product called directly under the
// face's rules.
TEST_F(NVST3ProductRowsTest, HostBlocksAbove4096RenderBitIdentical)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    NFaceExpectLargeBlocksAsDirect(*face, NTestHostDirectFace::Rules::VST3);
}
