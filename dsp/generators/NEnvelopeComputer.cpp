/*
 * Turns the points of an envelope into a list of segments ordered by their end positions, then
 * answers lookups from that list. Initialize decides whether the list is stale and calls Build,
 * which appends one segment per pair of neighbouring points, fills in the smooth ones once their
 * neighbours exist, and finally rounds the corners. A segment starts where the previous one ends,
 * so only ends are stored and searched. Get keeps its place in currentSegment between calls, while
 * GetIncreasing and GetByIndices find their own way and hand whole runs to a segment. An empty
 * list yields zeros.
 */
#include "dsp/generators/NEnvelopeComputer.h"

#include <cmath>
#include <utility>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"

using V2 = NVector2DT<double>;

namespace
{
[[noreturn]] void ThrowInvalidType()
{
    throw NException(NStringT<60>(), NStringT<60>("Invalid control point type."), 0);
}

inline V2 At(NEnvelopeItem const& p) noexcept { return V2(p.x, p.y); }
} // namespace

NEnvelopeComputer::NEnvelopeComputer(NEnvelope& envelope)
{
    // The lists free themselves if the build throws.
    Initialize(envelope, 0, 0);
}

NEnvelopeComputer::NEnvelopeComputer(NEnvelopeComputer const& other)
{
    *this = other;
}

NEnvelopeComputer& NEnvelopeComputer::operator=(NEnvelopeComputer const& other)
{
    if (this == &other)
        return *this;
    lastPosition = other.lastPosition;
    currentSegment = other.currentSegment;
    MinX = other.MinX;
    MaxX = other.MaxX;
    silenceStart = other.silenceStart;
    segments = other.segments;
    builtStamp = -1;
    builtEnvelope = nullptr;
    return *this;
}

void NEnvelopeComputer::Clear()
{
    // The null pointer alone makes the next Initialize rebuild, since it equals no envelope's
    // address. Until then lookups see an empty list and return 0.
    builtEnvelope = nullptr;
    segments.Clear();
}

bool NEnvelopeComputer::Initialize(NEnvelope& envelope, char ignoreSnapshot, char force)
{
    // The lock spans both the stamp test and the build, so an owner that changes points under the
    // exclusive lock cannot slip in between them.
    NLockerT<1> guard(envelope.synchronizer, true, 0);
    currentSegment = 0;
    lastPosition = envelope.MinX;
    MinX = envelope.MinX;
    MaxX = envelope.MaxX;
    if (!force && envelope.changeStamp != 0 && builtStamp == envelope.changeStamp && builtEnvelope == &envelope)
        return false;
    Build(envelope, ignoreSnapshot);
    return true;
}

// With n >= 2 points the list first holds n + 1 segments: segments[k] ends at point k and
// segments[k + 1] starts there. CompletePending and SmoothCorners index by that rule, so each path
// through AppendPair that returns must append exactly one segment.
void NEnvelopeComputer::Build(NEnvelope& envelope, char ignoreSnapshot)
{
    builtStamp = envelope.changeStamp;
    builtEnvelope = &envelope;
    segments.Clear(0, 0);
    silenceStart = kEndless;
    const int n = envelope.GetCount();
    if (n == 0)
    {
        segments.Add(ItemConstant(kEndless, (envelope.MinY + envelope.MaxY) / 2.0));
        return;
    }
    if (n == 1)
    {
        segments.Add(ItemConstant(kEndless, envelope.Point(0).y));
        return;
    }

    PointCopy pointCopy;
    pointCopy.points.AllocateUp(n);
    for (int i = 0; i < n; ++i)
        pointCopy.points.Add(envelope.Point(i));
    if (!ignoreSnapshot && (envelope.envelopeFlags & NEnvelope::kSnapshotInUse))
    {
        const int m = n < NEnvelope::kSnapshotSize ? n : NEnvelope::kSnapshotSize;
        bool unsorted = false;
        for (int i = 0; i < m; ++i)
        {
            NEnvelopeItem& p = pointCopy.Point(i);
            // as_const selects the read-only operator[], which gives a zero point for a slot not
            // made; the other overload would allocate and change the envelope under a shared lock.
            // Type, flags, cx and smoothing type still come from the envelope's own point.
            NEnvelopeItem const& s = std::as_const(envelope.snapshot)[i];
            p.x = s.x;
            p.y = s.y;
            p.c = s.c;
            p.SmoothX1 = s.SmoothX1;
            p.SmoothX2 = s.SmoothX2;
            if (i > 0 && p.x < pointCopy.Point(i - 1).x)
                unsorted = true;
        }
        // Checks the seam between the last point taken from the snapshot and the first one beyond
        // it, which the loop does not compare.
        if (n > NEnvelope::kSnapshotSize && pointCopy.Point(32).x < pointCopy.Point(31).x)
            unsorted = true;
        // Snapshot values may carry a point past its neighbour, and segment ends must ascend for
        // the searches to work. Whole points are sorted, so each keeps its type and flags.
        if (unsorted)
            pointCopy.points.MergeSort(NStaticList<NEnvelopeItem, 8>::ComparatorUserFunction{
                [](NEnvelopeItem const& a, NEnvelopeItem const& b) { return NEnvelopeComparePoints(a, b); }});
    }

    PendingList pending;
    pending.AllocateSpecific(2 * n);
    // Room for the worst case: n + 1 segments plus one joint per point. Three points give 4
    // segments and at most 3 joints, which is 7.
    segments.AllocateUp(2 * n + 1);
    segments.Add(ItemConstant(pointCopy.Point(0).x, pointCopy.Point(0).y));
    // The last point starts no segment, so its type is not read here.
    for (int i = 0; i + 1 < n; ++i)
        AppendPair(pointCopy, pending, i, n);
    segments.Add(ItemConstant(kEndless, pointCopy.Point(n - 1).y));
    CompletePending(pending);
    SmoothCorners(pointCopy);
}

void NEnvelopeComputer::AppendPair(PointCopy const& pointCopy, PendingList& pending, int i, int n)
{
    NEnvelopeItem const& p = pointCopy.Point(i);
    NEnvelopeItem const& q = pointCopy.Point(i + 1);
    // A vertical jump still gets its segment, to keep the index rule. When both x are equal it has
    // no width and the searches step over it, so a lookup exactly at the jump gets what follows
    // it.
    if (std::fabs(q.x - p.x) <= 1e-8)
    {
        segments.Add(ItemConstant(q.x, p.y));
        return;
    }
    const V2 P = At(p), Q = At(q);
    switch (p.type)
    {
    case NEnvelopeItemType::kStairs:
    {
        const double N = p.GetRepeatCount();
        // A single stair is just the start level held up to q.x. With integral curvature, c = 0.1
        // gives 0.64, raised to 1, and lands here; c = 0.25 gives 4 stairs.
        if (N <= 1.0)
            segments.Add(ItemConstant(q.x, p.y));
        else
            segments.Add(ItemStairs(P, Q, N));
        return;
    }
    case NEnvelopeItemType::kPulses: segments.Add(ItemPulses(P, Q, p.GetRepeatCount(), p.c)); return;
    case NEnvelopeItemType::kSaw: segments.Add(ItemSaw(P, Q, p.GetRepeatCount(), p.c)); return;
    case NEnvelopeItemType::kTriangles: segments.Add(ItemTriangles(P, Q, p.GetRepeatCount(), p.c)); return;
    case NEnvelopeItemType::kSines: segments.Add(ItemSines(P, Q, p.GetRepeatCount(), p.c)); return;
    default: break;
    }
    // Must precede the table lookup below, which is indexed by the type.
    if (p.type < 0 || p.type >= NEnvelopeItemType::KeywordCount)
        ThrowInvalidType();
    const uint8_t caps = NEnvelopeItemTypeInfo::Infos[p.type].capabilities;
    // A type shaped by neither cx nor c takes its slopes from its surroundings, so it is only
    // recorded here. This comes before the equal-level shortcut because such a curve can bow
    // between two equal levels.
    if (!(caps & (NEnvelopeItemTypeInfo::kUsesCx | NEnvelopeItemTypeInfo::kUsesC)))
    {
        NEnvelopeComputerItemToInitialize record;
        record.index = segments.GetCount();
        record.type = p.type;
        record.before = At(pointCopy.Point(i > 0 ? i - 1 : 0));
        record.p = P;
        record.q = Q;
        record.after = At(pointCopy.Point(i + 2 < n ? i + 2 : n - 1));
        pending.Add(record);
        segments.Add(ItemPlaceholder());
        return;
    }
    if (std::fabs(p.y - q.y) < 1e-10)
    {
        segments.Add(ItemConstant(q.x, p.y));
        return;
    }
    // Only the curvatures the type uses count: a leftover cx on a type that ignores it still gives
    // a straight line.
    const bool curved = ((caps & NEnvelopeItemTypeInfo::kUsesCx) && std::fabs(p.cx) >= 1e-10) ||
                        ((caps & NEnvelopeItemTypeInfo::kUsesC) && std::fabs(p.c) >= 1e-10);
    if (!curved)
    {
        segments.Add(ItemLinear(P, Q));
        return;
    }
    switch (p.type)
    {
    case NEnvelopeItemType::kMode1: segments.Add(ItemQuadratic(P, Q, p.c)); return;
    case NEnvelopeItemType::kMode2: segments.Add(ItemFourthOrder(P, Q, p.c)); return;
    case NEnvelopeItemType::kMode3: segments.Add(ItemExponencial(P, Q, p.c)); return;
    case NEnvelopeItemType::kFree1: segments.Add(ItemBezier(P, Q, p.cx, p.c)); return;
    case NEnvelopeItemType::kDouble1: segments.Add(ItemDoubleFourthOrder(P, Q, p.c)); return;
    case NEnvelopeItemType::kDouble2: segments.Add(ItemDoubleExponential(P, Q, p.c)); return;
    default: ThrowInvalidType();
    }
}

void NEnvelopeComputer::CompletePending(PendingList const& pending)
{
    for (int r = 0; r < pending.GetCount(); ++r)
    {
        NEnvelopeComputerItemToInitialize const& rec = pending[r];
        const V2 P = rec.p, Q = rec.q, B = rec.before, A = rec.after;
        double s0 = 0.0, s1 = 0.0;
        if (rec.type == NEnvelopeItemType::kSmooth2)
        {
            // The tangent is the mean of the two chord slopes, but stays 0 where P is no higher
            // than its lower neighbour. For B (0, 0), P (1, 1), Q (2, 3) the slopes 1 and 2 give
            // 1.5. At the first point B equals P, so the width test fails and the tangent is 0.
            // The same formula at Q lets adjoining segments of this type share a slope.
            if (std::fabs(B.x - P.x) >= 1e-6 && std::fabs(P.x - Q.x) >= 1e-6 && P.y - 1e-10 > std::min(B.y, Q.y))
                s0 = ((Q.y - P.y) / (Q.x - P.x) + (P.y - B.y) / (P.x - B.x)) / 2.0;
            if (std::fabs(P.x - Q.x) >= 1e-6 && std::fabs(Q.x - A.x) >= 1e-6 && Q.y - 1e-10 > std::min(P.y, A.y))
                s1 = ((A.y - Q.y) / (A.x - Q.x) + (Q.y - P.y) / (Q.x - P.x)) / 2.0;
        }
        else if (rec.type == NEnvelopeItemType::kSmooth1)
        {
            // Records run left to right, so the segment before is already complete, and the
            // leading and trailing constants guarantee both neighbours exist. An end of -kEndless
            // on the right marks a neighbour still to be filled; slope 0 is used there, and that
            // neighbour then picks it up as its own starting slope.
            s0 = segments[rec.index - 1].GetDerivativeLeft(P.x);
            Item const& next = segments[rec.index + 1];
            s1 = next.GetEnd() == -kEndless ? 0.0 : next.GetDerivativeRight(Q.x);
        }
        else
            ThrowInvalidType();
        segments[rec.index] = ItemCubic(P, s0, Q, s1, Q.x);
    }
}

void NEnvelopeComputer::SmoothCorners(PointCopy const& pointCopy)
{
    const int n = pointCopy.GetCount();
    bool inZeroRun = true;
    // Runs from the last point down because inserting a joint at k + 1 shifts only segments
    // already dealt with; segments[k - 1] and segments[k] keep their places for the next point.
    for (int k = n - 1; k >= 0; --k)
    {
        NEnvelopeItem const& p = pointCopy.Point(k);
        // Points sharing an x form a jump, which stays sharp.
        if ((k > 0 && std::fabs(pointCopy.Point(k - 1).x - p.x) < 1e-8) ||
            (k + 1 < n && std::fabs(pointCopy.Point(k + 1).x - p.x) < 1e-8))
            continue;
        if (inZeroRun)
        {
            if (std::fabs(p.y) < 1e-10)
                silenceStart = p.x;
            else
                inZeroRun = false;
        }
        if (std::fabs(p.SmoothX1) < 1e-5 && std::fabs(p.SmoothX2) < 1e-5)
            continue;
        double L, R;
        pointCopy.GetSmoothWidthPosition(k, L, R);
        Item const& left = segments[k];
        Item const& right = segments[k + 1];
        const double yL = left.Get(L), yR = right.Get(R);
        if (std::fabs(yL - yR) < 1e-10 && std::fabs(yL - p.y) < 1e-10)
            continue;
        const double sL = left.GetDerivativeLeft(L), sR = right.GetDerivativeRight(R);
        Item joint = ItemCubic(V2(L, yL), sL, V2(R, yR), sR, R);
        // The control point is where the two edge tangents cross, which keeps both slopes. With L
        // = 0, R = 2, both levels 0 and slopes 1 and -1, t is 1 and the control point is (1, 1).
        // If the crossing falls outside the region, the cubic stays.
        if (p.smoothingType == NEnvelopeSmoothingType::kMode1 && std::fabs(sL - sR) >= 1e-10)
        {
            const double t = ((R - L) * sR + yL - yR) / (sR - sL);
            if (t >= 1e-10 && t <= (R - 1e-10) - L)
                joint = ItemBezier(V2(L, yL), V2(L + t, yL + sL * t), V2(R, yR), 1);
        }
        // Shortening the left segment and inserting a joint that ends at R is enough: the right
        // segment's start follows from the joint's end. The references left and right must not be
        // used after the insertion.
        segments[k].SetEnd(L);
        segments.Insert(k + 1, joint);
        if (inZeroRun && std::fabs(yR) < 1e-10)
            silenceStart = R;
        else
            inZeroRun = false;
    }
}

// Needs a non-empty list. An end belongs to the next segment: with ends 0, 1 and kEndless, x = 1
// gives index 2. The last segment takes everything beyond, and a NaN moves neither loop, leaving
// the clamped start.
int NEnvelopeComputer::FindSegment(int start, double x) const noexcept
{
    const int count = segments.GetCount();
    int k = start < 0 ? 0 : (start >= count ? count - 1 : start);
    while (k > 0 && segments[k - 1].GetEnd() > x)
        --k;
    while (k + 1 < count && segments[k].GetEnd() <= x)
        ++k;
    return k;
}

double NEnvelopeComputer::Get(double x) noexcept
{
    if (segments.GetCount() == 0)
        return 0.0;
    // Search both ways: callers such as access shapes and follower curves pass decreasing
    // positions; for non-decreasing ones this is the forward walk alone.
    currentSegment = FindSegment(currentSegment, x);
    lastPosition = x;
    return segments[currentSegment].Get(x);
}

double NEnvelopeComputer::GetFirstBeyond(double x) const noexcept
{
    const int count = segments.GetCount();
    for (int k = 0; k < count; ++k)
        if (segments[k].GetEnd() > x)
            return segments[k].Get(x);
    return count > 0 ? segments[count - 1].Get(x) : 0.0;
}

// Starts its search at the first segment and leaves currentSegment alone; only lastPosition moves,
// ending one step past the last sample.
template <class T>
void NEnvelopeComputer::GetIncreasing(T* out, double x0, double dx, int n) noexcept
{
    const int count = segments.GetCount();
    if (n < 1 || count == 0)
    {
        for (int i = 0; i < n; ++i)
            out[i] = T(0);
        lastPosition = x0;
        return;
    }
    int k = 0;
    while (k + 1 < count && !(segments[k].GetEnd() > x0))
        ++k;
    double x = x0;
    int remaining = n;
    while (remaining > 0)
    {
        int take = remaining;
        bool advance = false;
        if (k + 1 < count)
        {
            // Counts the samples strictly before the end: from x = 0 with dx = 0.25 and end 1 it
            // is 4, and the sample at 1 goes to the next segment. The comparison is made in double
            // because a distant end could give a count too large for int.
            const double c = std::ceil((segments[k].GetEnd() - x) / dx);
            if (!(c >= double(remaining)))
            {
                // Zero samples is normal when a segment is narrower than the step; advancing
                // anyway keeps the loop moving.
                take = c > 0.0 ? int(c) : 0;
                advance = true;
            }
        }
        if (take > 0)
            segments[k].GetIncreasing(out, x, dx, take);
        x = take * dx + x;
        out += take;
        remaining -= take;
        if (advance)
            ++k;
    }
    lastPosition = x;
}

template <class T>
void NEnvelopeComputer::GetByIndices(T* out, T const* positions, int n) const noexcept
{
    const int count = segments.GetCount();
    if (n < 1)
        return;
    if (count == 0)
    {
        for (int i = 0; i < n; ++i)
            out[i] = T(0);
        return;
    }
    int k = 0;
    int i = 0;
    while (i < n)
    {
        // Position i always belongs to the run, even a NaN, so each pass makes progress.
        k = FindSegment(k, double(positions[i]));
        const double low = k > 0 ? segments[k - 1].GetEnd() : -kEndless;
        const double high = segments[k].GetEnd();
        int j = i + 1;
        // The run ends where a position leaves the segment (k's own end for all but the last).
        while (j < n)
        {
            const double v = double(positions[j]);
            if (v < low || (k + 1 < count && v >= high) || !(v == v))
                break;
            ++j;
        }
        // Writes only after the run has been scanned, and only over positions already consumed,
        // which is what lets out and positions be the same array.
        segments[k].GetByIndices(out + i, positions + i, j - i);
        i = j;
    }
}

// The template bodies live here, so other sources can link only against these float and double
// versions.
template void NEnvelopeComputer::GetIncreasing<float>(float*, double, double, int) noexcept;
template void NEnvelopeComputer::GetIncreasing<double>(double*, double, double, int) noexcept;
template void NEnvelopeComputer::GetByIndices<float>(float*, float const*, int) const noexcept;
template void NEnvelopeComputer::GetByIndices<double>(double*, double const*, int) const noexcept;
