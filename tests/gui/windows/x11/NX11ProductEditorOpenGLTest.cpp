// The product's editor on the GPU path under the program's private Xvfb: opened by a VST2
// host in its X11 window (effEditOpen, effEditIdle), drawn through OpenGL into our child
// window, and what import grabs of it is exactly the headless OpenGL picture that
// zn-host screenshot --gpu writes (its run, in this process).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui/core/NWindowManager.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/opengl/NOpenGLContext.h"
#include "gui/windows/opengl/NOpenGLLayer.h"
#include "gui/windows/x11/NX11Backend.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostScreenshot.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib's last: its macros would break the headers above.
#include <X11/Xlib.h>

namespace
{
Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return 0;
}

// The only child of a window, as the server has it; None unless there is exactly one.
Window OnlyChild(Display* display, Window parent)
{
    XSync(display, False);
    Window root = None, up = None, found = None;
    Window* kids = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &kids, &count) != 0 && count == 1)
        found = kids[0];
    if (kids != nullptr)
        XFree(kids);
    return found;
}

class NX11ProductEditorOpenGLTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        gltest::UseSoftwareRasteriser();
        gpu = NWindowSwitches::EnableGPU;
        NWindowSwitches::EnableGPU = 2;
        NHeadlessBackend::Get().Reset();
    }
    void TearDown() override
    {
        libtest::StopLibrary();
        NHeadlessBackend::Get().Reset();
        NWindowSwitches::EnableGPU = gpu;
        NPluginTest::TearDown();
    }
    int32_t gpu = 0;
};
} // namespace

TEST_F(NX11ProductEditorOpenGLTest, TheEditorInAHostsWindowIsItsHeadlessOpenGLPicture)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    std::string const dir = tooltest::MakeTempFolder("zn_gl_product");
    std::string const headless = dir + "/headless.png";
    std::string const grab = dir + "/grab.png";

    // As zn-host screenshot --gpu runs: never the display, the headless screen of zn-host.
    libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
    NHeadlessBackend::Get().screens.assign(1, NHeadlessScreen::Make(NPointFrame{0, 0, 1440, 900}, 1.0));
    {
        NTestHostScreenshotOptions options;
        options.out = headless;
        std::vector<std::string> trace;
        std::string error;
        ASSERT_TRUE(NTestHostScreenshot(options, trace, error)) << error;
    }
    libtest::StopLibrary();
    NHeadlessBackend::Get().Reset();

    libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kAuto);
    NAudioPlugin* const plugin = NTestHostCreatePlugin("");
    ASSERT_NE(plugin, nullptr);
    auto* adapter = new Vst2::NAudioPluginVSTAdapter(&Master, *plugin, Vst2::ZnFourCC('Z', 'e', 'n', 't'));
    ASSERT_TRUE(adapter->Valid());
    Vst2::AEffect* effect = adapter->getAeffect();
    auto dispatch = [&](Vst2::VstInt32 opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0);
    };
    Display* const host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    // Magenta behind our window: the editor paints no pixel of its own yet, so its frame is
    // the clear's opaque black, and only a frame presented into our window hides this.
    Window const parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 50, 40, 1000, 600, 0, 0, 0xff00ff);
    XMapWindow(host, parent);
    XSync(host, False);
    ASSERT_EQ(dispatch(Vst2::effEditOpen, reinterpret_cast<void*>(uintptr_t(parent))), 1);
    ASSERT_TRUE(NLibraryWindowLayer::Get().UsesDisplay()) << NX11Backend::Get().Reason();
    Window ours = None;
    for (int i = 0; i < 200 && ours == None; ++i)
    {
        dispatch(Vst2::effEditIdle);
        ours = OnlyChild(host, parent);
    }
    ASSERT_NE(ours, None);
    NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(*plugin->editor);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->layer, nullptr) << "no OpenGL context for the editor: " << zn::opengl::LoadError();
    NOpenGLContext::Route const route = d->layer->GetContext()->GetRoute();
    EXPECT_TRUE(route == NOpenGLContext::Route::EGLX11 || route == NOpenGLContext::Route::GLX)
        << "drawn into its X window, not read back: " << NOpenGLContext::RouteName(route);
    EXPECT_EQ(NX11Backend::Get().WindowOf(*d->view), ours);
    // Painted as zn-host paints before its picture: the forced repaints of a screenshot.
    NBitmap frame;
    ASSERT_NE(NWindowManager::System(), nullptr);
    ASSERT_TRUE(NWindowManager::System()->GetScreenshot(*plugin->editor, frame));
    int const frames = d->layer->Frames();
    for (int i = 0; i < 5; ++i)
        dispatch(Vst2::effEditIdle);
    XSync(host, False);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(ours));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + grab});
    ASSERT_EQ(shot.status, 0) << shot.output;
    EXPECT_GT(frames, 0);
    EXPECT_EQ(tooltest::PictureDifference(grab, headless), "") << "import -window of the editor's X window";

    dispatch(Vst2::effEditClose);
    dispatch(Vst2::effClose);
    XDestroyWindow(host, parent);
    XCloseDisplay(host);
    tooltest::RemoveTree(dir);
}
