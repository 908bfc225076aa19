// A set of point parameters makes every slot of its envelope's processing
// copy before processing can reach it: the audio thread's writes to points
// added since the last copy land as they did in the fixed copy, and allocate
// nothing.
#include <gtest/gtest.h>

#include "params/sets/NParameterExtEnvelope.h"
#include "tests/support/NCountingAllocator.h"

namespace
{

TEST(NParameterExtEnvelopeSnapshot, TheSetMakesEverySlotAndProcessingWritesAllocateNothing)
{
    NEnvelope envelope;
    envelope.AddEnvelopePoints(0.0, 1.0);
    ASSERT_EQ(envelope.snapshot.GetSlotCount(), 2);
    NParameterExtEnvelope set;
    set.envelope = &envelope;
    set.version = 90000;
    ASSERT_TRUE(set.UpdateParameterSet());
    EXPECT_EQ(envelope.snapshot.GetSlotCount(), NEnvelope::kSnapshotSize);

    // Points added without a copy: processing still writes their slots.
    for (int i = 1; i <= 4; ++i)
        envelope.points.Insert(i, new NEnvelopeItem(0.15 * i, 0.5, 0.0));
    ASSERT_EQ(envelope.GetCount(), 6);
    struct Write
    {
        int parameter;
        double ratio;
        double y;
    } const writes[] = {{1, 0.25, 0.25}, {4 * 3 + 1, 0.75, 0.75}, {4 * 5 + 1, 0.5, 0.5}};
    for (Write const& w : writes)
    {
        zntest::AllocationScope scope;
        set.parameters[w.parameter]->SetParameterProcessing(w.ratio);
        EXPECT_EQ(scope.Count(), 0) << "parameter " << w.parameter;
        EXPECT_DOUBLE_EQ(envelope.snapshot[w.parameter / 4].y, w.y) << "parameter " << w.parameter;
        EXPECT_DOUBLE_EQ(set.parameters[w.parameter]->GetParameterProcessing(), w.ratio);
    }
    // A point beyond the envelope's points is not written.
    set.parameters[4 * 7 + 1]->SetParameterProcessing(0.9);
    EXPECT_EQ(envelope.snapshot[7].y, 0.0);
}

TEST(NParameterExtEnvelopeSnapshot, ASetBoundAfterItsParametersStillMakesTheSlots)
{
    // The compatibility path: parameters first, the envelope bound later.
    NParameterExtEnvelope set;
    NParameterAccessAutomationCompatibilityMode = true;
    bool const made = set.UpdateParameterSet();
    NParameterAccessAutomationCompatibilityMode = false;
    ASSERT_TRUE(made);
    NEnvelope envelope;
    envelope.AddEnvelopePoints(0.0, 1.0);
    set.envelope = &envelope;
    EXPECT_TRUE(set.UpdateParameterSet());
    EXPECT_EQ(envelope.snapshot.GetSlotCount(), NEnvelope::kSnapshotSize);
}

} // namespace
