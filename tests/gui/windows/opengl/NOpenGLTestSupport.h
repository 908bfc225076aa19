#pragma once

// A headless OpenGL context for tests (Mesa's software rasteriser through EGL), a drawer
// framed on it and the frame's pixels read back. Tests that need a context fail when EGL
// can make none, unless told to skip.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/NBitmap.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NOpenGLContext.h"
#include "platform/layers/opengl/ZnGL.h"

namespace gltest
{
// Before the first context: never a hardware driver, so every machine draws alike, and
// windows draw through it although it is a software rasteriser.
inline void UseSoftwareRasteriser()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("ZN_GL", "force", 1);
}

// A window's headless context, current with a surface of the given size.
struct Context
{
    explicit Context(int width = 64, int height = 64)
    {
        UseSoftwareRasteriser();
        context = NOpenGLContext::CreateHeadless();
        ok = context != nullptr && context->MakeCurrent(width, height);
    }
    std::string Why() const { return std::string("EGL made no OpenGL context (") + zn::opengl::LoadError() + ")"; }
    std::unique_ptr<NOpenGLContext> context;
    bool ok = false;
};

// A machine without Mesa fails these tests rather than passing them unseen; ZN_ALLOW_NO_GL=1
// makes them skip there instead.
#define ZN_REQUIRE_GL(c)                                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((c).ok)                                                                                                    \
            break;                                                                                                     \
        if (std::getenv("ZN_ALLOW_NO_GL") != nullptr)                                                                  \
            GTEST_SKIP() << (c).Why();                                                                                 \
        FAIL() << (c).Why() << " (ZN_ALLOW_NO_GL=1 skips)";                                                            \
    } while (false)

// A drawer in a frame of w x h control pixels at a scale, on its own context. Read()
// finishes the frame and returns the surface's pixels, top row first.
struct Frame
{
    Frame(int w, int h, double scale = 1.0)
        : context(int(std::nearbyint(w * scale)), int(std::nearbyint(h * scale))), width(w), height(h)
    {
        if (context.ok)
            drawer.StartPainting(NVector2DT<int>(w, h), NVector2DT<double>(scale, scale));
    }
    NBitmap Read()
    {
        drawer.FinishPainting();
        zn::opengl::GL().glFinish();
        NBitmap pixels;
        context.context->ReadPixels(pixels, drawer.GetWidth(), drawer.GetHeight());
        return pixels;
    }
    Context context;
    NDrawerOpenGL drawer;
    int width;
    int height;
};

// For tests that find out themselves that no context could be made: as ZN_REQUIRE_GL.
#define ZN_GL_MISSING()                                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if (std::getenv("ZN_ALLOW_NO_GL") != nullptr)                                                                  \
            GTEST_SKIP() << "EGL made no OpenGL context";                                                              \
        FAIL() << "EGL made no OpenGL context (ZN_ALLOW_NO_GL=1 skips)";                                               \
    } while (false)

// Records every OpenGL call for the scope.
struct Recording
{
    Recording() { zn::opengl::ZnGLRecorder::Start(); }
    ~Recording() { zn::opengl::ZnGLRecorder::Stop(); }
    Recording(Recording const&) = delete;
    Recording& operator=(Recording const&) = delete;
    std::vector<zn::opengl::ZnGLCall> const& Calls() const { return zn::opengl::ZnGLRecorder::Calls(); }
    int Count(char const* name) const { return zn::opengl::ZnGLRecorder::Count(name); }
};
} // namespace gltest
