#pragma once

#include <cstddef>

// Real FFT of the vdsp layer, backed by FFTW3 single precision.
// Spectra use the packed real layout in place of the N samples:
// [Re X0, Re X(N/2), Re X1, Im X1, Re X2, Im X2, ...].
namespace zn::vdsp
{

struct FFTSetupRecord;
using FFTSetup = FFTSetupRecord*;

enum FFTDirection : int
{
    kFFTDirection_Forward = 1,
    kFFTDirection_Inverse = -1,
};

enum FFTRadix : int
{
    kFFTRadix2 = 0,
};

// Main thread (never the audio thread): plans both directions for 2^log2n real samples,
// log2n 1..24. Allocates and takes the process-wide planning mutex. Null on failure.
FFTSetup create_fftsetup(int log2n, int radix);
// Main thread; null is ignored. Takes the planning mutex.
void destroy_fftsetup(FFTSetup setup);

// Floats a work buffer of fft_zript must hold for 2^log2n samples.
size_t fft_work_size(int log2n);
// Any thread: an aligned work buffer of fft_work_size floats (null on failure); allocates.
float* alloc_fft_work(int log2n);
void free_fft_work(float* work);

// Any thread, never allocates or locks; several threads may run the same set-up at once
// with their own work buffers. In place on 2^log2n floats of packed data.
// Forward gives 2·DFT (the scaling of the platform call); inverse of a packed spectrum X
// gives sum_k X_k e^{+2πikn/N} over the whole Hermitian spectrum (N·x when X is the DFT of x).
// scale multiplies the result; it is folded into the repacking, so it costs nothing extra.
void fft_zript(FFTSetup setup, float* packed, float* work, int log2n, FFTDirection direction,
               float scale = 1.0f) noexcept;

} // namespace zn::vdsp
