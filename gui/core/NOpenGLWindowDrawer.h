#pragma once

// What a window's first OpenGL frame asks of the OpenGL drawer, which lives above the
// core with the window system. Main thread, with the window's context current.

class NControl;

class NOpenGLWindowDrawer
{
public:
    virtual ~NOpenGLWindowDrawer() = default;
    // The window the drawer paints.
    virtual void SetControl(NControl& window) = 0;
    virtual void ReleaseTextures() = 0;
    // Reads the context's largest texture size into the drawer and lets textures of any
    // size be made, not only powers of two.
    virtual void ReadTextureLimits() = 0;
    virtual bool DrawsThroughFrameBuffer() const = 0;
    virtual void BindDefaultFrameBuffer() = 0;
};
