#pragma once

#include "dsp/kernels/NVec.h"

// Lane-wise transcendental functions of the vector kernels. All are pure functions:
// any thread, no allocation, no library calls. Accuracy is single precision for the
// float forms (see each comment); they differ from libm only in the last bits.

// Natural logarithm. Negative lanes and -inf give NaN, +-0 and subnormals -inf,
// +inf and NaN pass through.
NVec4F log(NVec4F const& x);
NVec8F log(NVec8F const& x);

// Exponential. Lanes with |x| >= 87.3 give +inf (x positive) or 0 (x negative);
// NaN lanes pass through.
NVec4F exp(NVec4F const& x);
NVec8F exp(NVec8F const& x);

// Sine with a one-constant reduction by pi/4: exact to about 2 ulp within [-pi/4, pi/4];
// beyond that the absolute error grows with the number of quarter turns.
NVec4F sin(NVec4F const& x);
NVec8F sin(NVec8F const& x);

// Hyperbolic tangent; odd, exactly +-1 above 44.4, NaN passes through.
NVec4F tanh(NVec4F const& x);
NVec8F tanh(NVec8F const& x);

// Arc tangent; odd, within about 2 ulp.
NVec4F atan(NVec4F const& x);
NVec8F atan(NVec8F const& x);

// x raised to y as exp(y * log x) in double precision: pow(0, y > 0) = 0, pow(0, 0) = NaN,
// pow(x < 0, y) = NaN, pow(x, 0) = 1 and pow(1, y) = 1 for finite positive x and finite y.
NVec4D pow(NVec4D const& x, NVec4D const& y);
