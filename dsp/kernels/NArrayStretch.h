#pragma once

#include <cstdint>

#include "dsp/kernels/NVec.h"

// Four-point cubic (Catmull-Rom) read-out of a source at 32.32 fixed-point positions, given as
// pairs of int32 (low word, then high word). The source is treated as zero outside its n
// samples, so a position near either end never reads outside the array. Used through
// NVectorizeManualto1<float, 8, ...>. Any thread; no allocation.
class NArray_InterpolateByIndicesCubic_Processor
{
public:
    NArray_InterpolateByIndicesCubic_Processor(float const* src, int n, bool isContiguous)
        : source(src), sourceCount(n), contiguous(isContiguous)
    {
    }

    NVec8F Read8(int const* positions, int i) const;
    NVec4F Read4(int const* positions, int i) const;
    float Read1(int const* positions, int i) const;

    float const* source;  // first source sample
    int sourceCount;      // samples readable from source; the rest reads as zero
    bool contiguous;      // positions advance by a constant step
};

// Fills m samples of dst from the n-sample source read at start + i * step (exact 32.32
// fixed-point stepping). Output i is produced while the following position lies within the
// n samples; the rest of dst is set to 0. Any thread; never allocates (positions are handled
// in stack-sized runs).
void NArrayStretch_CubicFast(float* dst, int m, float const* src, int n, double start, double step);
