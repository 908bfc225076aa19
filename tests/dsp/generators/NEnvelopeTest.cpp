/*
 * Exercises NEnvelope and its points by building a small envelope, running one operation on it and
 * comparing the stored coordinates, flags and change stamp. AddPoint appends points as given, so a
 * test can start from unordered, overlapping or out-of-range data, and Xs reads the x values back
 * in stored order. Each test builds its own envelopes or points, so the only state they share is
 * the global random generator, which the first test reseeds.
 */
#include "dsp/generators/NEnvelope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Neither sorts nor repairs, so the order of calls is the stored order. The raw pointer goes into
// e.points and the tests never delete it; the returned one serves to set further fields
// afterwards.
NEnvelopeItem* AddPoint(NEnvelope& e, double x, double y, uint8_t flags = NEnvelopeItem::kDefaultFlags)
{
    auto* p = new NEnvelopeItem(x, y, 0.0);
    p->flags = flags;
    e.points.Add(p);
    return p;
}

std::vector<double> Xs(NEnvelope const& e)
{
    std::vector<double> xs;
    for (int i = 0; i < e.GetCount(); ++i)
        xs.push_back(e.Point(i).x);
    return xs;
}
} // namespace

TEST(NEnvelope, NewEnvelopeDefaultsAndRandomStamp)
{
    // The stamp is the generator's next draw: x <- x·25214903917 + 11 mod 2^48, bits 16..47.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(123456789);
    // The product is about 3.1e18 and fits 64 bits; even a wrap modulo 2^64 would leave the low 48
    // bits right.
    const uint64_t state = (123456789ull * 25214903917ull + 11ull) & ((1ull << 48) - 1);
    // Has to make the first draw after SetSeed: any other draw from Global in between would shift
    // the expected stamp.
    NEnvelope e;
    EXPECT_EQ(e.changeStamp, int32_t(uint32_t(state >> 16)));
    EXPECT_EQ(e.GetCount(), 0);
    EXPECT_EQ(e.MinX, 0.0);
    EXPECT_EQ(e.MaxX, 1.0);
    EXPECT_EQ(e.MinY, 0.0);
    EXPECT_EQ(e.MaxY, 1.0);
    EXPECT_EQ(e.Assignable, 1);
    EXPECT_EQ(e.envelopeFlags, 0x0A);
    EXPECT_NE(e.changeStamp, -1);
}

TEST(NEnvelope, ChangeStampWrapsAsStored)
{
    struct Row { int32_t before; std::vector<int32_t> after; };
    // The negative stamps -5, -2 and -1 all go to 0, while 7 counts up to 8. 2147483647 steps to
    // the lowest int32_t and from there to 0. That lowest value is written as -2147483647 - 1
    // because 2147483648 does not fit an int.
    const Row rows[] = {{-5, {0}}, {-1, {0}}, {7, {8}}, {2147483647, {-2147483647 - 1, 0}}, {-2, {0, 1}}};
    for (Row const& r : rows)
    {
        NEnvelope e;
        e.changeStamp = r.before;
        for (int32_t expected : r.after)
        {
            e.BumpChangeStamp();
            EXPECT_EQ(e.changeStamp, expected) << "from " << r.before;
        }
    }
}

TEST(NEnvelope, AddEnvelopePointsMakesTwoFixedEndsAndBumpsTwice)
{
    NEnvelope e;
    e.changeStamp = 10;
    // This point has to disappear: the count below is 2, with the ends at x = 0 and x = 1.
    AddPoint(e, 0.3, 0.3);
    e.AddEnvelopePoints(0.2, 0.9);
    ASSERT_EQ(e.GetCount(), 2);
    EXPECT_EQ(e.Point(0).x, 0.0);
    EXPECT_EQ(e.Point(0).y, 0.2);
    EXPECT_EQ(e.Point(1).x, 1.0);
    EXPECT_EQ(e.Point(1).y, 0.9);
    // 0x8D is the 0x8C of a new point plus the lowest bit.
    EXPECT_EQ(e.Point(0).flags, 0x8D);
    EXPECT_EQ(e.Point(1).flags, 0x8D);
    EXPECT_EQ(e.Point(0).type, NEnvelopeItemType::kMode2);
    EXPECT_EQ(e.changeStamp, 12);
    EXPECT_EQ(e.snapshot[1].y, 0.9);
}

TEST(NEnvelope, RepairPushesOrdersAndClamps)
{
    {
        // With nothing fixed, the later point is pushed up to the x of the one before it: 0.5, 0.3
        // becomes 0.5, 0.5.
        NEnvelope e;
        AddPoint(e, 0.5, 0.1, 0);
        AddPoint(e, 0.3, 0.2, 0);
        e.Repair();
        EXPECT_EQ(Xs(e), (std::vector<double>{0.5, 0.5}));
    }
    {
        NEnvelope e;
        // Behind a point whose x is fixed, the follower lands 1e-10 further on instead of on the
        // same x.
        AddPoint(e, 0.5, 0.1, NEnvelopeItem::kFixedX);
        AddPoint(e, 0.3, 0.2, 0);
        e.Repair();
        EXPECT_EQ(e.Point(0).x, 0.5);
        EXPECT_EQ(e.Point(1).x, 0.5 + 1e-10);
    }
    {
        NEnvelope e;
        AddPoint(e, -1.0, 2.0, 0);
        e.Repair();
        EXPECT_EQ(e.Point(0).x, 0.0);
        EXPECT_EQ(e.Point(0).y, 1.0);
    }
    {
        // The snapshot follows the points only while it is in use, and only when they moved.
        NEnvelope e;
        e.envelopeFlags |= NEnvelope::kSnapshotInUse;
        AddPoint(e, 0.9, 0.5, 0);
        AddPoint(e, 0.2, 0.5, 0);
        e.Repair();
        EXPECT_EQ(e.snapshot[0].x, 0.9);
        EXPECT_EQ(e.snapshot[1].x, 0.9);
    }
}

TEST(NEnvelope, SortKeepsOrderOfEqualXUnlessOnlyTheLaterIsFixedInBoth)
{
    struct Row { uint8_t first, second; bool swapped; };
    // The points lie 5e-11 apart, which still counts as equal x, and y tells them apart
    // afterwards. Flags 3 sets both low bits: {0, 3} and {1, 3} swap, {3, 3} is a tie and stays,
    // and in {0, 1} a single bit is not enough.
    const Row rows[] = {{0, 0, false}, {0, 3, true}, {3, 3, false}, {1, 3, true}, {0, 1, false}};
    for (Row const& r : rows)
    {
        NEnvelope e;
        AddPoint(e, 0.5, 0.1, r.first);
        AddPoint(e, 0.5 + 5e-11, 0.2, r.second);
        e.Sort();
        EXPECT_EQ(e.Point(0).y, r.swapped ? 0.2 : 0.1) << int(r.first) << " " << int(r.second);
    }
}

TEST(NEnvelope, SelectionAndDeletion)
{
    NEnvelope e;
    AddPoint(e, 0.1, 0, NEnvelopeItem::kSelected);
    // A selected point survives deletion when either of its axes is fixed, so only the point at
    // 0.1 goes.
    AddPoint(e, 0.2, 0, NEnvelopeItem::kSelected | NEnvelopeItem::kFixedX);
    AddPoint(e, 0.3, 0, NEnvelopeItem::kSelected | NEnvelopeItem::kFixedY);
    AddPoint(e, 0.4, 0, 0);
    EXPECT_EQ(e.GetSelectedCount(), 3);
    e.DeleteSelection();
    EXPECT_EQ(Xs(e), (std::vector<double>{0.2, 0.3, 0.4}));
    e.SelectAll();
    EXPECT_EQ(e.GetSelectedCount(), 3);
    e.ClearSelection();
    EXPECT_EQ(e.GetSelectedCount(), 0);
}

TEST(NEnvelope, SegmentIndexUndefinedAndDuplicates)
{
    NEnvelope e;
    EXPECT_EQ(e.GetSegmentIndex(0.5), 0);
    EXPECT_TRUE(e.IsUndefined(0.5));
    AddPoint(e, 0.2, 0.5);
    AddPoint(e, 0.2 + 1e-11, 0.5 + 1e-11);
    // All three y values lie within 5e-11 of 0.5, so the envelope counts as undefined for 0.5 but
    // not for 0.4.
    AddPoint(e, 0.6, 0.5 + 5e-11);
    EXPECT_TRUE(e.IsUndefined(0.5));
    EXPECT_FALSE(e.IsUndefined(0.4));
    // The index is -1 before the first point, otherwise that of the last point at or before x: 0.3
    // gives 1, the second of the near-duplicates. From the last point on it is the point count, 3,
    // not 2.
    EXPECT_EQ(e.GetSegmentIndex(0.1), -1);
    EXPECT_EQ(e.GetSegmentIndex(0.3), 1);
    EXPECT_EQ(e.GetSegmentIndex(0.6), 3);
    EXPECT_EQ(e.GetSegmentIndex(9.0), 3);
    e.DeleteDuplicities();
    EXPECT_EQ(Xs(e), (std::vector<double>{0.2, 0.6}));
}

TEST(NEnvelope, CurvatureTexts)
{
    struct Row { int type; double c, cx; uint8_t flags; const char* text; };
    // The counts agree with 64·c², rounded and never below 1: 0.25 gives 4, 0.5 gives 16, and 0.1
    // gives 0.64, shown as 1.
    const Row rows[] = {
        {NEnvelopeItemType::kMode1, 0.125, 0, 0x8C, "12%"},   // half to even
        {NEnvelopeItemType::kMode3, -0.3, 0, 0x8C, "-30%"},
        {NEnvelopeItemType::kFree1, -0.25, 0.5, 0x8C, "50% x -25%"},
        {NEnvelopeItemType::kStairs, 0.3, 0, 0x8C, "6 stairs"},  // N0 = 5.76, whole: 6
        {NEnvelopeItemType::kStairs, 0.3, 0, 0x0C, "6 stairs"},  // fractional 5.76 shows 6
        {NEnvelopeItemType::kStairs, 0.1, 0, 0x8C, "1 stair"},
        {NEnvelopeItemType::kPulses, 0.25, 0, 0x8C, "4 pulses"},
        {NEnvelopeItemType::kSaw, 0.1, 0, 0x8C, "1 tooth"},
        {NEnvelopeItemType::kSaw, 0.5, 0, 0x8C, "16 teeth"},
        {NEnvelopeItemType::kTriangles, 0.25, 0, 0x8C, "4 triangles"},
        {NEnvelopeItemType::kSines, 0.0, 0, 0x8C, "1 wave"},
        {NEnvelopeItemType::kSmooth2, 0.7, 0, 0x8C, ""},
    };
    for (Row const& r : rows)
    {
        NEnvelopeItem p(0, 0, r.c);
        p.cx = r.cx;
        p.type = r.type;
        p.flags = r.flags;
        EXPECT_EQ(ToStdAscii(p.GetCurvatureString()), std::string(r.text)) << r.text;
    }
}

TEST(NEnvelope, PointDefaultsAndSettings)
{
    NEnvelopeItem p(0.1, 0.2, 0.3);
    EXPECT_EQ(p.flags, 0x8C);
    EXPECT_EQ(p.type, 1);
    EXPECT_FALSE(p.IsDefault());
    p.flags = 0x73; // fixed x/y, selected, bit 5, locked
    p.SmoothX1 = 0.5;
    p.type = 9;
    p.InitDefaults();
    // The bits in 0x33 survive, the locked bit 0x40 is dropped and the defaults 0x8C are added,
    // which makes 0xBF.
    EXPECT_EQ(p.flags, 0x33 | 0x8C);
    EXPECT_TRUE(p.IsDefault());
    EXPECT_EQ(p.x, 0.1);
    NEnvelopeItem q(0, 0, 0);
    q.type = 4;
    q.smoothingType = 1;
    q.flags = 0x01;
    p.CopySettings(q);
    EXPECT_EQ(p.type, 4);
    EXPECT_EQ(p.smoothingType, 1);
    // p keeps its own 0x33 bits and takes the others from q, where they are clear, so 0x8C is
    // lost.
    EXPECT_EQ(p.flags, 0x33);
}

TEST(NEnvelope, NormalizeAndScale)
{
    NEnvelope e;
    AddPoint(e, 0.0, 0.2);
    AddPoint(e, 0.5, 0.4);
    AddPoint(e, 1.0, 0.6);
    e.NormalizeY(0);
    // Maps 0.2..0.6 onto 0..1, so 0.4 becomes (0.4 - 0.2) / 0.4 = 0.5.
    EXPECT_NEAR(e.Point(0).y, 0.0, 1e-15);
    EXPECT_NEAR(e.Point(1).y, 0.5, 1e-15);
    EXPECT_NEAR(e.Point(2).y, 1.0, 1e-15);
    const int32_t stamp = e.changeStamp;
    // Last argument 1 takes the range along, so MaxX doubles too; the 0 given to Move leaves MinX
    // at 0 and lets y fall to -0.5.
    e.MultiplyX(2.0, 1);
    EXPECT_EQ(e.MaxX, 2.0);
    EXPECT_EQ(e.Point(2).x, 2.0);
    e.Move(NVector2DT<double>(1.0, -0.5), 0);
    EXPECT_EQ(e.Point(0).x, 1.0);
    EXPECT_EQ(e.Point(0).y, -0.5);
    EXPECT_EQ(e.MinX, 0.0);
    EXPECT_NE(e.changeStamp, stamp);
}

TEST(NEnvelope, SmoothWidthPositions)
{
    NEnvelope e;
    for (double x : {0.0, 0.4, 0.6})
    {
        NEnvelopeItem* p = AddPoint(e, x, 0.0);
        p->SmoothX1 = p->SmoothX2 = 0.5;
    }
    double l, r;
    e.Point(1).flags = 0;
    // Half of SmoothX times the gap on that side: 0.4 - 0.5·0.4/2 = 0.3 and 0.4 + 0.5·0.2/2 =
    // 0.45.
    e.GetSmoothWidthPosition(1, l, r);
    EXPECT_NEAR(l, 0.3, 1e-15);
    EXPECT_NEAR(r, 0.45, 1e-15);
    e.Point(1).flags = NEnvelopeItem::kProportional;
    // With kProportional both sides use the smaller gap, 0.2, so the left edge moves in to 0.35.
    e.GetSmoothWidthPosition(1, l, r);
    EXPECT_NEAR(l, 0.35, 1e-15);
    EXPECT_NEAR(r, 0.45, 1e-15);
    // End points mirror their one neighbour.
    e.Point(0).flags = 0;
    e.GetSmoothWidthPosition(0, l, r);
    EXPECT_NEAR(l, -0.1, 1e-15);
    EXPECT_NEAR(r, 0.1, 1e-15);
}

TEST(NEnvelope, CopiesAreDeepAndUnbound)
{
    NEnvelope a;
    a.AddEnvelopePoints(0.1, 0.7);
    a.envelopeFlags = 0x0F;
    a.Assignable = 0;
    a.DrawingMode = 3;
    a.MaxY = 5.0;
    NEnvelope b(a);
    ASSERT_EQ(b.GetCount(), 2);
    EXPECT_NE(&b.Point(0), &a.Point(0));
    EXPECT_EQ(b.Point(1).y, 0.7);
    // The copy drops the lowest envelope flag and has Assignable back at 1, while DrawingMode and
    // the range are carried over.
    EXPECT_EQ(b.envelopeFlags, 0x0E);
    EXPECT_EQ(b.Assignable, 1);
    EXPECT_EQ(b.DrawingMode, 3);
    EXPECT_EQ(b.MaxY, 5.0);
    a.Point(1).y = 0.0;
    EXPECT_EQ(b.Point(1).y, 0.7);
}
