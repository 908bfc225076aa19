// The library's window layer holds the one window module of the loaded library: every
// plug-in instance's editor starts the same GUI (one window manager, one root control, one
// style), the editor's heartbeat rides on the manager's, and the module start's switches
// reach the window system.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "base/events/NEvent.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NHeadlessBackend.h"
#include "library/NLibraryWindowLayer.h"
#include "system/module/NModule.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/support/NStringTestUtil.h"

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
    ASSERT_NE(root, nullptr);
    // Made under the module's root control, the editor is a window of the module.
    EXPECT_EQ(first.editor->windowsModule, module);

    ASSERT_TRUE(second.CreatePluginWindow());
    EXPECT_EQ(layer.GetModule(), module);
    EXPECT_EQ(NWindows::Instance, manager) << "one window manager per process";
    EXPECT_EQ(manager->moduleCount.load(), 1) << "one module per loaded library";
    EXPECT_EQ(module->style, style) << "the second editor finds the style";
    EXPECT_EQ(module->rootControl, root);
    EXPECT_EQ(second.editor->windowsModule, module);
    EXPECT_TRUE(manager->IsHeartbeatRunning());

    // Closing one editor while the other lives without a system window (not shown yet, or
    // hidden) keeps the GUI: it used to shut down under the other editor, which then
    // reached a deleted module and style.
    first.DestroyPluginWindow();
    EXPECT_EQ(layer.GetModule(), module);
    EXPECT_EQ(second.editor->GetWindowStyle(), style);
    second.DestroyPluginWindow();
    EXPECT_EQ(layer.GetModule(), nullptr) << "the last editor gone, the window system goes";
    EXPECT_EQ(NWindows::Instance, nullptr);
}

// The plug-in's editor teardown reaches the GUI: the window's controls go first, the
// window stays until the host destroys it.
TEST_F(NLibraryWindowLayerTest, TheEditorsContentsGoBeforeTheWindow)
{
    ASSERT_TRUE(first.CreatePluginWindow());
    NControl* const editor = first.editor;
    int const own = editor->GetSubControlCount();
    new NControl(*editor, NStringT<60>("a"));
    new NControl(*new NControl(*editor, NStringT<60>("b")), NStringT<60>("c"));
    ASSERT_EQ(editor->GetSubControlCount(), own + 2);
    first.DestroyEditorContents();
    EXPECT_EQ(first.editor, editor);
    EXPECT_EQ(editor->GetSubControlCount(), 0);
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

namespace
{
// An editor needing 800 x 500 standard pixels: 1600 x 1000 at "Resize" 1 and DPI factor 2.
class LargeEditorPlugin : public NFacePlugin
{
public:
    NControl* CreatePluginWindowObject(NControl& root, NStringT<60> const&) override
    {
        auto* window = new NControl(root, NStringT<60>("large"));
        window->minimalClientSize = NVector2DT<int>(800, 500);
        return window;
    }
};
} // namespace

// A forced 1280 x 800 screen at DPI factor 2: the plug-in core's editor creation fits the
// editor through the layer, and the fit shrinks the built-in package's style to 0.6.
TEST_F(NLibraryWindowLayerTest, ATooLargeEditorIsFittedToAForcedSmallScreen)
{
    layer.Shutdown();
    NHeadlessBackend::Get().Reset();
    NHeadlessBackend::Get().screens = {NHeadlessScreen::Make(NPointFrame{0, 0, 640, 400}, 2.0, 0.0)};
    struct Restore
    {
        ~Restore() { NHeadlessBackend::Get().Reset(); }
    } const restore;
    LargeEditorPlugin large;
    ASSERT_TRUE(large.CreatePluginWindow());
    NWindowsModule* const module = layer.GetModule();
    ASSERT_NE(module, nullptr);
    ASSERT_NE(module->style, nullptr);
    EXPECT_DOUBLE_EQ(module->style->GetResizeFactor(), 1.2) << "0.6 at DPI factor 2";
    large.editor->DetectMinimalSize();
    EXPECT_LE(large.editor->minimalSize.x, 1280);
    EXPECT_LE(large.editor->minimalSize.y + 50, 800);
    NStringT<60> const path = module->GetStyleSettingsPath(1);
    NXmlItem saved;
    saved.Load(path);
    EXPECT_EQ(saved.GetAttribute(NStringAndHashT<24>(NStringT<60>("Resize")), NStringT<60>()).GetDouble(), 0.6);
    large.DestroyPluginWindow();
    std::remove(Utf8(path).c_str());
}

// A hosted plug-in's module names the per-module style settings folder; before, the window
// module never learnt it and every module wrote the publisher's shared file.
TEST_F(NLibraryWindowLayerTest, AHostedPluginsModuleNamesItsStyleSettingsFolder)
{
    NModule owner;
    owner.moduleName = NStringT<60>("ZnLayerTestModule");
    first.createParams.module = &owner;
    ASSERT_TRUE(first.CreatePluginWindow());
    NWindowsModule* const module = layer.GetModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->dataModule, &owner);
    std::string const own = Utf8(module->GetStyleSettingsPath(1));
    std::string const shared = Utf8(module->GetStyleSettingsPath(0));
    EXPECT_NE(own.find("/ZnLayerTestModule/StyleSettingsV13.cfg"), std::string::npos) << own;
    EXPECT_EQ(shared.find("ZnLayerTestModule"), std::string::npos) << shared;
    first.DestroyPluginWindow();
    first.createParams.module = nullptr;
}
