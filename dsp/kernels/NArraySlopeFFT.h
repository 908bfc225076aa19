#pragma once

#include <cmath>

#include "dsp/kernels/NVecMath.h"

// Spectral tilt: a * max(b, 1)^k, run through NVectorize2to1<float, 16, ...>. The 8- and 4-lane
// forms use the lane logarithm and exponential, the scalar form libm's logf and expf.
// Any thread; stateless apart from the exponent.
class NArray_SlopeFFT_Processor
{
public:
    explicit NArray_SlopeFFT_Processor(float exponent = 0.0f) : k(exponent) {}

    NVec8F operator()(NVec8F const& a, NVec8F const& b) const
    {
        return a * exp(NVec8F(k) * log(NMaxNum(b, NVec8F(1.0f))));
    }
    NVec4F operator()(NVec4F const& a, NVec4F const& b) const
    {
        return a * exp(NVec4F(k) * log(NMaxNum(b, NVec4F(1.0f))));
    }
    float operator()(float a, float b) const { return a * std::exp(k * std::log(NMaxNum(b, 1.0f))); }

    float k;
};

// Tilts n spectrum bins by slope dB per octave above 20 Hz (bins below stay): bin i at
// i·rate/(2n) Hz. dst may be src. Any thread; never allocates.
void NArray_SlopeFFT(float* dst, float const* src, int n, double slope, double rate);
