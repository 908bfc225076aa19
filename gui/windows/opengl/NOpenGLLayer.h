#pragma once

// The OpenGL layer of a view on the GPU path: the view's context and its draw callback.
// Made with the view when the GPU setting is on; a view whose layer cannot get a context
// has none and paints through its software back buffer. Main thread.

#include <memory>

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
};
