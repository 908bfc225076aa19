/*
 * Drives one polygon through growth, cutting and re-sizing, and watches whether its points lie in
 * the object itself or on the heap. Each step starts from the state the one before it left, so the
 * order matters. A second polygon then checks copying.
 */
#include <gtest/gtest.h>

#include "base/core/NPolygonT.h"
#include "base/core/NVector2DT.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
template <class P>
bool Inside(NPolygonT<P> const& ring)
{
    // Compares addresses over the half-open range of the object's own bytes; a null data pointer
    // gives false.
    auto const* self = reinterpret_cast<unsigned char const*>(&ring);
    auto const* data = reinterpret_cast<unsigned char const*>(ring.data);
    return data >= self && data < self + sizeof ring;
}
} // namespace

TEST(NPolygonT, PointsLiveInsideUpToThirtyTwo)
{
    NPolygonT<NVector2DT<int> > ring;
    int64_t inside = 0;
    {
        zntest::AllocationScope scope;
        for (int i = 0; i < 32; ++i)
            ring.Add(NVector2DT<int>(i, -i));
        // Read before the scope closes and before the checks below, so that only the 32 Add calls
        // are measured.
        inside = scope.Count();
    }
    EXPECT_EQ(inside, 0);
    EXPECT_TRUE(Inside(ring));
    ring.Add(NVector2DT<int>(32, -32));
    EXPECT_FALSE(Inside(ring));
    EXPECT_EQ(ring.GetCount(), 33);
    EXPECT_EQ(ring.GetCapacity(), 64);
    for (int i = 0; i < 33; ++i)
        EXPECT_TRUE(ring[i].x == i && ring[i].y == -i) << i;

    // Dropping from an index shrinks to fit, back inside at 32 or fewer; an index past
    // the count does nothing.
    ring.DeleteAllFrom(40);
    EXPECT_EQ(ring.GetCount(), 33);
    ring.DeleteAllFrom(20);
    EXPECT_EQ(ring.GetCount(), 20);
    EXPECT_TRUE(Inside(ring));
    EXPECT_EQ(ring[19].x, 19);

    // Re-sizing: heap beyond 32, inside up to 32, no storage at 0.
    ring.SetCount(100);
    EXPECT_EQ(ring.GetCount(), 100);
    EXPECT_FALSE(Inside(ring));
    EXPECT_EQ(ring[19].x, 19);
    // Points gained by growing from 20 to 100 read as zero.
    EXPECT_EQ(ring[99].x, 0);
    ring.SetCount(5);
    EXPECT_TRUE(Inside(ring));
    EXPECT_EQ(ring[4].x, 4);
    ring.SetCount(0);
    EXPECT_EQ(ring.data, nullptr);
    EXPECT_EQ(ring.GetCapacity(), 0);

    // Copies own their points.
    NPolygonT<NVector2DT<double> > f;
    for (int i = 0; i < 40; ++i)
        f.Add(NVector2DT<double>(i * 0.5, 1.0));
    NPolygonT<NVector2DT<double> > g(f);
    // Changes the source after the copy: g[3].x must stay 3 * 0.5 = 1.5.
    f[3].x = 99;
    EXPECT_EQ(g.GetCount(), 40);
    EXPECT_EQ(g[3].x, 1.5);
}
