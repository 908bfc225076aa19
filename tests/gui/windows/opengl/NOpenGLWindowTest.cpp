// Windows on the GPU path (headless: EGL without a surface, Mesa's software rasteriser):
// the layer each view gets, the shared context, the OpenGL branch of painting, drawer and
// screenshot, the first frame's texture limits, and the fallback to the software back
// buffer when no context can be made.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"
#include "tests/gui/windows/opengl/NOpenGLWindowFixture.h"

namespace
{
using windowstest::Filled;
using windowstest::FillStyle;
using windowstest::Headless;
using windowstest::HeadlessSetup;
using windowstest::Module;
using zn::opengl::GL;

using gltest::Gpu;
using gltest::Window;

bool AllEqual(NBitmap& b, NColor c)
{
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            if (!(b.Pixel(x, y) == c))
                return false;
    return true;
}

TEST(OpenGLWindow, TheGPUSettingGivesEveryViewALayerOnTheSharedContext)
{
    gltest::UseSoftwareRasteriser();
    Headless h(Gpu(true));
    Window a(h, 64, 48);
    ASSERT_NE(a.D().layer, nullptr) << "EGL made no context: " << zn::opengl::LoadError();
    Window b(h, 30, 20);
    ASSERT_NE(b.D().layer, nullptr);
    EXPECT_EQ(a.D().layer->GetContext()->GetRoute(), NOpenGLContext::Route::EGLSurfaceless);
    EXPECT_EQ(NOpenGLContext::SharedRoute(), NOpenGLContext::Route::EGLSurfaceless);
    EXPECT_NE(a.D().layer->GetContext(), b.D().layer->GetContext());

    // The screenshot is the frame read back: the window's size, opaque, painted twice.
    NBitmap shot;
    int const before = a.D().layer->Frames();
    ASSERT_TRUE(h.system.GetScreenshot(a.top, shot));
    EXPECT_EQ(shot.GetSize(), NVector2DT<int>(64, 48));
    EXPECT_EQ(a.D().layer->Frames(), before + 2);
    EXPECT_TRUE(a.D().openGLPrepared);
    EXPECT_TRUE(a.D().backBuffer.IsEmpty()) << "no software back buffer on the GPU path";
    // The first frame repaints the whole window; the context's frame buffer keeps it, so the
    // second repaints only what was marked (here all of it, by the screenshot).
    EXPECT_FALSE(a.top.HasA(NControl::kFullRepaint));
    EXPECT_EQ(a.D().openGLDrawer.paintedRect, NRectT<int>(0, 0, 63, 47));

    // Outside the paint pass the drawer is the OpenGL one, clipped to its surface.
    NDrawer* d = h.system.GetDrawer(a.top);
    EXPECT_EQ(d, &a.D().openGLDrawer);
    EXPECT_EQ(d->GetClipRect(), NRectT<int>(0, 0, 63, 47));
}

// Textures made with one window's context are there in another's (one share group).
TEST(OpenGLWindow, ATextureOfOneWindowsContextIsDrawnInAnother)
{
    gltest::Context a(4, 4);
    ZN_REQUIRE_GL(a);
    gltest::Context b(4, 4);
    ASSERT_TRUE(b.ok);
    ASSERT_TRUE(a.context->MakeCurrent(4, 4));
    auto& gl = GL();
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    uint8_t const texel[4] = {10, 20, 30, 40};
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    gl.glFinish();
    ASSERT_TRUE(b.context->MakeCurrent(4, 4));
    uint8_t back[4] = {};
    gl.glBindTexture(GL_TEXTURE_2D, name);
    gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(texel, texel + 4));
    gl.glDeleteTextures(1, &name);
}

// The first frame reads the largest texture side and allows textures of any size again.
TEST(OpenGLWindow, TheFirstFrameReadsTheTextureLimits)
{
    gltest::UseSoftwareRasteriser();
    Headless h(Gpu(true));
    NDrawerOpenGL::MaxTextureSize = 5;
    NDrawerOpenGL::NPOTTexturesSupported = false;
    Window w(h, 16, 16);
    ASSERT_NE(w.D().layer, nullptr);
    h.system.Invalidate(w.top, NRectT<int>(0, 0, 15, 15));
    h.system.Update(w.top);
    GLint max = 0;
    GL().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    EXPECT_GE(max, 1024);
    EXPECT_EQ(NDrawerOpenGL::MaxTextureSize, max);
    EXPECT_TRUE(NDrawerOpenGL::NPOTTexturesSupported);
    EXPECT_EQ(w.D().openGLDrawer.control, &w.top);
}

// A layer whose view lost its control still clears its surface to black and presents it.
TEST(OpenGLWindow, ALayerWithoutControlPresentsBlack)
{
    gltest::UseSoftwareRasteriser();
    Headless h(Gpu(true));
    // Windows are at least 16 x 16.
    Window w(h, 20, 16);
    ASSERT_NE(w.D().layer, nullptr);
    NHeadlessView& view = *w.D().view;
    view.surface.Create(NVector2DT<int>(20, 16));
    view.surface.Fill(NColor(255, 255, 255, 255));
    w.D().layer->control = nullptr;
    int const before = w.child->painted;
    w.D().layer->Draw();
    EXPECT_EQ(w.child->painted, before);
    EXPECT_EQ(view.surface.GetSize(), NVector2DT<int>(20, 16));
    EXPECT_TRUE(AllEqual(view.surface, NColor(0, 0, 0, 255)));
}

// With context creation failing, a GPU window paints through the software back buffer and
// its screenshot is exactly the software one.
TEST(OpenGLWindow, WithoutAContextTheWindowFallsBackToSoftwareExactly)
{
    NBitmap software;
    {
        Headless h(Gpu(false));
        Window w(h, 50, 40);
        ASSERT_TRUE(h.system.GetScreenshot(w.top, software));
    }
    gltest::UseSoftwareRasteriser();
    zn::opengl::RefuseContexts(true);
    NBitmap fallback;
    {
        Headless h(Gpu(true));
        Window w(h, 50, 40);
        EXPECT_EQ(w.D().layer, nullptr);
        ASSERT_TRUE(h.system.GetScreenshot(w.top, fallback));
        EXPECT_EQ(h.system.GetDrawer(w.top), &w.D().softwareDrawer);
    }
    zn::opengl::RefuseContexts(false);
    ASSERT_EQ(fallback.GetSize(), software.GetSize());
    EXPECT_EQ(fallback.Pixel(15, 15), NColor(200, 40, 30, 255));
    EXPECT_EQ(0, std::memcmp(&fallback.Pixel(0, 0), &software.Pixel(0, 0), size_t(50 * 40 * 4)));
}

// The paint scale of an OpenGL frame, by the GPU setting, the system scale S, the view's
// scale V and the host's resize correction R; and what it does to the scale-fix flag.
TEST(OpenGLWindow, PaintScaleTable)
{
    struct Case
    {
        bool gpu;
        double S, V;
        int R;
        bool fixBefore;
        double r;
        bool fixAfter;
    } const cases[] = {
        {true, 2.0, 2.0, 1, true, 1.0, false},  {true, 2.0, 1.0, 1, true, 2.0, true},
        {true, 2.0, 1.0, 2, true, 1.0, true},   {true, 2.0, 1.0, 0, true, 1.0, true},
        {true, 2.0, 1.0, 1, false, 1.0, false}, {false, 2.0, 2.0, 1, false, 0.5, true},
        {false, 2.0, 2.0, 0, false, 1.0, true}, {false, 2.0, 1.0, 1, true, 1.0, false},
    };
    for (Case const& k : cases)
    {
        NCocoaWindowDescriptor d;
        d.scaleFix = k.fixBefore;
        EXPECT_DOUBLE_EQ(NWindowSystemCocoa::OpenGLPaintScale(d, k.S, k.V, k.gpu, k.R), k.r)
            << k.gpu << " " << k.S << " " << k.V << " " << k.R;
        EXPECT_EQ(d.scaleFix, k.fixAfter);
    }
}
} // namespace
