// The Audio Unit view factory on the library's window layer: the view carries the unit's
// plug-in while the host holds it, the host's last release closes the editor, a plug-in that
// goes first leaves the view empty, and the two window settings are the window system's.
#include <gtest/gtest.h>

#include <cerrno>

#include "gui/core/NWindowManager.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "hosts/au/NAudioPluginAUAdapter.h"
#include "library/NLibraryAUWindowSystem.h"
#include "platform/layers/appkit/ZnAppKitViews.h"
#include "plugin/core/NAUWindowSystem.h"
#include "testhost/NTestHostAU.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/plugin/core/NPluginTestSupport.h"

namespace
{

class NAULibraryEditor : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
        // The start ran once for the process; the slot is registered again as the layer is.
        NLibraryAUWindowSystem::Register();
        zn::appkit::ZnDrainAutoreleasePool();
    }
    void TearDown() override
    {
        zn::appkit::ZnSetSysctlProcTranslated(ENOENT, 0);
        zn::appkit::ZnSetSystemMajorVersion(0);
        zn::appkit::ZnDrainAutoreleasePool();
        libtest::StopLibrary();
        NAUWindowSystem::Register(nullptr);
        NPluginTest::TearDown();
    }
    // A host asks the factory class for the unit's view and keeps it (retains it) while
    // it shows it; a main-loop turn drains the pool the view came in.
    static void* ShowView(NTestHostAU& host)
    {
        zn::appkit::ZnViewFactoryClass const* cls = zn::appkit::ZnLookupViewFactoryClass("ZentraveCocoaView");
        if (cls == nullptr)
            return nullptr;
        void* instance = cls->create();
        void* view = cls->viewForUnit(instance, host.Unit(), 400, 300);
        cls->destroy(instance);
        NAUWindowSystem::Get().RetainView(view);
        zn::appkit::ZnDrainAutoreleasePool();
        return view;
    }
    static bool HasWindow(NControl* editor)
    {
        return editor != nullptr && NWindowSystemCocoa::Find(*editor) != nullptr;
    }
};

} // namespace

TEST_F(NAULibraryEditor, ViewForUnitGivesARecordWithTheUnitsPlugin)
{
    ASSERT_EQ(&NAUWindowSystem::Get(), &NLibraryAUWindowSystem::Get()) << "the start function registers it";
    auto* plugin = new libtest::EditorPlugin;
    NTestHostAU host;
    std::string error;
    ASSERT_TRUE(host.AttachPlugin(plugin, NTestHostAU::Way::Factory, error)) << error;
    void* view = ShowView(host);
    ASSERT_NE(view, nullptr);
    NAUWindowSystem& ws = NAUWindowSystem::Get();
    EXPECT_EQ(ws.GetViewPlugin(view), plugin);
    EXPECT_EQ(ws.GetViewWindow(view), plugin->editor);
    ASSERT_NE(plugin->editor, nullptr);
    NCocoaWindowDescriptor* d = NWindowSystemCocoa::Find(*plugin->editor);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(static_cast<ZentraveView*>(view)->native, d->view) << "the window system's view is behind it";
    EXPECT_TRUE(plugin->editor->HasA(NControl::kVisible));
    EXPECT_TRUE(plugin->editorDisplayed);
    EXPECT_EQ(NAUDispatchCreateCocoaGUIFace(host.Unit()), view) << "a second request reuses the view";
    EXPECT_EQ(ws.ViewCount(), 1u);
    ws.ReleaseView(view);
}

// Every cycle the host shows the view and lets it go: the last release closes the editor
// (its system window destroyed) and nothing of the view is left.
TEST_F(NAULibraryEditor, OpenAndCloseCyclesLeaveNoView)
{
    auto* plugin = new libtest::EditorPlugin;
    NTestHostAU host;
    std::string error;
    ASSERT_TRUE(host.AttachPlugin(plugin, NTestHostAU::Way::Factory, error)) << error;
    NAUWindowSystem& ws = NAUWindowSystem::Get();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        SCOPED_TRACE(cycle);
        void* view = ShowView(host);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ws.GetViewPlugin(view), plugin) << "the pool's release is not the host's";
        EXPECT_TRUE(HasWindow(plugin->editor));
        // A host that retains twice (two views of one editor) closes on the second release.
        ws.RetainView(view);
        ws.ReleaseView(view);
        EXPECT_TRUE(plugin->editorDisplayed);
        ws.ReleaseView(view);
        EXPECT_EQ(ws.ViewCount(), 0u);
        EXPECT_FALSE(plugin->editorDisplayed);
        EXPECT_FALSE(HasWindow(plugin->editor)) << "the system window goes with the view";
        // A stale pointer from the host is ignored.
        ws.ReleaseView(view);
        EXPECT_EQ(ws.GetViewPlugin(view), nullptr);
    }
    // A view the host never retains is the pool's: the main loop's turn closes it.
    zn::appkit::ZnViewFactoryClass const* cls = zn::appkit::ZnLookupViewFactoryClass("ZentraveCocoaView");
    void* instance = cls->create();
    ASSERT_NE(cls->viewForUnit(instance, host.Unit(), 0, 0), nullptr);
    cls->destroy(instance);
    EXPECT_EQ(ws.ViewCount(), 1u);
    zn::appkit::ZnDrainAutoreleasePool();
    EXPECT_EQ(ws.ViewCount(), 0u);
    EXPECT_FALSE(HasWindow(plugin->editor));
}

// The unit closes while the host still shows its view: the view forgets plug-in and window,
// and the host's later release touches neither (AddressSanitizer watches).
TEST_F(NAULibraryEditor, PluginDestroyedWhileItsViewIsOpenLeavesNothingDangling)
{
    NAUWindowSystem& ws = NAUWindowSystem::Get();
    for (bool drainFirst : {true, false})
    {
        SCOPED_TRACE(drainFirst);
        auto* plugin = new libtest::EditorPlugin;
        NTestHostAU host;
        std::string error;
        ASSERT_TRUE(host.AttachPlugin(plugin, NTestHostAU::Way::Factory, error)) << error;
        zn::appkit::ZnViewFactoryClass const* cls = zn::appkit::ZnLookupViewFactoryClass("ZentraveCocoaView");
        void* instance = cls->create();
        void* view = cls->viewForUnit(instance, host.Unit(), 0, 0);
        cls->destroy(instance);
        ASSERT_NE(view, nullptr);
        ws.RetainView(view);
        if (drainFirst)
            zn::appkit::ZnDrainAutoreleasePool();
        host.Close();
        EXPECT_EQ(ws.GetViewPlugin(view), nullptr);
        EXPECT_EQ(ws.GetViewWindow(view), nullptr);
        ws.SetViewPlugin(view, reinterpret_cast<NAudioPlugin*>(&error));
        EXPECT_EQ(ws.GetViewPlugin(view), nullptr) << "a destroyed view takes no plug-in";
        zn::appkit::ZnDrainAutoreleasePool();
        EXPECT_EQ(ws.ViewCount(), 1u) << "the host still holds it";
        ws.ReleaseView(view);
        EXPECT_EQ(ws.ViewCount(), 0u);
    }
}

// What the window system reads after the factory ran for a host: the resize fix and the
// forced tablet mode of the window switches, kept for the process; a host that matches
// neither name touches neither. The fix changes nothing the host sees on Linux: the view's
// size and DPI factor are the same in every row.
TEST_F(NAULibraryEditor, WindowSettingsReachTheWindowSystem)
{
    struct Row
    {
        char const* host;
        int error, translated, major;
        int resizeFix;
        bool tablet;
    };
    // Each row starts where the one before left off; 7 and off are the values before the first.
    Row const rows[] = {
        {"Ableton Live 11", 0, 0, 14, 7, false},
        {"Logic Pro 11", ENOENT, 0, 14, 2, true},
        {"GarageBand 10", 0, 1, 14, 0, false},
        {"Reaper", EPERM, 0, 13, 0, false},
        {"Logic", 0, 0, 13, 1, true},
        {"GarageBand", EPERM, 0, 14, 0, true},
        {"Logic", 0, 0, 12, 0, true},
    };
    NAUWindowSystem& ws = NAUWindowSystem::Get();
    ASSERT_EQ(&ws, &NLibraryAUWindowSystem::Get());
    ws.SetResizeFixActive(7);
    NWindowSwitches::ForceEnableTabletMode = 0;
    double factor = 0;
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.host);
        auto* plugin = new libtest::EditorPlugin;
        NTestHostAU host;
        std::string error;
        ASSERT_TRUE(host.AttachPlugin(plugin, NTestHostAU::Way::Factory, error)) << error;
        host.Adapter()->hostName = NStringT<60>(row.host);
        zn::appkit::ZnSetSysctlProcTranslated(row.error, row.translated);
        zn::appkit::ZnSetSystemMajorVersion(row.major);
        void* view = ShowView(host);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ws.ResizeFixActive(), row.resizeFix);
        // On is 1, which the window system itself may raise to 2 (cursor hidden).
        EXPECT_EQ(NWindowSwitches::ForceEnableTabletMode != 0, row.tablet);
        EXPECT_EQ(ws.ForceEnableTabletMode(), row.tablet);
        NVector2DT<int> const size = plugin->editor->GetEffectiveSize();
        double const dpi = NWindowManager::System()->GetDPIFactor(*plugin->editor);
        if (factor == 0)
            factor = dpi;
        // The view's first initialisation measured the editor.
        EXPECT_EQ(size.x, libtest::kWidth);
        EXPECT_EQ(size.y, libtest::kHeight);
        EXPECT_EQ(dpi, factor);
        ws.ReleaseView(view);
    }
    ws.SetResizeFixActive(0);
    NWindowSwitches::ForceEnableTabletMode = 0;
}
