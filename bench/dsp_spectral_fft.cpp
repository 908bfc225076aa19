/*
 * Times a forward and an inverse real transform per iteration at four sizes, through NFFT and
 * through bare FFTW plans, so the gap between the two rates shows what the wrapper costs. Both
 * sides start from the same seeded noise and report samples per second.
 */
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <vector>

#include "dsp/spectral/NFFT.h"
#include "bench/support/NBenchInputs.h"

namespace
{

// Forward plus inverse through the wrapper (packed layout, scaling folded into the repack).
void BM_NFFTRoundTrip(benchmark::State& state)
{
    const int n = int(state.range(0));
    NFFT<float> fft;
    fft.SetSize(n);
    float* x = fftwf_alloc_real(size_t(n));
    auto noise = NBenchNoise(n, 1234);
    std::copy(noise.begin(), noise.end(), x);
    for (auto _ : state)
    {
        fft.Forward(x);
        fft.Inverse(x);
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftwf_free(x);
}

// Baseline: raw FFTW r2c + c2r at the same size and planning flags, no repacking.
void BM_RawFFTWRoundTrip(benchmark::State& state)
{
    const int n = int(state.range(0));
    float* x = fftwf_alloc_real(size_t(n));
    // A real transform of n points has n / 2 + 1 distinct bins, from DC to Nyquist: 17 for n = 32.
    fftwf_complex* X = fftwf_alloc_complex(size_t(n / 2 + 1));
    fftwf_plan f = fftwf_plan_dft_r2c_1d(n, x, X, FFTW_MEASURE);
    fftwf_plan b = fftwf_plan_dft_c2r_1d(n, X, x, FFTW_MEASURE);
    // Planning with FFTW_MEASURE overwrites the arrays, so the noise can go in only after both
    // plans exist.
    auto noise = NBenchNoise(n, 1234);
    std::copy(noise.begin(), noise.end(), x);
    for (auto _ : state)
    {
        fftwf_execute(f);
        fftwf_execute(b);
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftwf_destroy_plan(f);
    fftwf_destroy_plan(b);
    fftwf_free(x);
    fftwf_free(X);
}

} // namespace

BENCHMARK(BM_NFFTRoundTrip)->Arg(32)->Arg(128)->Arg(512)->Arg(4096);
BENCHMARK(BM_RawFFTWRoundTrip)->Arg(32)->Arg(128)->Arg(512)->Arg(4096);
