/*
 * Holds the editable curve: a list of points with a position, a segment type and a curvature,
 * bounded by a range in x and y. Editing methods change the points in place, while Repair brings
 * them back into range and order. A snapshot keeps a second copy of the points in slots that grow
 * on demand, and a change stamp tells that the curve was altered. Some edits refresh both
 * themselves; after the others the caller has to, for which RepairFull does all three steps.
 * Values are read through an NEnvelopeComputer built from the envelope.
 */
#include "dsp/generators/NEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "base/core/NRandT.h"
#include "base/strings/NStringFormatter.h"
#include "dsp/generators/NEnvelopeComputer.h"

// The size comes from KeywordCount, so a row too many does not compile, while a row too few leaves
// a zeroed entry at the end.
NEnvelopeItemTypeInfo const NEnvelopeItemTypeInfo::Infos[NEnvelopeItemType::KeywordCount] = {
    {6, "Fastest, minimal curvature freedom."},
    {6, "Fast, average curvature freedom."},
    {6, "Very slow, very high curvature freedom."},
    {3, "Normal speed, curvature adjustable in both axes."},
    {6, "Double curved shape."},
    {6, "Double curved shape with high curvature."},
    {4, "Fast, no curvature, provides smooth connection between neighbouring segments."},
    {4, "Fast, no curvature, provides smooth connection between neighbouring segments."},
    {2, "Stairs-like image, curvature controls the number of stairs."},
    {2, "Pulses, curvature controls the number of pulses."},
    {2, "Saw, curvature controls the number of saw teeth."},
    {2, "Triangles, curvature controls the number of triangles."},
    {2, "Sines, curvature controls the number of waves."},
};

// ---- points ----

void NEnvelopeItem::InitDefaults() noexcept
{
    // Only the shape of the segment is reset; x and y stay. The low six flag bits are kept and the
    // default flags are added to them.
    cx = c = SmoothX1 = SmoothX2 = 0.0;
    type = NEnvelopeItemType::kMode2;
    smoothingType = NEnvelopeSmoothingType::kMode1;
    flags = uint8_t((flags & 0x3F) | kDefaultFlags);
}

// Position is not looked at, and of the flags only kProportional and kIntegral count, so a
// selected or fixed point can still be default.
bool NEnvelopeItem::IsDefault() const noexcept
{
    return std::fabs(cx) < 1e-10 && std::fabs(c) < 1e-10 && std::fabs(SmoothX1) < 1e-10 &&
           std::fabs(SmoothX2) < 1e-10 && type == NEnvelopeItemType::kMode2 &&
           smoothingType == NEnvelopeSmoothingType::kMode1 && (flags & kProportional) && (flags & kIntegral);
}

// Takes over the type and the three flags in the mask; position, curvature and the remaining flags
// stay the point's own.
void NEnvelopeItem::CopySettings(NEnvelopeItem const& other) noexcept
{
    type = other.type;
    smoothingType = other.smoothingType;
    constexpr uint8_t mask = kLockSides | kProportional | kIntegral;
    flags = uint8_t((flags & ~mask) | (other.flags & mask));
}

// The count grows with the square of c, so its sign has no effect: 0.5 and -0.5 both give 16, and
// 1 gives 64. With c at 0.1 the raw 0.64 becomes 1 when kIntegral is set and stays 0.64 otherwise.
// The lower limits, 1 and 0.5, keep the count above zero.
double NEnvelopeItem::GetRepeatCount() const noexcept
{
    const double n0 = c * c * 64.0;
    if (flags & kIntegral)
    {
        const double n = std::round(n0);
        return n < 1.0 ? 1.0 : n;
    }
    return n0 < 0.5 ? 0.5 : n0;
}

NStringT<60> NEnvelopeItem::GetCurvatureString() const
{
    auto percent = [](double v) { return static_cast<long long>(std::nearbyint(v * 100.0)); };
    auto counted = [this](char const* one, char const* many) {
        // The text shows a whole number even without kIntegral: a c of 0.2 gives 2.56 repeats and
        // reads as 3.
        const long long n = static_cast<long long>(std::nearbyint(GetRepeatCount()));
        if (n <= 1)
            return NStringT<60>(one);
        return NStringT<60>(NStringFormatter(NStringT<60>("{0}")).arg(n).GetString()) << NStringT<60>(many);
    };
    switch (type)
    {
    case NEnvelopeItemType::kMode1:
    case NEnvelopeItemType::kMode2:
    case NEnvelopeItemType::kMode3:
    case NEnvelopeItemType::kDouble1:
    case NEnvelopeItemType::kDouble2:
        return NStringFormatter(NStringT<60>("{0}%")).arg(percent(c)).GetString();
    case NEnvelopeItemType::kFree1:
        return NStringFormatter(NStringT<60>("{0}% x {1}%")).arg(percent(cx)).arg(percent(c)).GetString();
    case NEnvelopeItemType::kStairs:
        return counted("1 stair", " stairs");
    case NEnvelopeItemType::kPulses:
        return counted("1 pulse", " pulses");
    case NEnvelopeItemType::kSaw:
        return counted("1 tooth", " teeth");
    case NEnvelopeItemType::kTriangles:
        return counted("1 triangle", " triangles");
    case NEnvelopeItemType::kSines:
        return counted("1 wave", " waves");
    default:
        return NStringT<60>();
    }
}

// Positions within 1e-10 count as equal. Then a positive result is returned only when b is fixed
// in both axes and a is not, which puts the fully fixed point first; the reversed pair compares as
// 0.
int NEnvelopeComparePoints(NEnvelopeItem const& a, NEnvelopeItem const& b) noexcept
{
    const double d = a.x - b.x;
    if (d < -1e-10)
        return -1;
    if (d > 1e-10)
        return 1;
    constexpr uint8_t both = NEnvelopeItem::kFixedX | NEnvelopeItem::kFixedY;
    if ((b.flags & both) == both && (a.flags & both) != both)
        return 1;
    return 0;
}

// ---- envelope ----

NEnvelopeItem const& NEnvelopeSnapshot::Zero() noexcept
{
    static NEnvelopeItem const zero(0.0, 0.0, 0.0);
    return zero;
}

// Slots never shrink, and a failed allocation leaves the old ones as they were. The request is cut
// to Size first, so true does not promise n slots: callers that need the real number must ask for
// the slot count. Growing moves the items to a new array, which invalidates references and
// pointers to slots.
bool NEnvelopeSnapshot::Reserve(int n) noexcept
{
    n = std::min(n, Size);
    if (n <= slots)
        return true;
    std::unique_ptr<NEnvelopeItem[]> grown(new (std::nothrow) NEnvelopeItem[size_t(n)]);
    if (!grown)
        return false;
    for (int i = 0; i < n; ++i)
        grown[size_t(i)] = i < slots ? items[size_t(i)] : NEnvelopeItem(0.0, 0.0, 0.0);
    items = std::move(grown);
    slots = n;
    return true;
}

// Access by index makes the slot if needed, so it may allocate and throw. A returned reference
// holds only until the next growth.
NEnvelopeItem& NEnvelopeSnapshot::operator[](int i)
{
    if (i < 0 || i >= Size)
        throw std::out_of_range("NEnvelopeSnapshot: no such slot");
    if (!Reserve(i + 1))
        throw std::bad_alloc();
    return items[size_t(i)];
}

void NEnvelopeSnapshot::CopyFrom(NEnvelopeSnapshot const& other) noexcept
{
    // The result is ignored since this cannot throw: if memory runs out, only the slots already
    // present are filled.
    Reserve(other.slots);
    for (int i = 0; i < slots; ++i)
        items[size_t(i)] = other[i];
}

NEnvelope::NEnvelope()
{
    // A random start makes it unlikely that two envelopes carry the same stamp.
    changeStamp = int32_t(NRandT<NRandBase, unsigned int>::Global.Get());
}

NEnvelope::NEnvelope(NEnvelope const& other) : NEnvelope()
{
    *this = other;
}

NEnvelope::~NEnvelope()
{
    DeleteAllPoints();
}

void NEnvelope::DeleteAllPoints()
{
    points.Clear();
}

// Each point is cloned, so the two envelopes share none. The other envelope must not be this one,
// as the own points are deleted before it is read.
void NEnvelope::CopyPointsFrom(NEnvelope const& other)
{
    DeleteAllPoints();
    points.AllocateUp(other.GetCount());
    for (int i = 0; i < other.GetCount(); ++i)
        points.Add(new NEnvelopeItem(other.Point(i)));
}

NEnvelope& NEnvelope::operator=(NEnvelope const& other)
{
    if (this == &other)
        return *this;
    CopyPointsFrom(other);
    MinX = other.MinX;
    MaxX = other.MaxX;
    MinY = other.MinY;
    MaxY = other.MaxY;
    stepDefault = other.stepDefault;
    OverrideUnitsX = other.OverrideUnitsX;
    OverrideUnitsY = other.OverrideUnitsY;
    SnapToGridX = other.SnapToGridX;
    SnapToGridY = other.SnapToGridY;
    DrawingMode = other.DrawingMode;
    constexpr uint8_t copied = 0x0E;
    // Of the source's flags only the bits in 0x0E are taken; the own kSnapshotInUse bit is cleared
    // and the rest stays. The stamp below is drawn anew instead of copied, so the assignment shows
    // up as a change.
    envelopeFlags = uint8_t((envelopeFlags & ~(copied | kSnapshotInUse)) | (other.envelopeFlags & copied));
    Assignable = 1;
    snapshot.CopyFrom(other.snapshot);
    changeStamp = int32_t(NRandT<NRandBase, unsigned int>::Global.Get());
    return *this;
}

// Any negative stamp goes to 0 on the next bump, -5 as well as -1. The addition is unsigned
// because signed overflow is undefined: the largest value wraps to the smallest, and the bump
// after that gives 0.
void NEnvelope::BumpChangeStamp() noexcept
{
    if (changeStamp < -1)
        changeStamp = 0;
    else
        changeStamp = int32_t(uint32_t(changeStamp) + 1u);
}

void NEnvelope::CopyToSnapshot() noexcept
{
    snapshot.Reserve(GetCount());
    // The minimum covers a failed or capped Reserve, in which case only the leading points are
    // copied. Slots past the point count keep what they held.
    const int n = std::min(GetCount(), snapshot.GetSlotCount());
    for (int i = 0; i < n; ++i)
        *snapshot.Slot(i) = Point(i);
}

// Replaces the whole curve with two points at the ends of the x range, fixed in x. The stamp moves
// before and after the rebuild, so one read in between differs from the final one.
void NEnvelope::AddEnvelopePoints(double startLevel, double endLevel)
{
    DeleteAllPoints();
    BumpChangeStamp();
    for (int i = 0; i < 2; ++i)
    {
        auto* p = new NEnvelopeItem(i == 0 ? MinX : MaxX, i == 0 ? startLevel : endLevel, 0.0);
        p->flags = NEnvelopeItem::kDefaultFlags | NEnvelopeItem::kFixedX;
        points.Add(p);
    }
    CopyToSnapshot();
    BumpChangeStamp();
}

void NEnvelope::Sort()
{
    points.MergeSort(NList<NEnvelopeItem, 8>::ComparatorUserFunction{
        [](NEnvelopeItem* const& a, NEnvelopeItem* const& b) { return NEnvelopeComparePoints(*a, *b); }});
}

namespace
{
// Whether the points moved since the last fold; only a change detector.
uint64_t FoldPositions(NEnvelope const& e) noexcept
{
    // Folds the exact bits of each x in order, so a tiny shift or a swap shows. Levels are not
    // included.
    uint64_t h = 0;
    for (int i = 0; i < e.GetCount(); ++i)
    {
        uint64_t bits;
        std::memcpy(&bits, &e.Point(i).x, sizeof(bits));
        h = bits ^ (h - 4886718345ull);
    }
    return h;
}

// max/min that ignore a NaN operand.
inline double MaxNum(double a, double b) noexcept { return std::fmax(a, b); }
inline double MinNum(double a, double b) noexcept { return std::fmin(a, b); }

// Pinned points are not shifted by the ordering passes in Repair, though its clamping to the range
// applies to them too.
inline bool IsPinned(NEnvelopeItem const& p) noexcept
{
    return (p.flags & (NEnvelopeItem::kFixedX | NEnvelopeItem::kLocked)) != 0;
}
} // namespace

// Brings points into range and order without touching the change stamp. The snapshot is refreshed
// only when it is in use and some x changed; a level that was merely clamped does not cause a
// copy.
void NEnvelope::Repair()
{
    const bool useSnapshot = (envelopeFlags & kSnapshotInUse) != 0;
    const uint64_t before = useSnapshot ? FoldPositions(*this) : 0;
    const int n = GetCount();
    bool outOfOrder = false;
    double previous = MinX;
    for (int i = 0; i < n; ++i)
    {
        NEnvelopeItem& p = Point(i);
        // As the inner minimum ignores a NaN, a NaN position ends up at MaxX, and likewise a NaN
        // level at MaxY.
        p.x = MaxNum(MinX, MinNum(MaxX, p.x));
        p.y = MaxNum(MinY, MinNum(MaxY, p.y));
        if (p.x < previous)
            outOfOrder = true;
        previous = p.x;
    }
    if (n >= 2)
    {
        // Free points are pushed right, past their left neighbour: after a pinned point at 0.5, a
        // free one at 0.3 moves to 0.5 plus 1e-10. The small gap keeps it from landing on the
        // pinned point.
        for (int i = 1; i < n; ++i)
        {
            NEnvelopeItem& p = Point(i);
            NEnvelopeItem const& q = Point(i - 1);
            if (!IsPinned(p))
                p.x = std::max(p.x, q.x + (IsPinned(q) ? 1e-10 : 0.0));
        }
        // The same from the right, pushing free points left. Running last, this pass wins where a
        // free point has no room between two pinned ones.
        for (int j = n - 1; j >= 1; --j)
        {
            NEnvelopeItem& p = Point(j - 1);
            NEnvelopeItem const& q = Point(j);
            if (!IsPinned(p))
                p.x = std::min(p.x, q.x - (IsPinned(q) ? 1e-10 : 0.0));
        }
    }
    // The passes cannot reorder two pinned points, so a list found out of order is still sorted.
    if (outOfOrder)
        Sort();
    if (useSnapshot && n > 0 && FoldPositions(*this) != before)
        CopyToSnapshot();
}

// Unlike Repair alone, this always refreshes the snapshot and moves the stamp, for use after edits
// that do neither.
void NEnvelope::RepairFull()
{
    Repair();
    CopyToSnapshot();
    BumpChangeStamp();
}

void NEnvelope::NormalizeY(char keepFirst)
{
    const int n = GetCount();
    if (n < 2)
        return;
    double lo = Point(0).y, hi = Point(0).y;
    for (int i = 1; i < n; ++i)
    {
        lo = std::min(lo, Point(i).y);
        hi = std::max(hi, Point(i).y);
    }
    // A flat curve is left alone, as the scale below divides by the span of the levels.
    if (!(hi - 1e-10 > lo))
        return;
    // For a range of 0 to 1, levels from 0.2 to 0.6 give a scale of 2.5; without keepFirst they
    // then span 0 to 1.
    const double scale = (MaxY - MinY) / (hi - lo);
    for (int i = 0; i < n; ++i)
    {
        NEnvelopeItem& p = Point(i);
        if (!keepFirst)
            p.y = MinY + (p.y - lo) * scale;
        else if (i > 0)
            p.y = (p.y - lo + MinY) * scale;
    }
}

// Compares neighbours only, so equal points must already be adjacent, as after Sort. The index
// stays put after a deletion, so a run of equal points shrinks to its first. Snapshot and stamp
// are left to the caller.
void NEnvelope::DeleteDuplicities()
{
    int i = 1;
    while (i < GetCount())
    {
        if (std::fabs(Point(i - 1).x - Point(i).x) < 1e-10 && std::fabs(Point(i - 1).y - Point(i).y) < 1e-10)
            points.Delete(i, 0, 1);
        else
            ++i;
    }
}

// Builds a computer for every call; for many reads, keep one NEnvelopeComputer instead.
double NEnvelope::Get(double x)
{
    NEnvelopeComputer computer(*this);
    return computer.GetFirstBeyond(x);
}

// Needs points sorted by x. With points at 0, 0.5 and 1, an x of 0.2 gives 0 and 0.5 gives 1, as a
// point belongs to the segment it starts. Before the first point the result is -1; with no point
// beyond x it is the point count, so callers must check before using it as an index.
int NEnvelope::GetSegmentIndex(double x) const noexcept
{
    const int n = GetCount();
    for (int k = 0; k < n; ++k)
        if (Point(k).x > x)
            return k - 1;
    return n;
}

// Points are neither clamped nor sorted here: without alsoRange they can leave the range until
// Repair, and a negative factor reverses their order.
void NEnvelope::MultiplyX(double factor, char alsoRange)
{
    for (int i = 0; i < GetCount(); ++i)
        Point(i).x *= factor;
    if (alsoRange)
    {
        MinX *= factor;
        MaxX *= factor;
    }
    CopyToSnapshot();
    BumpChangeStamp();
}

// A negative factor together with alsoRange would leave MinY above MaxY, which the clamping in
// Repair relies on not happening.
void NEnvelope::MultiplyY(double factor, char alsoRange)
{
    for (int i = 0; i < GetCount(); ++i)
        Point(i).y *= factor;
    if (alsoRange)
    {
        MinY *= factor;
        MaxY *= factor;
    }
    CopyToSnapshot();
    BumpChangeStamp();
}

// With alsoRange the bounds shift by the same offset, so each point keeps its place relative to
// them.
void NEnvelope::Move(NVector2DT<double> const& offset, char alsoRange)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        Point(i).x += offset.x;
        Point(i).y += offset.y;
    }
    if (alsoRange)
    {
        MinX += offset.x;
        MaxX += offset.x;
        MinY += offset.y;
        MaxY += offset.y;
    }
    CopyToSnapshot();
    BumpChangeStamp();
}

int NEnvelope::GetSelectedCount() const noexcept
{
    int count = 0;
    for (int i = 0; i < GetCount(); ++i)
        count += (Point(i).flags & NEnvelopeItem::kSelected) ? 1 : 0;
    return count;
}

void NEnvelope::SelectAll() noexcept
{
    for (int i = 0; i < GetCount(); ++i)
        Point(i).flags |= NEnvelopeItem::kSelected;
}

void NEnvelope::ClearSelection() noexcept
{
    for (int i = 0; i < GetCount(); ++i)
        Point(i).flags = uint8_t(Point(i).flags & ~NEnvelopeItem::kSelected);
}

void NEnvelope::DeleteSelection()
{
    // Points fixed in either axis survive even when selected. The loop runs backwards so that a
    // deletion does not shift the indices still to be visited.
    constexpr uint8_t mask = NEnvelopeItem::kSelected | NEnvelopeItem::kFixedX | NEnvelopeItem::kFixedY;
    for (int i = GetCount() - 1; i >= 0; --i)
        if ((Point(i).flags & mask) == NEnvelopeItem::kSelected)
            points.Delete(i);
}

// True when every level lies within 1e-10 of the given one, and so also for an envelope without
// points. A NaN level gives false.
bool NEnvelope::IsUndefined(double level) const noexcept
{
    for (int i = 0; i < GetCount(); ++i)
        if (!(std::fabs(Point(i).y - level) < 1e-10))
            return false;
    return true;
}
