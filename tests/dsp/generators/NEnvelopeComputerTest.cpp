/*
 * Builds envelopes from control points, turns them into segment lists and checks the values read
 * back, singly or in blocks. Expected values come from closed-form curves worked out here, from
 * the envelope's own Get, or from the single-value form of the same segment. A computer remembers
 * which envelope and change stamp it was built from, so a test that edits points after building
 * calls Initialize again before it reads. Segment 0 is the constant before the first point, which
 * is why the curve that starts at point i is read as segment i + 1 where no corner is smoothed.
 */
#include "dsp/generators/NEnvelopeComputer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NSynchronizer.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// The returned reference lets a caller set further fields, such as SmoothX1 or cx, after the stamp
// has moved. That is enough only while no computer has been built from the envelope yet; a later
// edit needs another bump or a forced Initialize.
NEnvelopeItem& AddPoint(NEnvelope& e, double x, double y, int type = NEnvelopeItemType::kMode2, double c = 0.0)
{
    auto* p = new NEnvelopeItem(x, y, c);
    p->type = type;
    e.points.Add(p);
    // The point went straight into the list, so the stamp is moved by hand; without it an unforced
    // Initialize would keep the old segments.
    e.BumpChangeStamp();
    return *p;
}

// Textbook quadratic Bezier y at the x it passes, by bisection on t.
double BezierAt(double x0, double y0, double x1, double y1, double x2, double y2, double x)
{
    double lo = 0, hi = 1;
    // The search needs x to rise with t, which holds when the three control points are in x order.
    // 200 halvings are far more than a double can resolve, so lo and hi end up as close as they
    // can get.
    for (int i = 0; i < 200; ++i)
    {
        const double t = (lo + hi) / 2, u = 1 - t;
        (u * u * x0 + 2 * t * u * x1 + t * t * x2 < x ? lo : hi) = t;
    }
    const double t = (lo + hi) / 2, u = 1 - t;
    return u * u * y0 + 2 * t * u * y1 + t * t * y2;
}

// Textbook cubic Hermite with the basis functions h00, h10, h01, h11.
double HermiteAt(double x0, double y0, double s0, double x1, double y1, double s1, double x)
{
    const double w = x1 - x0, t = (x - x0) / w;
    const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
    const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
    // The slopes are per unit of x but the basis works per unit of t, so each is scaled by the
    // width: over w = 0.5 a slope of 1 enters as 0.5.
    return h00 * y0 + h10 * w * s0 + h01 * y1 + h11 * w * s1;
}

// Grants each request and keeps the mode it was asked for, so a test can see both how often the
// lock was taken and in which mode.
class RecordingLock final : public NSynchronizer
{
public:
    bool Enter(bool, int mode, bool) override
    {
        modes.push_back(mode);
        return true;
    }
    void Exit(int) override {}
    std::vector<int> modes;
};
} // namespace

TEST(NEnvelopeComputer, NoPointOrOnePointIsConstant)
{
    NEnvelope e;
    e.MinY = 2.0;
    e.MaxY = 4.0;
    NEnvelopeComputer c(e);
    EXPECT_EQ(c.GetSegmentCount(), 1);
    // Without points the value is the middle of the Y range, (2 + 4) / 2 = 3, at both far
    // positions.
    EXPECT_EQ(c.Get(-100.0), 3.0);
    EXPECT_EQ(c.Get(1e300), 3.0);
    AddPoint(e, 0.3, 0.7);
    // AddPoint moved the stamp, so even the unforced call rebuilds. A single point then gives its
    // y on both sides of its x.
    EXPECT_TRUE(c.Initialize(e, 0, 0));
    EXPECT_EQ(c.Get(0.0), 0.7);
    EXPECT_EQ(c.Get(5.0), 0.7);
}

TEST(NEnvelopeComputer, TwoStraightPointsGiveThreeSegments)
{
    NEnvelope e;
    e.AddEnvelopePoints(0.0, 1.0);
    NEnvelopeComputer c(e);
    // The line between the points is enclosed by two constants, which hold the first y to the left
    // and the last y to the right.
    ASSERT_EQ(c.GetSegmentCount(), 3);
    EXPECT_EQ(c.GetSegment(0).GetKind(), NEnvelopeComputer::kConstant);
    EXPECT_EQ(c.GetSegment(0).GetEnd(), 0.0);
    EXPECT_EQ(c.GetSegment(1).GetKind(), NEnvelopeComputer::kLinear);
    EXPECT_EQ(c.GetSegment(1).GetEnd(), 1.0);
    EXPECT_EQ(c.GetSegment(2).GetKind(), NEnvelopeComputer::kConstant);
    // The end lies near the largest double, so a position past the last point still falls inside a
    // segment and the lookup needs no special case there.
    EXPECT_EQ(c.GetSegment(2).GetEnd(), 1.7e308);
    EXPECT_DOUBLE_EQ(c.Get(0.25), 0.25);
    EXPECT_EQ(c.Get(2.0), 1.0);
}

TEST(NEnvelopeComputer, CurvedSegmentsHitTheirKnownValues)
{
    {
        NEnvelope e; // "Mode 1", c 0.5: 0.5·0.25 + 0.5·0.5
        AddPoint(e, 0, 0, NEnvelopeItemType::kMode1, 0.5);
        AddPoint(e, 1, 1);
        EXPECT_DOUBLE_EQ(e.Get(0.5), 0.375);
    }
    {
        NEnvelope e; // vertical step: left of the second point is the first point's y
        AddPoint(e, 0, 0.2);
        AddPoint(e, 0.5, 0.2);
        // The jump spans 1e-9 instead of sharing one x. 0.5 is its left end and must still read
        // 0.2, while 0.6 lies on the flat part after it.
        AddPoint(e, 0.5 + 1e-9, 0.9);
        AddPoint(e, 1, 0.9);
        EXPECT_DOUBLE_EQ(e.Get(0.5), 0.2);
        EXPECT_DOUBLE_EQ(e.Get(0.6), 0.9);
    }
    // Fourth order ends at both points for both signs of c; the straight "Mode 3" at c = 0.
    for (double cv : {-0.8, 0.8})
        for (int type : {NEnvelopeItemType::kMode2, NEnvelopeItemType::kDouble1, NEnvelopeItemType::kDouble2,
                         NEnvelopeItemType::kMode3})
        {
            // The segment is two wide, starts away from zero and falls, so an error in scaling or
            // offset shows at its ends.
            NEnvelope e;
            AddPoint(e, 1, 2, type, cv);
            AddPoint(e, 3, -1);
            NEnvelopeComputer c(e);
            // Asking the segment itself, not the computer, makes sure the curve supplies both end
            // values and not the constants next to it.
            EXPECT_NEAR(c.GetSegment(1).Get(1.0), 2.0, 1e-9) << type << " " << cv;
            EXPECT_NEAR(c.GetSegment(1).Get(3.0), -1.0, 1e-9) << type << " " << cv;
        }
}

TEST(NEnvelopeComputer, RepeatingShapes)
{
    {
        NEnvelope e; // Stairs c 0.25, whole counts: four steps of 1/4
        AddPoint(e, 0, 0, NEnvelopeItemType::kStairs, 0.25);
        AddPoint(e, 1, 1);
        // The samples stay off the step borders: 0.6 gives trunc(2.4) / 4 = 0.5.
        for (double x : {0.1, 0.3, 0.6, 0.9})
            EXPECT_DOUBLE_EQ(e.Get(x), std::trunc(x * 4) / 4) << x;
    }
    {
        NEnvelope e; // Stairs c 0.1: N = 1, flat, jumps at q
        AddPoint(e, 0, 0.2, NEnvelopeItemType::kStairs, 0.1);
        AddPoint(e, 1, 1);
        EXPECT_EQ(e.Get(0.99), 0.2);
        EXPECT_EQ(e.Get(1.0), 1.0);
    }
    for (double c : {0.25, -0.25})
    {
        NEnvelope e; // Pulses N = 4: every w/8, starting with 1 for positive c, 0 for negative
        AddPoint(e, 0, 0, NEnvelopeItemType::kPulses, c);
        AddPoint(e, 1, 1);
        for (int k = 0; k < 8; ++k)
        {
            // For c = 0.25 the even eighths are high; for c = -0.25 the comparison with false
            // swaps them, so k = 0 expects 0.
            const double expected = ((k % 2 == 0) == (c > 0)) ? 1.0 : 0.0;
            // Each sample is taken in the middle of its eighth, such as 3/8 + 1/16 = 0.4375 for k
            // = 3, away from the edges where the pulse flips.
            EXPECT_EQ(e.Get(k / 8.0 + 1.0 / 16), expected) << c << " " << k;
        }
    }
    {
        NEnvelope e; // Sines N = 1: half a sine from 0 to 1
        AddPoint(e, 0, 0, NEnvelopeItemType::kSines, 0.1);
        AddPoint(e, 1, 1);
        // Adding 0.1 ten times gives slightly less than 1, so the last sample lies just inside the
        // segment, where the sine has almost reached 1.
        for (double x = 0.0; x < 1.0; x += 0.1)
            EXPECT_NEAR(e.Get(x), 0.5 - 0.5 * std::cos(M_PI * x), 1e-12) << x;
    }
}

// The slope at each end of a smooth segment depends on the point beyond it, so four points are
// needed to test the middle one.
TEST(NEnvelopeComputer, SmoothTwoSlopesFromTheChords)
{
    NEnvelope e;
    AddPoint(e, 0, 0.5, NEnvelopeItemType::kSmooth2);
    AddPoint(e, 1, 0.0, NEnvelopeItemType::kSmooth2);
    AddPoint(e, 2, 1.0, NEnvelopeItemType::kSmooth2);
    AddPoint(e, 3, 0.2);
    NEnvelopeComputer c(e);
    NEnvelopeComputer::Item const& s = c.GetSegment(2); // from (1, 0) to (2, 1)
    ASSERT_EQ(s.GetKind(), NEnvelopeComputer::kCubic);
    // The low point (1, 0) gets a flat tangent. The point (2, 1), although higher than its
    // neighbours at 0 and 0.2, is expected to keep the mean of its two chords, (-0.8 + 1.0) / 2 =
    // 0.1. The Hermite check below uses just these two slopes.
    EXPECT_NEAR(s.GetDerivativeRight(1.0), 0.0, 1e-9);                         // below both neighbours
    EXPECT_NEAR(s.GetDerivativeLeft(2.0), ((0.2 - 1.0) + (1.0 - 0.0)) / 2, 1e-9); // above one
    EXPECT_NEAR(s.Get(1.5), HermiteAt(1, 0, 0, 2, 1, 0.1, 1.5), 1e-12);
}

TEST(NEnvelopeComputer, SmoothOneTakesTheNeighbouringSlopes)
{
    NEnvelope e;
    AddPoint(e, 0, 0);                                // straight, slope 1
    AddPoint(e, 1, 1, NEnvelopeItemType::kSmooth1);   // smooth from (1, 1) to (2, 0)
    AddPoint(e, 2, 0);                                // straight, slope 2
    AddPoint(e, 3, 2);
    NEnvelopeComputer c(e);
    // The curve leaves (1, 1) with the slope 1 of the line before it and reaches (2, 0) with the
    // slope 2 of the line after it. Halfway that is 0.5 + 0.125 - 0.25 = 0.375.
    EXPECT_NEAR(c.GetSegment(2).Get(1.5), HermiteAt(1, 1, 1, 2, 0, 2, 1.5), 1e-9);
}

TEST(NEnvelopeComputer, CornerJointsAreBezierOrCubic)
{
    for (int smoothing : {0, 1})
    {
        NEnvelope e;
        AddPoint(e, 0, 0);
        NEnvelopeItem& corner = AddPoint(e, 1, 1);
        corner.SmoothX1 = 0.5; // proportional: half of the half-gap 0.5 on both sides
        corner.smoothingType = smoothing;
        AddPoint(e, 2, 0);
        NEnvelopeComputer c(e);
        // The smoothed corner adds one segment: constant, line up to 0.75, joint up to 1.25, line,
        // constant.
        ASSERT_EQ(c.GetSegmentCount(), 5);
        EXPECT_EQ(c.GetSegment(1).GetEnd(), 0.75);
        EXPECT_EQ(c.GetSegment(2).GetEnd(), 1.25);
        for (double x : {0.8, 0.9, 1.0, 1.1, 1.2})
        {
            // The Bezier form uses the corner itself as its middle control point, the cubic form
            // uses the slopes 1 and -1 of the two lines. In this symmetric corner both trace 0.75
            // + 0.5·t·(1 - t), so x = 1 expects 0.875 for either smoothing type.
            const double expected = smoothing == 0 ? BezierAt(0.75, 0.75, 1, 1, 1.25, 0.75, x)
                                                   : HermiteAt(0.75, 0.75, 1, 1.25, 0.75, -1, x);
            EXPECT_NEAR(c.Get(x), expected, 1e-9) << smoothing << " " << x;
        }
        // Outside the joint the lines are unchanged, so smoothing must not move values beyond its
        // own width.
        EXPECT_NEAR(c.Get(0.5), 0.5, 1e-15);
        EXPECT_NEAR(c.Get(1.5), 0.5, 1e-15);
    }
}

TEST(NEnvelopeComputer, SilenceStartsAtTheFinalZeroRun)
{
    // The expected silence is the x from which the envelope stays at zero to its end. An envelope
    // that ends above zero has none, which is reported as 1.7e308, the same number that ends the
    // last segment.
    struct Row { std::vector<std::pair<double, double>> points; double silence; };
    const Row rows[] = {
        {{{0, 1}, {0.5, 0}, {1, 0}}, 0.5},
        {{{0, 1}, {0.5, 0}, {1, 0.1}}, 1.7e308},
        {{{0, 1}, {0.5, 0}, {0.5, 0}, {1, 0}}, 1.0}, // points sharing an x do not count
        {{{0, 0}, {1, 0}}, 0.0},
    };
    for (Row const& r : rows)
    {
        NEnvelope e;
        for (auto const& p : r.points)
            AddPoint(e, p.first, p.second);
        NEnvelopeComputer c(e);
        EXPECT_EQ(c.silenceStart, r.silence);
    }
}

TEST(NEnvelopeComputer, RebuildsOnlyWhenTheStampMoves)
{
    NEnvelope e;
    e.AddEnvelopePoints(0, 1);
    NEnvelopeComputer c(e);
    // The constructor has already built from this stamp, so there is nothing to do; the third
    // argument in the next call forces a build anyway.
    EXPECT_FALSE(c.Initialize(e, 0, 0));
    EXPECT_TRUE(c.Initialize(e, 0, 1));
    // RepairFull moves the stamp, so the unforced call after it rebuilds.
    e.RepairFull();
    EXPECT_TRUE(c.Initialize(e, 0, 0));
    // A stamp of 0 does not count as up to date: two calls in a row both rebuild, although nothing
    // changed between them.
    e.changeStamp = 0;
    EXPECT_TRUE(c.Initialize(e, 0, 0));
    EXPECT_TRUE(c.Initialize(e, 0, 0));
    NEnvelope other(e);
    // With equal stamps only the identity of the envelope differs, so the computer has to compare
    // both before it may skip a build.
    other.changeStamp = e.changeStamp = 5;
    EXPECT_TRUE(c.Initialize(e, 0, 0));
    EXPECT_TRUE(c.Initialize(other, 0, 0)); // same stamp, another envelope
    // A copied computer is not bound to an envelope, so its first unforced Initialize builds even
    // though the original is current for the same one.
    NEnvelopeComputer copy(c);
    EXPECT_EQ(copy.builtEnvelope, nullptr);
    EXPECT_TRUE(copy.Initialize(other, 0, 0));
}

TEST(NEnvelopeComputer, SnapshotValuesReplaceThePointsWhileInUse)
{
    NEnvelope e;
    e.AddEnvelopePoints(0, 1);
    // AddEnvelopePoints has filled the snapshot too. Changing only the snapshot's last y makes the
    // source visible: 0.5 comes from the snapshot, 1.0 from the live points.
    e.snapshot[1].y = 0.5;
    e.envelopeFlags |= NEnvelope::kSnapshotInUse;
    NEnvelopeComputer c(e);
    EXPECT_DOUBLE_EQ(c.Get(1.0), 0.5);
    // The second argument selects the live points although the flag is still set. The build is
    // forced because neither the flag nor the snapshot edit moved the stamp.
    c.Initialize(e, 1, 1);
    EXPECT_DOUBLE_EQ(c.Get(1.0), 1.0);
}

TEST(NEnvelopeComputer, UnknownPointTypeIsRejected)
{
    NEnvelope e;
    // The types exercised in this suite run from 0 to 12, so 13 is the first number beyond them.
    AddPoint(e, 0, 0, 13);
    AddPoint(e, 1, 1);
    try
    {
        NEnvelopeComputer c(e);
        // FAIL records the failure and leaves the test, so a constructor that accepts the type
        // cannot end in a pass.
        FAIL() << "no exception";
    }
    catch (NException const& x)
    {
        EXPECT_EQ(ToStdAscii(x.message), "Invalid control point type.");
        EXPECT_EQ(x.code, 0);
    }
}

TEST(NEnvelopeComputer, InitializeReadsUnderTheSynchronizerShared)
{
    // Declared before the envelope so that it is destroyed after it; the envelope keeps a plain
    // pointer to the lock.
    RecordingLock lock;
    NEnvelope e;
    e.synchronizer = &lock;
    e.AddEnvelopePoints(0, 1);
    NEnvelopeComputer c(e);
    // One entry in total: the build takes the lock once, in mode 0, and setting up the two points
    // takes it not at all.
    EXPECT_EQ(lock.modes, std::vector<int>{0});
}

// Fault pinned: the single-value lookup only searched forward, so decreasing positions (access
// shapes, follower curves) read the segment of an earlier, larger position.
TEST(NEnvelopeComputer, GetSearchesBackwardForDecreasingPositions)
{
    NEnvelope e;
    AddPoint(e, 0, 0);
    AddPoint(e, 0.5, 1);
    AddPoint(e, 1, 0);
    NEnvelopeComputer c(e);
    // The order matters, because the computer keeps its last position between calls. The list
    // falls to a position before the first point, climbs, passes the last point and falls back
    // again.
    const std::vector<double> xs = {0.9, 0.75, 0.5, 0.25, 0.1, -1.0, 0.3, 2.0, 0.6};
    for (double x : xs)
        EXPECT_DOUBLE_EQ(c.Get(x), e.Get(x)) << x;
    // The lookup leaves the position it was asked for, from which the next search can start.
    EXPECT_EQ(c.lastPosition, 0.6);
}

TEST(NEnvelopeComputer, BlockEvaluationSpansSegmentsAndStoresThePosition)
{
    NEnvelope e;
    AddPoint(e, 0.2, 0.0);
    AddPoint(e, 0.6, 1.0, NEnvelopeItemType::kMode1, 0.4);
    AddPoint(e, 0.8, 0.3);
    NEnvelopeComputer c(e);
    constexpr int n = 100;
    const double x0 = 0.0, dx = 0.01;
    std::vector<float> out(n);
    // The 100 samples from 0 to 0.99 cross both constants, the line and the curve in one call, so
    // the block has to change segment at 0.2, 0.6 and 0.8.
    c.GetIncreasing<float>(out.data(), x0, dx, n);
    double x = x0;
    for (int i = 0; i < n; ++i, x = dx + x)
        EXPECT_NEAR(out[size_t(i)], e.Get(x), 2e-6) << i;
    // The stored position is the one after the block, 0 + 100 · 0.01 = 1, not the last sample at
    // 0.99. The tolerance allows for the rounding of repeated addition.
    EXPECT_NEAR(c.lastPosition, 1.0, 1e-12);
}

// Every segment kind: the block forms give Get's values at the same positions.
TEST(NEnvelopeComputer, SegmentKernelsAgreeWithGetForEveryType)
{
    NEnvelope e;
    e.MaxX = 14.0;
    // One point of each type number, each at x equal to that number, so the segment after point t
    // has type t. The heights cycle through 0, 0.4 and 0.8 so that no segment between these points
    // is flat.
    for (int t = 0; t <= 12; ++t)
    {
        NEnvelopeItem& p = AddPoint(e, t, (t % 3) * 0.4, t, t == 6 || t == 7 ? 0.0 : 0.3);
        p.cx = t == 3 ? -0.4 : 0.0;
    }
    AddPoint(e, 13, 0.9);
    NEnvelopeComputer c(e);
    // The last segment is left out, since its end near the largest double would make the step
    // below meaningless.
    for (int s = 0; s < c.GetSegmentCount() - 1; ++s)
    {
        NEnvelopeComputer::Item const& seg = c.GetSegment(s);
        // The first constant has no left border of its own, so its samples start at -1.
        const double from = s == 0 ? -1.0 : c.GetSegment(s - 1).GetEnd();
        const double to = seg.GetEnd();
        constexpr int n = 17;
        // Dividing by n puts the first sample on the left border and the last one a full step
        // before the right border, inside the segment.
        const double dx = (to - from) / n;
        double d[n];
        float f[n];
        seg.GetIncreasing(d, from, dx, n);
        seg.GetIncreasing(f, from, dx, n);
        double positions[n];
        float positionsF[n];
        double x = from;
        for (int i = 0; i < n; ++i, x += dx)
        {
            positions[i] = x;
            positionsF[i] = float(x);
            EXPECT_NEAR(d[i], seg.Get(x), 1e-9) << "segment " << s << " kind " << seg.GetKind() << " i " << i;
            EXPECT_NEAR(f[i], seg.Get(x), 1e-4) << "segment " << s << " kind " << seg.GetKind() << " i " << i;
        }
        double byIndex[n];
        seg.GetByIndices(byIndex, positions, n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(byIndex[i], seg.Get(positions[i]), 1e-12) << "segment " << s << " i " << i;
        // Input and output are the same array here, so each position must be read before its value
        // is written. The check compares against the double positions, because the float ones are
        // gone afterwards.
        seg.GetByIndices(positionsF, positionsF, n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(positionsF[i], seg.Get(positions[i]), 1e-4) << "segment " << s << " i " << i;
    }
}

// One segment of every kind, both Bezier forms among them, built directly: each element type's
// block form gives the kind's own values, and the kinds on the common record give exactly what
// that type's kernel gives.
TEST(NEnvelopeComputer, BlockFormsOfBothElementTypesFollowTheirKind)
{
    using V = NVector2DT<double>;
    using Item = NEnvelopeComputer::Item;
    using KernelF = void (*)(NEnvelopeComputerItemData const&, float*, double, double, int);
    using KernelD = void (*)(NEnvelopeComputerItemData const&, double*, double, double, int);
    // A null kernel means that the row is compared only with the segment's single-value Get; the
    // other rows must also match their kernel.
    struct Row
    {
        char const* name;
        Item item;
        NEnvelopeComputer::ItemKind kind;
        KernelF kernelF;
        KernelD kernelD;
    };
    const V p(0.0, 0.2), q(1.0, 0.9);
    const Row rows[] = {
        {"constant", NEnvelopeComputer::ItemConstant(1.0, 0.3), NEnvelopeComputer::kConstant, nullptr, nullptr},
        {"linear", NEnvelopeComputer::ItemLinear(p, q), NEnvelopeComputer::kLinear,
         NEnvelope_ItemLinear_GetIncreasing_Float, NEnvelope_ItemLinear_GetIncreasing_Double},
        {"quadratic", NEnvelopeComputer::ItemQuadratic(p, q, 0.5), NEnvelopeComputer::kQuadratic, nullptr, nullptr},
        {"cubic", NEnvelopeComputer::ItemCubic(p, 1.5, q, -0.5, 1.0), NEnvelopeComputer::kCubic, nullptr, nullptr},
        {"fourth order", NEnvelopeComputer::ItemFourthOrder(p, q, 0.6), NEnvelopeComputer::kFourthOrder, nullptr,
         nullptr},
        {"double fourth order", NEnvelopeComputer::ItemDoubleFourthOrder(p, q, -0.6),
         NEnvelopeComputer::kDoubleFourthOrder, nullptr, nullptr},
        {"exponential", NEnvelopeComputer::ItemExponencial(p, q, 0.7), NEnvelopeComputer::kExponencial, nullptr,
         nullptr},
        {"double exponential", NEnvelopeComputer::ItemDoubleExponential(p, q, 0.4),
         NEnvelopeComputer::kDoubleExponential, nullptr, nullptr},
        {"bezier", NEnvelopeComputer::ItemBezier(p, q, -0.4, 0.5), NEnvelopeComputer::kBezier, nullptr, nullptr},
        {"bezier, x linear in t", NEnvelopeComputer::ItemBezier(p, V(0.5, 0.9), V(1.0, 0.2), 1),
         NEnvelopeComputer::kBezier, nullptr, nullptr},
        {"stairs", NEnvelopeComputer::ItemStairs(p, q, 4.0), NEnvelopeComputer::kStairs,
         NEnvelope_ItemStairs_GetIncreasing_Float, NEnvelope_ItemStairs_GetIncreasing_Double},
        {"pulses", NEnvelopeComputer::ItemPulses(p, q, 4.0, 0.3), NEnvelopeComputer::kPulses,
         NEnvelope_ItemPulses_GetIncreasing_Float, NEnvelope_ItemPulses_GetIncreasing_Double},
        {"saw, falling", NEnvelopeComputer::ItemSaw(p, q, 3.0, -0.3), NEnvelopeComputer::kSaw,
         NEnvelope_ItemSaw_GetIncreasing_Float, NEnvelope_ItemSaw_GetIncreasing_Double},
        {"triangles", NEnvelopeComputer::ItemTriangles(p, q, 3.0, 0.3), NEnvelopeComputer::kTriangles,
         NEnvelope_ItemTriangles_GetIncreasing_Float, NEnvelope_ItemTriangles_GetIncreasing_Double},
        {"sines", NEnvelopeComputer::ItemSines(p, q, 2.0, 0.3), NEnvelopeComputer::kSines,
         NEnvelope_ItemSines_GetIncreasing_Float, NEnvelope_ItemSines_GetIncreasing_Double},
        {"placeholder", NEnvelopeComputer::ItemPlaceholder(), NEnvelopeComputer::kPlaceholder, nullptr, nullptr},
    };
    // Positions well away from every step border, so float positions fall on the same step.
    constexpr int n = 16;
    // The sixteen positions run from 0.0371 to 0.0371 + 15 · 0.0613 = 0.9566, inside the segment
    // from p to q.
    const double x0 = 0.0371, dx = 0.0613;
    for (Row const& r : rows)
    {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(r.item.GetKind(), r.kind);
        double d[n];
        float f[n];
        r.item.GetIncreasing(d, x0, dx, n);
        r.item.GetIncreasing(f, x0, dx, n);
        double x = x0;
        for (int i = 0; i < n; ++i, x += dx)
        {
            EXPECT_NEAR(d[i], r.item.Get(x), 1e-12) << i;
            EXPECT_NEAR(f[i], r.item.Get(x), 1e-5) << i;
        }
        if (r.kernelF == nullptr)
            continue;
        double kd[n];
        float kf[n];
        // The kernels get the same start and step as the block calls above, so rounding builds up
        // identically and the results can be compared for equality.
        r.kernelD(r.item.GetData(), kd, x0, dx, n);
        r.kernelF(r.item.GetData(), kf, x0, dx, n);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(d[i], kd[i]) << i;
            EXPECT_EQ(f[i], kf[i]) << i;
        }
    }
}

TEST(NEnvelopeComputer, EvaluationAllocatesNothingAndIsSplitInvariant)
{
    NEnvelope e;
    AddPoint(e, 0.0, 0.1, NEnvelopeItemType::kMode3, 0.5);
    AddPoint(e, 0.3, 0.9, NEnvelopeItemType::kSines, 0.4);
    AddPoint(e, 0.7, 0.2).SmoothX1 = 0.3;
    AddPoint(e, 1.0, 0.6);
    NEnvelopeComputer c(e);
    std::vector<float> positions(512), out(512);
    // 7919 is odd and so shares no factor with 512: the products run through each remainder once,
    // in scattered order. Dividing by 511 spreads them over 0 to 1 with both ends included, which
    // makes the lookup jump in both directions.
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = float((i * 7919 % 512) / 511.0);
    {
        // Opened after the vectors and the computer exist, so that their own allocations are not
        // counted.
        zntest::AllocationScope scope;
        c.Initialize(e, 0, 0); // unchanged: nothing rebuilt
        c.GetIncreasing<float>(out.data(), 0.0, 1.0 / 512, 512);
        c.GetByIndices<float>(out.data(), positions.data(), 512);
        double sum = 0;
        for (int i = 0; i < 512; ++i)
            sum += c.Get(i / 512.0);
        EXPECT_GT(sum, 0.0);
        EXPECT_EQ(scope.Count(), 0);
    }
    // Positions in, values out, in place: any block split gives the same values.
    zntest::ExpectSameForAnySplit(
        [&c]() -> zntest::InPlaceProcessor {
            // The computer is shared by reference, so the position left by one block is there when
            // the next begins; the values must not depend on it.
            return [&c](float* const* io, int channels, int n) {
                for (int ch = 0; ch < channels; ++ch)
                    c.GetByIndices<float>(io[ch], io[ch], n);
            };
        },
        {positions});
}

TEST(NEnvelopeComputer, ClearForgetsAndAssignmentCopiesSegmentsUnbound)
{
    NEnvelope e;
    e.AddEnvelopePoints(0.25, 0.75);
    NEnvelopeComputer c(e);
    c.Get(0.5);
    NEnvelope other;
    // Built from an envelope without points, this computer starts with one constant segment, which
    // the assignment has to replace.
    NEnvelopeComputer d(other);
    d = c;
    EXPECT_EQ(d.GetSegmentCount(), 3);
    EXPECT_DOUBLE_EQ(d.Get(0.5), 0.5);
    // The segments are copied but the binding is not, so the next Initialize builds whatever stamp
    // it meets.
    EXPECT_EQ(d.builtStamp, -1);
    EXPECT_EQ(d.builtEnvelope, nullptr);
    c.Clear();
    // Cleared means no segments at all, unlike an empty envelope, which still has one constant.
    EXPECT_EQ(c.GetSegmentCount(), 0);
    EXPECT_EQ(c.Get(0.5), 0.0); // nothing to evaluate, nothing read out of bounds
    // Filled with 9 so that an element the call leaves untouched would show.
    float out[3] = {9, 9, 9};
    c.GetIncreasing<float>(out, 0.0, 0.5, 3);
    EXPECT_EQ(out[2], 0.0f);
    // Clear drops the binding as well; otherwise the unchanged stamp would make this unforced call
    // skip the build and leave the computer empty.
    EXPECT_TRUE(c.Initialize(e, 0, 0));
    EXPECT_DOUBLE_EQ(c.Get(0.5), 0.5);
}

// Between builds a computer holds its segments and a few positions; the build's point copy and
// waiting smooth segments are gone with the build.
static_assert(sizeof(NEnvelopeComputer) <= sizeof(NListT<NEnvelopeComputer::Item, NItemType::Value, 1, 8>) + 64,
              "a built computer keeps nothing of its build but the segments");

TEST(NEnvelopeComputer, LongSmoothEnvelopesMatchTheirFourPointNeighbourhoods)
{
    // A smooth segment depends on its two points and their outer neighbours only, so a long
    // envelope (more waiting segments than fit inline, rebuilt in place) must give every
    // segment the four-point envelope around it gives.
    const int counts[] = {6, 24};
    for (int n : counts)
    {
        std::vector<double> ys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            ys[size_t(i)] = 0.5 + 0.45 * std::sin(i * 1.7);
        NEnvelope e;
        for (int i = 0; i < n; ++i)
            AddPoint(e, i, ys[size_t(i)], NEnvelopeItemType::kSmooth2);
        NEnvelopeComputer c(e);
        // The second pass reads the segments after the forced rebuild at the end of the first,
        // which must give the same shapes.
        for (int pass = 0; pass < 2; ++pass)
        {
            // n points give n - 1 curves and a constant at each end.
            ASSERT_EQ(c.GetSegmentCount(), n + 1) << n;
            for (int i = 0; i + 1 < n; ++i)
            {
                // The outer neighbours, held at the ends of the envelope: for i = 0 the indices
                // are 0, 0, 1, 2, and the loop below drops the repeat and adds three points.
                const int b = i > 0 ? i - 1 : i, a = i + 2 < n ? i + 2 : i + 1;
                NEnvelope piece;
                std::vector<int> at;
                for (int k : {b, i, i + 1, a})
                    if (at.empty() || at.back() != k)
                    {
                        // The points keep their original x, so both computers work with the same
                        // numbers and the values can be compared for equality.
                        AddPoint(piece, k, ys[size_t(k)], NEnvelopeItemType::kSmooth2);
                        at.push_back(k);
                    }
                NEnvelopeComputer small(piece);
                // With a neighbour on the left the wanted curve is the second one, after a
                // constant and a curve; the first segment of the envelope has none and comes right
                // after the constant.
                const int s = i > 0 ? 2 : 1;
                for (double t : {0.25, 0.5, 0.75})
                    EXPECT_EQ(c.GetSegment(i + 1).Get(i + t), small.GetSegment(s).Get(i + t))
                        << "points " << n << ", segment " << i << ", pass " << pass;
            }
            EXPECT_TRUE(c.Initialize(e, 0, 1)); // forced: the same shapes again
        }
    }
}
