#pragma once

#include "dsp/spectral/NRMS.h"

// Least body of the equalizers' transient detector: the fields its per-bin users set and
// read. The equalizers issue owns the detection itself.
class NTransientDetector
{
public:
    NTransientDetector()
    {
        first.SetWindowSize(1.0);
        second.SetWindowSize(1.0);
    }

    double transientTime = 0.01; // seconds
    double frameRate = 0.0;
    double frameRateRatio = 0.0; // frame rate / 44100
    double riseLimit = 0.0;
    NRMS first;
    NRMS second;
};
