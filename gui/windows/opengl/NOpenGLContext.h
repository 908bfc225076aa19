#pragma once

// The OpenGL contexts of the GPU path. One process-wide shared context owns the textures;
// every window gets a context of its own that shares them, so one texture per image
// serves all windows. A window's context draws into a frame buffer of its own: headless
// with EGL current without a surface (or on a one-pixel pbuffer where the driver needs
// one), on an X11 window through EGL's X11 platform, the frame copied into the window's
// back buffer and swapped. Without EGL, headless contexts come from OSMesa, drawing into
// frame buffers the same way. Contexts are compatibility contexts: the drawer is
// fixed-function. Main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/core/NColor.h"

class NBitmap;

class NOpenGLContext
{
public:
    enum class Route : int
    {
        Unavailable = 0,
        EGLSurfaceless, // headless, no surface at all
        EGLPbuffer,     // headless, current on a one-pixel pbuffer
        EGLX11,         // an X11 window through EGL
        GLX,            // an X11 window through GLX
        OSMesa,         // headless through OSMesa, when EGL has no context to give
    };
    static char const* RouteName(Route route) noexcept;

    ~NOpenGLContext();
    NOpenGLContext(NOpenGLContext const&) = delete;
    NOpenGLContext& operator=(NOpenGLContext const&) = delete;

    // A headless window's context, or null when no context can be made (the window then
    // paints through its software back buffer).
    static std::unique_ptr<NOpenGLContext> CreateHeadless();
    // A context drawing into an X11 window (display: the Xlib connection that made it).
    static std::unique_ptr<NOpenGLContext> CreateForWindow(void* display, unsigned long window);

    // Makes the context current with a surface of at least width x height device pixels
    // bound (the window's frame buffer headless, its back buffer on X11). False when the
    // context cannot be made current or the surface not made.
    bool MakeCurrent(int width, int height);
    // Presents the frame (swaps on a window) and flushes.
    void Present();
    // The top-left width x height pixels of the current surface, top row first, alpha 255.
    bool ReadPixels(NBitmap& into, int width, int height);
    Route GetRoute() const noexcept { return route; }

    // Held for each frame; recursive, so a frame may paint through nested calls.
    std::recursive_mutex frameLock;

    // The window surface of the current context bound as the draw target.
    static void BindSurface();
    // Creates the shared context when there is none; false when none can be made.
    static bool EnsureShared();
    static Route SharedRoute() noexcept;
    // Makes the shared context current, deletes the queued texture names and releases it.
    static void ReleaseShared();
    // Makes the shared context current (for work on textures outside any window's frame).
    static bool MakeSharedCurrent();

private:
    // Out of line: Native is complete only in NOpenGLContext.cpp.
    NOpenGLContext();
    // The OSMesa route (NOpenGLContextOSMesa.cpp). It serves a process only while no EGL
    // context lives, and EGL none while it does: OpenGL calls go through one table.
    static bool OSMesaRouteActive() noexcept;
    static bool OSMesaSharedLive() noexcept;
    static std::unique_ptr<NOpenGLContext> CreateOSMesa();
    static bool EnsureOSMesaShared();
    static bool MakeOSMesaSharedCurrent();
    static void ReleaseOSMesaShared();
    bool MakeOSMesaCurrent();
    void DestroyOSMesa();
    void* osmesaContext = nullptr;
    // The context's one-pixel default frame buffer; frames go to frameBuffer.
    uint32_t osmesaPixel = 0;

    struct Native;
    std::unique_ptr<Native> native;
    Route route = Route::Unavailable;
    uint32_t frameBuffer = 0;
    uint32_t colorBuffer = 0;
    int bufferWidth = 0;
    int bufferHeight = 0;
    // Kept between frames: a window's read-back would otherwise allocate its size each frame.
    std::vector<NColor> readBack;
    // The size of the frame being drawn.
    int frameWidth = 0;
    int frameHeight = 0;
};
