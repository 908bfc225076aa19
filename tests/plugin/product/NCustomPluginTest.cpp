#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NBuffer.h"
#include "base/streams/NMemoryStream.h"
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
    for (int m = 0; m < p.multiParameters.GetCount(); ++m)
    {
        auto& mp = *p.multiParameters[m];
        for (int k = 0; k < mp.items.GetCount(); ++k)
        {
            NParameter* t = p.GetParameter(mp.items[k]->parameterIndex);
            if (t) std::printf("RATIO %s|%.6f|%s\n", Utf8(mp.items[k]->ParameterName).c_str(), t->GetParameterEdited(), Utf8(t->GetParameterValueText()).c_str());
        }
    }
    p.Setup();
    NMemoryStream chunk;
    EXPECT_TRUE(p.SaveSettings(chunk));
    NBuffer bytes;
    bytes.Attach(const_cast<unsigned char*>(chunk.GetData()), chunk.GetSize());
    EXPECT_TRUE(p.LoadSettings(bytes)) << Utf8(p.lastSettingsError);
    for (int m = 0; m < p.multiParameters.GetCount(); ++m)
    {
        auto& mp = *p.multiParameters[m];
        for (int k = 0; k < mp.items.GetCount(); ++k)
        {
            NParameter* t = p.GetParameter(mp.items[k]->parameterIndex);
            std::printf("%d %s -> %s = %s\n", m + 1, Utf8(mp.Name).c_str(), Utf8(mp.items[k]->ParameterName).c_str(),
                        t ? Utf8(t->GetParameterValueText()).c_str() : "?");
        }
    }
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
