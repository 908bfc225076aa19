// The library's window layer holds the one window module of the loaded library: every
// plug-in instance's editor starts the same GUI (one window manager, one root control, one
// style), the editor's heartbeat rides on the manager's, and the module start's switches
// reach the window system.
#include <gtest/gtest.h>

#include <memory>

#include "base/events/NEvent.h"
#include "gui/core/NControl.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "library/NLibraryWindowLayer.h"
#include "tests/hosts/NLibraryEditorSupport.h"

namespace
{
// Counts the editor-side heartbeats it gets.
class CountingPlugin : public libtest::EditorPlugin
{
public:
    void ProcessUpdate() override
    {
        ++updates;
        libtest::EditorPlugin::ProcessUpdate();
    }
    int updates = 0;
};

class NLibraryWindowLayerTest : public ::testing::Test
{
protected:
    void SetUp() override { libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless); }
    void TearDown() override
    {
        for (CountingPlugin* p : {&first, &second})
            p->DestroyPluginWindow();
        libtest::StopLibrary();
    }

    NLibraryWindowLayer& layer = NLibraryWindowLayer::Get();
    CountingPlugin first;
    CountingPlugin second;
};
} // namespace

TEST_F(NLibraryWindowLayerTest, TwoInstancesShareOneGUI)
{
    ASSERT_TRUE(first.CreatePluginWindow());
    NWindowsModule* const module = layer.GetModule();
    ASSERT_NE(module, nullptr);
    NWindows* const manager = NWindows::Instance;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(layer.GetWindows(), manager);
    NStyle* const style = module->style;
    ASSERT_NE(style, nullptr) << "the GUI started with a style";
    NControl* const root = module->rootControl;
    EXPECT_EQ(first.editor->GetParent(), root);

    ASSERT_TRUE(second.CreatePluginWindow());
    EXPECT_EQ(layer.GetModule(), module);
    EXPECT_EQ(NWindows::Instance, manager) << "one window manager per process";
    EXPECT_EQ(manager->moduleCount.load(), 1) << "one module per loaded library";
    EXPECT_EQ(module->style, style) << "the second editor finds the style";
    EXPECT_EQ(second.editor->GetParent(), root);
    EXPECT_TRUE(manager->IsHeartbeatRunning());
}

TEST_F(NLibraryWindowLayerTest, TheEditorHeartbeatRidesOnTheManagers)
{
    ASSERT_TRUE(first.CreatePluginWindow());
    NWindows* const manager = layer.GetWindows();
    ASSERT_NE(manager, nullptr);
    layer.AttachWindowTimer(first, *first.editor);
    first.updates = 0;
    manager->GetHeartbeatEvent().ExecuteImmediately(NOnNotifyParams());
    manager->GetHeartbeatEvent().ExecuteImmediately(NOnNotifyParams());
    EXPECT_EQ(first.updates, 2);
    EXPECT_EQ(second.updates, 0);
    layer.DetachWindowTimer(first, *first.editor);
    manager->GetHeartbeatEvent().ExecuteImmediately(NOnNotifyParams());
    EXPECT_EQ(first.updates, 2) << "detached: no more heartbeats";
}

TEST_F(NLibraryWindowLayerTest, TheModuleStartsSwitchesReachTheWindowSystem)
{
    ASSERT_TRUE(first.CreatePluginWindow());
    EXPECT_TRUE(layer.HasPerModuleStyleSettings(first)) << "a new module keeps its own settings";
    layer.SetPerModuleStyleSettings(false);
    EXPECT_FALSE(layer.HasPerModuleStyleSettings(first));
    EXPECT_FALSE(layer.GetModule()->perModuleStyleSettings);
    layer.SetPerModuleStyleSettings(true);

    bool const close = NControl::CloseModalWindowsOnDeactivation;
    layer.SetCloseModalWindowsOnDeactivation(!close);
    EXPECT_EQ(NControl::CloseModalWindowsOnDeactivation, !close);
    layer.SetCloseModalWindowsOnDeactivation(close);

    uint8_t const keyboard = NWindows::EnablePluginKeyboardInput;
    layer.SetPluginKeyboardInput(true);
    EXPECT_EQ(NWindows::EnablePluginKeyboardInput, 1);
    layer.SetPluginKeyboardInput(false);
    EXPECT_EQ(NWindows::EnablePluginKeyboardInput, 0);
    NWindows::EnablePluginKeyboardInput = keyboard;

    uint8_t const rightClick = NWindows::RightClickDefault;
    NWindows::RightClickDefault = 1;
    EXPECT_TRUE(layer.RightClickDefault());
    NWindows::RightClickDefault = 0;
    EXPECT_FALSE(layer.RightClickDefault());
    NWindows::RightClickDefault = rightClick;

    layer.GetModule()->styleSavePending = true;
    layer.ClearStyleSavePending();
    EXPECT_FALSE(layer.GetModule()->styleSavePending);
}
