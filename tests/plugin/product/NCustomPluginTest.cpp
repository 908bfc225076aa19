#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPluginModule.h"
#include "plugin/product/NCustomPlugin.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
} // namespace

TEST(NCustomPluginTest, DiagnosticDump)
{
    NRegisterModules();
    NPluginCreateParams params("Zentrave", NStringT<60>());
    std::unique_ptr<NAudioPlugin> plugin(&NAudioPlugin::CreatePlugin(params));
    try { plugin->InitializePlugin(); } catch (NException const& e) { std::printf("EXC %s / %s\n", Utf8(e.message).c_str(), Utf8(e.context).c_str()); }
    auto& p = static_cast<NCustomPlugin&>(*plugin);
    std::printf("errors:\n%s\n", Utf8(p.shared->loadErrorText).c_str());
    std::printf("log:\n%s\n", Utf8(p.initialReplacementLog).c_str());
    std::printf("multi %d lfos %d registered %d host %d\n", p.multiParameters.GetCount(), p.lfos.GetCount(), p.GetRegisteredCount(), p.GetParameterCount());
    for (int i = 0; i < p.GetRegisteredCount(); ++i)
        if (getenv("ZN_DUMP")) std::printf("%d %s\n", i, Utf8(p.GetParameterID(i)).c_str());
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
