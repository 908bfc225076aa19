/*
 * Turns each block's detected note into a corrected one. ProcessPitch asks GetIdealPitch for a
 * target, smooths the distance to it and subtracts that distance weighted by a ramp that restarts
 * with every new target. It reads only the step and time that Initialize derives, so changed
 * parameters take effect after that call.
 */
#include "dsp/spectral/NAutoTunePitchComputer.h"

#include <algorithm>
#include <cmath>

NAutoTunePitchComputer::NAutoTunePitchComputer()
{
    std::fill(scale, scale + 12, true);
    Initialize();
}

void NAutoTunePitchComputer::Initialize()
{
    const double fade = std::pow(1.0 - rampSpeed, 4.0);
    rampStep = 1.0 / (1.0 + fade * timeBase);
    smoothingTime = std::pow(1.0 - smoothing, 4.0) * timeBase;
}

int NAutoTunePitchComputer::GetIdealPitch(double note) const
{
    if (!std::isfinite(note))
        return -1;
    const double rounded = std::nearbyint(note); // ties to even
    if (rounded < 0.0 || rounded > 2147483647.0)
        return -1;
    const int r = int(rounded);
    auto inScale = [this](int n) { return scale[((n % 12) + 12) % 12]; };
    if (inScale(r))
        return r;
    // Search outwards, first towards the side the pitch lies on.
    const int first = r >= note ? -1 : 1;
    // Distance 6 is tried on one side only, since both sides reach the same scale degree there.
    for (int k = 1; k <= 6; ++k)
    {
        if (inScale(r + first * k))
            return r + first * k;
        if (k < 6 && inScale(r - first * k))
            return r - first * k;
    }
    return -1;
}

void NAutoTunePitchComputer::ProcessPitch(double note, int samples)
{
    inputPitch = note;
    const int t = GetIdealPitch(note);
    if (t < 0)
    {
        outputPitch = note;
        targetNote = -1;
        return;
    }
    if (t != targetNote)
    {
        ramp = 0.0;
        smoothedDeviation = 0.0;
    }
    targetNote = t;
    const double d = note - t;
    const double tau = samples > 0 ? smoothingTime / samples : 0.0;
    // A tau near zero gives k = 0, so the deviation follows at once.
    const double k = std::fabs(tau) >= 1e-10 ? std::exp(-1.0 / tau) : 0.0;
    smoothedDeviation = k * smoothedDeviation + (1.0 - k) * d;
    // The ramp is applied before it advances, so the first block on a new target passes the note
    // unchanged.
    outputPitch = note - ramp * smoothedDeviation;
    ramp = std::min(ramp + rampStep * samples, 1.0);
}
