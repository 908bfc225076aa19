// The envelope's processing copy holds only the slots its copies reached; it
// must read exactly as a copy of 32 slots that start as zero points would.
#include "dsp/generators/NEnvelope.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/support/NCountingAllocator.h"

namespace
{

using Model = std::array<NEnvelopeItem, NEnvelope::kSnapshotSize>;

void SetPoints(NEnvelope& e, int n, double level)
{
    e.DeleteAllPoints();
    for (int i = 0; i < n; ++i)
        e.points.Add(new NEnvelopeItem(double(i) / double(n), level + 0.001 * i, 0.01 * i));
}

// What the fixed copy held: the first 32 points of each copy, the slots
// beyond them as the earlier copies left them.
void CopyModel(Model& m, NEnvelope const& e)
{
    for (int i = 0; i < e.GetCount() && i < NEnvelope::kSnapshotSize; ++i)
        m[size_t(i)] = e.Point(i);
}

void ExpectSame(NEnvelope const& e, Model const& m, char const* what)
{
    for (int i = -1; i <= NEnvelope::kSnapshotSize; ++i)
    {
        NEnvelopeItem const expected = i >= 0 && i < NEnvelope::kSnapshotSize ? m[size_t(i)] : NEnvelopeItem(0, 0, 0);
        NEnvelopeItem const& got = e.snapshot[i];
        EXPECT_EQ(got.x, expected.x) << what << " slot " << i;
        EXPECT_EQ(got.y, expected.y) << what << " slot " << i;
        EXPECT_EQ(got.c, expected.c) << what << " slot " << i;
        EXPECT_EQ(got.flags, expected.flags) << what << " slot " << i;
        EXPECT_EQ(got.SmoothX1, expected.SmoothX1) << what << " slot " << i;
    }
}

TEST(NEnvelopeSnapshot, ReadsAsTheFixedCopyWhateverTheCopiesReached)
{
    // Each case: the point counts of successive copies, then the slots made.
    struct Case
    {
        char const* name;
        std::vector<int> copies;
        int slots;
    } const cases[] = {
        {"never copied", {}, 0},
        {"two points", {2}, 2},
        {"growing", {2, 5, 9}, 9},
        {"shrinking keeps the later slots as they were", {7, 3}, 7},
        {"more points than slots", {40}, 32},
        {"empty after some", {4, 0}, 4},
    };
    for (Case const& c : cases)
    {
        NEnvelope e;
        Model m{};
        for (size_t k = 0; k < c.copies.size(); ++k)
        {
            SetPoints(e, c.copies[k], 0.1 * double(k + 1));
            e.CopyToSnapshot();
            CopyModel(m, e);
        }
        ExpectSame(e, m, c.name);
        EXPECT_EQ(e.snapshot.GetSlotCount(), c.slots) << c.name;
    }
}

TEST(NEnvelopeSnapshot, ACopiedEnvelopeTakesTheOthersSlotsAndZerosTheRest)
{
    struct Case
    {
        char const* name;
        int target, source;
    } const cases[] = {{"into a smaller", 2, 6}, {"into a larger", 9, 3}, {"from one never copied", 5, 0}};
    for (Case const& c : cases)
    {
        NEnvelope source, target;
        Model model{};
        if (c.source > 0)
        {
            SetPoints(source, c.source, 0.7);
            source.CopyToSnapshot();
            CopyModel(model, source);
        }
        SetPoints(target, c.target, 0.2);
        target.CopyToSnapshot();
        target = source;
        ExpectSame(target, model, c.name);
        NEnvelope made(source);
        ExpectSame(made, model, c.name);
    }
}

TEST(NEnvelopeSnapshot, AFreshEnvelopeHoldsOnlyTheSlotsOfItsPoints)
{
    // Every oscillator and envelope generator holds three envelopes of two to
    // four points; the copy of 32 points was 2 KB of each.
    static_assert(sizeof(NEnvelope) <= 400);
    int64_t bytes = 0;
    {
        zntest::AllocationScope scope;
        NEnvelope e;
        e.AddEnvelopePoints(0.0, 1.0);
        bytes = scope.Bytes();
        EXPECT_EQ(e.snapshot.GetSlotCount(), 2);
    }
    EXPECT_LE(bytes, int64_t(2 * sizeof(NEnvelopeItem) + 2 * sizeof(NEnvelopeItem) + 256));
}

TEST(NEnvelopeSnapshot, ARefusedGrowthKeepsTheSlotsItHad)
{
    NEnvelope e;
    SetPoints(e, 3, 0.5);
    e.CopyToSnapshot();
    Model m{};
    CopyModel(m, e);
    SetPoints(e, 8, 0.9);
    {
        zntest::AllocationScope scope;
        zntest::InjectAllocationFailures(1);
        e.CopyToSnapshot();
    }
    // The first three slots follow the points; nothing beyond them was made.
    for (int i = 0; i < 3; ++i)
        m[size_t(i)] = e.Point(i);
    ExpectSame(e, m, "refused");
    EXPECT_EQ(e.snapshot.GetSlotCount(), 3);
}

} // namespace
