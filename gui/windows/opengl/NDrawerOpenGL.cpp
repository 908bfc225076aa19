// The OpenGL drawer's frame: state, start and finish of a frame, the clip as scissor box,
// SetPixel and the process-wide texture resources.

#include "gui/windows/opengl/NDrawerOpenGL.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "base/core/NLockerT.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/opengl/NOpenGLContext.h"
#include "gui/windows/opengl/NOpenGLTextureCache.h"
#include "platform/layers/opengl/ZnGL.h"
#include "system/module/NGlobals.h"

using zn::opengl::GL;

namespace
{
// Clamped first: a clip or frame far outside any surface must not overflow the conversion.
int Rnd(double v)
{
    double const r = std::nearbyint(v);
    if (!(r > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    return r < double(std::numeric_limits<int>::max()) ? int(r) : std::numeric_limits<int>::max();
}
} // namespace

bool NSetGLOp(NColorOp::Enum op)
{
    GLenum s = GL_SRC_ALPHA;
    GLenum d = GL_ONE_MINUS_SRC_ALPHA;
    switch (op)
    {
    case NColorOp::Modulate:
        s = GL_ZERO;
        d = GL_SRC_COLOR;
        break;
    case NColorOp::Copy:
        s = GL_ONE;
        d = GL_ZERO;
        break;
    case NColorOp::Invert:
        s = GL_ONE_MINUS_DST_COLOR;
        d = GL_ZERO;
        break;
    case NColorOp::Add:
        s = GL_SRC_ALPHA;
        d = GL_ONE;
        break;
    case NColorOp::Subtract:
        s = GL_ZERO;
        d = GL_ONE_MINUS_SRC_COLOR;
        break;
    default:
        // None and values past the last operation draw nothing, as in the software drawer.
        if (int(op) < int(NColorOp::AlphaBlend) || int(op) > int(NColorOp::DarkenByContrast))
            return false;
        break;
    }
    GL().glBlendFunc(s, d);
    return true;
}

NDrawerOpenGL::NDrawerOpenGL() = default;

NDrawerOpenGL::~NDrawerOpenGL()
{
    Clear();
}

int NDrawerOpenGL::GetWidth()
{
    return surfaceWidth;
}

int NDrawerOpenGL::GetHeight()
{
    return surfaceHeight;
}

NRectT<int> NDrawerOpenGL::GetClipRect() const
{
    return clipRect;
}

void NDrawerOpenGL::SetClipRect(NRectT<int> const& r)
{
    if (r == clipRect)
        return;
    clipRect = r;
    clipChanged = true;
}

void NDrawerOpenGL::SetControl(NControl& window)
{
    control = &window;
}

void NDrawerOpenGL::ReleaseTextures()
{
    ReleaseQueuedTextures();
}

void NDrawerOpenGL::ReadTextureLimits()
{
    GLint size = 0;
    GL().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    if (size > 0)
        MaxTextureSize = size;
    NPOTTexturesSupported = true;
}

void NDrawerOpenGL::BindDefaultFrameBuffer()
{
    // The window's own surface: on the headless route that is the context's frame buffer.
    NOpenGLContext::BindSurface();
}

void NDrawerOpenGL::Clear()
{
    surfaceWidth = surfaceHeight = 0;
    openLinePoints = 0;
    frameBuffer = frameTexture = 0;
    frameTextureWidth = frameTextureHeight = 0;
}

void NDrawerOpenGL::UpdateBeforeDrawing()
{
    if (!clipChanged)
        return;
    clipChanged = false;
    // Device pixels of the clip's pixels: from the first one of its top-left pixel to the
    // last one of its bottom-right pixel, y from the bottom. Empty clips give an empty box
    // (a negative size would be an OpenGL error, reported by the next upload).
    bool const toFrame = frameBuffer != 0;
    double const sx = toFrame ? 1.0 : scaleX;
    double const sy = toFrame ? 1.0 : scaleY;
    int const W = toFrame ? frameWidth : surfaceWidth;
    int const H = toFrame ? frameHeight : surfaceHeight;
    NRectT<int> const& c = clipRect;
    // Cut to the surface, so a clip far outside it cannot overflow the box.
    auto const edge = [](double v, int most) { return int(std::clamp(std::nearbyint(v), 0.0, double(most))); };
    int const x = edge(sx * c.left, W);
    int const top = edge(sy * c.top, H);
    int const right = edge(sx * (double(c.right) + 1), W);
    int const bottom = edge(sy * (double(c.bottom) + 1), H);
    int const w = right > x ? right - x : 0;
    int const h = bottom > top ? bottom - top : 0;
    GL().glScissor(x, H - bottom, w, h);
}

int NDrawerOpenGL::UpdateFrameBuffer()
{
    // Frames go straight to the surface, which is retained while its owner says so.
    return surfaceKeepsFrame ? 1 : 0;
}

void NDrawerOpenGL::StartPainting(NVector2DT<int> size, NVector2DT<double> scale)
{
    auto& gl = GL();
    ReleaseQueuedTextures();
    frameWidth = size.x;
    frameHeight = size.y;
    scaleX = scale.x;
    scaleY = scale.y;
    scaled = std::fabs(scaleX - 1.0) >= 1e-10 || std::fabs(scaleY - 1.0) >= 1e-10;
    surfaceWidth = Rnd(scaleX * frameWidth);
    surfaceHeight = Rnd(scaleY * frameHeight);
    int const kept = UpdateFrameBuffer();
    if (control != nullptr)
    {
        NControl* const top = control->GetTopLevel() != nullptr ? control->GetTopLevel() : control;
        top->SetA(NControl::kFullRepaint, kept != 1);
    }
    clipRect = NRectT<int>(0, 0, frameWidth - 1, frameHeight - 1);
    clipChanged = true;
    UpdateBeforeDrawing();
    if (frameBuffer != 0)
    {
        gl.glViewport(0, 0, frameWidth, frameHeight);
        gl.glScissor(0, 0, frameWidth, frameHeight);
    }
    else
    {
        gl.glViewport(0, 0, surfaceWidth, surfaceHeight);
        gl.glScissor(0, 0, surfaceWidth, surfaceHeight);
        if (kept != 1)
        {
            gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glOrtho(0.0, double(frameWidth), double(frameHeight), 0.0, 0.0, 1.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glTranslatef(0.5f, 0.5f, 0.0f);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_STENCIL_TEST);
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glEnable(GL_BLEND);
    gl.glEnable(GL_POINT_SMOOTH);
    gl.glEnable(GL_LINE_SMOOTH);
    gl.glDisable(GL_POLYGON_SMOOTH);
    gl.glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl.glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    if (kept == 1 && frameBuffer == 0)
    {
        // What is painted again starts from opaque black, as a whole frame does: translucent
        // controls must not blend over their last picture.
        SetClipRect(paintedRect);
        UpdateBeforeDrawing();
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        SetClipRect(NRectT<int>(0, 0, frameWidth - 1, frameHeight - 1));
        UpdateBeforeDrawing();
    }
    clipChanged = false;
}

void NDrawerOpenGL::FinishPainting()
{
    // A strip a caller left open would take every call of the next frame into it.
    LineFinish();
    if (control == nullptr)
        return;
    NControl* const top = control->GetTopLevel() != nullptr ? control->GetTopLevel() : control;
    bool const inactive = !top->HasA(NControl::kActive) &&
                          (NWindowSwitches::EnablePluginKeyboardInput != 0 || !top->HasB(NControl::kWindowOption));
    if (!inactive && control->GetModalChild() == nullptr)
        return;
    NStyle* style = top->GetMainStyle();
    if (style != nullptr)
        style = style->GetStyleForWindow(*top);
    if (style == nullptr)
        return;
    NColor const dim = style->GetInactiveColor(control);
    if (dim.a == 0)
        return;
    auto& gl = GL();
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glEnable(GL_BLEND);
    // In control pixels: the surface's device pixels would reach past the projection when scaled.
    // A kept frame is dimmed already outside what was painted now.
    NRectT<int> const whole(0, 0, frameWidth - 1, frameHeight - 1);
    NRectT<int> const dimmed =
        surfaceKeepsFrame ? NRectT<int>(std::max(paintedRect.left, 0), std::max(paintedRect.top, 0),
                                        std::min(paintedRect.right, whole.right), std::min(paintedRect.bottom, whole.bottom))
                          : whole;
    if (dimmed.right < dimmed.left || dimmed.bottom < dimmed.top)
        return;
    SetClipRect(dimmed);
    FillRectangle(dimmed, dim, NColorOp::AlphaBlend);
}

void NDrawerOpenGL::SetPixel(NVector2DT<int> const& p, NColor color)
{
    auto& gl = GL();
    UpdateBeforeDrawing();
    gl.glColor4ub(color.r, color.g, color.b, color.a);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glBegin(GL_POINTS);
    gl.glVertex2f(float(p.x), float(p.y));
    gl.glEnd();
}

void NDrawerOpenGL::ReleaseQueuedTextures()
{
    NGlobals& g = NGetGlobals();
    std::vector<GLuint> names;
    {
        NLockerT<1> lock(g.textureReleaseLock, true, 1);
        int const n = g.texturesToRelease.GetCount();
        if (n == 0)
            return;
        names.assign(g.texturesToRelease.begin(), g.texturesToRelease.end());
        g.texturesToRelease.Clear(0, 0);
    }
    GL().glDeleteTextures(GLsizei(names.size()), names.data());
}

void NDrawerOpenGL::ReleaseGlobals()
{
    NGlobals& g = NGetGlobals();
    // From the last record to the first, each detached from its image before it goes, so
    // no image keeps a pointer to a destroyed record. A sub-texture goes with the
    // descriptor that owns it.
    {
        // All under the lock images take when they die on another thread, so none is read
        // after it went; records take the (recursive) lock again as they leave the list.
        NLockerT<1> lock(g.textureReleaseLock, true, 1);
        while (g.liveTextures.GetCount() > 0)
        {
            NOpenGLTexture* const last = g.liveTextures[g.liveTextures.GetCount() - 1];
            auto* record = static_cast<NOpenGLTextureRecord*>(last);
            NBaseBitmap* image = record->bitmap != nullptr ? static_cast<NBaseBitmap*>(record->bitmap)
                                                           : static_cast<NBaseBitmap*>(record->mask);
            NOpenGLTexture* victim = record;
            if (image != nullptr && image->textureDescriptor != nullptr)
            {
                victim = image->textureDescriptor;
                // An image dying on another thread looks at it before it takes the lock.
                std::atomic_ref<NOpenGLTexture*>(image->textureDescriptor).store(nullptr, std::memory_order_release);
            }
            delete victim;
            // A record that did not take itself off the list must not be met again.
            for (int i = g.liveTextures.GetCount() - 1; i >= 0; --i)
                if (g.liveTextures[i] == last || g.liveTextures[i] == victim)
                    g.liveTextures.Delete(i);
        }
    }
    NOpenGLContext::ReleaseShared();
}
