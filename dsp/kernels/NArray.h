#pragma once

#include <cstdint>

// The general-purpose array kernels. Shared rules of every NArray_ kernel:
//  - destinations first, then sources, then the count n, then scalars;
//  - n < 1 writes nothing and returns at once;
//  - the result equals the plain loop over i = 0 .. n-1 in increasing order, also when a
//    destination is (or overlaps) a source, unless a kernel says otherwise;
//  - minimum and maximum prefer numbers: a NaN operand yields the other one;
//  - any thread, on arrays it owns; never allocates, locks, logs or fails.

// ---- float kernels ----

// True when some |src[i]| >= threshold; stops at the first.
bool NArray_IsAboveThresholdAbs_Float(float const* src, int n, float threshold);
void NArray_NegI_Float(float* dst, int n);
// dst[i] = start + i*step, accumulated in double; returns the value after the block.
double NArray_CopyIncreasing_Float(float* dst, int n, double start, double step);
// dst[i] = src[i] - floor(src[i]); a tiny negative input rounds to 1.0.
void NArray_Mod1_Float(float* dst, float const* src, int n);
void NArray_SubtractFrom_Float(float* dst, float const* src, int n, float k);
// Clamp to [min, max]; NaN becomes max; min > max yields min.
void NArray_Limit_Float(float* dst, float const* src, int n, float min, float max);
// De-interleave n floats into n/2 pairs; an odd last value is ignored; n < 2 does nothing.
void NArray_Split_Float(float* dstA, float* dstB, float const* src, int n);
// dst[i] = src[i * factor]: n outputs, no filtering.
void NArray_Unpad_Float(float* dst, float const* src, int n, int factor);
void NArray_UnpadAdd_Float(float* dst, float const* src, int n, int factor);
double NArray_MultiplyIncreasing_Float(float* dst, float const* src, int n, double start, double step);
void NArray_MultiplyAdd_Float(float* dst, float const* src, int n, float k);
void NArray_MultiplyAddIncreasing_Float(float* dst, float const* src, int n, double start, double step);
void NArray_AddThenMultiply_Float(float* dst, float const* src, int n, float a, float m);
void NArray_AddThenMultiplyAndLimit_Float(float* dst, float const* src, int n, float a, float m, float min, float max);
void NArray_MultiplyThenAdd_Float(float* dst, float const* src, int n, float m, float a);
void NArray_Multiply2Dst_Float(float* dstA, float* dstB, float const* src, int n, float k);
void NArray_Multiply2DstAdd_Float(float* dstA, float* dstB, float const* src, int n, float k);
void NArray_MultiplyArrays2Dst_Float(float* dstA, float* dstB, float const* a, float const* b, int n);
void NArray_MultiplyArrays2DstAdd_Float(float* dstA, float* dstB, float const* a, float const* b, int n);
void NArray_MultiplyArraysMul_Float(float* dst, float const* a, float const* b, int n, float k);
void NArray_MultiplyArraysMulAdd_Float(float* dst, float const* a, float const* b, int n, float k);
void NArray_Combine_Float(float* dst, float const* a, float const* b, int n, float ka, float kb);
void NArray_CombineI_Float(float* dst, float const* src, int n, float kd, float ks);
void NArray_CombineAdd_Float(float* dst, float const* a, float const* b, int n, float ka, float kb);
void NArray_CombineByArraysI_Float(float* dst, float const* src, int n, float const* kd, float const* ks);
void NArray_CombineIncreasing_Float(float* dst, float const* a, float const* b, int n,
                                    double ka0, double kaStep, double kb0, double kbStep);
// dst[i] = dry[i] + (wet[i] - dry[i]) * mix[i].
void NArray_DryWet_Float(float* dst, float const* dry, float const* wet, int n, float const* mix);
// Adds the cubic Hermite blend of four signals at the fixed position t, each pre-weighted by its gain.
void NArray_InterpolateCubicAddPreMul_Float(float* dst, float const* p0, float const* p1, float const* p2,
                                            float const* p3, int n, float t, float g0, float g1, float g2,
                                            float g3);
// n interleaved complex values: dst = conj(a) * b.
void NArray_MultiplyArraysComplexConjugate_Float(float* dst, float const* a, float const* b, int n);
void NArray_Sqr4_Float(float* dst, float const* src, int n);
// Sum over channels of the squares; a channel count below 1 writes zeros (the empty sum).
void NArray_SumSquares_Float(float* dst, float const* const* channels, int channelCount, int n);
void NArray_SumSquaresAndMultiply_Float(float* dst, float const* const* channels, int channelCount, int n, float k);
void NArray_AddAndConvertFloat_Float(float* dst, float const* src, int n);
void NArray_AddAndConvertDouble_Float(double* dst, float const* src, int n);
// Integer part toward zero (saturating at the int32 range, NaN gives 0) and signed fraction;
// fracs may be src itself.
void NArray_GetIntAndFrac_Float(int32_t* ints, float* fracs, float const* src, int n);
// Centred moving sum over width positions divided by width; positions outside the array count
// as zero. dst must not be src. A width below 1 writes nothing.
void NArray_MovingAverage_Float(float* dst, float const* src, int n, int width, char clampAtZero);
// dst[i] = src[i] * k^i with the factor accumulated in double.
void NArray_SlopeLog_Float(float* dst, float const* src, int n, double k);

// ---- double kernels ----

double NArray_CopyIncreasing_Double(double* dst, int n, double start, double step);
void NArray_Mod1_Double(double* dst, double const* src, int n);
void NArray_Limit_Double(double* dst, double const* src, int n, double min, double max);
void NArray_AddThenMultiply_Double(double* dst, double const* src, int n, double a, double m);
void NArray_MultiplyThenAdd_Double(double* dst, double const* src, int n, double m, double a);
// n 2-D vectors (x, y) scaled to unit length; the squared length is floored at 1e-10.
void NArray_Normalize_Double(double* dst, double const* src, int n);
// n 2-D vectors: (x, y) becomes (-y, x).
void NArray_Perpendicular_Double(double* dst, double const* src, int n);
void NArray_Sqr3_Double(double* dst, double const* src, int n);
void NArray_Sqr4_Double(double* dst, double const* src, int n);

// NArray_MCypher, the byte scrambler of this family, lives with its callers in base/streams/NArrayCypher.h.
