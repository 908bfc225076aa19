#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/spectral/NArrayQueue.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NSignalWindow.h"

template <typename T>
class NFIR;
template <typename T>
class NFIRFFT;
template <typename T>
class NCrossoverFIRFFT;

// The taps of one FIR filter. Main thread.
template <>
class NFIR<float>
{
public:
    NFIR() = default;
    NFIR(NFIR const&) = delete;
    NFIR& operator=(NFIR const&) = delete;
    ~NFIR();

    // Main thread (allocates). Growing: the capacity becomes exactly n and new taps are 0.
    // Shrinking: the leading taps stay; the capacity becomes the count rounded up to a power
    // of two (from 3 taps; storage released at 0).
    // Counts up to a reserved capacity (ReserveTaps) keep that storage and never allocate.
    void SetTapCount(int n);
    // Set-up (allocates): storage for n taps and a window of n values that later designs of at
    // most n taps reuse, so such a redesign may run on the audio thread.
    void ReserveTaps(int n);
    float* GetTaps() { return taps; }

    // Main thread (allocates). Windowed-sinc low-pass at cutoff Hz of taps | 1 taps centred on
    // the middle one. A transition frequency above 0 limits the active length to about 12.5 of its
    // periods (the taps beyond are 0); windowed non-zero applies the Kaiser window.
    void InitializeLowPass(double cutoff, double sampleRate, int taps, double transition, char windowed);
    // Main thread: the complement (all-pass minus this filter); a low-pass becomes its high-pass.
    void Invert();
    // Main thread (allocates when the length or type changed): multiplies the active taps by a
    // window of the active length.
    void ApplyWindowing(NSignalWindowType::Enum type);
    // Main thread (allocates): every field but the FFT set-up, which the FFT form resizes.
    void CopyDesign(NFIR const& other);

    int GetTapCount() const { return tapCount; }
    int GetTapCapacity() const { return tapCapacity; }

    float* taps = nullptr;
    int32_t tapCapacity = 0;
    int32_t tapCount = 0;
    int32_t tapReserve = 0;
    // Unused by the designs; copied along.
    std::vector<float> designTaps;
    // Active length of the windowed-sinc design: how many taps around the centre it covers.
    int32_t designLength = 0;
    NSignalWindow<float> window;
};

// An FIR filter run by FFT overlap-add in half-FFT blocks. Created empty (no taps, N = 0).
template <>
class NFIRFFT<float> : public NFIR<float>
{
public:
    // One channel's queues and overlap.
    struct StateFFT
    {
        NArrayQueue<float> input;
        NArrayQueue<float> output;
        std::vector<float> overlap;
        bool fresh = true;
    };

    // Main thread (allocates): N = 2T - 2 rounded up to a power of two, and the filter's
    // packed spectrum. Call after every change of the taps, never while the filter processes.
    void InitializeFFT();
    // Set-up (main thread; allocates): sizes the state's queues and overlap for blocks of up to
    // maxBlock samples and reserves the scratch buffer, so processing such blocks never
    // allocates. Keeps the queued samples.
    void PrepareState(StateFFT& state, int maxBlock) const;
    // Audio thread: filters n samples; out lags the filtered signal by exactly N/2 samples.
    // Allocates only for blocks longer than the prepared size (queues grow once).
    void ProcessSamplesFFT(StateFFT& state, float const* in, float* out, int n) const;

    int GetFFTSize() const { return fftSize; }

    // Main thread (allocates): multiplies this spectrum by that of the complement of other's taps
    // (other is unchanged): the product filter of this one and other's high-pass counterpart.
    void MultiplyFFTWithInverse(NFIR<float> const& other);
    // Main thread (allocates): a copy of other's taps, design, spectrum and FFT size.
    // Allocates nothing when both reserved for other's taps and the FFT size is unchanged.
    void CopyFrom(NFIRFFT const& other);
    // Set-up (allocates): taps, window and spectrum for up to maxTaps taps. A later design with
    // the same FFT size then allocates nothing (a new size needs a new plan: main thread).
    void Reserve(int maxTaps);
    // Set-up (allocates): a state for filters of up to maxTaps taps in blocks of up to maxBlock.
    static void ReserveState(StateFFT& state, int maxTaps, int maxBlock);
    static int FFTSizeFor(int taps);

    std::vector<float> spectrum;
    int32_t fftSize = 0;
    NFFT<float> fft;
};

// Linear-phase band splitter: one FFT FIR per band.
template <>
class NCrossoverFIRFFT<float>
{
public:
    // One channel: one filter state per band.
    struct State
    {
        std::vector<std::unique_ptr<NFIRFFT<float>::StateFFT>> bands;
        // Main thread: one state per band; states beyond bands are kept (fresh) for reuse.
        void SetCount(int bands);
    };

    // Main thread (allocates): one linear-phase FIR per band with the magnitude responses of
    // the crossover's bands (without all-pass compensation). The crossover must already be
    // designed with the same band count. With fewer than two bands only the count is stored.
    void InitializeByCrossover(int bands, NCrossoverGeneralized& crossover, int taps);
    // Main thread (allocates): windowed-sinc bands at the B - 1 ascending split frequencies, each
    // band filter of taps taps (a power of two of at least 4) centred on tap taps / 2. hybrid
    // shortens each split's design to about 12.5 periods of its frequency (same latency). With
    // fewer than two bands only the count is stored.
    void Initialize(int bands, double const* frequencies, double sampleRate, int taps, char hybrid);
    // Set-up (main thread): sizes a channel state for blocks of up to maxBlock samples. Each
    // band b runs filters[b]->ProcessSamplesFFT(*state.bands[b], ...) on the same input and
    // lags it by (T + N)/2 samples (1.5·T).
    void PrepareState(State& state, int maxBlock) const;
    // Set-up (allocates): filters for up to bands bands of up to maxTaps taps, and states
    // sized alike (ReserveState). A redesign of the same band count whose tap count is
    // unchanged then allocates nothing and may run on the audio thread.
    void Reserve(int bands, int maxTaps);
    static void ReserveState(State& state, int bands, int maxTaps, int maxBlock);
    // The tap count every band filter has after the last design (0 before any).
    int GetBuiltTapCount() const;

    int32_t bandCount = 0;
    // Never shrinks: filters beyond bandCount keep their storage for a later design.
    std::vector<std::unique_ptr<NFIRFFT<float>>> filters;
    NFFT<float> fft;
    // The crossover's impulse-response memory (InitializeByCrossover), kept between designs.
    std::unique_ptr<NCrossoverGeneralized::State> design;
};
