// The VST3 face's editor on the library's window layer, headless: the view is made a child of
// the host's window handle, its picture is the editor's, the host's run loop drives the
// heartbeat, and nothing of it is left after removed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "gui/styles/NWindows.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "testhost/NTestHostVST3Objects.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/hosts/vst3/NVST3TestHost.h"
#include "tests/plugin/core/NPluginCoreTestClock.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "gui/windows/opengl/NOpenGLChoice.h"
#include "tests/support/NMappedLibraries.h"
#include "tests/support/NToolTestSupport.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
void* const kParent = reinterpret_cast<void*>(uintptr_t(0x4242));

class NVST3LibraryEditorTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
        plugin = new libtest::EditorPlugin;
        adapter = new NAudioPluginVST3Adapter(*plugin);
        ASSERT_EQ(adapter->initialize(&app), kResultOk);
        view = adapter->createView("editor");
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        if (view != nullptr)
            view->release();
        adapter->terminate();
        adapter->release();
        libtest::StopLibrary();
        NPluginTest::TearDown();
    }
    NCocoaWindowDescriptor* Descriptor()
    {
        return plugin->editor != nullptr ? NWindowSystemCocoa::Find(*plugin->editor) : nullptr;
    }

    vst3test::HostApp app{"Test"};
    vst3test::RunLoopFrame frame;
    libtest::EditorPlugin* plugin = nullptr;
    NAudioPluginVST3Adapter* adapter = nullptr;
    IPlugView* view = nullptr;
};
} // namespace

TEST_F(NVST3LibraryEditorTest, AttachedEmbedsTheViewAndItsPictureIsTheEditors)
{
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    NLibraryWindowLayer& layer = NLibraryWindowLayer::Get();
    ASSERT_NE(plugin->editor, nullptr);
    EXPECT_FALSE(layer.UsesDisplay());
    EXPECT_TRUE(layer.HasSystemWindow(*plugin->editor));
    ASSERT_NE(Descriptor(), nullptr);
    ASSERT_NE(Descriptor()->view, nullptr);
    EXPECT_EQ(Descriptor()->view->superview, kParent) << "the host's window holds our view";
    EXPECT_TRUE(plugin->editor->HasA(NControl::kVisible));

    std::string const path = testing::TempDir() + "/vst3-editor-\xC3\xA9.png";
    ASSERT_TRUE(layer.SaveScreenshot(*plugin->editor, path.c_str()));
    EXPECT_EQ(libtest::ReadPng(path, libtest::ProbePoints()), libtest::Expected(libtest::ProbePoints()));
    std::remove(path.c_str());
    EXPECT_FALSE(layer.SaveScreenshot(*plugin->editor, "/nonexistent-folder/x.png"));

    // The host's position of the knob finds the knob's parameter.
    ParamID id = 99;
    auto* finder = ZnQuery<IParameterFinder>(view);
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->findParameter(libtest::kKnobX + 3, libtest::kKnobY + 3, id), kResultOk);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(finder->findParameter(libtest::kMarkX + 1, libtest::kMarkY + 1, id), kResultFalse);
    EXPECT_EQ(finder->findParameter(-5, 500, id), kResultFalse);
    finder->release();

    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_FALSE(layer.HasSystemWindow(*plugin->editor)) << "removed destroys the system window";
    EXPECT_EQ(Descriptor(), nullptr);
    EXPECT_TRUE(NHeadlessBackend::Get().views.empty());
    EXPECT_FALSE(layer.SaveScreenshot(*plugin->editor, path.c_str())) << "no picture without a window";
}

// The editor maps OpenGL only when it draws through it: with the GPU setting off, or on
// where the only OpenGL is a software rasteriser, no GL library is mapped after the editor
// opened and drew; ZN_GL=force maps it (the rows run in this order: nothing unloads GL).
TEST_F(NVST3LibraryEditorTest, OpenGLIsMappedOnlyWhenTheEditorDrawsThroughIt)
{
    struct Row
    {
        int gpu;
        char const* env;
        bool gl;
    };
    bool const device = NOpenGLChoice::HasGPUDevice();
    std::vector<Row> rows = {{0, nullptr, false}, {0, "force", false}, {2, "off", false}};
    if (!device)
        rows.push_back({2, nullptr, false});
    rows.push_back({2, "force", true});
    int const saved = NWindowSwitches::EnableGPU;
    std::string const path = testing::TempDir() + "/vst3-editor-gl.png";
    for (Row const& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "GPU " << row.gpu << " ZN_GL " << (row.env ? row.env : "unset"));
        tooltest::ScopedEnv env("ZN_GL", row.env);
        NWindowSwitches::EnableGPU = row.gpu;
        ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
        ASSERT_NE(Descriptor(), nullptr);
        EXPECT_EQ(Descriptor()->layer != nullptr, row.gl);
        ASSERT_TRUE(NLibraryWindowLayer::Get().SaveScreenshot(*plugin->editor, path.c_str()));
        EXPECT_EQ(libtest::ReadPng(path, libtest::ProbePoints()), libtest::Expected(libtest::ProbePoints()));
        std::set<std::string> const mapped = tooltest::MappedGLLibraries();
        EXPECT_EQ(!mapped.empty(), row.gl) << testing::PrintToString(mapped);
        EXPECT_EQ(view->removed(), kResultFalse);
    }
    NWindowSwitches::EnableGPU = saved;
    std::remove(path.c_str());
}

// The face reports the editor's measured size; the editor sizes itself to its picture and
// does not grow, so every proposal becomes that size. The measured size is the client area
// the picture needs in the window's frame, and the layout gives the picture that client area.
TEST_F(NVST3LibraryEditorTest, SizesAreTheEditorsMeasuredSize)
{
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    using libtest::kFrame;
    EXPECT_EQ(plugin->editor->clientRect,
              NRectT<int>(kFrame, kFrame, kFrame + libtest::kClientWidth - 1, kFrame + libtest::kClientHeight - 1));
    ViewRect size{1, 2, 3, 4};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, libtest::kWidth);
    EXPECT_EQ(size.bottom, libtest::kHeight);
    ViewRect proposal{0, 0, 300, 200};
    ASSERT_EQ(view->checkSizeConstraint(&proposal), kResultOk);
    EXPECT_EQ(proposal.right, libtest::kWidth);
    EXPECT_EQ(proposal.bottom, libtest::kHeight);
    ViewRect wanted{0, 0, 320, 240};
    EXPECT_EQ(view->onSize(&wanted), kResultFalse);
    EXPECT_EQ(NLibraryWindowLayer::Get().GetDPIFactor(*plugin->editor), 1.0);
    EXPECT_EQ(NLibraryWindowLayer::Get().GetMainDPIFactor(), 1.0);
    view->removed();
}

// The heartbeat runs on the host's run-loop timer only: each tick of the host repaints what
// was asked for since, and nothing moves without it.
TEST_F(NVST3LibraryEditorTest, HeartbeatTicksComeThroughTheHostsRunLoop)
{
    NTestClock clock;
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_EQ(frame.timers.size(), 1u);
    EXPECT_TRUE(frame.handlers.empty()) << "headless there is no descriptor to watch";
    NWindows* windows = NLibraryWindowLayer::Get().GetWindows();
    ASSERT_NE(windows, nullptr);
    EXPECT_TRUE(windows->IsHeartbeatRunning());
    libtest::Editor& editor = *plugin->editorControl;
    frame.Fire();
    int const before = editor.paints;
    int painted = 0;
    for (int tick = 1; tick <= 5; ++tick)
    {
        editor.InvalidateThreadSafe();
        clock.now += 1000 / NWindows::FPS + 1;
        EXPECT_EQ(editor.paints, before + painted) << "nothing paints between the host's ticks";
        frame.Fire();
        painted = editor.paints - before;
        EXPECT_GE(painted, tick) << "tick " << tick;
    }
    view->removed();
    EXPECT_TRUE(frame.timers.empty()) << "removed unregisters the timer";
    EXPECT_TRUE(frame.handlers.empty());
}

TEST_F(NVST3LibraryEditorTest, TwentyOpenAndCloseCyclesLeaveNothing)
{
    view->setFrame(&frame);
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk) << i;
        frame.Fire();
        ASSERT_EQ(NHeadlessBackend::Get().views.size(), 1u) << i;
        view->removed();
        ASSERT_TRUE(NHeadlessBackend::Get().views.empty()) << i;
        ASSERT_TRUE(frame.timers.empty()) << i;
        // Every other cycle the host also releases the view and asks for a new one.
        if (i % 2 == 1)
        {
            view->release();
            plugin->DestroyPluginWindow();
            view = adapter->createView("editor");
            view->setFrame(&frame);
        }
    }
    EXPECT_TRUE(NHeadlessBackend::Get().panels.empty());
}

TEST_F(NVST3LibraryEditorTest, AFailingEditorIsReportedThroughTheLayer)
{
    plugin->failEditor = true;
    EXPECT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultFalse);
    ASSERT_EQ(libtest::Messages().size(), 1u);
    EXPECT_EQ(libtest::Messages()[0], "SYSTEM EXCEPTION! NAudioPlugin::CreateEditor");
    EXPECT_EQ(plugin->editor, nullptr);
    EXPECT_TRUE(NHeadlessBackend::Get().views.empty());
}

// Mended: a display that does not answer gave an alert of its own ("No X display"); the
// editor falls back to headless quietly and still opens.
TEST_F(NVST3LibraryEditorTest, ADisplayThatDoesNotAnswerFallsBackQuietly)
{
    tooltest::ScopedEnv display("DISPLAY", ":987654");
    NLibraryWindowLayer& layer = NLibraryWindowLayer::Get();
    layer.SetDisplayUse(NLibraryWindowLayer::DisplayUse::kAuto);
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_FALSE(layer.UsesDisplay());
    EXPECT_TRUE(libtest::Messages().empty()) << libtest::Messages()[0];
    ASSERT_NE(Descriptor(), nullptr);
    EXPECT_EQ(Descriptor()->view->superview, kParent);
    view->removed();
    layer.SetDisplayUse(NLibraryWindowLayer::DisplayUse::kHeadless);
}
