// The VST2 face's editor on the library's window layer, headless (no display): effEditOpen
// embeds it in the host's window handle, effEditGetRect gives the measured size,
// effEditIdle drives the heartbeat, effEditClose leaves no view; a failing editor creation
// makes effEditOpen answer 0 with the report shown.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gui/styles/NWindows.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/plugin/core/NPluginCoreTestClock.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "gui/windows/opengl/NOpenGLChoice.h"
#include "tests/support/NMappedLibraries.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// A made-up handle with no window behind it. The tests only compare its value with the view's
// superview.
void* const kParent = reinterpret_cast<void*>(uintptr_t(0x4343));

// Answers the version query and returns 0 to everything else, so the editor has to work with a
// host that grants no requests.
Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

class NVST2LibraryEditorTest : public NPluginTest
{
protected:
    // The headless backend is cleared before the library starts on it, so views left by an earlier
    // test cannot be counted here. The plug-in and adapter come last, since the editor needs the
    // running window layer.
    void SetUp() override
    {
        NPluginTest::SetUp();
        NHeadlessBackend::Get().Reset();
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kAuto);
        plugin = new libtest::EditorPlugin;
        adapter = new Vst2::NAudioPluginVSTAdapter(&Master, *plugin, Vst2::ZnFourCC('Z', 'e', 'n', 't'));
        ASSERT_TRUE(adapter->Valid());
        effect = adapter->getAeffect();
    }
    // Closes the effect while the library still runs, then stops the library and clears the
    // backend it used. The fixture deletes neither the plug-in nor the adapter itself; effClose is
    // its only step for letting go of them.
    void TearDown() override
    {
        if (effect != nullptr)
            Dispatch(Vst2::effClose);
        libtest::StopLibrary();
        NHeadlessBackend::Get().Reset();
        NPluginTest::TearDown();
    }
    Vst2::VstIntPtr Dispatch(Vst2::VstInt32 opcode, void* ptr = nullptr)
    {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0);
    }
    // Null when there is no editor or when the editor has no window, so a null result after
    // closing covers both cases.
    NCocoaWindowDescriptor* Descriptor()
    {
        return plugin->editor != nullptr ? NWindowSystemCocoa::Find(*plugin->editor) : nullptr;
    }

    // No display, even when the test runs under one: the editor must fall back to headless.
    tooltest::ScopedEnv display{"DISPLAY", nullptr};
    libtest::EditorPlugin* plugin = nullptr;
    Vst2::NAudioPluginVSTAdapter* adapter = nullptr;
    Vst2::AEffect* effect = nullptr;
};
} // namespace

TEST_F(NVST2LibraryEditorTest, OpenedWithoutADisplayItIsSizedDrivenAndClosed)
{
    NTestClock clock;
    Vst2::ERect* rect = nullptr;
    // Asked for before effEditOpen, because a host may need the size to create the parent window
    // first.
    ASSERT_EQ(Dispatch(Vst2::effEditGetRect, &rect), 1);
    ASSERT_NE(rect, nullptr);
    // The editor measured before it is opened.
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->right, libtest::kWidth);
    EXPECT_EQ(rect->bottom, libtest::kHeight);

    ASSERT_EQ(Dispatch(Vst2::effEditOpen, kParent), 1);
    NLibraryWindowLayer& layer = NLibraryWindowLayer::Get();
    EXPECT_FALSE(layer.UsesDisplay());
    EXPECT_TRUE(libtest::Messages().empty()) << "no alert without a display";
    ASSERT_NE(plugin->editor, nullptr);
    ASSERT_NE(Descriptor(), nullptr);
    ASSERT_NE(Descriptor()->view, nullptr);
    EXPECT_EQ(Descriptor()->view->superview, kParent) << "the host's window holds our view";

    // Pixels are compared at a few probe points of a saved picture, which shows that the editor
    // really painted without a display.
    std::string const path = testing::TempDir() + "/vst2-editor.png";
    ASSERT_TRUE(layer.SaveScreenshot(*plugin->editor, path.c_str()));
    EXPECT_EQ(libtest::ReadPng(path, libtest::ProbePoints()), libtest::Expected(libtest::ProbePoints()));
    std::remove(path.c_str());

    // Each effEditIdle is a heartbeat tick: what was asked for since is painted.
    NWindows* windows = layer.GetWindows();
    ASSERT_NE(windows, nullptr);
    EXPECT_TRUE(windows->IsHeartbeatRunning());
    libtest::Editor& editor = *plugin->editorControl;
    // Lets painting left over from opening happen now, so the counts in the loop start from a
    // settled state.
    Dispatch(Vst2::effEditIdle);
    for (int tick = 1; tick <= 3; ++tick)
    {
        int const before = editor.paints;
        editor.InvalidateThreadSafe();
        // Moves just past one frame. The integer division rounds down, so the extra millisecond
        // makes up for the lost fraction: at 60 frames a second it would be 16 + 1 = 17, more than
        // 16.67.
        clock.now += 1000 / NWindows::FPS + 1;
        EXPECT_EQ(editor.paints, before) << "nothing paints between the host's idle calls";
        Dispatch(Vst2::effEditIdle);
        EXPECT_GT(editor.paints, before) << "tick " << tick;
    }

    Dispatch(Vst2::effEditClose);
    EXPECT_EQ(Descriptor(), nullptr);
    EXPECT_TRUE(NHeadlessBackend::Get().views.empty()) << "no view is left after effEditClose";
    // Opening again works.
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, kParent), 1);
    // Exactly one view: the first opening left nothing behind that would be counted here.
    EXPECT_EQ(NHeadlessBackend::Get().views.size(), 1u);
    Dispatch(Vst2::effEditClose);
    EXPECT_TRUE(NHeadlessBackend::Get().views.empty());
}

// As the VST3 face's: OpenGL is mapped only when the editor draws through it.
TEST_F(NVST2LibraryEditorTest, OpenGLIsMappedOnlyWhenTheEditorDrawsThroughIt)
{
    struct Row
    {
        int gpu;
        // Null leaves ZN_GL unset for the row.
        char const* env;
        bool gl;
    };
    std::vector<Row> rows = {{0, nullptr, false}, {0, "force", false}, {2, "off", false}};
    // With the GPU switch at 2 and ZN_GL unset, the outcome depends on the machine, so this row is
    // added only where no GPU device exists and OpenGL must stay out.
    if (!NOpenGLChoice::HasGPUDevice())
        rows.push_back({2, nullptr, false});
    // Must stay last. A library mapped once can remain in the process, and a later row that
    // expects none would then fail.
    rows.push_back({2, "force", true});
    // The switch is global to the process, so its value is kept here and put back after the rows.
    int const saved = NWindowSwitches::EnableGPU;
    std::string const path = testing::TempDir() + "/vst2-editor-gl.png";
    for (Row const& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "GPU " << row.gpu << " ZN_GL " << (row.env ? row.env : "unset"));
        tooltest::ScopedEnv env("ZN_GL", row.env);
        NWindowSwitches::EnableGPU = row.gpu;
        ASSERT_EQ(Dispatch(Vst2::effEditOpen, kParent), 1);
        ASSERT_NE(Descriptor(), nullptr);
        // The window has a layer only when drawing goes through OpenGL; the picture below must be
        // the same either way.
        EXPECT_EQ(Descriptor()->layer != nullptr, row.gl);
        ASSERT_TRUE(NLibraryWindowLayer::Get().SaveScreenshot(*plugin->editor, path.c_str()));
        EXPECT_EQ(libtest::ReadPng(path, libtest::ProbePoints()), libtest::Expected(libtest::ProbePoints()));
        // Looks at what the process has really mapped, which would also reveal a library loaded
        // but not used for drawing.
        std::set<std::string> const mapped = tooltest::MappedGLLibraries();
        EXPECT_EQ(!mapped.empty(), row.gl) << testing::PrintToString(mapped);
        Dispatch(Vst2::effEditClose);
    }
    NWindowSwitches::EnableGPU = saved;
    std::remove(path.c_str());
}

TEST_F(NVST2LibraryEditorTest, AFailingEditorAnswersZeroAndIsReportedThroughTheLayer)
{
    // Makes the editor's creation fail inside effEditOpen. The host gets 0, one message is
    // recorded, and neither an editor nor a view may remain.
    plugin->failEditor = true;
    EXPECT_EQ(Dispatch(Vst2::effEditOpen, kParent), 0);
    ASSERT_EQ(libtest::Messages().size(), 1u);
    EXPECT_EQ(libtest::Messages()[0], "SYSTEM EXCEPTION! NAudioPlugin::CreateEditor");
    EXPECT_EQ(plugin->editor, nullptr);
    EXPECT_TRUE(NHeadlessBackend::Get().views.empty());
}
