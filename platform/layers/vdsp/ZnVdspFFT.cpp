#include "platform/layers/vdsp/ZnVdspFFT.h"

#include <fftw3.h>
#include <immintrin.h>

#include <cstring>
#include <mutex>
#include <new>

namespace zn::vdsp
{

struct FFTSetupRecord
{
    int log2n = 0;
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
};

namespace
{

// FFTW's planner shares global state: planning and destroying plans must be serialised.
// Executing an existing plan on new arrays is thread-safe and needs no lock.
std::mutex& PlannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Plans are estimated, never measured: measuring costs from a tenth of a second to seconds
// per size at start-up (every new instance's set-up would wait for it), makes the chosen
// algorithm, and so the last bits, depend on the machine's load, and gains little at the
// block sizes the engines use.
constexpr unsigned kPlanFlags = FFTW_ESTIMATE;

size_t StagingOffset(size_t n)
{
    return (n + 2 + 15) & ~size_t(15); // keeps the staging area SIMD-aligned
}

// dst[i] = src[i] * s, eight lanes at a time: the same single multiplication per element as the
// scalar loop, so the result is bit-identical to it. The buffers do not overlap.
void ScaledCopy(float* __restrict dst, float const* __restrict src, size_t count, float s) noexcept
{
    const __m256 gain = _mm256_set1_ps(s);
    size_t i = 0;
    for (; i + 16 <= count; i += 16)
    {
        _mm256_storeu_ps(dst + i, _mm256_mul_ps(_mm256_loadu_ps(src + i), gain));
        _mm256_storeu_ps(dst + i + 8, _mm256_mul_ps(_mm256_loadu_ps(src + i + 8), gain));
    }
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(dst + i, _mm256_mul_ps(_mm256_loadu_ps(src + i), gain));
    for (; i < count; ++i)
        dst[i] = src[i] * s;
}

} // namespace

FFTSetup create_fftsetup(int log2n, int radix)
{
    if (radix != kFFTRadix2 || log2n < 1 || log2n > 24)
        return nullptr;
    const int n = 1 << log2n;
    std::lock_guard<std::mutex> guard(PlannerMutex());
    float* in = fftwf_alloc_real(size_t(n));
    fftwf_complex* spec = fftwf_alloc_complex(size_t(n / 2 + 1));
    FFTSetup setup = nullptr;
    if (in && spec)
    {
        fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, in, spec, kPlanFlags);
        fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, spec, in, kPlanFlags);
        if (forward && inverse)
            setup = new (std::nothrow) FFTSetupRecord{log2n, forward, inverse};
        if (!setup)
        {
            if (forward) fftwf_destroy_plan(forward);
            if (inverse) fftwf_destroy_plan(inverse);
        }
    }
    fftwf_free(in);
    fftwf_free(spec);
    return setup;
}

void destroy_fftsetup(FFTSetup setup)
{
    if (!setup)
        return;
    {
        std::lock_guard<std::mutex> guard(PlannerMutex());
        fftwf_destroy_plan(setup->forward);
        fftwf_destroy_plan(setup->inverse);
    }
    delete setup;
}

size_t fft_work_size(int log2n)
{
    const size_t n = size_t(1) << log2n;
    return StagingOffset(n) + n;
}

float* alloc_fft_work(int log2n)
{
    return fftwf_alloc_real(fft_work_size(log2n));
}

void free_fft_work(float* work)
{
    fftwf_free(work);
}

void fft_zript(FFTSetup setup, float* packed, float* work, int log2n, FFTDirection direction,
               float scale) noexcept
{
    const size_t n = size_t(1) << log2n;
    const size_t half = n / 2;
    float* spec = work; // n/2 + 1 interleaved complex values
    float* staging = work + StagingOffset(n);
    // New-array execution needs the alignment the plan was made with.
    const bool isAligned = fftwf_alignment_of(packed) == 0;
    if (direction == kFFTDirection_Forward)
    {
        float* in = packed;
        if (!isAligned)
        {
            std::memcpy(staging, packed, n * sizeof(float));
            in = staging;
        }
        fftwf_execute_dft_r2c(setup->forward, in, reinterpret_cast<fftwf_complex*>(spec));
        const float s = 2.0f * scale;
        packed[0] = spec[0] * s;
        packed[1] = spec[2 * half] * s;
        ScaledCopy(packed + 2, spec + 2, n - 2, s);
    }
    else
    {
        spec[0] = packed[0] * scale;
        spec[1] = 0.0f;
        ScaledCopy(spec + 2, packed + 2, n - 2, scale);
        spec[2 * half] = packed[1] * scale;
        spec[2 * half + 1] = 0.0f;
        float* out = isAligned ? packed : staging;
        fftwf_execute_dft_c2r(setup->inverse, reinterpret_cast<fftwf_complex*>(spec), out);
        if (!isAligned)
            std::memcpy(packed, staging, n * sizeof(float));
    }
}

} // namespace zn::vdsp
