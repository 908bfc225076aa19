#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/spectral/NRMS.h"

// Turns squared samples into a transient strength 0..1 per sample: how fast the short-term
// RMS rises. One running mean of the input, one of its RMS; the strength is the rise of the
// second from one sample to the next, scaled so that the ceiling maps to 1.
class NTransientDetector
{
public:
    NTransientDetector()
    {
        first.SetWindowSize(1.0);
        second.SetWindowSize(1.0);
    }

    // The rise that maps to strength 1 for a window of t seconds.
    static double Ceiling(double t);
    // Set-up; may allocate the windows. Clears the running means.
    void Prepare(double sampleRate);
    // Audio thread; never allocates. out[k] = strength, or in[k] × strength with multiply set.
    // A ratio of 1 or less (a steady or falling level) gives 0.
    void ProcessSamples(float const* in, float* out, int n, char multiply);

    // Audio thread; never allocates. The modulators' form: Both = 1 counts a
    // fall like a rise (a ratio of 1 or less is inverted), Both = 0 keeps
    // rises only. in may be out.
    template <int Both, class T>
    void ProcessSamples(T const* in, T* out, int n, char multiply);

    double transientTime = 0.01; // seconds, both windows
    double frameRate = 0.0;      // samples (or frames) per second
    double frameRateRatio = 0.0; // frame rate / 44100
    double riseLimit = 0.0;      // the ceiling
    double lastRMS = 0.0;
    NRMS first;  // mean of the input values
    NRMS second; // mean of the RMS values
};

template <int Both, class T>
void NTransientDetector::ProcessSamples(T const* in, T* out, int n, char multiply)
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
        const T x = in[k];
        first.sum -= r1[first.position];
        r1[first.position] = float(x);
        first.sum += double(float(x));
        rms = std::sqrt(std::max(first.sum * first.reciprocalWindow, 0.0));
        const double before = second.sum * second.reciprocalWindow;
        second.sum -= r2[second.position];
        r2[second.position] = float(rms);
        second.sum += double(float(rms));
        const double after = second.sum * second.reciprocalWindow;
        double ratio = after / std::max(1e-8, before);
        if (ratio <= 1.0)
            ratio = Both == 1 ? (ratio > 0.0 ? 1.0 / ratio : 0.0) : 0.0;
        double strength = ratio > 0.0 ? std::min(ratio * frameRateRatio - frameRateRatio, ceiling) / ceiling : 0.0;
        strength = std::min(std::max(strength, 0.0), 1.0);
        out[k] = multiply ? T(double(x) * strength) : T(strength);
        if (++first.position >= l1)
            first.position = 0;
        if (++second.position >= l2)
            second.position = 0;
    }
    lastRMS = rms;
}
