/*
 * Attaches the whole product to the AAX test host once the modules are registered, starts it at
 * 48000 Hz in blocks of up to 512, and walks the effect's parameter list as a host would. The
 * count is checked twice, from the effect and from the host's announcement text.
 */
#include <gtest/gtest.h>

#include <string>

#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "testhost/NTestHostAAX.h"
#include "tests/hosts/NFaceProductSupport.h"
#include "tests/plugin/core/NPluginTestSupport.h"

namespace
{

class NAAXProductRowsTest : public NFaceProductSuite<NAAXProductRowsTest, NTestHostAAX>
{
public:
    static void Attach(NTestHostAAX& host)
    {
        NRegisterModules();
        std::string error;
        EXPECT_TRUE(host.Attach(&NAAXGetEffectDescriptionsFace, error)) << error;
        EXPECT_TRUE(host.Start(48000.0, 2, 512, false, error)) << error;
    }
};

} // namespace

// The list is the master bypass the face adds, then the product's 135 host
// parameters with identifiers "0" to "134", each named; nothing past them.
TEST_F(NAAXProductRowsTest, ParameterListIsTheBypassAndTheHostParameters)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_NE(face, nullptr);
    AAX_CEffectParameters* e = face->Effect(0);
    ASSERT_NE(e, nullptr);
    int32_t count = 0;
    ASSERT_EQ(e->GetNumberOfParameters(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 136);
    std::string const a = face->Announcement();
    EXPECT_NE(a.find("parameters\t136\n"), std::string::npos) << a;

    AAX_CString id;
    ASSERT_EQ(e->GetParameterIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_STREQ(id.Get(), cDefaultMasterBypassID);
    AAX_CString name;
    ASSERT_EQ(e->GetParameterName(id.Get(), &name), AAX_SUCCESS);
    EXPECT_STREQ(name.Get(), "Master Bypass");
    // Slot 0 is the bypass, so a parameter's identifier is one less than its slot: slot 1 answers
    // "0" and slot 135 answers "134".
    for (int32_t i = 1; i < count; ++i)
    {
        ASSERT_EQ(e->GetParameterIDFromIndex(i, &id), AAX_SUCCESS) << i;
        EXPECT_EQ(std::string(id.Get()), std::to_string(i - 1));
        ASSERT_EQ(e->GetParameterName(id.Get(), &name), AAX_SUCCESS) << i;
        EXPECT_GT(name.Length(), 0u) << i;
    }
    // With 136 entries the last valid slot is 135, so 136 is the first one that must be refused.
    EXPECT_NE(e->GetParameterIDFromIndex(136, &id), AAX_SUCCESS);
}
