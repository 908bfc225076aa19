/*
 * Gives the oscillator's envelopes their default points and reads them out through a computer
 * built for each call. The default custom shape is written and recognised here, so both places
 * must agree on its points.
 */
#include <cmath>

#include "dsp/generators/NOscillator.h"

// The oscillator's uses of its three envelopes: defaults and read-outs.

void NOscillator::SettingsNormal::CreateDefaultCustomShape()
{
    CustomShape.DeleteAllPoints();
    CustomShape.BumpChangeStamp();
    CustomShape.AddEnvelopePoints(0.0, 0.0);
    // Only the two ends exist yet, so index 1 is the last point; after the inserts below it is
    // index 3.
    CustomShape.Point(0).flags |= NEnvelopeItem::kFixedY;
    CustomShape.Point(1).flags |= NEnvelopeItem::kFixedY;
    CustomShape.MinY = -1.0;
    CustomShape.points.Insert(1, new NEnvelopeItem(0.25, 1.0, 0.0));
    CustomShape.points.Insert(2, new NEnvelopeItem(0.75, -1.0, 0.0));
    CustomShape.CopyToSnapshot();
    CustomShape.BumpChangeStamp();
}

void NOscillator::SettingsNormal::ResetTransforms()
{
    Transform.DeleteAllPoints();
    Transform.BumpChangeStamp();
    // The arguments are the heights of the left and right ends.
    Transform.AddEnvelopePoints(0.0, 1.0);
    AmplitudeTransform.DeleteAllPoints();
    AmplitudeTransform.MinX = -1.0;
    AmplitudeTransform.MinY = -1.0;
    AmplitudeTransform.AddEnvelopePoints(-1.0, 1.0);
}

void NOscillator::EvaluateIncreasing(NEnvelope& envelope, float* out, double x0, double dx, int n)
{
    NEnvelopeComputer computer(envelope);
    computer.GetIncreasing(out, x0, dx, n);
}

// Works in place: the positions passed in values are overwritten by the results.
void NOscillator::EvaluateAt(NEnvelope& envelope, float* values, int n)
{
    NEnvelopeComputer computer(envelope);
    computer.GetByIndices(values, values, n);
}

bool NOscillator::IsDefaultCustomShape(NEnvelope const& envelope)
{
    // Must match CreateDefaultCustomShape. Only the count and the positions decide, within 1e-10
    // to absorb rounding.
    static const double expected[4][2] = {{0, 0}, {0.25, 1}, {0.75, -1}, {1, 0}};
    if (envelope.GetCount() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(envelope.Point(i).x - expected[i][0]) > 1e-10 ||
            std::fabs(envelope.Point(i).y - expected[i][1]) > 1e-10)
            return false;
    return true;
}
