/*
 * Turns a level in dB into a band gain: set-up stores two corner levels per threshold, and the
 * gain sums the attenuation from the thresholds on either side of the band.
 */
#include "dsp/filters/NCrossoverLevel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void NCrossoverLevel::Initialize(int bands, double const* thresholds, double newSlope)
{
    bandCount = bands;
    slope = std::fabs(newSlope);
    const int places = bands > 0 ? bands : 0;
    NCrossoverResizeList(upperThresholds, places);
    NCrossoverResizeList(lowerThresholds, places);
    for (int j = 0; j < places; ++j)
        upperThresholds[j] = lowerThresholds[j] = 0.0;
    // With threshold -20 and slope 2, half is 3 and the corners are -17 and -23; at level -20 both
    // neighbours get -3 * 2 = -6 dB.
    const double half = 6.0 / slope;
    for (int j = 0; j + 1 < bands; ++j)
    {
        upperThresholds[j] = thresholds[j] + half;
        lowerThresholds[j] = thresholds[j] - half;
    }
}

double NCrossoverLevel::GainDb(int band, double level) const
{
    double g = 0.0;
    // The cap at 0 lets a threshold only attenuate: once the level is past its corner, it adds
    // nothing.
    for (int j = 0; j < band && j < bandCount - 1; ++j)
        g += std::min((level - upperThresholds[j]) * slope, 0.0);
    for (int j = band; j < bandCount - 1; ++j)
        g += std::min((lowerThresholds[j] - level) * slope, 0.0);
    return g;
}

float NCrossoverLevel::Gain(int band, double level) const
{
    // dB to amplitude: ln(10) / 20.
    const float g = float(GainDb(band, level));
    return float(std::exp(double(g) * 0.11512925464970228));
}

template <>
void NCrossoverLevel::Process<float>(int band, float const* in, float* out, int n, float const* levels) const
{
    if (n < 1)
        return;
    if (bandCount < 2)
    {
        if (in != out)
            std::memmove(out, in, size_t(n) * sizeof(float));
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = in[i] * Gain(band, double(levels[i]));
}
