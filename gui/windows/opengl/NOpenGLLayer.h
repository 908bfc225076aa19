#pragma once

// The OpenGL layer of a view on the GPU path: the view's context and its draw callback.
// Made with the view when the GPU setting is on; a view whose layer cannot get a context
// has none and paints through its software back buffer. Main thread.

#include <memory>

#include "base/core/NRectT.h"

class NControl;
class NHeadlessView;
class NOpenGLContext;
class NWindowSystemCocoa;

class NOpenGLLayer
{
public:
    // Null when no context can be made for the view. On a real X11 display the context
    // draws into the view's window; otherwise (headless, or a window no context can draw
    // into) into a frame buffer whose pixels the presentation shows.
    static std::unique_ptr<NOpenGLLayer> Make(NHeadlessView& view);
    ~NOpenGLLayer();
    NOpenGLLayer(NOpenGLLayer const&) = delete;
    NOpenGLLayer& operator=(NOpenGLLayer const&) = delete;

    // The draw callback: under the context's frame lock, clears to opaque black, lets the
    // window system paint the whole window when the view still has a control, reads the
    // frame back into the view's surface (what the screen shows) and presents.
    void Draw();
    // The same for a marked part (control pixels): while the surface still holds the last
    // whole frame of the same size, only what the part touches is painted again, and the
    // frame is presented whole.
    void Draw(NRectT<int> const& dirty);
    NOpenGLContext* GetContext() const noexcept { return context.get(); }
    // Frames drawn so far.
    int Frames() const noexcept { return frames; }

    NControl* control = nullptr;
    NWindowSystemCocoa* windowSystem = nullptr;

private:
    explicit NOpenGLLayer(NHeadlessView& v);
    NHeadlessView& view;
    std::unique_ptr<NOpenGLContext> context;
    // Drawn into the X11 window itself (the presentation must not put the surface there).
    bool onWindow = false;
    int frames = 0;
    // The device size of the last whole frame the surface holds; 0 when it holds none.
    int keptWidth = 0;
    int keptHeight = 0;
};
