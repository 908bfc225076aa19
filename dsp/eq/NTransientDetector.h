#pragma once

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

    double transientTime = 0.01; // seconds, both windows
    double frameRate = 0.0;      // samples (or frames) per second
    double frameRateRatio = 0.0; // frame rate / 44100
    double riseLimit = 0.0;      // the ceiling
    double lastRMS = 0.0;
    NRMS first;  // mean of the input values
    NRMS second; // mean of the RMS values
};
