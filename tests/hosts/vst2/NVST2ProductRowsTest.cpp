#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostVST2.h"
#include "tests/hosts/NFaceProductSupport.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NFaceBlock.h"
#include "tests/support/NModuleChecks.h"

using namespace Vst2;

namespace
{

class NVST2ProductRowsTest : public NFaceProductSuite<NVST2ProductRowsTest, NTestHostVST2>
{
public:
    static void Attach(NTestHostVST2& host)
    {
        plugin = NFaceProduct();
        std::string error;
        EXPECT_TRUE(zntest::AttachVST2(host, plugin, error, ZnFourCC('Z', 'e', 'n', 't'))) << error;
    }
    static void Detach() { plugin = nullptr; }

protected:
    static inline NAudioPlugin* plugin = nullptr;
};

} // namespace

// The effect record counts the product's 135 host parameters; each has a
// name that fits the host's field, and the index past them has none.
TEST_F(NVST2ProductRowsTest, ParameterCountIsTheHostParameters)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(plugin->GetParameterCount(), 135);
    AEffect* e = face->Effect();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->numParams, 135);
    std::string const a = face->Announcement();
    EXPECT_NE(a.find("parameters\t135\n"), std::string::npos) << a;
    for (VstInt32 i = 0; i <= 135; ++i)
    {
        char name[64];
        std::memset(name, 'Z', sizeof name);
        e->dispatcher(e, effGetParamName, i, 0, name, 0);
        size_t const length = strnlen(name, sizeof name);
        if (i < 135)
        {
            EXPECT_GT(length, 0u) << i;
            EXPECT_LT(length, size_t(NAudioPluginVSTAdapter::kParamNameSize)) << i;
        }
        else
            EXPECT_EQ(length, 0u);
    }
}

// Host blocks of 5000 and 8192 samples, cut at the automation as VST2 hosts
// send it between blocks, with notes beyond their first 4096 samples: bit for
// bit the product called directly under the face's rules.
TEST_F(NVST2ProductRowsTest, HostBlocksAbove4096RenderBitIdentical)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    NFaceExpectLargeBlocksAsDirect(*face, NTestHostDirectFace::Rules::VST2);
}
