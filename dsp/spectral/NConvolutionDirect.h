#pragma once

// Audio-safe direct convolution, accumulating: y[t] += sum_{k<m} h[k]·x[t-k] for t < n, one
// fused multiply-add per tap in tap order. x must offer m - 1 readable samples before x[0]
// (the previous block's tail). n or m below 1 does nothing.
void NConvolutionDirect(float const* x, float* y, int n, float const* h, int m) noexcept;
