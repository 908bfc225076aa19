// Textured drawing: blits, stretched and tiled images, masks, text, rotated and arc blits.
// Each image primitive is one bound texture and one quadrilateral (or fan) in immediate
// mode; the current colour carries the alpha, the blend function the colour operation.

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"
#include "graphics/NStretchAxis.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NDrawerOpenGLShapeSupport.h"
#include "gui/windows/opengl/NOpenGLTextureCache.h"
#include "platform/layers/opengl/ZnGL.h"

using zn::opengl::GL;

namespace
{
using NDrawerOpenGLShapes::Guarded;

bool Draws(NColorOp::Enum op) noexcept
{
    return NDrawerOpenGLShapes::IsDrawingOp(op);
}

void ImageColor(uint8_t alpha) noexcept
{
    GL().glColor4ub(255, 255, 255, alpha);
}

// Cuts a 1:1 transfer to the source as the software drawer's block transfer does: a
// negative source position moves the destination's left or top edge, and the right and
// bottom edges stop at the source's last column and row. False when nothing remains.
bool CutToSource(NRectT<int>& dest, NVector2DT<int>& position, int w, int h) noexcept
{
    long long L = dest.left, T = dest.top, R = dest.right, B = dest.bottom;
    long long x = position.x, y = position.y;
    if (x < 0)
        L -= x, x = 0;
    if (y < 0)
        T -= y, y = 0;
    R = std::min(R, L + w - x - 1);
    B = std::min(B, T + h - y - 1);
    if (R < L || B < T)
        return false;
    // What is left lies inside the original destination and the source.
    dest = NRectT<int>(int(L), int(T), int(R), int(B));
    position = NVector2DT<int>(int(x), int(y));
    return true;
}

// The part of a source rectangle inside the image; false when none is.
bool CutToImage(NRectT<int>& r, int w, int h) noexcept
{
    r = NRectT<int>(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w - 1), std::min(r.bottom, h - 1));
    return r.left <= r.right && r.top <= r.bottom;
}

// Source coordinates (in pixels) of a destination span's outer edges. The centres of the
// first and last destination pixels sample the centres of the first and last source
// pixels, as the software drawer's stretch does; 1:1, tiled, one pixel wide or flipped,
// the edges are the source's outer edges.
void Span(double d0, double d1, int s0, int s1, double& t0, double& t1) noexcept
{
    double const span = d1 - d0;
    double const k = span > 0.0 && std::isfinite(span) ? (double(s1) - double(s0)) / span : 1.0;
    t0 = double(s0) + 0.5 - 0.5 * k;
    t1 = double(s1) + 0.5 + 0.5 * k;
}

struct TexRect
{
    double uL, vT, uR, vB;
};

template <class Rect>
TexRect Coordinates(Rect const& D, NRectT<int> const& S, NOpenGLTextureRecord const& t) noexcept
{
    double const du = t.extentX / double(t.imageWidth);
    double const dv = t.extentY / double(t.imageHeight);
    double x0, x1, y0, y1;
    Span(double(D.left), double(D.right), S.left, S.right, x0, x1);
    Span(double(D.top), double(D.bottom), S.top, S.bottom, y0, y1);
    return TexRect{du * x0, dv * y0, du * x1, dv * y1};
}

template <class Rect>
void Quad(Rect const& D, NRectT<int> const& S, NOpenGLTextureRecord const& t) noexcept
{
    auto& gl = GL();
    TexRect const c = Coordinates(D, S, t);
    double const uL = c.uL, uR = c.uR, vT = c.vT, vB = c.vB;
    double const xL = double(D.left) - 0.5, xR = double(D.right) + 0.5;
    double const yT = double(D.top) - 0.5, yB = double(D.bottom) + 0.5;
    gl.glBegin(GL_QUADS);
    gl.glTexCoord2f(float(uL), float(vT));
    gl.glVertex2f(float(xL), float(yT));
    gl.glTexCoord2f(float(uR), float(vT));
    gl.glVertex2f(float(xR), float(yT));
    gl.glTexCoord2f(float(uR), float(vB));
    gl.glVertex2f(float(xR), float(yB));
    gl.glTexCoord2f(float(uL), float(vB));
    gl.glVertex2f(float(xL), float(yB));
    gl.glEnd();
}

void BindFiltered(NOpenGLTextureRecord const& t, GLint filter) noexcept
{
    auto& gl = GL();
    gl.glBindTexture(GL_TEXTURE_2D, t.textureName);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

void BindLinear(NOpenGLTextureRecord const& t) noexcept
{
    BindFiltered(t, GL_LINEAR);
}

// The software drawer gives the nearest pixels of an image too narrow to mix.
GLint StretchFilter(NBitmap const& image) noexcept
{
    return image.GetWidth() < 2 || image.GetHeight() < 2 ? GL_NEAREST : GL_LINEAR;
}

// Texture coordinates (in pixels of the record's image, whose first pixel is offset in
// the bitmap) of the outer edges of destination pixels first..last, whose centres sample
// the source points start + step x i: the pixel centres of a texture sit half a texel in.
void AxisEdges(NStretch::Axis const& a, int offset, double& t0, double& t1) noexcept
{
    double const k = double(a.step);
    double const p0 = double(a.start) - double(offset);
    double const p1 = p0 + k * (double(a.last) - double(a.first));
    t0 = p0 + 0.5 - 0.5 * k;
    t1 = p1 + 0.5 + 0.5 * k;
}

// One axis along which a destination span repeats its texture 1:1 from its first pixel.
NStretch::Axis TiledAxis(int first, int last) noexcept
{
    NStretch::Axis a;
    a.first = first;
    a.last = last;
    a.start = 0.0f;
    a.step = 1.0f;
    return a;
}

// The quadrilateral over the destination pixels the two axes span.
void AxesQuad(NStretch::Axis const& cols, NStretch::Axis const& rows, int offsetX, int offsetY,
              NOpenGLTextureRecord const& t) noexcept
{
    auto& gl = GL();
    double const du = t.extentX / double(t.imageWidth);
    double const dv = t.extentY / double(t.imageHeight);
    double u0, u1, v0, v1;
    AxisEdges(cols, offsetX, u0, u1);
    AxisEdges(rows, offsetY, v0, v1);
    double const xL = double(cols.first) - 0.5, xR = double(cols.last) + 0.5;
    double const yT = double(rows.first) - 0.5, yB = double(rows.last) + 0.5;
    gl.glBegin(GL_QUADS);
    gl.glTexCoord2f(float(du * u0), float(dv * v0));
    gl.glVertex2f(float(xL), float(yT));
    gl.glTexCoord2f(float(du * u1), float(dv * v0));
    gl.glVertex2f(float(xR), float(yT));
    gl.glTexCoord2f(float(du * u1), float(dv * v1));
    gl.glVertex2f(float(xR), float(yB));
    gl.glTexCoord2f(float(du * u0), float(dv * v1));
    gl.glVertex2f(float(xL), float(yB));
    gl.glEnd();
}

// Draws a stretch whose axes were mapped as the software drawer maps them.
void PaintStretched(NDrawerOpenGL& drawer, NStretch::Axis const& cols, NStretch::Axis const& rows, int offsetX,
                    int offsetY, NOpenGLTextureRecord* texture, GLint filter, NColorOp::Enum op)
{
    if (texture == nullptr)
        return;
    drawer.UpdateBeforeDrawing();
    NSetGLOp(op);
    BindFiltered(*texture, filter);
    AxesQuad(cols, rows, offsetX, offsetY, *texture);
    GL().glBindTexture(GL_TEXTURE_2D, 0);
}

// The software drawer's rounding of a fractional destination; false when a side is no
// representable pixel.
bool RoundedRect(NRectT<double> const& r, NRectT<int>& out) noexcept
{
    double const v[4] = {r.left, r.top, r.right, r.bottom};
    int o[4];
    for (int i = 0; i < 4; ++i)
    {
        if (!(v[i] >= -2147483648.0 && v[i] <= 2147483647.0))
            return false;
        double const k = std::nearbyint(v[i]);
        if (!(k >= -2147483648.0 && k <= 2147483647.0))
            return false;
        o[i] = int(k);
    }
    out = NRectT<int>(o[0], o[1], o[2], o[3]);
    return true;
}

// Border points of the arc blit's fan: entry k is where the border is reached at the
// angle (k + 1) x pi/4, as a fraction of the destination and the half-pixel step onto
// its outer pixel edge.
constexpr double kArcVX[8] = {0, 0, 0, 0.5, 1, 1, 1, 0.5};
constexpr double kArcVY[8] = {1, 0.5, 0, 0, 0, 0.5, 1, 1};
constexpr float kArcAddX[8] = {-0.5f, -0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f};
constexpr float kArcAddY[8] = {0.5f, 0.0f, -0.5f, -0.5f, -0.5f, 0.0f, 0.5f, 0.5f};

// Sine and cosine scaled so that the larger of the two is 1 (both when they tie).
void NormalisedDirection(double angle, double& s, double& c) noexcept
{
    s = std::sin(angle);
    c = std::cos(angle);
    double const as = std::fabs(s), ac = std::fabs(c);
    if (std::fabs(as - ac) < 1e-8)
    {
        s = s < 0 ? -1.0 : 1.0;
        c = c < 0 ? -1.0 : 1.0;
    }
    else if (as >= ac)
        c = c / std::max(as, 1e-10);
    else
        s = s / std::max(ac, 1e-10);
}

int Octant(double angle) noexcept
{
    double const k = std::floor(angle * 1.2732395447351628);
    return k < 0.0 ? 0 : k > 7.0 ? 7 : int(k);
}

struct ArcFrame
{
    double L, T, R, B;
    double uL, vT, uR, vB;

    void Vertex(double u, double v, double x, double y) const noexcept
    {
        GL().glTexCoord2f(float(u), float(v));
        GL().glVertex2f(float(x), float(y));
    }

    void Border(double angle, int octant) const noexcept
    {
        double s, c;
        NormalisedDirection(angle, s, c);
        double const t = 0.5 - 0.5 * s, t2 = 0.5 + 0.5 * c;
        // Where the ray leaves the outer pixel edges, which is where its texture coordinate
        // lies: the sector's sides pass through the centre, as the software drawer cuts them.
        switch (octant)
        {
        case 0:
        case 7: Vertex(uL + t * (uR - uL), vB, L - 0.5 + t * (R - L + 1.0), B + 0.5); break;
        case 1:
        case 2: Vertex(uL, vT + t2 * (vB - vT), L - 0.5, T - 0.5 + t2 * (B - T + 1.0)); break;
        case 3:
        case 4: Vertex(uL + t * (uR - uL), vT, L - 0.5 + t * (R - L + 1.0), T - 0.5); break;
        default: Vertex(uR, vT + t2 * (vB - vT), R + 0.5, T - 0.5 + t2 * (B - T + 1.0)); break;
        }
    }

    void Entry(int k) const noexcept
    {
        Vertex(uL + kArcVX[k] * (uR - uL), vT + kArcVY[k] * (vB - vT), L + kArcVX[k] * (R - L) + kArcAddX[k],
               T + kArcVY[k] * (B - T) + kArcAddY[k]);
    }
};
} // namespace

void NDrawerOpenGL::PaintGLTexture(NRectT<int> const& dest, NRectT<int> const& source, NOpenGLTextureRecord* texture,
                                   NColorOp::Enum op)
{
    if (texture == nullptr || !Draws(op))
        return;
    Guarded("NDrawerOpenGL::PaintGLTexture", [&] {
        UpdateBeforeDrawing();
        NSetGLOp(op);
        BindLinear(*texture);
        Quad(dest, source, *texture);
        GL().glBindTexture(GL_TEXTURE_2D, 0);
    });
}

void NDrawerOpenGL::PaintGLTexture(NRectT<double> const& dest, NRectT<int> const& source, NOpenGLTextureRecord* texture,
                                   NColorOp::Enum op)
{
    if (texture == nullptr || !Draws(op))
        return;
    Guarded("NDrawerOpenGL::PaintGLTexture", [&] {
        UpdateBeforeDrawing();
        NSetGLOp(op);
        BindLinear(*texture);
        Quad(dest, source, *texture);
        GL().glBindTexture(GL_TEXTURE_2D, 0);
    });
}

void NDrawerOpenGL::PatBltFromRect(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                   NColorOp::Enum op)
{
    if (!Draws(op) || source.IsEmpty())
        return;
    Guarded("NDrawerOpenGL::PatBlt", [&] {
        // The pattern is the part of the rectangle inside the image.
        if (!CutToImage(sourceRect, source.GetWidth(), source.GetHeight()))
            return;
        ImageColor(alpha);
        NOpenGLTextureRecord* const texture = NOpenGLTextureRecord::Get(source, sourceRect, *this, 1);
        // As many texels as the destination has pixels: the pattern repeats 1:1 from the
        // destination's top-left corner.
        PaintGLTexture(r, NRectT<int>(0, 0, r.right - r.left, r.bottom - r.top), texture, op);
    });
}

void NDrawerOpenGL::BitBlt(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                           NColorOp::Enum op)
{
    if (!Draws(op) || source.IsEmpty())
        return;
    Guarded("NDrawerOpenGL::BitBlt", [&] {
        if (!CutToSource(r, sourcePosition, source.GetWidth(), source.GetHeight()))
            return;
        NRectT<int> s(sourcePosition.x, sourcePosition.y, sourcePosition.x + (r.right - r.left),
                      sourcePosition.y + (r.bottom - r.top));
        ImageColor(alpha);
        NOpenGLTextureRecord* const texture = NOpenGLTextureRecord::Get(source, s, *this, 0);
        PaintGLTexture(r, s, texture, op);
    });
}

void NDrawerOpenGL::AlphaMask(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color,
                              NColorOp::Enum op)
{
    if (!Draws(op) || mask.IsEmpty())
        return;
    Guarded("NDrawerOpenGL::AlphaMask", [&] {
        if (!CutToSource(r, maskPosition, mask.GetWidth(), mask.GetHeight()))
            return;
        // Glyphs outside the clip cost no call at all.
        if (std::max(r.left, clipRect.left) > std::min(r.right, clipRect.right) ||
            std::max(r.top, clipRect.top) > std::min(r.bottom, clipRect.bottom))
            return;
        NRectT<int> const s(maskPosition.x, maskPosition.y, maskPosition.x + (r.right - r.left),
                            maskPosition.y + (r.bottom - r.top));
        GL().glColor4ub(color.r, color.g, color.b, color.a);
        PaintGLTexture(r, s, NOpenGLTextureRecord::Get(mask, *this), op);
    });
}

void NDrawerOpenGL::StretchBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha, NColorOp::Enum op)
{
    if (!Draws(op) || source.IsEmpty())
        return;
    Guarded("NDrawerOpenGL::StretchBlt", [&] {
        // The pixels the software drawer writes, and the source point of each: cut to the
        // clip, and where the source points leave the image.
        NStretch::Axis cols, rows;
        if (r.right < r.left || r.bottom < r.top || sourceRect.right < sourceRect.left ||
            sourceRect.bottom < sourceRect.top ||
            !NStretch::MapAxes(r, clipRect, float(sourceRect.left), float(sourceRect.top), float(sourceRect.right),
                               float(sourceRect.bottom), source.GetWidth(), source.GetHeight(), cols, rows))
            return;
        ImageColor(alpha);
        NRectT<int> s = sourceRect;
        NOpenGLTextureRecord* const texture = NOpenGLTextureRecord::Get(source, s, *this, 0);
        if (texture == nullptr)
            return;
        PaintStretched(*this, cols, rows, texture->sourceRect.left, texture->sourceRect.top, texture,
                       StretchFilter(source), op);
    });
}

void NDrawerOpenGL::StretchBltF(NRectT<double> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                NColorOp::Enum op)
{
    // Onto whole pixels, as the software drawer draws it.
    NRectT<int> rounded;
    if (RoundedRect(r, rounded))
        StretchBlt(rounded, source, sourceRect, alpha, op);
}

namespace
{
// One axis stretched as StretchBlt maps it, the other repeated 1:1 from the destination's
// first row or column.
void StretchOneAxis(NDrawerOpenGL& d, bool across, NRectT<int> r, NBitmap& source, NRectT<int> sourceRect,
                    uint8_t alpha, NColorOp::Enum op)
{
    NStretch::Axis mapped;
    NRectT<int> cut = sourceRect;
    bool const ok = across
                        ? NStretch::MapAxis(r.left, r.right, d.clipRect.left, d.clipRect.right, float(sourceRect.left),
                                            float(sourceRect.right), source.GetWidth(), mapped)
                        : NStretch::MapAxis(r.top, r.bottom, d.clipRect.top, d.clipRect.bottom, float(sourceRect.top),
                                            float(sourceRect.bottom), source.GetHeight(), mapped);
    if (r.right < r.left || r.bottom < r.top || !CutToImage(cut, source.GetWidth(), source.GetHeight()) || !ok)
        return;
    ImageColor(alpha);
    NOpenGLTextureRecord* const texture = NOpenGLTextureRecord::Get(source, cut, d, 1);
    if (texture == nullptr)
        return;
    if (across)
        PaintStretched(d, mapped, TiledAxis(r.top, r.bottom), texture->sourceRect.left, 0, texture,
                       StretchFilter(source), op);
    else
        PaintStretched(d, TiledAxis(r.left, r.right), mapped, 0, texture->sourceRect.top, texture,
                       StretchFilter(source), op);
}
} // namespace

void NDrawerOpenGL::StretchBltH(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                NColorOp::Enum op)
{
    if (!Draws(op) || source.IsEmpty())
        return;
    Guarded("NDrawerOpenGL::StretchBltH", [&] { StretchOneAxis(*this, true, r, source, sourceRect, alpha, op); });
}

void NDrawerOpenGL::StretchBltV(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                NColorOp::Enum op)
{
    if (!Draws(op) || source.IsEmpty())
        return;
    Guarded("NDrawerOpenGL::StretchBltV", [&] { StretchOneAxis(*this, false, r, source, sourceRect, alpha, op); });
}

void NDrawerOpenGL::RotatedBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, float angle, uint8_t alpha,
                               NColorOp::Enum op)
{
    if (!Draws(op) || source.IsEmpty())
        return;
    Guarded("NDrawerOpenGL::RotatedBlt", [&] {
        ImageColor(alpha);
        NOpenGLTextureRecord* const texture = NOpenGLTextureRecord::Get(source, sourceRect, *this, 0);
        if (texture == nullptr)
            return;
        UpdateBeforeDrawing();
        NSetGLOp(op);
        auto& gl = GL();
        BindLinear(*texture);
        // The texture coordinates of StretchBlt's quadrilateral, turned with it.
        TexRect const t = Coordinates(r, sourceRect, *texture);
        double const uL = t.uL, uR = t.uR, vT = t.vT, vB = t.vB;
        double const s = std::sin(double(angle)), c = std::cos(double(angle));
        double const cx = (double(r.left) + r.right) * 0.5, cy = (double(r.top) + r.bottom) * 0.5;
        double const hw = (double(r.right) - r.left + 1.0) * 0.5, hh = (double(r.bottom) - r.top + 1.0) * 0.5;
        struct Corner
        {
            double dx, dy, u, v;
        } const corners[4] = {{-hw, -hh, uL, vT}, {hw, -hh, uR, vT}, {hw, hh, uR, vB}, {-hw, hh, uL, vB}};
        gl.glBegin(GL_QUADS);
        for (Corner const& k : corners)
        {
            gl.glTexCoord2f(float(k.u), float(k.v));
            gl.glVertex2f(float(cx + k.dx * c + k.dy * s), float(cy - k.dx * s + k.dy * c));
        }
        gl.glEnd();
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    });
}

void NDrawerOpenGL::StretchBltArc(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, double angle0, double angle1,
                                  uint8_t alpha, NColorOp::Enum op)
{
    if (!Draws(op) || source.IsEmpty() || !std::isfinite(angle0) || !std::isfinite(angle1))
        return;
    Guarded("NDrawerOpenGL::StretchBltArc", [&] {
        ImageColor(alpha);
        NOpenGLTextureRecord* const texture = NOpenGLTextureRecord::Get(source, sourceRect, *this, 0);
        if (texture == nullptr)
            return;
        UpdateBeforeDrawing();
        NSetGLOp(op);
        double const a = std::min(angle0, angle1), b = std::max(angle0, angle1);
        if (b - a < 1e-10)
            return;
        int const ka = Octant(a), kb = Octant(b);
        double const du = texture->extentX / double(texture->imageWidth);
        double const dv = texture->extentY / double(texture->imageHeight);
        NRectT<int> const& S = sourceRect;
        ArcFrame const f{double(r.left),
                         double(r.top),
                         double(r.right),
                         double(r.bottom),
                         double(float(du * S.left)),
                         double(float(dv * S.top)),
                         double(float(du * (double(S.right) + 1.0))),
                         double(float(dv * (double(S.bottom) + 1.0)))};
        auto& gl = GL();
        BindLinear(*texture);
        gl.glBegin(GL_TRIANGLE_FAN);
        f.Vertex(f.uL + (f.uR - f.uL) * 0.5, f.vT + (f.vB - f.vT) * 0.5, f.L + (f.R - f.L) * 0.5,
                 f.T + (f.B - f.T) * 0.5);
        f.Border(a, ka);
        for (int k = ka; k < kb; ++k)
            f.Entry(k);
        f.Border(b, kb);
        gl.glEnd();
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    });
}

void NDrawerOpenGL::AlignedTextOutCore(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment,
                                       NColor color, NColorOp::Enum op)
{
    if (!Draws(op) || font.processor == nullptr || font.processor->face == nullptr)
        return;
    Guarded("NDrawerOpenGL::AlignedTextOut", [&] {
        NRenderingStringSource source(text, &font);
        NRenderingDrawer layout(r, source, alignment);
        NRenderingNextParams item;
        // Every glyph mask keeps its texture: text drawn before costs one quadrilateral
        // per visible glyph.
        while (layout.GetNext(item))
            if (item.mask != nullptr)
                AlphaMask(item.GlyphRect(), *item.mask, NVector2DT<int>(0, 0), color, op);
    });
}
