// The OSMesa route: with EGL hidden from the loader, as on a system without it, headless
// windows draw through OSMesa (the OpenGL table calling OSMesa's own functions), paint
// the reference scene as the EGL route does, share their textures; with OSMesa refused as
// well, windows fall back to the software back buffer.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/opengl/ZnGLPlatform.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"
#include "tests/gui/windows/opengl/NOpenGLWindowFixture.h"
#include "tests/gui/windows/opengl/NReferenceScene.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

// Mesa's OSMesa never frees the buffer records OSMesaMakeCurrent makes: leaks of that
// library alone are not this program's.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\n";
}

namespace
{
using windowstest::Filled;
using windowstest::FillStyle;
using windowstest::Headless;
using windowstest::HeadlessSetup;
using windowstest::Module;
using zn::opengl::GL;

class OSMesaRoute : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::UseSoftwareRasteriser();
        // One route per process: whatever an earlier test left on EGL goes first.
        NDrawerOpenGL::ReleaseGlobals();
        zn::opengl::HideEGL(true);
        ASSERT_TRUE(zn::opengl::LoadGL()) << zn::opengl::LoadError();
        ASSERT_TRUE(zn::opengl::LoadOSMesa()) << "no libOSMesa.so.8 (libosmesa6-dev)";
    }
    void TearDown() override
    {
        zn::opengl::RefuseContexts(false);
        NDrawerOpenGL::ReleaseGlobals();
        zn::opengl::HideEGL(false);
    }
};

// The library an entry point of the table lives in.
std::string LibraryOf(void const* f)
{
    Dl_info info{};
    if (f == nullptr || dladdr(f, &info) == 0 || info.dli_fname == nullptr)
        return "";
    return info.dli_fname;
}

using gltest::Gpu;
using gltest::Window;

NBitmap SoftwareScreenshot(int w, int h)
{
    NBitmap shot;
    Headless hs(Gpu(false));
    Window win(hs, w, h);
    EXPECT_TRUE(hs.system.GetScreenshot(win.top, shot));
    return shot;
}

bool SamePixels(NBitmap& a, NBitmap& b)
{
    return a.GetSize() == b.GetSize() &&
           std::memcmp(&a.Pixel(0, 0), &b.Pixel(0, 0), size_t(a.GetWidth()) * size_t(a.GetHeight()) * 4) == 0;
}

TEST_F(OSMesaRoute, WithoutEGLContextsComeFromOSMesaAndTheTableCallsIt)
{
    std::string const dispatch = LibraryOf(reinterpret_cast<void const*>(GL().glClear));
    {
        gltest::Context c(8, 8);
        ASSERT_TRUE(c.ok) << "OSMesa made no context";
        EXPECT_EQ(c.context->GetRoute(), NOpenGLContext::Route::OSMesa);
        EXPECT_EQ(NOpenGLContext::SharedRoute(), NOpenGLContext::Route::OSMesa);
        EXPECT_STREQ(NOpenGLContext::RouteName(c.context->GetRoute()), "OSMesa");
        for (void const* f :
             {reinterpret_cast<void const*>(GL().glClear), reinterpret_cast<void const*>(GL().glGenFramebuffers)})
            EXPECT_NE(LibraryOf(f).find("libOSMesa"), std::string::npos) << LibraryOf(f);
        auto const* renderer = reinterpret_cast<char const*>(GL().glGetString(GL_RENDERER));
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(std::strstr(renderer, "llvmpipe") != nullptr || std::strstr(renderer, "softpipe") != nullptr)
            << renderer;

        // The frame buffer is cleared and read back through OSMesa's functions.
        GL().glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        GL().glClear(GL_COLOR_BUFFER_BIT);
        NBitmap pixels;
        ASSERT_TRUE(c.context->ReadPixels(pixels, 8, 8));
        EXPECT_EQ(pixels.Pixel(7, 7), NColor(0, 255, 0, 255));

        // EGL back while an OSMesa context lives: the process keeps its route.
        zn::opengl::HideEGL(false);
        gltest::Context second(4, 4);
        ASSERT_TRUE(second.ok);
        EXPECT_EQ(second.context->GetRoute(), NOpenGLContext::Route::OSMesa);
        zn::opengl::HideEGL(true);
    }
    // The last context and the shared one gone, the table is the vendor-neutral one again.
    NDrawerOpenGL::ReleaseGlobals();
    EXPECT_EQ(NOpenGLContext::SharedRoute(), NOpenGLContext::Route::Unavailable);
    EXPECT_EQ(LibraryOf(reinterpret_cast<void const*>(GL().glClear)), dispatch);
}

// A GPU window's screenshot, the frame read back, on the route the process takes.
NBitmap GpuScreenshot(NOpenGLContext::Route expected, int& frames)
{
    NBitmap shot;
    Headless h(Gpu(true));
    Window w(h, 50, 40);
    if (w.D().layer == nullptr)
    {
        ADD_FAILURE() << "no layer on the " << NOpenGLContext::RouteName(expected) << " route";
        return shot;
    }
    EXPECT_EQ(w.D().layer->GetContext()->GetRoute(), expected);
    int const before = w.D().layer->Frames();
    EXPECT_TRUE(h.system.GetScreenshot(w.top, shot));
    frames = w.D().layer->Frames() - before;
    EXPECT_TRUE(w.D().backBuffer.IsEmpty()) << "no software back buffer on the GPU path";
    EXPECT_EQ(h.system.GetDrawer(w.top), &w.D().openGLDrawer);
    return shot;
}

// A GPU window on the OSMesa route paints through its layer; its screenshot, the frame
// read back, is the window as drawn: black, and the child's rectangle in its colour.
TEST_F(OSMesaRoute, AWindowPaintsThroughOSMesa)
{
    int frames = 0;
    NBitmap shot = GpuScreenshot(NOpenGLContext::Route::OSMesa, frames);
    EXPECT_GT(frames, 0);
    NBitmap expected(NVector2DT<int>(50, 40));
    expected.Fill(NColor(0, 0, 0, 255));
    for (int y = 10; y <= 21; ++y)
        for (int x = 10; x <= 29; ++x)
            expected.Pixel(x, y) = NColor(200, 40, 30, 255);
    EXPECT_TRUE(SamePixels(shot, expected));
}

TEST_F(OSMesaRoute, TheReferenceSceneIsTheGoldenWithinTheTolerances)
{
    std::string const golden = zntest::SourceDir() + "/tests/gui/windows/opengl/data/reference-scene.png";
    scene::Assets a;
    gltest::Frame f(scene::kWidth, scene::kHeight);
    ASSERT_TRUE(f.context.ok);
    ASSERT_EQ(f.context.context->GetRoute(), NOpenGLContext::Route::OSMesa);
    scene::Paint(f.drawer, a);
    NBitmap picture = f.Read();
    tooltest::TempFolder dir("zn_osmesa_scene");
    std::string const png = dir.path + "/osmesa.png";
    picture.SavePNG(NStringT<60>(png.c_str()));
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     zntest::SourceDir() + "/scripts/compare-renderings.py",
                                     golden,
                                     png,
                                     "--shapes-top",
                                     std::to_string(scene::kShapesTop)};
    for (char const* box : scene::kIgnored)
        argv.insert(argv.end(), {"--ignore", box});
    tooltest::ToolResult const r = tooltest::CaptureTool(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    for (std::string const crop : {"400x56+0+0", "400x44+0+106"})
    {
        tooltest::ToolResult const ae = tooltest::CaptureTool(
            {"sh", "-c",
             "compare -metric AE -fuzz 1% '" + golden + "[" + crop + "]' '" + png + "[" + crop + "]' null: 2>&1"});
        EXPECT_EQ(ae.output.substr(0, 1), "0") << crop << ": " << ae.output;
    }
}

// A texture uploaded while one window's frame is drawn is drawn in another's without a
// second upload.
TEST_F(OSMesaRoute, WindowsShareTheirTextures)
{
    NBitmap image(NVector2DT<int>(4, 4));
    image.Fill(NColor(30, 160, 220, 255));
    image.SetChanged();
    gltest::Frame first(16, 16);
    ASSERT_TRUE(first.context.ok);
    first.drawer.BitBlt(NRectT<int>(2, 2, 5, 5), image, NVector2DT<int>(0, 0), 255, NColorOp::Copy);
    NBitmap one = first.Read();
    EXPECT_EQ(one.Pixel(3, 3), NColor(30, 160, 220, 255));

    gltest::Frame second(16, 16);
    ASSERT_TRUE(second.context.ok);
    ASSERT_NE(second.context.context.get(), first.context.context.get());
    gltest::Recording rec;
    second.drawer.BitBlt(NRectT<int>(8, 8, 11, 11), image, NVector2DT<int>(0, 0), 255, NColorOp::Copy);
    NBitmap two = second.Read();
    EXPECT_EQ(rec.Count("glTexImage2D"), 0);
    EXPECT_EQ(rec.Count("glBindTexture") > 0, true);
    EXPECT_EQ(two.Pixel(9, 9), NColor(30, 160, 220, 255));
    EXPECT_EQ(two.Pixel(3, 3), NColor(0, 0, 0, 255));
}

// With OSMesa refused too, a GPU window paints through the software back buffer and its
// screenshot is exactly the software one; the route is not left half made.
TEST_F(OSMesaRoute, WithOSMesaRefusedTooTheWindowFallsBackToSoftware)
{
    NBitmap const software = SoftwareScreenshot(50, 40);
    zn::opengl::RefuseContexts(true);
    NBitmap fallback;
    {
        Headless h(Gpu(true));
        Window w(h, 50, 40);
        EXPECT_EQ(w.D().layer, nullptr);
        ASSERT_TRUE(h.system.GetScreenshot(w.top, fallback));
        EXPECT_EQ(h.system.GetDrawer(w.top), &w.D().softwareDrawer);
    }
    EXPECT_EQ(NOpenGLContext::SharedRoute(), NOpenGLContext::Route::Unavailable);
    EXPECT_EQ(fallback.Pixel(15, 15), NColor(200, 40, 30, 255));
    NBitmap copy = software;
    EXPECT_TRUE(SamePixels(fallback, copy));
}
} // namespace
