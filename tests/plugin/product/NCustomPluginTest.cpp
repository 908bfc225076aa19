#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin/core/NAudioPluginModule.h"
#include "plugin/product/NCustomPlugin.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
} // namespace

TEST(NCustomPluginTest, CreationMakesThePassThroughProduct)
{
    NPluginCreateParams params("Zentrave", NStringT<60>());
    std::unique_ptr<NAudioPlugin> plugin(&NAudioPlugin::CreatePlugin(params));
    EXPECT_EQ(Utf8(plugin->GetPluginNameVisual()), "Zentrave");
    EXPECT_EQ(Utf8(plugin->pluginID), "Zentrave");
    EXPECT_FALSE(plugin->IsKorbalt());
    plugin->InitializePlugin();
    plugin->Setup();

    std::vector<float> left = {0.5f, -0.25f, 1.0f}, right = {0.0f, 2.0f, -3.0f};
    std::vector<float> outLeft(3, 9.0f), outRight(3, 9.0f);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    plugin->ProcessBasicPlugin(in, out, 3);
    EXPECT_EQ(outLeft, left);
    EXPECT_EQ(outRight, right);
    // In place and without inputs.
    plugin->ProcessBasicPlugin(in, in, 3);
    EXPECT_EQ(left, std::vector<float>({0.5f, -0.25f, 1.0f}));
    plugin->ProcessBasicPlugin(nullptr, out, 3);
    EXPECT_EQ(outLeft, std::vector<float>(3, 0.0f));
    plugin->DestroyPlugin();
}

TEST(NCustomPluginTest, ModuleInstanceIsTheProductModule)
{
    std::unique_ptr<NModule> module(NCreateModuleInstance("zentrave.test"));
    auto* product = dynamic_cast<NAudioPluginModule*>(module.get());
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(Utf8(module->moduleID), "zentrave.test");
    product->SoftwareNameInitialization(0);
    EXPECT_EQ(Utf8(module->documentationName), "DocEffects");
    EXPECT_FALSE(product->perModuleStyleSettings);
}

TEST(NCustomPluginTest, IdentityChainAndSiblingHost)
{
    NPluginCreateParams params("Zentrave", NStringT<60>());
    NCustomPlugin plugin(params);
    plugin.InitializePluginID("MyKorbaltKit", "Drums");
    EXPECT_TRUE(plugin.IsKorbalt());
    for (NStringT<60> const& name : plugin.derivedNames)
        EXPECT_EQ(Utf8(name), "MyKorbaltKit");
    EXPECT_EQ(Utf8(plugin.secondText), "Drums");
    EXPECT_TRUE(plugin.GetCurrentPresetName().IsEmpty());
}
