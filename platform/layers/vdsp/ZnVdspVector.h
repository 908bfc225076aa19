#pragma once

// Element-wise vector operations of the platform vector library, as plain loops the
// compiler vectorises. Unit stride only; sources come first, then the destination, then
// the count. A count below 1 writes nothing. Any thread; nothing allocates, locks or fails.
namespace zn::vdsp
{

void vclr(float* dst, int n);                                  // dst = 0
void vfill(float value, float* dst, int n);                    // dst = value
void vsmul(float const* src, float scalar, float* dst, int n); // dst = src * scalar
void vsadd(float const* src, float scalar, float* dst, int n); // dst = src + scalar
void vadd(float const* a, float const* b, float* dst, int n);  // dst = a + b
void vsub(float const* minuend, float const* subtrahend, float* dst, int n);
void vmul(float const* a, float const* b, float* dst, int n);  // dst = a * b
// dst = numerator / denominator (the names fix the order, which the original swaps).
void vdiv(float const* numerator, float const* denominator, float* quotient, int n);
void vma(float const* a, float const* b, float const* c, float* dst, int n); // dst = a * b + c
void vsq(float const* src, float* dst, int n);                 // dst = src * src
void vabs(float const* src, float* dst, int n);
void vneg(float const* src, float* dst, int n);
void vsqrt(float const* src, float* dst, int n);               // libm sqrtf per element
void vexp(float const* src, float* dst, int n);                // libm expf per element, bit for bit
void vlog(float const* src, float* dst, int n);                // libm logf per element
void vrvrs(float* data, int n);                                // reverse in place
void vspdp(float const* src, double* dst, int n);              // float to double
void vdpsp(double const* src, float* dst, int n);              // double to float, rounded
// Phase of each complex value given as separate real and imaginary arrays: atan2(im, re).
void zvphas(float const* re, float const* im, float* phase, int n);

// Reductions; a count below 1 gives the empty result (0, -inf or +inf, index 0).
// NaN elements never win a comparison.
float sve(float const* src, int n);                  // sum
float svesq(float const* src, int n);                // sum of squares
float maxv(float const* src, int n);
float minv(float const* src, int n);
float maxmgv(float const* src, int n);               // largest magnitude
float maxvi(float const* src, int n, int& index);    // first index of the maximum
float minvi(float const* src, int n, int& index);
float maxmgvi(float const* src, int n, int& index);  // largest magnitude and its first index

} // namespace zn::vdsp
