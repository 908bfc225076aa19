#pragma once

// The EGL and GLX entry points that make contexts and surfaces, loaded like the OpenGL
// table (ZnGL.h), and OSMesa's for when EGL cannot be had. Tests can make every context
// creation answer no context, as a system without a usable driver would, and hide EGL.
// Main thread, except LoadPlatform and LoadOSMesa.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glx.h>
#include <GL/osmesa.h>

#include "platform/layers/opengl/ZnGL.h"

namespace zn::opengl
{

#define ZN_EGL_FUNCTIONS(X)                                                                                            \
    X(__eglMustCastToProperFunctionPointerType, eglGetProcAddress, (char const* name), (name))                         \
    X(EGLDisplay, eglGetDisplay, (EGLNativeDisplayType display), (display))                                            \
    X(EGLBoolean, eglInitialize, (EGLDisplay d, EGLint * major, EGLint * minor), (d, major, minor))                    \
    X(EGLBoolean, eglTerminate, (EGLDisplay d), (d))                                                                   \
    X(char const*, eglQueryString, (EGLDisplay d, EGLint name), (d, name))                                             \
    X(EGLBoolean, eglBindAPI, (EGLenum api), (api))                                                                    \
    X(EGLBoolean, eglChooseConfig,                                                                                     \
      (EGLDisplay d, EGLint const* attributes, EGLConfig* configs, EGLint size, EGLint* count),                        \
      (d, attributes, configs, size, count))                                                                           \
    X(EGLBoolean, eglGetConfigAttrib, (EGLDisplay d, EGLConfig c, EGLint a, EGLint * v), (d, c, a, v))                 \
    X(EGLContext, eglCreateContext, (EGLDisplay d, EGLConfig c, EGLContext share, EGLint const* attributes),           \
      (d, c, share, attributes))                                                                                       \
    X(EGLBoolean, eglDestroyContext, (EGLDisplay d, EGLContext c), (d, c))                                             \
    X(EGLBoolean, eglMakeCurrent, (EGLDisplay d, EGLSurface draw, EGLSurface read, EGLContext c), (d, draw, read, c))  \
    X(EGLSurface, eglCreatePbufferSurface, (EGLDisplay d, EGLConfig c, EGLint const* attributes), (d, c, attributes))  \
    X(EGLSurface, eglCreateWindowSurface,                                                                              \
      (EGLDisplay d, EGLConfig c, EGLNativeWindowType w, EGLint const* attributes), (d, c, w, attributes))             \
    X(EGLBoolean, eglDestroySurface, (EGLDisplay d, EGLSurface s), (d, s))                                             \
    X(EGLBoolean, eglSwapBuffers, (EGLDisplay d, EGLSurface s), (d, s))                                                \
    X(EGLBoolean, eglSwapInterval, (EGLDisplay d, EGLint interval), (d, interval))                                     \
    X(EGLint, eglGetError, (), ())                                                                                     \
    X(EGLContext, eglGetCurrentContext, (), ())                                                                        \
    X(EGLBoolean, eglReleaseThread, (), ())

#define ZN_GLX_FUNCTIONS(X)                                                                                            \
    X(Bool, glXQueryExtension, (Display * d, int* error, int* event), (d, error, event))                               \
    X(GLXFBConfig*, glXChooseFBConfig, (Display * d, int screen, int const* attributes, int* count),                   \
      (d, screen, attributes, count))                                                                                  \
    X(XVisualInfo*, glXGetVisualFromFBConfig, (Display * d, GLXFBConfig c), (d, c))                                    \
    X(GLXContext, glXCreateNewContext, (Display * d, GLXFBConfig c, int type, GLXContext share, Bool direct),          \
      (d, c, type, share, direct))                                                                                     \
    X(void, glXDestroyContext, (Display * d, GLXContext c), (d, c))                                                    \
    X(GLXWindow, glXCreateWindow, (Display * d, GLXFBConfig c, Window w, int const* attributes),                       \
      (d, c, w, attributes))                                                                                           \
    X(void, glXDestroyWindow, (Display * d, GLXWindow w), (d, w))                                                      \
    X(Bool, glXMakeContextCurrent, (Display * d, GLXDrawable draw, GLXDrawable read, GLXContext c),                    \
      (d, draw, read, c))                                                                                              \
    X(void, glXSwapBuffers, (Display * d, GLXDrawable drawable), (d, drawable))                                        \
    X(GLXContext, glXGetCurrentContext, (), ())

#define ZN_OSMESA_FUNCTIONS(X)                                                                                         \
    X(OSMesaContext, OSMesaCreateContextExt,                                                                           \
      (GLenum format, GLint depthBits, GLint stencilBits, GLint accumBits, OSMesaContext share),                       \
      (format, depthBits, stencilBits, accumBits, share))                                                              \
    X(GLboolean, OSMesaMakeCurrent, (OSMesaContext c, void* buffer, GLenum type, GLsizei w, GLsizei h),                \
      (c, buffer, type, w, h))                                                                                         \
    X(void, OSMesaDestroyContext, (OSMesaContext c), (c))                                                              \
    X(OSMesaContext, OSMesaGetCurrentContext, (), ())                                                                  \
    X(OSMESAproc, OSMesaGetProcAddress, (char const* name), (name))

struct ZnGLPlatformTable
{
#define ZN_GL_PLATFORM_MEMBER(ret, name, params, args) ret(*name) params = nullptr;
    ZN_EGL_FUNCTIONS(ZN_GL_PLATFORM_MEMBER)
    ZN_GLX_FUNCTIONS(ZN_GL_PLATFORM_MEMBER)
    ZN_OSMESA_FUNCTIONS(ZN_GL_PLATFORM_MEMBER)
#undef ZN_GL_PLATFORM_MEMBER
    // Extensions, looked up through eglGetProcAddress; null when absent.
    PFNEGLGETPLATFORMDISPLAYEXTPROC eglGetPlatformDisplayEXT = nullptr;
    bool hasEGL = false;
    bool hasGLX = false;
    // Set by LoadOSMesa.
    bool hasOSMesa = false;
};

// Empty until LoadPlatform; the context entries answer no context while refused.
ZnGLPlatformTable& Platform() noexcept;
// Any thread, once: opens libEGL and libGLX (either may be missing; true when one is there).
bool LoadPlatform();
// Any thread, once: opens libOSMesa (only asked for when EGL gives no context, since it
// brings its own copy of the rasteriser). True when every OSMesa entry point is there.
bool LoadOSMesa();

// OpenGL calls made while an OSMesa context is current must reach OSMesa's own functions:
// the vendor-neutral library dispatches only to EGL and GLX contexts. On: the OpenGL table
// (ZnGL.h) is refilled from libOSMesa; off: from the vendor-neutral library again. The
// table is process-wide, so a process draws through one route at a time. False, the table
// unchanged, when OSMesa or one of the entry points is missing.
bool UseOSMesaEntryPoints(bool on);

// Tests: while on, the loader reports no EGL (hasEGL false), as on a system without it.
void HideEGL(bool on) noexcept;

} // namespace zn::opengl
