/*
 * Rates how quickly the short-term level rises, sample by sample, with two running means kept in
 * ring buffers. The input enters the first, the root of that mean enters the second, and the
 * relative growth of the second is scaled against a ceiling. Prepare sizes and clears both
 * windows; sums and positions then carry on from block to block.
 */
#include "dsp/eq/NTransientDetector.h"

#include <algorithm>
#include <cmath>

double NTransientDetector::Ceiling(double t)
{
    const double t2 = t * t;
    return t2 * (t2 * (6571.60321045 * t2 + 1110.73858786) + 9.19609538838) + 0.010402976880000026 +
           t * (t2 * (-4340.17949486 * t2 - 139.423931897) - 0.354776623542);
}

void NTransientDetector::Prepare(double sampleRate)
{
    frameRate = sampleRate;
    frameRateRatio = sampleRate * 2.2675736961451248e-05;
    first.SetWindowSize(std::max(transientTime, 0.01) * sampleRate);
    second.SetWindowSize(transientTime * sampleRate);
    first.Reset();
    second.Reset();
    riseLimit = Ceiling(transientTime);
    lastRMS = 0.0;
}

void NTransientDetector::ProcessSamples(float const* in, float* out, int n, char multiply)
{
    if (n <= 0 || first.ring.count < 1 || second.ring.count < 1)
        return;
    const double ceiling = riseLimit > 0.0 ? riseLimit : Ceiling(transientTime);
    double rms = lastRMS;
    float* r1 = first.ring.data;
    float* r2 = second.ring.data;
    const int l1 = first.ring.count, l2 = second.ring.count;
    for (int k = 0; k < n; ++k)
    {
        const float x = in[k];
        // Taken before the new value enters. The 1e-8 floor on both means turns silence into a
        // ratio of 1, hence strength 0, without a division by zero.
        const double before = std::max(second.sum * second.reciprocalWindow, 1e-8);
        first.sum -= r1[first.position];
        r1[first.position] = x;
        first.sum += double(x);
        rms = std::sqrt(std::max(first.reciprocalWindow * first.sum, 0.0));
        second.sum -= r2[second.position];
        r2[second.position] = float(rms);
        // Adds the rounded float that the ring holds, so the amount subtracted later is the amount
        // added here.
        second.sum += double(float(rms));
        const double ratio = std::max(second.sum * second.reciprocalWindow, 1e-8) / before;
        // A 0.01 s window has a ceiling of about 0.00765, so at 44100 a ratio of 1.003 gives 0.003
        // / 0.00765, about 0.39.
        const double strength = ratio <= 1.0 ? 0.0 : std::min((ratio - 1.0) * frameRateRatio, ceiling) / ceiling;
        out[k] = multiply ? float(double(x) * strength) : float(strength);
        if (++first.position >= l1)
            first.position = 0;
        if (++second.position >= l2)
            second.position = 0;
    }
    lastRMS = rms;
}
