// Triangles, polygons and the two area graphs. Fills have hard edges through the points'
// pixel centres; a polygon that is not convex is cut into triangles by GLU's tessellator
// under the non-zero winding rule, the rule of the software drawer's scan conversion.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/core/NPolygonT.h"
#include "graphics/NGraphColors.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NDrawerOpenGLShapeSupport.h"
#include "platform/layers/opengl/ZnGL.h"

using zn::opengl::GL;
using namespace NDrawerOpenGLShapes;

namespace
{
bool SetUp(NDrawerOpenGL& drawer, NColor color, NColorOp::Enum op)
{
    if (!IsDrawingOp(op))
        return false;
    drawer.UpdateBeforeDrawing();
    GL().glColor4ub(color.r, color.g, color.b, color.a);
    return NSetGLOp(op);
}

NVector2DT<double> Unit(double x, double y) noexcept
{
    double const length = std::sqrt(x * x + y * y);
    return length > 0.0 ? NVector2DT<double>(x / length, y / length) : NVector2DT<double>(0.0, 0.0);
}

// Convex and wound once: every turn the same way (straight runs allowed) and each axis
// changes direction at most twice round the outline. Repeated points are skipped.
bool IsConvex(float const* v, int n) noexcept
{
    struct Axis
    {
        int first = 0, last = 0, changes = 0;
        void Step(double d) noexcept
        {
            int const now = d > 0.0 ? 1 : d < 0.0 ? -1 : 0;
            if (now == 0)
                return;
            if (first == 0)
                first = now;
            else if (now != last)
                ++changes;
            last = now;
        }
        // Round the outline: the last direction meets the first.
        int Total() const noexcept { return changes + (last != first ? 1 : 0); }
    } x, y;
    int turn = 0;
    bool any = false;
    double firstDx = 0.0, firstDy = 0.0, lastDx = 0.0, lastDy = 0.0;
    auto const turnsSame = [&turn](double ax, double ay, double bx, double by) {
        double const cross = ax * by - ay * bx;
        int const s = cross > 0.0 ? 1 : cross < 0.0 ? -1 : 0;
        if (s == 0)
            return true;
        if (turn != 0 && s != turn)
            return false;
        turn = s;
        return true;
    };
    for (int i = 0; i < n; ++i)
    {
        int const j = i + 1 < n ? i + 1 : 0;
        double const dx = double(v[2 * j]) - double(v[2 * i]), dy = double(v[2 * j + 1]) - double(v[2 * i + 1]);
        if (dx == 0.0 && dy == 0.0)
            continue;
        x.Step(dx);
        y.Step(dy);
        if (!any)
        {
            firstDx = dx;
            firstDy = dy;
            any = true;
        }
        else if (!turnsSame(lastDx, lastDy, dx, dy))
            return false;
        lastDx = dx;
        lastDy = dy;
    }
    return turnsSame(lastDx, lastDy, firstDx, firstDy) && x.Total() <= 2 && y.Total() <= 2;
}

// GLU's tessellator, made on first use and kept: it is plain memory, tied to no context.
// Its vertex data are indices into the coordinate list plus one (never null), so the list may grow while the
// tessellator adds the crossing points it makes.
struct Tessellation
{
    NStaticList<double, 0>* coordinates = nullptr; // x, y, z per point
    NStaticList<float, 0>* triangles = nullptr;    // x, y per corner
    bool failed = false;
};

void APIENTRY TessVertex(void* data, void* user)
{
    Tessellation& t = *static_cast<Tessellation*>(user);
    if (t.failed)
        return;
    try
    {
        long long const index = (long long)(intptr_t)data - 1;
        int const at = t.triangles->GetCount();
        float* const out = Room(*t.triangles, (long long)at + 2);
        out[at] = float((*t.coordinates)[int(3 * index)]);
        out[at + 1] = float((*t.coordinates)[int(3 * index + 1)]);
    }
    catch (...)
    {
        t.failed = true;
    }
}

void APIENTRY TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user)
{
    Tessellation& t = *static_cast<Tessellation*>(user);
    *out = nullptr;
    if (t.failed)
        return;
    try
    {
        int const at = t.coordinates->GetCount();
        double* const c = Room(*t.coordinates, (long long)at + 3);
        c[at] = coords[0];
        c[at + 1] = coords[1];
        c[at + 2] = 0.0;
        *out = (void*)(intptr_t)(at / 3 + 1);
    }
    catch (...)
    {
        t.failed = true;
    }
}

void APIENTRY TessError(GLenum, void* user)
{
    static_cast<Tessellation*>(user)->failed = true;
}

// Asking for edge flags makes the tessellator hand out separate triangles only.
void APIENTRY TessEdgeFlag(GLboolean, void*)
{
}
void APIENTRY TessBegin(GLenum, void*)
{
}
void APIENTRY TessEnd(void*)
{
}

GLUtesselator* Tessellator()
{
    static GLUtesselator* tess = nullptr;
    if (tess != nullptr)
        return tess;
    tess = GL().gluNewTess();
    if (tess == nullptr)
        return nullptr;
    auto const set = [](GLenum which, auto* f) { GL().gluTessCallback(tess, which, (_GLUfuncptr)f); };
    set(GLU_TESS_BEGIN_DATA, &TessBegin);
    set(GLU_TESS_END_DATA, &TessEnd);
    set(GLU_TESS_VERTEX_DATA, &TessVertex);
    set(GLU_TESS_COMBINE_DATA, &TessCombine);
    set(GLU_TESS_ERROR_DATA, &TessError);
    set(GLU_TESS_EDGE_FLAG_DATA, &TessEdgeFlag);
    GL().gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    GL().gluTessNormal(tess, 0.0, 0.0, 1.0);
    return tess;
}

// The n points in v (x, y floats) as one polygon: convex ones as they are, others as the
// triangles of their non-zero winding area.
void FillOutline(NDrawerOpenGL& drawer, float const* v, int n)
{
    if (IsConvex(v, n))
    {
        GL().glBegin(GL_POLYGON);
        for (int i = 0; i < n; ++i)
            GL().glVertex2f(v[2 * i], v[2 * i + 1]);
        GL().glEnd();
        return;
    }
    GLUtesselator* const tess = Tessellator();
    if (tess == nullptr)
        return;
    double* const c = Room(drawer.arcTableA, 3LL * n);
    for (int i = 0; i < n; ++i)
    {
        c[3 * i] = double(v[2 * i]);
        c[3 * i + 1] = double(v[2 * i + 1]);
        c[3 * i + 2] = 0.0;
    }
    Room(drawer.vertices2, 0);
    Tessellation t{&drawer.arcTableA, &drawer.vertices2, false};
    GL().gluTessBeginPolygon(tess, &t);
    GL().gluTessBeginContour(tess);
    for (int i = 0; i < n; ++i)
        GL().gluTessVertex(tess, drawer.arcTableA.data + 3 * i, (void*)(intptr_t)(i + 1));
    GL().gluTessEndContour(tess);
    GL().gluTessEndPolygon(tess);
    int const corners = drawer.vertices2.GetCount() / 2;
    if (t.failed || corners < 3)
        return;
    GL().glVertexPointer(2, GL_FLOAT, 0, drawer.vertices2.data);
    GL().glDrawArrays(GL_TRIANGLES, 0, corners - corners % 3);
}

template <class Point>
void FillPolygonOf(NDrawerOpenGL& drawer, NPolygonT<Point>& polygon, NColor color, NColorOp::Enum op,
                   NVector2DT<int> const& offset)
{
    int const n = polygon.GetCount();
    // Three points are a triangle, as the software drawer fills them.
    if (n < 3 || !SetUp(drawer, color, op))
        return;
    float* const v = Room(drawer.vertices, 2LL * n);
    for (int i = 0; i < n; ++i)
    {
        v[2 * i] = float(double(polygon[i].x) + double(offset.x));
        v[2 * i + 1] = float(double(polygon[i].y) + double(offset.y));
        // A point that is no number leaves the outline undefined: nothing is drawn, as in
        // the software drawer.
        if (!std::isfinite(v[2 * i]) || !std::isfinite(v[2 * i + 1]))
            return;
    }
    FillOutline(drawer, v, n);
}
} // namespace

void NDrawerOpenGL::FillTriangle(NVector2DT<int> a, NVector2DT<int> b, NVector2DT<int> c, NColor color,
                                 NColorOp::Enum op)
{
    Guarded("NDrawerOpenGL::FillTriangle", [&] {
        if (!SetUp(*this, color, op))
            return;
        double const ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
        NVector2DT<double> const ab = Unit(bx - ax, by - ay), bc = Unit(cx - bx, cy - by), ca = Unit(ax - cx, ay - cy);
        // Each corner moves out along its bisector, so the corner and edge pixels are covered.
        GL().glBegin(GL_TRIANGLES);
        GL().glVertex2f(float(ax + (ca.x - ab.x) * 0.5), float(ay + (ca.y - ab.y) * 0.5));
        GL().glVertex2f(float(bx + (ab.x - bc.x) * 0.5), float(by + (ab.y - bc.y) * 0.5));
        GL().glVertex2f(float(cx + (bc.x - ca.x) * 0.5), float(cy + (bc.y - ca.y) * 0.5));
        GL().glEnd();
    });
}

void NDrawerOpenGL::FillPolygon(NPolygonT<NVector2DT<int>>& polygon, NColor color, NColorOp::Enum op,
                                NVector2DT<int> const& offset)
{
    Guarded("NDrawerOpenGL::FillPolygon", [&] { FillPolygonOf(*this, polygon, color, op, offset); });
}

void NDrawerOpenGL::FillPolygonF(NPolygonT<NVector2DT<double>>& polygon, NColor color, NColorOp::Enum op,
                                 NVector2DT<int> const& offset)
{
    Guarded("NDrawerOpenGL::FillPolygon", [&] { FillPolygonOf(*this, polygon, color, op, offset); });
}

void NDrawerOpenGL::PaintHorizontalGraph(NPolygonT<NVector2DT<double>>& curve, int baseY, NGraphColors& scheme,
                                         NColorOp::Enum op, NVector2DT<int> const& offset)
{
    Guarded("NDrawerOpenGL::PaintHorizontalGraph", [&] {
        int const n = curve.GetCount();
        // Two points are one column band, as the software drawer draws them.
        if (n < 2 || !IsDrawingOp(op))
            return;
        UpdateBeforeDrawing();
        float* const v = Room(vertices, 4LL * n);
        NColor* const c = Room(colors, 2LL * n);
        float const base = float((long long)offset.y + baseY);
        float const step = 1.0f / float(n);
        bool const constant = scheme.IsConstant();
        for (int i = 0; i < n; ++i)
        {
            float const t = float(i) * step;
            float const x = float(curve[i].x + double(offset.x));
            v[4 * i] = x;
            v[4 * i + 1] = float(curve[i].y + double(offset.y));
            v[4 * i + 2] = x;
            v[4 * i + 3] = base;
            c[2 * i] = scheme.GetColor(t);
            c[2 * i + 1] = constant ? c[2 * i] : scheme.GetColorBase(t);
        }
        if (!NSetGLOp(op))
            return;
        GL().glVertexPointer(2, GL_FLOAT, 0, v);
        GL().glColorPointer(4, GL_UNSIGNED_BYTE, 0, c);
        ColorArrayOn const on;
        GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
    });
}

void NDrawerOpenGL::PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double>>& upper,
                                                 NPolygonT<NVector2DT<double>>& lower, NColor color, NColorOp::Enum op,
                                                 NVector2DT<int> const& offset)
{
    Guarded("NDrawerOpenGL::PaintHorizontalIntervalGraph", [&] {
        // A shorter second curve ends the band: nothing is read past its end.
        int const n = std::min(upper.GetCount(), lower.GetCount());
        if (n < 2 || !SetUp(*this, color, op))
            return;
        float* const v = Room(vertices, 4LL * n);
        for (int i = 0; i < n; ++i)
        {
            v[4 * i] = float(upper[i].x + double(offset.x));
            v[4 * i + 1] = float(upper[i].y + double(offset.y));
            v[4 * i + 2] = float(lower[i].x + double(offset.x));
            v[4 * i + 3] = float(lower[i].y + double(offset.y));
        }
        GL().glVertexPointer(2, GL_FLOAT, 0, v);
        GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
    });
}
