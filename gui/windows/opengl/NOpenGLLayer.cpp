#include "gui/windows/opengl/NOpenGLLayer.h"

#include <cmath>
#include <mutex>
#include <new>

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/core/NPaintCounts.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NNativeDisplay.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NOpenGLContext.h"
#include "gui/windows/x11/NX11Backend.h"
#include "platform/layers/appkit/ZnEventTrace.h"
#include "platform/layers/opengl/ZnGL.h"
#include "system/module/NGlobals.h"

std::unique_ptr<NOpenGLLayer> NOpenGLLayer::Make(NHeadlessView& view)
{
    std::unique_ptr<NOpenGLLayer> layer(new NOpenGLLayer(view));
    layer->control = view.control;
    layer->windowSystem = view.windowSystem;
    if (auto* x11 = dynamic_cast<NX11Backend*>(NHeadlessBackend::Get().display))
    {
        Window const w = x11->WindowOf(view);
        if (w != None && x11->GetDisplay() != nullptr)
            layer->context = NOpenGLContext::CreateForWindow(x11->GetDisplay()->Get(), w);
        layer->onWindow = layer->context != nullptr;
    }
    if (layer->context == nullptr)
        layer->context = NOpenGLContext::CreateHeadless();
    if (layer->context == nullptr)
        return nullptr;
    // The textures and the shared context go when the window manager does.
    NGetGlobals().AddWindowReleaseHook(&NDrawerOpenGL::ReleaseGlobals, false);
    return layer;
}

NOpenGLLayer::NOpenGLLayer(NHeadlessView& v) : view(v)
{
}

NOpenGLLayer::~NOpenGLLayer() = default;

void NOpenGLLayer::Draw()
{
    keptWidth = keptHeight = 0;
    Draw(NRectT<int>(0, 0, -1, -1));
}

void NOpenGLLayer::Draw(NRectT<int> const& dirty)
{
    // The surface the drawer paints at the paint scale, which the buffer and the read-back
    // must match (a view without a control shows its frame's size).
    NVector2DT<int> const size =
        control != nullptr && windowSystem != nullptr ? windowSystem->OpenGLSurfaceSize(*control)
        : control != nullptr                          ? control->GetEffectiveSize()
                             : NVector2DT<int>(int(std::lround(view.frameWidth)), int(std::lround(view.frameHeight)));
    int const w = size.x > 0 ? size.x : 0;
    int const h = size.y > 0 ? size.y : 0;
    if (w < 1 || h < 1)
        return;
    std::lock_guard<std::recursive_mutex> frame(context->frameLock);
    // The context's frame buffer keeps its pixels between frames until it is resized.
    bool const kept = frames > 0 && w == keptWidth && h == keptHeight && dirty.right >= dirty.left &&
                      dirty.bottom >= dirty.top;
    keptWidth = keptHeight = 0;
    if (!context->MakeCurrent(w, h))
        return;
    auto& gl = zn::opengl::GL();
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glViewport(0, 0, w, h);
    if (!kept)
    {
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    if (control != nullptr && windowSystem != nullptr)
    {
        NVector2DT<int> const whole = control->GetEffectiveSize();
        NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(*control);
        if (d != nullptr)
            d->openGLDrawer.surfaceKeepsFrame = kept;
        windowSystem->PaintWindow(*control, kept ? dirty : NRectT<int>(0, 0, whole.x - 1, whole.y - 1), nullptr);
        if (d != nullptr)
            d->openGLDrawer.surfaceKeepsFrame = false;
    }
    keptWidth = w;
    keptHeight = h;
    ++frames;
    bool read = false;
    try
    {
        read = context->ReadPixels(view.surface, w, h);
    }
    catch (std::bad_alloc const&)
    {
        // No memory for the read-back: the window shows its last frame, as the software path
        // does when its back buffer cannot be made.
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NOpenGLLayer::Draw"));
    }
    context->Present();
    ++NGetPaintCounts().presentations;
    zn::appkit::ZnTraceEvent("swap %dx%d%s", w, h, onWindow ? " window" : "");
    if (read && !onWindow)
        if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
            display->ViewPresented(view, NRectT<int>(0, 0, w - 1, h - 1));
}
