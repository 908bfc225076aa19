// The OpenGL layer and the drawer's frame on a real headless context (Mesa's software
// rasteriser): the context route, surface sizes and scale, the clip as scissor box (by
// the recorded glScissor and by the pixels read back), the whole-window flag and the
// deletion of queued texture names.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "base/core/NLockerT.h"
#include "gui/core/NControl.h"
#include "system/module/NGlobals.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"

namespace
{
using gltest::Frame;
using gltest::Recording;
using zn::opengl::GL;

std::vector<double> LastArgs(Recording const& r, char const* name)
{
    std::vector<double> args;
    for (auto const& c : r.Calls())
        if (c.name == name)
            args = c.args;
    return args;
}

TEST(OpenGLContext, HeadlessContextIsEGLOnAPbufferAndCompatible)
{
    gltest::Context c;
    ZN_REQUIRE_GL(c);
    // The surfaceless platform, each window on a pbuffer of its own.
    EXPECT_EQ(c.context->GetRoute(), NOpenGLContext::Route::EGLPbuffer);
    // Fixed function must be there: a compatibility context answers the matrix stack depth.
    GLint depth = 0;
    GL().glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_GT(depth, 0);
    EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));
    std::string const renderer = reinterpret_cast<char const*>(GL().glGetString(GL_RENDERER));
    EXPECT_NE(renderer.find("llvmpipe"), std::string::npos) << renderer;
}

TEST(OpenGLContext, RefusedContextsGiveNone)
{
    gltest::UseSoftwareRasteriser();
    zn::opengl::RefuseContexts(true);
    auto c = NOpenGLContext::CreateHeadless();
    zn::opengl::RefuseContexts(false);
    EXPECT_EQ(c, nullptr);
}

// Surface = rnd(scale x frame); scaled only when a scale differs from 1 by 1e-10 or more.
TEST(OpenGLFrame, SurfaceFollowsFrameAndScale)
{
    struct Case
    {
        int w, h;
        double s;
        int sw, sh;
        bool scaled;
    } const cases[] = {
        {300, 200, 1.0, 300, 200, false},
        {400, 300, 2.0, 800, 600, true},
        {101, 51, 1.5, 152, 76, true}, // 151.5 and 76.5 round to even
        {50, 40, 1.0 + 1e-11, 50, 40, false},
    };
    for (Case const& k : cases)
    {
        Frame f(k.w, k.h, k.s);
        ZN_REQUIRE_GL(f.context);
        EXPECT_EQ(f.drawer.GetWidth(), k.sw) << k.w << "x" << k.h << " at " << k.s;
        EXPECT_EQ(f.drawer.GetHeight(), k.sh);
        EXPECT_EQ(f.drawer.scaled, k.scaled);
        EXPECT_EQ(f.drawer.GetClipRect(), NRectT<int>(0, 0, k.w - 1, k.h - 1));
        EXPECT_FALSE(f.drawer.clipChanged);
    }
}

TEST(OpenGLFrame, ClipFlagAndClear)
{
    Frame f(100, 80);
    ZN_REQUIRE_GL(f.context);
    f.drawer.SetClipRect(NRectT<int>(0, 0, 99, 79));
    EXPECT_FALSE(f.drawer.clipChanged);
    f.drawer.SetClipRect(NRectT<int>(1, 0, 99, 79));
    EXPECT_TRUE(f.drawer.clipChanged);
    f.drawer.openLinePoints = 3;
    f.drawer.Clear();
    EXPECT_EQ(f.drawer.GetWidth(), 0);
    EXPECT_EQ(f.drawer.GetHeight(), 0);
    EXPECT_EQ(f.drawer.openLinePoints, 0u);
}

// The scissor box covers exactly the device pixels of the clip's pixels.
TEST(OpenGLFrame, ScissorBoxIsTheClipInDevicePixels)
{
    struct Case
    {
        int w, h;
        double s;
        NRectT<int> clip;
        int x, y, bw, bh;
    } const cases[] = {
        {300, 300, 1.0, {0, 0, 99, 49}, 0, 250, 100, 50},
        {300, 300, 2.0, {0, 0, 99, 49}, 0, 500, 200, 100},
        {300, 300, 1.0, {10, 20, 10, 20}, 10, 279, 1, 1},
        {200, 100, 1.5, {1, 1, 2, 2}, 2, 146, 2, 2},      // 1.5 -> 2, 4.5 -> 4: device pixels 2 and 3
        {300, 300, 1.0, {50, 50, 40, 40}, 50, 259, 0, 0}, // empty: nothing, and no error
    };
    for (Case const& k : cases)
    {
        Frame f(k.w, k.h, k.s);
        ZN_REQUIRE_GL(f.context);
        Recording r;
        f.drawer.SetClipRect(k.clip);
        f.drawer.UpdateBeforeDrawing();
        EXPECT_EQ(LastArgs(r, "glScissor"), (std::vector<double>{double(k.x), double(k.y), double(k.bw), double(k.bh)}))
            << k.clip.left << "," << k.clip.top << "," << k.clip.right << "," << k.clip.bottom << " at " << k.s;
        EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));
        // Applied once: a second call without a change sets nothing.
        int const before = r.Count("glScissor");
        f.drawer.UpdateBeforeDrawing();
        EXPECT_EQ(r.Count("glScissor"), before);
    }
}

// Whatever is drawn under a clip stays inside it: a quad over the whole window, drawn
// after the clip is applied, colours exactly the clip's device pixels.
TEST(OpenGLFrame, DrawingStaysInsideTheClip)
{
    for (double s : {1.0, 2.0})
    {
        Frame f(60, 40, s);
        ZN_REQUIRE_GL(f.context);
        NRectT<int> const clip(5, 7, 24, 19);
        f.drawer.SetClipRect(clip);
        f.drawer.UpdateBeforeDrawing();
        auto& gl = GL();
        gl.glDisable(GL_TEXTURE_2D);
        gl.glBlendFunc(GL_ONE, GL_ZERO);
        gl.glColor4ub(255, 255, 255, 255);
        gl.glBegin(GL_QUADS);
        gl.glVertex2f(-10, -10);
        gl.glVertex2f(100, -10);
        gl.glVertex2f(100, 100);
        gl.glVertex2f(-10, 100);
        gl.glEnd();
        NBitmap const pixels = f.Read();
        ASSERT_EQ(pixels.GetWidth(), int(60 * s));
        int wrong = 0;
        for (int y = 0; y < pixels.GetHeight(); ++y)
            for (int x = 0; x < pixels.GetWidth(); ++x)
            {
                int const cx = int(x / s);
                int const cy = int(y / s);
                bool const inside = cx >= clip.left && cx <= clip.right && cy >= clip.top && cy <= clip.bottom;
                NColor const p = const_cast<NBitmap&>(pixels).Pixel(x, y);
                if ((p.r == 255) != inside || p.r != p.b || (p.r != 0 && p.r != 255))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "scale " << s;
    }
}

// Without a retained frame buffer every frame repaints the whole window, from black.
TEST(OpenGLFrame, EveryFrameSetsTheWholeWindowFlagAndClearsToBlack)
{
    NControl top;
    Frame f(20, 10);
    ZN_REQUIRE_GL(f.context);
    auto& gl = GL();
    gl.glClearColor(1, 1, 1, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    f.drawer.SetControl(top);
    top.SetA(NControl::kFullRepaint, false);
    f.drawer.StartPainting(NVector2DT<int>(20, 10), NVector2DT<double>(1, 1));
    EXPECT_TRUE(top.HasA(NControl::kFullRepaint));
    top.SetA(NControl::kActive, true);
    NBitmap pixels = f.Read();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(pixels.Pixel(x, y), NColor(0, 0, 0, 255)) << x << "," << y;
}

// Names given up on any thread wait for the next frame start and go in one call.
TEST(OpenGLFrame, QueuedTextureNamesAreDeletedAtTheNextFrameInOneCall)
{
    gltest::Context c;
    ZN_REQUIRE_GL(c);
    GLuint names[3] = {};
    GL().glGenTextures(3, names);
    std::thread worker([&] {
        NGlobals& g = NGetGlobals();
        NLockerT<1> lock(g.textureReleaseLock, true, 1);
        for (GLuint n : names)
            g.texturesToRelease.Add(n);
    });
    worker.join();
    Recording r;
    NDrawerOpenGL drawer;
    drawer.StartPainting(NVector2DT<int>(8, 8), NVector2DT<double>(1, 1));
    EXPECT_EQ(r.Count("glDeleteTextures"), 1);
    EXPECT_EQ(LastArgs(r, "glDeleteTextures")[0], 3.0);
    EXPECT_EQ(NGetGlobals().texturesToRelease.GetCount(), 0);
    drawer.StartPainting(NVector2DT<int>(8, 8), NVector2DT<double>(1, 1));
    EXPECT_EQ(r.Count("glDeleteTextures"), 1);
}

// The recorder keeps the drawn vertex arrays, texture coordinates and colours.
TEST(OpenGLRecorder, NotesArgumentsAndDrawnArrays)
{
    gltest::Context c;
    ZN_REQUIRE_GL(c);
    float const xy[] = {1, 2, 3, 4, 5, 6};
    float const st[] = {0.5f, 0.25f, 1, 1, 0, 0};
    uint8_t const rgba[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Recording r;
    auto& gl = GL();
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glEnableClientState(GL_COLOR_ARRAY);
    gl.glVertexPointer(2, GL_FLOAT, 0, xy);
    gl.glTexCoordPointer(2, GL_FLOAT, 0, st);
    gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
    gl.glDrawArrays(GL_TRIANGLES, 1, 2);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    ASSERT_EQ(r.Count("glDrawArrays"), 1);
    auto const& draw = r.Calls()[6];
    EXPECT_EQ(draw.name, "glDrawArrays");
    EXPECT_EQ(draw.args, (std::vector<double>{GL_TRIANGLES, 1, 2}));
    EXPECT_EQ(draw.vertices, (std::vector<float>{3, 4, 5, 6}));
    EXPECT_EQ(draw.texCoords, (std::vector<float>{1, 1, 0, 0}));
    EXPECT_EQ(draw.colors, (std::vector<uint8_t>{5, 6, 7, 8, 9, 10, 11, 12}));
    zn::opengl::ZnGLRecorder::InjectError("glTexParameteri", GL_OUT_OF_MEMORY);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    EXPECT_EQ(gl.glGetError(), GLenum(GL_OUT_OF_MEMORY));
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
