// The Audio Unit view factory on the library's window layer: the view record carries the
// unit's plug-in, the window system's view exists behind it, and the factory's settings stay
// as it wrote them.
#include <gtest/gtest.h>

#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "hosts/au/NAudioPluginAUAdapter.h"
#include "hosts/test/NTestHostAU.h"
#include "library/NLibraryAUWindowSystem.h"
#include "platform/layers/appkit/ZnAppKitViews.h"
#include "plugin/core/NAUWindowSystem.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/plugin/core/NPluginTestSupport.h"

class NAULibraryEditor : public NPluginTest
{
};

TEST_F(NAULibraryEditor, ViewForUnitGivesARecordWithTheUnitsPlugin)
{
    libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
    ASSERT_EQ(&NAUWindowSystem::Get(), &NLibraryAUWindowSystem::Get()) << "the start function registers it";
    NAUWindowSystem::Get().SetResizeFixActive(0);
    auto* plugin = new libtest::EditorPlugin;
    {
        NTestHostAU host;
        std::string error;
        ASSERT_TRUE(host.AttachPlugin(plugin, NTestHostAU::Way::Factory, error)) << error;
        zn::appkit::ZnViewFactoryClass const* cls = zn::appkit::ZnLookupViewFactoryClass("ZentraveCocoaView");
        ASSERT_NE(cls, nullptr);
        void* instance = cls->create();
        void* view = cls->viewForUnit(instance, host.Unit(), 400, 300);
        cls->destroy(instance);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(static_cast<ZentraveView*>(view)->Plugin, plugin);
        EXPECT_EQ(static_cast<ZentraveView*>(view)->window, plugin->editor);
        ASSERT_NE(plugin->editor, nullptr);
        NCocoaWindowDescriptor* d = NWindowSystemCocoa::Find(*plugin->editor);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(d->view, nullptr) << "the window system's view is made for the record";
        EXPECT_TRUE(plugin->editor->HasA(NControl::kVisible));
        EXPECT_EQ(NAUWindowSystem::Get().ResizeFixActive(), 0) << "as the factory wrote it on Linux";
        NAUWindowSystem::Get().SetResizeFixActive(2);
        EXPECT_EQ(NAUDispatchCreateCocoaGUIFace(host.Unit()), view) << "a second request reuses the window";
        EXPECT_EQ(NAUWindowSystem::Get().ResizeFixActive(), 2) << "kept for the process";
        NAUWindowSystem::Get().SetResizeFixActive(0);
    }
    libtest::StopLibrary();
    NAUWindowSystem::Register(nullptr);
}
