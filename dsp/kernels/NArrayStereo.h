#pragma once

// Stereo and panorama kernels: a stereo pair through a 2 x 2 matrix per sample. Same rules as
// the array kernels (destinations first, n < 1 does nothing, in place allowed, any thread, no
// allocation). Panorama kernels end with add (non-zero adds into the destinations) and an
// optional per-sample gain array applied to both inputs before the matrix. Pans outside
// [-1, 1] are applied as the matrix stands; callers keep them in range.

// mid = (L + R) * 0.5, side = (L - R) * 0.5.
void NArray_LRtoMS_Float(float* dstMid, float* dstSide, float const* srcL, float const* srcR, int n);
// L = mid + side, R = mid - side: the exact inverse of the above.
void NArray_MStoLR_Float(float* dstL, float* dstR, float const* srcMid, float const* srcSide, int n);

void NArray_Panorama_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n, float gain,
                           float pan, char add, float const* gains);
// Gain and pan grow by their steps in float after each sample.
void NArray_PanoramaIncreasing_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n,
                                     float gain, float gainStep, float pan, float panStep, char add,
                                     float const* gains);
// Every coefficient scaled by the pan-law factor 1 + |pan| * (law - 1).
void NArray_PanoramaLaw_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n, float gain,
                              float pan, float law, char add, float const* gains);
void NArray_PanoramaLawIncreasing_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n,
                                        float gain, float gainStep, float pan, float panStep, float law,
                                        float lawStep, char add, float const* gains);
// Constant-power width first, then the pan matrix.
void NArray_PanoramaWidening_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n,
                                   float gain, float pan, float width, char add, float const* gains);
// Width matrix, constant-power when normalise is non-zero; width 1 copies (or leaves in place).
void NArray_StereoControl_Float(float* dstL, float* dstR, float const* srcL, float const* srcR, int n,
                                float width, char normalise);
// Width matrix recomputed per sample from a width ramp in double; no copy shortcut.
void NArray_StereoControlInterpolated_Float(float* dstL, float* dstR, float const* srcL, float const* srcR,
                                           int n, double width, double widthStep, char normalise);
