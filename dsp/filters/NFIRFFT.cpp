/*
 * Convolves signals with FIR filters by overlap-add in the frequency domain, and designs
 * linear-phase band filters from a recursive crossover. A design records each band's impulse
 * response, keeps its magnitude, centres it and transforms the taps into the spectrum that
 * processing multiplies by. Processing collects input in a queue until half an FFT length is
 * there, and delivers through an output queue, so block sizes are free at the cost of a fixed
 * delay. Filters hold only the design; queues and overlap live in a state per channel and band.
 */
#include "dsp/filters/NFIRFFT.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__AVX__)
#include <immintrin.h>
#endif

#include "base/core/NException.h"
#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/spectral/NTemp.h"

namespace
{

int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// N = 2T - 2, rounded up to a power of two from 3 on; 0 for fewer than one tap.
int FFTSizeForTaps(int T)
{
    // Half a transform of input (N/2) convolved with T taps gives N/2 + T - 1 samples, which fit
    // in N when N is at least 2T - 2. For T = 64 that is 126, rounded up to 128.
    const int N = 2 * T - 2;
    if (N < 1)
        return 0;
    return N >= 3 ? PowerOfTwoAtLeast(N) : N;
}

// Bins 1 .. N/2 - 1 of the packed layout times those of S: each product rounded on its own,
// then summed. Written out, because GCC's vectoriser (with the dynamic cost model) turns the
// plain loop's products and sums into fused multiply-adds, -ffp-contract=off or not.
void MultiplyBins(float* work, float const* S, int N) noexcept
{
    // Index 2 is bin 1; the caller handles the two real values at 0 and 1. With N = 16 the 14
    // floats split into 8, 4 and a last 2.
    int k = 2;
#if defined(__AVX__)
    for (; k + 8 <= N; k += 8)
    {
        const __m256 w = _mm256_loadu_ps(work + k);
        const __m256 s = _mm256_loadu_ps(S + k);
        // (re·sre, im·sre) and (im·sim, re·sim): addsub gives re·sre - im·sim, im·sre + re·sim.
        const __m256 real = _mm256_mul_ps(w, _mm256_moveldup_ps(s));
        const __m256 cross = _mm256_mul_ps(_mm256_permute_ps(w, 0xB1), _mm256_movehdup_ps(s));
        _mm256_storeu_ps(work + k, _mm256_addsub_ps(real, cross));
    }
    for (; k + 4 <= N; k += 4)
    {
        const __m128 w = _mm_loadu_ps(work + k);
        const __m128 s = _mm_loadu_ps(S + k);
        const __m128 real = _mm_mul_ps(w, _mm_moveldup_ps(s));
        const __m128 cross = _mm_mul_ps(_mm_permute_ps(w, 0xB1), _mm_movehdup_ps(s));
        _mm_storeu_ps(work + k, _mm_addsub_ps(real, cross));
    }
    // At most the last bin is left: alone, so that no loop is there to vectorise.
    if (k < N)
#else
    for (; k < N; k += 2)
#endif
    {
        // Both parts are computed before either is stored, since each needs the old real and
        // imaginary values.
        const float re = work[k] * S[k] - work[k + 1] * S[k + 1];
        const float im = work[k] * S[k + 1] + work[k + 1] * S[k];
        work[k] = re;
        work[k + 1] = im;
    }
}

void ReserveQueue(NArrayQueue<float>& queue, int length)
{
    queue.EnsureBeginning();
    if (int(queue.values.size()) < length)
        queue.values.resize(size_t(PowerOfTwoAtLeast(length)));
}

} // namespace

// ---- NFIR ----

NFIR<float>::~NFIR()
{
    std::free(taps);
}

void NFIR<float>::SetTapCount(int n)
{
    if (n < 0)
        n = 0;
    if (n == tapCount)
        return;
    // Counts within the reserve never reallocate, so the taps pointer stays put and shrinking
    // keeps the storage.
    if (tapReserve > 0 && n <= tapReserve && tapCapacity >= tapReserve)
    {
        // Within the reserved storage: only the count changes.
        if (n > tapCount)
            std::memset(taps + tapCount, 0, size_t(n - tapCount) * sizeof(float));
        tapCount = n;
        return;
    }
    int capacity;
    // Growth takes exactly n places, while shrinking rounds up to a power of two: going from 100
    // to 40 taps leaves room for 64.
    if (n > tapCount)
        capacity = n;
    else
        capacity = n >= 3 ? PowerOfTwoAtLeast(n) : n;
    if (capacity == 0)
    {
        std::free(taps);
        taps = nullptr;
    }
    else if (capacity != tapCapacity)
    {
        void* grown = std::realloc(taps, size_t(capacity) * sizeof(float));
        // A failed realloc leaves the old block valid and still owned by taps; count and capacity
        // are not yet changed, so the filter stays consistent.
        if (grown == nullptr)
            throw NException(NStringT<60>(""), NStringT<60>("Out of memory."), 0);
        taps = static_cast<float*>(grown);
    }
    if (n > tapCount)
        std::memset(taps + tapCount, 0, size_t(n - tapCount) * sizeof(float));
    tapCapacity = capacity;
    tapCount = n;
}

void NFIR<float>::ReserveTaps(int n)
{
    n = std::max(n, 0);
    if (n > tapCapacity)
    {
        void* grown = std::realloc(taps, size_t(n) * sizeof(float));
        if (grown == nullptr)
            throw NException(NStringT<60>(""), NStringT<60>("Out of memory."), 0);
        taps = static_cast<float*>(grown);
        tapCapacity = n;
    }
    // The reserve only rises, and it is raised even when the capacity was already large enough,
    // because SetTapCount takes its shortcut only for a reserve that was declared.
    tapReserve = std::max(tapReserve, n);
    window.values.reserve(size_t(n));
}

// ---- NFIRFFT ----

int NFIRFFT<float>::FFTSizeFor(int taps)
{
    return FFTSizeForTaps(taps);
}

void NFIRFFT<float>::Reserve(int maxTaps)
{
    ReserveTaps(maxTaps);
    const int N = FFTSizeForTaps(maxTaps);
    spectrum.reserve(size_t(N));
    if (N >= 2)
        NTemp::Reserve(N * int(sizeof(float)), 1);
}

// Makes room without needing a designed filter. For 64 taps and blocks of 256, H is 64 and each
// queue needs 320 places, rounded up to 512.
void NFIRFFT<float>::ReserveState(StateFFT& state, int maxTaps, int maxBlock)
{
    const int H = FFTSizeForTaps(maxTaps) / 2;
    state.overlap.reserve(size_t(H));
    const int length = H + std::max(maxBlock, 1);
    ReserveQueue(state.input, length);
    ReserveQueue(state.output, length);
}

void NFIRFFT<float>::InitializeFFT()
{
    const int T = tapCount;
    const int N = FFTSizeForTaps(T);
    fftSize = N;
    // The zeros after the taps keep the circular convolution of the FFT from wrapping around.
    // Processing reads only this spectrum, so changed taps have no effect until this method runs
    // again.
    spectrum.assign(size_t(N), 0.0f);
    if (N > 0)
        std::memcpy(spectrum.data(), taps, size_t(std::min(T, N)) * sizeof(float));
    fft.SetSize(N);
    if (N >= 2)
        fft.Forward(spectrum.data());
}

void NFIRFFT<float>::PrepareState(StateFFT& state, int maxBlock) const
{
    const int H = fftSize / 2;
    if (int(state.overlap.size()) != H)
        state.overlap.resize(size_t(H), 0.0f);
    // Before a put the input queue holds under H samples and the output queue at most H; a
    // queue whose array holds its count plus the put never grows.
    const int length = H + std::max(maxBlock, 1);
    ReserveQueue(state.input, length);
    ReserveQueue(state.output, length);
    if (fftSize >= 2)
        NTemp::Reserve(fftSize * int(sizeof(float)), 1);
}

// Once primed, the two queues together hold H samples between calls, so the final Get never runs
// short. With H = 4 and blocks of 3, the first call leaves 3 in and 1 out, the second 2 in and 2
// out.
void NFIRFFT<float>::ProcessSamplesFFT(StateFFT& state, float const* in, float* out, int n) const
{
    if (n < 1)
        return;
    const int N = fftSize;
    const int H = N / 2;
    if (H < 1)
    {
        std::fill_n(out, n, 0.0f); // no taps: the zero filter
        return;
    }
    if (int(state.overlap.size()) != H)
        state.overlap.resize(size_t(H), 0.0f);
    if (state.fresh)
    {
        state.fresh = false;
        // These H zeros are the filter's block delay: they cover the output until the first full
        // half-block has been transformed.
        state.output.Put(0.0f, H);
    }
    state.input.Put(in, n);
    if (state.input.count >= H)
    {
        NTemp scratch(N * int(sizeof(float)));
        float* work = scratch.Get<float>();
        float const* S = spectrum.data();
        float* overlap = state.overlap.data();
        while (state.input.count >= H)
        {
            state.input.Get(work, H);
            std::fill_n(work + H, H, 0.0f);
            fft.Forward(work);
            // The first two values are separate real bins, the lowest and the highest; a complex
            // product would mix them.
            work[0] *= S[0];
            work[1] *= S[1];
            MultiplyBins(work, S, N);
            fft.Inverse(work);
            // The first half is completed by the tail of the block before, and the second half
            // becomes the tail for the next one.
            for (int i = 0; i < H; ++i)
                work[i] += overlap[i];
            state.output.Put(work, H);
            std::memcpy(overlap, work + H, size_t(H) * sizeof(float));
        }
    }
    state.output.Get(out, n);
}

// ---- NCrossoverFIRFFT ----

void NCrossoverFIRFFT<float>::State::SetCount(int count)
{
    count = std::max(count, 0);
    if (int(bands.size()) > count)
    {
        // Kept (not dropped) so that their storage serves a later design.
        for (size_t b = size_t(count); b < bands.size(); ++b)
            if (bands[b])
                bands[b]->fresh = true;
        return;
    }
    bands.resize(size_t(count));
    // Fills only the empty places, so bands that already exist keep their history.
    for (auto& band : bands)
        if (!band)
            band = std::make_unique<NFIRFFT<float>::StateFFT>();
}

// The crossover must already be designed for the same number of bands. Fewer than two bands build
// nothing and leave existing filters as they are.
void NCrossoverFIRFFT<float>::InitializeByCrossover(int bands, NCrossoverGeneralized& crossover, int taps)
{
    bandCount = bands;
    if (bands < 2)
        return;
    // A request for 100 taps becomes 128, with an FFT size of 256 and L = 128, so from four taps
    // up the response fills every tap.
    const int T = taps >= 3 ? PowerOfTwoAtLeast(taps) : std::max(taps, 0);
    if (int(filters.size()) < bands)
        filters.resize(size_t(bands));
    for (int b = 0; b < bands; ++b)
    {
        auto& filter = filters[size_t(b)];
        if (!filter)
            filter = std::make_unique<NFIRFFT<float>>();
        filter->SetTapCount(T);
        // Set ahead of InitializeFFT because L is read from it before the taps exist.
        filter->fftSize = FFTSizeForTaps(T);
    }
    const int L = filters[0]->fftSize / 2;
    if (!design)
        design = std::make_unique<NCrossoverGeneralized::State>();
    design->SetBandCount(bands);
    // One reset serves the whole loop: each band has its own rows in the state, so every impulse
    // starts from silence.
    design->Reset();
    for (int b = 0; b < bands; ++b)
    {
        NFIRFFT<float>& filter = *filters[size_t(b)];
        float* h = filter.taps;
        if (L >= 1)
        {
            std::fill_n(h, L, 0.0f);
            h[0] = 1.0f;
            // The all-pass sections can be left out since they change only phase, which is
            // discarded below.
            crossover.ProcessNoAP(*design, b, h, h, L);
        }
        if (L >= 2)
        {
            fft.SetSize(L);
            fft.Forward(h);
            if (filter.fftSize >= 8)
                for (int k = 2; k < L; k += 2)
                {
                    // Replacing each bin by its magnitude makes the response symmetric around tap
                    // 0. The two real bins at h[0] and h[1] are left as they are.
                    h[k] = std::sqrt(h[k] * h[k] + h[k + 1] * h[k + 1]);
                    h[k + 1] = 0.0f;
                }
            fft.Inverse(h);
            // Centre the zero-phase response on tap L/2: linear phase, delay L/2.
            for (int i = 0; i < L / 2; ++i)
                std::swap(h[i], h[i + L / 2]);
        }
        filter.InitializeFFT();
    }
}

void NCrossoverFIRFFT<float>::PrepareState(State& state, int maxBlock) const
{
    // The band count is stored even when no filters were built, so it is limited to the filters
    // that exist.
    const int B = std::min(std::max(bandCount, 0), int(filters.size()));
    state.SetCount(B);
    for (int b = 0; b < B; ++b)
        filters[size_t(b)]->PrepareState(*state.bands[size_t(b)], maxBlock);
}

void NCrossoverFIRFFT<float>::Reserve(int bands, int maxTaps)
{
    bands = std::max(bands, 0);
    if (int(filters.size()) < bands)
        filters.resize(size_t(bands));
    for (auto& filter : filters)
    {
        if (!filter)
            filter = std::make_unique<NFIRFFT<float>>();
        filter->Reserve(maxTaps);
    }
    if (!design)
        design = std::make_unique<NCrossoverGeneralized::State>();
    design->SetBandCount(bands);
}

void NCrossoverFIRFFT<float>::ReserveState(State& state, int bands, int maxTaps, int maxBlock)
{
    state.SetCount(bands);
    // Covers every band the state holds, including those kept from a larger count.
    for (auto& band : state.bands)
        NFIRFFT<float>::ReserveState(*band, maxTaps, maxBlock);
}

// Reports the rounded count, not the requested one; the first filter speaks for all because a
// design gives each the same number of taps.
int NCrossoverFIRFFT<float>::GetBuiltTapCount() const
{
    if (bandCount < 2 || int(filters.size()) < bandCount)
        return 0;
    return filters[0]->GetTapCount();
}
