/*
 * Checks the set that exposes envelope points as parameters, four for each of 32 points, whether
 * or not the envelope has that many. Edits go to the envelope's points, and to its processing copy
 * when the envelope allows it, while processing writes touch only the copy. The tests also cover
 * rebuilding the set when the envelope stops being assignable, and the notifications a change of
 * one point or of the whole envelope raises.
 */
#include <gtest/gtest.h>

#include "base/strings/NLocale.h"
#include "params/sets/NParameterExtEnvelope.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/params/values/NValueTestSupport.h"

namespace
{

// An envelope of n points spread evenly over 0..1, exposed by a set.
struct EnvelopeSet
{
    NEnvelope envelope;
    NParameterExtEnvelope set;
    explicit EnvelopeSet(int n)
    {
        envelope.AddEnvelopePoints(0.0, 1.0);
        // Inserting at i keeps the second end point last. For n = 3 one point is added at x = 1/2;
        // for n = 40 the 38 inner points lie 1/39 apart.
        for (int i = 1; i < n - 1; ++i)
            envelope.points.Insert(i, new NEnvelopeItem(double(i) / (n - 1), 0.5, 0.0));
        envelope.CopyToSnapshot();
        // The envelope is bound before the update, so the parameters are made against its points.
        set.envelope = &envelope;
        set.version = 90000;
        set.flag = true;
        EXPECT_TRUE(set.UpdateParameterSet());
    }
};

TEST(NParameterExtEnvelope, PointFieldsMapToParameters)
{
    EnvelopeSet s(3);
    // A parameter's index is 4 x point + field, counted from zero: 4 is the X of point 2, 9 the Y
    // of point 3 and 17 the Y of point 5.
    ASSERT_EQ(s.set.parameters.GetCount(), 128);
    NParameter& x2 = *s.set.parameters[4];
    EXPECT_EQ(Utf8(x2.GetParameterName(0)), "Point 2 X");
    EXPECT_TRUE(x2.SetParameterEdited(0.0));
    EXPECT_EQ(s.envelope.Point(1).x, s.envelope.Point(0).x + 1e-10) << "kept just right of point 1";
    EXPECT_TRUE(x2.SetParameterEdited(1.0));
    EXPECT_EQ(s.envelope.Point(1).x, s.envelope.Point(2).x - 1e-10);

    EXPECT_NE(s.envelope.snapshot[1].x, s.envelope.Point(1).x) << "the no-copy switch keeps the processing copy";
    // From here edits are copied to the snapshot as well, which the curvature check below relies
    // on.
    s.envelope.envelopeFlags &= uint8_t(~NEnvelope::kKeepSnapshotOnParameterChange);
    NParameter& c1 = *s.set.parameters[2];
    EXPECT_EQ(Utf8(c1.GetParameterName(0)), "Point 1 curvature");
    c1.SetParameterEdited(0.0);
    EXPECT_EQ(s.envelope.Point(0).c, -1.0);
    EXPECT_EQ(c1.GetParameterEdited(), 0.0);
    EXPECT_EQ(Utf8(c1.GetParameterValueText()), Utf8(Locale.PercentsToString(-1.0)));
    // Curvature runs from -1 to 1, so 50 percent is 0.5 and its ratio (0.5 + 1) / 2 = 0.75.
    EXPECT_DOUBLE_EQ(c1.ParseParameterValueText(NStringT<60>("50")), 0.75);
    EXPECT_EQ(s.envelope.snapshot[0].c, -1.0) << "the edit reached the processing copy";

    NParameter& y3 = *s.set.parameters[9];
    y3.SetParameterProcessing(0.25);
    EXPECT_DOUBLE_EQ(s.envelope.snapshot[2].y, 0.25);
    EXPECT_DOUBLE_EQ(s.envelope.Point(2).y, 1.0) << "processing writes leave the edited points";
    EXPECT_DOUBLE_EQ(y3.GetParameterProcessing(), 0.25);

    NParameter& y5 = *s.set.parameters[17];
    EXPECT_FALSE(y5.SetParameterEdited(0.3)) << "a missing point ignores writes";
    EXPECT_EQ(y5.GetParameterEdited(), 0.0);
    EXPECT_TRUE(y5.GetParameterValueText().IsEmpty());
    // Index 19 is the last field of point 5 and 20 the first of point 6.
    EXPECT_TRUE(s.set.parameters[19]->HasFlag(NParameterFlags::HostVisible));
    EXPECT_FALSE(s.set.parameters[20]->HasFlag(NParameterFlags::HostVisible)) << "only the first five points";
    EXPECT_EQ(s.set.parameters[20]->version, 90000);
}

TEST(NParameterExtEnvelope, FortyPointsExposeThirtyTwo)
{
    EnvelopeSet s(40);
    EXPECT_EQ(s.set.parameters.GetCount(), 32 * 4);
    s.envelope.Point(35).y = 0.9;
    s.envelope.Point(5).y = 0.8;
    // Index -1 stands for the whole envelope rather than one point.
    NOnItemParams<int> all(&s.envelope, -1);
    s.set.OnEnvelopeChange(all);
    EXPECT_DOUBLE_EQ(s.envelope.snapshot[5].y, 0.8);
    EXPECT_DOUBLE_EQ(s.envelope.snapshot[31].y, 0.5) << "the copy holds 32 points";
}

TEST(NParameterExtEnvelope, ParametersFollowTheSwitch)
{
    EnvelopeSet s(3);
    s.envelope.Assignable = 0;
    EXPECT_TRUE(s.set.UpdateParameterSet()) << "removed";
    EXPECT_EQ(s.set.parameters.GetCount(), 0);
    EXPECT_FALSE(s.set.UpdateParameterSet());
    // The switch is global, so it is put back at once; left on, it would make later updates build
    // parameters for envelopes that are not assignable.
    NParameterAccessAutomationCompatibilityMode = true;
    EXPECT_TRUE(s.set.UpdateParameterSet());
    NParameterAccessAutomationCompatibilityMode = false;
    EXPECT_EQ(s.set.parameters.GetCount(), 128);
}

using NParameterExtEnvelopeEvents = NParameterEventTest;

TEST_F(NParameterExtEnvelopeEvents, WholeEnvelopeChangeRefreshesEveryExposedParameter)
{
    EnvelopeSet s(3);
    NTestListener listener;
    // Listening to all 128 parameters shows that those of missing points stay silent.
    for (int i = 0; i < s.set.parameters.GetCount(); ++i)
        s.set.parameters[i]->OnChangeEdited().Add(&listener, &NTestListener::On);
    NOnItemParams<int> all(&s.envelope, -1);
    s.set.OnEnvelopeChange(all);
    EXPECT_EQ(listener.count, 12) << "four per existing point";
    NOnItemParams<int> one(&s.envelope, 1);
    s.set.OnEnvelopeChange(one);
    EXPECT_EQ(listener.count, 16);
}

} // namespace
