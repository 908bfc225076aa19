/*
 * Draws outlined and filled rectangles, rounded rectangles, circles and polygons by handing pixels
 * inside clipRect, with a coverage of 1 to 255, to the operation op. Curved shapes work out
 * offsets from a centre in 64 bits and go through ShapePixel, ShapeSpan and ShapeColumn, which do
 * the clipping before narrowing to int. Polygons take another path: corners become non-horizontal
 * edges, FillPolygonProcessing sorts them and sweeps a working list down the lines, and
 * PolygonSpans paints one line of that list. The drawing entry points test HasShapeTarget before
 * anything else, and the helpers rely on that. Right and bottom limits are inclusive throughout.
 */
#pragma once

// Rectangles, circles and polygons of NBitmap; included at the end of NBitmap.h.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace NBitmapShapesDetail
{
// Sorts each axis so that left <= right and top <= bottom. The loops that use the result count
// upward and would draw nothing between swapped sides.
inline NRectT<int> Ordered(NRectT<int> r) noexcept
{
    return NRectT<int>(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                       std::max(r.top, r.bottom));
}

// The rim coverage of an offset from a disc's centre: 255 inside, falling over one pixel.
inline unsigned char EdgeCoverage(int radius, long long dx, long long dy) noexcept
{
    // The value is radius + 1 minus the distance, clamped to 0..1. For radius 5 the offset (4, 4)
    // lies 5.657 away, which leaves 0.343 and a coverage of 87; any offset within the radius gives
    // 255.
    float const d = float(radius) + 1.0f - std::sqrt(float(dx * dx + dy * dy));
    return (unsigned char)(int)((d < 0.0f ? 0.0f : d > 1.0f ? 1.0f : d) * 255.0f);
}

// The half width of a disc's row whose centre lies |dy| - 0.5 from the centre row.
inline long long HalfWidth(int radius, long long dy, float round) noexcept
{
    // Measuring to the row's edge nearer the centre keeps rows that the disc only partly enters.
    // For radius 5 and dy 3, h is 2.5 and the root 4.33, so a round of 0.5 gives 4 and one of 0.99
    // gives 5.
    float const h = float(dy < 0 ? -dy : dy) - 0.5f;
    float const under = float(radius) * float(radius) - h * h;
    return under < 0.0f ? 0 : (long long)(std::sqrt(under) + round);
}

// A coordinate moved by an offset, kept inside int.
inline int Moved(long long v) noexcept
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int(v);
}
// Cuts towards zero and pins values beyond int to its ends, because converting an out-of-range
// double to int is undefined. NaN returns false and leaves out untouched.
inline bool Truncated(double v, int& out) noexcept
{
    if (std::isnan(v))
        return false;
    out = v <= double(INT32_MIN) ? INT32_MIN : v >= double(INT32_MAX) ? INT32_MAX : int(v);
    return true;
}

// A polygon's corner moved by the offset, in whole pixels; false for one that is not a number.
inline bool Corner(NVector2DT<int> p, NVector2DT<int> offset, NVector2DT<int>& out) noexcept
{
    out = NVector2DT<int>(Moved((long long)p.x + offset.x), Moved((long long)p.y + offset.y));
    return true;
}
// The offset is added before the fraction is cut, so 2.7 moved by 1 becomes 3. If x is NaN, y is
// not evaluated and out is only partly meaningful.
inline bool Corner(NVector2DT<double> p, NVector2DT<int> offset, NVector2DT<int>& out) noexcept
{
    return Truncated(p.x + offset.x, out.x) && Truncated(p.y + offset.y, out.y);
}

// Hands edge(from, to) each side of the closed polygon, from the last corner round to it; false,
// with nothing handed on, when there is no corner or one is not a number (the polygon is then
// undefined and nothing is drawn).
template <class Point, class Edge>
bool PolygonEdges(NPolygonT<Point> const& points, NVector2DT<int> offset, Edge const& edge)
{
    int const n = points.GetCount();
    NVector2DT<int> previous, p;
    // Starting from the last corner closes the outline without a special case after the loop. A
    // single corner yields one side from the point to itself.
    if (n < 1 || !Corner(points[n - 1], offset, previous))
        return false;
    for (int i = 0; i < n; ++i)
    {
        // Sides before a failing corner have already reached edge by now, so a caller must discard
        // what it collected when the result is false, as both FillPolygon overloads do.
        if (!Corner(points[i], offset, p))
            return false;
        edge(previous, p);
        previous = p;
    }
    return true;
}
} // namespace NBitmapShapesDetail

inline int32_t NBitmap::PolygonEdgeX(PolygonEdge const& e, long long line) noexcept
{
    // Exact from the edge's ends on every line, so no error builds up along tall edges;
    // 128-bit on the way, as ends far apart would overflow 64 bits.
    long long const step = (long long)(((__int128)((long long)e.xBottom - e.xTop) * (line - e.yTop) * 65536) /
                                       ((long long)e.yBottom - e.yTop));
    return int32_t(uint32_t(uint64_t(((long long)e.xTop << 16) + step)));
}

inline void NBitmap::AddPolygonEdge(PolygonEdgeList& edges, NVector2DT<int> from, NVector2DT<int> to)
{
    // Horizontal sides would divide by zero in PolygonEdgeX. They can be dropped because the sides
    // meeting at their ends stay active on that line, and the span between those still fills it.
    if (from.y == to.y)
        return;
    PolygonEdge e;
    bool const down = from.y < to.y;
    NVector2DT<int> const top = down ? from : to, bottom = down ? to : from;
    e.xTop = top.x, e.yTop = top.y, e.xBottom = bottom.x, e.yBottom = bottom.y;
    // Edges are stored top to bottom, so the way the side originally ran survives only here;
    // PolygonSpans needs it to count windings.
    e.direction = down ? 1 : -1;
    e.xFixed = int32_t(uint32_t(top.x) << 16);
    edges.Add(e);
}

template <class Op>
void NBitmap::ShapePixel(long long x, long long y, unsigned coverage, Op const& op) noexcept
{
    // Coverage 0 leaves the pixel alone: operations such as Copy would punch a hole.
    if (coverage == 0 || x < clipRect.left || x > clipRect.right || y < clipRect.top || y > clipRect.bottom)
        return;
    // The casts to int lose nothing, since the 64-bit position has already been found inside
    // clipRect.
    op.ProcessShapePixel(*this, int(x), int(y), (unsigned char)coverage, 0);
}

template <class Op>
void NBitmap::ShapeSpan(long long y, long long x0, long long x1, unsigned coverage, Op const& op) noexcept
{
    if (coverage == 0 || y < clipRect.top || y > clipRect.bottom)
        return;
    // Clamping both ends keeps the loop as short as the visible part, however long the span. A
    // span wholly outside, or one with x0 > x1, ends up empty.
    x0 = std::max<long long>(x0, clipRect.left);
    x1 = std::min<long long>(x1, clipRect.right);
    for (long long x = x0; x <= x1; ++x)
        op.ProcessShapePixel(*this, int(x), int(y), (unsigned char)coverage, 0);
}

template <class Op>
void NBitmap::ShapeColumn(long long x, long long y0, long long y1, Op const& op) noexcept
{
    if (x < clipRect.left || x > clipRect.right)
        return;
    y0 = std::max<long long>(y0, clipRect.top);
    y1 = std::min<long long>(y1, clipRect.bottom);
    for (long long y = y0; y <= y1; ++y)
        op.ProcessShapePixel(*this, int(x), int(y), 255, 0);
}

template <class Op>
void NBitmap::Rectangle(NRectT<int> const& rect, Op op) noexcept
{
    if (!HasShapeTarget())
        return;
    NRectT<int> const r = NBitmapShapesDetail::Ordered(rect);
    ShapeSpan(r.top, r.left, r.right, 255, op);
    ShapeSpan(r.bottom, r.left, r.right, 255, op);
    // The columns leave out the first and last row, which the spans have already drawn, so that a
    // blending operation does not hit the corners twice. The 64-bit casts keep the + 1 and - 1
    // from overflowing.
    ShapeColumn(r.left, (long long)r.top + 1, (long long)r.bottom - 1, op);
    ShapeColumn(r.right, (long long)r.top + 1, (long long)r.bottom - 1, op);
}

template <class Op>
void NBitmap::FillRectangle(NRectT<int> rect, Op op) noexcept
{
    if (!HasShapeTarget())
        return;
    rect = NBitmapShapesDetail::Ordered(rect);
    if (ClipRectangle(rect))
        return;
    // An operation that offers ProcessShapeSpan gets whole rows, others get single pixels; the
    // choice is made at compile time. The count needs + 1 because right is inclusive: 2 to 5 is 4
    // pixels.
    for (int y = rect.top; y <= rect.bottom; ++y)
        if constexpr (requires { op.ProcessShapeSpan(*this, 0, 0, 1, (unsigned char)255); })
            op.ProcessShapeSpan(*this, rect.left, y, rect.right - rect.left + 1, 255);
        else
            for (int x = rect.left; x <= rect.right; ++x)
                op.ProcessShapePixel(*this, x, y, 255, 0);
}

// Draws four antialiased quarter circles, one around each centre, in the order top left, top
// right, bottom left, bottom right that sx and sy encode. Each step k is computed once and
// mirrored over the diagonal by swapping the offsets. The points at offset 0 are not drawn here;
// callers supply them.
template <class Op>
void NBitmap::ArcStep(NVector2DT<int> const* centres, int radius, Op const& op) noexcept
{
    if (radius < 1)
        return;
    static constexpr int sx[4] = {-1, 1, -1, 1};
    static constexpr int sy[4] = {-1, -1, 1, 1};
    float const r2 = float(radius) * float(radius);
    auto at = [&](int i, long long dx, long long dy, unsigned c) {
        ShapePixel(centres[i].x + sx[i] * dx, centres[i].y + sy[i] * dy, c, op);
    };
    auto rowOf = [&](long long k) { return (long long)(std::sqrt(r2 - float(k) * float(k)) + 1.0f); };
    // The steps run while k + 1 < n(k), and n only falls as k grows: find the last one.
    long long lo = 1, hi = radius; // the condition holds below hi's first failure, fails at radius
    // For radius 5 the search ends at 4: k = 3 gives n = 5 and 3 + 1 < 5 holds, while k = 4 gives
    // n = 4 and fails. Radii 1 and 2 fail at k = 1 already, leaving only the closing step.
    if (!(lo + 1 < rowOf(lo)))
        hi = lo;
    else
        while (hi - lo > 1)
        {
            long long const mid = lo + (hi - lo) / 2;
            (mid + 1 < rowOf(mid) ? lo : hi) = mid;
        }
    long long const kEnd = hi;
    // Every pixel of step k has k as one offset, so only the k that reach the clip
    // rectangle's columns or rows from some centre are walked; huge radii stay cheap.
    struct Range
    {
        long long from, to;
    } ranges[8];
    int count = 0;
    auto addAbs = [&](long long a, long long b) {
        // Turns the clip interval, relative to a centre, into a range of absolute offsets, as the
        // signs are applied later. An interval from -3 to 7 contains 0 and gives 0 to 7; one from
        // -9 to -4 gives 4 to 9.
        long long const from = a <= 0 && b >= 0 ? 0 : std::min(a < 0 ? -a : a, b < 0 ? -b : b);
        long long const to = std::max(a < 0 ? -a : a, b < 0 ? -b : b);
        ranges[count] = Range{std::max(from, 1LL), std::min(to, kEnd - 1)};
        if (ranges[count].from <= ranges[count].to)
            ++count;
    };
    for (int i = 0; i < 4; ++i)
    {
        addAbs((long long)clipRect.left - centres[i].x, (long long)clipRect.right - centres[i].x);
        addAbs((long long)clipRect.top - centres[i].y, (long long)clipRect.bottom - centres[i].y);
    }
    // The ranges must be in order of their start for done to work: it skips steps that an earlier,
    // overlapping range has drawn, so no step is blended twice.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && ranges[j].from < ranges[j - 1].from; --j)
            std::swap(ranges[j], ranges[j - 1]);
    long long done = 0; // steps up to here are drawn
    for (int q = 0; q < count; ++q)
        for (long long k = std::max(ranges[q].from, done + 1); k <= ranges[q].to; ++k)
        {
            float const s = std::sqrt(r2 - float(k) * float(k));
            // The curve crosses column k at s, and n is the row just outside it. The pair n and n
            // - 1 shares 255 by closeness: for radius 5 and k = 1, s is 4.899 and n is 5, so row 5
            // gets 229 and row 4 gets 26.
            long long const n = (long long)(s + 1.0f);
            float const e = std::fabs(float(n) - s);
            unsigned const c = unsigned(int(std::fma(-255.0f, e, 255.0f)));
            for (int i = 0; i < 4; ++i)
            {
                at(i, k, n, c);
                at(i, n, k, c);
            }
            if (c != 255)
                for (int i = 0; i < 4; ++i)
                {
                    at(i, k, n - 1, 255 - c);
                    at(i, n - 1, k, 255 - c);
                }
            done = k;
        }
    long long const k = kEnd;
    float const s = std::sqrt(r2 - float(k) * float(k));
    long long const n = (long long)(s + 1.0f);
    float const e = std::fabs(float(n) - s);
    unsigned const c = unsigned(int(std::fma(-255.0f, e, 255.0f)));
    // At the closing step the two mirrored halves meet. With n = k + 1 the inner pixel is (k, k),
    // its own mirror image, so it is drawn once per quarter. Otherwise the outer pixel itself lies
    // on the diagonal and needs no swapped twin.
    if (k < n)
    {
        for (int i = 0; i < 4; ++i)
        {
            at(i, k, n, c);
            at(i, n, k, c);
        }
        if (c != 255)
            for (int i = 0; i < 4; ++i)
                at(i, k, n - 1, 255 - c);
    }
    else
        for (int i = 0; i < 4; ++i)
            at(i, k, n, c);
}

template <class Op>
void NBitmap::RoundRectangle(NRectT<int> rect, int radius, Op op) noexcept
{
    if (!HasShapeTarget())
        return;
    NRectT<int> const q = NBitmapShapesDetail::Ordered(rect);
    long long const L = q.left, T = q.top, R = q.right, B = q.bottom;
    // The radius is held to half the shorter side so that opposite arcs cannot overlap, and a
    // negative one becomes 0. Sides of length 10 and 6 with radius 8 give 3. The 64-bit sides keep
    // R - L from overflowing.
    long long const r = std::max<long long>(0, std::min({(long long)radius, (R - L) / 2, (B - T) / 2}));
    ShapeSpan(T, L + r, R - r, 255, op);
    ShapeSpan(B, L + r, R - r, 255, op);
    ShapeColumn(L, T + r, B - r, op);
    ShapeColumn(R, T + r, B - r, op);
    // Corner centres lie inside the rectangle, so they fit int.
    NVector2DT<int> const centres[4] = {{int(L + r), int(T + r)}, {int(R - r), int(T + r)},
                                        {int(L + r), int(B - r)}, {int(R - r), int(B - r)}};
    ArcStep(centres, int(r), op);
}

template <class Op>
void NBitmap::FillRoundRectangle(NRectT<int> rect, int radius, Op op) noexcept
{
    if (!HasShapeTarget())
        return;
    using namespace NBitmapShapesDetail;
    NRectT<int> const q = Ordered(rect);
    long long const L = q.left, T = q.top, R = q.right, B = q.bottom;
    long long const r = std::max<long long>(0, std::min({(long long)radius, (R - L) / 2, (B - T) / 2}));
    int const ri = int(r);
    long long const clipTop = clipRect.top, clipBottom = clipRect.bottom;
    // The middle band stops at R - r - 1 because the right-hand corners own column R - r. The
    // left-hand corners end at L + r - 1, so the three parts meet without sharing a pixel.
    for (long long y = std::max(T, clipTop); y <= std::min(T + r - 1, clipBottom); ++y)
        ShapeSpan(y, L + r, R - r - 1, 255, op);
    for (long long y = std::max<long long>(B - r, clipRect.top); y <= std::min<long long>(B, clipRect.bottom); ++y)
        ShapeSpan(y, L + r, R - r - 1, 255, op);
    for (long long y = std::max<long long>(T + r, clipRect.top);
         y <= std::min<long long>(B - r - 1, clipRect.bottom); ++y)
        ShapeSpan(y, L, R, 255, op);
    long long const lc = L + r, rc = R - r;
    auto outerRow = [&](long long y, long long dy) {
        if (y < clipRect.top || y > clipRect.bottom)
            return;
        // The outermost row of a corner is nearly flat, so several neighbouring pixels are partly
        // covered and each gets its own coverage. Inner rows treat only the end pixel that way.
        long long const w = HalfWidth(ri, dy, 0.99f);
        for (long long dx = -w; dx <= -1; ++dx)
            ShapePixel(lc + dx, y, EdgeCoverage(ri, dx, dy), op);
        for (long long dx = 0; dx <= w; ++dx)
            ShapePixel(rc + dx, y, EdgeCoverage(ri, dx, dy), op);
    };
    auto innerRow = [&](long long y, long long dy) {
        if (y < clipRect.top || y > clipRect.bottom)
            return;
        long long const w = HalfWidth(ri, dy, 0.99f);
        unsigned const edge = EdgeCoverage(ri, w, dy);
        ShapePixel(lc - w, y, edge, op);
        ShapeSpan(y, lc + 1 - w, lc - 1, 255, op);
        ShapeSpan(y, rc, rc + w - 1, 255, op);
        ShapePixel(rc + w, y, edge, op);
    };
    // With radius 0 the middle rows already reach T at full width, so this row is left out.
    if (r > 0)
        outerRow(T, -r);
    // Only the corner rows inside the clip are walked.
    for (long long dy = std::max(1 - r, clipTop - T - r); dy <= std::min(-1LL, clipBottom - T - r); ++dy)
        innerRow(T + r + dy, dy);
    // Row dy = 0 belongs to the lower corners; the upper ones stop at -1, since the full-width
    // rows begin at T + r.
    for (long long dy = std::max(0LL, clipTop - B + r); dy <= std::min(r - 1, clipBottom - B + r); ++dy)
        innerRow(B - r + dy, dy);
    // Needed for radius 0 as well: the bottom band ends at R - 1, and this call then adds the
    // single pixel at (R, B).
    outerRow(B, r);
}

template <class Op>
void NBitmap::Circle(NVector2DT<int> const& centre, int radius, Op op) noexcept
{
    if (!HasShapeTarget() || radius < 0)
        return;
    long long const cx = centre.x, cy = centre.y, r = radius;
    // Rejects circles whose bounding box misses the clip. The sums are 64-bit, as centre plus
    // radius may exceed int.
    if (cx + r < clipRect.left || cx - r > clipRect.right || cy + r < clipRect.top || cy - r > clipRect.bottom)
        return;
    // ArcStep begins at offset 1, so the four points on the axes are drawn here.
    ShapePixel(cx, cy + r, 255, op);
    ShapePixel(cx, cy - r, 255, op);
    ShapePixel(cx + r, cy, 255, op);
    ShapePixel(cx - r, cy, 255, op);
    NVector2DT<int> const centres[4] = {centre, centre, centre, centre};
    ArcStep(centres, radius, op);
}

template <class Op>
void NBitmap::FillCircle(NVector2DT<int> const& centre, int radius, Op op) noexcept
{
    if (!HasShapeTarget() || radius < 0)
        return;
    using namespace NBitmapShapesDetail;
    long long const cx = centre.x, cy = centre.y, r = radius;
    if (cx + r < clipRect.left || cx - r > clipRect.right || cy + r < clipRect.top || cy - r > clipRect.bottom)
        return;
    // Limiting dy to the clip up front keeps the row count within the visible height even for a
    // huge radius.
    long long const first = std::max(clipRect.top - cy, -r), last = std::min(clipRect.bottom - cy, r);
    for (long long dy = first; dy <= last; ++dy)
    {
        long long const w = HalfWidth(radius, dy, 0.5f);
        long long const x0 = std::max(clipRect.left - cx, -w), x1 = std::min(clipRect.right - cx, w);
        // The top and bottom rows take their coverage pixel by pixel, the others only at their
        // ends. When the clip cuts the disc, these tests also pick interior pixels, which does no
        // harm because EdgeCoverage returns 255 there.
        bool const whole = (dy == first && dy < 0) || dy == last;
        for (long long dx = x0; dx <= x1; ++dx)
        {
            bool const rim = whole || dx == x0 || dx == x1;
            ShapePixel(cx + dx, cy + dy, rim ? EdgeCoverage(radius, dx, dy) : 255u, op);
        }
    }
}

template <class Op>
void NBitmap::FillPolygon(NArray<NVector2DT<int>, 3, 0> const& corners, Op op)
{
    if (!HasShapeTarget())
        return;
    PolygonEdgeList edges;
    // The index (i + 2) % 3 is the previous corner, so the sides run 2 to 0, 0 to 1 and 1 to 2.
    for (int i = 0; i < 3; ++i)
        AddPolygonEdge(edges, corners[(i + 2) % 3], corners[i]);
    FillPolygonProcessing(edges, op);
}

template <class Op>
void NBitmap::FillPolygon(NPolygonT<NVector2DT<int> > const& points, NVector2DT<int> const& offset, Op op)
{
    if (!HasShapeTarget())
        return;
    PolygonEdgeList edges;
    auto const add = [&edges](NVector2DT<int> from, NVector2DT<int> to) { AddPolygonEdge(edges, from, to); };
    if (NBitmapShapesDetail::PolygonEdges(points, offset, add))
        FillPolygonProcessing(edges, op);
}

template <class Op>
void NBitmap::FillPolygon(NPolygonT<NVector2DT<double> > const& points, NVector2DT<int> const& offset, Op op)
{
    if (!HasShapeTarget())
        return;
    PolygonEdgeList edges;
    auto const add = [&edges](NVector2DT<int> from, NVector2DT<int> to) { AddPolygonEdge(edges, from, to); };
    if (NBitmapShapesDetail::PolygonEdges(points, offset, add))
        FillPolygonProcessing(edges, op);
}

// Sweeps line by line. The working list holds the edges that touch line y, ends included, with
// xFixed valid for that line and sorted by it; PolygonSpans depends on both.
template <class Op>
void NBitmap::FillPolygonProcessing(PolygonEdgeList& edges, Op op)
{
    if (!HasShapeTarget() || edges.GetCount() == 0)
        return;
    // Ordering by yTop first lets next move through the edges once, taking them up as the sweep
    // reaches their top line.
    edges.MergeSort([](PolygonEdge const& a, PolygonEdge const& b) {
        if (a.yTop != b.yTop)
            return a.yTop < b.yTop ? -1 : 1;
        if (a.xFixed != b.xFixed)
            return a.xFixed < b.xFixed ? -1 : 1;
        if (a.xBottom != b.xBottom)
            return a.xBottom < b.xBottom ? -1 : 1;
        return a.xTop < b.xTop ? -1 : a.xTop > b.xTop ? 1 : 0;
    });
    auto const byX = [](PolygonEdgeWorking const& a, PolygonEdgeWorking const& b) {
        return a.xFixed < b.xFixed ? -1 : a.xFixed > b.xFixed ? 1 : 0;
    };
    NRectT<int> const clip = clipRect;
    int const count = edges.GetCount();
    long long y = edges[0].yTop;
    if (y > clip.bottom || clip.IsEmpty())
        return;
    PolygonWorkingList working;
    int next = 0;
    // Lines far above the clip are not stepped one by one: the fill starts a fixed lead
    // above it with the edges that cross that line, so a shape reaching far up costs no more.
    long long const lead = (long long)clip.top - PolygonLeadLines;
    if (y < lead)
    {
        y = lead;
        // Edges that start on or above the entry line are all consumed here, including those that
        // ended earlier and are skipped. The sweep below therefore only has to look for tops at y
        // + 1.
        for (; next < count && edges[next].yTop <= y; ++next)
            if (edges[next].yBottom >= y)
            {
                PolygonEdgeWorking e;
                static_cast<PolygonEdge&>(e) = edges[next];
                e.xFixed = PolygonEdgeX(e, y);
                working.Add(e);
            }
        working.MergeSort(byX);
    }
    else
        for (; next < count && edges[next].yTop == y; ++next)
        {
            PolygonEdgeWorking e;
            static_cast<PolygonEdge&>(e) = edges[next];
            working.Add(e);
        }
    // A closed outline has an edge on every line between its top and bottom, so an empty list
    // means the shape is finished.
    while (working.GetCount() > 0)
    {
        if (y >= clip.top)
            PolygonSpans(working, y, op);
        for (int i = 0; i < working.GetCount();)
        {
            PolygonEdgeWorking& e = working[i];
            // An edge stays through its yBottom line, which makes the last row of the shape part
            // of the fill. After a deletion i stands still, so that the entry now in that place is
            // tested too.
            if (y < e.yBottom)
            {
                e.xFixed = PolygonEdgeX(e, y + 1);
                ++i;
            }
            else
                working.Delete(i, 0, 1);
        }
        // New edges join after the old ones have moved on to y + 1, so the sort compares positions
        // on the same line.
        for (; next < count && edges[next].yTop == y + 1; ++next)
        {
            PolygonEdgeWorking e;
            static_cast<PolygonEdge&>(e) = edges[next];
            working.Add(e);
        }
        working.MergeSort(byX);
        if (y >= clip.bottom)
            break;
        ++y;
    }
}

// Fills by the nonzero winding rule: a span opens at one edge and closes at the edge where the
// running sum returns to 0.
template <class Op>
void NBitmap::PolygonSpans(PolygonWorkingList const& working, long long y, Op const& op) noexcept
{
    NRectT<int> const clip = clipRect;
    int const n = working.GetCount();
    long long running = clip.left;
    for (int i = 0; i < n;)
    {
        // The left end rounds up to a whole column, 2.25 to 3, and never goes back before running,
        // so a pixel painted by the previous span is not painted again.
        long long const xs = std::max(running, ((long long)working[i].xFixed + 65535) >> 16);
        if (xs > clip.right)
            return;
        int sum = 0, j = i;
        for (;; ++j)
        {
            if (j >= n)
                return; // an open edge list: no partner closes the span
            PolygonEdgeWorking const& e = working[j];
            // An edge counts half on its end lines. Where one downward side ends and the next
            // begins, 1 + 1 equals the 2 of a side passing through; at a peak the two sides give 1
            // - 1 and close at once.
            sum += (y == e.yTop || y == e.yBottom) ? e.direction : 2 * e.direction;
            if (sum == 0)
                break;
        }
        long long const xe = int16_t(uint32_t(working[j].xFixed) >> 16);
        if (xe < clip.left)
        {
            i = j + 1;
            running = xs;
            continue;
        }
        // The right end rounds down, so a thin span can come out reversed: 2.25 to 2.75 gives xs 3
        // and xe 2. Taking at least xs still paints one pixel, and slivers do not break up.
        long long const end = std::max(std::min<long long>(xe, clip.right), xs);
        if constexpr (requires { op.ProcessShapeSpan(*this, 0, 0, 1, (unsigned char)255); })
            op.ProcessShapeSpan(*this, int(xs), int(y), int(end - xs + 1), 255);
        else
            for (long long x = xs; x <= end; ++x)
                op.ProcessShapePixel(*this, int(x), int(y), 255, 0);
        running = end + 1;
        i = j + 1;
    }
}
