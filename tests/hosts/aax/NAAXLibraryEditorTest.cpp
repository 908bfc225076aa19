// The AAX face's editor on the library's window layer, headless: the host's native view
// container gets our view as its child, the picture is the editor's, the view's size comes
// through the layer, and closing the container and the GUI leaves nothing.
#include <gtest/gtest.h>

#include <string>

#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/hosts/aax/NAAXTestRig.h"
#include "tests/plugin/core/NPluginTestSupport.h"

namespace
{
class NAAXLibraryEditorTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        NHeadlessBackend::Get().Reset();
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
    }
    void TearDown() override
    {
        libtest::StopLibrary();
        NHeadlessBackend::Get().Reset();
        NPluginTest::TearDown();
    }
};
} // namespace

TEST_F(NAAXLibraryEditorTest, TheViewContainerHoldsTheEditorSizedThroughTheLayer)
{
    auto* plugin = new libtest::EditorPlugin;
    NAAXTestRig<> rig(plugin);
    NAudioPluginAAXAdapter& a = *rig.adapter;
    NTestHostAAX::ViewContainer container(rig.log);
    int hostView = 0;
    container.view = &hostView;
    NLibraryWindowLayer& layer = NLibraryWindowLayer::Get();

    NAAXGUI* gui = NAAXDispatchCreateGUIFace("Zentrave");
    ASSERT_NE(gui, nullptr);
    gui->Initialize(&a);
    ASSERT_NE(plugin->editor, nullptr) << "the editor is made through the layer";
    gui->SetViewContainer(&container);
    ASSERT_TRUE(layer.HasSystemWindow(*plugin->editor));
    NCocoaWindowDescriptor* d = NWindowSystemCocoa::Find(*plugin->editor);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->view, nullptr);
    EXPECT_EQ(d->view->superview, &hostView) << "the host's view holds ours";
    EXPECT_TRUE(plugin->editor->HasA(NControl::kVisible));
    EXPECT_EQ(NHeadlessBackend::Get().views.size(), 1u);

    std::string const path = testing::TempDir() + "/aax-editor.png";
    ASSERT_TRUE(layer.SaveScreenshot(*plugin->editor, path.c_str()));
    EXPECT_EQ(libtest::ReadPng(path, libtest::ProbePoints()), libtest::Expected(libtest::ProbePoints()));
    std::remove(path.c_str());

    // The layer's geometry over its DPI factor: the headless answers until sizing is real.
    NPluginWindowGeometry const g = layer.GetWindowGeometry(*plugin->editor);
    AAX_Point p;
    ASSERT_EQ(gui->GetViewSize(&p), AAX_SUCCESS);
    AAX_Point const expected =
        NAAXViewPoint(g.DisplayedWidth(), g.DisplayedHeight(), layer.GetDPIFactor(*plugin->editor));
    EXPECT_EQ(p.horz, expected.horz);
    EXPECT_EQ(p.vert, expected.vert);
    EXPECT_EQ(layer.GetDPIFactor(*plugin->editor), 1.0);
    // A size request goes to the container at the layer's factor (1 on this screen).
    rig.log.clear();
    EXPECT_EQ(a.ChangeEditorSize(300, 150), 0);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"0 view-size 150 300"}));

    // The container closing hides the view; the GUI going destroys the editor.
    gui->SetViewContainer(nullptr);
    EXPECT_TRUE(NHeadlessBackend::Get().views.empty()) << "no view is left once the container closes";
    delete gui;
    EXPECT_EQ(plugin->editor, nullptr);
    EXPECT_TRUE(NHeadlessBackend::Get().views.empty());
}

// The AAX view has no answer for a failed editor: the report is shown through the layer, the
// container gets no view and the size is the failure answer.
TEST_F(NAAXLibraryEditorTest, AFailingEditorIsReportedAndTheContainerStaysEmpty)
{
    auto* plugin = new libtest::EditorPlugin;
    plugin->failEditor = true;
    NAAXTestRig<> rig(plugin);
    NTestHostAAX::ViewContainer container(rig.log);
    int hostView = 0;
    container.view = &hostView;
    NAAXGUI* gui = NAAXDispatchCreateGUIFace("Zentrave");
    ASSERT_NE(gui, nullptr);
    gui->Initialize(rig.adapter);
    gui->SetViewContainer(&container);
    ASSERT_FALSE(libtest::Messages().empty());
    EXPECT_EQ(libtest::Messages()[0], "SYSTEM EXCEPTION! NAudioPlugin::CreateEditor");
    EXPECT_EQ(plugin->editor, nullptr);
    EXPECT_TRUE(NHeadlessBackend::Get().views.empty());
    AAX_Point p;
    EXPECT_NE(gui->GetViewSize(&p), AAX_SUCCESS);
    gui->SetViewContainer(nullptr);
    delete gui;
}
