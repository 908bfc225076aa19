#include "gui/windows/opengl/NOpenGLContext.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "platform/layers/opengl/ZnGL.h"
#include "platform/layers/opengl/ZnGLPlatform.h"

using zn::opengl::GL;
using zn::opengl::Platform;

struct NOpenGLContext::Native
{
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

namespace
{
// The shared context and the EGL display all contexts live on. The display is the
// surfaceless platform headless, or the X11 connection of the first window drawn on X11.
struct Shared
{
    EGLDisplay display = EGL_NO_DISPLAY;
    void* xDisplay = nullptr;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    // Made only when contexts cannot be current without a surface.
    EGLSurface pbuffer = EGL_NO_SURFACE;
    bool surfaceless = false;
    // The config makes pbuffers: headless windows draw into one each.
    bool pbufferConfig = false;
    NOpenGLContext::Route route = NOpenGLContext::Route::Unavailable;
    int windows = 0;
};
Shared shared;
NOpenGLContext* currentContext = nullptr;

bool HasExtension(char const* list, char const* name)
{
    if (list == nullptr)
        return false;
    size_t const n = std::strlen(name);
    for (char const* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

bool Loaded()
{
    return zn::opengl::LoadGL() && zn::opengl::LoadPlatform() && Platform().hasEGL;
}

// The driver EGL loaded for a display stays loaded for the process: an editor opened again
// does not load it (and its compiler) once more, and its own allocations stay reachable
// instead of being left behind when the last display goes.
void KeepDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            char const* path = info->dlpi_name;
            if (path != nullptr &&
                (std::strstr(path, "/dri/") != nullptr || std::strstr(path, "libgallium") != nullptr))
                dlopen(path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

EGLDisplay OpenDisplay(void* xDisplay)
{
    auto& egl = Platform();
    char const* client = egl.eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    EGLDisplay d = EGL_NO_DISPLAY;
    if (egl.eglGetPlatformDisplayEXT != nullptr)
    {
        if (xDisplay != nullptr && HasExtension(client, "EGL_EXT_platform_x11"))
            d = egl.eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_EXT, xDisplay, nullptr);
        else if (xDisplay == nullptr && HasExtension(client, "EGL_MESA_platform_surfaceless"))
            d = egl.eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (d == EGL_NO_DISPLAY && xDisplay == nullptr)
        d = egl.eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d == EGL_NO_DISPLAY)
        return d;
    EGLint major = 0;
    EGLint minor = 0;
    if (!egl.eglInitialize(d, &major, &minor))
        return EGL_NO_DISPLAY;
    KeepDriversLoaded();
    return d;
}

EGLConfig ChooseConfig(EGLDisplay d, bool window, bool pbuffer)
{
    auto& egl = Platform();
    EGLint const surfaces = (window ? EGL_WINDOW_BIT : 0) | (pbuffer ? EGL_PBUFFER_BIT : 0);
    EGLint const attributes[] = {EGL_SURFACE_TYPE,
                                 surfaces,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!egl.eglChooseConfig(d, attributes, &config, 1, &count) || count < 1)
        return nullptr;
    return config;
}

void DestroyShared()
{
    auto& egl = Platform();
    if (shared.display == EGL_NO_DISPLAY)
        return;
    egl.eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    currentContext = nullptr;
    if (shared.context != EGL_NO_CONTEXT)
        egl.eglDestroyContext(shared.display, shared.context);
    if (shared.pbuffer != EGL_NO_SURFACE)
        egl.eglDestroySurface(shared.display, shared.pbuffer);
    // The display goes too when no window holds a context on it: an X11 connection may
    // close after this.
    if (shared.windows == 0)
    {
        egl.eglTerminate(shared.display);
        egl.eglReleaseThread();
        shared = Shared();
        return;
    }
    shared.context = EGL_NO_CONTEXT;
    shared.pbuffer = EGL_NO_SURFACE;
    shared.route = NOpenGLContext::Route::Unavailable;
}

// The shared context on the display of the given X11 connection (null: headless). A
// shared context on another display is replaced when no window uses it any more.
bool MakeShared(void* xDisplay)
{
    if (!Loaded())
        return false;
    auto& egl = Platform();
    if (shared.context != EGL_NO_CONTEXT && (xDisplay == nullptr || shared.xDisplay == xDisplay))
        return true;
    if (shared.display != EGL_NO_DISPLAY && shared.xDisplay != xDisplay)
    {
        if (shared.windows > 0)
            return false;
        // Textures live in the old share group: records and names go with it.
        NDrawerOpenGL::ReleaseGlobals();
        DestroyShared();
    }
    if (shared.display == EGL_NO_DISPLAY)
    {
        shared.display = OpenDisplay(xDisplay);
        if (shared.display == EGL_NO_DISPLAY)
            return false;
        shared.xDisplay = xDisplay;
    }
    if (!egl.eglBindAPI(EGL_OPENGL_API))
        return false;
    char const* extensions = egl.eglQueryString(shared.display, EGL_EXTENSIONS);
    shared.surfaceless = HasExtension(extensions, "EGL_KHR_surfaceless_context");
    shared.config = ChooseConfig(shared.display, xDisplay != nullptr, true);
    shared.pbufferConfig = shared.config != nullptr;
    if (shared.config == nullptr)
        shared.config = ChooseConfig(shared.display, xDisplay != nullptr, !shared.surfaceless);
    if (shared.config == nullptr)
        return false;
    // No version asked: a compatibility context, which keeps the fixed-function pipeline.
    shared.context = egl.eglCreateContext(shared.display, shared.config, EGL_NO_CONTEXT, nullptr);
    if (shared.context == EGL_NO_CONTEXT)
        return false;
    if (!shared.surfaceless)
    {
        EGLint const one[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        shared.pbuffer = egl.eglCreatePbufferSurface(shared.display, shared.config, one);
        if (shared.pbuffer == EGL_NO_SURFACE)
        {
            egl.eglDestroyContext(shared.display, shared.context);
            shared.context = EGL_NO_CONTEXT;
            return false;
        }
    }
    shared.route = xDisplay != nullptr  ? NOpenGLContext::Route::EGLX11
                   : shared.surfaceless ? NOpenGLContext::Route::EGLSurfaceless
                                        : NOpenGLContext::Route::EGLPbuffer;
    return true;
}
} // namespace

char const* NOpenGLContext::RouteName(Route r) noexcept
{
    switch (r)
    {
    case Route::EGLSurfaceless: return "EGL surfaceless";
    case Route::EGLPbuffer: return "EGL pbuffer";
    case Route::EGLX11: return "EGL on X11";
    case Route::GLX: return "GLX";
    case Route::OSMesa: return "OSMesa";
    default: return "none";
    }
}

bool NOpenGLContext::EnsureShared()
{
    if (OSMesaRouteActive())
        return EnsureOSMesaShared();
    return MakeShared(shared.xDisplay);
}

NOpenGLContext::Route NOpenGLContext::SharedRoute() noexcept
{
    if (OSMesaRouteActive())
        return OSMesaSharedLive() ? Route::OSMesa : Route::Unavailable;
    return shared.context != EGL_NO_CONTEXT ? shared.route : Route::Unavailable;
}

bool NOpenGLContext::MakeSharedCurrent()
{
    if (OSMesaRouteActive())
    {
        currentContext = nullptr;
        return MakeOSMesaSharedCurrent();
    }
    if (shared.context == EGL_NO_CONTEXT)
        return false;
    currentContext = nullptr;
    return Platform().eglMakeCurrent(shared.display, shared.pbuffer, shared.pbuffer, shared.context) != 0;
}

void NOpenGLContext::ReleaseShared()
{
    if (OSMesaRouteActive())
    {
        currentContext = nullptr;
        ReleaseOSMesaShared();
    }
    if (shared.context != EGL_NO_CONTEXT && MakeSharedCurrent())
        NDrawerOpenGL::ReleaseQueuedTextures();
    DestroyShared();
}

std::unique_ptr<NOpenGLContext> NOpenGLContext::CreateHeadless()
{
    // OSMesa only when EGL has no context to give and none of its contexts lives.
    if (OSMesaRouteActive() || !MakeShared(nullptr))
        return shared.windows == 0 && shared.context == EGL_NO_CONTEXT ? CreateOSMesa() : nullptr;
    auto& egl = Platform();
    std::unique_ptr<NOpenGLContext> c(new NOpenGLContext);
    c->native = std::make_unique<Native>();
    c->native->context = egl.eglCreateContext(shared.display, shared.config, shared.context, nullptr);
    if (c->native->context == EGL_NO_CONTEXT)
        return nullptr;
    c->route = shared.surfaceless ? Route::EGLSurfaceless : Route::EGLPbuffer;
    ++shared.windows;
    return c;
}

std::unique_ptr<NOpenGLContext> NOpenGLContext::CreateForWindow(void* display, unsigned long window)
{
    // On the OSMesa route a window is drawn headless and its frame presented by the backend.
    if (display == nullptr || window == 0 || OSMesaRouteActive() || !MakeShared(display))
        return nullptr;
    auto& egl = Platform();
    std::unique_ptr<NOpenGLContext> c(new NOpenGLContext);
    c->native = std::make_unique<Native>();
    c->native->context = egl.eglCreateContext(shared.display, shared.config, shared.context, nullptr);
    if (c->native->context == EGL_NO_CONTEXT)
        return nullptr;
    c->native->surface =
        egl.eglCreateWindowSurface(shared.display, shared.config, EGLNativeWindowType(window), nullptr);
    if (c->native->surface == EGL_NO_SURFACE)
    {
        // Gone before it was counted: the destructor must neither destroy it again nor
        // take it off the shared context's window count.
        egl.eglDestroyContext(shared.display, c->native->context);
        c->native->context = EGL_NO_CONTEXT;
        return nullptr;
    }
    c->route = Route::EGLX11;
    ++shared.windows;
    return c;
}

NOpenGLContext::NOpenGLContext() = default;

NOpenGLContext::~NOpenGLContext()
{
    if (osmesaContext != nullptr)
    {
        if (currentContext == this)
            currentContext = nullptr;
        DestroyOSMesa();
        return;
    }
    if (native == nullptr || native->context == EGL_NO_CONTEXT)
        return;
    auto& egl = Platform();
    bool released = currentContext == this;
    if (frameBuffer != 0 && egl.eglMakeCurrent(shared.display, shared.pbuffer, shared.pbuffer, native->context))
    {
        // Frame buffers belong to this context alone; its renderbuffer is shared.
        GL().glDeleteFramebuffers(1, &frameBuffer);
        GL().glDeleteRenderbuffers(1, &colorBuffer);
        released = true;
    }
    // Another window's context stays current unless this one took its place.
    if (released)
    {
        egl.eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        currentContext = nullptr;
    }
    if (native->surface != EGL_NO_SURFACE)
        egl.eglDestroySurface(shared.display, native->surface);
    egl.eglDestroyContext(shared.display, native->context);
    if (--shared.windows > 0)
        return;
    if (shared.xDisplay != nullptr)
    {
        // The X11 connection may close once its last window is gone: the share group on it
        // goes now, its texture records with it (images upload again on the next frame).
        NDrawerOpenGL::ReleaseGlobals();
        DestroyShared();
    }
    else if (shared.context == EGL_NO_CONTEXT)
        DestroyShared();
}

bool NOpenGLContext::MakeCurrent(int width, int height)
{
    auto& egl = Platform();
    auto& gl = GL();
    // Every route draws into a frame buffer of the context's own, so a window's frame is
    // rasterised exactly as a headless one is; a window gets it copied before the swap.
    if (osmesaContext != nullptr)
    {
        if (!MakeOSMesaCurrent())
            return false;
    }
    else
    {
        EGLSurface const s = native->surface != EGL_NO_SURFACE ? native->surface : shared.pbuffer;
        if (!egl.eglMakeCurrent(shared.display, s, s, native->context))
            return false;
    }
    currentContext = this;
    frameWidth = width;
    frameHeight = height;
    if (frameBuffer == 0)
    {
        gl.glGenFramebuffers(1, &frameBuffer);
        gl.glGenRenderbuffers(1, &colorBuffer);
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    if (width > bufferWidth || height > bufferHeight)
    {
        // Grown only, so a window resized back and forth keeps its buffer.
        int const w = width > bufferWidth ? width : bufferWidth;
        int const h = height > bufferHeight ? height : bufferHeight;
        while (gl.glGetError() != GL_NO_ERROR)
        {
        }
        gl.glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w < 1 ? 1 : w, h < 1 ? 1 : h);
        bool const stored = gl.glGetError() == GL_NO_ERROR;
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // A size the driver refused is not kept: the next frame asks again instead of
        // drawing into storage that was never made.
        if (!stored)
        {
            bufferWidth = bufferHeight = 0;
            return false;
        }
        bufferWidth = w;
        bufferHeight = h;
    }
    bool const complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Errors of the set-up must not be taken for the first texture upload's.
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }
    return complete;
}

void NOpenGLContext::BindSurface()
{
    GL().glBindFramebuffer(GL_FRAMEBUFFER, currentContext != nullptr ? currentContext->frameBuffer : 0);
}

void NOpenGLContext::Present()
{
    auto& gl = GL();
    if (route == Route::EGLX11)
    {
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        Platform().eglSwapBuffers(shared.display, native->surface);
    }
    gl.glFlush();
}

bool NOpenGLContext::ReadPixels(NBitmap& into, int width, int height)
{
    if (width < 1 || height < 1)
        return false;
    auto& gl = GL();
    into.Create(NVector2DT<int>(width, height));
    if (into.GetWidth() != width || into.GetHeight() != height)
        return false;
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    readBack.resize(size_t(width) * size_t(height));
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
    // Whole words with the alpha byte set, which the compiler turns into vector code:
    // per channel the copy took a sizeable share of a frame.
    NColor const opaque(0, 0, 0, 255);
    uint32_t alphaBits = 0;
    std::memcpy(&alphaBits, &opaque, sizeof alphaBits);
    static_assert(sizeof(NColor) == sizeof(uint32_t));
    // OpenGL's rows go upwards from the bottom.
    for (int y = 0; y < height; ++y)
    {
        unsigned char const* const from =
            reinterpret_cast<unsigned char const*>(readBack.data() + size_t(height - 1 - y) * size_t(width));
        unsigned char* const to = reinterpret_cast<unsigned char*>(&into.Pixel(0, y));
        for (int x = 0; x < width; ++x)
        {
            uint32_t word;
            std::memcpy(&word, from + 4 * size_t(x), sizeof word);
            word |= alphaBits;
            std::memcpy(to + 4 * size_t(x), &word, sizeof word);
        }
    }
    into.SetChanged();
    return gl.glGetError() == GL_NO_ERROR;
}
