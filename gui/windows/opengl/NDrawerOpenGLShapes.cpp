// Rectangles, round rectangles and circles. Outlines are smoothed one-pixel line loops
// through pixel centres; fills have their edges half a pixel outside the named pixels.
// Small round fills come from cached coverage masks (one per radius), large ones are
// geometric.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NDrawerOpenGLShapeSupport.h"
#include "platform/layers/opengl/ZnGL.h"

using zn::opengl::GL;
using namespace NDrawerOpenGLShapes;

namespace
{
// The largest radius drawn from a cached mask.
constexpr int kMaskRadii = 64;

NRectT<int> Ordered(NRectT<int> r) noexcept
{
    return NRectT<int>(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                       std::max(r.top, r.bottom));
}

void Color(NColor c)
{
    GL().glColor4ub(c.r, c.g, c.b, c.a);
}

// Clip, colour and blend function of a shape; false when the operation draws nothing.
bool SetUp(NDrawerOpenGL& drawer, NColor color, NColorOp::Enum op)
{
    if (!IsDrawingOp(op))
        return false;
    drawer.UpdateBeforeDrawing();
    Color(color);
    return NSetGLOp(op);
}

// A round shape drawn from its mask leaves the pixels the mask does not cover alone, as the
// software drawer's shapes do: Copy, and the operations whose blend ignores alpha, would
// otherwise write the mask's whole square. Fragments of alpha 0 are dropped for the scope.
struct UncoveredPixelsKept
{
    UncoveredPixelsKept()
    {
        GL().glAlphaFunc(GL_GREATER, 0.0f);
        GL().glEnable(GL_ALPHA_TEST);
    }
    ~UncoveredPixelsKept() { GL().glDisable(GL_ALPHA_TEST); }
    UncoveredPixelsKept(UncoveredPixelsKept const&) = delete;
    UncoveredPixelsKept& operator=(UncoveredPixelsKept const&) = delete;
};

// Whether a round fill may come from a mask. Copy of a transparent colour writes its colour
// (at alpha 0) over the covered pixels, which the dropped fragments of a mask cannot do: that
// one goes the geometric way.
bool FromMask(int radius, NColor color, NColorOp::Enum op) noexcept
{
    return radius <= kMaskRadii && !(op == NColorOp::Copy && color.a == 0);
}

// Half a pixel outside an inclusive pixel edge, in double precision (ints far out stay exact).
float Outside(int v, double side) noexcept
{
    return float(double(v) + side * 0.5);
}
} // namespace

void NDrawerOpenGL::ComputeTempSinCos(double radius, int count, char cornerForm)
{
    double* const a = Room(arcTableA, count);
    double* const b = Room(arcTableB, count);
    double const step = (std::numbers::pi / 2.0) / double(count + 1);
    for (int i = 0; i < count; ++i)
    {
        double const theta = double(i + 1) * step;
        double const s = std::sin(theta), c = std::cos(theta);
        if (cornerForm == 0)
        {
            a[i] = radius * s;
            b[i] = radius * c;
        }
        else
        {
            a[i] = radius - radius * c;
            b[i] = radius - radius * s;
        }
    }
}

void NDrawerOpenGL::Rectangle(NRectT<int> r, NColor color, NColorOp::Enum op)
{
    Guarded("NDrawerOpenGL::Rectangle", [&] {
        if (!SetUp(*this, color, op))
            return;
        NRectT<int> const q = Ordered(r);
        GL().glLineWidth(1.0f);
        GL().glBegin(GL_LINE_LOOP);
        GL().glVertex2d(q.left, q.top);
        GL().glVertex2d(q.right, q.top);
        GL().glVertex2d(q.right, q.bottom);
        GL().glVertex2d(q.left, q.bottom);
        GL().glEnd();
    });
}

void NDrawerOpenGL::FillRectangle(NRectT<int> r, NColor color, NColorOp::Enum op)
{
    Guarded("NDrawerOpenGL::FillRectangle", [&] {
        if (!SetUp(*this, color, op))
            return;
        NRectT<int> const q = Ordered(r);
        GL().glBegin(GL_QUADS);
        GL().glVertex2f(Outside(q.left, -1), Outside(q.top, -1));
        GL().glVertex2f(Outside(q.right, 1), Outside(q.top, -1));
        GL().glVertex2f(Outside(q.right, 1), Outside(q.bottom, 1));
        GL().glVertex2f(Outside(q.left, -1), Outside(q.bottom, 1));
        GL().glEnd();
    });
}

void NDrawerOpenGL::FillRectangleGradient(NRectT<int> r, NColor first, NColor second, NOrientation::Enum orientation,
                                          NColorOp::Enum op)
{
    Guarded("NDrawerOpenGL::FillRectangleGradient", [&] {
        if (r.right < r.left || r.bottom < r.top || !IsDrawingOp(op))
            return;
        UpdateBeforeDrawing();
        if (!NSetGLOp(op))
            return;
        bool const across = orientation == NOrientation::Horizontal;
        int const start = across ? r.left : r.top, end = across ? r.right : r.bottom;
        int const low = across ? r.top : r.left, high = across ? r.bottom : r.right;
        // The two colours sit on the centres of the first and last pixel rows (as in the
        // software drawer), not on the outer edges: the half pixel beyond each centre keeps
        // its end colour. A single row takes the first colour.
        double const positions[4] = {double(start) - 0.5, double(start), double(end), double(end) + 0.5};
        NColor const colours[4] = {first, first, end > start ? second : first, end > start ? second : first};
        GL().glBegin(GL_QUAD_STRIP);
        for (int i = 0; i < 4; ++i)
        {
            Color(colours[i]);
            float const along = float(positions[i]);
            if (across)
            {
                GL().glVertex2f(along, Outside(low, -1));
                GL().glVertex2f(along, Outside(high, 1));
            }
            else
            {
                GL().glVertex2f(Outside(low, -1), along);
                GL().glVertex2f(Outside(high, 1), along);
            }
        }
        GL().glEnd();
    });
}

void NDrawerOpenGL::RoundRectangle(NRectT<int> r, int radius, NColor color, NColorOp::Enum op)
{
    Guarded("NDrawerOpenGL::RoundRectangle", [&] {
        // Limited to half the shorter side as in the software drawer, so corners never overlap.
        NRectT<int> const q = Ordered(r);
        long long const l = q.left, t = q.top, R = q.right, B = q.bottom;
        long long const rr = std::min({(long long)radius, (R - l) / 2, (B - t) / 2});
        if (rr < 1)
        {
            Rectangle(r, color, op);
            return;
        }
        if (!SetUp(*this, color, op))
            return;
        GL().glLineWidth(1.0f);
        int const k = int(rr);
        ComputeTempSinCos(double(k), k, 1);
        double const* const A = arcTableA.data;
        double const* const Bt = arcTableB.data;
        float* v = Room(vertices, 2LL * (4LL * k + 8));
        float* const first = v;
        auto const put = [&v](double x, double y) {
            *v++ = float(x);
            *v++ = float(y);
        };
        double const L = double(l), T = double(t), Rx = double(R), By = double(B), rd = double(k);
        put(L + rd, T);
        put(Rx - rd, T);
        for (int i = 0; i < k; ++i)
            put(Rx - Bt[i], T + A[i]);
        put(Rx, T + rd);
        put(Rx, By - rd);
        for (int i = 0; i < k; ++i)
            put(Rx - A[i], By - Bt[i]);
        put(Rx - rd, By);
        put(L + rd, By);
        for (int i = 0; i < k; ++i)
            put(L + Bt[i], By - A[i]);
        put(L, By - rd);
        put(L, T + rd);
        for (int i = 0; i < k; ++i)
            put(L + A[i], T + Bt[i]);
        GL().glVertexPointer(2, GL_FLOAT, 0, first);
        GL().glDrawArrays(GL_LINE_LOOP, 0, 4 * k + 8);
    });
}

void NDrawerOpenGL::FillRoundRectangle(NRectT<int> r, int radius, NColor color, NColorOp::Enum op)
{
    Guarded("NDrawerOpenGL::FillRoundRectangle", [&] {
        if (!IsDrawingOp(op))
            return;
        NRectT<int> const q = Ordered(r);
        long long const l = q.left, t = q.top, R = q.right, B = q.bottom;
        long long const m = std::min(R - l + 1, B - t + 1);
        long long const rho = std::min((long long)radius, (m - 1) / 2);
        if (rho <= 0)
        {
            FillRectangle(q, color, op);
            return;
        }
        int const p = int(rho);
        if (FromMask(p, color, op))
        {
            NAlphaMask& corner = cornerMasks[p - 1];
            if (corner.IsEmpty())
            {
                corner.Create(NVector2DT<int>(2 * p, 2 * p));
                corner.Fill(0);
                corner.FillRoundRectangle(NRectT<int>(0, 0, 2 * p - 1, 2 * p - 1), p, NAlphaOp::Set{255});
            }
            int const L = q.left, T = q.top, Rr = q.right, Bb = q.bottom;
            {
                UncoveredPixelsKept const kept;
                AlphaMask(NRectT<int>(L, T, L + p - 1, T + p - 1), corner, NVector2DT<int>(0, 0), color, op);
                AlphaMask(NRectT<int>(L, Bb - p + 1, L + p - 1, Bb), corner, NVector2DT<int>(0, p), color, op);
                AlphaMask(NRectT<int>(Rr - p + 1, T, Rr, T + p - 1), corner, NVector2DT<int>(p, 0), color, op);
                AlphaMask(NRectT<int>(Rr - p + 1, Bb - p + 1, Rr, Bb), corner, NVector2DT<int>(p, p), color, op);
            }
            FillRectangle(NRectT<int>(L + p, T, Rr - p, T + p - 1), color, op);
            FillRectangle(NRectT<int>(L + p, Bb - p + 1, Rr - p, Bb), color, op);
            FillRectangle(NRectT<int>(L, T + p, Rr, Bb - p), color, op);
            return;
        }
        if (!SetUp(*this, color, op))
            return;
        ComputeTempSinCos(double(p), p, 1);
        double const* const A = arcTableA.data;
        double const* const Bt = arcTableB.data;
        float* v = Room(vertices, 2LL * (4LL * p + 4));
        float* const first = v;
        auto const put = [&v](double x, double y) {
            *v++ = float(x);
            *v++ = float(y);
        };
        double const L = double(l) - 0.5, T = double(t) - 0.5, Rr = double(R) + 0.5, Bb = double(B) + 0.5;
        double const rd = double(p);
        put(L, T + rd);
        put(L, Bb - rd);
        for (int i = 0; i < p; ++i)
        {
            put(L + A[i], T + Bt[i]);
            put(L + A[i], Bb - Bt[i]);
        }
        for (int i = 0; i < p; ++i)
        {
            put(Rr - Bt[i], T + A[i]);
            put(Rr - Bt[i], Bb - A[i]);
        }
        put(Rr, T + rd);
        put(Rr, Bb - rd);
        GL().glVertexPointer(2, GL_FLOAT, 0, first);
        GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4 * p + 4);
    });
}

namespace
{
// The 4r + 4 points of a circle of radius rf around (cx, cy) from the centre-form arc tables
// scaled by f, clockwise on screen from the top, written with the given stride in floats.
void CirclePoints(float* v, int stride, double cx, double cy, double rf, double const* A, double const* B, int r,
                  double f)
{
    auto const put = [&v, stride](double x, double y) {
        v[0] = float(x);
        v[1] = float(y);
        v += stride;
    };
    put(cx, cy - rf);
    for (int i = 0; i < r; ++i)
        put(cx + A[i] * f, cy - B[i] * f);
    put(cx + rf, cy);
    for (int i = 0; i < r; ++i)
        put(cx + B[i] * f, cy + A[i] * f);
    put(cx, cy + rf);
    for (int i = 0; i < r; ++i)
        put(cx - A[i] * f, cy + B[i] * f);
    put(cx - rf, cy);
    for (int i = 0; i < r; ++i)
        put(cx - B[i] * f, cy - A[i] * f);
}
} // namespace

void NDrawerOpenGL::Circle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op)
{
    Guarded("NDrawerOpenGL::Circle", [&] {
        if (!IsDrawingOp(op))
            return;
        if (radius < 1)
        {
            SetPixel(centre, color);
            return;
        }
        if (!SetUp(*this, color, op))
            return;
        GL().glLineWidth(1.0f);
        ComputeTempSinCos(double(radius), radius, 0);
        float* const v = Room(vertices, 2LL * (4LL * radius + 4));
        CirclePoints(v, 2, double(centre.x), double(centre.y), double(radius), arcTableA.data, arcTableB.data, radius,
                     1.0);
        GL().glVertexPointer(2, GL_FLOAT, 0, v);
        GL().glDrawArrays(GL_LINE_LOOP, 0, 4 * radius + 4);
    });
}

void NDrawerOpenGL::FillCircle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op)
{
    Guarded("NDrawerOpenGL::FillCircle", [&] {
        if (!IsDrawingOp(op))
            return;
        if (radius < 1)
        {
            SetPixel(centre, color);
            return;
        }
        int const r = radius;
        if (FromMask(r, color, op))
        {
            NAlphaMask& disc = discMasks[r - 1];
            if (disc.IsEmpty())
            {
                disc.Create(NVector2DT<int>(2 * r + 1, 2 * r + 1));
                disc.Fill(0);
                disc.FillCircle(NVector2DT<int>(r, r), r, NAlphaOp::Set{255});
            }
            long long const cx = centre.x, cy = centre.y;
            if (cx - r < INT32_MIN || cx + r > INT32_MAX || cy - r < INT32_MIN || cy + r > INT32_MAX)
                return;
            UncoveredPixelsKept const kept;
            AlphaMask(NRectT<int>(int(cx - r), int(cy - r), int(cx + r), int(cy + r)), disc, NVector2DT<int>(0, 0),
                      color, op);
            return;
        }
        if (!SetUp(*this, color, op))
            return;
        double const ri = double(r) - 0.5, ro = double(r) + 0.5;
        ComputeTempSinCos(ri, r, 0);
        long long const pairs = 4LL * r + 5;
        float* const v = Room(vertices, 4 * pairs);
        NColor* const c = Room(colors, 2 * pairs);
        double const cx = double(centre.x), cy = double(centre.y);
        CirclePoints(v, 4, cx, cy, ri, arcTableA.data, arcTableB.data, r, 1.0);
        CirclePoints(v + 2, 4, cx, cy, ro, arcTableA.data, arcTableB.data, r, ro / ri);
        int const last = int(pairs) - 1;
        for (int k = 0; k < 4; ++k)
            v[4 * last + k] = v[k];
        NColor const full = color, clear = Transparent(color);
        for (int i = 0; i <= last; ++i)
        {
            c[2 * i] = full;
            c[2 * i + 1] = clear;
        }
        // The disc through every inner point, then the ring fading from it to transparent.
        GL().glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), v);
        GL().glDrawArrays(GL_POLYGON, 0, 4 * r + 4);
        GL().glVertexPointer(2, GL_FLOAT, 0, v);
        GL().glColorPointer(4, GL_UNSIGNED_BYTE, 0, c);
        ColorArrayOn const on;
        GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, int(2 * pairs));
    });
}
