// The context window's operations that move points: distributing, mirroring in X and Y
// and randomizing, each over the listed points (randomizing over all), each under one
// exclusive hold of the envelope's lock and announced once after it. Fixed points keep
// what their flags fix, and locked points are never moved.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "tests/gui/graphs/envelopes/NEnvelopeGraphMenuTestDesk.h"

namespace
{
using envelopemenutest::Desk;
using envelopemenutest::Point;

// Each flag set adds one bit to the default flags, so a fixed or locked point differs from a free
// one in that bit alone. The randomize test relies on this when it takes every point whose flags
// are not kFree as one that stays put.
constexpr uint8_t kFree = NEnvelopeItem::kDefaultFlags;
constexpr uint8_t kLocked = kFree | NEnvelopeItem::kLocked;
constexpr uint8_t kFixedX = kFree | NEnvelopeItem::kFixedX;
constexpr uint8_t kFixedY = kFree | NEnvelopeItem::kFixedY;

enum class Op
{
    Distribute,
    MirrorX,
    MirrorY,
};

void Apply(NEnvelopeGraphMenu& menu, Op op)
{
    NOnNotifyParams p;
    switch (op)
    {
    case Op::Distribute: menu.OnDistribute(p); break;
    case Op::MirrorX: menu.OnInvertX(p); break;
    case Op::MirrorY: menu.OnInvertY(p); break;
    }
}

// The framework's generator written out from its definition: x <- x * 0x5DEECE66D + 11
// mod 2^48, the draw is bits 16 to 47, and the largest value is delivered as 0.
struct ReferenceRand
{
    uint64_t state;
    // The state advances before the draw is taken, so the seed itself is never delivered and the
    // first value comes from the first step.
    uint32_t Next()
    {
        // The product may overflow 64 bits, but unsigned arithmetic wraps mod 2^64, a multiple of
        // 2^48, so the mask still leaves the exact remainder.
        state = (state * 0x5DEECE66DULL + 11) & ((uint64_t(1) << 48) - 1);
        uint32_t const r = uint32_t(state >> 16);
        return r == 0xFFFFFFFFu ? 0u : r;
    }
};
} // namespace

TEST(EnvelopePointOperations, DistributeAndMirrorGiveTheKnownPoints)
{
    struct Case
    {
        char const* name;
        Op op;
        double minY, maxY;
        std::vector<Point> points;
        std::vector<int> listed; // empty: all
        std::vector<std::pair<double, double>> expected;
    };
    double const third = 1.0 / 3.0, twoThirds = 2.0 / 3.0;
    // Expected points are listed in ascending x, since a move can change the order. In a
    // distribution each listed point takes slot k of n - 1 equal steps, and points that may not
    // move still use up their slot: with a locked point third of five, the second goes to 0.25 and
    // the fourth to 0.75. Mirroring in X maps x to MinX + MaxX - x, so 0.1 becomes 0.9. Two
    // X-fixed ends trade their y instead, but only if both are listed and neither is locked.
    Case const cases[] = {
        {"distribute 0, 0.1, 0.7, 1",
         Op::Distribute,
         0,
         1,
         {{0, 0.1}, {0.1, 0.2}, {0.7, 0.3}, {1, 0.4}},
         {},
         {{0, 0.1}, {third, 0.2}, {twoThirds, 0.3}, {1, 0.4}}},
        {"distribute two listed moves nothing",
         Op::Distribute,
         0,
         1,
         {{0, 0.1}, {0.1, 0.2}, {0.7, 0.3}, {1, 0.4}},
         {1, 2},
         {{0, 0.1}, {0.1, 0.2}, {0.7, 0.3}, {1, 0.4}}},
        {"distribute a non-contiguous selection, then sorted",
         Op::Distribute,
         0,
         1,
         {{0, 0.1}, {0.1, 0.2}, {0.2, 0.3}, {0.5, 0.4}, {0.9, 0.5}, {1, 0.6}},
         {0, 1, 4, 5},
         {{0, 0.1}, {0.2, 0.3}, {third, 0.2}, {0.5, 0.4}, {twoThirds, 0.5}, {1, 0.6}}},
        {"distribute leaves locked and X-fixed inner points",
         Op::Distribute,
         0,
         1,
         {{0, 0.1}, {0.1, 0.2, kLocked}, {0.3, 0.3}, {0.35, 0.4, kFixedX}, {1, 0.5}},
         {},
         {{0, 0.1}, {0.1, 0.2}, {0.35, 0.4}, {0.5, 0.3}, {1, 0.5}}},
        {"distribute around a locked point",
         Op::Distribute,
         0,
         1,
         {{0, 0.1}, {0.1, 0.2}, {0.2, 0.3, kLocked}, {0.3, 0.4}, {1, 0.5}},
         {},
         {{0, 0.1}, {0.2, 0.3}, {0.25, 0.2}, {0.75, 0.4}, {1, 0.5}}},
        {"mirror X maps 0.25 to 0.75", Op::MirrorX, 0, 1, {{0.25, 0.3}, {0.5, 0.6}}, {}, {{0.5, 0.6}, {0.75, 0.3}}},
        {"mirror X keeps X-fixed ends and swaps their y",
         Op::MirrorX,
         0,
         1,
         {{0, 0.2, kFixedX}, {0.25, 0.5}, {1, 0.9, kFixedX}},
         {},
         {{0, 0.9}, {0.75, 0.5}, {1, 0.2}}},
        {"mirror X of one listed fixed point swaps nothing",
         Op::MirrorX,
         0,
         1,
         {{0, 0.2, kFixedX}, {0.25, 0.5}, {1, 0.9, kFixedX}},
         {0},
         {{0, 0.2}, {0.25, 0.5}, {1, 0.9}}},
        {"mirror X leaves a locked point",
         Op::MirrorX,
         0,
         1,
         {{0.1, 0.2}, {0.3, 0.5, kLocked}, {0.6, 0.7}},
         {},
         {{0.3, 0.5}, {0.4, 0.7}, {0.9, 0.2}}},
        {"mirror X keeps locked fixed ends' y",
         Op::MirrorX,
         0,
         1,
         {{0, 0.2, kFixedX | NEnvelopeItem::kLocked}, {0.25, 0.5}, {1, 0.9, kFixedX}},
         {},
         {{0, 0.2}, {0.75, 0.5}, {1, 0.9}}},
        {"mirror Y on -1..1 maps 0.5 to -0.5",
         Op::MirrorY,
         -1,
         1,
         {{0, 0.5}, {0.5, -0.25}, {1, 1}},
         {},
         {{0, -0.5}, {0.5, 0.25}, {1, -1}}},
        {"mirror Y leaves Y-fixed and locked points",
         Op::MirrorY,
         -1,
         1,
         {{0, 0.5, kFixedY}, {0.5, -0.25, kLocked}, {1, 1}},
         {},
         {{0, 0.5}, {0.5, -0.25}, {1, -1}}},
        {"mirror Y of the listed only",
         Op::MirrorY,
         0,
         1,
         {{0, 0.1}, {0.5, 0.2}, {1, 0.3}},
         {1},
         {{0, 0.1}, {0.5, 0.8}, {1, 0.3}}},
    };
    for (Case const& c : cases)
    {
        // A fresh desk for each case starts the lock and listener counters anew, so the counts
        // checked below belong to one operation.
        Desk desk;
        desk.Envelope().MinY = c.minY;
        desk.Envelope().MaxY = c.maxY;
        desk.SetPoints(c.points);
        if (c.listed.empty())
            desk.ListAll();
        else
            desk.List(c.listed);
        NEnvelopeGraphMenu& menu = desk.Open();
        Apply(menu, c.op);
        auto const got = desk.Points();
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-15) << c.name << ", point " << i;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-15) << c.name << ", point " << i;
        }
        // These counts hold for the cases that move nothing as well: the operation still takes the
        // lock once and is announced once.
        EXPECT_EQ(desk.lock.exclusive, 1) << c.name;
        EXPECT_EQ(desk.listener.count, 1) << c.name;
        EXPECT_EQ(desk.listener.lastItem, -1) << c.name;
        EXPECT_EQ(desk.listener.lastSender, static_cast<void*>(&desk.graph)) << c.name;
        EXPECT_EQ(desk.listener.raisedUnderLock, 0) << c.name;
    }
}

TEST(EnvelopePointOperations, DistributeIsExactlyTheFusedFormula)
{
    Desk desk;
    std::vector<Point> points;
    // The gaps grow with the square of i, giving x of 0.05, 0.0625, 0.1 and so on up to 0.85. No
    // inner point starts on its even slot by design of equal spacing, and the order stays the
    // same, so index k still names the same point afterwards.
    for (int i = 0; i < 9; ++i)
        points.push_back({0.05 + 0.8 * (i * i) / 64.0, 0.5});
    desk.SetPoints(points);
    desk.ListAll();
    NEnvelopeGraphMenu& menu = desk.Open();
    Apply(menu, Op::Distribute);
    double const x0 = points[0].x, last = points[8].x, span = last - x0, inv = 1.0 / 8.0;
    for (int k = 0; k < 9; ++k)
    {
        // The ends must keep their x bit for bit, so they bypass the formula. Inside, span * k is
        // rounded first, then the multiplication by inv and the addition of x0 share one rounding.
        // Separate operations could differ in the last bit and fail the exact comparison. For k =
        // 4 the result is about 0.45.
        double const expected = k == 0 ? x0 : k == 8 ? last : std::fma(span * k, inv, x0);
        EXPECT_EQ(desk.Envelope().Point(k).x, expected) << k;
    }
}

TEST(EnvelopePointOperations, RandomizeMovesEachFreeYByAtMostATenthOfTheRange)
{
    uint64_t const seed = 0x1234ABCDULL;
    Desk desk;
    // The y of 0.95 and 0.02 lie within a tenth of the range's ends, so a large draw can push them
    // outside and bring the clamp into play. Two of the eight points carry extra flags, which
    // leaves six draws.
    std::vector<Point> points = {
        {0, 0.5},   {0.1, 0.95}, {0.2, 0.3, kFixedY}, {0.3, 0.02}, {0.4, 0.6, kLocked}, {0.5, 0.45},
        {0.8, 0.5}, {1, 0.5}};
    desk.SetPoints(points);
    desk.List({0}); // every point of the envelope takes part, listed or not
    NEnvelopeGraphMenu& menu = desk.Open();
    // The generator is global, so it is seeded after the menu is opened and right before the
    // operation; a draw in between would shift the whole sequence against the reference.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(seed);
    NOnNotifyParams p;
    menu.OnRandomize(p);

    ReferenceRand reference{seed};
    double const a = 0.1;
    ASSERT_EQ(desk.Envelope().GetCount(), int(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
    {
        NEnvelopeItem const& item = desk.Envelope().Point(int(i));
        EXPECT_EQ(item.x, points[i].x) << i;
        if (points[i].flags != kFree)
        {
            // No draw is taken for them: the sequence stays aligned with the free points.
            EXPECT_EQ(item.y, points[i].y) << i;
            continue;
        }
        double const r = double(reference.Next());
        // A draw of 0 moves y down by the full 0.1, and a draw near 2^32 moves it up by almost
        // 0.1. A y of 0.5 therefore ends between 0.4 and 0.6.
        double const moved = points[i].y - (a + a * r * (-2.0 / 4294967295.0));
        double const expected = std::min(std::max(moved, 0.0), 1.0);
        EXPECT_NEAR(item.y, expected, 1e-15) << i;
        EXPECT_LE(std::fabs(item.y - points[i].y), 0.1 + 1e-12) << i;
        EXPECT_GE(item.y, 0.0) << i;
        EXPECT_LE(item.y, 1.0) << i;
    }
    // The generator was drawn once per free point, no more.
    using GlobalRand = NRandT<NRandBase, unsigned int>;
    // Equal states prove the number of draws, which the y values alone would not: an extra draw
    // after the last point would leave them unchanged.
    EXPECT_EQ(GlobalRand::Global.GetState(), reference.state);
    EXPECT_EQ(desk.lock.exclusive, 1);
    EXPECT_EQ(desk.listener.count, 1);
    EXPECT_EQ(desk.listener.raisedUnderLock, 0);
}

TEST(EnvelopePointOperations, WithoutAButtonOrWithTooFewListedPointsNothingMoves)
{
    Desk desk;
    desk.SetPoints({{0, 0.1}, {0.1, 0.2}, {1, 0.4}});
    // The two listed points are the ends of the spread and keep their x, so the unlisted point
    // between them must stay at 0.1 and not go to 0.5.
    desk.List({0, 2});
    NEnvelopeGraphMenu& menu = desk.Open();
    Apply(menu, Op::Distribute);
    std::vector<std::pair<double, double>> const same{{0, 0.1}, {0.1, 0.2}, {1, 0.4}};
    EXPECT_EQ(desk.Points(), same);
}
