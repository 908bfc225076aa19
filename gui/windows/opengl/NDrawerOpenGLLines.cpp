// Lines and polylines: thin ones as OpenGL lines (smoothed by the frame), thick ones from
// width 2 as a solid core with a fringe on each side that fades to transparent over one
// pixel.

#include <algorithm>
#include <cmath>

#include "base/core/NPolygonT.h"
#include "graphics/NLineParams.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NDrawerOpenGLLines.h"
#include "gui/windows/opengl/NDrawerOpenGLShapeSupport.h"
#include "platform/layers/opengl/ZnGL.h"

using zn::opengl::GL;
using namespace NDrawerOpenGLShapes;

namespace
{
// A width below 1 would make glLineWidth fail, and the error would surface at the next
// texture upload as that upload's own.
float LineWidth(int32_t width) noexcept
{
    return float(std::max<int32_t>(width, 1));
}

// Colour, blend function and line width of a line primitive; false when the operation
// draws nothing.
bool SetUpLine(NDrawerOpenGL& drawer, NLineParams const& params)
{
    drawer.UpdateBeforeDrawing();
    GL().glColor4ub(params.color.r, params.color.g, params.color.b, params.color.a);
    if (!NSetGLOp(params.op))
        return false;
    GL().glLineWidth(LineWidth(params.width));
    return true;
}

void Vertex(NVector2DT<int> const& p)
{
    // Doubles hold every int exactly.
    GL().glVertex2d(double(p.x), double(p.y));
}
void Vertex(NVector2DT<double> const& p)
{
    GL().glVertex2f(float(p.x), float(p.y));
}

template <class Point>
void StripPoint(NDrawerOpenGL& drawer, Point const& p, NLineParams const& params)
{
    if (drawer.openLinePoints == 0)
    {
        // The strip takes the first point's width and operation; one that draws nothing
        // makes the whole strip leave the surface alone.
        if (!SetUpLine(drawer, params))
            GL().glBlendFunc(GL_ZERO, GL_ONE);
        GL().glBegin(GL_LINE_STRIP);
    }
    else
        GL().glColor4ub(params.color.r, params.color.g, params.color.b, params.color.a);
    Vertex(p);
    ++drawer.openLinePoints;
}

template <class Point>
void Segment(NDrawerOpenGL& drawer, Point const& a, Point const& b, NLineParams const& params)
{
    if (!IsDrawingOp(params.op) || !SetUpLine(drawer, params))
        return;
    GL().glBegin(GL_LINES);
    Vertex(a);
    Vertex(b);
    GL().glEnd();
}

// Point i of the path plus the offset, summed in double precision.
inline double X(NPolygonT<NVector2DT<double>> const& points, int i, NVector2DT<int> const& offset)
{
    return points[i].x + double(offset.x);
}
inline double Y(NPolygonT<NVector2DT<double>> const& points, int i, NVector2DT<int> const& offset)
{
    return points[i].y + double(offset.y);
}
} // namespace

void NDrawerOpenGL::LineTo(NVector2DT<int> const& p, NLineParams const& params)
{
    Guarded("NDrawerOpenGL::LineTo", [&] { StripPoint(*this, p, params); });
}

void NDrawerOpenGL::LineToF(NVector2DT<double> const& p, NLineParams const& params)
{
    Guarded("NDrawerOpenGL::LineToF", [&] { StripPoint(*this, p, params); });
}

void NDrawerOpenGL::LineFinish()
{
    Guarded("NDrawerOpenGL::LineToF", [&] {
        // Only an open strip is ended: a stray glEnd would leave an error behind for the
        // next texture upload to take as its own.
        bool const open = openLinePoints != 0;
        openLinePoints = 0;
        if (open)
            GL().glEnd();
    });
}

void NDrawerOpenGL::Line(NVector2DT<int> const& a, NVector2DT<int> const& b, NLineParams const& params)
{
    Guarded("NDrawerOpenGL::Line", [&] { Segment(*this, a, b, params); });
}

void NDrawerOpenGL::LineF(NVector2DT<double> const& a, NVector2DT<double> const& b, NLineParams const& params)
{
    Guarded("NDrawerOpenGL::LineToF", [&] { Segment(*this, a, b, params); });
}

void NDrawerOpenGL::PolyLine(NPolygonT<NVector2DT<int>>& polygon, NLineParams const& params,
                             NVector2DT<int> const& offset)
{
    Guarded("NDrawerOpenGL::PolyLine", [&] {
        int const n = polygon.GetCount();
        // Two points are one segment, as the software drawer draws them.
        if (n < 2 || !IsDrawingOp(params.op) || !SetUpLine(*this, params))
            return;
        GL().glBegin(GL_LINE_STRIP);
        for (int i = 0; i < n; ++i)
            GL().glVertex2d(double(polygon[i].x) + double(offset.x), double(polygon[i].y) + double(offset.y));
        GL().glEnd();
    });
}

void NDrawerOpenGL::PolyLineF(NPolygonT<NVector2DT<double>>& polygon, NLineParams const& params,
                              NVector2DT<int> const& offset)
{
    Guarded("NDrawerOpenGL::PolyLineF", [&] {
        int const n = polygon.GetCount();
        if (n < 2 || !IsDrawingOp(params.op))
            return;
        UpdateBeforeDrawing();
        if (params.width <= 1)
        {
            float* const v = Room(vertices, 2LL * n);
            for (int i = 0; i < n; ++i)
            {
                v[2 * i] = float(X(polygon, i, offset));
                v[2 * i + 1] = float(Y(polygon, i, offset));
            }
            if (!SetUpLine(*this, params))
                return;
            GL().glVertexPointer(2, GL_FLOAT, 0, v);
            GL().glDrawArrays(GL_LINE_STRIP, 0, n);
            return;
        }
        double const w = double(params.width);
        double const k = w * 0.5 - 0.5;
        double const ratio = (w * 0.5 + 0.5) / k;
        NDrawerOpenGLGenerateLineShift(shifts, polygon, k);
        float* const v = Room(vertices, 4LL * n);
        NColor* const c = Room(colors, 2LL * n);
        NColor const full = params.color, clear = Transparent(params.color);
        for (int i = 0; i < n; ++i)
        {
            c[2 * i] = clear;
            c[2 * i + 1] = full;
        }
        NVector2DT<double> const* const s = shifts.data;
        // side +1 and -1: the fringe from the core's edge out to (w + 1) / 2.
        auto const fringe = [&](double side) {
            for (int i = 0; i < n; ++i)
            {
                double const x = X(polygon, i, offset), y = Y(polygon, i, offset);
                v[4 * i] = float(x + side * s[i].x * ratio);
                v[4 * i + 1] = float(y + side * s[i].y * ratio);
                v[4 * i + 2] = float(x + side * s[i].x);
                v[4 * i + 3] = float(y + side * s[i].y);
            }
            GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
        };
        if (!NSetGLOp(params.op))
            return;
        GL().glVertexPointer(2, GL_FLOAT, 0, v);
        GL().glColorPointer(4, GL_UNSIGNED_BYTE, 0, c);
        {
            ColorArrayOn const on;
            fringe(1.0);
            fringe(-1.0);
        }
        for (int i = 0; i < n; ++i)
        {
            double const x = X(polygon, i, offset), y = Y(polygon, i, offset);
            v[4 * i] = float(x + s[i].x);
            v[4 * i + 1] = float(y + s[i].y);
            v[4 * i + 2] = float(x - s[i].x);
            v[4 * i + 3] = float(y - s[i].y);
        }
        GL().glColor4ub(full.r, full.g, full.b, full.a);
        GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
    });
}

void NDrawerOpenGL::PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>& curve, NLineParams const& params,
                                            NVector2DT<int> const& offset)
{
    if (params.width <= 1)
    {
        PolyLineF(curve, params, offset);
        return;
    }
    Guarded("NDrawerOpenGL::PaintHorizontalPolyLine", [&] {
        int const n = curve.GetCount();
        if (n < 2 || !IsDrawingOp(params.op))
            return;
        UpdateBeforeDrawing();
        GL().glColor4ub(params.color.r, params.color.g, params.color.b, params.color.a);
        if (!NSetGLOp(params.op))
            return;
        float* const band = Room(vertices, 4LL * n);
        float* const edge = Room(vertices2, 4LL * n);
        NColor* const c = Room(colors, 2LL * n);
        float const h = float(double(params.width) * 0.5 - 0.5);
        float const up = float(offset.y) - h, down = float(offset.y) + h;
        for (int i = 0; i < n; ++i)
        {
            float const x = float(curve[i].x + double(offset.x));
            band[4 * i] = x;
            band[4 * i + 1] = float(curve[i].y + double(up));
            band[4 * i + 2] = x;
            band[4 * i + 3] = float(curve[i].y + double(down));
        }
        // One point per pixel column: each band also covers its neighbours' bands, width / 2
        // to the left and (width - 1) / 2 to the right, so steep parts stay as thick as flat
        // ones. Each pass reads the neighbour before the pass changes it.
        // After 2n passes every band covers the whole curve: more change nothing.
        int const passes = int(std::min<long long>(params.width, 2LL * n + 2));
        if (curve[1].x == curve[0].x + 1.0)
            for (int pass = 2; pass <= passes; ++pass)
            {
                auto const widen = [band](int into, int from) {
                    float const t = band[4 * from + 1], b = band[4 * from + 3];
                    band[4 * into + 1] = std::fmin(band[4 * into + 1], std::fmin(t, b));
                    band[4 * into + 3] = std::fmax(band[4 * into + 3], std::fmax(t, b));
                };
                if (pass % 2 == 0)
                    for (int j = n - 2; j >= 0; --j)
                        widen(j + 1, j);
                else
                    for (int j = 0; j + 1 < n; ++j)
                        widen(j, j + 1);
            }
        NDrawerOpenGLGenerateLineShift(shifts, curve, 1.0);
        NVector2DT<double> const* const s = shifts.data;
        NColor const full = params.color, clear = Transparent(params.color);
        for (int i = 0; i < n; ++i)
        {
            c[2 * i] = full;
            c[2 * i + 1] = clear;
        }
        // side -1 above the band (its top rows), +1 below it (its bottom rows).
        auto const fringe = [&](int row, double side) {
            for (int i = 0; i < n; ++i)
            {
                float const x = band[4 * i + row], y = band[4 * i + row + 1];
                edge[4 * i] = x;
                edge[4 * i + 1] = y;
                edge[4 * i + 2] = float(double(x) + side * s[i].x);
                edge[4 * i + 3] = float(double(y) + side * s[i].y);
            }
            GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
        };
        GL().glVertexPointer(2, GL_FLOAT, 0, edge);
        GL().glColorPointer(4, GL_UNSIGNED_BYTE, 0, c);
        {
            ColorArrayOn const on;
            fringe(0, -1.0);
            fringe(2, 1.0);
        }
        GL().glColor4ub(full.r, full.g, full.b, full.a);
        GL().glVertexPointer(2, GL_FLOAT, 0, band);
        GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
    });
}
