#include <cmath>

#include "dsp/generators/NOscillator.h"

// The oscillator's uses of its three envelopes: defaults and read-outs.

void NOscillator::SettingsNormal::CreateDefaultCustomShape()
{
    CustomShape.MinY = -1.0;
    CustomShape.AddEnvelopePoints(0.0, 0.0);
    CustomShape.points.insert(CustomShape.points.begin() + 1, NEnvelopeItem(0.25, 1.0, 0.0));
    CustomShape.points.insert(CustomShape.points.begin() + 2, NEnvelopeItem(0.75, -1.0, 0.0));
    CustomShape.Advance();
}

void NOscillator::SettingsNormal::ResetTransforms()
{
    Transform.AddEnvelopePoints(0.0, 1.0);
    AmplitudeTransform.MinX = -1.0;
    AmplitudeTransform.MinY = -1.0;
    AmplitudeTransform.AddEnvelopePoints(-1.0, 1.0);
}

void NOscillator::EvaluateIncreasing(NEnvelope& envelope, float* out, double x0, double dx, int n)
{
    NEnvelopeComputer computer(envelope);
    computer.GetIncreasing(out, x0, dx, n);
}

void NOscillator::EvaluateAt(NEnvelope& envelope, float* values, int n)
{
    NEnvelopeComputer computer(envelope);
    for (int i = 0; i < n; ++i)
        values[i] = static_cast<float>(computer.Get(values[i]));
}

bool NOscillator::IsDefaultCustomShape(NEnvelope const& envelope)
{
    static const double expected[4][2] = {{0, 0}, {0.25, 1}, {0.75, -1}, {1, 0}};
    if (envelope.points.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(envelope.points[i].x - expected[i][0]) > 1e-10 ||
            std::fabs(envelope.points[i].y - expected[i][1]) > 1e-10)
            return false;
    return true;
}
