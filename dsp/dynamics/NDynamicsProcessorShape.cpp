#include <algorithm>
#include <cmath>

#include "base/core/NListT.h"
#include "dsp/dynamics/NDynamicsProcessor.h"

// The transfer curve builder. It works in decibels on a private point list: each point's r is
// the reciprocal slope of the segment to its right, s marks expander points with their ratio.

namespace
{

using Point = NDynamicsProcessor::ShapePoint;
using Points = NListT<Point, NItemType::Value, 1, 16>;

constexpr double kFloorDb = -140.0;
constexpr double kUnlimited = 96.0;

double ToDb(double v)
{
    return std::log(v) * 8.685889638065037;
}

double FromDb(double d)
{
    return d <= -139.9999999999 ? 0.0 : std::exp(d * 0.11512925464970228);
}

Point MakePoint(double x, double s, double r, double knee, double range, double y)
{
    return Point{x, s, r, knee, range, y};
}

// Removes points 1 .. last (inclusive); nothing when last < 1.
void RemoveFromOne(Points& pts, int last)
{
    if (last >= 1)
        pts.DeleteRange(1, last);
}

// Stable insertion sort by x; points within 1e-10 keep their order.
void SortByX(Points& pts)
{
    for (int i = 1; i < pts.GetCount(); ++i)
    {
        const Point p = pts[i];
        int j = i;
        while (j > 0 && pts[j - 1].x > p.x + 1e-10)
        {
            pts[j] = pts[j - 1];
            --j;
        }
        pts[j] = p;
    }
}

void Shift(Points& pts, int end, double dy)
{
    for (int j = 0; j < end; ++j)
        pts[j].y += dy;
}

// Walks the segments, giving each point its output level and inserting the corners that
// ranges and expanders need.
void Walk(Points& pts)
{
    int i = 1;
    while (i < pts.GetCount())
    {
        Point& P = pts[i - 1];
        Point& C = pts[i];
        const double d = (C.x - P.x) / P.r;
        const double yC = P.y + d;
        C.y = yC;
        if (C.s <= 0.0)
        {
            // Compression stops range dB above the threshold; the slope returns to the one
            // before the item.
            if (C.r > 0.0 && i != pts.GetCount() - 1 && pts[i + 1].x - 1e-10 > C.x + C.range)
                pts.Insert(i + 1, MakePoint(C.x + C.range, -1.0, P.r, C.knee, kUnlimited, yC));
            ++i;
            continue;
        }
        const Point c = C;
        double base = std::fabs(c.range - kUnlimited) < 1e-10 ? kFloorDb : c.x - c.range;
        if (base - 1e-10 <= P.x && std::fabs(P.r - 1.0) < 1e-10)
        {
            // The expansion reaches back over the previous point.
            const double yP = yC - c.s * (c.x - P.x);
            if (yP >= kFloorDb)
            {
                Shift(pts, i, yP - P.y);
                pts[i - 1].r = c.s;
                ++i;
            }
            else
            {
                pts.Insert(i, MakePoint(c.x + (kFloorDb - yC) / c.s, c.s, c.s, c.knee, c.range, kFloorDb));
                RemoveFromOne(pts, i - 1);
                i = 3;
            }
            continue;
        }
        // The expansion never reaches past the middle of the segment.
        base = std::max(base, (P.x + c.x) / 2);
        const double yB = yC + c.s * (base - c.x);
        if (yB > kFloorDb)
        {
            const double previousY = P.y;
            C.r = P.r;
            pts.Insert(i, MakePoint(base, c.s, c.s, c.knee, kUnlimited, yB));
            const double shift = std::min(yB - (previousY + d / 2), 0.0);
            if (shift != 0.0)
                Shift(pts, i, shift);
            i += 2;
        }
        else
        {
            pts.Insert(i, MakePoint(c.x + (kFloorDb - yC) / c.s, c.s, c.r, c.knee, kUnlimited, kFloorDb));
            RemoveFromOne(pts, i - 1);
            i = 3;
        }
    }
}

// Everything below -140 dB output is cut there: the first point under it moves to where its
// segment crosses -140 dB.
void ApplyFloor(Points& pts)
{
    int k = -1;
    for (int j = 0; j < pts.GetCount(); ++j)
        if (pts[j].y + 1e-10 >= kFloorDb)
        {
            k = j;
            break;
        }
    if (k <= 0)
        return; // k < 0: nothing reaches -140 dB; the points stay as they are
    Point& a = pts[k - 1];
    Point const& b = pts[k];
    if (b.y != a.y)
        a.x = a.x + (b.x - a.x) * (kFloorDb - a.y) / (b.y - a.y);
    for (int j = 0; j < k; ++j)
        pts[j].y = kFloorDb;
}

void ApplyGate(Points& pts, NDynamicsProcessor::GateSettings const& gate)
{
    const double gx = ToDb(gate.threshold);
    const double fy = ToDb(std::max(gate.floor, 1e-40));
    const int count = pts.GetCount();
    int k = count - 1;
    if (count < 3)
        k = 1;
    else
        for (int j = 1; j <= count - 2; ++j)
            if (pts[j].x + 1e-10 >= gx)
            {
                k = j;
                break;
            }
    double yG = pts[k - 1].y;
    const double w = pts[k].x - pts[k - 1].x;
    if (w != 0.0)
        yG += (pts[k].y - pts[k - 1].y) * (gx - pts[k - 1].x) / w;
    RemoveFromOne(pts, k - 1);
    pts.Insert(1, MakePoint(gx, -1.0, 1.0, gate.knee, kUnlimited, yG));
    pts.Insert(1, MakePoint(gx - gate.range, -1.0, 1.0, gate.knee, kUnlimited, fy));
    pts[0].y = std::min(pts[0].y, fy);
}

void AppendPoint(NEnvelope& curve, double x, double y, double knee)
{
    auto* p = new NEnvelopeItem(x, y, 0.0);
    p->SmoothX1 = knee;
    p->SmoothX2 = knee;
    curve.points.Add(p);
}

} // namespace

double NDynamicsProcessor::CreateShape(ItemSettings* items, int count, GateSettings* gate, NEnvelope& curve,
                                       double top, char extend)
{
    {
        auto* origin = new NEnvelopeItem(0.0, 0.0, 0.0);
        origin->flags &= uint8_t(~3u);
        curve.points.Add(origin);
    }
    Points pts;
    pts.Add(MakePoint(kFloorDb, -1.0, 1.0, 0.0, kUnlimited, kFloorDb));
    double smallest = 1.7e308;
    for (int j = 0; j < count; ++j)
    {
        ItemSettings const& it = items[j];
        const double ratio = std::fabs(it.ratio - 20.0) < 1e-10 ? 1.7e308 : it.ratio;
        if (it.compressor)
            pts.Add(MakePoint(ToDb(it.threshold), -1.0, ratio, it.knee, it.range, 0.0));
        else
            pts.Add(MakePoint(ToDb(it.threshold), ratio, 1.0, it.knee, it.range, 0.0));
        smallest = std::min(smallest, it.threshold);
    }
    pts.Add(MakePoint(top, -1.0, 1.0, 0.0, kUnlimited, 0.0));
    SortByX(pts);
    Walk(pts);
    ApplyFloor(pts);
    if (gate)
        ApplyGate(pts, *gate);
    for (int j = 0; j < pts.GetCount(); ++j)
        AppendPoint(curve, FromDb(pts[j].x), FromDb(pts[j].y), pts[j].knee);
    const int n = pts.GetCount();
    if (extend && n >= 2 && std::fabs(pts[n - 1].x - pts[n - 2].x) >= 1e-10)
    {
        Point const& last = pts[n - 1];
        Point const& prev = pts[n - 2];
        const double y64 = last.y + (last.y - prev.y) * (64.0 - last.x) / (last.x - prev.x);
        AppendPoint(curve, FromDb(64.0), FromDb(y64), 0.0);
    }
    curve.Sort();
    curve.DeleteDuplicities();
    if (curve.GetCount() > 0)
    {
        curve.Point(0).flags |= 1;
        curve.Point(curve.GetCount() - 1).flags |= 1;
    }
    curve.CopyToSnapshot();
    curve.BumpChangeStamp();
    return smallest;
}
