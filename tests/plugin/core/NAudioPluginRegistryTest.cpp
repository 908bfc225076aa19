#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NParamLock.h"
#include "plugin/core/NPluginShared.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// A bundle of parameters that registers itself under its own section.
class NTestExtension : public NParameterExt
{
public:
    NTestExtension() { level.SetD(nullptr, "Level", "Level", "Band level"); }
    void AddParametersToPlugin(NAudioPluginBase& plugin) override { plugin.AddParameter(level, "Band 1"); }
    NParameterDoubleT<NTestLinear> level{0.0, 1.0, 0.5};
};

class NRegistryPlugin : public NAudioPlugin
{
public:
    NRegistryPlugin()
    {
        gain.SetD(this, "Gain", "Gain", "Output gain");
        tone.SetD(this, "Tone", "Tone", "Tone");
        parameterExtensions.Add(&extension);
    }
    ~NRegistryPlugin() override { Clear(); }
    NParameterDoubleT<NTestLinear> gain{0.0, 1.0, 0.5};
    NParameterDoubleT<NTestLinear> tone{0.0, 1.0, 0.5};
    NTestExtension extension;
};

class NAudioPluginRegistryTest : public NPluginTest
{
};
} // namespace

TEST_F(NAudioPluginRegistryTest, InitialisationRegistersOwnListExtensionsThenBypass)
{
    NRegistryPlugin p;
    p.SetBasic(true);
    p.InitializePlugin();
    std::vector<std::string> ids;
    for (int i = 0; i < p.GetRegisteredCount(); ++i)
        ids.push_back(Utf8(p.GetParameterID(i)));
    EXPECT_EQ(ids, std::vector<std::string>({"Gain", "Tone", "Band 1 - Level", "Bypass", "Oversampling"}));
    EXPECT_EQ(p.GetParameterCount(), 5);
    EXPECT_EQ(Utf8(p.GetParameterIDForHost(2, 0)), "Band 1 - Level");
    EXPECT_TRUE(p.GetParameterIDForHost(5, 0).IsEmpty());
    EXPECT_TRUE(p.GetParameterIDForHost(-1, 0).IsEmpty());
    EXPECT_EQ(p.GetParameterIndex(p.bypass), 3);

    // Only macro controls are offered with that switch; none exist here.
    p.multiParametersOnly = true;
    p.InitializeParameters(0);
    EXPECT_EQ(p.GetParameterCount(), 0);
}

TEST_F(NAudioPluginRegistryTest, AttachedMeansTargetedByTheParameterLock)
{
    NRegistryPlugin p;
    p.SetBasic(true);
    p.InitializePlugin();
    EXPECT_FALSE(p.IsParameterAttached(p.tone));
    p.CreateParamLock();
    auto* item = new NAudioPlugin::NParamLockParameter(&p);
    item->parameterIndex = p.GetParameterIndex(p.tone);
    p.paramLock->items.Add(item);
    EXPECT_TRUE(p.IsParameterAttached(p.tone));
    EXPECT_FALSE(p.IsParameterAttached(p.gain));
    NParameterDoubleT<NTestLinear> stranger{0.0, 1.0, 0.0};
    EXPECT_FALSE(p.IsParameterAttached(stranger));
}

TEST_F(NAudioPluginRegistryTest, ParameterSetRebuildOnlyWhenAskedOrForced)
{
    class NChangingPlugin : public NRegistryPlugin
    {
    public:
        bool UpdateParameterSet() override { return changed; }
        void DestroyVoices() override { ++voicesDestroyed; }
        bool changed = false;
        int voicesDestroyed = 0;
    };
    NChangingPlugin p;
    p.SetBasic(true);
    p.InitializePlugin();
    NTestListener before, after;
    p.OnParameterSetChange.Add(&before, &NTestListener::On);
    p.OnParameterSetChangeAfter.Add(&after, &NTestListener::On);
    p.RequestUpdateParameterSet(0);
    EXPECT_EQ(before.count, 0);
    p.changed = true;
    p.RequestUpdateParameterSet(0);
    p.changed = false;
    p.RequestUpdateParameterSet(1);
    EXPECT_EQ(before.count, 2);
    EXPECT_EQ(after.count, 2);
    EXPECT_EQ(p.voicesDestroyed, 2);
    EXPECT_EQ(p.GetRegisteredCount(), 5);
    EXPECT_EQ(p.GetParameterCount(), 5);
}

TEST_F(NAudioPluginRegistryTest, SetupSubPluginCopiesTheOwnersSettings)
{
    NAudioPlugin owner;
    NAudioPlugin sub;
    owner.channelCount = 1;
    owner.channelStride = 4;
    owner.sampleRate = 96000.0;
    owner.processingSampleRate = 192000.0;
    owner.offline = true;
    owner.hostMaxBlockSize = 1024;
    owner.UpdateMaxBlockSize();
    sub.minChannels = 2;
    sub.ownBlockSizeLimit = 300;
    owner.SetupSubPlugin(sub, 0);
    EXPECT_EQ(sub.channelCount, 2) << "at least the sub-plug-in's minimum";
    EXPECT_EQ(sub.channelStride, 4);
    EXPECT_EQ(sub.sampleRate, 192000.0) << "its samples come at the owner's processing rate";
    EXPECT_EQ(sub.processingSampleRate, 192000.0);
    EXPECT_TRUE(sub.offline);
    EXPECT_EQ(sub.maxBlockSize, 300);
    sub.ownBlockSizeLimit = 5000;
    owner.SetupSubPlugin(sub, 1);
    EXPECT_EQ(sub.maxBlockSize, 1024);
}

TEST_F(NAudioPluginRegistryTest, SharedSettingsHoldOneFeedbackStateAndTheDefinitionSwitches)
{
    NAudioPlugin root;
    NAudioPlugin sub;
    root.PrepareSubPlugin(sub, 0);
    sub.InitFeedback();
    NPluginFeedbackState* state = root.shared->feedback.get();
    ASSERT_NE(state, nullptr);
    root.InitFeedback();
    EXPECT_EQ(root.shared->feedback.get(), state) << "created once per tree";

    struct Case
    {
        char const* attribute;
        int value;
    };
    NXmlItem definition;
    NPluginShared::ModuleFeatures absent;
    absent.Load(definition);
    EXPECT_EQ(absent.modularExMods, 1);
    EXPECT_EQ(absent.modularExMPs, 0);
    EXPECT_FALSE(absent.modulatorAutomateShape);
    for (Case c : {Case{"ModularExMPs", 32}, Case{"ModularExMods", 3}, Case{"OscAutomateHarmonics", 256 + 1},
                   Case{"ModulatorAutomateShape", 256}})
        NTestSetAttribute(definition, c.attribute, NVariant(int32_t(c.value)));
    NPluginShared::ModuleFeatures loaded;
    loaded.Load(definition);
    EXPECT_EQ(loaded.modularExMPs, 32);
    EXPECT_EQ(loaded.modularExMods, 3);
    EXPECT_TRUE(loaded.oscAutomateHarmonics);
    EXPECT_FALSE(loaded.modulatorAutomateShape) << "a bool keeps the low byte";

    NPluginShared limits;
    limits.maxLFOBlockSize = 256;
    limits.maxLFOBlockSizeOffline = 64;
    EXPECT_EQ(limits.GetMaxLFOBlockSize(false), 256);
    EXPECT_EQ(limits.GetMaxLFOBlockSize(true), 64);
    limits.maxLFOBlockSizeOffline = 1024;
    EXPECT_EQ(limits.GetMaxLFOBlockSize(true), 256);
}

#ifndef NDEBUG
TEST_F(NAudioPluginRegistryTest, DataLockNeedsTheExclusiveProcessingLockInDebugBuilds)
{
    NAudioPlugin p;
    EXPECT_DEATH(p.EnterDataLockExclusive(), "processingLock");
    p.processingLock.Enter(true, 1, false);
    p.EnterDataLockExclusive();
    p.ExitDataLockExclusive();
    p.processingLock.Exit(1);
}
#endif

TEST_F(NAudioPluginRegistryTest, MacroControlOnlyStoringLeavesThePlainParametersOut)
{
    NRegistryPlugin p;
    p.SetBasic(true);
    p.InitializePlugin();
    p.gain.SetParameterEdited(0.9);
    for (bool onlyMacros : {false, true})
    {
        p.multiParametersOnlyStoring = onlyMacros;
        NXmlItem item;
        NTestSave(p, item);
        EXPECT_EQ(NTestAttributeText(item, "#Gain") == "<none>", onlyMacros) << onlyMacros;
    }
}

TEST_F(NAudioPluginRegistryTest, LoadErrorsGatherInTheTreeAndATopLevelLoadStartsAfresh)
{
    NRegistryPlugin root;
    NRegistryPlugin module;
    root.SetBasic(true);
    module.SetBasic(true);
    root.PrepareSubPlugin(module, 0);
    module.AddLoadErrorMessage("Module with id X has not been found.", "Loading");
    root.AddLoadErrorMessage("Second problem.", NStringT<60>());
    EXPECT_EQ(Utf8(root.shared->loadErrorText), "Module with id X has not been found.\n\nSecond problem.");
    EXPECT_EQ(Utf8(root.shared->loadErrorCaption), "Loading");

    NXmlItem state;
    NTestSave(module, state);
    NTestLoad(module, state);
    EXPECT_FALSE(root.shared->loadErrorText.IsEmpty()) << "a nested load keeps the tree's text";
    NTestSave(root, state);
    NTestLoad(root, state);
    EXPECT_TRUE(root.shared->loadErrorText.IsEmpty());
    EXPECT_TRUE(root.shared->loadErrorCaption.IsEmpty());

    root.Panic();
    EXPECT_TRUE(root.processingResetRequested);
    EXPECT_EQ(root.pendingLatencyReport, 0);
}
