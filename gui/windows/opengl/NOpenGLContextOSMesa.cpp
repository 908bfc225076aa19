// The headless route through OSMesa, for systems where EGL gives no context. One shared
// context owns the textures and every window's context shares them (OSMesa's share list).
// A context is current on a one-pixel buffer of its own and draws into its frame buffer,
// as the EGL contexts do, so the frame code is the same on both routes. While the route
// serves the process the OpenGL table calls OSMesa's own functions.
#include "gui/windows/opengl/NOpenGLContext.h"

#include <cstdlib>

#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "platform/layers/opengl/ZnGL.h"
#include "platform/layers/opengl/ZnGLPlatform.h"

using zn::opengl::GL;
using zn::opengl::Platform;

namespace
{
struct OSMesaShared
{
    OSMesaContext context = nullptr;
    uint32_t pixel = 0;
    int windows = 0;
    // The OpenGL table calls OSMesa's functions.
    bool tableSwitched = false;
};
OSMesaShared osm;

OSMesaContext NewContext(OSMesaContext share)
{
    // No depth, stencil or accumulation buffer: the drawer uses none.
    return Platform().OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, share);
}

bool MakeCurrentOn(OSMesaContext c, uint32_t& pixel)
{
    return Platform().OSMesaMakeCurrent(c, &pixel, GL_UNSIGNED_BYTE, 1, 1) != 0;
}

// Back to the vendor-neutral table when the route serves nothing any more, so EGL may
// serve the process again.
void EndRouteWhenUnused()
{
    if (osm.context != nullptr || osm.windows > 0 || !osm.tableSwitched)
        return;
    Platform().OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    zn::opengl::UseOSMesaEntryPoints(false);
    osm.tableSwitched = false;
}
} // namespace

bool NOpenGLContext::OSMesaRouteActive() noexcept
{
    return osm.context != nullptr || osm.windows > 0;
}

bool NOpenGLContext::OSMesaSharedLive() noexcept
{
    return osm.context != nullptr;
}

bool NOpenGLContext::EnsureOSMesaShared()
{
    if (osm.context != nullptr)
        return true;
    if (!zn::opengl::LoadGL() || !zn::opengl::LoadOSMesa())
        return false;
    osm.context = NewContext(nullptr);
    if (osm.context == nullptr)
    {
        EndRouteWhenUnused();
        return false;
    }
    if (!osm.tableSwitched)
    {
        if (!zn::opengl::UseOSMesaEntryPoints(true))
        {
            Platform().OSMesaDestroyContext(osm.context);
            osm.context = nullptr;
            return false;
        }
        osm.tableSwitched = true;
    }
    // OSMesa ends its own threads in an exit handler it registers with its first context;
    // the textures and the shared context must go before that, so ours is registered after.
    static bool const releasedAtExit = std::atexit([] { NDrawerOpenGL::ReleaseGlobals(); }) == 0;
    (void)releasedAtExit;
    return true;
}

bool NOpenGLContext::MakeOSMesaSharedCurrent()
{
    return osm.context != nullptr && MakeCurrentOn(osm.context, osm.pixel);
}

void NOpenGLContext::ReleaseOSMesaShared()
{
    if (osm.context == nullptr)
        return;
    if (MakeOSMesaSharedCurrent())
        NDrawerOpenGL::ReleaseQueuedTextures();
    Platform().OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    Platform().OSMesaDestroyContext(osm.context);
    osm.context = nullptr;
    EndRouteWhenUnused();
}

std::unique_ptr<NOpenGLContext> NOpenGLContext::CreateOSMesa()
{
    if (!EnsureOSMesaShared())
        return nullptr;
    OSMesaContext const context = NewContext(osm.context);
    if (context == nullptr)
        return nullptr;
    std::unique_ptr<NOpenGLContext> c(new NOpenGLContext);
    c->osmesaContext = context;
    c->route = Route::OSMesa;
    ++osm.windows;
    return c;
}

bool NOpenGLContext::MakeOSMesaCurrent()
{
    return MakeCurrentOn(static_cast<OSMesaContext>(osmesaContext), osmesaPixel);
}

void NOpenGLContext::DestroyOSMesa()
{
    auto* const context = static_cast<OSMesaContext>(osmesaContext);
    if (frameBuffer != 0 && MakeOSMesaCurrent())
    {
        // Frame buffers belong to this context alone; its renderbuffer is shared.
        GL().glDeleteFramebuffers(1, &frameBuffer);
        GL().glDeleteRenderbuffers(1, &colorBuffer);
    }
    Platform().OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    Platform().OSMesaDestroyContext(context);
    osmesaContext = nullptr;
    --osm.windows;
    EndRouteWhenUnused();
}
